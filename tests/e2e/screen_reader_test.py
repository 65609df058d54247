# SPDX-License-Identifier: MIT
"""End-to-end: the program driven by the keyboard alone while a real screen
reader, Orca, speaks it; the test reads what would have been said.

    screen_reader_test.py --program build/dev/src/shell/zorvane GROUP

A private X desktop (x11_desktop.py) with its own session bus, the AT-SPI bus
started from it, and Orca speaking into a file (screen_reader.py). Each step
presses keys on the window that has the focus, as a person would, and waits
until the words that step should bring have been spoken.

Groups:
  Text   the window with what to do and that no work is chosen; the mode
         button; the prompt, a paste refused for a character outside the
         code page and one for a control character, each with its hint;
         after the colour chooser the window with the work under way and
         what became unavailable; the group names and the states of the
         buttons on the way, a check box ticked, scrolling chosen (placement
         unavailable, speed available again); ＯＫ and the completion box.
  Image  the warning box, the address prompt (its title, also with the
         warning's Return let go as the prompt comes up), the window with
         the work under way and the groups that image mode makes unavailable; a
         scrolling choice and back; the completion box.
  Link   both prompts, a look-alike refused in the caption with the
         character to use instead, the window with the work under way and
         what became unavailable, ＯＫ reached backwards from the window.
  LateBridge  the window's words when the program's accessibility comes up
         only after the window took the focus (as on a busy machine): the
         AT-SPI bus launcher is held while the program starts.

Every wait is bounded and ends as soon as the words are there. Needs Debian's
python3, orca and speech-dispatcher (exit status 77 when missing: skipped).
"""

from __future__ import annotations

import os
import shutil
import signal
import subprocess
import sys
import unittest
from pathlib import Path
from typing import Optional

sys.path.insert(0, str(Path(__file__).resolve().parent))
from desktop import WINDOW_TIMEOUT, program_and_groups, run_groups, wait_until  # noqa: E402
from form_driver import (CAPTION_PROMPT, COLOUR_DIALOG, DONE_BOX, IMAGE_PROMPT,  # noqa: E402
                         IMAGE_WARNING, LINK_PROMPT, TEXT_PROMPT, TITLE)
from screen_reader import ScreenReader, heard, missing_screen_reader  # noqa: E402
from x11_desktop import Desktop  # noqa: E402

PROGRAM: Path

# What the window says with its name (its accessible description).
BEFORE_MODE = "まず作業を選んで下さい（文書作成、画像挿入、ショートカット挿入）"
INSTRUCTION = "チェック項目を確認後ＯＫボタンを押して下さい"
FINISH = "ＯＫボタンでタグを作り、クリップボードにコピーします"
UNAVAILABLE = "使えなくなりました："
# The role Orca says for a push button: "push button" up to Orca 46, "button" from 47.
BUTTON = "button"
AVAILABLE = "使えるようになりました："
WARNING_MESSAGE = "著作権など十分に注意してください"
CONTROL_HINT = "制御文字（U+001B）を含むため入力しませんでした"
LOOKALIKE_HINT = "「～」は使えません（「〜」を使ってください）"


def missing_tools() -> list[str]:
    missing = [t for t in ("Xvfb", "openbox", "xdotool", "xclip", "xwininfo", "dbus-daemon")
               if shutil.which(t) is None]
    if not Path("/usr/libexec/at-spi-bus-launcher").exists():
        missing.append("at-spi2-core")
    return missing + missing_screen_reader()


