"""A user whose session an earlier run kept in the keychain starts the program:
the full panel greets them with their tasks; signing out returns to sign-in and
leaves nothing of theirs on screen."""

from journey import Journey

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.devstack.add_tasks(ada, ["Write the weekly review", "Call the dentist", "Plan the sprint"])
    journey.keep_session(ada)

    journey.start_program()
    journey.wait_for_text(", Ada Lovelace")
    journey.wait_for_text("3 tasks left")

    journey.press("push button", "Account settings")
    journey.press("push button", "Log out")
    journey.wait_for_text("Sign in")
    for theirs in ("Ada Lovelace", "tasks left", ada.email):
        journey.wait_until_gone(theirs)
