"""End-to-end journeys: the real wenu-desktop against a throw-away devstack.

A journey starts its own world (a virtual X server, a session bus with the
accessibility bus and an unlocked keyring, a PostgreSQL cluster with the
stand-in of the backend) and drives the program the way a person with a screen
reader reaches it: through the accessibility tree (AT-SPI). It reads like the
steps a person takes:

    with Journey() as journey:
        user = journey.devstack.create_user("ada@example.test", "password123")
        journey.start_program()
        journey.type_into("text", "Email", user.email)
        journey.press("push button", "Sign In")
        journey.wait_for_text("3 tasks left")

Every wait polls with a bound and never sleeps a fixed time, and a step the
journey waits on ends with the layout check (layout.py): what the program shows
then must be whole. On a failure the journey saves a screenshot and the
program's log in its output folder. How to write and run one: docs/conventions.md.
"""

import argparse
import base64
import ctypes
import dataclasses
import datetime
import http.server
import json
import os
import pwd
import re
import secrets
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

import layout

# The screen at 100 %; a journey at 200 % (--scale 2) has one twice as wide and high.
SCREEN_WIDTH, SCREEN_HEIGHT = 1920, 1080
# Generous: journeys run beside the whole suite on a loaded machine and under
# the sanitizers.
TIMEOUT = float(os.environ.get("WENU_JOURNEY_TIMEOUT", "45"))
# Lines of the program's log a failure prints.
PROGRAM_LOG_TAIL = 40
# The first line of an AddressSanitizer or UndefinedBehaviorSanitizer report, and how much of one a failure prints.
SANITIZER_REPORT = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error: ")
SANITIZER_REPORT_LINES = 60
POLL_INTERVAL = 0.1
# How far apart two presses may lie and still make a double click, in the program's pixels (Qt's default).
DOUBLE_CLICK_DISTANCE = 5
# The desktop keyring's password, as the person typed it at log-in.
KEYRING_PASSWORD = "journey"


class JourneyFailure(AssertionError):
    """A step did not come true in time."""


# How many probes are being polled now: a step's layout is checked once its
# outermost wait is over, not inside a probe that reads the tree.
_probing = 0
# What the running journey does once a step's wait is over (its layout check).
_after_step = None


def poll_until(what, probe, timeout=TIMEOUT):
    """Polls probe until it gives a true value, which it returns; fails after timeout seconds."""
    global _probing
    deadline = time.monotonic() + timeout
    while True:
        _probing += 1
        try:
            value = probe()
        finally:
            _probing -= 1
        if value:
            return value
        if time.monotonic() > deadline:
            raise JourneyFailure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(POLL_INTERVAL)


def wait_until(what, probe, timeout=TIMEOUT):
    """A step of a journey: polls probe as poll does, then checks the layout."""
    value = poll_until(what, probe, timeout)
    if _after_step is not None and _probing == 0:
        _after_step(what)
    return value


# ---------------------------------------------------------------------------
# Processes


class Processes:
    """Children of the journey, each in a process group of its own so that
    stopping one also stops what it started (the bus's activated services)."""

    def __init__(self):
        self._running = []

    def start(self, command, **options):
        process = subprocess.Popen(command, start_new_session=True, **options)
        self._running.append(process)
        return process

    def stop(self, process):
        """Asks the group to end, then ends what is left of it."""
        for sent in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(process.pid, sent)
            except ProcessLookupError:
                pass
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
        self._running.remove(process)

    def stop_all(self):
        for process in reversed(list(self._running)):
            self.stop(process)


def read_line_from(fd, what, timeout=TIMEOUT):
    """The first line a child writes to the pipe fd (e.g. Xvfb's -displayfd)."""
    os.set_blocking(fd, False)
    data = b""
    deadline = time.monotonic() + timeout
    while b"\n" not in data:
        try:
            chunk = os.read(fd, 256)
            if not chunk:
                break
            data += chunk
        except BlockingIOError:
            if time.monotonic() > deadline:
                raise JourneyFailure(f"timed out waiting for {what}")
            time.sleep(POLL_INTERVAL)
    os.close(fd)
    if b"\n" not in data:
        raise JourneyFailure(f"{what} ended before answering")
    return data.split(b"\n", 1)[0].decode().strip()


# ---------------------------------------------------------------------------
# The devstack


@dataclasses.dataclass
class User:
    email: str
    password: str


