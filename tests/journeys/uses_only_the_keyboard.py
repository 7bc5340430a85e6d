"""A person who uses no pointer signs in, adds a task and a subtask, talks to
Wenu, runs a short work session, looks at the statistics and changes a
distraction setting: every step a key pressed through the X server, never the
pointer nor an action of the accessibility tree, which is only read, to check
where the focus is after each key."""

from journey import Journey, wait_until

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.devstack.add_tasks(ada, ["Write the weekly review"])
    journey.desktop.install_application("org.example.Chatter", "Chatter")
    journey.start_program()

    # The sign-in form has the keyboard from the start, in reading order.
    journey.wait_for_focus("push button", "Continue with Google")
    journey.key("Tab", then_focused=("text", "Email"))
    journey.type_keys(ada.email)
    journey.key("Tab", then_focused=("password text", "Password"))
    journey.type_keys(ada.password)
    journey.key("Tab", then_focused=("push button", "Forgot Password?"))
    journey.key("Tab", then_focused=("push button", "Sign In"))
    journey.key("space")
    journey.wait_for_text(", Ada Lovelace")
    # Signed in, the person goes on from the panel's first control.
    journey.wait_for_focus("push button", "Account settings")
    journey.screenshot("signed-in.png")

    # A task, typed into the editor the Add button opens; Return saves it.
    journey.tab_to("push button", "Add task")
    journey.key("Return", then_focused=("push button", "Close"))
    journey.key("Tab", then_focused=("text", "Task Name"))
    journey.type_keys("Buy oat milk")
    journey.key("Tab", then_focused=("push button", "Task"))
    journey.key("Tab", then_focused=("push button", "Medium"))
    # The arrows choose among the priorities.
    journey.key("Right", then_focused=("push button", "High"))
    journey.screenshot("task-editor.png")
    journey.key("shift+Tab", then_focused=("push button", "Task"))
    journey.key("shift+Tab", then_focused=("text", "Task Name"))
    journey.key("Return")
    journey.wait_for_text("Buy oat milk")
    # The closed editor hands the keyboard back to what opened it.
    journey.wait_for_focus("push button", "Add task")
    wait_until("the task stored", lambda: any(item["name"] == "Buy oat milk" and item["priority"] == 8
                                              for item in journey.devstack.items_of(ada)))

    # Its subtask, from the editor that Return on its row opens.
    journey.key("Tab", then_focused=("list item", "Write the weekly review"))
    journey.key("Down", then_focused=("list item", "Buy oat milk"))
    journey.key("Return", then_focused=("push button", "Close"))
    journey.tab_to("push button", "Add subtask")
    journey.key("space")
    journey.tab_to("text", "Subtask name")
    journey.type_keys("Compare prices")
    journey.tab_to("push button", "Add Subtask")
    journey.key("space")
    journey.wait_for_text("Compare prices")
    parent = next(item for item in journey.devstack.items_of(ada) if item["name"] == "Buy oat milk")
    wait_until("the subtask stored", lambda: any(item["name"] == "Compare prices" and item["parent_item_id"] == parent["id"]
                                                 for item in journey.devstack.items_of(ada)))
    # Escape closes the drawer and the focus is back on the row.
    journey.key("Escape", then_focused=("list item", "Buy oat milk"))

    # A message to Wenu, typed.
    journey.tab_to("push button", "Chat")
    journey.key("space", then_focused=("push button", "Speak"))
    journey.key("Tab", then_focused=("push button", "Type a message"))
    journey.key("space", then_focused=("text", "Message"))
    journey.type_keys("hello there")
    journey.key("Return")
    journey.wait_for_text("You. hello there")
    journey.wait_for_text("What would you like to do?")
    journey.screenshot("chat.png")
    journey.tab_to("push button", "Back")
    journey.key("space")
    journey.wait_until_gone("You. hello there")

    # A work session: the pill takes the keyboard and opens while it has it.
    journey.tab_to("push button", "Start Work Session")
    journey.key("space", then_focused=("filler", "Work session"))
    # Its controls show a moment after it has opened.
    journey.find("push button", "End session")
    journey.tab_to("push button", "End session")
    journey.screenshot("work-session.png")
    journey.key("space")
    journey.wait_for_text("Session Complete")
    journey.wait_for_focus("push button", "Back")
    journey.key("space")
    journey.wait_until_gone("Session Complete")

    # The task statistics, and back.
    journey.tab_to("push button", "Task statistics")
    journey.key("space", then_focused=("push button", "Back"))
    journey.wait_for_text("Task Stats")
    journey.screenshot("statistics.png")
    journey.key("space")
    journey.wait_until_gone("Task Stats")

    # A setting: idle time no longer counts as a distraction.
    journey.tab_to("push button", "Work Sessions")
    journey.key("space")
    journey.tab_to("push button", "Distraction settings")
    journey.key("space", then_focused=("push button", "Close"))
    journey.wait_for_text("Distraction Settings")
    journey.tab_to("check box", "Track Idle Time")
    checked = journey.is_checked("check box", "Track Idle Time")
    journey.key("space")
    wait_until("the switch to turn", lambda: journey.is_checked("check box", "Track Idle Time") != checked)
    journey.screenshot("settings.png")
    journey.key("Escape", then_focused=("push button", "Distraction settings"))
    journey.wait_until_gone("Distraction Settings")
