"""Any process on the accessibility bus may listen to what the program sends
there. A person types into every password field (sign in, sign up, the reset
card) while such a listener watches: the e-mail typed beside them arrives
character by character, as a screen reader needs it, but nothing of the
passwords does."""

from journey import Journey

# No letter of these is in the e-mail address typed here, and no digit, which a
# caret's offset would carry.
SECRETS = {"Password": "qzj kvw", "Confirm Password": "qzj kvw", "New Password": "vjq zkw"}


def type_and_watch(journey, bus, role, name, text):
    """Types text into the field key by key; gives what the bus carried meanwhile."""
    bus.clear()
    journey.find(role, name).queryComponent().grabFocus()
    journey.wait_for_focus(role, name)
    journey.type_keys(text)
    journey.wait_until_typed(role, name, len(text))
    return bus.events()


def carries(event, password):
    """Typing goes out a character an event, so a text event with any letter of the
    password carries it; any other event that echoed the field (a name, a value)
    would hold two of its characters in a row once two are typed, which the
    program's own labels ("Scroll down") do not."""
    kind, _, data = event
    if kind.startswith("object:text-"):
        return any(character in data for character in password.replace(" ", ""))
    return any(password[i:i + 2] in data for i in range(len(password) - 1))


def assert_concealed(events, password, where):
    leaked = [event for event in events if carries(event, password)]
    assert not leaked, f"{where}: the bus carried {leaked}"


with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", "forgotten it")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.start_program()

    with journey.watch_bus() as bus:
        # Listening works: a plain field's typing reaches the bus.
        typed = type_and_watch(journey, bus, "text", "Email", ada.email)
        inserted = "".join(data for kind, role, data in typed if kind.startswith("object:text-changed:insert"))
        assert ada.email in inserted, f"the e-mail's typing never reached the bus: {typed}"

        assert_concealed(type_and_watch(journey, bus, "password text", "Password", SECRETS["Password"]),
                         SECRETS["Password"], "signing in")
        # Taking characters out sends no more of them than typing in.
        bus.clear()
        journey.key("BackSpace")
        journey.key("ctrl+a")
        journey.key("BackSpace")
        journey.wait_until_typed("password text", "Password", 0)
        assert_concealed(bus.events(), SECRETS["Password"], "deleting")

        journey.press("push button", "Sign Up")
        journey.wait_for_text("Create your account")
        for field in ("Password", "Confirm Password"):
            assert_concealed(type_and_watch(journey, bus, "password text", field, SECRETS[field]),
                             SECRETS[field], f"signing up, {field}")
        journey.press("push button", "Sign In")
        journey.wait_for_text("Welcome back")

        journey.follow_a_reset_link(ada)
        for field in ("New Password", "Confirm Password"):
            assert_concealed(type_and_watch(journey, bus, "password text", field, SECRETS["New Password"]),
                             SECRETS["New Password"], f"the reset card, {field}")

    for secret in SECRETS.values():
        assert secret not in journey.program_output()
