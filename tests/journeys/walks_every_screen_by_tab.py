"""Screen by screen, a keyboard user goes round every control with Tab: each
stop on the way is named, the controls a person acts on are all reached, and
Escape closes each drawer with the focus back on what opened it."""


from journey import Journey


def walk(journey, screen, reached):
    """Tab goes round once; every stop is named (tab_cycle checks) and these are among them."""
    names = [name for _, name in journey.tab_cycle()]
    missing = [name for name in reached if name not in names]
    assert not missing, f"{screen}: Tab never reached {missing}; it went {names}"


def open_and_walk(journey, opener, screen, reached, first_focus=None):
    journey.tab_to("push button", opener)
    journey.key("space")
    if first_focus:
        journey.wait_for_focus(*first_focus)
    walk(journey, screen, reached)


with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.devstack.add_tasks(ada, ["Write the weekly review", "Call the dentist"])
    journey.devstack.add_project(ada, "Garden")
    session_name, _ = journey.devstack.add_todays_work_session(ada)
    journey.start_program()
    journey.sign_in(ada)
    journey.wait_for_focus("push button", "Account settings")

    walk(journey, "the panel", ["Account settings", "Notifications", "Filter tasks", "Add task", "Work Sessions",
                                "Projects", "Habits", "Notes", "Chat", "Start Work Session"])

    # Each section opens, and its drawer for a new entry.
    for section, add, screen in (("Projects", "Add project", "a new project"),
                                 ("Habits", "Add habit", "a new habit"),
                                 ("Notes", "Add note", "a new note")):
        journey.tab_to("push button", section)
        journey.key("space")
        # A drawer takes the focus as it opens.
        open_and_walk(journey, add, screen, ["Close"], first_focus=("push button", "Close"))
        journey.screenshot(f"{section.lower()}-drawer.png")
        journey.key("Escape", then_focused=("push button", add))
    journey.tab_to("push button", "Projects")
    walk(journey, "the projects", ["Garden"])

    open_and_walk(journey, "Filter tasks", "the task filter", ["Incomplete", "Complete", "Previous month", "Next month"])
    journey.screenshot("filter.png")
    journey.tab_to("push button", "Filter tasks")
    journey.key("space")

    open_and_walk(journey, "Notifications", "the insights", ["Close"], first_focus=("push button", "Close"))
    journey.key("Escape", then_focused=("push button", "Notifications"))

    journey.tab_to("push button", "Work Sessions")
    journey.key("space")
    open_and_walk(journey, "Work session calendar", "the session history",
                  ["Previous month", "Next month", session_name])
    journey.screenshot("history.png")
    journey.tab_to("push button", "Work session calendar")
    journey.key("space")

    # A group of choices is one stop, at its chosen one; the arrows choose another.
    open_and_walk(journey, "Work session statistics", "the session statistics",
                  ["Back", "Week", "Previous period", "Hours Worked"], first_focus=("push button", "Back"))
    journey.tab_to("radio button", "Week")
    journey.key("Right", then_focused=("radio button", "Month"))
    journey.screenshot("statistics.png")
    journey.tab_to("push button", "Back")
    journey.key("space")

    open_and_walk(journey, "Account settings", "the settings", ["Back", "Account", "Timezone", "Logout"],
                  first_focus=("push button", "Back"))
    journey.screenshot("settings.png")
