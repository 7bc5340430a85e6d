"""A keyboard user goes round every drawer with a form by Tab: the task editor
for a new task and for one with subtasks (its subtask form open too), the
project, habit and note drawers (a note's delete confirmation too), the
distraction settings and a past work session. Each stop is named, the drawer's fields come in reading order, each
one scrolls into view as it takes the focus, Shift+Tab from the buttons reaches
the last field below the fold, and Tab goes on out of the drawer to the panel
instead of round inside it."""

import re

from journey import Journey, JourneyFailure, wait_until

# A date picker's face names its day ("26 Dec 2026").
DAY = re.compile(r"^\d{1,2} \w{3,4} \d{4}$")
# Where Tab goes once past a drawer's last control: the panel's first.
PANEL = ("push button", "Account settings")


def matches(stop, expected):
    role, name = expected
    return stop[0] == role and (name.match(stop[1]) if isinstance(name, re.Pattern) else stop[1] == name)


def walk(journey, drawer, expected):
    """From the drawer's first control, Tab goes through these stops in this order, each
    whole in view as it takes the focus, and then on out of the drawer to the panel, from
    where Shift+Tab comes back to the drawer's last."""
    stops = journey.tab_cycle(in_view=True, until=PANEL, limit=len(expected) + 10)
    if len(stops) != len(expected) or not all(map(matches, stops, expected)):
        raise JourneyFailure(f"{drawer}: Tab went {stops}, not {expected}")
    journey.key("shift+Tab")
    wait_until(f"the focus back on {expected[-1]}",
               lambda: journey.focused() is not None and matches(journey.focused(), expected[-1]))


def open_with_a_click(journey, opener, first_focus):
    journey.click(*opener)
    journey.wait_for_focus(*first_focus)


