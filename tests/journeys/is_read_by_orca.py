"""Orca, the desktop's screen reader, runs beside the program and its speech is
recorded (its debug log keeps every utterance; no sound is made). A person signs
in by keyboard and walks the task list: Orca names each field and button as it
takes the focus, says nothing of the password, and reads the list and its rows."""

import os
import shutil
import subprocess
import sys

from journey import Journey, wait_until

if not shutil.which("orca"):
    print("orca is not installed (scripts/setup installs it)")
    sys.exit(77)

PASSWORD = "qzj kvw"


class Speech:
    """What Orca says, from its debug log."""

    def __init__(self, log):
        self._log = log

    def said(self):
        if not os.path.exists(self._log):
            return []
        with open(self._log, encoding="utf-8", errors="replace") as lines:
            return [line.split("SPEECH OUTPUT: ", 1)[1].strip() for line in lines if "SPEECH OUTPUT: " in line]

    def wait_for(self, words):
        wait_until(f"Orca to say {words!r}", lambda: any(words in utterance for utterance in self.said()))
        return len(self.said())


with Journey() as journey:
    ada = journey.devstack.create_user("ada@example.test", PASSWORD)
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.devstack.add_tasks(ada, ["Write the weekly review", "Call the dentist"])
    journey.start_program()
    journey.find("text", "Email")

    speech = Speech(os.path.join(journey.output, "orca.log"))
    journey.start_helper(["orca", "--replace", "--debug-file", os.path.join(journey.output, "orca.log")])
    speech.wait_for("Screen reader on.")
    # Orca has found the program's window; what had the focus before it started it may not say.
    speech.wait_for("Wenu.")

    journey.key("Tab", then_focused=("text", "Email"))
    speech.wait_for("Email")
    journey.key("shift+Tab", then_focused=("push button", "Continue with Google"))
    speech.wait_for("Continue with Google push button")
    journey.key("Tab", then_focused=("text", "Email"))
    speech.wait_for("Email text")
    journey.type_keys(ada.email)
    journey.key("Tab", then_focused=("password text", "Password"))
    before_password = speech.wait_for("Password")
    journey.type_keys(PASSWORD)
    journey.wait_until_typed("password text", "Password", len(PASSWORD))
    journey.key("Tab", then_focused=("push button", "Forgot Password?"))
    speech.wait_for("Forgot Password? push button")
    while_typing = speech.said()[before_password:]
    spoken = [utterance for utterance in while_typing if any(c in utterance.lower() for c in "qzjkvw")
              and "Forgot Password?" not in utterance]
    assert not spoken, f"Orca said {spoken} while the password was typed"

    journey.key("Tab", then_focused=("push button", "Sign In"))
    speech.wait_for("Sign In push button")
    journey.key("space")
    journey.wait_for_focus("push button", "Account settings")
    speech.wait_for("Account settings push button")

    journey.tab_to("push button", "Add task")
    journey.key("Tab")
    speech.wait_for("List with 2 items")
    journey.key("Down")
    speech.wait_for("Call the dentist")
    journey.key("Up")
    speech.wait_for("Write the weekly review")
    assert PASSWORD not in " ".join(speech.said())
