# SPDX-License-Identifier: MIT
"""A private X desktop for end-to-end tests (Python 3 standard library only).

    from desktop import Desktop

    with Desktop() as desk:                      # Xvfb + openbox, torn down on exit
        prog = desk.run(["./zorvane"])           # DISPLAY set, Qt on xcb
        win = desk.wait_window("Zorvane編集ツール　Ver1.04", pid=prog.pid)
        desk.click(win, 30, 20)                  # client coordinates of the window
        box = desk.wait_window("タグ作成完了！")
        desk.key(box, "Return")
        assert prog.wait() == 0
        assert desk.read_clipboard() == "…".encode()

What it starts: Xvfb on a free display (``-displayfd``), screen 1280x1024x24,
no TCP; openbox as the window manager (waited for until it has set itself up,
its key bindings kept grabbed when the keymap is announced anew); optionally a
clipboard manager (``Desktop(clipboard_manager="parcellite")``). Every program
started with ``run`` gets ``DISPLAY``, ``QT_QPA_PLATFORM=xcb``, a UTF-8 locale,
no ``WAYLAND_DISPLAY`` and a private ``XDG_RUNTIME_DIR``; it runs in its own
process group.

Every wait is bounded: a wait that runs out raises ``DesktopError`` saying
what was awaited, with the tail of the X server's and window manager's logs.
``close`` (or leaving the ``with`` block, also on failure) ends every process
the desktop started, their process groups included, then the window manager
and the X server, and reaps what is left: the test process makes itself the
"subreaper" of its descendants, so that detached helpers (like the clipboard
keeper) become its children when their parents end, can be waited for and
never linger as zombies.

Tools needed: Xvfb, openbox, xdotool, xclip, xprop and xwininfo (x11-utils),
import (imagemagick); parcellite or diodon for the clipboard-manager case.

``SwayDesktop`` offers the same for Wayland on a headless sway (windows by
title through swaymsg, keys with wtype, the clipboard with wl-paste and
wl-copy); ``SwayDesktop.available()`` tells whether it can run here.
"""

from __future__ import annotations

import argparse
import ctypes
import json
import os
import re
import select
import shlex
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path
from typing import Callable, Iterable, Optional, Sequence

__all__ = ["Desktop", "SwayDesktop", "DesktopError", "Program", "wait_until", "become_subreaper",
           "reap_orphans", "program_and_groups", "run_groups", "START_TIMEOUT", "WINDOW_TIMEOUT",
           "TOOL_TIMEOUT", "EXIT_TIMEOUT"]

# Generous bounds: the tests run on two slow cores as well, beside other work
# and other tests' desktops. A bound only says how soon a broken run fails; a
# run that passes never waits for one.
START_TIMEOUT = 60.0
WINDOW_TIMEOUT = 60.0  # a window to come or go, the screen to show a change
TOOL_TIMEOUT = 30.0    # one desktop tool (xdotool, xclip...) to finish
EXIT_TIMEOUT = 60.0    # a program, once told to end, to have ended
POLL_INTERVAL = 0.05

_PR_SET_CHILD_SUBREAPER = 36


class DesktopError(RuntimeError):
    """A desktop operation failed or a bounded wait ran out."""


def wait_until(predicate: Callable[[], object], timeout: float, what: str,
               interval: float = POLL_INTERVAL):
    """Calls ``predicate`` until it returns something true and returns that.

    Raises DesktopError("timed out after …s waiting for <what>") when it has
    not within ``timeout`` seconds.
    """
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise DesktopError(f"timed out after {timeout:g}s waiting for {what}")
        time.sleep(interval)