class Devstack:
    """A PostgreSQL cluster of its own and the stand-in on a free port."""

    def __init__(self, binary, schema, processes, output):
        self._binary = binary
        self._schema = schema
        self._processes = processes
        self.log_path = os.path.join(output, "devstack.log")
        self.url = None
        self.anon_key = None
        self.service_key = None

    # PostgreSQL refuses to run as root; as root the cluster belongs to postgres.
    def _as_owner(self, command):
        return ["runuser", "-u", "postgres", "--"] + command if os.geteuid() == 0 else command

    def start(self):
        pg = os.environ.get("WENU_POSTGRES_BIN_DIR", "/usr/lib/postgresql/15/bin")
        self._cluster = tempfile.mkdtemp(prefix="wenu-journey-pg-")
        if os.geteuid() == 0:
            shutil.chown(self._cluster, "postgres", "postgres")
        superuser = "postgres" if os.geteuid() == 0 else pwd.getpwuid(os.geteuid()).pw_name
        data = os.path.join(self._cluster, "data")
        quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.STDOUT}
        subprocess.run(self._as_owner([f"{pg}/initdb", "-D", data, "-A", "trust", "-U", superuser, "-E", "UTF8",
                                       "--no-locale", "--no-sync"]), check=True, **quiet)
        self._processes.start(
            self._as_owner([f"{pg}/postgres", "-D", data, "-k", self._cluster, "-c", "listen_addresses=",
                            "-c", "fsync=off", "-c", "timezone=UTC"]),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        psql = [f"{pg}/psql", "-X", "-q", "-h", self._cluster, "-U", superuser, "-v", "ON_ERROR_STOP=1"]
        self._psql = psql + ["-d", "wenu"]
        poll_until("PostgreSQL", lambda: subprocess.run(psql + ["-d", "postgres", "-c", "SELECT 1"], **quiet)
                   .returncode == 0)
        subprocess.run(psql + ["-d", "postgres", "-c", "CREATE DATABASE wenu"], check=True, **quiet)
        subprocess.run(psql + ["-d", "wenu", "-f", self._schema], check=True,
                       env=dict(os.environ, PGOPTIONS="-c client_min_messages=warning"), stdout=subprocess.DEVNULL)

        secret = base64.urlsafe_b64encode(secrets.token_bytes(36)).decode()
        keys = dict(os.environ, WENU_DEVSTACK_JWT_SECRET=secret)
        self.anon_key = subprocess.run([self._binary, "--mint-key", "anon"], env=keys, check=True,
                                       capture_output=True, text=True).stdout.strip()
        self.service_key = subprocess.run([self._binary, "--mint-key", "service_role"], env=keys, check=True,
                                          capture_output=True, text=True).stdout.strip()
        log = open(self.log_path, "w")
        server = self._processes.start(
            [self._binary, "--host", "127.0.0.1", "--port", "0", "--print-port", "--pg-host", self._cluster,
             "--pg-port", "5432", "--pg-database", "wenu", "--pg-user", superuser, "--cheap-password-hash"],
            env=dict(keys, WENU_DEVSTACK_ANON_KEY=self.anon_key, WENU_DEVSTACK_SERVICE_KEY=self.service_key),
            stdout=log, stderr=subprocess.STDOUT)

        def port():
            if server.poll() is not None:
                raise JourneyFailure(f"the devstack ended; its log: {self.log_path}")
            with open(self.log_path) as printed:
                for line in printed:
                    if line.startswith("PORT "):
                        return line.split()[1]
            return None

        self.url = f"http://127.0.0.1:{poll_until('the devstack', port)}"

    def remove(self):
        shutil.rmtree(self._cluster, ignore_errors=True)

    def request(self, method, path, body=None, token=None, headers=None):
        """JSON over HTTP; the service key unless a user's token is given."""
        key = self.service_key if token is None else self.anon_key
        sent = {"apikey": key, "Authorization": f"Bearer {token or key}", "Content-Type": "application/json",
                **(headers or {})}
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.url + path, data=data, method=method, headers=sent)
        try:
            with urllib.request.urlopen(request, timeout=TIMEOUT) as answer:
                text = answer.read()
        except urllib.error.HTTPError as error:
            raise JourneyFailure(f"{method} {path}: HTTP {error.code} {error.read()[:500]!r}") from None
        return json.loads(text) if text.strip() else None

    def create_user(self, email, password, confirmed=True):
        """A user made through the admin API, as an administrator would."""
        self.request("POST", "/auth/v1/admin/users",
                     {"email": email, "password": password, "email_confirm": confirmed})
        return User(email, password)

    def session_of(self, user):
        """The session object a password sign-in gives, as the program stores it."""
        return self.request("POST", "/auth/v1/token?grant_type=password",
                            {"email": user.email, "password": user.password}, token=self.anon_key)

    def set_profile(self, user, display_name=None, onboarded=True):
        """The user's profile, written as the user: the name to greet (when given) and
        whether the first-run onboarding is done."""
        session = self.session_of(user)
        changes = {"desktop_onboarding_completed": onboarded}
        if display_name is not None:
            changes["display_name"] = display_name
        self.request("PATCH", f"/rest/v1/profiles?user_id=eq.{session['user']['id']}", changes,
                     token=session["access_token"])

    def add_tasks(self, user, names, day=None, done=()):
        """Tasks of the user on a day (today, in the journey's time zone, by default),
        open but for those named in done."""
        session = self.session_of(user)
        token, user_id = session["access_token"], session["user"]["id"]
        day = day or time.strftime("%Y-%m-%d")
        calendar_day = self.request("POST", "/rest/v1/calendar_days", {"user_id": user_id, "date": day},
                                    token=token, headers={"Prefer": "return=representation"})[0]
        for index, name in enumerate(names):
            self.request("POST", "/rest/v1/items",
                         {"user_id": user_id, "type": "task", "name": name, "calendar_day_id": calendar_day["id"],
                          "priority": 5, "sort_index": index, "complete": name in done}, token=token)

    def add_work_session(self, user, start, seconds):
        """A finished work session of the user that began at start (an aware datetime)."""
        session = self.session_of(user)
        end = start + datetime.timedelta(seconds=seconds)
        self.request("POST", "/rest/v1/work_sessions",
                     {"user_id": session["user"]["id"], "start_time": start.isoformat(),
                      "end_time": end.isoformat(), "duration_seconds": seconds},
                     token=session["access_token"])

    def add_todays_work_session(self, user):
        """A finished session of the user's that began today, whatever the hour (the history
        lists the local day's only), up to two hours ago; gives its name as the list shows
        it, and its length in seconds."""
        now = datetime.datetime.now().astimezone()
        start = max(now.replace(hour=0, minute=0, second=0, microsecond=0), now - datetime.timedelta(hours=2))
        seconds = max(1, min(1500, int((now - start).total_seconds())))
        self.add_work_session(user, start, seconds)
        name = "Morning Session" if start.hour < 12 else "Afternoon Session" if start.hour < 17 else "Evening Session"
        return name, seconds

    def add_project(self, user, name):
        """A project of the user; gives its id."""
        session = self.session_of(user)
        return self.request("POST", "/rest/v1/projects",
                            {"user_id": session["user"]["id"], "name": name, "status": "active"},
                            token=session["access_token"], headers={"Prefer": "return=representation"})[0]["id"]

    def add_insight(self, user, title, system_prompt, insight_id=None, observation=None):
        """An insight the assistant suggests to the user, added as an administrator would
        (insights are no REST table); the values go in as bound psql variables."""
        user_id = self.session_of(user)["user"]["id"]
        variables = {"user_id": user_id, "title": title, "prompt": system_prompt,
                     "insight_id": insight_id or title.lower().replace(" ", "_"), "observation": observation or ""}
        arguments = [argument for name, value in variables.items() for argument in ("-v", f"{name}={value}")]
        subprocess.run(self._psql + arguments, check=True, stdout=subprocess.DEVNULL, text=True,
                       input="INSERT INTO assistant.insights (id, user_id, title, icon, system_prompt, goal, "
                             "observation, action) VALUES (:'insight_id', :'user_id'::uuid, :'title', 'lightbulb', "
                             ":'prompt', 'Help', NULLIF(:'observation', ''), '{\"targetAgent\": \"items\"}'::jsonb);")

    def insights_of(self, user):
        """The ids of the insights the assistant stand-in offers the user now."""
        answer = self.request("POST", "/api/insights/dynamic", {"forceRefresh": True},
                              token=self.session_of(user)["access_token"])
        return [insight["id"] for insight in answer["recommendations"]]

    def profile_of(self, user):
        """The user's profile row as stored."""
        return self.request("GET", "/rest/v1/profiles?select=*", token=self.session_of(user)["access_token"])[0]

    def items_of(self, user):
        """The user's item rows as stored, in the order the program reads them."""
        return self.request("GET", "/rest/v1/items?select=*&order=sort_index.asc.nullslast,created_at.desc",
                            token=self.session_of(user)["access_token"])

    def work_sessions_of(self, user):
        """The user's work-session rows as stored, newest first."""
        return self.request("GET", "/rest/v1/work_sessions?select=*&order=start_time.desc",
                            token=self.session_of(user)["access_token"])

    def distractions_of(self, user, session_id):
        """The distraction and idle rows of one of the user's sessions, as stored."""
        return self.request("GET", f"/rest/v1/work_session_distractions?select=*&work_session_id=eq.{session_id}",
                            token=self.session_of(user)["access_token"])

    def emails(self):
        """What the auth service would have mailed: [{to, kind, link}]."""
        return self.request("GET", "/devstack/v1/emails")

    def mailed_link(self, to, kind):
        """The link of the one e-mail of this kind ("signup", "recovery") sent to the address."""
        links = [mail["link"] for mail in self.emails() if mail["to"] == to and mail["kind"] == kind]
        if len(links) != 1:
            raise JourneyFailure(f"{len(links)} {kind} e-mails went to {to}")
        return links[0]

    def refuse_next(self, method, path, times=1):
        """The next requests with this method and path (as "/rest/v1/items") are answered
        503, as while the backend is briefly down; the journey's own reads count too."""
        self.request("POST", "/devstack/v1/refusals", {"method": method, "path": path, "times": times})

    def require_email_confirmation(self):
        """New accounts wait for their confirmation link, as the hosted service is set up."""
        self.request("PUT", "/devstack/v1/settings", {"email_confirmation": True})

    def open_link(self, link):
        """Opens a mailed link as the browser would; gives where it sends the browser next."""
        class Stay(urllib.request.HTTPRedirectHandler):
            def redirect_request(self, *arguments):
                return None

        try:
            urllib.request.build_opener(Stay).open(link, timeout=TIMEOUT)
        except urllib.error.HTTPError as answer:
            if answer.code in (302, 303):
                return answer.headers["Location"]
            raise JourneyFailure(f"{link}: HTTP {answer.code}") from None
        raise JourneyFailure(f"{link} sent the browser nowhere")


# ---------------------------------------------------------------------------
# The desktop: X server, session bus, keyring


