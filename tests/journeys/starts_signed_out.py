"""A first start on a new machine: nobody is signed in, so the sign-in overlay shows."""

from journey import Journey

with Journey() as journey:
    journey.start_program()
    journey.wait_for_text("Sign in")