def become_subreaper() -> bool:
    """Makes orphaned descendants of this process its children (Linux)."""
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        return libc.prctl(_PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0
    except (OSError, AttributeError):
        return False


def _proc_stat(pid: int) -> Optional[tuple[str, int]]:
    """(state, parent pid) of a process, or None when it is gone."""
    try:
        data = Path(f"/proc/{pid}/stat").read_text()
    except OSError:
        return None
    # The command name stands in parentheses and may itself hold them.
    fields = data[data.rindex(")") + 2:].split()
    return fields[0], int(fields[1])


def _proc_argv0(pid: int) -> str:
    try:
        raw = Path(f"/proc/{pid}/cmdline").read_bytes()
    except OSError:
        return ""
    return os.path.basename(raw.split(b"\0", 1)[0].decode(errors="replace"))


def _proc_env(pid: int, name: str) -> Optional[str]:
    try:
        raw = Path(f"/proc/{pid}/environ").read_bytes()
    except OSError:
        return None
    prefix = name.encode() + b"="
    for entry in raw.split(b"\0"):
        if entry.startswith(prefix):
            return entry[len(prefix):].decode(errors="replace")
    return None


def _all_pids() -> list[int]:
    return [int(p) for p in os.listdir("/proc") if p.isdigit()]


def reap_orphans(keep: Iterable[int] = ()) -> dict[int, int]:
    """Waits for every ended child of this process that is not in ``keep``.

    Returns {pid: exit status (negative: killed by that signal)}. Children
    that ``subprocess`` manages must be passed in ``keep``.
    """
    keep = set(keep)
    reaped = {}
    me = os.getpid()
    for pid in _all_pids():
        if pid in keep:
            continue
        stat = _proc_stat(pid)
        if stat and stat[1] == me and stat[0] == "Z":
            try:
                _, status = os.waitpid(pid, os.WNOHANG)
            except ChildProcessError:
                continue
            reaped[pid] = os.waitstatus_to_exitcode(status)
    return reaped


class Program:
    """A program started by a Desktop: a thin wrapper of subprocess.Popen."""

    def __init__(self, popen: subprocess.Popen, args: Sequence[str], log: Path):
        self.popen = popen
        self.args = list(args)
        self.log = log  # its standard output and error, when not redirected

    @property
    def pid(self) -> int:
        return self.popen.pid

    def poll(self) -> Optional[int]:
        return self.popen.poll()

    def wait(self, timeout: float = EXIT_TIMEOUT) -> int:
        """Its exit status; DesktopError if it has not ended in time."""
        try:
            return self.popen.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise DesktopError(
                f"{self.args[0]} did not end within {timeout:g}s\n{self.output_tail()}"
            ) from None

    def output_tail(self, lines: int = 20) -> str:
        try:
            text = self.log.read_text(errors="replace")
        except OSError:
            return ""
        return "\n".join(text.splitlines()[-lines:])

    def kill(self, grace: float = 3.0) -> None:
        """Ends its whole process group: SIGTERM, then SIGKILL after ``grace``."""
        if self.popen.poll() is not None:
            _kill_group(self.popen.pid, signal.SIGKILL)
            return
        _kill_group(self.popen.pid, signal.SIGTERM)
        try:
            self.popen.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            _kill_group(self.popen.pid, signal.SIGKILL)
            try:
                self.popen.wait(timeout=grace)
            except subprocess.TimeoutExpired:
                pass
        _kill_group(self.popen.pid, signal.SIGKILL)


def _kill_group(pgid: int, sig: int) -> None:
    try:
        os.killpg(pgid, sig)
    except (ProcessLookupError, PermissionError):
        pass


def wl_paste(env: dict, mime: str, timeout: float) -> Optional[bytes]:
    """The Wayland clipboard's content of that type (wl-paste), or None when
    it has none."""
    try:
        done = subprocess.run(["wl-paste", "--no-newline", "--type", mime],
                              capture_output=True, env=env, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise DesktopError(f"reading the clipboard ({mime}) took over {timeout:g}s") from None
    return done.stdout if done.returncode == 0 else None


class _Session:
    """What an X desktop and a Wayland one share: a private temporary
    directory, the programs started on it and their clean-up."""

    # The environment variable that tells which session a process belongs to.
    _marker_variable = "DISPLAY"

    def __init__(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="zorvane-e2e-"))
        self._programs: list[Program] = []
        self._services: list[Program] = []  # started first, ended last
        self._counter = 0

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc) -> None:
        self.close()

    def start(self) -> None:
        raise NotImplementedError

    def env(self, extra: Optional[dict] = None) -> dict:
        raise NotImplementedError

    def _marker(self) -> Optional[str]:
        """The value of _marker_variable in this session's programs."""
        raise NotImplementedError

    def close(self) -> None:
        """Ends everything the session started; safe to call more than once."""
        for program in reversed(self._programs):
            program.kill()
        self._programs.clear()
        for service in reversed(self._services):
            service.kill()
        self._services.clear()
        # Detached descendants (the keeper) end with the display; reap them.
        try:
            wait_until(lambda: not self._orphans(), 5.0, "detached processes to end")
        except DesktopError:
            for pid in self._orphans():
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        reap_orphans()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def _orphans(self) -> list[int]:
        """Living adopted children that belong to this session."""
        managed = self._managed_pids()
        reap_orphans(managed)
        me = os.getpid()
        found = []
        for pid in _all_pids():
            stat = _proc_stat(pid)
            if stat and stat[1] == me and stat[0] != "Z" and pid not in managed:
                marker = self._marker()
                if marker is None or _proc_env(pid, self._marker_variable) == marker:
                    found.append(pid)
        return found

    def _managed_pids(self) -> set[int]:
        return {p.pid for p in self._programs + self._services}

    def _spawn(self, args: Sequence[str], label: str, env: Optional[dict] = None,
               **popen_args) -> Program:
        self._counter += 1
        log = self.tmp / f"{self._counter:02d}-{os.path.basename(label)}.log"
        with open(log, "wb") as out:
            popen_args.setdefault("stdin", subprocess.DEVNULL)
            popen_args.setdefault("stdout", out)
            popen_args.setdefault("stderr", subprocess.STDOUT)
            popen = subprocess.Popen(list(args), env=self.env(env), start_new_session=True,
                                     **popen_args)
        return Program(popen, args, log)

    def run(self, args: Sequence[str], env: Optional[dict] = None, **popen_args) -> Program:
        """Starts a program on the desktop, in its own process group.

        Its output goes to a log file (Program.log) unless stdout/stderr are
        given; ``env`` adds to or overrides the desktop's environment.
        """
        program = self._spawn(args, args[0], env=env, **popen_args)
        self._programs.append(program)
        return program

    def _tool(self, args: Sequence[str], input: Optional[bytes] = None,
              timeout: float = TOOL_TIMEOUT, check: bool = True) -> str:
        return self._tool_bytes(args, input, timeout, check).decode(errors="replace")

    def _tool_bytes(self, args: Sequence[str], input: Optional[bytes] = None,
                    timeout: float = TOOL_TIMEOUT, check: bool = True) -> bytes:
        try:
            done = subprocess.run(list(args), input=input, capture_output=True,
                                  env=self.env(), timeout=timeout)
        except subprocess.TimeoutExpired:
            raise DesktopError(f"{' '.join(args)} did not finish within {timeout:g}s") from None
        if check and done.returncode != 0:
            raise DesktopError(f"{' '.join(args)} failed ({done.returncode}): "
                               f"{done.stderr.decode(errors='replace').strip()}")
        return done.stdout

    def _failure(self, what: str) -> str:
        logs = []
        for service in self._services:
            tail = service.output_tail(10)
            if tail:
                logs.append(f"--- {service.args[0]} log:\n{tail}")
        return f"timed out or failed waiting for {what}\n" + "\n".join(logs)

    # ------------------------------------------------------------ processes

    def processes(self, name: str) -> list[int]:
        """Living processes of this session (by DISPLAY, or XDG_RUNTIME_DIR on
        Wayland) whose argv[0] has that base name, wherever they are in the tree."""
        reap_orphans(self._managed_pids())
        found = []
        for pid in _all_pids():
            stat = _proc_stat(pid)
            if not stat or stat[0] == "Z" or _proc_argv0(pid) != name:
                continue
            if _proc_env(pid, self._marker_variable) == self._marker():
                found.append(pid)
        return found

    def wait_processes_gone(self, name: str, timeout: float = EXIT_TIMEOUT) -> None:
        wait_until(lambda: not self.processes(name), timeout,
                   f"every {name} process of this session to end")

    def wait_gone(self, pid: int, timeout: float = EXIT_TIMEOUT) -> Optional[int]:
        """Waits for a process to end; its exit status when this process
        adopted it and reaps it here, else None."""
        statuses: dict[int, int] = {}

        def gone() -> bool:
            statuses.update(reap_orphans(self._managed_pids()))
            stat = _proc_stat(pid)
            return pid in statuses or stat is None or stat[0] == "Z"

        wait_until(gone, timeout, f"process {pid} to end")
        return statuses.get(pid)


