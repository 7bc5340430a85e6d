"""A new user creates an account with the pointer and the keyboard and the
welcome page greets them by the name just given. They open the time zone list,
which shows whole, take a zone from it and go on; on a desktop that runs no
notification service "Allow Notifications" moves on, as there is nothing to
allow."""

from journey import Journey, User, wait_until

with Journey() as journey:
    ada = User("ada@example.test", "correct horse 7")

    journey.start_program()
    journey.click("push button", "Sign Up")
    journey.wait_for_text("Create your account")
    for role, name, text in (("text", "Name", "Ada Lovelace"), ("text", "Email", ada.email),
                             ("password text", "Password", ada.password),
                             ("password text", "Confirm Password", ada.password)):
        journey.click(role, name)
        journey.type_keys(text)
    journey.click("push button", "Create Account")

    journey.wait_for_text("Welcome to Wenu")
    wait_until("the name given at Sign Up", lambda: journey.read("text", "Your name") == "Ada Lovelace")
    journey.screenshot("onboarding-welcome-program.png", cut_to_program=True)

    # The list opens on the desktop's zone and shows down to its last row.
    journey.click("push button", "Berlin")
    journey.find("push button", "Sydney")
    journey.screenshot("onboarding-zones-program.png", cut_to_program=True)
    journey.click("push button", "Tokyo")
    journey.wait_until_gone("Sydney")
    journey.click("push button", "Continue")

    journey.wait_for_text("Stay Updated")
    profile = journey.devstack.profile_of(ada)
    assert (profile["display_name"], profile["timezone"]) == ("Ada Lovelace", "Asia/Tokyo"), profile

    journey.click("push button", "Allow Notifications")
    journey.wait_for_text("Voice Input")
    assert journey.devstack.profile_of(ada)["desktop_onboarding_progress"]["notifications_granted"]
