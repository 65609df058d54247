# SPDX-License-Identifier: MIT
"""End-to-end: Japanese typed through IBus with Mozc, as on GNOME.

    ibus_test.py --program build/dev/src/shell/zorvane --keeper ... GROUP

Each test starts a private desktop, a private D-Bus session bus and
ibus-daemon (no panel, no configuration service) with Mozc's engine in a
throwaway home, Mozc set to start in direct input. The program runs with
Qt's IBus input context (QT_IM_MODULE=ibus). As root, the bus, IBus, Mozc,
the monitor and the program run as the user nobody (Mozc refuses root), the
monitor and the program from copies nobody can reach (a checkout under /root
is out of its reach).

What IBus does is read from a panel of the test's own on IBus's bus
(ibus_monitor.py): which input context has the focus and which of Mozc's
input modes is checked. IBus has one engine for the session and moves it
with the focus, so Mozc's mode is the session's mode.

Groups:
  Text     X11: the text prompt opens with Mozc in Hiragana, switched by the
           program; romaji "nihongo", Space, Enter (commit), Enter (OK) puts
           日本語 into the fragment; Mozc is back in direct input after it.
  Link     X11, Mozc switched to Hiragana before the mode button: the
           address prompt opens with it in direct input and takes the address
           as typed; the caption prompt opens in Hiragana and takes "kana"
           as かな; direct input again after it.
  Wayland  the text prompt on a headless sway, Qt on Wayland with its IBus
           input context: Hiragana by itself, 日本語 in the fragment.
  Keyboard an engine without input modes the program knows (IBus's US
           keyboard): nothing is switched, the log names IBus and the
           engine, no error box, and the prompt takes "abc".
  GnomeWayland, GnomeX11
           on GNOME's compositor (headless mutter, gnome_desktop.py), the
           program a native Wayland client or an X11 client of mutter's
           Xwayland, with Qt's IBus input context as a GNOME session sets
           it, keys from mutter's remote-desktop session: the text prompt
           opens in Hiragana and takes 日本語; with Mozc switched to
           Hiragana first, the address prompt opens in direct input and the
           caption prompt in Hiragana (かな). There is no gnome-shell here,
           so GNOME's own input-method path for Wayland clients
           (text-input-v3 through gnome-shell's IBus client) is not used:
           Qt talks to ibus-daemon over D-Bus, as it does on X11. A prompt
           is typed into once Qt's own input context has IBus's focus (see
           Monitor.wait_field).

Exit status 77 when IBus, Mozc's engine or the tools are missing (skipped).
"""

from __future__ import annotations

import json
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path
from typing import Optional

sys.path.insert(0, str(Path(__file__).resolve().parent))
from desktop import (EXIT_TIMEOUT, START_TIMEOUT, TOOL_TIMEOUT, WINDOW_TIMEOUT,  # noqa: E402
                     DesktopError, run_groups, wait_until)
from form_driver import (CAPTION_PROMPT, COLOUR_DIALOG, DONE_BOX, LINK_PROMPT,  # noqa: E402
                         TEXT_PROMPT, TITLE)
from input_method_test import BUTTON1, BUTTON4, BUTTON6, staged_arguments  # noqa: E402
from gnome_desktop import GnomeDesktop  # noqa: E402
from sway_desktop import SwayDesktop  # noqa: E402
from x11_desktop import Desktop  # noqa: E402

PROGRAM: Path
HERE = Path(__file__).resolve().parent
# The panel the test reads IBus through; as root, its copy beside PROGRAM.
MONITOR = HERE / "ibus_monitor.py"
# Debian's python3, which has IBus's introspection data.
DEBIAN_PYTHON = "/usr/bin/python3"
HIRAGANA, DIRECT = "InputMode.Hiragana", "InputMode.Direct"

