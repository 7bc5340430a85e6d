"""On a 1080p screen, at 100 % and at 200 %, a new user creates an account and
an old one sets a new password. Each form shows whole, or shows that it goes on
below and scrolls there as the keyboard moves on. A confirmation that differs
from the password says so under it until it matches."""

from journey import Journey, User

with Journey(screen=(1920, 1080)) as journey:
    journey.devstack.require_email_confirmation()
    ada = journey.devstack.create_user("ada@example.test", "forgotten it")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    grace = User("grace@example.test", "compile it 1952")

    journey.start_program()
    journey.wait_for_text("Welcome back")
    # The mode link may lie below the view: going there brings it in.
    journey.tab_to("push button", "Sign Up")
    journey.key("space")
    journey.wait_for_text("Create your account")
    journey.tab_to("text", "Name")
    journey.type_keys("Grace Hopper")
    journey.key("Tab", then_focused=("text", "Email"))
    journey.type_keys(grace.email)
    journey.key("Tab", then_focused=("password text", "Password"))
    journey.type_keys(grace.password)
    journey.key("Tab", then_focused=("password text", "Confirm Password"))
    journey.type_keys(grace.password[:-1] + "3")
    journey.wait_for_text("Passwords do not match")
    assert not journey.is_enabled("push button", "Create Account")
    journey.screenshot("signin-signup-mismatch-program.png", cut_to_program=True)
    journey.key("BackSpace")
    journey.type_keys(grace.password[-1])
    journey.wait_until_gone("Passwords do not match")
    journey.tab_to("push button", "Create Account")
    journey.key("space")
    journey.wait_for_text("Account created! Please check your email to confirm your account.")
    assert journey.devstack.mailed_link(grace.email, "signup")

    journey.tab_to("push button", "Forgot Password?")
    journey.key("space")
    journey.wait_for_text("Enter your email and we'll send you a link to reset your password.")
    journey.key("Escape")
    journey.wait_until_gone("Send Reset Link")

    # The reset card grows by its message and still shows whole, its buttons on screen.
    journey.follow_a_reset_link(ada)
    journey.type_into("password text", "New Password", "remembered it")
    journey.type_into("password text", "Confirm Password", "remembered it!")
    journey.press("push button", "Update Password")
    journey.wait_for_text("Passwords do not match")
    journey.find("push button", "Cancel")
    journey.type_into("password text", "Confirm Password", "remembered it")
    journey.press("push button", "Update Password")
    journey.wait_for_text("Password updated successfully!")
    journey.wait_for_text(", Ada Lovelace")
