"""A user who forgot the password asks for a reset e-mail, then tries another
address the service refuses and, with no browser on the machine, Google (whose
own callback then meets the one Google client the button made). The first
mail's link still works; a link replaced by a later mail says on the
sign-in screen that it expired."""

from journey import Journey, wait_until

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "forgotten it")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")

    journey.start_program()
    journey.press("push button", "Forgot Password?")
    journey.wait_for_text("Enter your email and we'll send you a link to reset your password.")
    journey.type_into("text", "Email", ada.email)
    journey.press("push button", "Send Reset Link")
    journey.wait_for_text("Password reset email sent! Check your inbox.")
    journey.type_into("text", "Email", "no dot@")
    journey.press("push button", "Send Reset Link")
    # The service's own words, without its code.
    journey.wait_for_text("Unable to validate email address: invalid format")
    assert not journey.shows("email_address_invalid")
    journey.screenshot("refused-address.png")
    journey.press("push button", "Close")

    # No browser can open the Google page: the button says so and is free at once.
    journey.press("push button", "Continue with Google")
    journey.wait_for_text("Google sign in failed: no browser could open the sign-in page")
    assert journey.is_enabled("push button", "Continue with Google")
    journey.screenshot("no-browser.png")
    # A callback on the Google client's own scheme finds the client the button made.
    journey.open_address("com.googleusercontent.apps.journey:/oauth2redirect")
    wait_until("the Google callback in the log",
               lambda: "No Google sign-in was started here" in journey.program_output())
    assert journey.program_output().count("Native sign-in disabled, using browser OAuth") == 1

    # The first mail's link, followed now, still leads to a new password.
    journey.open_address(journey.devstack.open_link(journey.devstack.mailed_link(ada.email, "recovery")))
    journey.wait_for_text("Enter your new password below")
    journey.type_into("password text", "New Password", "remembered it")
    journey.type_into("password text", "Confirm Password", "remembered it")
    journey.press("push button", "Update Password")
    journey.wait_until_gone("Enter your new password below")
    journey.wait_for_text(", Ada Lovelace")

    # Signed out, two more mails: the first one's link no longer works and says so.
    journey.press("push button", "Account settings")
    journey.press("push button", "Logout")
    journey.wait_for_text("Are you sure you want to logout?")
    journey.press("push button", "Logout")
    journey.press("push button", "Forgot Password?")
    journey.wait_for_text("Enter your email and we'll send you a link to reset your password.")
    journey.type_into("text", "Email", ada.email)
    for _ in range(2):
        journey.press("push button", "Send Reset Link")
        journey.wait_for_text("Password reset email sent! Check your inbox.")
    journey.press("push button", "Close")
    links = [mail["link"] for mail in journey.devstack.emails() if mail["kind"] == "recovery"]
    journey.open_address(journey.devstack.open_link(links[1]))
    journey.wait_for_text("This link has expired or was already used. Please request a new one.")
    assert "Deep link handling error" in journey.program_output()
    journey.screenshot("spent-link.png")
