# SPDX-License-Identifier: MIT
"""A panel on IBus's bus that tells what a test needs to know of IBus.

    ibus_monitor.py        (IBus's address from the environment, as any client)

IBus sends its panel the focus changes and the engine's properties. Each
line this writes to its standard output is one event, as JSON:

    {"event": "ready"}                                 the panel is IBus's
    {"event": "focus", "context": "/org/.../InputContext_3"}
    {"event": "mode", "mode": "InputMode.Hiragana"}    Mozc's checked mode

each with "t", when it was seen (seconds since the epoch), to set beside
other logs when a test fails.

A line on its standard input, "activate NAME", activates that property of the
focused engine, as a person does from the panel's menu. Needs Debian's
python3 with IBus's introspection data (gir1.2-ibus-1.0).
"""

import json
import sys
import time

import gi

gi.require_version("IBus", "1.0")
from gi.repository import GLib, IBus  # noqa: E402


def say(**event) -> None:
    event["t"] = time.time()
    print(json.dumps(event), flush=True)


def checked_mode(prop) -> None:
    """Tells the checked one of Mozc's input modes, if this is them."""
    if prop is None or prop.get_key() != "InputMode":
        return
    subs = prop.get_sub_props()
    index = 0
    while subs is not None and subs.get(index) is not None:
        sub = subs.get(index)
        if sub.get_state() == IBus.PropState.CHECKED:
            say(event="mode", mode=sub.get_key())
        index += 1


class Panel(IBus.PanelService):
    def do_focus_in(self, path):
        say(event="focus", context=path)

    def do_focus_out(self, path):
        say(event="unfocus", context=path)

    def do_register_properties(self, props):
        index = 0
        while props.get(index) is not None:
            checked_mode(props.get(index))
            index += 1

    def do_update_property(self, prop):
        checked_mode(prop)


def main() -> int:
    IBus.init()
    bus = IBus.Bus()
    if not bus.is_connected():
        print("cannot connect to IBus", file=sys.stderr)
        return 1
    loop = GLib.MainLoop()
    bus.connect("disconnected", lambda *_: loop.quit())
    panel = Panel(connection=bus.get_connection(), object_path="/org/freedesktop/IBus/Panel")
    if bus.request_name("org.freedesktop.IBus.Panel", 0) == 0:
        print("cannot own the panel's name", file=sys.stderr)
        return 1

    def command(channel, condition):
        line = channel.readline()
        if not line:
            return False
        verb, _, name = line.strip().partition(" ")
        if verb == "activate":
            panel.property_activate(name, IBus.PropState.CHECKED)
        return True

    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP,
                      command)
    say(event="ready")
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
