"""A person who cannot see the screen signs in and walks the task list with the
desktop's screen reader, Orca, by keyboard alone; what Orca says is written
down (nothing is heard). Orca names each field and button, with its role, as
it takes the focus; it echoes the e-mail's keys as they are typed and says
nothing at all while the password is; it names the task list with its count
and reads the row the arrow keys move to."""

from journey import Journey

# No letter of it is in the e-mail address typed beside it.
PASSWORD = "qzj kvw"
# What Orca calls the keys that are no letters.
KEY_NAMES = {"@": "at", ".": "dot"}


def holds_in_order(said, expected):
    """Whether what Orca said holds the expected utterances in their order, with others between."""
    rest = iter(said)
    return all(any(utterance == wanted for utterance in rest) for wanted in expected)


def say_as_it_takes_the_focus(journey, orca, keys, focused, words):
    """Presses keys, waits until focused has the focus and Orca says words; gives how
    many utterances Orca had said up to and with those."""
    before = len(orca.said())
    journey.key(keys, then_focused=focused)
    return orca.wait_for(words, after=before)


with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", PASSWORD)
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.devstack.add_tasks(ada, ["Write the weekly review", "Call the dentist"])
    # The screen reader runs before the program starts, as it does from the log-in on.
    orca = journey.desktop.start_screen_reader()
    journey.start_program()
    orca.wait_for("Wenu.")

    say_as_it_takes_the_focus(journey, orca, "Tab", ("text", "Email"), "Email text.")
    say_as_it_takes_the_focus(journey, orca, "shift+Tab", ("push button", "Continue with Google"),
                              "Continue with Google push button.")
    typing_email = say_as_it_takes_the_focus(journey, orca, "Tab", ("text", "Email"), "Email text.")
    journey.type_keys(ada.email)
    journey.wait_until_typed("text", "Email", len(ada.email))

    at_password = say_as_it_takes_the_focus(journey, orca, "Tab", ("password text", "Password"),
                                            "Password password text.")
    # Orca's key echo is on: the e-mail's keys are named as they are typed.
    assert holds_in_order(orca.said()[typing_email:at_password], [KEY_NAMES.get(c, c) for c in ada.email]), \
        f"Orca did not echo the e-mail's keys: {orca.said()[typing_email:at_password]}"
    # The field's hint ends what Orca says of it; all after that comes of the typing.
    typing_password = orca.wait_for("Enter your password.", after=at_password)
    journey.type_keys(PASSWORD)
    journey.wait_until_typed("password text", "Password", len(PASSWORD))
    left_password = say_as_it_takes_the_focus(journey, orca, "Tab", ("push button", "Forgot Password?"),
                                              "Forgot Password? push button.")
    while_typing = orca.said()[typing_password:left_password - 1]
    assert not while_typing, f"Orca said {while_typing} while the password was typed"

    say_as_it_takes_the_focus(journey, orca, "Tab", ("push button", "Sign In"), "Sign In push button.")
    signing_in = len(orca.said())
    journey.key("space")
    journey.wait_for_focus("push button", "Account settings")
    orca.wait_for("Account settings push button.", after=signing_in)

    journey.tab_to("push button", "Add task")
    at_list = say_as_it_takes_the_focus(journey, orca, "Tab", ("list item", "Write the weekly review"),
                                        "List with 2 items.")
    assert orca.said()[at_list - 2] == "Tasks.", f"Orca did not name the list: {orca.said()[at_list - 2:]}"
    say_as_it_takes_the_focus(journey, orca, "Down", ("list item", "Call the dentist"), "Call the dentist.")
    say_as_it_takes_the_focus(journey, orca, "Up", ("list item", "Write the weekly review"),
                              "Write the weekly review.")
    journey.screenshot("task-list.png")

    spoken = orca.said()
    assert not [said for said in spoken if PASSWORD in said or said in set(PASSWORD.replace(" ", ""))], \
        f"Orca said the password or a character of it: {spoken}"
