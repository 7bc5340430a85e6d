"""A first start on a new machine: nobody is signed in, so the sign-in overlay
shows, ready for an e-mail sign-in or Google."""

from journey import Journey

with Journey() as journey:
    journey.start_program()
    journey.wait_for_text("Welcome back")
    for role, name in (("push button", "Continue with Google"), ("text", "Email"), ("password text", "Password"),
                       ("push button", "Forgot Password?"), ("push button", "Sign Up")):
        journey.find(role, name)
    # Nothing is typed yet, so the primary button waits.
    assert not journey.is_enabled("push button", "Sign In")
