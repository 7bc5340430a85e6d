"""The layout check the journeys run at each step they wait on: of every
showing text and control, a person sees the whole.

The journeys read texts from the accessibility tree, which hears a label drawn
0 px high as well as one drawn whole; so at each step the harness reads the
showing tree once (`snapshot`) and holds it to these rules (`faults`), each
about a node with text or a role a person acts on:

- "has no size": its extents are not empty;
- "is less than one line high": it is at least one line of its font high (the
  line a text field reports for its text; else the shortest line the panel's
  theme draws, `SHORTEST_LINE`, at the journey's scale);
- "lies outside its window": it lies inside its window and the screen;
- "is cut by its container": it lies inside every node that holds it (its card,
  its drawer: a widget shows only inside its parents), unless that node scrolls
  and shows that it does: a showing scroll bar in it or beside it;
- "overlaps": no two such nodes with text in one container overlap.

A node's extents are where a person sees it; the rules read them and nothing of
the program's own.
"""

import dataclasses

# The shortest line the theme draws: its smallest text, 8 px Inter, is 10 px high.
SHORTEST_LINE = 10

# Roles of nodes that only hold others: they bound what they hold, but a person
# neither reads nor acts on them.
CONTAINER_ROLES = frozenset({
    "application", "canvas", "dialog", "filler", "form", "frame", "grouping", "internal frame", "layered pane",
    "list", "menu bar", "page tab list", "panel", "redundant object", "root pane", "scroll pane", "section",
    "split pane", "status bar", "table", "tool bar", "tree", "tree table", "unknown", "viewport", "window",
})

# Roles a person acts on, named or not.
ACTED_ON_ROLES = frozenset({
    "check box", "check menu item", "combo box", "entry", "link", "list item", "menu item", "page tab",
    "password text", "push button", "radio button", "radio menu item", "scroll bar", "slider", "spin button",
    "table cell", "text", "toggle button", "tree item",
})

TEXT_FIELD_ROLES = frozenset({"entry", "password text", "text"})


@dataclasses.dataclass(frozen=True)
class Box:
    x: int
    y: int
    width: int
    height: int

    @property
    def right(self):
        return self.x + self.width

    @property
    def bottom(self):
        return self.y + self.height

    def is_empty(self):
        return self.width <= 0 or self.height <= 0

    def contains(self, other):
        return (self.x <= other.x and self.y <= other.y and other.right <= self.right
                and other.bottom <= self.bottom)

    def grown(self, by):
        return Box(self.x - by, self.y - by, self.width + 2 * by, self.height + 2 * by)

    def meets(self, other):
        """Whether the boxes share any area."""
        return self.overlap(other) > 0

    def overlap(self, other):
        """The area two boxes share."""
        width = min(self.right, other.right) - max(self.x, other.x)
        height = min(self.bottom, other.bottom) - max(self.y, other.y)
        return max(width, 0) * max(height, 0)

    def __str__(self):
        return f"{self.x},{self.y} {self.width}×{self.height}"


@dataclasses.dataclass(eq=False)
class Node:
    """One showing node as a snapshot read it."""
    role: str
    name: str
    box: Box
    text: str = ""
    # The height of a line of its text, where the node reports it (a text field).
    line: int = None
    # Checked or selected: the item of a strip a person chose.
    chosen: bool = False
    parent: "Node" = None
    children: list = dataclasses.field(default_factory=list)

    def add(self, child):
        child.parent = self
        self.children.append(child)
        return child

    def ancestors(self):
        node = self.parent
        while node is not None:
            yield node
            node = node.parent

    def has_text(self):
        return self.role not in CONTAINER_ROLES and bool(self.name or self.text)

    def is_checked(self):
        return self.has_text() or self.role in ACTED_ON_ROLES

    def __str__(self):
        words = self.name or self.text
        return f"[{self.role}] {words!r} at {self.box}" if words else f"[{self.role}] at {self.box}"

    def key(self):
        """What a settled layout keeps from one snapshot to the next."""
        return (self.role, self.name, self.box, tuple(child.key() for child in self.children))


