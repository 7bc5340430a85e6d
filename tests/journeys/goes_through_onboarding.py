"""A new account goes through the onboarding: gives a name and a time zone,
passes the permission pages, makes a first task with the assistant, and starts
the guided tour over the panel. Quit halfway through the tour, the program
starts again at the step where it stopped and the tour ends for good."""

from journey import Journey, wait_until

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")

    def next_page(title):
        """Leaves a permission page by whichever way it offers: skipped, or
        continued where the desktop already grants it."""
        journey.wait_for_text(title)
        wait_until("a way on", lambda: journey.shows("Skip for now") or journey.shows("Continue"))
        journey.press("push button", "Skip for now" if journey.shows("Skip for now") else "Continue")
        journey.wait_until_gone(title)

    journey.start_program()
    journey.sign_in(ada)

    journey.wait_for_text("Welcome to Wenu")
    journey.find("push button", "Sign Out")
    journey.type_into("text", "Your name", "  Ada Lovelace ")
    journey.press("push button", "Continue")

    next_page("Stay Updated")
    next_page("Voice Input")
    next_page("Enable Accessibility")

    # The first task, typed: the voice step was skipped or, with both voice
    # permissions there, the field is not offered and the journey cannot speak.
    journey.wait_for_text("Create Your First Task")
    journey.wait_for_text("Hi! I'm Wenu.")
    journey.type_into("text", "Type your task here...", "buy milk")
    journey.press("push button", "Send")
    journey.find("list item", "Wenu. Here's what I came up with:. New Task: Buy groceries")
    journey.press("push button", "Confirm")
    journey.press("push button", "Continue")
    journey.wait_until_gone("Create Your First Task")
    assert journey.devstack.items_of(ada), "the assistant made no task"

    # The tour over the full panel: two steps, then quit.
    def tour_step(counter, text):
        """Waits for the card of a step, by its counter and its own words."""
        journey.wait_for_text(text)
        wait_until(counter, lambda: journey.description("push button", "Next" if counter != "5 of 5" else "Done")
                   == counter)

    tour_step("1 of 5", "Two-finger swipe from anywhere to close the panel.")
    journey.press("push button", "Next")
    tour_step("2 of 5", "Check off tasks to complete them.")
    journey.press("push button", "Next")
    tour_step("3 of 5", "Track focused work time with distraction detection.")
    journey.stop_program()

    journey.start_program()
    tour_step("3 of 5", "Track focused work time with distraction detection.")
    journey.press("push button", "Next")
    tour_step("4 of 5", "Organize work into projects with multiple tasks.")
    journey.press("push button", "Next")
    tour_step("5 of 5", "Use the chat button to talk with Wenu")
    journey.press("push button", "Done")
    journey.wait_until_gone("Use the chat button to talk with Wenu")

    journey.stop_program()
    journey.start_program()
    journey.find("list item", journey.devstack.items_of(ada)[0]["name"])
    assert not journey.shows("Welcome to Wenu") and not journey.shows("Use the chat button to talk with Wenu")
