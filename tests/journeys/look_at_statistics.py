"""A signed-in user with a few tasks done today and a work session behind them
opens each statistics page from the full panel, reads the week's figures, moves
to the month and back a month, and returns to the panel."""

import datetime

from journey import Journey, wait_until

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.devstack.add_tasks(ada, ["Write the weekly review", "Call the dentist", "Plan the sprint"],
                               done=["Write the weekly review", "Call the dentist"])
    now = datetime.datetime.now().astimezone()
    midnight = now.replace(hour=0, minute=0, second=0, microsecond=0)
    # Today, even just after midnight.
    journey.devstack.add_work_session(ada, max(midnight, now - datetime.timedelta(minutes=45)), 45 * 60)

    journey.start_program()
    journey.sign_in(ada)
    journey.wait_for_text(", Ada Lovelace")

    today = now.date()
    this_month = today.strftime("%B %Y")
    last_month = (today.replace(day=1) - datetime.timedelta(days=1)).strftime("%B %Y")
    week_start = today - datetime.timedelta(days=6)
    week = f"{week_start:%b} {week_start.day} - {today:%b} {today.day}"

    # The work sessions' section starts shut; its header opens it and shows its buttons.
    for section, opener, title, card, figure, picture in (
            (None, "Task statistics", "Task Stats", "Tasks Done", "2, ", "stats-tasks-week"),
            ("Work Sessions", "Work session statistics", "Session Stats", "Sessions", "1, ", "stats-sessions-week")):
        if section:
            journey.press("push button", section)
        journey.press("push button", opener)
        journey.wait_for_text(title)
        journey.wait_for_text(week)
        wait_until(f"{card} to read {figure!r}",
                   lambda: journey.description("label", card).startswith(figure))
        assert not journey.is_enabled("push button", "Next period")
        journey.screenshot(f"{picture}-program.png", cut_to_program=True)

        journey.press("radio button", "Month")
        journey.wait_for_text(this_month)
        journey.press("push button", "Previous period")
        journey.wait_for_text(last_month)
        assert journey.is_enabled("push button", "Next period")
        wait_until(f"{card} to count nothing last month",
                   lambda: journey.description("label", card).startswith("0, "))

        journey.press("push button", "Back")
        journey.wait_until_gone(title)
