"""A user who has been through the onboarding's pages meets the guided tour
and leaves it with Escape at its first step: the card goes, the onboarding is
stored as done, and the next start shows the panel without the tour."""

from journey import Journey

PAGES = ("welcome_completed", "notifications_granted", "voice_input_granted", "accessibility_granted",
         "first_task_created")
TOOLTIPS = ("tooltip_swipe_shown", "tooltip_tasks_shown", "tooltip_sessions_shown", "tooltip_projects_shown",
            "tooltip_chat_shown")
FIRST_STEP = "Two-finger swipe from anywhere to close the panel."

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    session = journey.devstack.session_of(ada)
    journey.devstack.request("PATCH", f"/rest/v1/profiles?user_id=eq.{session['user']['id']}",
                             {"display_name": "Ada", "desktop_onboarding_progress": dict.fromkeys(PAGES, True)},
                             token=session["access_token"])

    journey.start_program()
    journey.click("text", "Email")
    journey.type_keys(ada.email)
    journey.click("password text", "Password")
    journey.type_keys(ada.password)
    journey.click("push button", "Sign In")

    journey.wait_for_text(FIRST_STEP)
    journey.key("Escape")
    journey.wait_until_gone(FIRST_STEP)
    profile = journey.devstack.profile_of(ada)
    assert profile["desktop_onboarding_completed"] is True, profile
    progress = profile["desktop_onboarding_progress"]
    assert all(progress[flag] for flag in PAGES + TOOLTIPS), progress

    journey.stop_program()
    journey.start_program()
    journey.wait_for_text(", Ada")
    assert not journey.shows(FIRST_STEP)
