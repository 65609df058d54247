# SPDX-License-Identifier: MIT
"""End-to-end: Japanese typed through a real input method (fcitx5 with mozc).

    input_method_test.py --program build/dev/src/shell/zorvane GROUP

Each test starts a private X desktop (Xvfb with openbox), a private D-Bus
session bus and fcitx5 with a profile of keyboard-us and mozc (mozc the
default) in a throwaway home, then runs the program with Qt's fcitx input
context. As root, the bus, fcitx5 and the program run as the user nobody
(mozc_server refuses to run as root); the X server accepts them since it
keeps no authorisation list.

Whether the input method is on is asked of fcitx5's controller on the bus
(State: 1 off, 2 on, for the input context that had the focus last).

Groups:
  Text  the text prompt opens with the input method on, switched by the
        program itself; romaji "nihongo", Space (convert), Enter (commit:
        the prompt stays open), Enter (OK) puts 日本語 into the fragment.
  Link  with fcitx5 sharing one on/off state between all windows and the
        input method on before the mode button: the address prompt opens with
        it off, and takes the address typed directly even when the input
        method is switched on again while the prompt is open; the caption
        prompt opens with it on and takes romaji "kana" committed as かな;
        after the caption prompt it is off again.

If the program does not switch the input method on for a prompt, the test
turns it on with fcitx5's trigger key (Ctrl+Space) to check the rest, and
fails at the end saying so.

Exit status 77 when fcitx5, mozc, Qt's fcitx input context or the tools are
missing (skipped).
"""

from __future__ import annotations

import argparse
import atexit
import glob
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path
from typing import Optional

sys.path.insert(0, str(Path(__file__).resolve().parent))
from desktop import (START_TIMEOUT, WINDOW_TIMEOUT, DesktopError, run_groups,  # noqa: E402
                     script_arguments, wait_until)
from form_driver import (CAPTION_PROMPT, COLOUR_DIALOG, DONE_BOX, LINK_PROMPT,  # noqa: E402
                         TEXT_PROMPT, TITLE, centre)
from x11_desktop import Desktop  # noqa: E402

PROGRAM: Path

BUTTON1, BUTTON4, BUTTON6 = centre("BUTTON1"), centre("BUTTON4"), centre("BUTTON6")

OFF, ON = 1, 2
BUS_TIMEOUT = 20.0
# How long a new prompt's input context may take to come and get fcitx5's
# focus (100-150 ms when the machine is idle).
CONTEXT_TIMEOUT = 10.0

PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
"""


def missing_parts() -> list[str]:
    missing = [t for t in ("Xvfb", "openbox", "xdotool", "xclip", "xwininfo", "fcitx5",
                           "dbus-daemon", "dbus-send") if shutil.which(t) is None]
    if os.geteuid() == 0 and shutil.which("setpriv") is None:
        missing.append("setpriv")
    for what, pattern in (("fcitx5-mozc", "/usr/lib/*/fcitx5/fcitx5-mozc.so"),
                          ("mozc-server", "/usr/lib/mozc/mozc_server"),
                          ("fcitx5-frontend-qt6", "/usr/lib/*/qt6/plugins/platforminputcontexts/"
                                                  "libfcitx5platforminputcontextplugin.so")):
        if not glob.glob(pattern):
            missing.append(what)
    return missing


class InputMethodCase(unittest.TestCase):
    # fcitx5's ShareInputState: "No" (each window its own) or "All".
    SHARE_STATE = "No"

    def setUp(self):
        self.notes: list[str] = []
        # Removed after the desktop has ended everything that used it.
        self.home = Path(tempfile.mkdtemp(prefix="zorvane-ime-"))
        self.addCleanup(shutil.rmtree, self.home, True)
        self.desk = Desktop()
        self.desk.start()
        self.addCleanup(self.desk.close)
        config = self.home / ".config" / "fcitx5"
        config.mkdir(parents=True)
        (config / "profile").write_text(PROFILE)
        (config / "config").write_text(f"[Behavior]\nShareInputState={self.SHARE_STATE}\n")
        runtime = self.home / "runtime"
        runtime.mkdir(mode=0o700)
        self.as_user: list[str] = []
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            for path in [self.home, *self.home.rglob("*")]:
                os.chown(path, nobody.pw_uid, nobody.pw_gid)
            self.as_user = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                            "--clear-groups"]
        socket = runtime / "bus"
        self.env = {"HOME": str(self.home), "XDG_CONFIG_HOME": str(self.home / ".config"),
                    "XDG_DATA_HOME": str(self.home / ".local" / "share"),
                    "XDG_CACHE_HOME": str(self.home / ".cache"),
                    "XDG_RUNTIME_DIR": str(runtime),
                    "DBUS_SESSION_BUS_ADDRESS": f"unix:path={socket}"}
        self.desk.run(self.as_user + ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                      f"--address=unix:path={socket}"], env=self.env)
        wait_until(lambda: self.bus_answers("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus.ListNames") is not None,
                   START_TIMEOUT, "the session bus")
        self.fcitx = self.desk.run(self.as_user + ["fcitx5", "--disable=wayland,waylandim"],
                                   env=self.env)
        try:
            wait_until(self.fcitx_running, START_TIMEOUT, "fcitx5 on the session bus",
                       interval=0.1)
        except DesktopError:
            self.fail("fcitx5 did not come up\n" + self.fcitx.output_tail())

    # ------------------------------------------------------------ the bus

    def bus_answers(self, destination: str, path: str, method: str,
                    *args: str) -> Optional[str]:
        """dbus-send's literal reply, None when the call failed."""
        try:
            done = subprocess.run(
                self.as_user + ["dbus-send", "--session", "--print-reply=literal",
                                f"--reply-timeout={int(BUS_TIMEOUT * 500)}",
                                f"--dest={destination}", path, method, *args],
                env=self.desk.env(self.env), capture_output=True, timeout=BUS_TIMEOUT)
        except subprocess.TimeoutExpired:
            return None
        return done.stdout.decode().strip() if done.returncode == 0 else None

    def fcitx_running(self) -> bool:
        reply = self.bus_answers("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus.NameHasOwner", "string:org.fcitx.Fcitx5")
        return reply is not None and "true" in reply

    def controller(self, method: str) -> Optional[str]:
        return self.bus_answers("org.fcitx.Fcitx5", "/controller",
                                f"org.fcitx.Fcitx.Controller1.{method}")

    def state(self) -> Optional[int]:
        reply = self.controller("State")
        try:
            return int(reply.split()[-1]) if reply else None
        except ValueError:
            return None

    def wait_state(self, wanted: int, timeout: float = WINDOW_TIMEOUT) -> bool:
        try:
            wait_until(lambda: self.state() == wanted, timeout,
                       f"the input method to be {'on' if wanted == ON else 'off'}", interval=0.1)
            return True
        except DesktopError:
            return False

    # ------------------------------------------------------------ the run

    def start(self):
        env = dict(self.env, QT_IM_MODULE="fcitx", XMODIFIERS="@im=fcitx", GTK_IM_MODULE="fcitx",
                   QT_LOGGING_RULES="zorvane.inputmethod.info=true")
        prog = self.desk.run(self.as_user + [str(PROGRAM)], env=env)
        self.prog = prog
        self.addCleanup(prog.kill)
        window = self.desk.wait_window(TITLE, pid=prog.pid)
        return prog, window

    def prompt_context_focused(self) -> bool:
        """Whether fcitx5 has the input context of the program's field that
        takes the input method, focused (DebugInfo: one line per context,
        "program:NAME ... cap:HEX focus:1"; bit 40 of cap: no input method).
        fcitx5's Qt front end creates a new window's context 100 to 150 ms
        after the window got the focus; keys typed before reach the field
        directly, so the test, as a person who looks at the prompt, types
        once the context is there."""
        for line in (self.controller("DebugInfo") or "").splitlines():
            fields = dict(f.split(":", 1) for f in line.split() if ":" in f)
            if (fields.get("program") == PROGRAM.name and fields.get("focus") == "1"
                    and not int(fields.get("cap", "0"), 16) & (1 << 40)):
                return True
        return False

    def expect_on(self, prompt: int, where: str) -> None:
        """The input method must come on by itself for the prompt; if not,
        noted, and switched on with the trigger key to go on."""
        # The prompt in front with the keyboard focus, as the person looking
        # at it has it (on a busy machine the window manager gives it late).
        self.desk.activate(prompt)
        try:
            wait_until(self.prompt_context_focused, CONTEXT_TIMEOUT,
                       "fcitx5 to have the field's input context", interval=0.05)
        except DesktopError as e:
            # On a crowded machine fcitx5 may take the focus from the new
            # context itself, just after giving it, and give it back only
            # with the next key; the program then has the field take the
            # focus again, but fcitx5 may take it once more after the
            # program has switched (and the key then finds the context as
            # switched). The person goes on typing; whether the method came
            # on, and what the keys made, is checked below, and that the
            # program did not switch blind in assertNoNotes.
            print(f"{where}: {e}; going on. fcitx5's contexts:\n"
                  f"{self.controller('DebugInfo')}", file=sys.stderr)
        if self.wait_state(ON):
            # fcitx5 names the method of the input context a moment later.
            try:
                wait_until(lambda: "mozc" in (self.controller("CurrentInputMethod") or ""),
                           WINDOW_TIMEOUT,
                           "mozc to be the current input method", interval=0.1)
            except DesktopError:
                self.fail(f"{where}: the input method on is "
                          f"{self.controller('CurrentInputMethod')!r}, not mozc")
            return
        self.notes.append(f"{where}: the program did not switch the input method on "
                          f"(state {self.state()}); switched with Ctrl+Space")
        self.desk.key(prompt, "ctrl+space")
        self.assertTrue(self.wait_state(ON), f"{where}: Ctrl+Space did not switch it on either")

    def compose(self, prompt: int, romaji: str, *keys: str) -> None:
        """Types romaji, then the keys (Space converts, Enter commits); the
        prompt must still be open, since Enter while composing only commits."""
        self.desk.type_text(prompt, romaji)
        if keys:
            self.desk.key(prompt, *keys)
        time.sleep(0.3)
        self.assertTrue(self.desk.window_visible(prompt),
                        "Enter while composing closed the prompt instead of committing")

    def finish(self, prog, window) -> bytes:
        """Cancels the colour chooser, presses ＯＫ, answers the completion
        box; the clipboard once the run has ended with status 0."""
        self.desk.key(self.wait_any(COLOUR_DIALOG, prog.pid), "Escape")
        self.desk.click(window, *BUTTON6)
        self.desk.key(self.desk.wait_window(DONE_BOX, pid=prog.pid), "Return")
        self.assertEqual(prog.wait(), 0, prog.output_tail())
        data = self.desk.read_clipboard()
        self.assertIsNotNone(data, "the clipboard holds no text after the run")
        return data

    def wait_any(self, titles: tuple[str, ...], pid: int) -> int:
        return wait_until(lambda: [w for t in titles for w in self.desk.windows(t, pid=pid)],
                          WINDOW_TIMEOUT, f"a window titled {titles[0]!r}")[0]

    def tearDown(self):
        for note in self.notes:
            print("note:", note)

    def assertNoNotes(self) -> None:
        # A switch sent without fcitx5 having shown the field's context
        # focused goes to whichever context fcitx5 had last: a person typing
        # before it gets the input method as fcitx5 had it.
        for line in self.prog.log.read_text(errors="replace").splitlines():
            if "switched the input method on for the field all the same" in line:
                self.notes.append(f"the program switched blind: {line}")
        self.assertEqual(self.notes, [], "the program's own switching of the input method")


