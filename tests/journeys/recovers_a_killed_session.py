"""A user's program is killed during a work session, while a distraction is
logged; started again, it ends the session where it stopped, closes the
distraction, tells the phone and says so."""

import datetime
import os
import stat

from journey import Journey, wait_until

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.devstack.add_tasks(ada, ["Write the weekly review"])
    journey.desktop.install_application("spotify", "Spotify")

    journey.start_program()
    journey.sign_in(ada)
    journey.wait_for_text("1 tasks left")
    journey.press("push button", "Start Work Session")
    journey.wait_for_pattern(r"\b0:(0[1-9]|[1-5][0-9]), Write the weekly review")
    journey.desktop.bring_to_front(journey.desktop.open_window("spotify"))
    journey.wait_for_text("Spotify — Distraction Logged")
    session = wait_until("the open session row", lambda: journey.devstack.work_sessions_of(ada))[0]
    wait_until("the open distraction row", lambda: journey.devstack.distractions_of(ada, session["id"]))
    # Some seconds into the distraction, then the program is gone at once.
    journey.wait_for_pattern(r"\b0:(2[0-9]|[3-5][0-9]), Spotify — Distraction Logged")
    # What the running session keeps on disk is the user's alone.
    data = os.path.join(journey.desktop.environment["XDG_DATA_HOME"], "Wenu", "WenuDesktop")
    records = os.path.join(data, "running-sessions")
    for folder in (data, records):
        if stat.S_IMODE(os.stat(folder).st_mode) != 0o700:
            raise AssertionError(f"{folder} is open to others: {oct(os.stat(folder).st_mode)}")
    for name in os.listdir(records):
        if stat.S_IMODE(os.stat(os.path.join(records, name)).st_mode) != 0o600:
            raise AssertionError(f"{name} is readable by others")
    journey.kill_program()
    stored = journey.devstack.work_sessions_of(ada)[0]
    if stored["end_time"] is not None or stored["duration_seconds"] is not None:
        raise AssertionError(f"the killed program stored an end: {stored}")

    journey.start_program()
    journey.wait_for_text("Your work session was ended after Wenu stopped unexpectedly. "
                          "Its time until then is saved.")
    journey.screenshot("ended-after-a-crash.png")
    ended = journey.devstack.work_sessions_of(ada)[0]
    if ended["id"] != session["id"] or ended["duration_seconds"] is None or ended["duration_seconds"] < 20:
        raise AssertionError(f"the session was not ended with its time: {ended}")
    start = datetime.datetime.fromisoformat(ended["start_time"])
    end = datetime.datetime.fromisoformat(ended["end_time"])
    if abs((end - start).total_seconds() - ended["duration_seconds"]) > 0.001:
        raise AssertionError(f"end and duration disagree: {ended}")
    distraction = journey.devstack.distractions_of(ada, session["id"])[0]
    if not distraction["duration_seconds"] or \
            distraction["duration_seconds"] != ended["duration_seconds"] - distraction["timestamp_seconds"]:
        raise AssertionError(f"the distraction was not closed where the session stopped: {distraction}")
    # The phone is told once the program has joined the sync channel.
    wait_until("the end told to the phone",
               lambda: f"Broadcasted work session end: {session['id']}" in journey.program_output())
    journey.press("push button", "OK")
    journey.wait_until_gone("Wenu stopped unexpectedly")
    journey.wait_for_text("Start Work Session")
