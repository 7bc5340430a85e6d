"""A user starts a work session and leaves the desk while the music player is
in front: the distraction is logged, and once the player leaves, the time away
is logged as idle from where the distraction ended, so no second is lost twice.
Back at the desk, a move of the mouse alone ends the idle time at once, and the
stored idle row keeps how long the user was away."""

from journey import TIMEOUT, Journey, wait_until

# The user counts as away after 27 s without input; the warning then counts 3, 2, 1.
AWAY = 27 + 3

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.devstack.add_tasks(ada, ["Write the weekly review"])
    journey.desktop.install_application("spotify", "Spotify")
    journey.desktop.install_application("gedit", "Text Editor")

    # Signed in and started through the screen reader: not a key or a move of the
    # mouse reaches the desktop until the user comes back.
    journey.start_program()
    journey.sign_in(ada)
    journey.wait_for_text("1 tasks left")
    journey.press("push button", "Start Work Session")
    journey.wait_for_pattern(r"\b0:0[1-9], Write the weekly review")
    editor = journey.desktop.open_window("gedit")

    # The player comes to the front by itself; nobody is there.
    journey.desktop.bring_to_front(journey.desktop.open_window("spotify"))
    # The clock shows how long the distraction has lasted.
    journey.wait_for_pattern(r"\b0:0[2-9], Spotify — Distraction Logged")
    journey.desktop.bring_to_front(editor)
    journey.wait_for_text("Idle — Distraction Logged", timeout=AWAY + TIMEOUT)
    journey.screenshot("idle.png")

    [session] = journey.devstack.work_sessions_of(ada)

    def rows(description):
        return [row for row in journey.devstack.distractions_of(ada, session["id"])
                if row["description"] == description]
    [player] = wait_until("the distraction closed", lambda: [r for r in rows("Switched to Spotify")
                                                            if r["duration_seconds"] is not None])
    [away] = wait_until("the idle row stored", lambda: rows("Idle"))
    assert away["duration_seconds"] is None, away
    assert away["timestamp_seconds"] >= player["timestamp_seconds"] + player["duration_seconds"], \
        f"the idle row reaches back into the distraction: {player} {away}"

    # Back at the desk: the mouse moves a little, nothing is clicked or typed.
    pointer = journey.pointer()
    pointer.move_to(journey.desktop.width * 3 // 4, journey.desktop.height * 2 // 3)
    pointer.move_to(journey.desktop.width * 3 // 4 + 40, journey.desktop.height * 2 // 3 + 10)
    journey.wait_until_gone("Idle — Distraction Logged", timeout=5)
    journey.wait_for_pattern(r"\b[0-9]+:[0-5][0-9], Write the weekly review")
    journey.screenshot("back.png")
    [away] = wait_until("the idle row closed", lambda: [r for r in rows("Idle") if r["duration_seconds"] is not None])
    assert away["duration_seconds"] >= 1, away
