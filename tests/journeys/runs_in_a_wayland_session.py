"""A first start in a Wayland session (a headless weston with XWayland): the
program runs through XWayland, shows its signed-out panel, takes a click there,
and says which of its features this desktop keeps from it."""

from journey import Journey

with Journey(session="wayland") as journey:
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
