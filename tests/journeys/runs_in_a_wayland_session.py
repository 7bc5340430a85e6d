"""A first start in a Wayland session (a headless weston with XWayland): the
program runs through XWayland, shows its signed-out panel, takes a click there,
and says which of its features this desktop keeps from it, in its log and, once
the user has signed in, in the account settings' Permissions card."""

from journey import Journey

with Journey(session="wayland") as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")

    journey.start_program()
    journey.wait_for_text("Welcome back")
    journey.click("push button", "Sign Up")
    journey.wait_for_text("Create your account")

    said = journey.program_output()
    assert "Wayland session: running through XWayland" in said, said
    # weston offers neither a window list nor an idle interface, and no GNOME runs here.
    for line in ("⚠️ [Platform] Wayland session: the front application is unavailable, as this Wayland "
                 "desktop does not let apps see which window is in front",
                 "⚠️ [Platform] Wayland session: idle time is unavailable, as this Wayland desktop does "
                 "not tell apps how long you have been away"):
        assert said.count(line) == 1, said

    journey.press("push button", "Sign In")
    journey.wait_for_text("Welcome back")
    journey.sign_in(ada)
    journey.wait_for_text(", Ada Lovelace")

    journey.press("push button", "Account settings")
    journey.press("push button", "Permissions")
    journey.wait_for_text("Distraction detection is off: this Wayland desktop does not let apps see which "
                          "window is in front")
    journey.wait_for_text("Idle tracking is off: this Wayland desktop does not tell apps how long you have "
                          "been away")
