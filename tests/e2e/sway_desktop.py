# SPDX-License-Identifier: MIT
"""A private Wayland desktop for end-to-end tests: a headless sway.

    from sway_desktop import SwayDesktop

    desk = SwayDesktop.for_test(self)            # skips the test without sway
    prog = desk.run(["./zorvane"])               # WAYLAND_DISPLAY set, Qt on wayland
    win = desk.wait_window("Zorvane編集ツール　Ver1.04", pid=prog.pid)
    desk.key(win, "Return")

Windows by title through swaymsg, keys with wtype, the clipboard with
wl-paste and wl-copy; ``SwayDesktop.available()`` tells whether it can run
here. Waits, clean-up and errors as every desktop's (desktop.py).
"""

from __future__ import annotations

import json
import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path
from typing import Optional, Sequence

from desktop import (START_TIMEOUT, TOOL_TIMEOUT, WINDOW_TIMEOUT, DesktopError, Program, Session,
                     become_subreaper, wait_until, wl_paste)

__all__ = ["SwayDesktop"]


class SwayDesktop(Session):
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
        """Copies as a Wayland program would: a wl-copy that serves until
        something else is copied (ended by close())."""
        text = "text/plain;charset=utf-8"
        program = self.run(["wl-copy", "--foreground", "--type", text], stdin=subprocess.PIPE)
        program.popen.stdin.write(data)
        program.popen.stdin.close()
        wait_until(lambda: wl_paste(self.env(), text, TOOL_TIMEOUT) == data, TOOL_TIMEOUT,
                   "wl-copy to own the clipboard")
        return program