class SpokenRun:
    """One run of the program, heard through Orca."""

    def __init__(self, test: "ScreenReaderCase"):
        self.test = test
        self.desk, self.reader = test.desk, test.reader
        mark = self.start = self.reader.mark()
        self.prog = self.desk.run([str(PROGRAM)], env=test.env)
        test.addCleanup(self.prog.kill)
        self.form = self.desk.wait_window(TITLE, pid=self.prog.pid)
        self.heard_from(mark, TITLE, BEFORE_MODE, INSTRUCTION)

    def heard_from(self, mark: int, *phrases: str) -> list[str]:
        return self.reader.wait_spoken(*phrases, since=mark)

    def keys(self, title: str, *keys: str, then: tuple[str, ...] = ()) -> list[str]:
        """Types the keys on the window with that title (waiting for it) and
        waits until the phrases have been spoken since. Each key is pressed
        once Orca has handled the one before, as a person's typing is slower
        than Orca: Orca looks at which window is active as it handles a key,
        and keys typed faster than that are handled after the program has
        already answered the last one (the prompt closed by Return), so that
        Orca takes the form for the window of keys meant for the prompt and
        cuts the form's words short with their echoes."""
        window = self.desk.wait_window(title, pid=self.prog.pid)
        mark = self.reader.mark()
        for key in keys:
            handled = self.reader.keys_handled()
            self.desk.key(window, key)
            self.reader.wait_keys_handled(handled + len(key.split("+")))
        return self.heard_from(mark, *then) if then else []

    def paste(self, title: str, text: str, hint: str) -> int:
        """Puts the text on the clipboard, pastes it into the prompt and
        waits for the hint to be spoken; returns the mark before the paste."""
        self.desk.copy_to_clipboard(text.encode())
        mark = self.reader.mark()
        self.keys(title, "ctrl+v", then=(hint,))
        return mark

    def space(self, title: str, then: tuple[str, ...] = ()) -> list[str]:
        """Presses Space on the focused control of the window with that title,
        held until Orca has said the key, as a person's key is: buttons and
        check boxes act on the release, and the key's echo, said once Orca
        has read the press, would otherwise cut short the words of what the
        release brings (a box, a prompt, the new state). Waits for the
        phrases after the key's echo."""
        window = self.desk.wait_window(title, pid=self.prog.pid)
        mark = self.reader.mark()
        self.desk.key_down(window, "space")
        try:
            self.heard_from(mark, "space")
        finally:
            self.desk.key_up("space")
        return self.heard_from(mark, "space", *then)

    def let_go_late(self, title: str, key: str, then: tuple[str, ...]) -> list[str]:
        """Presses the key on the window with that title and lets it go only
        once Orca has made the program's script active for a window's
        activation (a box closed on the press: the form is active for a
        moment before the next dialog), or once the phrases are said if that
        comes first; as a person's key comes up on a busy machine. Orca 43,
        handling that release with no window of its own, looks the active
        window up itself and passes over the next dialog's own activation.
        Where the reader's log does not tell that moment, a plain key.
        Waits for the phrases."""
        if not self.reader.tells_script_activation:
            return self.keys(title, key, then=then)
        window = self.desk.wait_window(title, pid=self.prog.pid)
        mark = self.reader.mark()
        log = self.reader.log_size()
        self.desk.key_down(window, key)
        try:
            wait_until(lambda: (self.reader.script_activated(since=log)
                                or self.reader.said_all(then, since=mark)),
                       WINDOW_TIMEOUT, "Orca to make the program's script active")
        finally:
            self.desk.key_up(key)
        return self.heard_from(mark, *then)

    def finish(self) -> None:
        """Presses Space on ＯＫ (focused) and Return on the completion box."""
        self.space(TITLE, then=(DONE_BOX[:-1],))
        self.keys(DONE_BOX, "Return")
        self.test.assertEqual(self.prog.wait(), 0, self.prog.output_tail())


class ScreenReaderCase(unittest.TestCase):
    """One desktop, one session bus and one Orca for every group the script
    runs, ended when the script ends."""

    session: Optional[tuple[Desktop, dict, ScreenReader]] = None

    @classmethod
    def setUpClass(cls):
        if ScreenReaderCase.session is None:
            ScreenReaderCase.session = cls.start_session()
            unittest.addModuleCleanup(ScreenReaderCase.session[0].close)
        cls.desk, cls.env, cls.reader = ScreenReaderCase.session

    @staticmethod
    def start_session() -> tuple[Desktop, dict, ScreenReader]:
        desk = Desktop()
        try:
            desk.start()
            env = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
            env["DBUS_SESSION_BUS_ADDRESS"] = desk.start_session_bus(env)
            reader = ScreenReader(desk, env)
            reader.start()
        except BaseException:
            desk.close()
            raise
        return desk, env, reader

    def run_program(self) -> SpokenRun:
        return SpokenRun(self)

    def tab(self, run: SpokenRun, title: str, times: int = 1, *then: str) -> list[str]:
        """Presses Tab, each time waiting for Orca's echo of the key; after
        the last, waits until the phrases have been said (in this order)
        and returns the lines said since that Tab."""
        lines: list[str] = []
        for left in range(times, 0, -1):
            mark = self.reader.mark()
            window = self.desk.wait_window(title, pid=run.prog.pid)
            self.desk.key(window, "Tab")
            lines = self.reader.wait_spoken("tab", *(then if left == 1 else ()), since=mark)
        return lines

    def assertState(self, lines: list[str], name: str, state: str) -> None:
        """The state said for the control that Tab reached: the first line
        after the name that names a kind of button begins with it (or, for
        a check box, the name's own line ends with it). Orca 47 and later
        say a radio button's name, state and role in one line."""
        at = next(i for i, line in enumerate(lines) if name in line)
        for line in lines[at:]:
            for kind in ("radio button", "check box"):
                if kind in line:
                    before, after = line.split(kind, 1)
                    said = (after if kind == "check box" else before).strip(" .")
                    if kind == "radio button" and said.startswith(name + " "):
                        said = said[len(name):].strip()
                    self.assertEqual(said, state, lines)
                    return
        self.fail(f"no state said for {name!r}: {lines}")

    def assertSaidOnce(self, mark: int, phrase: str) -> None:
        """The phrase has been said in exactly one line since the mark (a
        reader may find the same words in two places of an object)."""
        lines = self.reader.since(mark)
        said = [line for line in lines if heard(phrase) in line]
        self.assertEqual(len(said), 1, f"{phrase!r} said {len(said)} times: {lines}")

    def assertSaid(self, lines: list[str], *phrases: str) -> None:
        for phrase in phrases:
            self.assertTrue(any(phrase in line for line in lines), f"{phrase!r} not in {lines}")


