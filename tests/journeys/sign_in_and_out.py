"""A user an administrator created signs in by e-mail: a wrong password is
refused and nothing typed is lost; the right one opens the full panel with the
user's greeting and tasks, which a restart keeps. Signing out returns to
sign-in and leaves nothing of the user's on screen."""

from journey import Journey

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.devstack.add_tasks(ada, ["Write the weekly review", "Call the dentist", "Plan the sprint"])

    journey.start_program()
    journey.type_into("text", "Email", ada.email)
    journey.type_into("password text", "Password", "wrong horse")
    journey.press("push button", "Sign In")
    journey.wait_for_text("Invalid email or password")
    assert journey.read("text", "Email") == ada.email
    # The password field reads as one and never gives its text away.
    assert "wrong horse" not in journey.read("password text", "Password")

    journey.type_into("password text", "Password", ada.password)
    journey.press("push button", "Sign In")
    journey.wait_for_text(", Ada Lovelace")
    journey.wait_for_text("3 tasks left")
    assert ada.password not in journey.program_output()

    # The session is kept in the keychain: a restart needs no new sign-in.
    journey.stop_program()
    journey.start_program()
    journey.wait_for_text(", Ada Lovelace")

    journey.press("push button", "Account settings")
    journey.press("push button", "Logout")
    journey.wait_for_text("Are you sure you want to logout?")
    journey.press("push button", "Logout")
    journey.wait_for_text("Welcome back")
    for theirs in ("Ada Lovelace", "tasks left", ada.email):
        journey.wait_until_gone(theirs)
