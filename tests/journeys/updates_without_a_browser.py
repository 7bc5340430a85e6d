"""A user is offered an update on a desktop where no browser can open its
download: "Update Now" says so on the update page and can be pressed again."""

from journey import Journey

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.offer_update("99.0", "https://downloads.example.test/wenu-99.0.tar.gz")

    journey.start_program()
    journey.sign_in(ada)
    journey.wait_for_text("Update Available")
    journey.wait_for_text("What is new in 99.0")

    journey.press("push button", "Update Now")
    journey.wait_for_text("Update failed: no browser could open the download.")
    assert journey.is_enabled("push button", "Update Now")
    assert "The launcher could not open the address" in journey.program_output()
    journey.screenshot("no-browser.png")
