# SPDX-License-Identifier: MIT
"""What the private desktops of the end-to-end tests share (Python 3
standard library only): the bounds of every wait, bounded waiting, the
programs a desktop starts and their clean-up, and the scripts' command line.

    x11_desktop.py    Desktop: Xvfb with openbox
    sway_desktop.py   SwayDesktop: a headless sway
    gnome_desktop.py  GnomeDesktop: a headless mutter
    kde_desktop.py    KdeDesktop: a headless KWin

Each desktop is a ``Session``: a private temporary directory, the programs
started on it (``run``, each in its own process group) and their clean-up.
Every wait is bounded: a wait that runs out raises ``DesktopError`` saying
what was awaited, with the tail of the desktop's own services' logs.
``close`` (or leaving the ``with`` block, also on failure) ends every process
the desktop started, their process groups included, then its services, and
reaps what is left: the test process makes itself the "subreaper" of its
descendants, so that detached helpers (like the clipboard keeper) become its
children when their parents end, can be waited for and never linger as
zombies.
"""

from __future__ import annotations

import argparse
import ctypes
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path
from typing import Callable, Iterable, Optional, Sequence

__all__ = ["Session", "DesktopError", "Program", "wait_until", "become_subreaper",
           "reap_orphans", "wl_paste", "script_arguments", "program_and_groups", "run_groups", "START_TIMEOUT",
           "WINDOW_TIMEOUT", "TOOL_TIMEOUT", "EXIT_TIMEOUT"]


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


class Session:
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

    def start_session_bus(self, env: Optional[dict] = None) -> str:
        """Starts a private D-Bus session bus (dbus-daemon) on the desktop
        and returns its address once it listens. ``env`` is added to the
        environment of the bus and of the services it starts on demand,
        which get the bus's address too; the bus ends with close()."""
        socket = self.tmp / "session-bus"
        address = f"unix:path={socket}"
        self.run(["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--address={address}"],
                 env=dict(env or {}, DBUS_SESSION_BUS_ADDRESS=address))
        try:
            wait_until(socket.exists, START_TIMEOUT, "the session bus")
        except DesktopError:
            raise DesktopError(self._failure("the session bus to listen")) from None
        return address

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


def script_arguments(description: str, groups: Iterable[str],
                     options: Callable[[argparse.ArgumentParser], object] = lambda parser: None
                     ) -> argparse.Namespace:
    """The command line of a script of test groups: the options that
    ``options`` adds to the parser, and the names of the groups to run
    (``args.groups``), each checked against ``groups``."""
    groups = list(groups)
    parser = argparse.ArgumentParser(description=description)
    options(parser)
    parser.add_argument("groups", nargs="*", metavar="GROUP", help=", ".join(groups))
    args = parser.parse_args()
    unknown = [g for g in args.groups if g not in groups]
    if unknown:
        parser.error(f"unknown group {unknown[0]}; choose from {', '.join(groups)}")
    return args


def program_and_groups(description: str, groups: dict) -> argparse.Namespace:
    """The command line of a script of test groups: ``--program`` (resolved)
    and the names of the groups to run, each checked against ``groups``."""
    args = script_arguments(description, groups,
                            lambda parser: parser.add_argument("--program", required=True,
                                                               type=Path))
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
