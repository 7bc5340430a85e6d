"""On a desktop where no Secret Service runs, a sign-in says in words why it
cannot be kept, keeps what was typed, and leaves the session in no file."""

import os

from journey import Journey

NO_KEYRING = ("Wenu keeps your sign-in in the system keyring (Secret Service), and none is running. "
              "Install or start GNOME Keyring or KWallet, then try again.")

with Journey(keyring="none") as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")

    journey.start_program()
    journey.sign_in(ada)
    journey.wait_for_text(NO_KEYRING)
    journey.screenshot("no-keyring.png")
    assert journey.read("text", "Email") == ada.email
    assert journey.is_enabled("push button", "Sign In")
    assert "status 7" not in " ".join(journey.shown_texts())

    # Never a plain-file fallback: nothing in the home holds the session or the password.
    for folder, _, files in os.walk(journey.desktop.home):
        for name in files:
            path = os.path.join(folder, name)
            if not os.path.isfile(path):
                continue
            with open(path, "rb") as stored:
                text = stored.read()
            assert b"refresh_token" not in text and ada.password.encode() not in text, path
