"""A user asks Wenu in the chat to add a task and sees the proposed task in a
preview card."""

from journey import Journey

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")

    journey.start_program()
    journey.type_into("text", "Email", ada.email)
    journey.type_into("password text", "Password", ada.password)
    journey.press("push button", "Sign In")
    journey.find("push button", "Chat")

    # Typed to Wenu through the footer's text field.
    journey.press("push button", "Chat")
    journey.find("label", "Chat with Wenu")
    journey.press("push button", "Type a message")
    journey.type_into("text", "Message", "Add a task to buy groceries")
    journey.press("push button", "Send")
    # The reply comes back with its preview card.
    journey.find("list item", "Wenu. Here's what I came up with:. New Task: Buy groceries")
