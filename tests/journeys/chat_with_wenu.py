"""A user asks Wenu in the chat to add a task, confirms the preview and finds
the task in the task list; then opens a suggestion from the notifications as
a chat, goes back, and dismisses the suggestion."""

from journey import Journey, wait_until

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.devstack.add_insight(ada, "Plants need water", "say: Shall we plan a watering round?",
                                 observation="The fern looks dry.")

    journey.start_program()
    journey.type_into("text", "Email", ada.email)
    journey.type_into("password text", "Password", ada.password)
    journey.press("push button", "Sign In")
    journey.find("push button", "Chat")

    # Typed to Wenu: the preview card comes back, Confirm carries it out.
    journey.press("push button", "Chat")
    journey.find("label", "Chat with Wenu")
    journey.press("push button", "Type a message")
    journey.type_into("text", "Message", "Add a task to buy groceries")
    journey.press("push button", "Send")
    journey.press("push button", "Confirm")
    # The "✓" reply closes the chat by itself and the task list shows the new task.
    journey.find("list item", "Buy groceries")
    assert "Buy groceries" in [item["name"] for item in journey.devstack.items_of(ada)]

    # A suggestion opened as a chat, left again, then dismissed for good.
    journey.press("push button", "Notifications")
    journey.press("push button", "Plants need water")
    journey.wait_for_text("Shall we plan a watering round?")
    journey.press("push button", "Back")
    journey.press("push button", "Dismiss Plants need water")
    journey.wait_until_gone("Dismiss Plants need water")
    wait_until("the suggestion removed on the server", lambda: journey.devstack.insights_of(ada) == [])