with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.devstack.add_tasks(ada, ["Write the weekly review"])
    journey.devstack.add_project(ada, "Garden")
    session = journey.devstack.session_of(ada)
    token, user_id = session["access_token"], session["user"]["id"]
    review = journey.devstack.items_of(ada)[0]
    journey.devstack.request("POST", "/rest/v1/items",
                             {"user_id": user_id, "type": "task", "name": "Outline the review", "priority": 5,
                              "parent_item_id": review["id"], "calendar_day_id": review["calendar_day_id"],
                              "expected_time": 30}, token=token)
    journey.devstack.request("POST", "/rest/v1/habit_definitions",
                             {"user_id": user_id, "name": "Stretch", "target_per_week": 3,
                              "consistency_days": [1, 3, 5]}, token=token)
    journey.devstack.request("POST", "/rest/v1/notes", {"user_id": user_id, "title": "Seeds",
                                                         "body": "Order from the co-op"}, token=token)
    session_name, _ = journey.devstack.add_todays_work_session(ada)

    journey.start_program()
    journey.sign_in(ada)
    journey.wait_for_focus(*PANEL)
    for section in ("Work Sessions", "Projects", "Habits", "Notes"):
        journey.click("push button", section)
    close, back = ("push button", "Close"), ("push button", "Back")

    task_fields = [("text", "Task Name"), ("push button", "Task"), ("push button", "Medium"),
                   ("push button", "No Project"), ("check box", "Recurring Task"), ("push button", DAY),
                   ("text", "Estimated Time (minutes)"), ("text", "Notes (Optional)")]
    open_with_a_click(journey, ("push button", "Add task"), close)
    # Back round the panel to the drawer's buttons: Shift+Tab from there reaches the last
    # field below the fold.
    journey.tab_to(*PANEL, backwards=True)
    journey.key("shift+Tab", then_focused=("push button", "Create Task"))
    journey.key("shift+Tab", then_focused=("text", "Notes (Optional)"))
    journey.wait_until_focus_in_view()
    journey.screenshot("task-editor-by-shift-tab.png")
    # With the form moved on by the pointer, Tab from the close button brings its first field back.
    journey.tab_to(*close, backwards=True)
    journey.click("scroll bar", "Scroll down")
    walk(journey, "a new task", [close] + task_fields + [("push button", "Create Task")])
    journey.key("Escape")
    journey.wait_until_gone("Add Task")

    open_with_a_click(journey, ("list item", "Write the weekly review"), close)
    journey.find("check box", "Outline the review")
    edit_buttons = [("push button", "Save Changes"), ("push button", "Delete Task")]
    walk(journey, "a task with subtasks",
         [close] + task_fields + [("push button", "Add subtask"), ("check box", "Outline the review")] + edit_buttons)
    journey.tab_to("push button", "Add subtask")
    journey.key("space", then_focused=("push button", "Close subtask form"))
    journey.tab_to(*close, backwards=True)
    walk(journey, "a task's subtask form",
         [close] + task_fields + [("push button", "Close subtask form"), ("text", "Subtask name"),
                                  ("push button", DAY), ("text", "Subtask estimate in minutes"),
                                  ("check box", "Low priority"), ("check box", "Medium priority"),
                                  ("check box", "High priority"), ("check box", "Outline the review")]
         + edit_buttons)
    journey.screenshot("task-editor-subtask-form-by-tab.png")
    journey.key("Escape")
    journey.wait_until_gone("Edit Task")

    colours = [("check box", colour) for colour in
               ("Red", "Orange", "Yellow", "Green", "Mint", "Teal", "Cyan", "Blue", "Indigo", "Purple")]
    open_with_a_click(journey, ("push button", "Add project"), close)
    journey.tab_to("check box", "Ranged Project")
    journey.key("space")
    journey.find("label", "Start Date")
    journey.tab_to(*close, backwards=True)
    walk(journey, "a new ranged project",
         [close, ("text", "Project Name"), ("text", "Description (Optional)"), ("check box", "Ranged Project"),
          ("push button", DAY), ("push button", DAY)] + colours)
    journey.screenshot("project-add-by-tab.png")
    journey.key("Escape")
    journey.wait_until_gone("New Project")

    open_with_a_click(journey, ("list item", "Garden"), back)
    walk(journey, "a project", [back, ("push button", "Edit"), ("push button", "Create Task"),
                                ("push button", "Mark as Completed")])
    journey.tab_to("push button", "Edit", backwards=True)
    journey.key("space")
    journey.wait_for_text("Edit Project")
    journey.wait_for_focus(*back)
    walk(journey, "a project's edit",
         [back, ("text", "Project Name"), ("check box", "Active"), ("check box", "Paused"), ("check box", "Done"),
          ("text", "Description (Optional)"), ("check box", "Ranged Project"), ("push button", "Save Changes"),
          ("push button", "Delete Project")])
    journey.key("Escape")
    journey.wait_until_gone("Edit Project")

    days = [("check box", day) for day in
            ("Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday")]
    habit_fields = [("text", "Habit Name"), ("text", "Description (Optional)")] + days + [("check box", "Active")]
    open_with_a_click(journey, ("push button", "Add habit"), close)
    walk(journey, "a new habit", [close] + habit_fields)
    journey.key("Escape")
    journey.wait_until_gone("New Habit")
    open_with_a_click(journey, ("list item", "Stretch"), close)
    walk(journey, "a habit", [close] + habit_fields + [("push button", "Save Changes"),
                                                       ("push button", "Delete Habit")])
    journey.key("Escape")
    journey.wait_until_gone("Edit Habit")

    open_with_a_click(journey, ("push button", "Add note"), close)
    walk(journey, "a new note", [close, ("text", "Title"), ("text", "Content")])
    journey.key("Escape")
    journey.wait_until_gone("New Note")
    open_with_a_click(journey, ("list item", "Seeds"), back)
    walk(journey, "a note", [back, ("push button", "Edit")])
    journey.tab_to("push button", "Edit", backwards=True)
    journey.key("space")
    journey.wait_for_text("Edit Note")
    journey.wait_for_focus(*back)
    walk(journey, "a note's edit", [back, ("text", "Title"), ("text", "Content"), ("push button", "Save Changes"),
                                    ("push button", "Delete Note")])
    # The confirmation over the form keeps Tab on its own two buttons; Escape leaves the
    # note, and the keyboard goes back to what asked.
    journey.tab_to("push button", "Delete Note", backwards=True)
    journey.key("space")
    journey.wait_for_focus("push button", "Cancel")
    stops = journey.tab_cycle(limit=10)
    if stops != [("push button", "Cancel"), ("push button", "Delete")]:
        raise JourneyFailure(f"the delete confirmation: Tab went {stops}")
    journey.key("Escape")
    journey.wait_until_gone("Delete confirmation")
    journey.wait_for_focus("push button", "Delete Note")
    journey.key("Escape")
    journey.wait_until_gone("Edit Note")
    assert journey.devstack.request("GET", "/rest/v1/notes?select=title", token=token) == [{"title": "Seeds"}]

    open_with_a_click(journey, ("push button", "Distraction settings"), close)
    walk(journey, "the distraction settings",
         [close, ("push button", "Apps"), ("push button", "Collapse All"), ("push button", "Refresh apps"),
          ("text", "Search apps"), ("push button", "Other"), ("check box", "Track Idle Time")])
    journey.key("Escape")
    journey.wait_until_gone("Distraction Settings")

    journey.click("list item", session_name)
    journey.wait_for_text("Session Timeline")
    journey.tab_to("push button", "Delete session", backwards=True)
    walk(journey, "a work session", [("push button", "Delete session"), close, ("push button", "Rename session")])
    journey.screenshot("work-session-by-tab.png")
    journey.key("Escape")
    journey.wait_until_gone("Session Details")
