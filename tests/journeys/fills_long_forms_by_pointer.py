"""A user fills the drawers' forms with the pointer: one click on a switch
("Recurring Task", "Ranged Project", a habit's "Active") shows its new state
at once, and the state it shows is the one stored; the chevron at the foot of
a form that goes on below moves the form on when clicked, until its last
field shows."""

from journey import Journey, box_of, wait_until

# The panel's accent, which fills a switch while it is on.
ACCENT = (117, 164, 241)


def accent_share(journey, role, name):
    """How much of the control the accent fills on the screen."""
    pixels = journey.colours_of(role, name)
    near = [pixel for pixel in pixels if all(abs(a - b) <= 24 for a, b in zip(pixel, ACCENT))]
    return len(near) / max(1, len(pixels))


def drawn_on(journey, name):
    """Whether the switch shows on: its track in the accent (none of it while off)."""
    return accent_share(journey, "check box", name) > 0.2


def click_switch(journey, name, on):
    """One click on the switch, which then shows the new state."""
    # Once the drawer has faded in, the switch shows its state before the click.
    wait_until(f"{name!r} drawn {'off' if on else 'on'} before the click", lambda: drawn_on(journey, name) != on)
    journey.click("check box", name)
    wait_until(f"{name!r} drawn {'on' if on else 'off'} after one click", lambda: drawn_on(journey, name) == on)
    assert journey.is_checked("check box", name) == on


def wait_at_rest(journey, name):
    """Waits until the switch's knob has ended its motion: two readings alike."""
    last = [None]

    def still():
        share, last[0] = last[0], accent_share(journey, "check box", name)
        return share == last[0]
    wait_until(f"{name!r} at rest", still)


def type_in(journey, field, text):
    journey.click("text", field)
    journey.wait_for_focus("text", field)
    journey.type_keys(text)
    journey.wait_until_typed("text", field, len(text))


def rows(journey, table):
    return journey.devstack.request("GET", f"/rest/v1/{table}?select=*")


with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.start_program()
    journey.sign_in(ada)
    journey.wait_for_text(", Ada Lovelace")

    # A task on Mondays and Fridays: the switch shows at once, and the weekdays come.
    journey.click("push button", "Add task")
    journey.find("label", "Add Task")
    click_switch(journey, "Recurring Task", on=True)
    wait_at_rest(journey, "Recurring Task")
    for day in ("Monday", "Friday"):
        journey.click("check box", day)
        wait_until(f"{day} chosen", lambda: journey.is_checked("check box", day))
        # Each pick shows the form again: the switch, at rest, stays drawn on.
        wait_until(f"'Recurring Task' still drawn on after {day}", lambda: drawn_on(journey, "Recurring Task"))
    type_in(journey, "Task Name", "Water the plants")
    journey.screenshot("tasks-editor-recurring-program.png", cut_to_program=True)
    journey.click("push button", "Create Task")
    journey.wait_until_gone("Add Task")
    task = wait_until("the task stored", lambda: next(
        (item for item in journey.devstack.items_of(ada) if item["name"] == "Water the plants"), None))
    assert task["recurring"] and sorted(task["consistency_days"]) == [1, 5], task

    # The chevron under the form moves it on, part by part, to its last field.
    journey.click("push button", "Add task")
    journey.find("label", "Add Task")
    assert not journey.in_view("text", "Notes (Optional)")
    for _ in range(6):
        if journey.in_view("text", "Notes (Optional)"):
            break
        top = box_of(journey.find("text", "Task Name")).y
        journey.click("scroll bar", "Scroll down")
        wait_until("the form to move on", lambda: box_of(journey.find("text", "Task Name")).y < top)
    wait_until("the last field to show", lambda: journey.in_view("text", "Notes (Optional)"))
    wait_until("the chevron to go once the end shows",
               lambda: not any(node.name == "Scroll down" for node in journey.find_all("scroll bar")))
    journey.screenshot("task-editor-scrolled.png")
    journey.click("push button", "Close")
    journey.wait_until_gone("Add Task")

    # A project over a date range.
    journey.click("push button", "Projects")
    journey.click("push button", "Add project")
    journey.find("label", "New Project")
    click_switch(journey, "Ranged Project", on=True)
    journey.find("label", "Start Date")
    type_in(journey, "Project Name", "Garden")
    journey.screenshot("project-add-ranged.png")
    journey.click("push button", "Create Project")
    journey.wait_until_gone("New Project")
    project = wait_until("the project stored", lambda: next(iter(rows(journey, "projects")), None))
    assert project["name"] == "Garden" and project["start_date"] and project["end_date"], project

    # A habit kept for later: on at first, off after one click.
    journey.click("push button", "Habits")
    journey.click("push button", "Add habit")
    journey.find("label", "New Habit")
    type_in(journey, "Habit Name", "Stretch")
    click_switch(journey, "Active", on=False)
    journey.click("push button", "Create Habit")
    journey.wait_until_gone("New Habit")
    habit = wait_until("the habit stored", lambda: next(iter(rows(journey, "habit_definitions")), None))
    assert habit["name"] == "Stretch" and habit["active"] is False, habit
