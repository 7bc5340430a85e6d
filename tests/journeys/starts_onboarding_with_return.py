"""A new user signs in and meets the onboarding at the keyboard. The first page
opens on the name field, so the first Return signs nobody out; the name is
typed and sent with the keys, and every page after opens on a control of its
own, never on Sign Out, until the first task is made and the profile holds it
all."""

from journey import Journey, wait_until

SIGN_OUT = ("push button", "Sign Out")

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    session = journey.devstack.session_of(ada)
    profile_path = f"/rest/v1/profiles?user_id=eq.{session['user']['id']}&select=display_name,desktop_onboarding_progress"

    def progress():
        rows = journey.devstack.request("GET", profile_path, token=journey.devstack.session_of(ada)["access_token"])
        return rows[0] if rows else {}

    def opens_on_its_own_control(title):
        """The page's first control has the keyboard as it shows: Sign Out never does."""
        journey.wait_for_text(title)
        focus = wait_until(f"a control of {title!r} to have the focus", journey.focused)
        assert focus != SIGN_OUT, f"{title!r} opened with the focus on Sign Out"
        return focus

    journey.start_program()
    journey.type_into("text", "Email", ada.email)
    journey.type_into("password text", "Password", ada.password)
    journey.click("push button", "Sign In")

    journey.wait_for_text("Welcome to Wenu")
    journey.key("Return")
    journey.wait_for_focus("text", "Your name")
    journey.screenshot("welcome-opened.png")
    journey.type_keys("Ada Lovelace")
    journey.wait_until_typed("text", "Your name", len("Ada Lovelace"))
    journey.tab_to("push button", "Continue")
    journey.key("Return")
    opens_on_its_own_control("Stay Updated")
    wait_until("the name in the profile", lambda: progress().get("display_name") == "Ada Lovelace")

    for title, done in (("Stay Updated", "notifications_granted"), ("Voice Input", "voice_input_granted"),
                        ("Enable Accessibility", "accessibility_granted")):
        opens_on_its_own_control(title)
        wait_until("a way on", lambda: journey.shows("Skip for now") or journey.shows("Continue"))
        journey.click("push button", "Skip for now" if journey.shows("Skip for now") else "Continue")
        journey.wait_until_gone(title)
        wait_until(f"{done} in the profile",
                   lambda: (progress().get("desktop_onboarding_progress") or {}).get(done) is True)

    journey.wait_for_text("Create Your First Task")
    journey.wait_for_text("Hi! I'm Wenu.")
    opens_on_its_own_control("Create Your First Task")
    journey.screenshot("first-task-opened.png")
    journey.tab_to("text", "Type your task here...")
    journey.type_keys("buy milk")
    journey.wait_until_typed("text", "Type your task here...", len("buy milk"))
    journey.key("Return")
    journey.find("list item", "Wenu. Here's what I came up with:. New Task: Buy groceries")
    journey.click("push button", "Confirm")
    wait_until("the first task in the store", lambda: journey.devstack.items_of(ada))
    assert not journey.shows("Welcome back"), "the user was signed out on the way"
