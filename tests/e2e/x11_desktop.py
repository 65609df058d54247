# SPDX-License-Identifier: MIT
"""A private X desktop for end-to-end tests (Python 3 standard library only).

    from x11_desktop import Desktop

    with Desktop() as desk:                      # Xvfb + openbox, torn down on exit
        prog = desk.run(["./zorvane"])           # DISPLAY set, Qt on xcb
        win = desk.wait_window("Zorvane編集ツール　Ver1.04", pid=prog.pid)
        desk.click(win, 30, 20)                  # client coordinates of the window
        box = desk.wait_window("タグ作成完了！")
        desk.key(box, "Return")
        assert prog.wait() == 0
        assert desk.read_clipboard() == "…".encode()

What it starts: Xvfb on a free display (``-displayfd``), screen 1280x1024x24,
no TCP, no key repeat within a minute (a key that a test holds, to let it go
as a person does, never repeats however long a busy machine makes the hold);
openbox as the window manager (waited for until it has set itself up,
its key bindings kept grabbed when the keymap is announced anew); optionally a
clipboard manager (``Desktop(clipboard_manager="parcellite")``). Every program
started with ``run`` gets ``DISPLAY``, ``QT_QPA_PLATFORM=xcb``, a UTF-8 locale,
no ``WAYLAND_DISPLAY`` and a private ``XDG_RUNTIME_DIR``; it runs in its own
process group. Waits, clean-up and errors as every desktop's (desktop.py).

Tools needed: Xvfb, openbox, xdotool, xclip, xprop and xwininfo (x11-utils),
import (imagemagick); parcellite or diodon for the clipboard-manager case.
"""

from __future__ import annotations

import os
import re
import select
import shlex
import shutil
import subprocess
import time
from pathlib import Path
from typing import Optional

from desktop import (START_TIMEOUT, TOOL_TIMEOUT, WINDOW_TIMEOUT, DesktopError, Program, Session,
                     become_subreaper, wait_until)

__all__ = ["Desktop"]


