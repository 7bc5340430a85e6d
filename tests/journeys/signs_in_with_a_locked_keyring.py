"""With the desktop's keyring locked, a sign-in says it waits for the keyring
while the keyring's own unlock prompt is open, and goes on once the person
unlocks it there."""

from journey import Journey

with Journey(keyring="locked") as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")

    journey.start_program()
    journey.sign_in(ada)
    journey.wait_for_text("Waiting for the keyring: unlock it in the window it opened to go on.")
    journey.screenshot("waiting-for-the-keyring.png")

    journey.desktop.unlock_keyring()
    journey.wait_for_text(", Ada Lovelace")
    journey.wait_until_gone("Waiting for the keyring")