class Desktop(_Session):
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
                     "-nolisten", "tcp", "-noreset"],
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


class SwayDesktop(_Session):
    """A headless sway compositor, for the same checks on Wayland.

    sway refuses to run as root, so as root it runs as the user ``nobody``
    (setpriv); the test's own programs still run as the test's user. Tools
    needed: sway, swaymsg, wtype (keys), wl-paste and wl-copy (clipboard).
    """

    # The socket's name (wayland-1) is the same in every session's own
    # runtime directory; the directory itself tells the sessions apart.
    _marker_variable = "XDG_RUNTIME_DIR"
    TOOLS = ("sway", "swaymsg", "wtype", "wl-paste", "wl-copy")

    def __init__(self, config: Sequence[str] = ()):
        """`config`: more lines for sway's configuration."""
        super().__init__()
        self.config = list(config)
        self.runtime_dir = Path(tempfile.mkdtemp(prefix="zorvane-sway-"))
        self.wayland_display: Optional[str] = None
        self.ipc_socket: Optional[str] = None

    @classmethod
    def available(cls) -> Optional[str]:
        """None when it can run here, else why not."""
        for tool in cls.TOOLS:
            if shutil.which(tool) is None:
                return f"{tool} is not installed"
        if os.geteuid() == 0 and shutil.which("setpriv") is None:
            return "running as root and setpriv is missing"
        return None

    @classmethod
    def for_test(cls, test: unittest.TestCase) -> "SwayDesktop":
        """A started compositor for one test, closed after it; the test is
        skipped when sway cannot run here."""
        why = cls.available()
        if why:
            test.skipTest(why)
        desk = cls()
        desk.start()
        test.addCleanup(desk.close)
        return desk

    def _marker(self) -> Optional[str]:
        return str(self.runtime_dir)

    def start(self) -> None:
        missing = self.available()
        if missing:
            raise DesktopError(missing)
        become_subreaper()
        config = self.runtime_dir / "sway.config"
        config.write_text("\n".join(["output HEADLESS-1 resolution 1280x1024", "xwayland disable",
                                     *self.config]) + "\n")
        as_user: list[str] = []
        if os.geteuid() == 0:
            import pwd
            nobody = pwd.getpwnam("nobody")
            os.chown(self.runtime_dir, nobody.pw_uid, nobody.pw_gid)
            os.chown(config, nobody.pw_uid, nobody.pw_gid)
            as_user = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                       "--clear-groups"]
        os.chmod(self.runtime_dir, 0o700)
        env = {"HOME": str(self.runtime_dir), "WLR_BACKENDS": "headless",
               "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}
        self._services.append(self._spawn([*as_user, "sway", "-c", str(config)], "sway",
                                          env=env))
        try:
            wait_until(self._sockets, START_TIMEOUT, "sway")
        except DesktopError:
            raise DesktopError(self._failure("sway to open its sockets")) from None

    def _sockets(self) -> bool:
        names = os.listdir(self.runtime_dir)
        display = sorted(n for n in names if n.startswith("wayland-") and
                         not n.endswith(".lock"))
        ipc = [n for n in names if n.startswith("sway-ipc.")]
        if not display or not ipc:
            return False
        self.wayland_display = display[0]
        self.ipc_socket = str(self.runtime_dir / ipc[0])
        return self._tool(["swaymsg", "-t", "get_version"], check=False) != ""

    def close(self) -> None:
        super().close()
        shutil.rmtree(self.runtime_dir, ignore_errors=True)

    def env(self, extra: Optional[dict] = None) -> dict:
        env = dict(os.environ)
        for name in ("DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS"):
            env.pop(name, None)
        env.update({"XDG_RUNTIME_DIR": str(self.runtime_dir), "QT_QPA_PLATFORM": "wayland",
                    "XDG_SESSION_TYPE": "wayland", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
        if self.wayland_display:
            env["WAYLAND_DISPLAY"] = self.wayland_display
        if self.ipc_socket:
            env["SWAYSOCK"] = self.ipc_socket
        if extra:
            env.update(extra)
        return env

    def _tree(self) -> dict:
        return json.loads(self._tool(["swaymsg", "-t", "get_tree", "-r"]))

    def windows(self, title: str, pid: Optional[int] = None) -> list[int]:
        """Container ids of the windows with that exact title."""
        found = []
        stack = [self._tree()]
        while stack:
            node = stack.pop()
            stack.extend(node.get("nodes", []) + node.get("floating_nodes", []))
            if node.get("name") == title and node.get("pid") and (pid is None or
                                                                  node["pid"] == pid):
                found.append(node["id"])
        return found

    def wait_window(self, title: str, pid: Optional[int] = None,
                    timeout: float = WINDOW_TIMEOUT) -> int:
        return wait_until(lambda: self.windows(title, pid), timeout,
                          f"a window titled {title!r}")[0]

    def key(self, window: int, *keys: str) -> None:
        """Focuses the window and presses the keys (XKB names: "Return").

        wtype brings its own virtual keyboard; it waits a moment before
        typing so that the focused client has bound the new keyboard."""
        self._tool(["swaymsg", f"[con_id={window}]", "focus"])
        args = ["wtype", "-s", "300"]
        for k in keys:
            args += ["-k", k]
        self._tool(args)

    def read_clipboard(self, mime: str = "text/plain;charset=utf-8",
                       timeout: float = TOOL_TIMEOUT) -> Optional[bytes]:
        return wl_paste(self.env(), mime, timeout)

    def copy_to_clipboard(self, data: bytes) -> Program:
        program = self.run(["wl-copy", "--foreground", "--type", "text/plain;charset=utf-8"],
                           stdin=subprocess.PIPE)
        program.popen.stdin.write(data)
        program.popen.stdin.close()
        wait_until(lambda: self.read_clipboard() == data, TOOL_TIMEOUT,
                   "wl-copy to own the clipboard")
        return program


def program_and_groups(description: str, groups: dict) -> argparse.Namespace:
    """The command line of a script of test groups: ``--program`` (resolved)
    and the names of the groups to run, each checked against ``groups``."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--program", required=True, type=Path)
    parser.add_argument("groups", nargs="*", metavar="GROUP", help=", ".join(groups))
    args = parser.parse_args()
    unknown = [g for g in args.groups if g not in groups]
    if unknown:
        parser.error(f"unknown group {unknown[0]}; choose from {', '.join(groups)}")
    args.program = args.program.resolve()
    return args


def run_groups(groups: dict, requested: Sequence[str], missing: Sequence[str]) -> int:
    """Runs the unittest cases of the requested groups (all when none is
    named) and returns the script's exit status: 0 when they pass, 1 when one
    fails, 77 (skipped) when something they need is missing."""
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return 77
    loader = unittest.TestLoader()
    suite = unittest.TestSuite(loader.loadTestsFromTestCase(groups[g])
                               for g in (requested or groups))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1