def walk(root):
    """Every node under root, root first, in the tree's order."""
    stack = [root]
    while stack:
        node = stack.pop()
        yield node
        stack.extend(reversed(node.children))


@dataclasses.dataclass
class Fault:
    rule: str
    node: Node
    detail: str

    def __str__(self):
        place = " < ".join(str(holder) for holder in self.node.ancestors() if holder.parent is not None)
        return f"{self.node} {self.rule}: {self.detail}\n      inside {place}"


def _edges_past(box, bound):
    """How far box runs past each edge of bound, as words."""
    past = [(bound.x - box.x, "left"), (box.right - bound.right, "right"), (bound.y - box.y, "top"),
            (box.bottom - bound.bottom, "bottom")]
    return ", ".join(f"{amount} px past its {edge} edge" for amount, edge in past if amount > 0)


def _shows_it_scrolls(holder, node, bars, reach):
    """Whether the holder that cuts a node shows a person that it scrolls there:
    a scroll bar over it or at its edge, within reach (Qt's bar beside a
    viewport, or the kit's scroll hint under it, which offers itself as one), or,
    in a strip that scrolls sideways, the item it cuts at its side, unless that
    is the chosen one."""
    if any(bar.box.meets(holder.box.grown(reach)) for bar in bars):
        return True
    return _in_a_strip(holder, node) and not node.chosen


def _in_a_strip(holder, node):
    """Whether the holder cuts the node at a side of a row wider than itself."""
    box, bound = node.box, holder.box
    if node.parent is holder or not (bound.y <= box.y and box.bottom <= bound.bottom):
        return False
    row = next(inner for inner in node.ancestors() if inner.parent is holder)
    return row.box.width > bound.width


def _holders(node):
    """The nodes that hold this one, innermost first, up to its window."""
    # The application node spans no area; its windows are checked on their own.
    return [holder for holder in node.ancestors() if holder.parent is not None]


def _is_away(node, bound):
    """Whether a node lies wholly outside what bounds it: scrolled or slid out of
    sight, which a person does not see at all."""
    box = node.box
    if box.is_empty():
        return not (bound.x <= box.x <= bound.right and bound.y <= box.y <= bound.bottom)
    return not bound.meets(box)


def _is_seen(node, screen):
    """Whether any of the node lies where a person could see it."""
    return not _is_away(node, screen) and not any(_is_away(node, holder.box) for holder in _holders(node))


def faults(application, screen, scale=1):
    """What a person would see broken in the showing tree under application (as
    snapshot gives it), on a screen of the given Box, at the given scale."""
    found = []
    shortest = SHORTEST_LINE * scale
    for window in application.children:
        bars = [node for node in walk(window) if node.role == "scroll bar" and not node.box.is_empty()]
        for node in walk(window):
            if node is window or not node.is_checked() or not _is_seen(node, screen):
                continue
            if node.box.is_empty():
                found.append(Fault("has no size", node, f"its extents are {node.box}"))
                continue
            line = node.line or shortest
            if node.box.height < line:
                found.append(Fault("is less than one line high", node,
                                   f"{node.box.height} px high, its line is {line} px"))
            # The innermost node that cuts it is what a person sees cut it.
            holder = next((holder for holder in _holders(node) if not holder.box.contains(node.box)), None)
            if holder is window:
                found.append(Fault("lies outside its window", node, f"{_edges_past(node.box, window.box)} of {window}"))
            elif holder is not None and not _shows_it_scrolls(holder, node, bars, shortest):
                sign = "it is the chosen one" if _in_a_strip(holder, node) else "it shows no scroll bar"
                found.append(Fault("is cut by its container", node,
                                   f"{_edges_past(node.box, holder.box)} of {holder}, and {sign}"))
            elif holder is None and not screen.contains(node.box):
                found.append(Fault("lies outside its window", node, f"{_edges_past(node.box, screen)} of the screen"))
        for node in walk(window):
            shown = [child for child in node.children
                     if child.has_text() and not child.box.is_empty() and _is_seen(child, screen)]
            for index, first in enumerate(shown):
                for second in shown[index + 1:]:
                    # A control on a card or row lies wholly inside it: only a partial overlap is a fault.
                    if (first.box.meets(second.box) and not first.box.contains(second.box)
                            and not second.box.contains(first.box)):
                        found.append(Fault("overlaps", first, f"it shares {first.box.overlap(second.box)} px² "
                                                             f"with its neighbour {second}"))
    return found


