"""A signed-in user whose phone is connected marks an application and a website
as distractions in the distraction settings, then, in the account settings,
moves the time zone to UTC+9, checks the link to the phone with Test Sync and
logs out."""

from journey import Journey, wait_until

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    session = journey.devstack.session_of(ada)
    profile_path = f"/rest/v1/profiles?user_id=eq.{session['user']['id']}"
    journey.devstack.request("PATCH", profile_path, {"connected_apps": "both", "timezone": "Europe/Berlin"},
                             token=session["access_token"])
    journey.desktop.install_application("org.example.Chatter", "Chatter")

    journey.start_program()
    journey.sign_in(ada)
    journey.wait_for_text(", Ada Lovelace")

    # The drawer lists the installed application; its switch makes it a distraction.
    journey.press("push button", "Work Sessions")
    journey.press("push button", "Distraction settings")
    journey.wait_for_text("Distraction Settings")
    journey.find("check box", "Chatter")
    journey.screenshot("settings-drawer-apps-program.png", cut_to_program=True)
    assert not journey.is_checked("check box", "Chatter")
    journey.press("check box", "Chatter")
    wait_until("Chatter to count as a distraction", lambda: journey.is_checked("check box", "Chatter"))

    # A website of the user's own joins the blocked ones.
    journey.press("push button", "Websites")
    journey.type_into("text", "Add website", "  News.Example.org ")
    journey.press("push button", "Add")
    journey.find("check box", "news.example.org")
    assert journey.is_checked("check box", "news.example.org")
    journey.press("push button", "Close")
    journey.wait_until_gone("Distraction Settings")

    # The time zone moves to UTC+9 and is stored in the profile.
    journey.press("push button", "Account settings")
    journey.press("push button", "Timezone")
    journey.wait_for_text("Berlin")
    journey.press("push button", "Change timezone")
    journey.wait_for_text("Set Timezone")
    journey.screenshot("settings-timezone-program.png", cut_to_program=True)
    journey.press("push button", "UTC+9")
    journey.press("push button", "Save")
    journey.wait_for_text("Timezone saved!")

    def stored_zone():
        rows = journey.devstack.request("GET", profile_path + "&select=timezone", token=session["access_token"])
        return rows[0]["timezone"]

    wait_until("a zone nine hours ahead in the profile", lambda: stored_zone() != "Europe/Berlin")
    # Where most people nine hours ahead live, not the first such zone of the list.
    assert stored_zone() == "Asia/Tokyo", stored_zone()

    # Test Sync reports what the realtime service acknowledged.
    journey.screenshot("settings-page-program.png", cut_to_program=True)
    journey.press("push button", "Mobile Sync")
    journey.wait_for_text("LIVE")
    journey.press("push button", "Test Sync")
    journey.wait_for_text("✓ Sent")

    # Logging out asks first, then shows the sign-in screen.
    journey.press("push button", "Logout")
    journey.wait_for_text("Are you sure you want to logout?")
    journey.press("push button", "Logout")
    journey.find("push button", "Sign In")
