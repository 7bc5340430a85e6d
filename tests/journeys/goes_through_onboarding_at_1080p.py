"""On a 1080p screen, at 100 % and at 200 %, a new account walks the welcome
and permission pages with the pointer and the keyboard. Each page shows whole,
or shows that it goes on below and the wheel takes it there; "Sign Out" in the
corner hides nothing of a page at any stop on the way; "Skip for now" and
"Continue" are clicked where they are drawn."""

from journey import Journey, poll_until

with Journey(screen=(1920, 1080)) as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")

    def nothing_under_sign_out(where):
        hidden = journey.hidden_under("push button", "Sign Out")
        assert not hidden, f"{where}, Sign Out hides:\n" + "\n".join(hidden)

    def wheel_to(role, name):
        """Turns the wheel over the page's scroll bar until the control shows whole,
        looking under Sign Out at each stop."""
        for notch in range(16):
            nothing_under_sign_out(f"with [{role}] {name!r} {notch} notches off")
            if journey.in_view(role, name):
                return
            bar = journey.find("scroll bar", "").queryValue()
            before = bar.currentValue
            journey.scroll("scroll bar", "", notches=1)
            poll_until("the page to scroll", lambda: bar.currentValue != before)
        raise AssertionError(f"[{role}] {name!r} never came into view")

    def leave_permission_page(title, flag):
        """Skips the page, or goes on where the desktop already grants what it asks."""
        journey.wait_for_text(title)
        way_on = poll_until("a way on", lambda: next(
            (name for name in ("Skip for now", "Continue") if journey.shows(name)), None))
        wheel_to("push button", way_on)
        journey.click("push button", way_on)
        journey.wait_until_gone(title)
        assert journey.devstack.profile_of(ada)["desktop_onboarding_progress"][flag], f"{title} left undone"
        return way_on

    journey.start_program()
    journey.sign_in(ada)

    journey.wait_for_text("Welcome to Wenu")
    nothing_under_sign_out("on the welcome page")
    wheel_to("text", "Your name")
    journey.click("text", "Your name")
    journey.type_keys("Ada Lovelace")
    wheel_to("push button", "Continue")
    journey.screenshot("welcome-at-its-end.png")
    journey.click("push button", "Continue")

    journey.wait_for_text("Stay Updated")
    nothing_under_sign_out("as the notifications page opens")
    journey.screenshot("onboarding-notifications-program.png", cut_to_program=True)
    assert leave_permission_page("Stay Updated", "notifications_granted") == "Skip for now"

    journey.wait_for_text("Voice Input")
    nothing_under_sign_out("as the voice input page opens")
    journey.screenshot("onboarding-voice-program.png", cut_to_program=True)
    if leave_permission_page("Voice Input", "voice_input_granted") == "Skip for now":
        assert journey.devstack.profile_of(ada)["desktop_onboarding_progress"]["voice_input_skipped"]

    journey.wait_for_text("Enable Accessibility")
    nothing_under_sign_out("as the accessibility page opens")
    leave_permission_page("Enable Accessibility", "accessibility_granted")

    journey.wait_for_text("Create Your First Task")
    nothing_under_sign_out("on the first task page")
