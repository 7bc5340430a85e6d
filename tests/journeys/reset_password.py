"""A user who forgot the password asks for a reset e-mail; its link comes back
into the program, which asks for a new password and signs the user in."""

from journey import Journey

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "forgotten it")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")

    journey.start_program()
    # The browser follows the mailed link back to the program's address.
    journey.follow_a_reset_link(ada)
    journey.type_into("password text", "New Password", "remembered it")
    journey.type_into("password text", "Confirm Password", "remembered it")
    card = journey.parent_of("push button", "Update Password")
    journey.press("push button", "Update Password")
    # The card says so for a moment before it closes.
    journey.wait_for_text("Password updated successfully!", within=card)
    journey.wait_until_gone("Enter your new password below")
    journey.wait_for_text(", Ada Lovelace")
