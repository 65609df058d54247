# SPDX-License-Identifier: MIT
"""The keyboard and pointer of a headless mutter, for gnome_desktop.py.

    /usr/bin/python3 gnome_input.py        (on mutter's session bus)

Headless mutter has no input devices of its own. This process opens a
session of mutter's remote-desktop interface (org.gnome.Mutter.RemoteDesktop:
CreateSession, then Start on the session) and holds it for as long as it
runs: mutter ends the session when its client leaves the bus. A screen cast of
the monitor, linked to the session (which needs PipeWire), gives the pointer
absolute positions. It gives the seat its keyboard with one Shift press and
release and its pointer with a first motion, prints "ready", then
reads one command a line on standard input and answers each with "ok" or
"error <why>" once mutter has taken it:

    key KEYSYM 1|0          a key by its keysym, pressed (1) or released (0)
    pointer X Y             the pointer put at (X, Y) on the screen
    button CODE 1|0         a pointer button (evdev code: 272 is the left one)

It needs Debian's python3-gi (GLib and Gio through introspection), so it is
run with /usr/bin/python3 whatever Python runs the tests.
"""

import sys

from gi.repository import Gio, GLib

SERVICE = "org.gnome.Mutter.RemoteDesktop"
SESSION = SERVICE + ".Session"
CAST = "org.gnome.Mutter.ScreenCast"
TIMEOUT_MS = 30000
NAME_TIMEOUT_S = 60


def wait_for_name(bus, name: str) -> bool:
    """Waits (at most NAME_TIMEOUT_S) until the name has an owner on the bus."""
    loop = GLib.MainLoop()
    found = []

    def appeared(*_):
        found.append(True)
        loop.quit()
    watch = Gio.bus_watch_name_on_connection(bus, name, Gio.BusNameWatcherFlags.NONE,
                                             appeared, None)
    timer = GLib.timeout_add_seconds(NAME_TIMEOUT_S, loop.quit)
    loop.run()
    Gio.bus_unwatch_name(watch)
    if not found:
        return False
    GLib.source_remove(timer)
    return True


def main() -> int:
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(path, interface, method, args=None, reply=None):
        return bus.call_sync(SERVICE, path, interface, method, args,
                             GLib.VariantType(reply) if reply else None,
                             Gio.DBusCallFlags.NONE, TIMEOUT_MS, None)

    # mutter opens its Wayland socket before it takes its names on the bus.
    if not wait_for_name(bus, SERVICE) or not wait_for_name(bus, CAST):
        print("error mutter's remote-desktop interface never came on the bus", flush=True)
        return 1
    session = call("/org/gnome/Mutter/RemoteDesktop", SERVICE, "CreateSession",
                   reply="(o)").unpack()[0]
    # A screen cast of the monitor, linked to the session, gives the pointer
    # absolute positions (relative motions are accelerated).
    session_id = call(session, "org.freedesktop.DBus.Properties", "Get",
                      GLib.Variant("(ss)", (SESSION, "SessionId")), "(v)").unpack()[0]
    cast = call("/org/gnome/Mutter/ScreenCast", CAST, "CreateSession",
                GLib.Variant("(a{sv})", ({"remote-desktop-session-id":
                                          GLib.Variant("s", session_id)},)), "(o)").unpack()[0]
    stream = call(cast, CAST + ".Session", "RecordMonitor",
                  GLib.Variant("(sa{sv})", ("", {})), "(o)").unpack()[0]
    call(session, SESSION, "Start")
    shift = 0xFFE1
    for pressed in (True, False):
        call(session, SESSION, "NotifyKeyboardKeysym", GLib.Variant("(ub)", (shift, pressed)))
    # A first motion gives the seat its pointer.
    call(session, SESSION, "NotifyPointerMotionAbsolute", GLib.Variant("(sdd)", (stream, 0, 0)))
    print("ready", flush=True)

    for line in sys.stdin:
        words = line.split()
        try:
            if words[0] == "key":
                call(session, SESSION, "NotifyKeyboardKeysym",
                     GLib.Variant("(ub)", (int(words[1], 0), words[2] == "1")))
            elif words[0] == "pointer":
                call(session, SESSION, "NotifyPointerMotionAbsolute",
                     GLib.Variant("(sdd)", (stream, float(words[1]), float(words[2]))))
            elif words[0] == "button":
                call(session, SESSION, "NotifyPointerButton",
                     GLib.Variant("(ib)", (int(words[1]), words[2] == "1")))
            else:
                print(f"error unknown command {words[0]}", flush=True)
                continue
        except (GLib.Error, IndexError, ValueError) as error:
            print(f"error {error}", flush=True)
            continue
        print("ok", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