# ------------------------------------------------------------------ groups

class TextTest(ScreenReaderCase):
    def test_text_mode_by_keyboard(self):
        run = self.run_program()
        self.tab(run, TITLE, 1, "文書作成", BUTTON)
        self.assertSaidOnce(run.start, BEFORE_MODE)

        # The prompt, and two pastes it refuses, each said with its hint.
        run.space(TITLE, then=(TEXT_PROMPT, "文字列を入力して下さい"))
        refused = {run.paste(TEXT_PROMPT, "ねこ😺", "「😺」は使えません"): "「😺」は使えません",
                   run.paste(TEXT_PROMPT, "a\x1bb", CONTROL_HINT): CONTROL_HINT}
        run.keys(TEXT_PROMPT, "Return", then=(COLOUR_DIALOG[0],))
        # Each hint once (it is both the field's new description and news).
        for mark, hint in refused.items():
            self.assertSaidOnce(mark, hint)

        # Back on the form: the work under way, what to do, and what the
        # mode made unavailable (with the window's words when it changed
        # before the form was active again, else announced right after).
        mark = self.reader.mark()
        run.keys(COLOUR_DIALOG[0], "Escape")
        run.heard_from(mark, TITLE, "文書作成作業", INSTRUCTION, FINISH)
        run.heard_from(mark, UNAVAILABLE + "スクロールの速度、画像縮小")

        # The groups by name, their buttons and states, a state changed.
        lines = self.tab(run, TITLE, 1, "文字サイズ", "-4", "radio button")
        self.assertState(lines, "-4", "not selected")
        self.assertSaidOnce(mark, "文書作成作業")  # not again as the focus moves on
        lines = self.tab(run, TITLE, 4, "標準", "radio button")
        self.assertState(lines, "標準", "selected")
        lines = self.tab(run, TITLE, 5, "フォントスタイル", "太字", "check box")
        self.assertState(lines, "太字", "not checked")
        run.space(TITLE, then=("checked",))
        lines = self.tab(run, TITLE, 4, "スクロール機能追加", "しない", "radio button")
        self.assertState(lines, "しない", "selected")

        # Scrolling: placement becomes unavailable, the speed available.
        self.tab(run, TITLE, 1, "右から")
        run.space(TITLE,
                  then=(UNAVAILABLE + "配置位置。" + AVAILABLE + "スクロールの速度",))
        # On to ＯＫ: the speed group comes now, placement and shrinking not.
        self.tab(run, TITLE, 6, "スクロールの速度", "遅い")
        self.tab(run, TITLE, 3, "改行", "する")
        self.tab(run, TITLE, 2, "ＯＫ", BUTTON)
        run.finish()


