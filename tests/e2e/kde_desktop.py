# SPDX-License-Identifier: MIT
"""A private KDE Plasma desktop for end-to-end tests: headless KWin.

    from kde_desktop import KdeDesktop

    with KdeDesktop() as desk:                 # KWin + its Xwayland, torn down on exit
        prog = desk.run(["./zorvane"])         # an X11 client through Xwayland
        win = desk.wait_window("Zorvane編集ツール　Ver1.04", pid=prog.pid)
        desk.click(win, 30, 20)
        ...
        desk.read_clipboard()                  # the X11 clipboard (xclip)
        desk.read_wayland_clipboard()          # the same through KWin (wl-paste)

    prog = desk.run(["./zorvane"], env=desk.wayland_env())   # a Wayland client

What it starts: a session bus of its own, then KWin (``kwin_wayland
--virtual``, 1280x1024, no lock screen, no global shortcuts) with a rootless
Xwayland, in a private runtime directory and home. KWin renders with Mesa's
software rasteriser. Debian's kwin_wayland carries a file capability that an
unprivileged container refuses to execute, so a copy of the binary (named
kwin_wayland, which KWin needs) runs from the desktop's directory.

What it offers: everything ``Desktop`` offers for X11 clients, on Xwayland's
display (xdotool's keys and clicks through XTEST reach X11 clients; KWin is
their window manager). KWin has no virtual-keyboard protocol and the headless
seat has no input devices, so a Wayland client gets no keys or clicks here;
it can be driven through the accessibility stack (AT-SPI on this desktop's
session bus). KWin offers wlr-data-control, so ``wl-paste`` and ``wl-copy``
reach the Wayland clipboard, which KWin keeps in step with the X11 one.

``KdeDesktop.available()`` tells whether it can run here.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import shutil
import subprocess
from pathlib import Path
from typing import Optional

from desktop import (START_TIMEOUT, TOOL_TIMEOUT, WINDOW_TIMEOUT, DesktopError, Program,
                     become_subreaper, wait_until)
from sway_desktop import SwayDesktop
from x11_desktop import Desktop

__all__ = ["KdeDesktop"]

KWIN = "/usr/bin/kwin_wayland"


_KEY_PRESS, _KEY_RELEASE = 2, 3
_KEY_PRESS_MASK, _KEY_RELEASE_MASK = 1 << 0, 1 << 1


class _XKeyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("root", ctypes.c_ulong), ("subwindow", ctypes.c_ulong),
                ("time", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("x_root", ctypes.c_int), ("y_root", ctypes.c_int), ("state", ctypes.c_uint),
                ("keycode", ctypes.c_uint), ("same_screen", ctypes.c_int)]


class _XEvent(ctypes.Union):
    # Xlib's XEvent is 24 longs whatever the kind.
    _fields_ = [("key", _XKeyEvent), ("pad", ctypes.c_long * 24)]


def _xlib() -> ctypes.CDLL:
    """libX11 with the signatures used here."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XAutoRepeatOff.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    return x11


