"""A first start on a new machine: nobody is signed in, so the sign-in overlay
shows, ready for an e-mail sign-in or Google."""

from gi.repository import GLib

from journey import Journey

with Journey() as journey:
    journey.start_program()
    journey.wait_for_text("Welcome back")
    for role, name in (("push button", "Continue with Google"), ("text", "Email"), ("password text", "Password"),
                       ("push button", "Forgot Password?"), ("push button", "Sign Up")):
        journey.find(role, name)
    # Nothing is typed yet, so the primary button waits.
    assert not journey.is_enabled("push button", "Sign In")

    # A screen reader that counted a pane's children before they changed asks for
    # one past the end (the sign-in form sits in a scrolling pane, whose Qt 6.4
    # interface indexes unchecked): there is none, and the program goes on.
    pane = journey.find("text", "Email").parent
    while pane.getRoleName() != "application":
        past_the_end = journey.call_on_the_bus(pane, "org.a11y.atspi.Accessible", "GetChildAtIndex",
                                               GLib.Variant("(i)", (pane.childCount + 100000,)))
        assert past_the_end[0][1] == "/org/a11y/atspi/null", past_the_end
        pane = pane.parent
    journey.find("push button", "Sign In")
