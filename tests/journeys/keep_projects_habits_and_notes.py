"""A user keeps projects, habits and notes in the full panel: creates a
project with a date range, a habit and a note, changes each of them, empties
the project's description, and finds every change again after the program
starts again."""

from journey import Journey, wait_until

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")

    def rows(table):
        return journey.devstack.request("GET", f"/rest/v1/{table}?select=*")

    def open_sections():
        for section in ("Projects", "Habits", "Notes"):
            journey.press("push button", section)

    def restart():
        journey.stop_program()
        journey.start_program()
        open_sections()

    journey.start_program()
    journey.sign_in(ada)
    open_sections()
    journey.wait_for_text("No habits yet. Tap + to add one.")

    # A project over the coming week.
    journey.press("push button", "Add project")
    journey.find("label", "New Project")
    journey.type_into("text", "Project Name", "Garden")
    journey.type_into("text", "Description (Optional)", "Beans and peas")
    journey.press("check box", "Ranged Project")
    journey.find("label", "Start Date")
    journey.screenshot("entities-project-add-program.png", cut_to_program=True)
    journey.press("push button", "Create Project")
    journey.wait_until_gone("New Project")
    journey.find("list item", "Garden")

    # A habit on Monday, Wednesday and Friday.
    journey.press("push button", "Add habit")
    journey.find("label", "New Habit")
    journey.type_into("text", "Habit Name", "Stretch")
    for day in ("Tuesday", "Thursday", "Saturday", "Sunday"):
        journey.press("check box", day)
    journey.screenshot("entities-habit-add-program.png", cut_to_program=True)
    journey.press("push button", "Create Habit")
    journey.wait_until_gone("New Habit")
    journey.find("list item", "Stretch")

    # A note.
    journey.press("push button", "Add note")
    journey.find("label", "New Note")
    journey.type_into("text", "Title", "Seeds")
    journey.type_into("text", "Content", "Order from the co-op")
    journey.screenshot("entities-note-add-program.png", cut_to_program=True)
    journey.press("push button", "Create Note")
    journey.wait_until_gone("New Note")
    journey.find("list item", "Seeds")

    # Each one changed; the project loses its description.
    journey.press("list item", "Garden")
    journey.press("push button", "Edit")
    journey.find("label", "Edit Project")
    assert journey.read("text", "Description (Optional)") == "Beans and peas"
    journey.type_into("text", "Project Name", "Vegetable garden")
    journey.type_into("text", "Description (Optional)", "")
    journey.press("push button", "Save Changes")
    journey.wait_until_gone("Edit Project")

    journey.press("list item", "Stretch")
    journey.find("label", "Edit Habit")
    journey.type_into("text", "Habit Name", "Stretch twice")
    journey.press("push button", "Save Changes")
    journey.wait_until_gone("Edit Habit")

    journey.press("list item", "Seeds")
    journey.press("push button", "Edit")
    journey.find("label", "Edit Note")
    journey.type_into("text", "Content", "Order from the co-op\nand the market")
    journey.press("push button", "Save Changes")
    journey.wait_until_gone("Edit Note")

    wait_until("the edits stored", lambda: [p["name"] for p in rows("projects")] == ["Vegetable garden"]
               and [h["name"] for h in rows("habit_definitions")] == ["Stretch twice"]
               and [n["body"] for n in rows("notes")] == ["Order from the co-op\nand the market"])
    project = rows("projects")[0]
    assert project["description"] is None, project
    assert project["start_date"] and project["end_date"], project
    assert sorted(rows("habit_definitions")[0]["consistency_days"]) == [1, 3, 5], rows("habit_definitions")

    restart()
    journey.press("list item", "Vegetable garden")
    journey.find("label", "Date Range")
    journey.screenshot("entities-project-detail-program.png", cut_to_program=True)
    assert not journey.shows("Beans and peas")
    journey.press("push button", "Back")
    journey.find("list item", "Stretch twice")
    journey.press("list item", "Seeds")
    journey.wait_for_text("Order from the co-op\nand the market")
    journey.screenshot("entities-note-detail-program.png", cut_to_program=True)
