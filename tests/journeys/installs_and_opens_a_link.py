"""Installed with `cmake --install`, Wenu is one of the desktop's applications:
its window is the one its menu entry names, a password-recovery link the person
follows in the browser reaches the running copy through the desktop's handler
of wenudesktop: addresses (xdg-open), and the installed program finds its
speech module."""

import configparser
import os

from journey import Journey, wait_until

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "forgotten it")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    prefix = journey.install_program()
    entry = configparser.RawConfigParser()
    entry.optionxform = str
    entry.read(os.path.join(prefix, "share", "applications", "wenu-desktop.desktop"))

    journey.start_program()
    journey.wait_for_text("Welcome back")
    # Docks and window lists tie the window to its entry by its class.
    assert journey.window_class()[1] == entry["Desktop Entry"]["StartupWMClass"], journey.window_class()

    journey.press("push button", "Forgot Password?")
    journey.wait_for_text("Enter your email and we'll send you a link to reset your password.")
    journey.type_into("text", "Email", ada.email)
    journey.press("push button", "Send Reset Link")
    journey.wait_for_text("Password reset email sent! Check your inbox.")
    journey.press("push button", "Close")

    # The browser hands the link's wenudesktop: address to the desktop, which starts
    # the entry's program; that second copy passes it to the running one.
    journey.desktop.open_with_desktop(journey.devstack.open_link(journey.devstack.mailed_link(ada.email, "recovery")))
    journey.wait_for_text("Enter your new password below")
    journey.screenshot("reset-from-the-desktop.png")

    # The settings read what voice input can do, which loads the speech module.
    journey.press("push button", "Cancel")
    journey.press("push button", "Account settings")
    status = wait_until("the permissions read",
                        lambda: next((line for line in journey.program_output().splitlines()
                                      if "Permission status" in line), None))
    assert "Speech: true" in status and "speech is unavailable" not in journey.program_output(), status