class Desktop:
    """A private session bus in a throw-away home and a display: a virtual X server
    ("x11"), or a headless Wayland compositor with XWayland ("wayland"). Its keyring
    is "unlocked" (as after a log-in), "locked" (its unlock prompt shows on the
    display) or "none" (no Secret Service runs, nor can the bus start one)."""

    def __init__(self, processes, workdir, output, session="x11", keyring="unlocked", scale=1, screen=None):
        self._processes = processes
        self._output = output
        self.session = session
        self.keyring = keyring
        self.width, self.height = screen or (SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale)
        self._windows = []
        self.home = os.path.join(workdir, "home")
        runtime = os.path.join(self.home, "run")
        os.makedirs(runtime, mode=0o700)
        # Nothing of the caller's desktop leaks in: no display, bus, platform
        # plugin or scale of theirs.
        self.environment = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "LANG": "C.UTF-8",
            "TZ": os.environ.get("TZ", "UTC"),
        }
        for passed in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if passed in os.environ:
                self.environment[passed] = os.environ[passed]

    def start(self):
        if self.session == "wayland":
            self._start_compositor()
        else:
            self._start_x_server()

        read, write = os.pipe()
        bus = ["--config-file", self._bus_without_keyring()] if self.keyring == "none" else ["--session"]
        self._processes.start(["dbus-daemon", *bus, "--nofork", f"--print-address={write}"],
                              pass_fds=(write,), env=self.environment, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        os.close(write)
        self.environment["DBUS_SESSION_BUS_ADDRESS"] = read_line_from(read, "the session bus")
        if self.keyring == "none":
            return

        # The program keeps its session in the Secret Service; an empty
        # password would fail to create the login collection.
        keyring = self._processes.start(
            ["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
            env=self.environment, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        keyring.stdin.write(KEYRING_PASSWORD.encode())
        keyring.stdin.close()
        poll_until("the keyring on the session bus", lambda: self._bus_has("org.freedesktop.secrets"))
        if self.keyring == "locked":
            subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.secrets",
                            "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.Lock",
                            "array:objpath:/org/freedesktop/secrets/collection/login"],
                           env=self.environment, check=True, stdout=subprocess.DEVNULL)

    def _bus_without_keyring(self):
        """A session bus configuration that starts the desktop's services but no Secret Service."""
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "bus-without-keyring.sh")
        return subprocess.run([script, self.environment["XDG_RUNTIME_DIR"]], check=True, capture_output=True,
                              text=True).stdout.strip()

    def unlock_keyring(self):
        """Types the keyring's password into its unlock prompt and unlocks it, as the person would."""
        def focused_prompt():
            # GTK's hidden group leader carries the prompt's class too, and an unmapped window cannot take the
            # focus: only a showing one counts, and only once it has the focus.
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "gcr-prompter"],
                                   env=self.environment, capture_output=True, text=True)
            for window in found.stdout.split():
                focused = subprocess.run(["xdotool", "windowfocus", "--sync", window], env=self.environment,
                                         capture_output=True)
                if focused.returncode == 0:
                    return window
            return None
        poll_until("the keyring's unlock prompt to take the keyboard", focused_prompt)
        subprocess.run(["xdotool", "type", KEYRING_PASSWORD], env=self.environment, check=True)
        subprocess.run(["xdotool", "key", "Return"], env=self.environment, check=True)

    def set_double_click_time(self, milliseconds):
        """The person's double-click time, as their desktop's GTK settings hand it to the
        programs started after this (Qt reads it through its GTK platform theme)."""
        folder = os.path.join(self.environment["XDG_CONFIG_HOME"], "gtk-3.0")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "settings.ini"), "w") as settings:
            settings.write(f"[Settings]\ngtk-double-click-time={int(milliseconds)}\n")
        self.environment["QT_QPA_PLATFORMTHEME"] = "gtk3"
        # GTK's own accessibility bridge stays out of the program, whose bridge is Qt's.
        self.environment["NO_AT_BRIDGE"] = "1"

    def start_notification_server(self):
        """The desktop's notification server, started now (after the program, if it runs already)."""
        return NotificationServer(self._processes, self.environment, self._output)

    def start_screen_reader(self):
        """Orca, the desktop's screen reader, started now; gives it once it speaks."""
        return ScreenReader(self._processes, self.environment, self._output)

    def open_with_desktop(self, address):
        """Opens an address as the desktop does for a link the person clicks: xdg-open, which
        starts the application the desktop names for its scheme."""
        opened = subprocess.run(["xdg-open", address], env=self.environment, capture_output=True, text=True,
                                timeout=TIMEOUT)
        if opened.returncode != 0:
            raise JourneyFailure(f"xdg-open {address}: {opened.returncode} {opened.stderr.strip()}")

    def _start_x_server(self):
        read, write = os.pipe()
        # Without -noreset the server resets whenever its last client leaves (the accessibility
        # bus's launcher does, before the program connects) and refuses connections meanwhile:
        # the program then cannot reach its display and aborts.
        self._processes.start(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{self.width}x{self.height}x24", "-noreset",
             "-nolisten", "tcp"],
            pass_fds=(write,), env=self.environment, stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self._output, "xvfb.log"), "w"))
        os.close(write)
        self.environment["DISPLAY"] = ":" + read_line_from(read, "the X server")

    def _start_compositor(self):
        """A headless weston with XWayland, as a Wayland desktop session has it; XWayland
        itself starts with the first X client."""
        # XWayland's socket folder; an X server makes it itself, weston does not.
        os.makedirs("/tmp/.X11-unix", mode=0o1777, exist_ok=True)
        log_path = os.path.join(self._output, "weston.log")
        socket = f"wenu-journey-{os.getpid()}"
        compositor = self._processes.start(
            ["weston", "--backend=headless-backend.so", "--xwayland", f"--socket={socket}",
             f"--width={self.width}", f"--height={self.height}", "--idle-time=0", f"--log={log_path}"],
            env=self.environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def x_display():
            if compositor.poll() is not None:
                raise JourneyFailure(f"weston ended; its log: {log_path}")
            if not os.path.exists(log_path):
                return None
            with open(log_path, encoding="utf-8", errors="replace") as log:
                for line in log:
                    if "xserver listening on display" in line:
                        return line.split()[-1]
            return None

        self.environment["DISPLAY"] = poll_until("weston's XWayland", x_display)
        self.environment["WAYLAND_DISPLAY"] = socket
        self.environment["XDG_SESSION_TYPE"] = "wayland"

    def _bus_has(self, name):
        answer = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.NameHasOwner", f"string:{name}"],
            env=self.environment, capture_output=True, text=True)
        return "boolean true" in answer.stdout

    def install_application(self, desktop_id, name):
        """Puts an application's desktop entry in the user's data folder, as installing it would."""
        folder = os.path.join(self.environment["XDG_DATA_HOME"], "applications")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, desktop_id + ".desktop"), "w", encoding="utf-8") as entry:
            entry.write(f"[Desktop Entry]\nType=Application\nName={name}\nExec={desktop_id}\n")

    def open_window(self, instance):
        """Opens an ordinary window whose WM_CLASS instance is `instance` (xmessage stands in
        for the application) and returns its X window id."""
        self._processes.start(["xmessage", "-name", instance, "-geometry", "+900+300", instance],
                              env=self.environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def window():
            found = subprocess.run(["xdotool", "search", "--classname", f"^{instance}$"], env=self.environment,
                                   capture_output=True, text=True)
            return found.stdout.split()[0] if found.stdout.split() else None
        self._windows.append(poll_until(f"the {instance} window", window))
        return self._windows[-1]

    def window_boxes(self):
        """Where the windows open_window opened lie on the screen."""
        boxes = []
        for window in self._windows:
            found = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=self.environment,
                                   capture_output=True, text=True)
            values = dict(line.split("=", 1) for line in found.stdout.split() if "=" in line)
            if {"X", "Y", "WIDTH", "HEIGHT"} <= values.keys():
                boxes.append(layout.Box(*(int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))))
        return boxes

    def bring_to_front(self, window):
        """Makes the window the active one, as a window manager announces it on the root window."""
        subprocess.run(["xprop", "-root", "-f", "_NET_ACTIVE_WINDOW", "32x", "-set", "_NET_ACTIVE_WINDOW",
                        hex(int(window))], env=self.environment, check=True)

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.environment, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class NotificationServer:
    """The desktop's notification server (notification_server.py): what it was asked to
    show, and clicks on it."""

    def __init__(self, processes, environment, output):
        self.log_path = os.path.join(output, "notifications.jsonl")
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "notification_server.py")
        self._server = processes.start(["/usr/bin/python3", script, self.log_path], env=environment,
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                       text=True)
        if self._server.stdout.readline().strip() != "ready":
            raise JourneyFailure("the notification server did not start")

    def shown(self):
        """Every notification shown so far: dicts of id, app_name, app_icon, summary, body,
        actions and desktop_entry."""
        if not os.path.exists(self.log_path):
            return []
        with open(self.log_path, encoding="utf-8") as log:
            return [json.loads(line) for line in log if line.strip()]

    def wait_for(self, summary):
        """The first notification with this summary, once shown."""
        return wait_until(f"the notification {summary!r}",
                          lambda: next((shown for shown in self.shown() if shown["summary"] == summary), None))

    def click(self, notification):
        """The person clicks the notification itself (its default action)."""
        self._server.stdin.write(f"invoke {notification['id']} default\n")
        self._server.stdin.flush()