class Desktop(Session):
    """A private Xvfb with openbox (and optionally a clipboard manager)."""

    def __init__(self, clipboard_manager: Optional[str] = None,
                 screen: str = "1280x1024x24", window_manager: bool = True):
        super().__init__()
        self.clipboard_manager = clipboard_manager
        self.screen = screen
        self.window_manager = window_manager
        self.display: Optional[str] = None
        self.runtime_dir = self.tmp / "runtime"
        self.runtime_dir.mkdir(mode=0o700)

    def _marker(self) -> Optional[str]:
        return self.display

    # ----------------------------------------------------------------- life

    def start(self) -> None:
        for tool in ("Xvfb", "xdotool", "xclip", "xprop", "xwininfo"):
            if shutil.which(tool) is None:
                raise DesktopError(f"{tool} is not installed (see scripts/dev.sh test_packages)")
        become_subreaper()
        self._start_x()
        if self.window_manager:
            self._start_window_manager()
        if self.clipboard_manager:
            self._start_clipboard_manager(self.clipboard_manager)

    def _start_x(self) -> None:
        read_end, write_end = os.pipe()
        log = self.tmp / "xvfb.log"
        try:
            with open(log, "wb") as out:
                popen = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen,
                     "-nolisten", "tcp", "-noreset", "-ardelay", "60000"],
                    stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                    pass_fds=(write_end,), start_new_session=True)
        finally:
            os.close(write_end)
        self._services.insert(0, Program(popen, ["Xvfb"], log))
        number = b""
        deadline = time.monotonic() + START_TIMEOUT
        try:
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                ready, _, _ = select.select([read_end], [], [], max(0.0, left))
                if not ready:
                    raise DesktopError(self._failure("Xvfb to report its display"))
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise DesktopError(self._failure("Xvfb to start (it ended)"))
                number += chunk
        finally:
            os.close(read_end)
        self.display = ":" + number.decode().strip()

    def _start_window_manager(self) -> None:
        # openbox names itself the screen's window manager at the start of
        # its set-up; a window mapped before the set-up has ended may stay
        # unmapped, its request read and then left waiting for an event that
        # never comes. The command it runs once it is set up is what says
        # that it is ready.
        ready = self.tmp / "openbox-ready"
        args = ["openbox", "--sm-disable", "--startup", f"touch {shlex.quote(str(ready))}"]
        config = self._openbox_config()
        if config:
            args += ["--config-file", str(config)]
        self._services.append(self._spawn(args, "openbox"))
        try:
            wait_until(ready.exists, START_TIMEOUT, "openbox")
        except DesktopError:
            raise DesktopError(self._failure("openbox to manage the screen")) from None

    def _openbox_config(self) -> Optional[Path]:
        """The system's openbox configuration, with key bindings that stay
        grabbed when the keymap is announced as changed; None when there is
        none to start from (openbox then uses its own).

        The first key xdotool sends on a new X server moves the core
        keyboard over to the XTEST device, which the server announces to
        every client as a new keymap. openbox answers that by releasing
        every key binding and grabbing it anew; on a busy machine a key
        combination sent meanwhile (Alt+F4) passes the window manager by
        and goes to the focused window, which does nothing with it. The
        keymap itself never changes here, so nothing needs grabbing anew."""
        dirs = os.environ.get("XDG_CONFIG_DIRS") or "/etc/xdg"
        for base in dirs.split(":"):
            source = Path(base) / "openbox" / "rc.xml"
            if source.is_file():
                break
        else:
            return None
        text, found = re.subn(r"<keyboard>",
                              "<keyboard>\n  <rebindOnMappingNotify>no</rebindOnMappingNotify>",
                              source.read_text(errors="replace"), count=1)
        if not found:
            return None
        config = self.tmp / "openbox-rc.xml"
        config.write_text(text)
        return config

    def _start_clipboard_manager(self, name: str) -> None:
        if shutil.which(name) is None:
            raise DesktopError(f"clipboard manager {name} is not installed")
        home = self.tmp / "home"
        home.mkdir(exist_ok=True)
        env = {"HOME": str(home), "XDG_CONFIG_HOME": str(home / ".config"),
               "XDG_DATA_HOME": str(home / ".local/share")}
        args = [name, "-n"] if name == "parcellite" else [name]
        manager = self._spawn(args, name, env=env)
        self._services.append(manager)
        try:
            wait_until(lambda: self._has_windows(manager.pid), START_TIMEOUT, name)
        except DesktopError:
            raise DesktopError(self._failure(f"{name} to connect to the display")) from None

    def _has_windows(self, pid: int) -> bool:
        out = self._tool(["xdotool", "search", "--all", "--pid", str(pid), "--name", ""],
                         check=False)
        return bool(out.strip())

    def stop_x_server(self) -> None:
        """Ends the X server now (as at the end of a session), the rest of
        the desktop with it; close() still cleans up."""
        for service in reversed(self._services):
            service.kill()
        self._services.clear()

    def env(self, extra: Optional[dict] = None) -> dict:
        """The environment for programs on this desktop."""
        env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XAUTHORITY", "SESSION_MANAGER",
                     "DBUS_SESSION_BUS_ADDRESS", "SWAYSOCK"):
            env.pop(name, None)
        env.update({"DISPLAY": self.display or "", "QT_QPA_PLATFORM": "xcb",
                    "XDG_SESSION_TYPE": "x11", "XDG_RUNTIME_DIR": str(self.runtime_dir),
                    "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
        if extra:
            env.update(extra)
        return env

    # -------------------------------------------------------------- windows

    def windows(self, title: str, pid: Optional[int] = None, exact: bool = True) -> list[int]:
        """Ids of the visible windows whose title is ``title`` (or contains it
        when ``exact`` is false), optionally only those of process ``pid``."""
        pattern = re.escape(title)
        if exact:
            pattern = f"^{pattern}$"
        args = ["xdotool", "search", "--onlyvisible"]
        if pid is not None:
            # xdotool joins its conditions with "or" unless told otherwise.
            args += ["--all", "--pid", str(pid)]
        args += ["--name", pattern]
        out = self._tool(args, check=False)
        return [int(w) for w in out.split()]

    def wait_window(self, title: str, pid: Optional[int] = None, exact: bool = True,
                    timeout: float = WINDOW_TIMEOUT) -> int:
        """The id of a visible window with that title, waiting up to ``timeout``."""
        found = wait_until(lambda: self.windows(title, pid, exact), timeout,
                           f"a window titled {title!r}")
        return found[0]

    def wait_window_gone(self, window: int, timeout: float = WINDOW_TIMEOUT) -> None:
        wait_until(lambda: not self.window_visible(window), timeout,
                   f"window {window:#x} to close")

    def window_visible(self, window: int) -> bool:
        out = self._tool(["xwininfo", "-id", str(window)], check=False)
        return "IsViewable" in out

    def window_geometry(self, window: int) -> tuple[int, int, int, int]:
        """(x, y, width, height) of the window's client area on the screen.

        From xwininfo: xdotool's getwindowgeometry counts a reparenting
        window manager's frame twice."""
        out = self._tool(["xwininfo", "-id", str(window)])
        values = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def window_title(self, window: int) -> str:
        return self._tool(["xdotool", "getwindowname", str(window)]).rstrip("\n")

    def activate(self, window: int, timeout: float = TOOL_TIMEOUT) -> None:
        """Raises the window and gives it the keyboard focus.

        Asks the window manager again every second until the window is the
        active one, as a person clicks again on a window that did not come
        to the front (xdotool's own --sync would wait without end)."""
        last_request = [0.0]

        def active() -> bool:
            if self.active_window() == window:
                return True
            if time.monotonic() - last_request[0] >= 1.0:
                self._tool(["xdotool", "windowactivate", str(window)], check=False)
                last_request[0] = time.monotonic()
            return False

        wait_until(active, timeout, f"window {window:#x} to become active")

    def active_window(self) -> Optional[int]:
        out = self._tool(["xdotool", "getactivewindow"], check=False).strip()
        return int(out) if out.isdigit() else None

    def key(self, window: int, *keys: str) -> None:
        """Activates the window and types the keys (xdotool names: "Return",
        "Escape", "ctrl+c", "Tab"...)."""
        self.activate(window)
        self._tool(["xdotool", "key", "--clearmodifiers", *keys])

    def key_down(self, window: int, key: str) -> None:
        """Activates the window and presses the key without letting it go
        (key_up does): a key held as a person holds it."""
        self.activate(window)
        self._tool(["xdotool", "keydown", key])

    def key_up(self, key: str) -> None:
        self._tool(["xdotool", "keyup", key])

    def type_text(self, window: int, text: str) -> None:
        """Activates the window and types the text character by character."""
        self.activate(window)
        self._tool(["xdotool", "type", "--clearmodifiers", "--delay", "20", text],
                   timeout=TOOL_TIMEOUT + len(text) * 0.05)

    def click(self, window: int, x: int, y: int, button: int = 1) -> None:
        """Clicks at (x, y) in the window's client coordinates."""
        self.activate(window)
        self._tool(["xdotool", "mousemove", "--window", str(window), str(x), str(y),
                    "click", str(button)])

    def screenshot(self, path: "os.PathLike[str] | str", window: Optional[int] = None) -> Path:
        """Saves a PNG of the screen, or of one window."""
        path = Path(path)
        target = "root" if window is None else str(window)
        self._tool(["import", "-window", target, str(path)])
        return path

    # ------------------------------------------------------------ clipboard

    def read_clipboard(self, target: str = "UTF8_STRING",
                       timeout: float = TOOL_TIMEOUT) -> Optional[bytes]:
        """The CLIPBOARD's content for the target as bytes, or None when
        nothing owns it or the owner refuses the target."""
        try:
            done = subprocess.run(["xclip", "-selection", "clipboard", "-o", "-t", target],
                                  capture_output=True, env=self.env(), timeout=timeout)
        except subprocess.TimeoutExpired:
            raise DesktopError(f"reading the clipboard ({target}) took over {timeout:g}s") from None
        return done.stdout if done.returncode == 0 else None

    def clipboard_targets(self) -> Optional[list[str]]:
        out = self.read_clipboard("TARGETS")
        return None if out is None else out.decode().split()

    def copy_to_clipboard(self, data: bytes, target: str = "UTF8_STRING") -> Program:
        """Copies as another program would: an xclip that owns the CLIPBOARD
        until something else takes it (ended by close())."""
        program = self.run(["xclip", "-quiet", "-selection", "clipboard", "-i", "-t", target],
                           stdin=subprocess.PIPE)
        program.popen.stdin.write(data)
        program.popen.stdin.close()
        wait_until(lambda: self.read_clipboard(target) == data, TOOL_TIMEOUT,
                   "xclip to own the clipboard")
        return program