class TextTest(InputMethodCase):
    def test_romaji_converted_and_committed(self):
        prog, window = self.start()
        self.desk.click(window, *BUTTON1)
        prompt = self.desk.wait_window(TEXT_PROMPT, pid=prog.pid)
        self.expect_on(prompt, "text prompt")
        self.compose(prompt, "nihongo", "space", "Return")
        self.desk.key(prompt, "Return")
        self.desk.wait_window_gone(prompt)
        self.assertEqual(self.finish(prog, window),
                         '<FONT SIZE="3" COLOR="#000000">日本語</FONT>'.encode())
        self.assertNoNotes()


class LinkTest(InputMethodCase):
    SHARE_STATE = "All"

    def test_direct_address_then_japanese_caption(self):
        prog, window = self.start()
        # The input method on before the mode button, for every window.
        self.desk.activate(window)
        self.assertIsNotNone(self.controller("Activate"), "fcitx5 refused Activate")
        self.assertTrue(self.wait_state(ON), "the input method could not be switched on")

        self.desk.click(window, *BUTTON4)
        address = self.desk.wait_window(LINK_PROMPT, pid=prog.pid)
        self.assertTrue(self.wait_state(OFF), "the address prompt opened with the input method on")
        # Switched on again while the prompt is open: the field still takes
        # the keys directly. The program switches the framework off for the
        # field once more a moment after the field got the focus (later on a
        # busy machine); a person who sees it go off again switches it on
        # again, and so does the test.
        def switched_on() -> bool:
            if self.state() == ON:
                return True
            self.assertIsNotNone(self.controller("Activate"), "fcitx5 refused Activate")
            return self.wait_state(ON, timeout=2.0)
        wait_until(switched_on, WINDOW_TIMEOUT, "the input method to stay on", interval=0)
        self.desk.key(address, "ctrl+a")
        self.desk.type_text(address, "http://a.example/")
        self.desk.key(address, "Return")
        self.desk.wait_window_gone(address)
        self.assertEqual(self.desk.windows(LINK_PROMPT, pid=prog.pid), [],
                         "the typed address was refused (it did not arrive as typed)")

        caption = self.desk.wait_window(CAPTION_PROMPT, pid=prog.pid)
        self.expect_on(caption, "caption prompt")
        self.compose(caption, "kana", "Return")
        self.desk.key(caption, "Return")
        self.desk.wait_window_gone(caption)
        self.assertTrue(self.wait_state(OFF), "the input method stayed on after the caption")
        self.assertEqual(
            self.finish(prog, window),
            '<A HREF="http://a.example/" TARGET="_blank"><FONT SIZE="3" COLOR="#000000">'
            'かな</FONT></A>'.encode())
        self.assertNoNotes()