class KdeDesktop(Desktop):
    # Services the session bus starts for KWin or the programs inherit the
    # private runtime directory; it tells this session's processes apart.
    _marker_variable = "XDG_RUNTIME_DIR"
    TOOLS = ("Xwayland", "xdotool", "xclip", "xprop", "xwininfo", "dbus-daemon", "wl-paste",
             "wl-copy")
    SOCKET = "wayland-kde"

    def __init__(self):
        super().__init__(window_manager=False)
        self.home = self.tmp / "home"
        self.home.mkdir()
        # KWin tells its Wayland clients, Xwayland among them, to repeat no
        # key: Xwayland repeats as the compositor says, whatever X's own
        # setting (see _no_key_repeat).
        (self.home / ".config").mkdir()
        (self.home / ".config" / "kcminputrc").write_text("[Keyboard]\nKeyRepeat=nothing\n")
        self.bus_address = f"unix:path={self.runtime_dir / 'bus'}"
        self.wayland_display: Optional[str] = None
        self.kwin: Optional[Program] = None

    @classmethod
    def available(cls) -> Optional[str]:
        """None when it can run here, else why not."""
        if not Path(KWIN).exists():
            return "kwin_wayland is not installed (kwin-wayland)"
        for tool in cls.TOOLS:
            if shutil.which(tool) is None:
                return f"{tool} is not installed"
        return None

    # A started desktop for one test, closed after it; the test is skipped
    # when KWin cannot run here.
    for_test = classmethod(SwayDesktop.for_test.__func__)

    # ----------------------------------------------------------------- life

    def start(self) -> None:
        missing = self.available()
        if missing:
            raise DesktopError(missing)
        become_subreaper()
        self._services.append(self._spawn(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile",
             f"--address={self.bus_address}"], "dbus-daemon"))
        wait_until((self.runtime_dir / "bus").exists, START_TIMEOUT, "the session bus")
        kwin = self.tmp / "kwin" / "kwin_wayland"
        kwin.parent.mkdir()
        shutil.copyfile(KWIN, kwin)
        kwin.chmod(0o755)
        # KWin starts its arguments once Xwayland is up, with DISPLAY set;
        # this one says which display that is.
        reported = self.tmp / "xwayland-display"
        report = f"sh -c 'printf %s \"$DISPLAY\" > {reported}'"
        self.kwin = self._spawn(
            [str(kwin), "--virtual", "--socket", self.SOCKET, "--width", "1280", "--height",
             "1024", "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities",
             "--xwayland", report], "kwin_wayland", env=self._kwin_env())
        self._services.append(self.kwin)
        try:
            wait_until(lambda: reported.exists() and reported.read_text().startswith(":"),
                       START_TIMEOUT, "KWin to start Xwayland")
        except DesktopError:
            raise DesktopError(self._failure("KWin and its Xwayland")) from None
        self.display = reported.read_text().strip()
        self.wayland_display = self.SOCKET
        self._no_key_repeat()
        # The first key sent moves X's core keyboard over to the XTEST
        # device, which X announces to every client as a new keymap; sent
        # here, before any client of the test exists.
        self._tool(["xdotool", "key", "shift"])

    def _no_key_repeat(self) -> None:
        """Turns X's key repeat off. KWin draws every frame in software, and
        on a crowded machine Xwayland may read a key's release from xdotool
        more than the repeat delay (660 ms) after its press: the key is then
        typed twice. No key of a test is meant to repeat."""
        x11 = _xlib()
        connection = x11.XOpenDisplay(self.display.encode())
        if not connection:
            raise DesktopError(self._failure(f"Xwayland's display {self.display} to open"))
        try:
            x11.XAutoRepeatOff(connection)
            x11.XSync(connection, 0)
        finally:
            x11.XCloseDisplay(connection)

    def _kwin_env(self) -> dict:
        env = self.env()
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_IM_MODULE",
                     "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"):
            env.pop(name, None)
        env.update({"XDG_SESSION_TYPE": "wayland"})
        return env

    def env(self, extra: Optional[dict] = None) -> dict:
        """The environment of an X11 client in a Plasma Wayland session."""
        env = super().env()
        env.update({"HOME": str(self.home), "XDG_CONFIG_HOME": str(self.home / ".config"),
                    "XDG_DATA_HOME": str(self.home / ".local" / "share"),
                    "XDG_CACHE_HOME": str(self.home / ".cache"),
                    "DBUS_SESSION_BUS_ADDRESS": self.bus_address,
                    "XDG_SESSION_TYPE": "wayland", "XDG_CURRENT_DESKTOP": "KDE",
                    "KDE_FULL_SESSION": "true"})
        if self.wayland_display:
            env["WAYLAND_DISPLAY"] = self.wayland_display
        if not self.display:
            # Before Xwayland is up (the bus, KWin): no display at all; an
            # empty one makes the bus's services fail to open it.
            env.pop("DISPLAY", None)
        if extra:
            env.update(extra)
        return env

    def wayland_env(self, extra: Optional[dict] = None) -> dict:
        """Additions to env() that make a Qt program a Wayland client."""
        env = {"QT_QPA_PLATFORM": "wayland"}
        if extra:
            env.update(extra)
        return env

    def stop_x_server(self) -> None:
        """Ends KWin, and Xwayland with it, as at the end of a session."""
        if self.kwin is not None:
            self.kwin.kill()

    def wait_window(self, title: str, pid: Optional[int] = None, exact: bool = True,
                    timeout: float = WINDOW_TIMEOUT) -> int:
        """A window with that title once it is shown and drawn: KWin maps an
        X11 window before its client has drawn into it, and on a crowded
        machine a picture taken at once shows an empty window."""
        window = super().wait_window(title, pid, exact, timeout)
        wait_until(lambda: self._drawn(window), timeout, f"window {title!r} to be drawn",
                   interval=0.1)
        return window

    def _drawn(self, window: int) -> bool:
        """Whether a picture of the window shows more than one colour."""
        try:
            done = subprocess.run(["import", "-window", str(window), "ppm:-"],
                                  capture_output=True, env=self.env(), timeout=TOOL_TIMEOUT)
        except subprocess.TimeoutExpired:
            return False
        if done.returncode != 0 or not done.stdout.startswith(b"P6"):
            return False
        # P6, width, height, maximum value, then the pixels.
        header = done.stdout.split(maxsplit=4)
        if len(header) < 5:
            return False
        pixels = header[4]
        return pixels.count(pixels[:3]) * 3 != len(pixels)

    def activate(self, window: int, timeout: float = TOOL_TIMEOUT) -> None:
        """Makes the window the active one, then waits until it has X's
        keyboard focus as well: KWin may name the active window before it
        has moved the focus there, and keys sent meanwhile go elsewhere."""
        super().activate(window, timeout)
        wait_until(lambda: self._tool(["xdotool", "getwindowfocus", "-f"], check=False).strip()
                   == str(window), timeout, f"window {window:#x} to have the keyboard focus")

    def key(self, window: int, *keys: str) -> None:
        """Activates the window and presses the keys, as Desktop.key does,
        but a key held with modifiers ("ctrl+a", "alt+h", "shift+Tab") goes
        to the window as a sent event that carries its modifiers.

        Each time KWin gives a window the keyboard it tells Xwayland the
        seat's modifiers, none, and Xwayland takes them as the keyboard's
        state, forgetting a modifier that xdotool holds through XTEST. KWin
        may do so well after X's focus has moved (once the window's surface
        is known to it), and when that falls between xdotool's Ctrl and its
        A, "ctrl+a" types an "a". Qt reads a sent key's modifiers from the
        event itself. (xdotool's own --window sends through XTEST as soon as
        the window has the focus, so it is no way round this.)"""
        self.activate(window)
        for key in keys:
            if "+" in key:
                self._send_key(window, key)
            else:
                self._tool(["xdotool", "key", "--clearmodifiers", key])

    # X's modifier masks by the names the tests use.
    _MASKS = {"shift": 1 << 0, "ctrl": 1 << 2, "alt": 1 << 3, "super": 1 << 6}

    def _send_key(self, window: int, combination: str) -> None:
        """Sends a press and a release of a key with modifiers ("ctrl+a") to
        the window with XSendEvent, the modifiers in the events' state."""
        *modifiers, name = combination.split("+")
        try:
            state = sum(self._MASKS[m] for m in modifiers)
        except KeyError as unknown:
            raise DesktopError(f"no modifier named {unknown} in {combination!r}") from None
        x11 = _xlib()
        connection = x11.XOpenDisplay(self.display.encode())
        if not connection:
            raise DesktopError(self._failure(f"Xwayland's display {self.display} to open"))
        try:
            keysym = x11.XStringToKeysym(name.encode())
            keycode = x11.XKeysymToKeycode(connection, keysym) if keysym else 0
            if not keycode:
                raise DesktopError(f"no key for {name!r} in {combination!r} on this keyboard")
            root = x11.XDefaultRootWindow(connection)
            for kind, mask in ((_KEY_PRESS, _KEY_PRESS_MASK), (_KEY_RELEASE, _KEY_RELEASE_MASK)):
                event = _XEvent()
                event.key = _XKeyEvent(type=kind, send_event=1, display=connection, window=window,
                                       root=root, subwindow=0, time=0, x=1, y=1, x_root=1,
                                       y_root=1, state=state, keycode=keycode, same_screen=1)
                if not x11.XSendEvent(connection, window, 1, mask, ctypes.byref(event)):
                    raise DesktopError(f"X refused to send {combination!r} to window {window:#x}")
            x11.XSync(connection, 0)
        finally:
            x11.XCloseDisplay(connection)

    def screenshot(self, path: "os.PathLike[str] | str", window: Optional[int] = None) -> Path:
        """Saves a PNG of one window. Xwayland is rootless (there is no
        picture of the whole screen), and it has none of a window until KWin
        has shown the window's first frame: asked again until then."""
        if window is None:
            raise DesktopError("a rootless Xwayland has no picture of the screen; name a window")
        path = Path(path)

        def taken() -> bool:
            try:
                done = subprocess.run(["import", "-window", str(window), str(path)],
                                      capture_output=True, env=self.env(), timeout=TOOL_TIMEOUT)
            except subprocess.TimeoutExpired:
                return False
            return done.returncode == 0

        wait_until(taken, WINDOW_TIMEOUT, f"a picture of window {window:#x}", interval=0.1)
        return path

    def _marker(self) -> Optional[str]:
        return str(self.runtime_dir)

    # ------------------------------------------------------------ clipboard

    # wl-paste and wl-copy in this desktop's environment, as on sway: the
    # content for a type, None when empty or refused; a copy as a Wayland
    # program makes it.
    read_wayland_clipboard = SwayDesktop.read_clipboard
    copy_to_wayland_clipboard = SwayDesktop.copy_to_clipboard
