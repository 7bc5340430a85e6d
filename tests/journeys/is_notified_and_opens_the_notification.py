"""The desktop's notification server starts after Wenu, which still announces the
new insights once the person signs in, under Wenu's name and icon and its
desktop entry; clicking the notification opens the panel on the insights."""

from journey import Journey

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.devstack.add_insight(ada, "Plan tomorrow tonight", "Help the user plan tomorrow.")

    journey.start_program()
    journey.wait_for_text("Welcome back")
    notifications = journey.desktop.start_notification_server()

    journey.sign_in(ada)
    journey.wait_for_text(", Ada Lovelace")
    shown = notifications.wait_for("Wenu")
    assert shown["body"] == "You have a new insight to review", shown
    assert (shown["app_name"], shown["app_icon"], shown["desktop_entry"]) == ("Wenu", "wenu-desktop", "wenu-desktop")
    assert "default" in shown["actions"], shown

    notifications.click(shown)
    journey.wait_for_text("Plan tomorrow tonight")
    journey.screenshot("insights-from-the-notification.png")