# Mozc's engine as Debian ships it, starting in direct input.
MOZC_CONFIG = """engines {
  name : "mozc-jp"
  longname : "Mozc"
  layout : "default"
  layout_variant : ""
  layout_option : ""
  rank : 80
}
active_on_launch: False
"""


def missing_parts() -> list[str]:
    missing = [t for t in ("ibus-daemon", "ibus", "dbus-daemon", "Xvfb", "openbox", "xdotool",
                           "xclip", "xwininfo") if shutil.which(t) is None]
    if not Path("/usr/lib/ibus-mozc/ibus-engine-mozc").exists():
        missing.append("ibus-mozc")
    if not Path("/usr/lib/mozc/mozc_server").exists():
        missing.append("mozc-server")
    if os.geteuid() == 0 and shutil.which("setpriv") is None:
        missing.append("setpriv")
    probe = subprocess.run([DEBIAN_PYTHON, "-c", "import gi; gi.require_version('IBus', '1.0')"],
                           capture_output=True) if Path(DEBIAN_PYTHON).exists() else None
    if probe is None or probe.returncode != 0:
        missing.append("python3-gi with gir1.2-ibus-1.0")
    return missing


class Monitor:
    """The test's panel on IBus's bus (ibus_monitor.py), read as it writes."""

    def __init__(self, case: "IBusCase"):
        self.case = case
        self.log = case.home / "monitor.jsonl"
        err_log = case.home / "monitor.err"
        self.program = case.desk.run(case.as_user + [DEBIAN_PYTHON, str(MONITOR)],
                                     env=case.env, stdin=subprocess.PIPE,
                                     stdout=open(self.log, "wb"), stderr=open(err_log, "wb"))
        def ready() -> bool:
            return any(e["event"] == "ready" for e in self.events())
        try:
            wait_until(lambda: ready() or self.program.popen.poll() is not None, START_TIMEOUT,
                       "the test's panel on IBus's bus")
        except DesktopError:
            pass
        if not ready():
            status = self.program.popen.poll()
            case.fail("the test's panel did not come onto IBus's bus" +
                      (f" (it ended with status {status})" if status is not None else "") +
                      ":\n" + err_log.read_text(errors="replace")[-2000:])

    def events(self) -> list[dict]:
        try:
            lines = self.log.read_text().splitlines()
        except OSError:
            return []
        return [json.loads(line) for line in lines if line.endswith("}")]

    def mode(self) -> Optional[str]:
        modes = [e["mode"] for e in self.events() if e["event"] == "mode"]
        return modes[-1] if modes else None

    def wait_mode(self, wanted: str, where: str) -> None:
        try:
            wait_until(lambda: self.mode() == wanted, WINDOW_TIMEOUT, f"Mozc in {wanted}",
                       interval=0.1)
        except DesktopError:
            events = " ".join(e.get("mode") or e["event"] + ":" + e.get("context", "")[-2:]
                              for e in self.events())
            self.case.fail(f"{where}: Mozc is in {self.mode()}, not {wanted}\n"
                           f"IBus's panel saw: {events}\n{self.case.program_log()}")

    def wait_field(self, mark: int, wanted: str, where: str) -> None:
        """Waits until, after event ``mark``, Qt's input context has IBus's
        focus, with Mozc in ``wanted``: only then does Qt pass the prompt's
        keys to IBus. Qt asks for the focus when it has made the prompt its
        active window, which on Wayland it does one compositor round trip
        after the window got the keyboard (later when it is busy drawing);
        Qt filters a key that comes before that against the window that had
        the focus before, and the key goes past Mozc. Two other contexts
        take IBus's focus meanwhile and do not count: the program's own,
        with which it switches Mozc before the prompt opens (the first one
        focused after ``mark``), and IBus's stand-in, which takes the focus
        when the program's leaves (the one focused before the program
        ran)."""
        def focused() -> bool:
            events = self.events()
            stand_in = next((e["context"] for e in events if e["event"] == "focus"), None)
            moves = [e for e in events[mark:] if e["event"] in ("focus", "unfocus")]
            own = next((e["context"] for e in moves
                        if e["event"] == "focus" and e["context"] != stand_in), None)
            return (bool(moves) and moves[-1]["event"] == "focus" and
                    moves[-1]["context"] not in (stand_in, own) and self.mode() == wanted)
        try:
            wait_until(focused, WINDOW_TIMEOUT, f"a focused input context in {wanted}",
                       interval=0.1)
        except DesktopError:
            self.wait_mode(wanted, where)
            self.case.fail(f"{where}: Qt's input context never had IBus's focus\n"
                           f"IBus's panel saw: {self.events()[mark:]}\n"
                           f"{self.case.program_log()}")

    def activate(self, name: str) -> None:
        self.program.popen.stdin.write(f"activate {name}\n".encode())
        self.program.popen.stdin.flush()


