"""A user in New York finds a task without a name and one with a negative
estimate told apart in the list, and moves the time zone picker away and back:
New York, with its summer time, is what stays in the profile. Choosing the
offset of the machine's own zone (Berlin, as the journeys run) stores that zone."""

from journey import Journey, name_of, wait_until

with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.devstack.add_tasks(ada, ["   ", "Call the bank"])
    session = journey.devstack.session_of(ada)
    token, user_id = session["access_token"], session["user"]["id"]
    profile_path = f"/rest/v1/profiles?user_id=eq.{user_id}"
    journey.devstack.request("PATCH", profile_path, {"timezone": "America/New_York"}, token=token)
    journey.devstack.request("PATCH", f"/rest/v1/items?user_id=eq.{user_id}&name=eq.Call%20the%20bank",
                             {"expected_time": -5}, token=token)

    journey.start_program()
    journey.sign_in(ada)
    journey.find("list item", "Untitled")
    assert "-5m" in journey.description("list item", "Call the bank"), journey.description("list item", "Call the bank")
    journey.screenshot("untitled-and-negative-estimate.png")
    # The stored name stays as it was typed.
    assert any(item["name"] == "   " for item in journey.devstack.items_of(ada))

    journey.press("push button", "Account settings")
    journey.press("push button", "Timezone")
    journey.wait_for_text("New York")
    journey.press("push button", "Change timezone")
    journey.wait_for_text("Set Timezone")
    journey.press("push button", "UTC-4")
    # The sheet's pill names the chosen offset too: once it reads UTC-4, one UTC-5 is left.
    wait_until("the pill to follow the chip",
               lambda: [name_of(node) for node in journey.find_all("push button")].count("UTC-5") == 1)
    journey.press("push button", "UTC-5")
    journey.press("push button", "Save")
    journey.wait_for_text("Timezone saved!")
    journey.screenshot("new-york-kept.png")

    def stored_zone():
        return journey.devstack.request("GET", profile_path + "&select=timezone", token=token)[0]["timezone"]

    # The banner shows once the profile has the zone.
    assert stored_zone() == "America/New_York", stored_zone()

    journey.wait_until_gone("Timezone saved!")
    journey.press("push button", "Change timezone")
    journey.wait_for_text("Set Timezone")
    journey.press("push button", "UTC+1")
    journey.press("push button", "Save")
    journey.wait_for_text("Timezone saved!")
    assert stored_zone() == "Europe/Berlin", stored_zone()
    journey.wait_for_text("Berlin")