GROUPS = {"Text": TextTest, "Link": LinkTest}


def staged_for_nobody(program: Path, keeper: Path, keeper_reldir: str) -> Path:
    """The program and its keeper copied, in their installed layout, into a
    directory every user can reach. The user nobody cannot reach a build tree
    under a private directory such as /root, and a program that cannot reach
    its keeper leaves nothing on the clipboard."""
    stage = Path(tempfile.mkdtemp(prefix="zorvane-ime-programs-")).resolve()
    atexit.register(shutil.rmtree, stage, True)
    bin_dir = stage / "bin"
    bin_dir.mkdir()
    keeper_dir = (bin_dir / keeper_reldir).resolve()
    keeper_dir.mkdir(parents=True, exist_ok=True)
    for directory in {stage, bin_dir, keeper_dir, *keeper_dir.parents}:
        if directory == stage or stage in directory.parents:
            os.chmod(directory, 0o755)
    shutil.copy2(program, bin_dir / program.name)
    shutil.copy2(keeper, keeper_dir / keeper.name)
    return bin_dir / program.name


def staged_arguments(description: str, groups: dict) -> tuple[Path, list[str]]:
    """The command line of an input-method test: the program to run (staged
    for nobody with its keepers when running as root) and the groups."""
    def options(parser: argparse.ArgumentParser) -> None:
        parser.add_argument("--program", required=True, type=Path)
        parser.add_argument("--keeper", required=True, type=Path)
        parser.add_argument("--keeper-reldir", default="../libexec/zorvane")
    args = script_arguments(description, groups, options)
    program = args.program.resolve()
    if os.geteuid() == 0:
        keeper = args.keeper.resolve()
        program = staged_for_nobody(program, keeper, args.keeper_reldir)
        # The Wayland keeper beside the X11 one, as installed.
        wayland_keeper = keeper.with_name(keeper.name + "-wayland")
        if wayland_keeper.exists():
            shutil.copy2(wayland_keeper,
                         (program.parent / args.keeper_reldir).resolve() / wayland_keeper.name)
    return program, args.groups


def main() -> int:
    global PROGRAM
    PROGRAM, groups = staged_arguments(__doc__.splitlines()[0], GROUPS)
    return run_groups(GROUPS, groups, missing_parts())


if __name__ == "__main__":
    sys.exit(main())
