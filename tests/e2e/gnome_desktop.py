# SPDX-License-Identifier: MIT
"""A private GNOME desktop for end-to-end tests: headless mutter.

    from gnome_desktop import GnomeDesktop

    with GnomeDesktop(x11=False) as desk:        # Wayland clients
        prog = desk.run(["./zorvane"])
        form = desk.wait_window("Zorvane編集ツール　Ver1.04")
        desk.click(form, 30, 20)                 # client coordinates
        desk.key(form, "Return")

What it starts: a session bus of its own (dbus-daemon), the desktop portal's settings
of a GNOME session on it (``gnome_portal.py``), PipeWire, mutter as a headless
Wayland compositor on it (``--virtual-monitor 1280x1024``) with its protocol
log (``WAYLAND_DEBUG=server``), and ``gnome_input.py``, which holds mutter's
remote-desktop session, the seat's only keyboard and pointer, for the whole
desktop. With ``x11=True`` mutter also runs Xwayland, and programs get
``DISPLAY`` and Qt's xcb platform instead of Wayland.

Events waited on, always with a bound: the windows of Wayland clients, their
titles and the keyboard focus are read from mutter's protocol log; the
pointer's place on a surface from the ``wl_pointer`` events in it (so the
position of a Wayland window, which mutter does not tell its clients, is
found by pointing at it). X11 clients are found through Xwayland with
xdotool and xwininfo, as on openbox. The clipboard is read with wl-paste.

Tools needed: mutter, PipeWire, Xwayland (for ``x11=True``), dbus-daemon, Debian's
/usr/bin/python3 with python3-gi, wl-clipboard; xdotool and x11-utils for X11
clients.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import re
import select
import shutil
import subprocess
import tempfile
import time
import unittest
from pathlib import Path
from typing import Optional

from desktop import (START_TIMEOUT, TOOL_TIMEOUT, WINDOW_TIMEOUT, DesktopError, Program, Session,
                     become_subreaper, wait_until, wl_paste)
from x11_desktop import Desktop

__all__ = ["GnomeDesktop"]

HERE = Path(__file__).resolve().parent
DEBIAN_PYTHON = "/usr/bin/python3"
SCREEN = (1280, 1024)
BTN_LEFT = 272
# Qt's own window decorations on Wayland, inside the surface. Qt 6.4's
# ("bradient"): a title bar above the window's content and a thin border
# around it, the window geometry the whole surface. Qt 6.8's on GNOME
# ("adwaita"): a shadow around the window (outside its window geometry),
# then a 1-pixel border and a 38-pixel title bar.
BRADIENT_LEFT, BRADIENT_TOP = 3, 30
ADWAITA_BORDER, ADWAITA_TITLE_BAR, ADWAITA_BUTTON = 1, 38, 24


def _xkb():
    lib = ctypes.CDLL(ctypes.util.find_library("xkbcommon") or "libxkbcommon.so.0")
    lib.xkb_keysym_from_name.restype = ctypes.c_uint32
    lib.xkb_keysym_from_name.argtypes = [ctypes.c_char_p, ctypes.c_int]
    lib.xkb_utf32_to_keysym.restype = ctypes.c_uint32
    lib.xkb_utf32_to_keysym.argtypes = [ctypes.c_uint32]
    return lib


_XKB = None

# xdotool's names, as the X11 tests write them, to XKB's.
_ALIASES = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L", "super": "Super_L"}


def keysym(name: str) -> int:
    global _XKB
    if _XKB is None:
        _XKB = _xkb()
    name = _ALIASES.get(name.lower(), name)
    value = _XKB.xkb_keysym_from_name(name.encode(), 0)
    if value == 0 and len(name) == 1:
        value = _XKB.xkb_utf32_to_keysym(ord(name))
    if value == 0:
        raise DesktopError(f"no keysym named {name!r}")
    return value


class ProtocolLog:
    """mutter's WAYLAND_DEBUG=server log, read as it grows: which surface
    each toplevel is, its title, the keyboard focus, the pointer's place."""

    # libwayland 1.22 writes objects as interface@id, 1.23 as interface#id.
    _REQUEST = re.compile(r"^\[[\d. ]+\]\s+(->\s+)?(\w+)[@#](\d+)\.(\w+)\((.*)\)\s*$")

    def __init__(self, path: Path):
        self.path = path
        self._offset = 0
        self._partial = b""
        self.xdg_surface_of: dict[int, int] = {}   # xdg_surface -> wl_surface
        self.surface_of_toplevel: dict[int, int] = {}
        # (sequence, title, wl_surface) in the order titles were set
        self.titles: list[tuple[int, str, int]] = []
        self.sizes: dict[int, tuple[int, int]] = {}  # wl_surface -> window geometry
        self.corners: dict[int, tuple[int, int]] = {}  # wl_surface -> its place in the surface
        self.focus: Optional[int] = None             # wl_surface with the keyboard
        self.focus_sequence = 0                      # when it got it
        self.commits: dict[int, int] = {}            # wl_surface -> its last commit
        self.pointer: Optional[tuple[int, float, float]] = None  # surface, x, y
        self.sequence = 0
        self.keyboard_events = 0  # keys sent to a focused client

    def update(self) -> "ProtocolLog":
        try:
            with open(self.path, "rb") as log:
                log.seek(self._offset)
                data = log.read()
        except OSError:
            return self
        self._offset += len(data)
        lines = (self._partial + data).split(b"\n")
        self._partial = lines.pop()
        for raw in lines:
            self._line(raw.decode(errors="replace"))
        return self

    def _line(self, line: str) -> None:
        match = self._REQUEST.match(line)
        if not match:
            return
        self.sequence += 1
        event, interface, number, message, args = match.groups()
        number = int(number)
        ids = [int(i) for i in re.findall(r"[@#](\d+)", args)]
        if interface == "xdg_wm_base" and message == "get_xdg_surface" and len(ids) == 2:
            self.xdg_surface_of[ids[0]] = ids[1]
        elif interface == "xdg_surface" and message == "get_toplevel" and ids:
            self.surface_of_toplevel[ids[0]] = self.xdg_surface_of.get(number, -1)
        elif interface == "xdg_surface" and message == "set_window_geometry":
            values = [int(v) for v in args.split(",")]
            self.sizes[self.xdg_surface_of.get(number, -1)] = (values[2], values[3])
            self.corners[self.xdg_surface_of.get(number, -1)] = (values[0], values[1])
        elif interface == "xdg_toplevel" and message == "set_title":
            title = args.strip()
            if title.startswith('"') and title.endswith('"'):
                title = title[1:-1]
            surface = self.surface_of_toplevel.get(number, -1)
            self.titles.append((self.sequence, title, surface))
        elif not event and interface == "wl_surface" and message == "commit":
            self.commits[number] = self.sequence
        elif event and interface == "wl_keyboard" and message == "key":
            self.keyboard_events += 1
        elif event and interface == "wl_keyboard" and message == "enter" and ids:
            self.focus = ids[0]
            self.focus_sequence = self.sequence
        elif event and interface == "wl_keyboard" and message == "leave":
            self.focus = None
        elif event and interface == "wl_pointer" and message == "enter" and ids:
            values = args.split(",")
            self.pointer = (ids[0], float(values[2]), float(values[3]))
        elif event and interface == "wl_pointer" and message == "motion" and self.pointer:
            values = args.split(",")
            self.pointer = (self.pointer[0], float(values[1]), float(values[2]))
        elif event and interface == "wl_pointer" and message == "leave":
            self.pointer = None


