"""A user clicks a session of today in the history and, as its details open,
presses Return, and another time Space: the details close and the session
stays stored. Only once the user has moved to "Delete session" does Return
delete it, and today's worked time lets its minutes go with it."""


from journey import Journey, wait_until

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    session_name, seconds = journey.devstack.add_todays_work_session(ada)

    journey.start_program()
    journey.type_into("text", "Email", ada.email)
    journey.type_into("password text", "Password", ada.password)
    journey.click("push button", "Sign In")
    journey.wait_for_text(", Ada Lovelace")
    journey.wait_for_text(f"· {seconds // 60}m worked today")
    journey.click("push button", "Work Sessions")

    for key in ("Return", "space"):
        journey.click("list item", session_name)
        journey.wait_for_text("Session Details")
        journey.key(key)
        journey.wait_until_gone("Session Details")
        stored = journey.devstack.work_sessions_of(ada)
        assert len(stored) == 1, f"{key} as the details opened deleted the session: {stored}"
        if key == "Return":
            journey.screenshot("session-kept.png")

    journey.click("list item", session_name)
    journey.wait_for_text("Session Details")
    journey.wait_for_focus("push button", "Close")
    journey.screenshot("session-details-opened.png")
    journey.key("shift+Tab", then_focused=("push button", "Delete session"))
    journey.key("Return")
    journey.wait_until_gone("Session Details")
    wait_until("the session to leave the store", lambda: not journey.devstack.work_sessions_of(ada))
    wait_until("the session to leave the list",
               lambda: session_name not in [node.name for node in journey.find_all("list item")])
    journey.wait_for_text("· 0m worked today")
    journey.screenshot("session-deleted.png")