def _seen_part(node):
    """The part of a node's box that shows inside everything holding it."""
    box = node.box
    for holder in _holders(node):
        bound = holder.box
        x, y = max(box.x, bound.x), max(box.y, bound.y)
        box = Box(x, y, min(box.right, bound.right) - x, min(box.bottom, bound.bottom) - y)
    return box


def hidden_under(application, screen, role, name):
    """What a control that floats over others (a chip over a page) hides: each
    showing node with text outside the control's own line of holders and held
    ones, of which a part a person would see lies under it."""
    found = []
    for window in application.children:
        floating = [node for node in walk(window) if node.role == role and node.name == name
                    and _is_seen(node, screen)]
        for top in floating:
            own = set(map(id, top.ancestors())) | set(map(id, walk(top)))
            for node in walk(window):
                if id(node) in own or not node.has_text() or not _is_seen(node, screen):
                    continue
                shared = _seen_part(node).overlap(top.box)
                if shared > 0:
                    found.append(Fault("lies under a control", node, f"{shared} px² of it is under {top}"))
    return found


def report(step, found):
    """The failure message of a step whose layout has faults."""
    lines = [f"the layout after {step} has {len(found)} fault{'s' if len(found) != 1 else ''}:"]
    lines.extend(f"  - {fault}" for fault in found)
    return "\n".join(lines)


def snapshot(application):
    """The showing tree under the program's application node, read once: for each
    showing node its role, name and extents on the screen, and a text field's text
    and line. A node that goes away while it is read is left out."""
    import pyatspi  # noqa: F401 (loads the bindings with the journey's bus)
    from gi.repository import Atspi, GLib

    screen = Atspi.CoordType.SCREEN

    def read(accessible):
        states = accessible.get_state_set()
        if not (states.contains(Atspi.StateType.SHOWING) and states.contains(Atspi.StateType.VISIBLE)):
            return None
        role = accessible.get_role_name()
        extents = Atspi.Component.get_extents(accessible, screen)
        node = Node(role, accessible.get_name() or "", Box(extents.x, extents.y, extents.width, extents.height))
        # The program tells a screen reader of a chosen option by its state or, for a
        # painted one, by the word "selected".
        node.chosen = (states.contains(Atspi.StateType.CHECKED) or states.contains(Atspi.StateType.SELECTED)
                       or (role in ACTED_ON_ROLES and accessible.get_description() == "selected"))
        if role in TEXT_FIELD_ROLES:
            node.text = Atspi.Text.get_text(accessible, 0, -1) or ""
            if node.text:
                node.line = Atspi.Text.get_character_extents(accessible, 0, screen).height or None
        return node

    def read_children(accessible, node):
        for index in range(accessible.get_child_count()):
            try:
                child = accessible.get_child_at_index(index)
                # A child that went away while its parent was read is no child.
                shown = read(child) if child is not None else None
                if shown is None:
                    continue
                node.add(shown)
                # A widget shows only inside its parent: what lies in one out of sight
                # (a panel slid away, a row scrolled off) is out of sight too.
                if node.parent is None or (not shown.box.is_empty() and node.box.meets(shown.box)):
                    read_children(child, shown)
            except GLib.Error:
                continue

    root = Node("application", "", Box(0, 0, 0, 0))
    try:
        read_children(application, root)
    except GLib.Error:
        pass
    return root
