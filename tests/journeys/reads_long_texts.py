"""A user with long names and many rows reads every screen on a 1080p screen:
the full panel with every section open, a long task's editor, a long habit's and
a long note's drawers, a session's details, the settings page with every card open, both statistics
pages, and a chat with a long message and a long reply that lists many items.
Each page is scrolled to its end with the mouse wheel, and what shows at each
step is whole."""

import datetime

from journey import Journey, JourneyFailure, box_of, poll_until

# Five hundred characters of words, as a person pastes a paragraph into a name.
WORDS = ("Ask the neighbours about the shared hedge, measure the fence along the north side and order the "
         "posts before the spring rain comes, ")


def long_text(subject):
    """Five hundred characters about a subject, a name no other control shares."""
    return f"{subject}: {WORDS * 5}"[:500].rstrip()


TASK, DONE, PROJECT, HABIT, NOTE, BODY = (long_text(subject)
                                           for subject in ("Task", "Done", "Project", "Habit", "Note", "Body"))
REPLY_ITEMS = [f"Item {number}: call the supplier about the order" for number in range(1, 21)]

with Journey(screen=(1920, 1080)) as journey:
    devstack = journey.devstack
    ada = devstack.create_user("ada@example.test", "correct horse 7")
    devstack.set_profile(ada, display_name="Ada Lovelace")
    devstack.add_tasks(ada, [TASK, DONE] + [f"Errand number {number}" for number in range(1, 21)],
                       done=[DONE] + [f"Errand number {number}" for number in range(1, 6)])
    devstack.add_project(ada, PROJECT)
    session = devstack.session_of(ada)
    # The long one done is the biggest task done: the statistics' personal bests name it.
    done = next(item for item in devstack.items_of(ada) if item["name"] == DONE)
    devstack.request("PATCH", f"/rest/v1/items?id=eq.{done['id']}", {"expected_time": 90},
                     token=session["access_token"])
    # A phone linked too: the settings page shows its Mobile Sync card.
    devstack.request("PATCH", f"/rest/v1/profiles?user_id=eq.{session['user']['id']}", {"connected_apps": "both"},
                     token=session["access_token"])

    def add_row(table, row):
        devstack.request("POST", f"/rest/v1/{table}", {"user_id": session["user"]["id"], **row},
                         token=session["access_token"])

    for name in [HABIT] + [f"Habit number {number}" for number in range(1, 9)]:
        add_row("habit_definitions", {"name": name, "target_per_week": 3, "consistency_days": [1, 3, 5]})
    for title in [NOTE] + [f"Note number {number}" for number in range(1, 9)]:
        add_row("notes", {"title": title, "body": BODY})
    # Today's sessions, the latest first, even just after midnight.
    now = datetime.datetime.now().astimezone()
    midnight = now.replace(hour=0, minute=0, second=0, microsecond=0)
    for number in range(1, 9):
        devstack.add_work_session(ada, max(midnight, now - datetime.timedelta(minutes=5 * number)), 240)
    named_start = max(midnight, now - datetime.timedelta(minutes=45))
    add_row("work_sessions", {"name": "Reading the long texts", "start_time": named_start.isoformat(),
                              "end_time": (named_start + datetime.timedelta(seconds=240)).isoformat(),
                              "duration_seconds": 240})

    def page_scroll_bar():
        """The page's one showing scroll bar; None while the page fits its room."""
        bars = poll_until("the page's scroll bars", lambda: [journey.find_all("scroll bar")])[0]
        if len(bars) > 1:
            raise JourneyFailure(f"{len(bars)} scroll bars show on one page")
        return bars[0] if bars else None

    def turn_the_wheel(bar, notches, down):
        """Turns the wheel over the page's scroll bar and waits for the page to move."""
        value = bar.queryValue()
        before = value.currentValue
        journey.scroll("scroll bar", "", notches=notches, down=down)
        poll_until("the page to scroll", lambda: value.currentValue != before)

    def read_through(down=True):
        """Turns the wheel over the page until its scroll bar stands at its end (or its
        start); the layout is checked at every stop on the way."""
        bar = page_scroll_bar()
        if bar is None:
            return
        value = bar.queryValue()
        end = value.maximumValue if down else value.minimumValue
        for _ in range(40):
            if value.currentValue == end:
                return
            turn_the_wheel(bar, 5, down)
        raise JourneyFailure("40 turns of the wheel did not bring the page to its end")

    def bring_into_view(role, name):
        """Turns the wheel until a control's middle shows between the top of the page's
        scroll bar and the footer over the panel's foot, to click it there; one still
        out of sight lies further down."""
        bar = page_scroll_bar()
        if bar is None:
            return
        edge = bar.queryComponent().getExtents(0)
        top, bottom = edge.y, edge.y + edge.height
        if journey.shows("Start Work Session"):
            bottom = min(bottom, journey.extents("push button", "Chat").y)
        for _ in range(40):
            found = [node for node in journey.find_all(role) if node.name == name]
            down = True
            if found:
                box = found[0].queryComponent().getExtents(0)
                middle = box.y + box.height // 2
                if top + 20 <= middle <= bottom - 20:
                    return
                down = middle > bottom - 20
            turn_the_wheel(bar, 3, down)
        raise JourneyFailure(f"40 turns of the wheel did not bring [{role}] {name!r} into view")

    def open_and_close(role, name, shows, closer="Close"):
        """Clicks a row where it is seen, waits for its drawer and closes it again."""
        bring_into_view(role, name)
        journey.click(role, name)
        journey.find(*shows)
        journey.click("push button", closer)
        journey.wait_until_gone(shows[1])

    journey.start_program()
    journey.sign_in(ada)
    journey.wait_for_text(", Ada Lovelace")

    # The long task's row and its editor; the task list read to its end and back.
    journey.find("list item", TASK)
    open_and_close("list item", TASK, ("label", "Edit Task"))
    read_through()
    journey.find("list item", "Errand number 20")
    read_through(down=False)

    # The other sections, every one open, and the drawers of the long ones.
    journey.click("push button", "Tasks")
    # From the foot up, so that each header stays where it was seen.
    for section in ("Notes", "Habits", "Projects", "Work Sessions"):
        journey.click("push button", section)
    # A session's details: the drawer ends on the screen, its timeline below the fold.
    bring_into_view("list item", "Reading the long texts")
    journey.click("list item", "Reading the long texts")
    journey.find("label", "Session Details")
    # Its timeline below the view's foot, a scroll bar says the drawer goes on.
    if not journey.in_view("filler", "Session Timeline"):
        drawer = box_of(journey.find("filler", "Session Details"))
        if not any(drawer.contains(box_of(bar)) for bar in journey.find_all("scroll bar")):
            raise JourneyFailure(f"the session's details at {drawer} run on below their foot with no scroll bar")
    journey.click("push button", "Close")
    journey.wait_until_gone("Session Details")
    open_and_close("list item", PROJECT, ("push button", "Edit"), closer="Back")
    bring_into_view("list item", HABIT)
    journey.screenshot("habits-long-name-program.png", cut_to_program=True)
    open_and_close("list item", HABIT, ("label", "Edit Habit"))
    open_and_close("list item", NOTE, ("push button", "Edit"), closer="Back")
    read_through()
    journey.find("list item", NOTE)
    read_through(down=False)

    # The settings page with every card open, read to its foot.
    journey.click("push button", "Account settings")
    journey.wait_for_text("Email & Password")
    for card in ("Timezone", "Mobile Sync", "Permissions", "Updates"):
        bring_into_view("push button", card)
        journey.click("push button", card)
    journey.find("push button", "Check for Updates")
    read_through()
    journey.find("push button", "Logout")
    journey.screenshot("settings-foot-program.png", cut_to_program=True)
    read_through(down=False)
    journey.click("push button", "Back")
    journey.wait_until_gone("Email & Password")

    def read_statistics(opener, title, picture=None):
        """Opens a statistics page, reads it down to its personal bests and back, and leaves it."""
        journey.click("push button", opener)
        journey.wait_for_text(title)
        journey.find("label", "Personal Bests")
        read_through()
        if picture:
            journey.screenshot(picture, cut_to_program=True)
        read_through(down=False)
        journey.click("push button", "Back")
        journey.wait_until_gone(title)

    # Both statistics pages: the work sessions' opener heads the panel, then the tasks' section opens above it.
    read_statistics("Work session statistics", "Session Stats")
    journey.click("push button", "Tasks")
    read_statistics("Task statistics", "Task Stats", "stats-tasks-foot-program.png")

    # The chat: the welcome's buttons, then a long message typed and a long reply that lists many
    # items. A reply keeps the conversation at its foot while it types out, so the wheel only
    # looks back up once.
    journey.click("push button", "Chat")
    journey.find("label", "Chat with Wenu")
    journey.find("push button", "Review day")
    journey.click("push button", "Type a message")
    journey.wait_for_focus("text", "Message")
    message = long_text("Message")
    journey.type_keys("say: " + message)
    journey.key("Return")
    journey.find("list item", "Wenu. " + message)
    reply = "Here is what I found:\n" + "\n".join(f"- {item}" for item in REPLY_ITEMS)
    journey.type_into("text", "Message", "say: " + reply)
    journey.click("push button", "Send")
    journey.find("list item", "Wenu. " + reply)
    journey.screenshot("chat-long-reply.png")
    journey.scroll("scroll bar", "", notches=10, down=False)
