"""A new user creates an account, confirms the address through the link the
service mailed, signs in and sees the panel."""

from journey import Journey, User

with Journey() as journey:
    journey.devstack.require_email_confirmation()
    grace = User("grace@example.test", "compile it 1952")

    journey.start_program()
    journey.press("push button", "Sign Up")
    journey.wait_for_text("Create your account")
    journey.type_into("text", "Name", "Grace Hopper")
    journey.type_into("text", "Email", grace.email)
    journey.type_into("password text", "Password", grace.password)
    journey.type_into("password text", "Confirm Password", grace.password)
    journey.press("push button", "Create Account")
    journey.wait_for_text("Account created! Please check your email to confirm your account.")
    journey.wait_for_text("Welcome back")
    assert journey.read("text", "Email") == grace.email

    journey.devstack.open_link(journey.devstack.mailed_link(grace.email, "signup"))
    # The first-run onboarding has a journey of its own.
    journey.devstack.set_profile(grace)
    journey.type_into("password text", "Password", grace.password)
    journey.press("push button", "Sign In")
    journey.wait_for_text(", Grace Hopper")
    journey.wait_for_text("0 tasks left")