class GnomeDesktop(Session):
    """Headless mutter on a private session bus; see the module's text."""

    _marker_variable = "XDG_RUNTIME_DIR"

    def __init__(self, x11: bool = False):
        super().__init__()
        self.x11 = x11
        self.runtime_dir = Path(tempfile.mkdtemp(prefix="zorvane-gnome-"))
        os.chmod(self.runtime_dir, 0o700)
        self.wayland_display = "wayland-gnome"
        self.display: Optional[str] = None
        self.xauthority: Optional[str] = None
        self.bus_address: Optional[str] = None
        self.mutter_log = self.tmp / "mutter.log"
        self.log = ProtocolLog(self.mutter_log)
        self._input: Optional[Program] = None
        self._x11_helper: Optional[Desktop] = None

    @classmethod
    def available(cls, x11: bool = False) -> Optional[str]:
        """None when it can run here, else why not."""
        tools = ["mutter", "pipewire", "dbus-daemon", "wl-paste", "wl-copy"]
        if x11:
            tools += ["Xwayland", "xdotool", "xwininfo"]
        for tool in tools:
            if shutil.which(tool) is None:
                return f"{tool} is not installed"
        try:
            subprocess.run([DEBIAN_PYTHON, "-c", "from gi.repository import Gio"], check=True,
                           capture_output=True, timeout=TOOL_TIMEOUT)
        except (OSError, subprocess.SubprocessError):
            return f"{DEBIAN_PYTHON} cannot import gi (python3-gi)"
        if x11 and not os.access("/tmp/.X11-unix", os.W_OK):
            return "/tmp/.X11-unix is not writable (Xwayland needs it)"
        return None

    @classmethod
    def for_test(cls, test: unittest.TestCase, x11: bool = False) -> "GnomeDesktop":
        why = cls.available(x11)
        if why:
            test.skipTest(why)
        desk = cls(x11=x11)
        test.addCleanup(desk.close)  # also when it fails to start
        desk.start()
        return desk

    def _marker(self) -> Optional[str]:
        return str(self.runtime_dir)

    def admit(self, uid: int, gid: int) -> None:
        """Lets programs of another user onto the started desktop (mutter
        runs as the test's user): the runtime directory, mutter's Wayland
        socket and, with Xwayland, its Xauthority file become theirs."""
        paths = [self.runtime_dir, self.runtime_dir / self.wayland_display]
        if self.xauthority:
            paths.append(Path(self.xauthority))
        for path in paths:
            os.chown(path, uid, gid)

    # ----------------------------------------------------------------- life

    def start(self) -> None:
        why = self.available(self.x11)
        if why:
            raise DesktopError(why)
        become_subreaper()
        self._start_bus()
        self._start_portal()
        # PipeWire carries mutter's screen casts; the input session needs one.
        self._services.append(self._spawn(["pipewire"], "pipewire",
                                          env=self._service_env({})))
        wait_until(lambda: (self.runtime_dir / "pipewire-0").exists(), START_TIMEOUT,
                   "PipeWire's socket")
        args = ["mutter", "--wayland", "--headless", f"--wayland-display={self.wayland_display}",
                "--virtual-monitor", f"{SCREEN[0]}x{SCREEN[1]}"]
        if not self.x11:
            args.append("--no-x11")
        with open(self.mutter_log, "wb") as out:
            popen = subprocess.Popen(args, env=self._service_env({"WAYLAND_DEBUG": "server"}),
                                     stdin=subprocess.DEVNULL, stdout=out,
                                     stderr=subprocess.STDOUT, start_new_session=True)
        self._services.append(Program(popen, args, self.mutter_log))
        try:
            wait_until(lambda: (self.runtime_dir / self.wayland_display).exists(), START_TIMEOUT,
                       "mutter's Wayland socket")
            if self.x11:
                self.display = wait_until(self._x11_display, START_TIMEOUT,
                                          "mutter to start Xwayland")
                # mutter's Xwayland admits the clients that know its cookie.
                self.xauthority = str(wait_until(
                    lambda: next(self.runtime_dir.glob(".mutter-Xwaylandauth.*"), None),
                    START_TIMEOUT, "mutter's Xauthority file"))
                # mutter starts Xwayland when the first X client connects;
                # the first answer may take a while on a busy machine.
                self._tool(["xdotool", "getdisplaygeometry"], timeout=START_TIMEOUT)
        except DesktopError:
            raise DesktopError(self._failure("mutter to start")) from None
        self._start_input()

    def _service_env(self, extra: dict) -> dict:
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XAUTHORITY",
                     "SESSION_MANAGER", "SWAYSOCK"):
            env.pop(name, None)
        env.update({"XDG_RUNTIME_DIR": str(self.runtime_dir), "HOME": str(self.tmp),
                    "XDG_CONFIG_HOME": str(self.tmp / "config"), "LANG": "C.UTF-8",
                    "LC_ALL": "C.UTF-8"})
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        env.update(extra)
        return env

    def _start_bus(self) -> None:
        read_end, write_end = os.pipe()
        log = self.tmp / "dbus.log"
        args = ["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"]
        try:
            with open(log, "wb") as out:
                popen = subprocess.Popen(args, env=self._service_env({}), pass_fds=(write_end,),
                                         stdin=subprocess.DEVNULL, stdout=out,
                                         stderr=subprocess.STDOUT, start_new_session=True)
        finally:
            os.close(write_end)
        self._services.append(Program(popen, args, log))
        address = b""
        deadline = time.monotonic() + START_TIMEOUT
        try:
            while not address.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [],
                                            max(0.0, deadline - time.monotonic()))
                chunk = os.read(read_end, 256) if ready else b""
                if not chunk:
                    raise DesktopError(self._failure("the session bus to start"))
                address += chunk
        finally:
            os.close(read_end)
        self.bus_address = address.decode().strip()

    def _start_portal(self) -> None:
        """The desktop portal's settings, as a GNOME session has them
        (gnome_portal.py): Qt's adwaita title bar takes its buttons from them."""
        args = [DEBIAN_PYTHON, str(HERE / "gnome_portal.py")]
        log = self.tmp / "portal.log"
        with open(log, "wb") as err:
            popen = subprocess.Popen(args, env=self._service_env({}), stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=err, start_new_session=True)
        portal = Program(popen, args, log)
        self._services.append(portal)
        ready, _, _ = select.select([popen.stdout], [], [], START_TIMEOUT)
        line = popen.stdout.readline().decode(errors="replace").strip() if ready else ""
        if line != "ready":
            raise DesktopError(f"the portal's settings did not start: {line or 'no answer'}\n"
                               f"{portal.output_tail()}")

    def _x11_display(self) -> Optional[str]:
        try:
            text = self.mutter_log.read_text(errors="replace")
        except OSError:
            return None
        found = re.search(r"Using public X11 display (:\d+)", text)
        return found.group(1) if found else None

    def _start_input(self) -> None:
        args = [DEBIAN_PYTHON, str(HERE / "gnome_input.py")]
        log = self.tmp / "input.log"
        with open(log, "wb") as err:
            popen = subprocess.Popen(args, env=self._service_env({}), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=err, start_new_session=True)
        self._input = Program(popen, args, log)
        self._services.append(self._input)
        answer = self._answer(START_TIMEOUT)
        if answer != "ready":
            raise DesktopError(f"mutter's remote-desktop session did not start: {answer}\n"
                               f"{self._input.output_tail()}")

    def _answer(self, timeout: float) -> str:
        out = self._input.popen.stdout
        ready, _, _ = select.select([out], [], [], timeout)
        line = out.readline().decode(errors="replace").strip() if ready else ""
        if not line:
            raise DesktopError(self._failure("an answer from the remote-desktop session") +
                               f"\n{self._input.output_tail()}")
        return line

    def _send(self, command: str) -> None:
        self._input.popen.stdin.write(command.encode() + b"\n")
        self._input.popen.stdin.flush()
        answer = self._answer(TOOL_TIMEOUT)
        if answer != "ok":
            raise DesktopError(f"{command}: {answer}")

    def close(self) -> None:
        super().close()
        shutil.rmtree(self.runtime_dir, ignore_errors=True)

    def env(self, extra: Optional[dict] = None) -> dict:
        env = self._service_env({"XDG_CURRENT_DESKTOP": "GNOME", "XDG_SESSION_DESKTOP": "gnome"})
        # The programs keep the test's own HOME (fonts, caches) as elsewhere.
        env["HOME"] = os.environ.get("HOME", str(self.tmp))
        env.pop("XDG_CONFIG_HOME", None)
        env["WAYLAND_DISPLAY"] = self.wayland_display
        if self.x11:
            env.update({"DISPLAY": self.display or "", "QT_QPA_PLATFORM": "xcb",
                        "XDG_SESSION_TYPE": "wayland", "XAUTHORITY": self.xauthority or ""})
        else:
            env.update({"QT_QPA_PLATFORM": "wayland", "XDG_SESSION_TYPE": "wayland"})
        if extra:
            env.update(extra)
        return env

    # ------------------------------------------------------------- keyboard

    def press(self, *keys: str) -> None:
        """Presses each key in turn; "ctrl+a" holds the modifiers over it."""
        for combination in keys:
            names = combination.split("+") if len(combination) > 1 else [combination]
            symbols = [keysym(n) for n in names]
            for symbol in symbols:
                self._send(f"key {symbol:#x} 1")
            for symbol in reversed(symbols):
                self._send(f"key {symbol:#x} 0")

    def type_text(self, window: int, text: str) -> None:
        self.focus(window)
        for character in text:
            symbol = keysym(character)
            self._send(f"key {symbol:#x} 1")
            self._send(f"key {symbol:#x} 0")

    def key(self, window: int, *keys: str) -> None:
        """Waits until the window has the keyboard, then presses the keys."""
        self.focus(window)
        self.press(*keys)

    # -------------------------------------------------------------- pointer

    def move_pointer(self, x: float, y: float) -> None:
        """Puts the pointer at (x, y) on the screen."""
        self._send(f"pointer {x} {y}")

    def click_at(self, x: float, y: float) -> None:
        self.move_pointer(x, y)
        self._send(f"button {BTN_LEFT} 1")
        self._send(f"button {BTN_LEFT} 0")

    # -------------------------------------------------------------- windows
    #
    # A window is named by a number: on Wayland its wl_surface's id in
    # mutter's log, on X11 its X window id.

    def windows(self, title: str, after: int = 0) -> list[int]:
        """Windows given that title (the latest first), on Wayland those
        whose title was set after log event ``after``."""
        if self.x11:
            out = self._tool(["xdotool", "search", "--onlyvisible", "--name",
                              f"^{re.escape(title)}$"], check=False)
            # mutter 44 and later draw X11 frames in a client of their own
            # (mutter-x11-frames), whose frame windows bear the title too.
            frames = self._tool(["xdotool", "search", "--class", "^mutter-x11-frames$"],
                                check=False)
            return [int(w) for w in out.split() if w not in frames.split()]
        self.log.update()
        return [surface for seq, name, surface in reversed(self.log.titles)
                if name == title and seq > after]

    def wait_window(self, title: str, after: int = 0, timeout: float = WINDOW_TIMEOUT) -> int:
        found = wait_until(lambda: self.windows(title, after), timeout,
                           f"a window titled {title!r}")
        return found[0]

    def focused(self) -> Optional[int]:
        """The window with the keyboard focus. On Wayland a surface counts
        only once it has been given the focus after its latest title was
        set (Qt makes each dialog anew, and may reuse a closed one's id),
        and has then been drawn again: Qt draws its title bar as active once
        it has taken the focus in, and a key that comes before that may be
        lost."""
        if self.x11:
            out = self._tool(["xdotool", "getactivewindow"], check=False).strip()
            return int(out) if out.isdigit() else None
        log = self.log.update()
        titled = max((seq for seq, _, surface in log.titles if surface == log.focus), default=0)
        ready = log.focus_sequence > titled and log.commits.get(log.focus, 0) > log.focus_sequence
        return log.focus if ready else None

    def focus(self, window: int, timeout: float = WINDOW_TIMEOUT) -> None:
        """Waits until the window has the keyboard focus (mutter gives it to
        a new window, and back to the form when a dialog closes)."""
        wait_until(lambda: self.focused() == window, timeout,
                   f"window {window} to have the keyboard focus")

    # An X11 window's client area on the screen, as on openbox (xwininfo).
    x11_geometry = Desktop.window_geometry

    def origin(self, window: int) -> tuple[float, float]:
        """Where the window's content begins on the screen. For a Wayland
        window, which mutter places where it likes and does not say where:
        the pointer is put on the points of a grid finer than the window
        until mutter reports it on the window's surface, with the surface's
        own coordinates of that point. mutter shows a new window growing
        into its place; the place counts once a second point agrees. For an
        X11 window: its place in Xwayland, once the pointer agrees."""
        self.focus(window)  # the pointer's events are waited for behind a key's
        if self.x11:
            return wait_until(lambda: self._x11_origin(window), WINDOW_TIMEOUT,
                              f"window {window:#x} to settle in its place", interval=0.1)
        return wait_until(lambda: self._surface_origin(window), WINDOW_TIMEOUT,
                          f"window {window} to settle in its place", interval=0.1)

    def _x11_origin(self, window: int) -> Optional[tuple[float, float]]:
        """The X window's place, once the pointer put there is there for
        Xwayland too (while mutter shows the window growing, it is not)."""
        x, y, _, _ = self.x11_geometry(window)
        self.move_pointer(x + 20, y + 20)
        self.sync()
        out = self._tool(["xdotool", "getmouselocation"], check=False)
        found = re.match(r"x:(-?\d+) y:(-?\d+)", out)
        if found and (int(found.group(1)), int(found.group(2))) == (x + 20, y + 20):
            return float(x), float(y)
        return None

    def _pointer_on(self, window: int, x: float, y: float) -> Optional[tuple[float, float]]:
        """The surface's own coordinates of (x, y), when it is on it."""
        self.move_pointer(x, y)
        self.sync()
        place = self.log.update().pointer
        return (place[1], place[2]) if place and place[0] == window else None

    def _surface_origin(self, window: int) -> Optional[tuple[float, float]]:
        step = 100
        for y in range(step // 2, SCREEN[1], step):
            for x in range(step // 2, SCREEN[0], step):
                local = self._pointer_on(window, x, y)
                if not local:
                    continue
                surface = (x - local[0], y - local[1])
                check = self._pointer_on(window, surface[0] + 20, surface[1] + 20)
                if check != (20.0, 20.0):
                    return None
                left, top = self.content_offset(window)
                return (surface[0] + left, surface[1] + top)
        return None

    def adwaita(self, window: int) -> bool:
        """Whether Qt decorates the window with its adwaita decoration (a
        shadow outside the window geometry) rather than bradient (none)."""
        return self.log.update().corners.get(window, (0, 0)) != (0, 0)

    def content_offset(self, window: int) -> tuple[float, float]:
        """Where a Wayland window's content begins in its surface."""
        if self.adwaita(window):
            x, y = self.log.corners[window]
            return (x + ADWAITA_BORDER, y + ADWAITA_BORDER + ADWAITA_TITLE_BAR)
        return (BRADIENT_LEFT, BRADIENT_TOP)

    def close_button(self, window: int, origin: tuple[float, float]) -> tuple[float, float]:
        """The middle of the close button in Qt's title bar of a Wayland
        window whose content begins at ``origin`` on the screen."""
        width, _ = self.log.update().sizes[window]
        left, top = self.content_offset(window)
        if self.adwaita(window):
            x, y = self.log.corners[window]
            # right end of the title bar: a 12-pixel gap, the button
            geometry = (origin[0] - (left - x), origin[1] - (top - y))
            return (geometry[0] + width - 12 - ADWAITA_BUTTON / 2,
                    geometry[1] + ADWAITA_TITLE_BAR / 2)
        return (origin[0] - left + width - 12, origin[1] - 15)

    def sync(self, timeout: float = TOOL_TIMEOUT) -> None:
        """Returns once mutter has sent out the events of every input given
        so far: a Shift press and release after them reaches the focused
        client after them."""
        before = self.log.update().keyboard_events
        self.press("Shift_L")
        wait_until(lambda: self.log.update().keyboard_events >= before + 2, timeout,
                   "the keyboard events of a Shift press to be sent")

    def click(self, window: int, x: int, y: int, origin: Optional[tuple[float, float]] = None
              ) -> None:
        """Clicks at (x, y) in the window's content."""
        ox, oy = origin or self.origin(window)
        self.click_at(ox + x, oy + y)

    # ------------------------------------------------------------ clipboard

    def read_clipboard(self, mime: str = "text/plain;charset=utf-8",
                       timeout: float = TOOL_TIMEOUT) -> Optional[bytes]:
        return wl_paste(self.env(), mime, timeout)
