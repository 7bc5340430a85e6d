"""A user who forgot the password asks for a reset e-mail; its link comes back
into the program, which asks for a new password (one too short is refused) and
signs the user in."""

from journey import Journey

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "forgotten it")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")

    journey.start_program()
    # The browser follows the mailed link back to the program's address.
    journey.follow_a_reset_link(ada)
    # Too short first: the card says so and keeps both fields whole.
    journey.type_into("password text", "New Password", "abcde")
    journey.type_into("password text", "Confirm Password", "abcde")
    journey.press("push button", "Update Password")
    journey.wait_for_text("Password must be at least 6 characters")
    journey.screenshot("signin-reset-short-program.png", cut_to_program=True)
    journey.type_into("password text", "New Password", "remembered it")
    journey.type_into("password text", "Confirm Password", "remembered it")
    # Tab goes round the card, never on to the sign-in form it dims.
    card_controls = {("password text", "New Password"), ("password text", "Confirm Password"),
                     ("push button", "Update Password"), ("push button", "Cancel")}
    journey.click("password text", "Confirm Password")
    journey.wait_for_focus("password text", "Confirm Password")
    stops = journey.tab_cycle(limit=20)
    assert set(stops) == card_controls, stops
    card = journey.parent_of("push button", "Update Password")
    journey.press("push button", "Update Password")
    # The card says so for a moment before it closes.
    journey.wait_for_text("Password updated successfully!", within=card)
    journey.wait_until_gone("Enter your new password below")
    journey.wait_for_text(", Ada Lovelace")