class ScreenReader:
    """Orca on the journey's desktop (orca_in_a_journey.py): what it says is written
    down as it says it, and nothing is heard."""

    def __init__(self, processes, environment, output):
        self.speech_path = os.path.join(output, "orca-speech.jsonl")
        self.log_path = os.path.join(output, "orca.log")
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "orca_in_a_journey.py")
        if not os.path.exists("/usr/bin/orca"):
            raise JourneyFailure("Orca is not installed (scripts/setup installs it)")
        # Orca's first calls find the registry it listens through running, rather than
        # waiting on its start (past their own short time-outs on a busy machine).
        wait_until("the accessibility registry", registry_answers)
        self._orca = processes.start(
            ["/usr/bin/python3", script, self.speech_path, "--debug-file", os.path.join(output, "orca-debug.log")],
            # Orca imports the speech server from the source tree, which stays as it is.
            env=dict(environment, PYTHONDONTWRITEBYTECODE="1"), stdout=open(self.log_path, "w"),
            stderr=subprocess.STDOUT)
        self.wait_for("Screen reader on.")

    def said(self):
        """Everything Orca said so far, in order: its utterances, and the characters and
        keys it echoed."""
        if self._orca.poll() is not None:
            # A CI run keeps only what the journey printed.
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                tail = "".join(log.readlines()[-PROGRAM_LOG_TAIL:])
            raise JourneyFailure(f"Orca ended with {self._orca.returncode}; the end of its log:\n{tail}")
        if not os.path.exists(self.speech_path):
            return []
        with open(self.speech_path, encoding="utf-8") as speech:
            # A line still being written ends without its newline.
            return [json.loads(line)["text"] for line in speech if line.endswith("\n")]

    def wait_for(self, words, after=0):
        """Waits until Orca says something that holds words, after its first `after`
        utterances; gives how many it had said up to and with that one."""
        def spoken():
            said = self.said()
            return next((i + 1 for i in range(after, len(said)) if words in said[i]), None)
        try:
            return wait_until(f"Orca to say {words!r}", spoken)
        except JourneyFailure as failure:
            # A CI run keeps only what the journey printed.
            raise JourneyFailure(f"{failure}; it said {self.said()[after:]}") from None


# ---------------------------------------------------------------------------
# The pointer


class XTestDevice:
    """A connection of its own to the X server, for input faked through XTEST."""

    def __init__(self, display_name):
        self._x11 = ctypes.CDLL("libX11.so.6")
        self._xtst = ctypes.CDLL("libXtst.so.6")
        self._x11.XOpenDisplay.restype = ctypes.c_void_p
        self._x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self._x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._display = self._x11.XOpenDisplay(display_name.encode())
        if not self._display:
            raise JourneyFailure(f"cannot reach the X server {display_name}")

    def close(self):
        if self._display:
            self._x11.XCloseDisplay(self._display)
            self._display = None


class Pointer(XTestDevice):
    """The pointer moved and pressed through XTEST, as a hand on a mouse does. It never
    warps: XWayland without a seat ends on a pointer warp."""

    def __init__(self, display_name):
        super().__init__(display_name)
        self._xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                    ctypes.c_ulong]
        self._xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self._x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self._x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self._x11.XInternAtom.restype = ctypes.c_ulong
        self._x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        window = ctypes.POINTER(ctypes.c_ulong)
        number = ctypes.POINTER(ctypes.c_int)
        self._x11.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, window, window, number, number, number,
                                            number, ctypes.POINTER(ctypes.c_uint)]
        self._x11.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
            ctypes.c_ulong, window, number, window, window, ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
        self._x11.XFree.argtypes = [ctypes.c_void_p]
        self._pid_atom = self._x11.XInternAtom(self._display, b"_NET_WM_PID", 0)
        self._root = self._x11.XDefaultRootWindow(self._display)

    def move_to(self, x, y):
        # Screen -1: the one the pointer is on.
        self._xtst.XTestFakeMotionEvent(self._display, -1, int(x), int(y), 0)
        self._x11.XSync(self._display, 0)

    def _process_of(self, window):
        """The process id a window names, or None."""
        kind, size, count, left = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ubyte)()
        if self._x11.XGetWindowProperty(self._display, window, self._pid_atom, 0, 1, 0, 6, ctypes.byref(kind),
                                        ctypes.byref(size), ctypes.byref(count), ctypes.byref(left),
                                        ctypes.byref(data)) != 0 or not data:
            return None
        pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] if count.value == 1 else None
        self._x11.XFree(data)
        return pid

    def process_under(self):
        """The process id of the window the X server sends the pointer's clicks to (a
        window's input shape counts), or None: the pointer is over no client's window."""
        window = self._root
        while True:
            root, child = ctypes.c_ulong(), ctypes.c_ulong()
            rx, ry, wx, wy, mask = ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_uint()
            if not self._x11.XQueryPointer(self._display, window, ctypes.byref(root), ctypes.byref(child),
                                           ctypes.byref(rx), ctypes.byref(ry), ctypes.byref(wx), ctypes.byref(wy),
                                           ctypes.byref(mask)) or not child.value:
                return None
            window = child.value
            # A window manager's frame holds the client's window: look deeper until one names its process.
            pid = self._process_of(window)
            if pid is not None:
                return pid

    def press(self, button=1):
        self._xtst.XTestFakeButtonEvent(self._display, button, 1, 0)
        self._x11.XSync(self._display, 0)

    def release(self, button=1):
        self._xtst.XTestFakeButtonEvent(self._display, button, 0, 0)
        self._x11.XSync(self._display, 0)

class Keyboard(XTestDevice):
    """Keys pressed and released through XTEST, as fingers on a keyboard do: they go to
    the window with the X server's input focus, nowhere else."""

    # Keysym names of the characters whose name is not the character itself.
    NAMED = {" ": "space", "@": "at", ".": "period", ",": "comma", "-": "minus", "_": "underscore",
             "!": "exclam", "?": "question", "'": "apostrophe", ":": "colon", "/": "slash", "+": "plus",
             "\n": "Return", "\t": "Tab"}
    MODIFIERS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}

    def __init__(self, display_name):
        super().__init__(display_name)
        self._x11.XStringToKeysym.restype = ctypes.c_ulong
        self._x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self._x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self._x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self._x11.XKeycodeToKeysym.restype = ctypes.c_ulong
        self._x11.XKeycodeToKeysym.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int]
        self._xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

    def _keycode(self, name):
        keysym = self._x11.XStringToKeysym(name.encode())
        code = self._x11.XKeysymToKeycode(self._display, keysym) if keysym else 0
        if not code:
            raise JourneyFailure(f"no key gives {name!r}")
        # A keysym on the key's second level needs Shift.
        return code, self._x11.XKeycodeToKeysym(self._display, code, 0) != keysym

    def _send(self, code, down):
        self._xtst.XTestFakeKeyEvent(self._display, code, 1 if down else 0, 0)

    def chord(self, keys):
        """Presses a combination such as "Tab", "shift+Tab", "ctrl+shift+e" or "alt+Down"."""
        *modifiers, key = keys.split("+")
        code, shifted = self._keycode(key)
        held = [self._keycode(self.MODIFIERS[m.lower()])[0] for m in modifiers]
        if shifted and "shift" not in (m.lower() for m in modifiers):
            held.append(self._keycode("Shift_L")[0])
        for modifier in held:
            self._send(modifier, True)
        self._send(code, True)
        self._send(code, False)
        for modifier in reversed(held):
            self._send(modifier, False)
        self._x11.XSync(self._display, 0)

    def type(self, text):
        """Types text key by key (printable ASCII)."""
        for character in text:
            self.chord(self.NAMED.get(character, character))