class IBusCase(unittest.TestCase):
    ENGINE = "mozc-jp"

    def make_desktop(self):
        return Desktop()

    def setUp(self):
        self.home = Path(tempfile.mkdtemp(prefix="zorvane-ibus-"))
        self.addCleanup(shutil.rmtree, self.home, True)
        self.desk = self.make_desktop()
        self.desk.start()
        self.addCleanup(self.desk.close)
        (self.home / ".config" / "mozc").mkdir(parents=True)
        (self.home / ".config" / "mozc" / "ibus_config.textproto").write_text(MOZC_CONFIG)
        self.as_user: list[str] = []
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            for path in [self.home, *self.home.rglob("*")]:
                os.chown(path, nobody.pw_uid, nobody.pw_gid)
            self.as_user = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                            "--clear-groups"]
            if isinstance(self.desk, GnomeDesktop):
                self.desk.admit(nobody.pw_uid, nobody.pw_gid)
        socket = self.home / "bus"
        self.env = {"HOME": str(self.home), "XDG_CONFIG_HOME": str(self.home / ".config"),
                    "XDG_DATA_HOME": str(self.home / ".local" / "share"),
                    "XDG_CACHE_HOME": str(self.home / ".cache"),
                    "DBUS_SESSION_BUS_ADDRESS": f"unix:path={socket}",
                    "QT_IM_MODULE": "ibus", "GTK_IM_MODULE": "ibus", "XMODIFIERS": "@im=ibus",
                    "QT_LOGGING_RULES": "zorvane.inputmethod=true"}
        if isinstance(self.desk, Desktop):
            runtime = self.home / "runtime"
            runtime.mkdir(mode=0o700)
            if self.as_user:
                os.chown(runtime, pwd.getpwnam("nobody").pw_uid, pwd.getpwnam("nobody").pw_gid)
            self.env["XDG_RUNTIME_DIR"] = str(runtime)
        self.desk.run(self.as_user + ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                      f"--address=unix:path={socket}"], env=self.env)
        wait_until(socket.exists, START_TIMEOUT, "the session bus")
        self.ibus = self.desk.run(self.as_user + [
            "ibus-daemon", "--panel=disable", "--emoji-extension=disable", "--config=disable",
            "--cache=none"], env=self.env)
        # `ibus engine NAME` exits 1 even when it worked; `ibus engine` tells.
        def engine_set() -> bool:
            self.ibus_tool("engine", self.ENGINE)
            return self.ibus_tool("engine") == self.ENGINE
        try:
            wait_until(engine_set, START_TIMEOUT, f"IBus with the engine {self.ENGINE}",
                       interval=0.2)
        except DesktopError:
            self.fail("IBus did not come up with its engine\n" + self.ibus.output_tail())
        self.monitor = Monitor(self)

    def ibus_tool(self, *args: str) -> str:
        try:
            done = subprocess.run(self.as_user + ["ibus", *args], env=self.desk.env(self.env),
                                  capture_output=True, timeout=TOOL_TIMEOUT)
        except subprocess.TimeoutExpired:
            return ""
        return done.stdout.decode(errors="replace").strip()

    # ------------------------------------------------------------ the run

    def start(self):
        prog = self.desk.run(self.as_user + [str(PROGRAM)], env=self.env)
        self.program = prog
        self.addCleanup(prog.kill)
        return prog, self.desk.wait_window(TITLE, pid=prog.pid)

    def program_log(self) -> str:
        program = getattr(self, "program", None)
        return program.output_tail() if program else ""

    def type_text(self, window, text: str) -> None:
        self.desk.type_text(window, text)

    def compose(self, prompt, title: str, romaji: str, *keys: str) -> None:
        """Types romaji, then the keys; the prompt must still be open, since
        Enter while composing only commits."""
        self.type_text(prompt, romaji)
        if keys:
            self.desk.key(prompt, *keys)
        self.assertTrue(self.desk.windows(title),
                        "Enter while composing closed the prompt instead of committing")

    def wait_any(self, titles: tuple[str, ...], pid: int):
        return wait_until(lambda: [w for t in titles for w in self.desk.windows(t, pid=pid)],
                          WINDOW_TIMEOUT, f"a window titled {titles[0]!r}")[0]

    def wait_gone(self, title: str, pid: int) -> None:
        wait_until(lambda: not self.desk.windows(title, pid=pid), WINDOW_TIMEOUT,
                   f"{title!r} to close")

    def finish(self, prog, window) -> bytes:
        """Cancels the colour chooser, presses ＯＫ, answers the completion
        box; the clipboard once the run has ended with status 0."""
        self.desk.key(self.wait_any(COLOUR_DIALOG, prog.pid), "Escape")
        self.press_ok(window)
        self.desk.key(self.desk.wait_window(DONE_BOX, pid=prog.pid), "Return")
        self.assertEqual(prog.wait(), 0, prog.output_tail())
        data = self.desk.read_clipboard()
        self.assertIsNotNone(data, "the clipboard holds no text after the run")
        return data

    def press_ok(self, window) -> None:
        self.desk.click(window, *BUTTON6)

    def press_mode(self, window, button) -> None:
        self.desk.click(window, *button)

    def text_run(self) -> None:
        prog, window = self.start()
        self.monitor.wait_mode(DIRECT, "at start")
        self.press_mode(window, BUTTON1)
        prompt = self.desk.wait_window(TEXT_PROMPT, pid=prog.pid)
        self.monitor.wait_mode(HIRAGANA, "text prompt")
        self.compose(prompt, TEXT_PROMPT, "nihongo", "space", "Return")
        self.desk.key(prompt, "Return")
        self.wait_gone(TEXT_PROMPT, prog.pid)
        self.monitor.wait_mode(DIRECT, "after the text prompt")
        self.assertEqual(self.finish(prog, window),
                         '<FONT SIZE="3" COLOR="#000000">日本語</FONT>'.encode())


