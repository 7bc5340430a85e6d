"""A user asks Wenu in the chat to add a task, confirms the proposed task and
finds it in the task list; then opens a suggestion of the assistant from the
notifications drawer, comes back and dismisses it."""

from journey import Journey, wait_until

INSIGHT = "Plan your week"
OBSERVATION = "Three tasks have no day yet."

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    # The assistant answers this prompt with a greeting, which completes nothing.
    insight_id = "plan_week"
    journey.devstack.add_insight(ada, INSIGHT, "Hello, help me plan my week", insight_id=insight_id,
                                 observation=OBSERVATION)

    journey.start_program()
    journey.sign_in(ada)
    journey.find("push button", "Chat")

    # Typed to Wenu through the footer's text field.
    journey.press("push button", "Chat")
    journey.find("label", "Chat with Wenu")
    journey.press("push button", "Type a message")
    journey.type_into("text", "Message", "Add a task to buy groceries")
    journey.press("push button", "Send")
    # The reply comes back with its preview card, whose button confirms it.
    journey.find("list item", "Wenu. Here's what I came up with:. New Task: Buy groceries")
    journey.screenshot("chat-program.png", cut_to_program=True)
    journey.press("push button", "Confirm")
    # The chat closes by itself once the task is stored, and the task list shows it.
    journey.find("list item", "Buy groceries")
    journey.wait_until_gone("Chat with Wenu")
    assert [item["name"] for item in journey.devstack.items_of(ada)] == ["Buy groceries"]

    # A suggestion opened from the drawer starts a conversation about it.
    journey.press("push button", "Notifications")
    journey.find("push button", INSIGHT)
    journey.screenshot("insights-cards-program.png", cut_to_program=True)
    journey.press("push button", INSIGHT)
    journey.find("label", "Chat with Wenu")
    journey.find("list item", "Wenu. Hi! What would you like to do? I can add tasks, plan projects, track habits "
                              "and take notes.")
    assert OBSERVATION in journey.description("label", "Current Topic")
    journey.press("push button", "Back")
    journey.wait_until_gone("Chat with Wenu")
    assert journey.devstack.insights_of(ada) == [insight_id], "an opened suggestion stays until it is done"

    # Dismissed, it leaves the drawer and the assistant forgets it.
    journey.press("push button", f"Dismiss {INSIGHT}")
    journey.wait_until_gone(f"Dismiss {INSIGHT}")
    wait_until("the suggestion to be removed", lambda: journey.devstack.insights_of(ada) == [])
