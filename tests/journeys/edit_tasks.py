"""A user keeps tasks in the full panel: creates one with an estimate and a
project, changes both, takes the project away again, moves one task above
another and completes the new one. Each change is still there after the
program starts again. A name long enough for two lines makes its row taller and
moves the rows below, which still open where they are shown."""

from journey import Journey, wait_until

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.devstack.add_tasks(ada, ["Water the plants", "Pay the rent"])
    journey.devstack.add_project(ada, "Garden")
    journey.devstack.add_project(ada, "Home")

    def restart():
        journey.stop_program()
        journey.start_program()
        journey.find("list item", "Water the plants")

    def edit(task):
        journey.press("list item", task)
        journey.find("label", "Edit Task")

    # Signed in once; the kept session brings the tasks back after each restart.
    journey.start_program()
    journey.sign_in(ada)
    journey.find("list item", "Pay the rent")
    journey.screenshot("tasks-list-program.png", cut_to_program=True)

    # A new task with an estimate and a project.
    journey.press("push button", "Add task")
    journey.find("label", "Add Task")
    journey.type_into("text", "Task Name", "Repot the fern")
    journey.type_into("text", "Estimated Time (minutes)", "30")
    journey.press("push button", "No Project")
    journey.press("push button", "Home")
    journey.screenshot("tasks-editor-add-program.png", cut_to_program=True)
    journey.press("push button", "Create Task")
    journey.wait_until_gone("Add Task")
    assert "30m" in journey.find("list item", "Repot the fern").description
    assert "Home" in journey.find("list item", "Repot the fern").description

    # Another estimate and another project.
    edit("Repot the fern")
    assert journey.read("text", "Estimated Time (minutes)") == "30"
    journey.type_into("text", "Estimated Time (minutes)", "45")
    journey.press("push button", "Home")
    journey.press("push button", "Garden")
    journey.press("push button", "Save Changes")
    journey.wait_until_gone("Edit Task")
    restart()
    fern = journey.find("list item", "Repot the fern")
    assert "45m" in fern.description and "Garden" in fern.description, fern.description

    # The project taken away stays away.
    edit("Repot the fern")
    journey.press("push button", "Garden")
    journey.press("push button", "No Project")
    journey.press("push button", "Save Changes")
    journey.wait_until_gone("Edit Task")
    restart()
    fern = journey.find("list item", "Repot the fern")
    assert "No Project" in fern.description and "45m" in fern.description, fern.description

    # A name that takes two lines pushes the next row down; a click where that
    # row is shown now opens it. The short name brings the row back up.
    first, second = [node.name for node in journey.find_all("list item")][:2]
    top = journey.extents("list item", second).y

    def rename(old, new):
        edit(old)
        journey.type_into("text", "Task Name", new)
        journey.press("push button", "Save Changes")
        journey.wait_until_gone("Edit Task")
        journey.find("list item", new)

    long_name = first + " on the balcony, along the hallway shelf and by the kitchen window"
    rename(first, long_name)
    wait_until("the next row to move down", lambda: journey.extents("list item", second).y > top)
    journey.click("list item", second)
    wait_until("the next row to open", lambda: journey.read("text", "Task Name") == second)
    journey.screenshot("tasks-editor-edit-program.png", cut_to_program=True)
    journey.press("push button", "Close")
    journey.wait_until_gone("Edit Task")
    rename(long_name, first)
    wait_until("the next row to move back", lambda: journey.extents("list item", second).y == top)

    # "Pay the rent" dragged above "Water the plants".
    def order():
        return [item["name"] for item in journey.devstack.items_of(ada)]

    assert order().index("Water the plants") < order().index("Pay the rent"), order()
    journey.drag("list item", "Pay the rent", "list item", "Water the plants")
    wait_until("the new order stored", lambda: order().index("Pay the rent") < order().index("Water the plants"))
    restart()
    names = [node.name for node in journey.find_all("list item")]
    assert names.index("Pay the rent") < names.index("Water the plants"), names

    # Completed, it leaves the open tasks and is listed among the completed ones.
    journey.press("check box", "Repot the fern")
    journey.wait_until_gone("Repot the fern")
    restart()
    journey.press("push button", "Filter tasks")
    journey.press("check box", "Complete")
    journey.find("list item", "Repot the fern")
    journey.screenshot("tasks-filter-program.png", cut_to_program=True)
    assert journey.is_checked("check box", "Repot the fern")