class TextTest(IBusCase):
    def test_romaji_converted_and_committed(self):
        self.text_run()


class LinkTest(IBusCase):
    def test_direct_address_then_japanese_caption(self):
        prog, window = self.start()
        self.monitor.activate(HIRAGANA)
        self.monitor.wait_mode(HIRAGANA, "switched on by the test")
        self.press_mode(window, BUTTON4)
        address = self.desk.wait_window(LINK_PROMPT, pid=prog.pid)
        self.monitor.wait_mode(DIRECT, "address prompt")
        self.desk.key(address, "ctrl+a")
        self.type_text(address, "http://a.example/")
        self.desk.key(address, "Return")
        self.wait_gone(LINK_PROMPT, prog.pid)

        caption = self.desk.wait_window(CAPTION_PROMPT, pid=prog.pid)
        self.monitor.wait_mode(HIRAGANA, "caption prompt")
        self.compose(caption, CAPTION_PROMPT, "kana", "Return")
        self.desk.key(caption, "Return")
        self.wait_gone(CAPTION_PROMPT, prog.pid)
        self.monitor.wait_mode(DIRECT, "after the caption prompt")
        self.assertEqual(
            self.finish(prog, window),
            '<A HREF="http://a.example/" TARGET="_blank"><FONT SIZE="3" COLOR="#000000">'
            'かな</FONT></A>'.encode())


