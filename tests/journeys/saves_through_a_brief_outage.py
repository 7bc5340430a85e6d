"""A user keeps working while the backend stumbles. Right after each save the
backend refuses the list's reload once: the new task, subtask, project, habit
and note are each stored once, their drawer (or the subtask's form) closes and
the alert names the failed reload, so nothing asks for a second press that
would store a second copy. The project shown after its failed reload is the
stored one and takes an edit. A save the backend refuses keeps the drawer open
with what was typed, and the next press stores it once."""

from journey import Journey, wait_until

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.devstack.add_tasks(ada, ["Water the plants"])

    def stored(table, column="name"):
        """The values of column in the user's rows of the table (read after the program's own
        reload has met its refusal)."""
        return [row[column] for row in journey.devstack.request("GET", f"/rest/v1/{table}?select=*")]

    def listed(name):
        return [node.name for node in journey.find_all("list item")].count(name)

    def dismiss(alert):
        journey.wait_for_text(alert)
        journey.press("push button", "OK")
        journey.wait_until_gone(alert)

    journey.start_program()
    journey.sign_in(ada)
    journey.find("list item", "Water the plants")
    for section in ("Projects", "Habits", "Notes"):
        journey.press("push button", section)
    # Each section has read its list, so that no read of its own meets a refusal meant for a reload.
    for empty in ("projects", "habits", "notes"):
        journey.wait_for_text(f"No {empty} yet. Tap + to add one.")

    def save(field, name, button, refused):
        """Types the name and saves while the backend refuses the request named
        ("GET items": the reload after the write)."""
        method, table = refused.split()
        journey.type_into("text", field, name)
        journey.devstack.refuse_next(method, f"/rest/v1/{table}")
        journey.press("push button", button)

    # A task, a project, a habit and a note: each stored once, its drawer closed,
    # the reload's failure in the alert.
    kinds = [
        ("Add task", "Add Task", "Task Name", "Repot the fern", "items", "name", "Create Task",
         "Failed to refresh tasks"),
        ("Add project", "New Project", "Project Name", "Garden", "projects", "name", "Create Project",
         "Failed to load projects"),
        ("Add habit", "New Habit", "Habit Name", "Stretch", "habit_definitions", "name", "Create Habit",
         "Failed to load habits"),
        ("Add note", "New Note", "Title", "Seeds", "notes", "title", "Create Note", "Failed to load notes"),
    ]
    for add, title, field, name, table, column, create, failure in kinds:
        journey.press("push button", add)
        journey.find("label", title)
        save(field, name, create, f"GET {table}")
        journey.wait_until_gone(title)
        journey.wait_for_text(failure)
        journey.screenshot(f"{table}-stored-reload-refused.png")
        assert stored(table, column).count(name) == 1, stored(table, column)
        assert listed(name) == 1
        dismiss(failure)

    # A subtask of the task: the same, and the form closes.
    journey.press("list item", "Repot the fern")
    journey.find("label", "Edit Task")
    journey.wait_for_text("No subtasks yet")
    journey.press("push button", "Add subtask")
    save("Subtask name", "Buy soil", "Add Subtask", "GET items")
    journey.wait_for_text("Failed to refresh tasks")
    journey.wait_until_gone("Subtask name")
    journey.screenshot("subtask-stored-reload-refused.png")
    assert stored("items").count("Buy soil") == 1, stored("items")
    dismiss("Failed to refresh tasks")
    journey.press("push button", "Close")
    journey.wait_until_gone("Edit Task")

    # A task whose save is refused: nothing stored, the editor keeps the typing.
    journey.press("push button", "Add task")
    journey.find("label", "Add Task")
    save("Task Name", "Pay the rent", "Create Task", "POST items")
    journey.wait_for_text("Could not create task")
    journey.screenshot("task-refused.png")
    assert journey.shows("Add Task")
    assert journey.read("text", "Task Name") == "Pay the rent"
    assert "Pay the rent" not in stored("items")
    dismiss("Could not create task")
    journey.press("push button", "Create Task")
    journey.wait_until_gone("Add Task")
    journey.find("list item", "Pay the rent")
    assert stored("items").count("Pay the rent") == 1, stored("items")

    # The project listed after its failed reload is the stored row: an edit reaches it.
    journey.press("list item", "Garden")
    journey.press("push button", "Edit")
    journey.find("label", "Edit Project")
    journey.type_into("text", "Project Name", "Vegetable garden")
    journey.press("push button", "Save Changes")
    journey.wait_until_gone("Edit Project")
    wait_until("the new name stored", lambda: stored("projects") == ["Vegetable garden"])
    journey.find("list item", "Vegetable garden")
    assert not journey.shows("Failed to update project")
    journey.screenshot("project-edited-after-outage.png")
