# SPDX-License-Identifier: MIT
"""The desktop portal's settings of a GNOME session, for gnome_desktop.py.

    /usr/bin/python3 gnome_portal.py        (on mutter's session bus)

A GNOME session answers org.freedesktop.portal.Settings (xdg-desktop-portal
with its GNOME backend); toolkits read the title-bar layout and the colour
scheme from it. Qt 6.8's adwaita window decoration, for one, draws its
title-bar buttons only where the portal's "button-layout" puts them. This
process owns org.freedesktop.portal.Desktop and answers with GNOME's default
settings until it is ended. It prints "ready" once the name is its own.

It needs Debian's python3-gi, so it is run with /usr/bin/python3.
"""

import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
INTERFACE = "org.freedesktop.portal.Settings"

# GNOME's defaults: the close button alone, at the right; the default scheme.
SETTINGS = {
    "org.gnome.desktop.wm.preferences": {"button-layout": GLib.Variant("s", "appmenu:close")},
    "org.freedesktop.appearance": {"color-scheme": GLib.Variant("u", 0)},
}

XML = f"""
<node>
  <interface name="{INTERFACE}">
    <method name="ReadAll">
      <arg type="as" name="namespaces" direction="in"/>
      <arg type="a{{sa{{sv}}}}" name="value" direction="out"/>
    </method>
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""


def wanted(namespace: str, patterns: list) -> bool:
    """Whether ReadAll's namespace patterns (a trailing "*" matches any
    ending; none at all match everything) take in the namespace."""
    if not patterns or "" in patterns:
        return True
    return any(namespace.startswith(p[:-1]) if p.endswith("*") else namespace == p
               for p in patterns)


def on_call(_bus, _sender, _path, _interface, method, args, invocation):
    if method == "ReadAll":
        found = {ns: values for ns, values in SETTINGS.items() if wanted(ns, args.unpack()[0])}
        invocation.return_value(GLib.Variant("(a{sa{sv}})", (found,)))
        return
    namespace, key = args.unpack()
    value = SETTINGS.get(namespace, {}).get(key)
    if value is None:
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound",
                                     f"no setting {namespace} {key}")
    elif method == "Read":  # version 1 wraps the value once more
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", value),)))
    else:
        invocation.return_value(GLib.Variant("(v)", (value,)))


def on_property(*_):
    return GLib.Variant("u", 2)


def main() -> int:
    loop = GLib.MainLoop()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    bus.register_object(PATH, info, on_call, on_property, None)

    def acquired(*_):
        print("ready", flush=True)

    def lost(*_):
        print(f"error {NAME} is someone else's", flush=True)
        loop.quit()

    Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE, acquired, lost)
    loop.run()
    return 1


if __name__ == "__main__":
    sys.exit(main())