class KeyboardTest(IBusCase):
    ENGINE = "xkb:us::eng"

    def test_engine_without_modes_is_named_and_nothing_fails(self):
        prog, window = self.start()
        self.press_mode(window, BUTTON1)
        prompt = self.desk.wait_window(TEXT_PROMPT, pid=prog.pid)
        self.type_text(prompt, "abc")
        self.desk.key(prompt, "Return")
        self.wait_gone(TEXT_PROMPT, prog.pid)
        self.assertEqual(self.finish(prog, window),
                         b'<FONT SIZE="3" COLOR="#000000">abc</FONT>')
        log = prog.log.read_text(errors="replace")
        self.assertIn("IBus cannot be switched by a program", log)
        self.assertIn("xkb:us::eng", log)


class WaylandTest(IBusCase):
    def make_desktop(self):
        why = SwayDesktop.available()
        if why:
            self.skipTest(why)
        return SwayDesktop()

    def press_mode(self, window, button) -> None:
        # The form's focus starts before 文書作成: Tab, Enter.
        self.desk.key(window, "Tab", "Return")

    def test_text_prompt(self):
        prog, window = self.start()
        self.monitor.wait_mode(DIRECT, "at start")
        self.press_mode(window, BUTTON1)
        prompt = self.desk.wait_window(TEXT_PROMPT, pid=prog.pid)
        self.monitor.wait_mode(HIRAGANA, "text prompt")
        # In one go: wtype's keyboard leaving ends the field's focus, and
        # with it the composition.
        self.desk._tool(["swaymsg", f"[con_id={prompt}]", "focus"])
        self.desk._tool(["wtype", "-s", "300", "-d", "20", "nihongo", "-k", "space", "-k",
                         "Return"])
        self.assertTrue(self.desk.windows(TEXT_PROMPT, pid=prog.pid),
                        "Enter while composing closed the prompt instead of committing\n" +
                        prog.output_tail())
        self.desk.key(prompt, "Return")
        wait_until(lambda: not self.desk.windows(TEXT_PROMPT, pid=prog.pid), WINDOW_TIMEOUT,
                   "the text prompt to close")
        self.monitor.wait_mode(DIRECT, "after the text prompt")
        colour = self.wait_any(COLOUR_DIALOG, prog.pid)
        self.desk.key(colour, "Escape")
        # ＯＫ by the keyboard: with the focus on the window again, Shift+Tab
        # goes back past it to ＯＫ.
        self.desk._tool(["swaymsg", f"[con_id={window}]", "focus"])
        self.desk._tool(["wtype", "-s", "300", "-M", "shift", "-k", "Tab", "-m", "shift", "-k",
                         "Return"])
        self.desk.key(self.desk.wait_window(DONE_BOX, pid=prog.pid), "Return")
        self.assertEqual(prog.wait(), 0, prog.output_tail())
        self.assertEqual(self.desk.read_clipboard(),
                         '<FONT SIZE="3" COLOR="#000000">日本語</FONT>'.encode())


