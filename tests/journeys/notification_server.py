"""A desktop's notification server for the journeys: it takes
org.freedesktop.Notifications on the session bus, writes every notification
it is asked to show as a JSON line to the file named by its first argument,
and clicks a notification when told "invoke ID ACTION" on its standard input
(ActionInvoked, as a server does when the person clicks). Debian's Python with
its GLib bindings (python3-gi) runs it."""

import json
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>
"""
PATH = "/org/freedesktop/Notifications"
NAME = "org.freedesktop.Notifications"


class Server:
    def __init__(self, log_path):
        self._log = open(log_path, "a", encoding="utf-8")
        self._next_id = 1
        self._connection = None

    def on_call(self, connection, sender, path, interface, method, parameters, invocation):
        if method == "Notify":
            app_name, _, app_icon, summary, body, actions, hints, _ = parameters.unpack()
            shown = {"id": self._next_id, "app_name": app_name, "app_icon": app_icon, "summary": summary,
                     "body": body, "actions": actions,
                     "desktop_entry": hints.get("desktop-entry", "")}
            self._next_id += 1
            self._log.write(json.dumps(shown) + "\n")
            self._log.flush()
            invocation.return_value(GLib.Variant("(u)", (shown["id"],)))
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("journey", "test", "1", "1.2")))
        else:
            invocation.return_value(None)

    def on_bus(self, connection, name):
        self._connection = connection
        node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
        connection.register_object(PATH, node.interfaces[0], self.on_call, None, None)

    def on_name(self, connection, name):
        print("ready", flush=True)

    def on_input(self, source, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        words = line.split()
        if len(words) == 3 and words[0] == "invoke":
            self._connection.emit_signal(None, PATH, NAME, "ActionInvoked",
                                         GLib.Variant("(us)", (int(words[1]), words[2])))
            self._connection.flush_sync(None)
        return True


server = Server(sys.argv[1])
loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, server.on_bus, server.on_name,
                 lambda *_: loop.quit())
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, server.on_input)
loop.run()
