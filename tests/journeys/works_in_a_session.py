"""A user starts a work session from the footer and sees the pill count;
bringing a blocked application to the front shows the distraction warning
with its countdown until the distraction is logged; a task named only in
blanks reads "Untitled" in the session's queue; ending the session shows its
summary with the timeline, where Return stores the session's name and going
back, the focus still in the name, discards what was typed since."""

from journey import Journey, wait_until

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.devstack.add_tasks(ada, ["Write the weekly review", "   "])
    # Spotify counts as a distraction from the start.
    journey.desktop.install_application("spotify", "Spotify")

    journey.start_program()
    journey.sign_in(ada)
    journey.wait_for_text("2 tasks left")
    journey.press("push button", "Start Work Session")
    # The clock has run: any second of the first minute, as the tree is read when it can be.
    journey.wait_for_pattern(r"\b0:(0[1-9]|[1-5][0-9]), Write the weekly review")
    journey.screenshot("worksession-pill-program.png", cut_to_program=True)

    journey.press("push button", "Task queue")
    journey.find("list item", "Untitled")
    journey.screenshot("queue.png")
    journey.press("push button", "Task queue")

    journey.desktop.bring_to_front(journey.desktop.open_window("spotify"))
    journey.wait_for_text("Spotify — Logging distraction in")
    journey.wait_for_text("Spotify — Distraction Logged")
    journey.screenshot("worksession-distraction-program.png", cut_to_program=True)

    journey.press("push button", "End session")
    journey.wait_for_text("Session Complete")
    journey.wait_for_text("Session Timeline")
    for event in ("Session Started", "Spotify", "Session Ended"):
        journey.wait_for_text(event)
    journey.screenshot("worksession-summary-program.png", cut_to_program=True)

    session = journey.devstack.session_of(ada)

    def stored_name():
        rows = journey.devstack.request("GET", "/rest/v1/work_sessions?select=name", token=session["access_token"])
        return rows[0]["name"] if rows else None

    journey.type_into("text", "Session Name", "Weekly review")
    journey.key("Return")
    wait_until("the name stored with the session", lambda: stored_name() == "Weekly review")
    journey.type_into("text", "Session Name", "Weekly review, typed on")
    # Back from the screen reader leaves the focus in the field as the page goes.
    journey.press("push button", "Back")
    journey.wait_until_gone("Session Complete")
    journey.find("push button", "Start Work Session")
    assert stored_name() == "Weekly review", stored_name()