class ImageTest(ScreenReaderCase):
    def test_image_mode_by_keyboard(self):
        run = self.run_program()
        self.tab(run, TITLE, 2, "画像挿入")
        self.assertSaidOnce(run.start, BEFORE_MODE)
        # The warning's message with its title, once (the next box's words
        # come after anything said for this one).
        mark = self.reader.mark()
        run.space(TITLE, then=(IMAGE_WARNING, WARNING_MESSAGE))
        # Return let go as the prompt comes up: its title is said even so.
        run.let_go_late(IMAGE_WARNING, "Return", then=(IMAGE_PROMPT,))
        self.assertSaidOnce(mark, WARNING_MESSAGE)
        mark = self.reader.mark()
        run.keys(IMAGE_PROMPT, "End", "i", "m", "g", "Return")
        run.heard_from(mark, TITLE, "画像挿入作業", INSTRUCTION, FINISH)
        run.heard_from(mark, UNAVAILABLE + "文字サイズ、フォントスタイル、スクロールの速度")

        # The first tab stop is now the scrolling group.
        lines = self.tab(run, TITLE, 1, "スクロール機能追加", "しない", "radio button")
        self.assertState(lines, "しない", "selected")
        self.assertSaidOnce(mark, "画像挿入作業")
        self.tab(run, TITLE, 1, "右から")
        run.space(TITLE,
                  then=(UNAVAILABLE + "配置位置。" + AVAILABLE + "スクロールの速度",))
        run.keys(TITLE, "shift+Tab", then=("しない",))
        run.space(TITLE,
                  then=(UNAVAILABLE + "スクロールの速度。" + AVAILABLE + "配置位置",))
        # The rest of the scrolling group, then placement, shrinking, the
        # break and ＯＫ, each group by name.
        self.tab(run, TITLE, 7, "配置位置", "左寄せ")
        lines = self.tab(run, TITLE, 2, "画像縮小", "する", "radio button")
        self.assertState(lines, "する", "selected")
        lines = self.tab(run, TITLE, 2, "改行", "する", "radio button")
        self.assertState(lines, "する", "not selected")
        self.tab(run, TITLE, 2, "ＯＫ", BUTTON)
        run.finish()


class LinkTest(ScreenReaderCase):
    def test_link_mode_by_keyboard(self):
        run = self.run_program()
        self.tab(run, TITLE, 3, "ショートカット挿入")
        self.assertSaidOnce(run.start, BEFORE_MODE)
        run.space(TITLE, then=(LINK_PROMPT,))
        run.keys(LINK_PROMPT, "End", "a", "period", "j", "p", "Return",
                 then=(CAPTION_PROMPT, "リンク文字 を 入力して下さい"))
        # A look-alike refused, with the character to use instead.
        refused = run.paste(CAPTION_PROMPT, "波～", LOOKALIKE_HINT)
        run.keys(CAPTION_PROMPT, "Return", then=(COLOUR_DIALOG[0],))
        self.assertSaidOnce(refused, LOOKALIKE_HINT)
        mark = self.reader.mark()
        run.keys(COLOUR_DIALOG[0], "Escape")
        run.heard_from(mark, TITLE, "リンク作成作業", INSTRUCTION, FINISH)
        run.heard_from(mark, UNAVAILABLE + "スクロールの速度、画像縮小")
        # ＯＫ is the last tab stop: from the window, Shift+Tab reaches it.
        run.keys(TITLE, "shift+Tab", then=("ＯＫ", BUTTON))
        self.assertSaidOnce(mark, "リンク作成作業")
        run.finish()


class LateBridgeTest(ScreenReaderCase):
    def bus_launcher(self) -> int:
        """The process that hands programs the AT-SPI bus's address."""
        out = subprocess.run(
            ["dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
             "string:org.a11y.Bus"],
            env=dict(os.environ, **self.env), capture_output=True, text=True, check=True,
            timeout=WINDOW_TIMEOUT).stdout
        return int(out.split()[-1])

    def test_window_heard_when_accessibility_comes_late(self):
        launcher = self.bus_launcher()
        mark = self.reader.mark()
        # Held, the program's bridge cannot reach the AT-SPI bus: the window
        # manager gives the window the focus before the bridge is there.
        os.kill(launcher, signal.SIGSTOP)
        try:
            prog = self.desk.run([str(PROGRAM)], env=self.env)
            self.addCleanup(prog.kill)
            form = self.desk.wait_window(TITLE, pid=prog.pid)
            wait_until(lambda: self.desk.active_window() == form, WINDOW_TIMEOUT,
                       "the window to take the focus")
        finally:
            os.kill(launcher, signal.SIGCONT)
        self.reader.wait_spoken(TITLE, BEFORE_MODE, INSTRUCTION, since=mark)


GROUPS = {"Text": TextTest, "Image": ImageTest, "Link": LinkTest, "LateBridge": LateBridgeTest}


def main() -> int:
    global PROGRAM
    args = program_and_groups(__doc__.splitlines()[0], GROUPS)
    PROGRAM = args.program
    return run_groups(GROUPS, args.groups, missing_tools())


if __name__ == "__main__":
    sys.exit(main())
