"""A user starts a work session with a click and the pill rises under the
pointer: one click on its queue icon opens the queue. The pointer moved away,
the pill closes by itself, and after a distraction it closes again to its dot,
no empty frame left. Its first-minute milestone shows whole inside the pill.
Started again with the keyboard, the pill keeps open while it has the focus,
through the end of a distraction too, and Space opens and closes its queue."""

import subprocess

from journey import Journey, JourneyFailure, wait_until

MILESTONE = "Congrats, you've overcome inertia and initiated a flow state 😎. Keep pushing!"


def colour_at(path, x, y):
    """The red, green and blue of one pixel of a screenshot."""
    answer = subprocess.run(["convert", path, "-format", f"%[fx:int(255*p{{{x},{y}}}.r)],"
                             f"%[fx:int(255*p{{{x},{y}}}.g)],%[fx:int(255*p{{{x},{y}}}.b)]", "info:"],
                            check=True, capture_output=True, text=True).stdout
    return tuple(int(part) for part in answer.split(","))


def is_background(colour):
    # The screen behind the program is black; the pill's glass is a lit grey.
    return max(colour) < 12


with Journey(screen=(1920, 1080)) as journey:
    ada = journey.devstack.create_user("ada@example.test", "correct horse 7")
    journey.devstack.set_profile(ada, display_name="Ada Lovelace")
    journey.devstack.add_tasks(ada, ["Write the weekly review", "Call the dentist"])
    journey.desktop.install_application("spotify", "Spotify")
    journey.desktop.install_application("org.gnome.TextEditor", "Text Editor")
    scale = journey.scale
    width, height = journey.desktop.width, journey.desktop.height
    # The closed pill: a dot at the bottom-left corner, and a point just right of it
    # that only an open pill covers.
    dot = (46 * scale, height - 50 * scale)
    beside_the_dot = (120 * scale, height - 50 * scale)
    away = (width * 3 // 4, height // 5)

    journey.start_program()
    journey.sign_in(ada)
    journey.wait_for_text("2 tasks left")

    # By hand: the pill rises where the start button was, under the pointer.
    journey.click("push button", "Start Work Session")
    journey.wait_for_pattern(r"\b0:(0[1-9]|[1-5][0-9]), Write the weekly review")
    journey.click("push button", "Task queue")
    journey.find("list item", "Call the dentist")
    journey.screenshot("worksession-queue-program.png", cut_to_program=True)
    if not journey.shows("Call the dentist"):
        raise JourneyFailure("the queue closed again under the pointer that opened it")
    if journey.focused() is not None:
        raise JourneyFailure(f"the click left the focus, and its ring, on {journey.focused()}")

    # The pointer away, the queue and then the pill close by themselves.
    journey.pointer().move_to(*away)
    journey.wait_until_gone("Call the dentist", timeout=5)
    journey.wait_until_gone("Task queue", timeout=5)
    shot = journey.screenshot("closed-by-itself.png")
    if not is_background(colour_at(shot, *beside_the_dot)):
        raise JourneyFailure(f"the closed pill still shows a frame beside its dot: {colour_at(shot, *beside_the_dot)}")

    # A distraction opens the pill; once it ends, the pill is its dot again.
    spotify = journey.desktop.open_window("spotify")
    editor = journey.desktop.open_window("org.gnome.TextEditor")
    journey.desktop.bring_to_front(spotify)
    journey.wait_for_text("Spotify — Distraction Logged")
    journey.desktop.bring_to_front(editor)
    journey.wait_until_gone("Spotify — Distraction Logged")
    shot = journey.screenshot("closed-after-the-distraction.png")
    if journey.shows("Task queue") or not is_background(colour_at(shot, *beside_the_dot)):
        raise JourneyFailure("after the distraction the pill is not back to its dot")
    if is_background(colour_at(shot, *dot)):
        raise JourneyFailure("after the distraction the pill is gone")

    # The first minute's milestone: its whole message inside the pill. The person
    # works on meanwhile, the pointer moving, so that no idleness comes first.
    pill = journey.find("filler", "Work session")
    moves = [0]

    def working_until_the_milestone():
        moves[0] += 1
        journey.pointer().move_to(away[0] + moves[0] % 40, away[1])
        return journey.shows(MILESTONE, within=pill)
    wait_until("the first minute's milestone", working_until_the_milestone, timeout=90)
    message = journey.extents("label", MILESTONE)
    shot = journey.screenshot("milestone.png")
    for x, y in ((message.x + 2, message.y - 3 * scale), (message.x + 2, message.y + message.height + 3 * scale)):
        if is_background(colour_at(shot, x, y)):
            raise JourneyFailure(f"the milestone's lines reach past the pill at {x},{y}: {message}")
    journey.screenshot("worksession-milestone-program.png", cut_to_program=True)

    # Over the dot the pill opens, with its stop control.
    journey.pointer().move_to(*dot)
    journey.click("push button", "End session")
    journey.wait_for_text("Session Complete")
    journey.click("push button", "Back")
    journey.wait_until_gone("Session Complete")

    # By keys: the pill takes the focus and keeps open while it has it.
    journey.pointer().move_to(*away)
    journey.tab_to("push button", "Start Work Session")
    journey.key("space", then_focused=("filler", "Work session"))
    journey.wait_for_pattern(r"\b0:0[5-9], Write the weekly review")
    journey.find("push button", "Task queue")
    journey.tab_to("push button", "Task queue")
    journey.key("space")
    journey.find("list item", "Call the dentist")
    journey.key("space")
    journey.wait_until_gone("Call the dentist")

    journey.desktop.bring_to_front(spotify)
    journey.wait_for_text("Spotify — Distraction Logged")
    journey.desktop.bring_to_front(editor)
    journey.wait_until_gone("Spotify — Distraction Logged")
    journey.find("push button", "Task queue")
    journey.tab_to("push button", "End session")
    journey.key("Return")
    journey.wait_for_text("Session Complete")
    sessions = journey.devstack.work_sessions_of(ada)
    if len(sessions) != 2 or any(session["end_time"] is None for session in sessions):
        raise JourneyFailure(f"the two sessions were not both ended: {sessions}")