# ---------------------------------------------------------------------------
# The accessibility tree


def _pyatspi():
    # Imported once the journey's bus is in the environment: the library finds
    # the accessibility bus through it when first used.
    import pyatspi
    return pyatspi


def registry_answers():
    """Whether the accessibility bus's registry answers (the bus and the registry start
    with the first call)."""
    try:
        return _pyatspi().Registry.getDesktop(0).childCount >= 0
    except Exception:
        return False


def role_of(node):
    return node.getRoleName()


def name_of(node):
    return node.name or ""


def is_showing(node):
    pyatspi = _pyatspi()
    states = node.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def is_enabled(node):
    return node.getState().contains(_pyatspi().STATE_ENABLED)


def description_of(node):
    return node.description or ""


def text_of(node):
    """What a node shows: the text of a text node, else its name."""
    try:
        text = node.queryText()
    except NotImplementedError:
        return name_of(node)
    return text.getText(0, -1)


def children_of(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:  # a node that went away while we walked
        return []


def showing_nodes(root):
    """Every showing node under root; hidden subtrees are skipped."""
    found = []
    stack = [root]
    while stack:
        node = stack.pop()
        try:
            if node is not root and not is_showing(node):
                continue
        except Exception:
            continue
        found.append(node)
        stack.extend(reversed(children_of(node)))
    return found


def box_of(node):
    """Where a node is shown on the desktop, as the layout check reads it."""
    extents = node.queryComponent().getExtents(_pyatspi().DESKTOP_COORDS)
    return layout.Box(extents.x, extents.y, extents.width, extents.height)


def cut_by(node):
    """The innermost node holding this one that does not hold it whole (a form's view it
    is scrolled out of, a card that cuts it), or None when it shows whole."""
    box = box_of(node)
    holder = node.parent
    while holder is not None and role_of(holder) != "application":
        if not box_of(holder).contains(box):
            return holder
        holder = holder.parent
    return None


def describe(node, depth=0):
    """The showing tree as indented lines of role, name and text."""
    lines = []
    for child in children_of(node):
        try:
            if not is_showing(child):
                continue
            shown = text_of(child)
            extra = f" = {shown!r}" if shown != name_of(child) else ""
            if description_of(child):
                extra += f" ({description_of(child)!r})"
            lines.append(f"{'  ' * depth}[{role_of(child)}] {name_of(child)!r}{extra}")
            lines.extend(describe(child, depth + 1))
        except Exception:
            continue
    return lines


class BusWatch:
    """Listens on the accessibility bus, as any process on it may, and keeps what the
    program's events carry: (event type, role of its source, the data it carries).
    Listening makes the toolkit send those events at all."""

    def __init__(self, kinds):
        self._kinds = kinds
        self._seen = []

    def _record(self, event):
        try:
            role = role_of(event.source)
        except Exception:
            role = ""
        self._seen.append((event.type, role, str(event.any_data) if event.any_data is not None else ""))

    def __enter__(self):
        _pyatspi().Registry.registerEventListener(self._record, *self._kinds)
        return self

    def __exit__(self, *_):
        _pyatspi().Registry.deregisterEventListener(self._record, *self._kinds)
        return False

    def events(self):
        """What arrived so far, once the events waiting on the bus are dispatched."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        return list(self._seen)

    def clear(self):
        self.events()
        self._seen.clear()


class FocusWatch:
    """The last control the toolkit announced as focused on the accessibility bus."""

    def __init__(self):
        self._latest = None
        _pyatspi().Registry.registerEventListener(self._record, "object:state-changed:focused")

    def _record(self, event):
        if event.detail1:
            self._latest = event.source

    def latest(self):
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        return self._latest

    def close(self):
        try:
            _pyatspi().Registry.deregisterEventListener(self._record, "object:state-changed:focused")
        except Exception:
            pass


# ---------------------------------------------------------------------------
# The journey


class Journey:
    """One journey's world and the steps a person takes in it."""

    def __init__(self, session="x11", keyring="unlocked", screen=None):
        """session: "x11" (a virtual X server) or "wayland" (a headless weston with XWayland);
        keyring: "unlocked", "locked" or "none" (see Desktop); screen: the screen's (width,
        height) in device pixels at any scale, where the default grows with the scale."""
        parser = argparse.ArgumentParser()
        parser.add_argument("--program", required=True, help="the wenu-desktop executable")
        parser.add_argument("--devstack", required=True, help="the wenu-devstack executable")
        parser.add_argument("--schema", required=True, help="devstack/schema.sql")
        parser.add_argument("--output", required=True, help="where logs and failure screenshots go")
        parser.add_argument("--scale", type=int, default=1, choices=(1, 2),
                            help="the program's scale (QT_SCALE_FACTOR) on a screen as many times as large")
        self.arguments = parser.parse_args()
        self.scale = self.arguments.scale
        # A journey ctest stops still takes its world down.
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
        self.name = os.path.splitext(os.path.basename(sys.argv[0]))[0]
        self.output = self.arguments.output
        shutil.rmtree(self.output, ignore_errors=True)
        os.makedirs(self.output)
        self._workdir = tempfile.mkdtemp(prefix=f"wenu-journey-{self.name}-")
        self._processes = Processes()
        self.desktop = Desktop(self._processes, self._workdir, self.output, session, keyring, self.scale, screen)
        self._pointer = None
        self._last_click = None
        self._keyboard = None
        self._focus = None
        self.devstack = Devstack(self.arguments.devstack, self.arguments.schema, self._processes, self.output)
        self._program = None
        self._launches = 0
        self.program_log = None
        self._update_feed = None

    def __enter__(self):
        try:
            self.desktop.start()
            self.devstack.start()
        except BaseException:
            self._teardown()
            raise
        # The accessibility library reads these when first used.
        os.environ.update({k: self.desktop.environment[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        global _after_step
        _after_step = self.check_layout
        return self

    def __exit__(self, kind, error, trace):
        if error is not None:
            self._record_failure(error)
        self._teardown()
        if error is None:
            print(f"journey {self.name} passed")
        return False

    def _teardown(self):
        global _after_step
        _after_step = None
        if self._update_feed is not None:
            self._update_feed.shutdown()
            self._update_feed.server_close()
        if self._pointer is not None:
            self._pointer.close()
        if self._keyboard is not None:
            self._keyboard.close()
        if self._focus is not None:
            self._focus.close()
        self._processes.stop_all()
        self.devstack.remove()
        shutil.rmtree(self._workdir, ignore_errors=True)

    def _record_failure(self, error):
        shot = os.path.join(self.output, "failure.png")
        self.desktop.screenshot(shot)
        print(f"journey {self.name} FAILED: {error}", file=sys.stderr)
        try:
            print("What the program showed:\n" + "\n".join(describe(self._application())), file=sys.stderr)
        except Exception:
            pass
        print(f"screenshot: {shot}\nprogram logs: {self.output}/wenu-desktop-*.log\n"
              f"devstack log: {self.devstack.log_path}", file=sys.stderr)
        # A CI run keeps only what the test printed.
        if self.program_log is not None:
            with open(self.program_log, encoding="utf-8", errors="replace") as log:
                lines = log.readlines()
            # A sanitizer's report names the fault at its top, which the log's end may have passed.
            report = next((i for i, line in enumerate(lines) if SANITIZER_REPORT.search(line)), None)
            if report is not None:
                print(f"the sanitizer's report in {self.program_log}:\n"
                      + "".join(lines[report:report + SANITIZER_REPORT_LINES]), file=sys.stderr)
            print(f"the end of {self.program_log}:\n" + "".join(lines[-PROGRAM_LOG_TAIL:]), file=sys.stderr)

    # -- the program

    def install_program(self):
        """Installs the build under a prefix of the journey's own, as `cmake --install` does for
        a user, and runs the installed program from then on: its folder on the PATH and its
        data (desktop entry, icons) where the desktop looks for applications."""
        build = os.path.dirname(os.path.abspath(self.arguments.program))
        while not os.path.exists(os.path.join(build, "CMakeCache.txt")):
            if build == os.path.dirname(build):
                raise JourneyFailure(f"no build folder holds {self.arguments.program}")
            build = os.path.dirname(build)
        prefix = os.path.join(self._workdir, "prefix")
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
        self.arguments.program = os.path.join(prefix, "bin", "wenu-desktop")
        environment = self.desktop.environment
        environment["PATH"] = os.path.join(prefix, "bin") + ":" + environment["PATH"]
        environment["XDG_DATA_DIRS"] = os.path.join(prefix, "share") + ":/usr/local/share:/usr/share"
        return prefix

    def window_class(self):
        """The WM_CLASS of the program's window: instance and class."""
        def window():
            found = subprocess.run(["xdotool", "search", "--all", "--pid", str(self._program.pid), "--name", "^Wenu$"],
                                   env=self.desktop.environment, capture_output=True, text=True)
            return found.stdout.split()[0] if found.stdout.split() else None
        read = subprocess.run(["xprop", "-id", poll_until("the program's window", window), "WM_CLASS"],
                              env=self.desktop.environment, capture_output=True, text=True, check=True)
        return re.findall(r'"([^"]*)"', read.stdout)

    def offer_update(self, version, download):
        """An update feed that offers version with its download at the address given,
        read by the program started next (before, no update is offered)."""
        appcast = ('<?xml version="1.0" encoding="utf-8"?>\n'
                   '<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">'
                   f'<channel><title>Wenu</title><item><title>Version {version}</title>'
                   f'<sparkle:shortVersionString>{version}</sparkle:shortVersionString>'
                   f'<sparkle:version>{version}</sparkle:version>'
                   f'<description><![CDATA[<p>What is new in {version}</p>]]></description>'
                   f'<enclosure url="{download}" length="10" type="application/octet-stream"/>'
                   '</item></channel></rss>').encode()

        class Feed(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "application/xml")
                self.send_header("Content-Length", str(len(appcast)))
                self.end_headers()
                self.wfile.write(appcast)

            def log_message(self, *arguments):
                pass

        self._update_feed = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Feed)
        threading.Thread(target=self._update_feed.serve_forever, daemon=True).start()

    def start_program(self):
        """Starts wenu-desktop against the devstack; waits until its panel is in the tree."""
        self._program, self.program_log = self._launch()
        wait_until("the program in the accessibility tree", self._application_or_none)

    def open_address(self, address):
        """Opens an address with the program, as the desktop does for a wenudesktop: link:
        a second copy hands it to the running one and ends."""
        second, _ = self._launch(address)
        try:
            second.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise JourneyFailure("the second copy did not hand the address over") from None
        self._processes.stop(second)

    def _launch(self, *arguments):
        self._launches += 1
        log = os.path.join(self.output, f"wenu-desktop-{self._launches}.log")
        environment = dict(self.desktop.environment,
                           # The bridge to the accessibility bus; a screen reader
                           # turns it on the same way.
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           WENU_BACKEND_URL=self.devstack.url,
                           WENU_BACKEND_ANON_KEY=self.devstack.anon_key,
                           WENU_ASSISTANT_URL=self.devstack.url,
                           WENU_UPDATE_FEED_URL=self._update_feed_url(),
                           WENU_GOOGLE_CLIENT_ID="journey.apps.googleusercontent.com")
        if self.scale != 1:
            environment["QT_SCALE_FACTOR"] = str(self.scale)
        # In a Wayland session the program picks its window system itself.
        if self.desktop.session == "x11":
            environment["QT_QPA_PLATFORM"] = "xcb"
        process = self._processes.start([self.arguments.program, *arguments], env=environment,
                                        stdout=open(log, "w"), stderr=subprocess.STDOUT)
        return process, log

    def _update_feed_url(self):
        if self._update_feed is None:
            return self.devstack.url + "/no-update-feed.xml"
        return f"http://127.0.0.1:{self._update_feed.server_port}/appcast.xml"

    def stop_program(self):
        """Ends the program as the desktop does at log-out."""
        if self._program is not None:
            self._processes.stop(self._program)
            self._program = None

    def kill_program(self):
        """Ends the program at once, as a crash or kill -9 does: it has no chance to save anything."""
        if self._program is not None:
            os.kill(self._program.pid, signal.SIGKILL)
            self._program.wait(timeout=TIMEOUT)
            self._processes.stop(self._program)
            self._program = None

    def program_output(self):
        with open(self.program_log, encoding="utf-8", errors="replace") as log:
            return log.read()

    def _application_or_none(self):
        if self._program is None:
            return None
        if self._program.poll() is not None:
            raise JourneyFailure(f"the program ended with {self._program.returncode}")
        pyatspi = _pyatspi()
        for application in children_of(pyatspi.Registry.getDesktop(0)):
            try:
                if application.get_process_id() == self._program.pid:
                    # Read live values: the program does not announce every change.
                    application.set_cache_mask(pyatspi.Atspi.Cache.NONE)
                    return application
            except Exception:
                continue
        return None

    def _application(self):
        application = self._application_or_none()
        if application is None:
            raise JourneyFailure("the program is not in the accessibility tree")
        return application

    # -- the layout

    def _read_layout(self, what, done):
        """Reads the showing tree until done(faults, still) holds, where still says
        the layout is as it was at the two reads before (a program slow to answer
        may answer twice from one frame); gives the faults last read. A layout that
        never holds still is judged as it was last read."""
        screen = layout.Box(0, 0, self.desktop.width, self.desktop.height)
        last = {"keys": [], "found": []}

        def read():
            tree = layout.snapshot(self._application())
            found = layout.faults(tree, screen, self.scale)
            keys = (last["keys"] + [tree.key()])[-3:]
            still = len(keys) == 3 and keys[0] == keys[1] == keys[2]
            last.update(keys=keys, found=found)
            return done(found, still)
        try:
            poll_until(what, read)
        except JourneyFailure:
            pass
        return last["found"]

    def check_layout(self, step):
        """Fails the journey when what the program shows after a step is not whole
        (layout.py has the rules). A layout on the move (a drawer sliding in) is read
        again until it holds still: only the faults of a settled layout count."""
        if self._program is None or self._program.poll() is not None:
            return
        found = self._read_layout(f"the layout after {step} to hold still", lambda found, still: not found or still)
        if found:
            raise JourneyFailure(layout.report(step, found))

    # -- finding and reading

    def _matches(self, role, name=None):
        """Showing controls of this role (and name); one that goes away while they are read is passed over."""
        found = []
        for node in showing_nodes(self._application()):
            try:
                # A subtree whose siblings move while it is walked (a drawer raised) is met twice.
                if role_of(node) == role and (name is None or name_of(node) == name) and node not in found:
                    found.append(node)
            except Exception:
                continue
        return found

    def call_on_the_bus(self, node, interface, member, arguments):
        """Sends a call straight to the node's object on the accessibility bus, as
        any client of the bus may send it (the accessibility library checks nothing
        on the way); gives the answer unpacked."""
        from gi.repository import Gio, GLib
        session = Gio.bus_get_sync(Gio.BusType.SESSION)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                    GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, int(TIMEOUT * 1000),
                                    None).unpack()[0]
        bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        try:
            return bus.call_sync(node.app.bus_name, node.path, interface, member, arguments, None,
                                 Gio.DBusCallFlags.NONE, int(TIMEOUT * 1000), None).unpack()
        finally:
            bus.close_sync(None)

    def find(self, role, name, timeout=TIMEOUT):
        """The one showing control of this role and accessible name; of several, the
        one that is enabled (a sheet disables what lies under it)."""
        def single():
            found = self._matches(role, name)
            if len(found) > 1:
                found = [node for node in found if is_enabled(node)]
                if len(found) != 1:
                    raise JourneyFailure(f"{len(found)} showing, enabled controls are [{role}] {name!r}")
            return found[0] if found else None
        return wait_until(f"[{role}] {name!r}", single, timeout)

    def shown_texts(self, within=None):
        """Every name, text and description on screen (or under the node within)."""
        texts = []
        for node in showing_nodes(within or self._application()):
            try:
                texts.extend(t for t in {name_of(node), text_of(node), description_of(node)} if t)
            except Exception:
                continue
        return texts

    def shows(self, text, within=None):
        return any(text in shown for shown in self.shown_texts(within))

    def wait_for_text(self, text, timeout=TIMEOUT, within=None):
        """Waits until some showing control names or shows text. A text shown only
        for a moment is watched within its own part of the window: the whole tree
        takes seconds to read on a busy machine, longer than the text stays."""
        wait_until(f"{text!r} on screen", lambda: self.shows(text, within), timeout)

    def wait_for_pattern(self, pattern, timeout=TIMEOUT):
        """Waits until some showing text matches the regular expression (a clock
        that ticks cannot be waited for at one exact second)."""
        expression = re.compile(pattern)
        wait_until(f"/{pattern}/ on screen",
                   lambda: any(expression.search(shown) for shown in self.shown_texts()), timeout)

    def parent_of(self, role, name):
        """The node that holds a showing control: its card, for watching."""
        return self.find(role, name).parent

    def wait_until_gone(self, text, timeout=TIMEOUT):
        wait_until(f"{text!r} to leave the screen", lambda: not self.shows(text), timeout)

    def find_all(self, role):
        """Every showing control of this role, in the order of the tree."""
        return self._matches(role)

    def is_checked(self, role, name):
        return self.find(role, name).getState().contains(_pyatspi().STATE_CHECKED)

    def read(self, role, name):
        """What a control shows (a field's text, a label's words)."""
        return text_of(self.find(role, name))

    def description(self, role, name):
        """What a painted figure says beyond its name (a card's value and change)."""
        return description_of(self.find(role, name))

    def is_enabled(self, role, name):
        return is_enabled(self.find(role, name))

    # -- acting

    def press(self, role, name):
        """Presses a button by its accessible role and name, once it is enabled."""
        node = self.find(role, name)
        poll_until(f"[{role}] {name!r} to be enabled", lambda: is_enabled(node))
        try:
            action = node.queryAction()
        except NotImplementedError:
            raise JourneyFailure(f"[{role}] {name!r} cannot be pressed") from None
        names = [action.getName(i) for i in range(action.nActions)]
        # A check box is pressed by toggling it.
        index = next((i for i, n in enumerate(names) if n.lower() in ("press", "click", "activate", "toggle")), None)
        if index is None:
            raise JourneyFailure(f"[{role}] {name!r} offers only {names}")
        action.doAction(index)

    def type_into(self, role, name, text):
        """Replaces a field's text, as a person typing it would leave it (through the
        field's editable-text interface, as on-screen keyboards and dictation do)."""
        node = self.find(role, name)
        try:
            editable = node.queryEditableText()
        except NotImplementedError:
            raise JourneyFailure(f"[{role}] {name!r} takes no text") from None
        node.queryComponent().grabFocus()
        editable.setTextContents(text)

    def pointer(self):
        """The desktop's pointer, opened on first use."""
        if self._pointer is None:
            self._pointer = Pointer(self.desktop.environment["DISPLAY"])
        return self._pointer

    def extents(self, role, name):
        """Where a control is shown on the desktop: x, y, width and height."""
        return self.find(role, name).queryComponent().getExtents(_pyatspi().DESKTOP_COORDS)

    def _centre_of(self, role, name, across=2):
        extents = self.extents(role, name)
        return extents.x + extents.width // across, extents.y + extents.height // 2

    def click(self, role, name):
        """Clicks a control with the pointer, where a person sees it."""
        node = self.find(role, name)
        poll_until(f"[{role}] {name!r} to be enabled", lambda: is_enabled(node))
        # The panel window may still be moving to its place; click where it has settled.
        last = [None]

        def settled():
            now = self._centre_of(role, name)
            still, last[0] = now == last[0], now
            return now if still and min(now) >= 0 else None
        poll_until(f"[{role}] {name!r} to hold still", settled)
        pointer = self.pointer()

        # The window may be placed before the X server sends it input there (the compositor
        # maps it, the program shapes its input in their own time): wait until it would. A
        # control outside its window's real area fails here, rather than a click missing.
        aimed = [None]

        def over_program():
            aimed[0] = self._aim_at(role, name)
            pointer.move_to(*aimed[0])
            return pointer.process_under() == self._program.pid
        poll_until(f"the pointer over [{role}] {name!r} to reach the program", over_program)
        self._last_click = aimed[0]
        pointer.press()
        pointer.release()

    def _aim_at(self, role, name):
        """Where a hand clicks the control: its centre, unless the last click was there. A quick
        click on the very spot of the last would be a double click's second, which the program
        keeps from what the first put there; a hand aiming anew lands a few pixels away."""
        x, y = self._centre_of(role, name)
        reach = DOUBLE_CLICK_DISTANCE * self.scale
        if self._last_click is None or max(abs(x - self._last_click[0]), abs(y - self._last_click[1])) > reach:
            return x, y
        extents = self.extents(role, name)
        shifted = self._last_click[0] + reach + self.scale
        return (shifted, y) if shifted < extents.x + extents.width else (x, y)

    def click_again(self):
        """Clicks again where the pointer is, as the second click of a double click does."""
        pointer = self.pointer()
        pointer.press()
        pointer.release()

    def drag(self, role, name, onto_role, onto_name):
        """Drags a control onto another with the pointer, in small steps, as a hand would."""
        x0, y0 = self._centre_of(role, name, across=3)
        x1, y1 = self._centre_of(onto_role, onto_name, across=3)
        pointer = self.pointer()
        pointer.move_to(x0, y0)
        pointer.press()
        for i in range(1, 13):
            pointer.move_to(x0, y0 + (y1 - y0) * i // 12)
        pointer.move_to(x1, y1)
        pointer.release()

    def scroll(self, role, name, notches=1, down=True):
        """Turns the mouse wheel over a control, as a hand scrolls what lies under the
        pointer (X buttons 5 and 4, one press a notch); the step's layout is checked
        once it holds still."""
        pointer = self.pointer()
        # Found without a step of its own: the layout is checked once the page has moved.
        pointer.move_to(*poll_until(f"[{role}] {name!r}", lambda: self._centre_of(role, name)))
        button = 5 if down else 4
        for _ in range(notches):
            pointer.press(button)
            pointer.release(button)
        if _probing == 0:
            self.check_layout(f"the wheel over [{role}] {name!r}")

    def keyboard(self):
        """The desktop's keyboard, opened on first use."""
        if self._keyboard is None:
            self._keyboard = Keyboard(self.desktop.environment["DISPLAY"])
        return self._keyboard

    def key(self, keys, then_focused=None):
        """Presses a key or combination ("Tab", "shift+Tab", "Return", "ctrl+shift+e"); when
        then_focused gives (role, name), waits until that control has the keyboard focus."""
        self.keyboard().chord(keys)
        if then_focused is not None:
            self.wait_for_focus(*then_focused, after=keys)

    def tab_to(self, role, name, backwards=False, limit=40):
        """Presses Tab (Shift+Tab) until the control of this role and name has the focus,
        reading the focus after every key: each stop on the way must be named. The walk is
        one step: its layout is checked where it ends."""
        for _ in range(limit):
            if self.focused() == (role, name):
                if _probing == 0:
                    self.check_layout(f"Tab to [{role}] {name!r}")
                return
            before = self.focused()
            self.keyboard().chord("shift+Tab" if backwards else "Tab")
            # The focus moves when the program has taken the key.
            poll_until("the focus to move on", lambda: self.focused() != before, timeout=TIMEOUT)
            stop = self.focused()
            if stop is None or not stop[1]:
                raise JourneyFailure(f"Tab stopped at an unnamed {stop} on the way to [{role}] {name!r}")
        raise JourneyFailure(f"{limit} Tabs did not reach [{role}] {name!r}; the focus is on {self.focused()}")

    def tab_cycle(self, limit=60, in_view=False, until=None):
        """Presses Tab until the focus comes back to where it started, or reaches until (a
        role and name) first; gives the stops on the way, in order. Every stop must be named,
        and with in_view come whole into view (its form scrolled to it) before the next Tab.
        The walk is one step, its layout checked where it starts."""
        start = wait_until("a control to have the focus", self.focused)
        stops = [start]
        for _ in range(limit):
            before = self.focused()
            self.keyboard().chord("Tab")
            poll_until("the focus to move on", lambda: self.focused() != before, timeout=TIMEOUT)
            stop = self.focused()
            if stop is None or not stop[1]:
                raise JourneyFailure(f"Tab stopped at an unnamed {stop} after {stops}")
            if in_view:
                self.wait_until_focus_in_view()
            if stop == start or stop == until:
                return stops
            stops.append(stop)
        raise JourneyFailure(f"{limit} Tabs did not come back to {start}: {stops}")

    def wait_until_focus_in_view(self):
        """Waits until the control with the keyboard focus shows whole: inside every node
        that holds it, its form scrolled to it."""
        seen = [None, None]

        def whole():
            node = self._focused_node()
            seen[0], seen[1] = node, node and cut_by(node)
            return node is not None and seen[1] is None
        try:
            poll_until("the focused control to come into view", whole)
        except JourneyFailure:
            node, holder = seen
            if node is None:
                raise JourneyFailure("no showing control has the focus") from None
            raise JourneyFailure(f"[{role_of(node)}] {name_of(node)!r} at {box_of(node)} has the focus but stays "
                                 f"out of view: [{role_of(holder)}] {name_of(holder)!r} at {box_of(holder)} "
                                 f"cuts it") from None

    def in_view(self, role, name):
        """Whether the showing control lies whole inside every node that holds it: in its
        form's view, not scrolled away or cut."""
        return cut_by(self.find(role, name)) is None

    def hidden_under(self, role, name):
        """What a control floating over others (a chip over a page) hides from a person, as
        the layout check words its faults: each showing text of which a seen part lies under
        it. Empty when it hides nothing."""
        screen = layout.Box(0, 0, self.desktop.width, self.desktop.height)
        return [str(fault) for fault in layout.hidden_under(layout.snapshot(self._application()), screen, role, name)]

    def colours_of(self, role, name):
        """What a person sees where the control is drawn, read off the screen: the (red,
        green, blue) of each pixel of its extents."""
        box = box_of(self.find(role, name))
        path = os.path.join(self._workdir, "colours.png")
        self.desktop.screenshot(path)
        pixels = subprocess.run(["convert", path, "-crop", f"{box.width}x{box.height}+{box.x}+{box.y}", "+repage",
                                 "-depth", "8", "rgb:-"], check=True, stdout=subprocess.PIPE).stdout
        return [tuple(pixels[i:i + 3]) for i in range(0, len(pixels) - 2, 3)]

    def type_keys(self, text):
        """Types text into the control with the keyboard focus, key by key."""
        self.keyboard().type(text)

    def focused(self):
        """(role, name) of the showing control with the keyboard focus, or None."""
        node = self._focused_node()
        try:
            return (role_of(node), name_of(node)) if node is not None else None
        except Exception:
            return None

    def _focused_node(self):
        # Where the toolkit last said the focus went, as a screen reader follows it; the
        # whole tree is read only while it has said nothing that still holds.
        candidate = self._focus_watch().latest()
        if candidate is not None:
            try:
                if is_showing(candidate) and candidate.getState().contains(_pyatspi().STATE_FOCUSED):
                    return self._innermost_focused(candidate)
            except Exception:
                pass
        return self._innermost_focused(self._application())

    def _innermost_focused(self, root):
        focused_state = _pyatspi().STATE_FOCUSED
        found = None
        # A control's wrappers, and a multi-line field's viewport inside it, read as
        # focused with it, and a painted list's row inside the list: the control is the
        # innermost that is no bare filler.
        for node in showing_nodes(root):
            try:
                if node.getState().contains(focused_state):
                    if found is None or role_of(node) != "filler" or role_of(found) == "filler":
                        found = node
            except Exception:
                continue
        return found

    def _focus_watch(self):
        if self._focus is None:
            self._focus = FocusWatch()
        return self._focus

    def wait_for_focus(self, role, name, after=None):
        """Waits until the control of this role and name has the keyboard focus."""
        seen = [None]

        def arrived():
            seen[0] = self.focused()
            return seen[0] == (role, name)
        what = f"[{role}] {name!r} to have the focus"
        try:
            poll_until(what, arrived)
        except JourneyFailure:
            step = f" after {after!r}" if after else ""
            raise JourneyFailure(f"the focus is on {seen[0]}{step}, not on [{role}] {name!r}") from None
        if _probing == 0:
            self.check_layout(what)

    def sign_in(self, user):
        """Signs in on the sign-in form as a screen reader's user does: the e-mail and the
        password typed into their fields, then Sign In pressed."""
        self.type_into("text", "Email", user.email)
        self.type_into("password text", "Password", user.password)
        self.press("push button", "Sign In")

    def follow_a_reset_link(self, user):
        """Asks for a reset e-mail on the sign-in form and follows its link back into the
        program, as the browser would; the password-reset card then shows."""
        self.press("push button", "Forgot Password?")
        self.wait_for_text("Enter your email and we'll send you a link to reset your password.")
        self.type_into("text", "Email", user.email)
        self.press("push button", "Send Reset Link")
        self.wait_for_text("Password reset email sent! Check your inbox.")
        self.press("push button", "Close")
        self.open_address(self.devstack.open_link(self.devstack.mailed_link(user.email, "recovery")))
        self.wait_for_text("Enter your new password below")

    def watch_bus(self, *kinds):
        """with journey.watch_bus("object:text-changed") as bus: … bus.events()"""
        return BusWatch(kinds or ("object:text-changed", "object:property-change", "object:text-caret-moved"))

    def character_count(self, role, name):
        """How many characters a field holds, whatever it shows of them."""
        return self.find(role, name).queryText().characterCount

    def wait_until_typed(self, role, name, count):
        """Waits until a field holds count characters (keys arrive through the X server)."""
        wait_until(f"[{role}] {name!r} to hold {count} characters", lambda: self.character_count(role, name) == count)

    def screenshot(self, file_name, cut_to_program=False):
        """A picture of the screen in the journey's output folder, once the layout
        holds still (a drawer has slid in); cut to what the program shows, for the
        pictures that show it in docs/screenshots."""
        if self._program is not None and self._program.poll() is None:
            self._read_layout(f"the layout to hold still for {file_name}", lambda found, still: still)
        path = os.path.join(self.output, file_name)
        self.desktop.screenshot(path)
        if cut_to_program:
            # The other windows go black, borders and all, and the black around the program goes.
            covered = [argument for box in self.desktop.window_boxes()
                       for argument in ("-draw", f"rectangle {box.x - 4},{box.y - 4} {box.right + 3},{box.bottom + 3}")]
            subprocess.run(["convert", path, "-fill", "black", *covered, "-trim", "+repage", path], check=True)
        return path

    def dump(self):
        """The showing tree, for writing a journey."""
        return "\n".join(describe(self._application()))
