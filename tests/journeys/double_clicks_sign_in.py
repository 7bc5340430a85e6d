"""A person double-clicks Sign In, as many do with any button, on a desktop
whose double click is slow. The first click signs in, and the panel shows a
task where the button was: the second click lands on it and opens nothing. The
person's next click does what they aim it at."""

from journey import TIMEOUT, Journey, wait_until

# Slower than anything the journey waits on: however long the sign-in takes,
# the second click still belongs to the double click.
SLOW_DOUBLE_CLICK_MS = 10 * TIMEOUT * 1000


def inside(box, x, y):
    return box.x <= x < box.x + box.width and box.y <= y < box.y + box.height


with Journey() as journey:
    journey.desktop.set_double_click_time(SLOW_DOUBLE_CLICK_MS)
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    tasks = [f"Read chapter {n} of the history of the Analytical Engine" for n in range(1, 15)]
    journey.devstack.add_tasks(ada, tasks)

    journey.start_program()
    journey.click("text", "Email")
    journey.type_keys(ada.email)
    journey.key("Tab", then_focused=("password text", "Password"))
    journey.type_keys(ada.password)
    button = journey.extents("push button", "Sign In")
    x, y = button.x + button.width // 2, button.y + button.height // 2
    journey.click("push button", "Sign In")
    journey.wait_for_text("14 tasks left")
    # A task lies under the pointer now, whose row opens its editor when clicked.
    under = wait_until("a task under the pointer", lambda: next(
        (row.name for row in journey.find_all("list item") if inside(journey.extents("list item", row.name), x, y)),
        None))

    journey.click_again()
    # The person goes on: the task they tick is stored, and by then the second click was taken.
    first = tasks[0] if under != tasks[0] else tasks[1]
    journey.click("check box", first)
    wait_until(f"{first!r} stored as done", lambda: any(
        item["name"] == first and item["complete"] for item in journey.devstack.items_of(ada)))
    assert not journey.shows("Edit Task"), f"the second click opened {under!r}"
    assert [item["name"] for item in journey.devstack.items_of(ada) if item["complete"]] == [first]
