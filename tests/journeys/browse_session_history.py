"""A user with a busy fortnight of work sessions picks a past day in the work
sessions' calendar, opens a session stored on it, renames it, and deletes the
other session of that day."""

import datetime

from journey import Journey, wait_until

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    today = datetime.datetime.now().astimezone()
    past = (today - datetime.timedelta(days=3)).replace(minute=0, second=0, microsecond=0)
    # Two sessions that day, and a dozen later ones: the day lies beyond the ten most recent.
    journey.devstack.add_work_session(ada, past.replace(hour=9), 50 * 60)
    journey.devstack.add_work_session(ada, past.replace(hour=14), 25 * 60)
    for hour in range(12):
        later = (today - datetime.timedelta(days=2)).replace(hour=8 + hour, minute=0, second=0, microsecond=0)
        journey.devstack.add_work_session(ada, later, 20 * 60)

    journey.start_program()
    journey.sign_in(ada)
    journey.wait_for_text(", Ada Lovelace")

    journey.press("push button", "Work Sessions")
    journey.press("push button", "Work session calendar")
    if past.month != today.month:
        journey.press("push button", "Previous month")
        journey.wait_for_text(past.strftime("%B %Y"))

    def day_button():
        for node in journey.find_all("push button"):
            words = node.name.replace(",", " ").split()
            if past.strftime("%B") in words and str(past.day) in words and str(past.year) in words:
                return node.name
        return None
    journey.press("push button", wait_until(f"the button of {past:%B} {past.day}", day_button))

    journey.find("list item", "Morning Session")
    journey.find("list item", "Afternoon Session")
    assert len(journey.find_all("list item")) == 2, [node.name for node in journey.find_all("list item")]

    journey.press("list item", "Morning Session")
    journey.wait_for_text("Session Details")
    journey.wait_for_text("Session Timeline")
    journey.press("push button", "Rename session")
    journey.type_into("text", "Session Name", "Deep work on the report")
    journey.press("push button", "Save name")
    journey.find("list item", "Deep work on the report")
    journey.screenshot("history-detail-program.png", cut_to_program=True)
    journey.press("push button", "Close")
    journey.wait_until_gone("Session Details")

    journey.press("list item", "Afternoon Session")
    journey.wait_for_text("Session Details")
    journey.press("push button", "Delete session")
    journey.wait_until_gone("Session Details")
    wait_until("the deleted session to leave the list",
               lambda: [node.name for node in journey.find_all("list item")] == ["Deep work on the report"])

    stored = journey.devstack.request("GET", "/rest/v1/work_sessions?select=name,start_time&order=start_time.asc",
                                      token=journey.devstack.session_of(ada)["access_token"])
    names = [row["name"] for row in stored]
    assert len(stored) == 13 and "Deep work on the report" in names, stored