class GnomeCase(IBusCase):
    """On headless mutter. A Wayland window there is known by its title
    only (mutter's protocol log), so a prompt counts as closed once the
    next window of the run has come; the form is driven by keys, its focus
    starting before 文書作成 as in gnome_test.py."""

    X11 = False

    def make_desktop(self):
        why = GnomeDesktop.available(self.X11)
        if why:
            self.skipTest(why)
        return GnomeDesktop(x11=self.X11)

    def start(self):
        prog = self.desk.run(self.as_user + [str(PROGRAM)], env=self.env)
        self.program = prog
        self.addCleanup(prog.kill)
        return prog, self.desk.wait_window(TITLE)

    def finish_by_keys(self, prog, window) -> bytes:
        """Cancels the colour chooser; Shift+Tab from where the focus comes
        back to is ＯＫ; the completion box; the clipboard after the run."""
        self.desk.key(self.desk.wait_window(COLOUR_DIALOG[0]), "Escape")
        self.desk.key(window, "shift+Tab", "Return")
        self.desk.key(self.desk.wait_window(DONE_BOX), "Return")
        self.assertEqual(prog.wait(EXIT_TIMEOUT), 0, prog.output_tail())
        data = self.desk.read_clipboard()
        self.assertIsNotNone(data, "the clipboard holds no text after the run")
        return data

    def test_text_prompt(self):
        prog, window = self.start()
        self.monitor.wait_mode(DIRECT, "at start")
        mark = len(self.monitor.events())
        self.desk.key(window, "Tab", "Return")                # 文書作成
        prompt = self.desk.wait_window(TEXT_PROMPT)
        self.monitor.wait_field(mark, HIRAGANA, "text prompt")
        self.desk.type_text(prompt, "nihongo")
        self.desk.key(prompt, "space", "Return")               # convert, commit
        self.desk.key(prompt, "Return")                        # OK
        self.desk.wait_window(COLOUR_DIALOG[0])
        self.monitor.wait_mode(DIRECT, "after the text prompt")
        self.assertEqual(self.finish_by_keys(prog, window),
                         '<FONT SIZE="3" COLOR="#000000">日本語</FONT>'.encode(),
                         f"IBus's panel saw: {self.monitor.events()}\n{self.program_log()}")

    def test_direct_address_then_japanese_caption(self):
        prog, window = self.start()
        self.desk.focus(window)
        self.monitor.activate(HIRAGANA)
        self.monitor.wait_mode(HIRAGANA, "switched on by the test")
        self.desk.key(window, "Tab", "Tab", "Tab", "Return")  # リンク作成
        address = self.desk.wait_window(LINK_PROMPT)
        self.monitor.wait_mode(DIRECT, "address prompt")
        self.desk.key(address, "End")
        self.desk.type_text(address, "a.example/")
        mark = len(self.monitor.events())
        self.desk.key(address, "Return")
        caption = self.desk.wait_window(CAPTION_PROMPT)
        self.monitor.wait_field(mark, HIRAGANA, "caption prompt")
        self.desk.type_text(caption, "kana")
        self.desk.key(caption, "Return")                       # commit
        self.desk.key(caption, "Return")                       # OK
        self.desk.wait_window(COLOUR_DIALOG[0])
        self.monitor.wait_mode(DIRECT, "after the caption prompt")
        self.assertEqual(
            self.finish_by_keys(prog, window),
            '<A HREF="http://a.example/" TARGET="_blank"><FONT SIZE="3" COLOR="#000000">'
            'かな</FONT></A>'.encode())


class GnomeWaylandTest(GnomeCase):
    X11 = False


class GnomeX11Test(GnomeCase):
    X11 = True


GROUPS = {"Text": TextTest, "Link": LinkTest, "Wayland": WaylandTest, "Keyboard": KeyboardTest,
          "GnomeWayland": GnomeWaylandTest, "GnomeX11": GnomeX11Test}


def main() -> int:
    global PROGRAM, MONITOR
    PROGRAM, groups = staged_arguments(__doc__.splitlines()[0], GROUPS)
    if os.geteuid() == 0:
        # The user nobody runs the monitor too: staged with the program.
        MONITOR = PROGRAM.parent / MONITOR.name
        shutil.copyfile(HERE / MONITOR.name, MONITOR)
        os.chmod(MONITOR, 0o644)
    return run_groups(GROUPS, groups, missing_parts())


if __name__ == "__main__":
    sys.exit(main())
