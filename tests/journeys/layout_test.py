"""The layout check's rules on small trees, one per fault a person would see
and one per layout that only looks like one."""

import unittest

from layout import Box, Node, faults, hidden_under

SCREEN = Box(0, 0, 1920, 1080)


def window(*children):
    """The application with one window of the whole screen holding children."""
    application = Node("application", "", Box(0, 0, 0, 0))
    top = application.add(Node("filler", "Wenu", SCREEN))
    for child in children:
        top.add(child)
    return application


def holder(box, *children, role="filler", name=""):
    node = Node(role, name, box)
    for child in children:
        node.add(child)
    return node


def label(name, box, **fields):
    return Node("label", name, box, **fields)


def found(tree, scale=1):
    return [(fault.rule, fault.node.name) for fault in faults(tree, Box(0, 0, 1920 * scale, 1080 * scale), scale)]


class LayoutRules(unittest.TestCase):
    def test_what_a_person_sees_broken(self):
        drawer = Box(330, 60, 280, 200)
        cases = [
            ("a title drawn 0 px high",
             window(holder(drawer, label("Seeds", Box(350, 106, 240, 0)))),
             [("has no size", "Seeds")]),
            ("a button shorter than a line",
             window(holder(drawer, Node("push button", "Back", Box(350, 70, 60, 9)))),
             [("is less than one line high", "Back")]),
            ("a field shorter than the line it reports",
             window(holder(drawer, Node("password text", "New Password", Box(350, 70, 200, 10), text="abcde",
                                        line=19))),
             [("is less than one line high", "New Password")]),
            ("text cut at the drawer's bottom edge",
             window(holder(drawer, label("No content", Box(350, 250, 240, 20)))),
             [("is cut by its container", "No content")]),
            ("a field squeezed out of its row",
             window(holder(drawer, holder(Box(350, 70, 240, 30), Node("text", "Email", Box(362, 80, 216, 37))))),
             [("is cut by its container", "Email")]),
            ("the chosen chip cut at a strip's edge",
             window(holder(Box(10, 250, 320, 44), holder(Box(-276, 251, 2187, 40),
                                                         Node("push button", "UTC-5", Box(295, 255, 69, 32),
                                                              chosen=True)))),
             [("is cut by its container", "UTC-5")]),
            ("a row cut at the bottom of a list that does not show it scrolls",
             window(holder(drawer, holder(Box(350, 100, 240, 150), holder(Box(350, 100, 240, 400),
                                                                          Node("check box", "TikTok",
                                                                               Box(533, 240, 44, 24)))))),
             [("is cut by its container", "TikTok")]),
            ("a form cut while only another list's bar shows",
             window(holder(drawer, holder(Box(350, 100, 240, 100), holder(Box(350, 100, 240, 300),
                                                                          label("Notes", Box(350, 190, 240, 20))))),
                    Node("scroll bar", "", Box(1200, 100, 6, 300))),
             [("is cut by its container", "Notes")]),
            ("a footer running off the screen",
             window(Node("push button", "Chat", Box(58, 1052, 140, 36))),
             [("lies outside its window", "Chat")]),
            ("two labels of a row over each other",
             window(holder(drawer, label("Session Name", Box(350, 70, 120, 20)),
                           label("45m", Box(440, 72, 60, 20)))),
             [("overlaps", "Session Name")]),
        ]
        for what, tree, expected in cases:
            with self.subTest(what):
                self.assertEqual(found(tree), expected)

    def test_layouts_that_are_whole(self):
        drawer = Box(330, 60, 280, 400)
        viewport = Box(350, 100, 240, 300)
        cases = [
            ("a drawer's texts and controls",
             window(holder(drawer, label("New Note", Box(350, 70, 200, 24)),
                           Node("text", "Title", Box(350, 100, 240, 37), text="Seeds", line=19)))),
            ("a control on its card",
             window(holder(drawer, Node("push button", "Plan your week", Box(352, 159, 236, 60)),
                           Node("push button", "Dismiss Plan your week", Box(529, 159, 59, 60))))),
            ("a list scrolled, its bar showing",
             window(holder(drawer, holder(viewport, holder(Box(350, -200, 240, 900),
                                                          Node("list item", "TikTok", Box(350, 380, 240, 40)))),
                           Node("scroll bar", "", Box(584, 100, 6, 300))))),
            ("chips cut at the sides of a strip that scrolls sideways",
             window(holder(Box(10, 250, 320, 44), holder(Box(-150, 251, 2187, 40),
                                                         Node("push button", "UTC-6", Box(-12, 255, 69, 32)),
                                                         Node("push button", "UTC-5", Box(135, 255, 69, 32),
                                                              chosen=True),
                                                         Node("push button", "UTC-4", Box(295, 255, 69, 32)))))),
            ("a form cut under the scroll hint over its lower edge",
             window(holder(drawer, holder(Box(350, 100, 240, 300), holder(Box(350, 100, 240, 500),
                                                                          label("Notes", Box(350, 390, 240, 20)))),
                           Node("scroll bar", "", Box(350, 372, 240, 28))))),
            ("a form cut above the scroll hint's row under it",
             window(holder(drawer, holder(Box(350, 100, 240, 300), holder(Box(350, 100, 240, 500),
                                                                          label("Notes", Box(350, 390, 240, 20)))),
                           Node("scroll bar", "", Box(350, 404, 240, 16))))),
            ("rows scrolled wholly out of sight",
             window(holder(drawer, holder(viewport, holder(Box(350, -200, 240, 900),
                                                          Node("list item", "Above", Box(350, -150, 240, 40)),
                                                          Node("list item", "Below", Box(350, 600, 240, 40))))))),
            ("a panel slid out of the window",
             window(holder(Box(-320, 10, 320, 1060), label("Good Evening, Ada", Box(-304, 26, 288, 39))))),
            ("a container larger than what it holds, with nothing in the cut",
             window(holder(Box(10, 10, 320, 1002), holder(Box(10, 10, 320, 1142),
                                                          label("Tasks", Box(26, 81, 288, 43)))))),
            ("nameless separators and spacers",
             window(holder(drawer, Node("filler", "", Box(350, 70, 0, 0)), Node("separator", "", Box(350, 80, 240, 1))))),
        ]
        for what, tree in cases:
            with self.subTest(what):
                self.assertEqual(found(tree), [])

    def test_the_line_follows_the_scale(self):
        # 19 px is a line at 100 % but half of one at 200 %.
        tree = window(holder(Box(10, 10, 320, 1060), label("Don't have an account?", Box(77, 785, 133, 19))))
        self.assertEqual(found(tree), [])
        self.assertEqual(found(tree, scale=2), [("is less than one line high", "Don't have an account?")])

    def test_a_fault_says_where_it_is(self):
        tree = window(holder(Box(330, 60, 280, 100), label("No content", Box(350, 150, 240, 20)), name="Note"))
        message = str(faults(tree, SCREEN)[0])
        for part in ("[label] 'No content' at 350,150 240×20", "is cut by its container",
                     "10 px past its bottom edge", "[filler] 'Note' at 330,60 280×100", "it shows no scroll bar"):
            self.assertIn(part, message)

    def test_what_a_floating_chip_hides(self):
        chip = Box(221, 16, 83, 30)

        def page(*texts, top=46):
            """A page whose view starts at top, the chip floating over it."""
            view = holder(Box(0, top, 320, 540 - top), holder(Box(0, -80, 320, 700), *texts))
            return window(holder(Box(0, 0, 320, 540), view, Node("push button", "Sign Out", chip)))

        cases = [
            ("a label under the chip", page(label("now", Box(260, 30, 30, 14)), top=0), ["now"]),
            ("a card the chip lies on", page(label("Wenu", Box(24, 20, 272, 76)), top=0), ["Wenu"]),
            ("a label scrolled up out of the view behind the chip", page(label("Wenu", Box(24, 10, 272, 30))), []),
            ("a label that lies in part above the view", page(label("Stay Updated", Box(24, 30, 272, 34))), []),
            ("a label beside the chip", page(label("Welcome", Box(20, 20, 180, 30))), []),
        ]
        for what, tree, hidden in cases:
            with self.subTest(what):
                self.assertEqual([fault.node.name for fault in hidden_under(tree, Box(0, 0, 1920, 1080),
                                                                            "push button", "Sign Out")], hidden)


if __name__ == "__main__":
    unittest.main()
