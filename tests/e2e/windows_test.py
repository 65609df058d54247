# SPDX-License-Identifier: MIT
"""End-to-end: the Windows program (zorvane.exe) under Wine on a private X
desktop (Xvfb with openbox), driven as a person drives it.

    windows_test.py --program build/windows/src/shell/zorvane.exe \\
        --faulty build/windows/tests/e2e/zorvane_faulty.exe \\
        --idle build/windows/tests/e2e/wine_idle.exe \\
        --recorder build/windows/tests/e2e/url_recorder.exe \\
        --prefix build/windows/wine-prefix-e2e --locales build/windows/locales GROUP

Groups:
  Window            the form as it opens (title, size, which controls are
                    usable; a screenshot kept with --shots), closing it, the
                    Ctrl+C break, the keyboard (Tab, Shift+Tab, Enter)
  Faults            the test build with deliberate faults: a run-time error
                    (1013) and its box; a fault nothing handles, its box
                    captioned with the form's title, exit status 70
  Fragments         one fragment of each kind with options, in the Japanese
                    system locale (code page 932): text with a character the
                    code page lacks refused at entry, an image, a link with a
                    Japanese caption; the 64-byte field; the input method of
                    each prompt's field as ImmGetOpenStatus reports it; every
                    fragment read back from the X clipboard after zorvane.exe
                    has ended
  FragmentsEnglish  the same in an English locale (code page 1252)
  Links             the web links reach a recording handler registered in the
                    prefix; without a handler, the error box with error 55
  Prompts           pastes into the prompts: control characters, a tab and a
                    second line refused with their hints, an escape pasted as
                    a link caption, an address that would end its attribute;
                    the hint of a prompt asked again (each hint as the prompt
                    tells a debugger)
  Placement         the form kept within the monitor's work area at 144 and
                    192 DPI on a 1920x1080 and a 1024x768 screen
  Flows             the Linux runs' flows: a colour chosen, the options and
                    scrolling, options clicked before the mode, empty and
                    cancelled captions, a scrolling image, the mode locked
                    while a prompt asks, prompts asked again
  Form              the form's colours; no key acting before a control has
                    the focus (the Linux runs' own tests)
  KeyboardRuns      one run of each mode by the keyboard alone, and the focus
                    mark's contrast (the Linux runs' own tests)

Wine bridges its clipboard to X11 while a windowed program of the prefix
runs: an idle helper (wine_idle.exe) stays for the whole test, as a Windows
desktop always has programs running. The locales are made once with
localedef into a private directory (LOCPATH), so nothing of the system
changes. The prefix is the test's own; it is made on first use (wineboot).

Exit status 77 when the tools are missing (skipped).
"""

from __future__ import annotations

import argparse
import fcntl
import json
import os
import re
import shutil
import subprocess
import sys
import unittest
from pathlib import Path
from typing import Optional

sys.path.insert(0, str(Path(__file__).resolve().parent))
import form_driver as form  # noqa: E402
import window_test  # noqa: E402
import workflow_test  # noqa: E402
from desktop import DesktopError, run_groups, script_arguments, wait_until  # noqa: E402
from x11_desktop import Desktop  # noqa: E402

PROGRAM: Path
FAULTY: Path
IDLE: Path
RECORDER: Path
PREFIX: Path
BASE_PREFIX: Optional[Path] = None
WINE_RUN: Optional[Path] = None
# The files of a prefix that Wine only reads once the prefix is made.
SHARED_SUFFIXES = {".dll", ".exe", ".drv", ".sys", ".ocx", ".acm", ".cpl", ".tlb", ".ax",
                   ".ds", ".msstyles", ".ttf", ".nls", ".mui"}
LOCALES: Path
SHOTS: Optional[Path] = None
AUTHOR_HOST = "zorvane.example.org"
DOWNLOAD_HOST = "downloads.example.org"

WINE = "wine"
BOX = "zorvane.EXE"
# The system's colour dialog (ChooseColor) in Wine's Japanese and English.
COLOUR_DIALOG = ("色", "Color")
JAPANESE, ENGLISH = "ja_JP.UTF-8", "en_US.UTF-8"
BOOT_TIMEOUT = 300.0   # wineboot of a new prefix: tens of seconds, more on a busy machine
START_TIMEOUT = 60.0   # the first window of a prefix on a new display


def ensure_locales() -> None:
    """The two locales in LOCALES, made once (one test at a time)."""
    LOCALES.mkdir(parents=True, exist_ok=True)
    with open(LOCALES / ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        for name, source in ((JAPANESE, "ja_JP"), (ENGLISH, "en_US")):
            if not (LOCALES / name / "LC_CTYPE").exists():
                subprocess.run(["localedef", "-i", source, "-f", "UTF-8", str(LOCALES / name)],
                               check=True, capture_output=True, timeout=180)


class WineDesktop(Desktop):
    """A Desktop whose programs run in the test's Wine prefix and locale."""

    def __init__(self, locale: str, screen: str, window_manager: bool = True):
        super().__init__(screen=screen, window_manager=window_manager)
        self.locale = locale

    def env(self, extra: Optional[dict] = None) -> dict:
        env = super().env()
        env.update({"WINEPREFIX": str(PREFIX), "WINEDEBUG": "-all,+debugstr",
                    "WINEDLLOVERRIDES": "mscoree,mshtml=", "LOCPATH": str(LOCALES),
                    "LANG": self.locale, "LC_ALL": self.locale})
        # Debian 13's Wine (10.0~repack-6): its wineserver aborts at start
        # ("free(): invalid pointer") whenever TMPDIR is set; Wine gets none.
        env.pop("TMPDIR", None)
        if extra:
            env.update(extra)
        return env

    def wine(self, *args: str, timeout: float = 60.0, check: bool = True) -> str:
        """Runs a Wine tool (reg, winepath, wineserver ...) to its end and
        returns its output. The output goes through files, not pipes: a tool
        that starts the prefix's server and services would hand them the
        pipes, and reading them would wait for those to end."""
        out, err = self.tmp / "wine-tool.out", self.tmp / "wine-tool.err"
        with open(out, "wb") as stdout, open(err, "wb") as stderr:
            try:
                done = subprocess.run(list(args), stdin=subprocess.DEVNULL, stdout=stdout,
                                      stderr=stderr, env=self.env(), timeout=timeout)
            except subprocess.TimeoutExpired:
                raise DesktopError(f"{' '.join(args)} did not finish within {timeout:g}s") from None
        if check and done.returncode != 0:
            raise DesktopError(f"{' '.join(args)} failed ({done.returncode}): "
                               f"{err.read_text(errors='replace').strip()}")
        return out.read_text(errors="replace")


class WineRun(form.Run):
    """One run of zorvane.exe, answered step by step as the Linux runs are."""

    def __init__(self, test: "WineCase", env: Optional[dict] = None,
                 program: Optional[Path] = None):
        super().__init__(test, [WINE, str(program or PROGRAM)], env=env, timeout=START_TIMEOUT)

    def colour(self, html: Optional[str] = None) -> None:
        """Answers the colour chooser: Enter takes the colour it opens with
        (black), Escape cancels."""
        window = self.dialog(COLOUR_DIALOG)
        self.desk.key(window, "Escape" if html is None else "Return")

    def click_at(self, x: int, y: int) -> None:
        self.desk.click(self.window, x, y)

    def debugger_lines(self) -> list[str]:
        """What the program told a debugger (OutputDebugString)."""
        try:
            text = self.prog.log.read_text(errors="replace")
        except OSError:
            return []
        return [line for line in text.splitlines() if "debugstr" in line]

    def hints(self) -> list[str]:
        """The prompts' hint lines as they changed, in order. The prompt
        tells a debugger each one as a JSON string body, in ASCII; Wine's
        trace quotes that once more."""
        shown = []
        for line in self.debugger_lines():
            found = re.search(r'OutputDebugStringA "prompt hint: (.*)\\n"$', line)
            if found:
                body = json.loads('"' + found.group(1) + '"')
                shown.append(json.loads('"' + body + '"'))
        return shown

    def wait_hint(self, hint: str) -> None:
        """Waits until the hint line has said `hint` since the last wait."""
        seen = getattr(self, "_hints_seen", 0)

        def said() -> bool:
            return hint in self.hints()[seen:]
        try:
            wait_until(said, 30, f"the hint {hint!r}", interval=0.1)
        except DesktopError:
            self.test.fail(f"no hint {hint!r}; the hints were {self.hints()}")
        self._hints_seen = len(self.hints())

    def paste(self, window: int, data: bytes) -> None:
        """Pastes `data` (UTF-8) into the focused field of the window, as
        copied by another program."""
        self.desk.copy_to_clipboard(data)
        self.desk.key(window, "ctrl+v")

    def close(self) -> None:
        """Closes the form with Alt+F4 and waits for the run to end. A key
        that reaches Wine before it has taken the focus over is lost, so the
        key is pressed again while the window stays."""
        def ended() -> bool:
            if self.prog.poll() is not None:
                return True
            try:
                self.desk.key(self.window, "alt+F4")
            except DesktopError:
                pass  # the window went away meanwhile
            try:
                self.prog.wait(timeout=5)
            except DesktopError:
                return False
            return True
        wait_until(ended, 60, "the run to end after Alt+F4", interval=0.1)
        self.test.assertEqual(self.prog.wait(timeout=5), 0, self.prog.output_tail())


class WineCase(unittest.TestCase):
    LOCALE = JAPANESE
    SCREEN = "1280x1024x24"
    # Characters the group types that the keyboard map lacks.
    CHARACTERS = ""

    def setUp(self):
        ensure_locales()
        test = getattr(self, self._testMethodName)
        self.desk = WineDesktop(self.LOCALE, getattr(test, "screen", self.SCREEN),
                                getattr(test, "window_manager", True))
        self.desk.start()
        self.addCleanup(self.desk.close)
        # Any server of the prefix left from another display ends first.
        self.desk.wine("wineserver", "-k", check=False)
        self.desk.wine("wineserver", "-w", check=False)
        self.addCleanup(self.stop_wine)
        if not (PREFIX / "system.reg").exists():
            PREFIX.parent.mkdir(parents=True, exist_ok=True)
            if not self.clone_base_prefix():
                self.desk.wine("wineboot", "-i", timeout=BOOT_TIMEOUT)
        form.bind_characters(self.desk.display, self.CHARACTERS)
        self.idle = self.desk.run([WINE, str(IDLE)])

    def clone_base_prefix(self) -> bool:
        """Makes PREFIX as a copy of the unit tests' prefix (made first when
        missing), its Windows binaries hard links to that prefix's files, so
        that the two prefixes cost the disk of one. The registry files and
        everything else are copied: Wine writes those. False when there is
        no base prefix to copy."""
        if BASE_PREFIX is None or WINE_RUN is None:
            return False
        subprocess.run([str(WINE_RUN), str(BASE_PREFIX)], check=True, timeout=BOOT_TIMEOUT,
                       stdin=subprocess.DEVNULL, capture_output=True)
        partial = PREFIX.with_name(PREFIX.name + ".partial")
        shutil.rmtree(partial, ignore_errors=True)

        def copy(source: str, target: str) -> None:
            if Path(source).suffix.lower() in SHARED_SUFFIXES:
                try:
                    os.link(source, target)
                    return
                except OSError:
                    pass
            try:
                shutil.copy2(source, target)
            except FileNotFoundError:
                pass  # a temporary file of the unit tests' Wine, gone meanwhile

        shutil.copytree(BASE_PREFIX, partial, symlinks=True, copy_function=copy,
                        ignore=shutil.ignore_patterns("*.tmp"))
        partial.rename(PREFIX)
        return True

    def stop_wine(self) -> None:
        self.desk.wine("wineserver", "-k", check=False)
        self.desk.wine("wineserver", "-w", timeout=30, check=False)

    def run_program(self, env: Optional[dict] = None,
                    program: Optional[Path] = None) -> WineRun:
        run = WineRun(self, env, program)
        self.addCleanup(run.prog.kill)
        return run

    def assertFragment(self, run: WineRun, expected: str) -> None:
        got = run.finish()
        self.assertEqual(got, expected, "the clipboard after zorvane.exe has ended")


# ------------------------------------------------------------------ groups

class WindowTest(WineCase):
    def test_form_as_it_opens_and_closing_it(self):
        self.desk.copy_to_clipboard(b"copied before")
        run = self.run_program()
        _, _, width, height = self.desk.window_geometry(run.window)
        self.assertGreaterEqual((width, height), (483, 427), "the controls' client area")
        picture = run.wait_shows(form.AT_START)
        if SHOTS:
            SHOTS.mkdir(parents=True, exist_ok=True)
            shutil.copy(self.desk.tmp / f"form{run._shots}.png", SHOTS / "zorvane-wine.png")
        del picture
        run.close()
        self.assertEqual(self.desk.read_clipboard(), b"copied before",
                         "closing the window leaves the clipboard alone")

    def test_ctrl_c_breaks_the_run(self):
        run = self.run_program()
        self.desk.key(run.window, "ctrl+c")
        self.desk.key(run.dialog(BOX), "Return")
        self.assertEqual(run.prog.wait(timeout=30), 0, run.prog.output_tail())

    def test_keyboard_alone(self):
        run = self.run_program()
        # The first Tab reaches BUTTON1; Enter clicks it.
        self.desk.key(run.window, "Tab", "Return")
        run.answer(form.TEXT_PROMPT, "key")
        run.colour(None)
        # Back on the window itself; Shift+Tab goes to the last tab stop, ＯＫ.
        run.wait_shows(form.AFTER_TEXT_OR_LINK)
        self.desk.key(run.window, "shift+Tab", "Return")
        self.desk.key(run.dialog(form.DONE_BOX), "Return")
        self.assertEqual(run.prog.wait(timeout=30), 0, run.prog.output_tail())
        self.assertEqual(self.desk.read_clipboard(), form.font("3", "#000000", "key").encode())


class FaultsTest(WineCase):
    def test_run_time_error(self):
        run = self.run_program(program=FAULTY)
        run.click_at(35 + 140, 378 + 7)  # TEXT3 looks up a control that does not exist
        box = run.dialog(f"{FAULTY.stem}.EXE")
        told = wait_until(lambda: [line for line in run.debugger_lines() if "run-time" in line],
                          10, "the run-time error for the debugger")
        self.assertRegex(told[0], r"run-time error 1013 at faulty_program\.cpp:\d+")
        self.assertIsNone(run.prog.poll(), "the run waits for the box")
        self.desk.key(box, "Return")
        self.assertEqual(run.prog.wait(timeout=30), 0, run.prog.output_tail())

    def test_fault_nothing_handles(self):
        run = self.run_program(program=FAULTY)
        run.click("CHECK1")  # throws
        boxes = wait_until(lambda: [w for w in self.desk.windows(form.TITLE, pid=run.prog.pid)
                                    if w != run.window], 20, "the fault box")
        self.desk.key(boxes[0], "Return")
        self.assertEqual(run.prog.wait(timeout=30), 70, run.prog.output_tail())


class FragmentsTest(WineCase):
    # Wine gives keys without a Windows key code of their own only a few spare
    # ones: the group types no more than six such characters.
    CHARACTERS = "日本語〜～あ"

    def test_text_refuses_what_the_code_page_lacks(self):
        run = self.run_program()
        run.click("BUTTON1")
        # U+301C WAVE DASH has no place in Windows' code page 932 (it holds
        # U+FF5E there): refused at entry, the rest kept.
        run.answer(form.TEXT_PROMPT, '日本語〜～<&">')
        run.colour("black")
        run.wait_shows(form.AFTER_TEXT_OR_LINK)
        run.click("CHECK1", "CHECK4", "RADIO21", "RADIO24")
        self.assertFragment(run, "<CENTER><S><B>" + form.font("3", "#000000", '日本語～<&">') +
                            "</B></S></CENTER><BR>")

    def test_each_prompt_opens_or_closes_the_input_method(self):
        # Japanese input for texts and captions, direct entry for addresses,
        # as ImmGetOpenStatus reports it for each prompt's field.
        run = self.run_program()
        run.click("BUTTON4")
        run.answer(form.LINK_PROMPT, "x.example/", replace=False)
        run.answer(form.CAPTION_PROMPT, "abc")
        run.colour(None)
        states = [found.group(1) for line in run.debugger_lines()
                  if (found := re.search(r"prompt field: input method (open|closed)", line))]
        self.assertEqual(states, ["closed", "open"])
        run.finish()

    def test_field_takes_64_bytes(self):
        run = self.run_program()
        run.click("BUTTON1")
        run.answer(form.TEXT_PROMPT, "abc" + "あ" * 31)   # 65 bytes in the code page
        run.colour(None)
        self.assertFragment(run, form.font("3", "#000000", "abc" + "あ" * 30))

    def test_image_centred_with_a_break(self):
        address = "http://img.example/cat.png"
        run = self.run_program()
        run.click("BUTTON3")
        run.warning()
        run.answer(form.IMAGE_PROMPT, "img.example/cat.png", replace=False)
        run.wait_shows(form.AFTER_IMAGE)
        run.click("RADIO23", "RADIO21", "RADIO24")
        self.assertFragment(run, f'<CENTER><IMG SRC="{address}"></CENTER><BR>')

    def test_link_with_a_japanese_caption(self):
        run = self.run_program()
        run.click("BUTTON4")
        run.answer(form.LINK_PROMPT, "a.example/page.html?x=1&y=2", replace=False)
        run.answer(form.CAPTION_PROMPT, "日本語")
        run.colour("black")
        run.wait_shows(form.AFTER_TEXT_OR_LINK)
        run.click("CHECK3")
        self.assertFragment(run, "<U>" + form.link("http://a.example/page.html?x=1&y=2",
                                                 form.font("3", "#000000", "日本語")) + "</U>")


class FragmentsEnglishTest(FragmentsTest):
    LOCALE = ENGLISH


class LinksTest(WineCase):
    # Wine's classes are the machine's (HKCR is HKLM\Software\Classes there).
    HANDLER_KEY = r"HKCR\http"

    def forget_handlers(self) -> None:
        for key in (self.HANDLER_KEY, r"HKCU\Software\Classes\http"):
            self.desk.wine(WINE, "reg", "delete", key, "/f", check=False)

    def click_text(self, run: WineRun, rect: tuple[int, int, int, int]) -> None:
        x, y, w, h = rect
        self.desk.click(run.window, x + w // 2, y + h // 2)

    def test_links_reach_the_registered_handler(self):
        self.forget_handlers()
        recorder = self.desk.wine("winepath", "-w", str(RECORDER)).strip()
        self.desk.wine(WINE, "reg", "add", self.HANDLER_KEY + r"\shell\open\command", "/ve",
                       "/d", f'"{recorder}" "%1"', "/f")
        log = self.desk.tmp / "addresses.log"
        run = self.run_program(env={
            "ZORVANE_URL_LOG": self.desk.wine("winepath", "-w", str(log)).strip()})
        expected = []
        for rect, address in (((385, 14, 70, 21), f"http://{AUTHOR_HOST}/wodrel/help.htm"),
                              ((21, 14, 350, 21), f"http://{DOWNLOAD_HOST}/"),
                              ((322, 413, 161, 14), f"http://{AUTHOR_HOST}/wodrel/")):
            self.click_text(run, rect)
            expected.append(address)
            # Each address starts the handler as a new Wine process.
            wait_until(lambda: log.exists() and len(log.read_text().splitlines()) == len(expected),
                       START_TIMEOUT, f"the handler to be given {address}")
        self.assertEqual(log.read_text().splitlines(), expected)
        self.assertIsNone(run.prog.poll(), "the run goes on after a link")
        run.close()

    def test_without_a_handler_the_run_ends_with_error_55(self):
        self.forget_handlers()
        run = self.run_program()
        self.click_text(run, (385, 14, 70, 21))
        box = run.dialog(BOX)
        told = wait_until(lambda: [line for line in run.debugger_lines() if "zorvane.EXE" in line],
                          10, "the run-time error for the debugger")
        self.assertRegex(told[0], r"run-time error 55 at web_links\.cpp:\d+")
        self.desk.key(box, "Return")
        self.assertEqual(run.prog.wait(timeout=30), 0, run.prog.output_tail())


CONTROL_HINT = "制御文字（{}）を含むため入力しませんでした"
MORE_LINES_HINT = "2行目から後は入力しませんでした"


class PromptsTest(WineCase):
    def test_text_pastes_of_controls_tabs_and_lines(self):
        run = self.run_program()
        run.click("BUTTON1")
        prompt = run.dialog(form.TEXT_PROMPT)
        # Refused whole, each with its hint; the field stays empty.
        for data, code in ((b"a\x01b\x1bc", "U+0001"), (b"a\tb", "U+0009"),
                           (b"a\x1b[31mb", "U+001B")):
            run.paste(prompt, data)
            run.wait_hint(CONTROL_HINT.format(code))
        # The first line of two, and a word about the second.
        run.paste(prompt, b"line one\nline two")
        run.wait_hint(MORE_LINES_HINT)
        self.desk.key(prompt, "Return")
        run.colour(None)
        self.assertFragment(run, form.font("3", "#000000", "line one"))

    def test_escape_pasted_as_a_caption_is_not_a_cancel(self):
        run = self.run_program()
        run.click("BUTTON4")
        run.answer(form.LINK_PROMPT, "a.example/", replace=False)
        caption = run.dialog(form.CAPTION_PROMPT)
        run.paste(caption, b"\x1b")
        run.wait_hint(CONTROL_HINT.format("U+001B"))
        self.desk.type_text(caption, "cap")
        self.desk.key(caption, "Return")
        run.colour(None)
        self.assertFragment(run, form.link("http://a.example/", form.font("3", "#000000", "cap")))

    def test_address_asked_again_says_why_and_keeps_its_attribute(self):
        run = self.run_program()
        run.click("BUTTON3")
        run.warning()
        run.answer(form.IMAGE_PROMPT, "ftp://img.example/a.png")
        again = run.dialog(form.IMAGE_PROMPT)
        run.wait_hint("「ftp://img.example/a.png」は受け付けられませんでした")
        self.desk.key(again, "End")
        run.paste(again, b'x" onmouseover="alert(1)')
        run.wait_hint("アドレスに使えない「\"」を含むため入力しませんでした")
        run.paste(again, b"my page.png")
        run.wait_hint("アドレスに使えない空白を含むため入力しませんでした")
        self.desk.type_text(again, "img.example/a.png")
        self.desk.key(again, "Return")
        run.wait_shows(form.AFTER_IMAGE)
        self.assertFragment(run, form.thumbnail("http://img.example/a.png"))


def on_screen(screen: str, window_manager: bool = True):
    """Runs the test on an X screen of that size (WIDTHxHEIGHTxDEPTH), with
    or without openbox."""
    def mark(test):
        test.screen = screen
        test.window_manager = window_manager
        return test
    return mark


class PlacementTest(WineCase):
    """The form at its described place (255, 234; outer size 495 x 466 at
    96 DPI) when it fits the screen; else moved, and made smaller, just
    enough to lie within it. Windows moves no window onto the screen, but
    openbox does: these run on a bare X screen, where the program's own
    placement is all there is, and the work area is the whole screen."""

    def set_dpi(self, dpi: int) -> None:
        """Sets the display's DPI as signing in again after changing the
        scale does: Wine since version 10 takes the monitors' DPI (what a
        per-monitor aware program gets from GetDpiForWindow) from the
        registry only as the prefix's session starts, and answers the old
        one until then, while GetDpiForSystem already tells the new one.
        So the session ends after the change and starts anew."""
        key = r"HKCU\Control Panel\Desktop"
        self.desk.wine(WINE, "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD",
                       "/d", str(dpi), "/f")
        self.addCleanup(self.desk.wine, WINE, "reg", "add", key, "/v", "LogPixels", "/t",
                        "REG_DWORD", "/d", "96", "/f")
        self.stop_wine()
        self.idle = self.desk.run([WINE, str(IDLE)])

    def place(self, dpi: int, moved: bool) -> None:
        self.set_dpi(dpi)
        run = self.run_program()
        width, height = (int(n) for n in self.desk.screen.split("x")[:2])
        x, y, w, h = self.desk.window_geometry(run.window)
        where = f"client area {w}x{h} at {x},{y} on {width}x{height} at {dpi} DPI"
        # The client area is scaled (483 x 427 at 96 DPI), or as large as the
        # screen leaves it.
        scale = dpi / 96
        self.assertGreaterEqual(w, min(int(483 * scale), width - 40), where)
        self.assertGreaterEqual(h, min(int(427 * scale), height - 80), where)
        self.assertTrue(x >= 0 and y >= 0 and x + w <= width and y + h <= height,
                        f"{where}: not within the screen")
        if moved:
            # Up no further than needed: its frame meets the bottom edge.
            self.assertGreaterEqual(y + h, height - 40, f"{where}: moved too far")
        else:
            self.assertTrue(255 <= x <= 275 and 234 <= y <= 300, f"{where}: moved")
        # With no window manager to close it, the run is ended from outside.
        run.prog.kill()

    @on_screen("1920x1080x24", window_manager=False)
    def test_144_dpi_on_1920x1080_stays(self):
        self.place(144, moved=False)

    @on_screen("1920x1080x24", window_manager=False)
    def test_192_dpi_on_1920x1080_moves_up(self):
        self.place(192, moved=True)

    @on_screen("1024x768x24", window_manager=False)
    def test_144_dpi_on_1024x768_moves_up(self):
        self.place(144, moved=True)

    @on_screen("1024x768x24", window_manager=False)
    def test_192_dpi_on_1024x768_is_made_smaller(self):
        self.place(192, moved=True)


# ------------------------------------------------- the Linux runs' flows

# The Linux build's black-box flows and where the Windows build runs each
# (the Linux flow -> this file):
#   workflow Text/Options/Link/Image   Fragments, Prompts, Flows
#   workflow Reprompts                 Flows
#   workflow Keyboard                  KeyboardRuns (the same tests)
#   window Shows, Keyboard             Form (the same tests)
#   window Close/Break/Error/Fault     Window, Faults
#   window Arguments                   Linux-only: no display and Qt's own
#                                      options; --help/--version on Windows
#                                      are the packaging's
#   window Destroyed                   Wine cannot: an X window destroyed by
#                                      another X client is a fatal X error
#                                      (BadWindow) in Wine's X11 driver; on
#                                      Windows only a window's own thread
#                                      can destroy it
#   window Placement                   Placement (DPI instead of Qt's scale)
#   web_links Handler/NoHandler        Links
# The system's colour dialog has no field for a colour's HTML name: a colour
# is set in its Red, Green and Blue fields. Not run under Wine: the input method's
# conversion (Wine's bridge does not carry the input method's on/off to
# fcitx5); the clipboard keeper, the screen depth, WM_NAME, fontconfig,
# AT-SPI and Wayland flows (mechanisms of the Linux build only).

class FlowsTest(WineCase):
    """The Linux runs' option, link, image and re-asked prompt flows, with
    the colour dialog answered by Enter (black) or Escape, or a colour set
    in its fields."""

    CHARACTERS = "日本語リンク"
    BLACK = ("3", "#000000")

    def text_run(self, text: str = "abc") -> WineRun:
        run = self.run_program()
        run.click("BUTTON1")
        run.answer(form.TEXT_PROMPT, text)
        run.colour(None)
        run.wait_shows(form.AFTER_TEXT_OR_LINK)
        return run

    def test_text_options_and_scrolling(self):
        # (clicks, whether scrolling is on, fragment), each after a text "abc".
        black = form.font("3", "#000000", "abc")
        cases = (
            (("RADIO7", "CHECK2", "RADIO12"), ("RADIO19",),
             '<MARQUEE DIRECTION="right" SCROLLDELAY="10" SCROLLAMOUNT="10"><I>' +
             form.font("5", "#000000", "abc") + "</I></MARQUEE>"),
            (("RADIO11",), ("RADIO19", "RADIO18"), "<MARQUEE>" + black + "</MARQUEE>"),
        )
        for before, speed, fragment in cases:
            with self.subTest(clicks=before + speed):
                run = self.text_run()
                run.click(*before)
                # Scrolling makes the speed usable and the placement not.
                run.wait_shows({"enabled": form.SPEED_SET, "disabled": form.PLACE_SET})
                run.click(*speed)
                self.assertFragment(run, fragment)

    def test_options_clicked_before_the_mode_button(self):
        run = self.run_program()
        run.click("RADIO9", "RADIO21", "RADIO12")
        run.wait_shows({"disabled": form.PLACE_SET + ["BUTTON6"], "enabled": form.SPEED_SET})
        run.click("BUTTON1")
        run.wait_shows(form.MODE_LOCKED, behind=run.dialog(form.TEXT_PROMPT, answering=False))
        run.answer(form.TEXT_PROMPT, "abc")
        run.colour(None)
        # The mode resets size and scrolling; the placement stays greyed
        # until scrolling is switched off, and the centring stays off.
        run.wait_shows({"disabled": form.MODE_BUTTONS + form.SPEED_SET + form.SHRINK_SET +
                        form.PLACE_SET, "enabled": ["BUTTON6"] + form.SIZE_SET + form.SCROLL_SET})
        run.click("RADIO10")
        run.wait_shows({"enabled": form.PLACE_SET, "disabled": form.SPEED_SET})
        self.assertFragment(run, form.font("3", "#000000", "abc"))

    def test_link_captions_empty_and_cancelled(self):
        # (caption answers: None cancels, fragment's caption)
        address = "http://b.example/"
        for answers, caption in ((("", "日本語リンク"), "日本語リンク"), ((None,), address)):
            with self.subTest(answers=answers):
                run = self.run_program()
                run.click("BUTTON4")
                run.answer(form.LINK_PROMPT, address)
                for answer in answers:
                    if answer is None:
                        run.cancel(form.CAPTION_PROMPT)
                    else:
                        run.answer(form.CAPTION_PROMPT, answer)
                run.colour(None)  # the chooser follows a cancelled caption too
                self.assertFragment(run, form.link(address, form.font("3", "#000000", caption)))

    def test_image_locked_while_asked_then_scrolling_down_slowly(self):
        address = "http://img.example/cat.png"
        run = self.run_program()
        run.click("BUTTON3")
        run.warning()
        run.wait_shows(form.MODE_LOCKED, behind=run.dialog(form.IMAGE_PROMPT, answering=False))
        run.answer(form.IMAGE_PROMPT, address)
        run.wait_shows(form.AFTER_IMAGE)
        run.click("RADIO23", "RADIO14")
        run.wait_shows({"enabled": form.SPEED_SET, "disabled": form.PLACE_SET})
        run.click("RADIO17")
        self.assertFragment(run, '<MARQUEE DIRECTION="down" HEIGHT="120" SCROLLDELAY="200" '
                                 f'SCROLLAMOUNT="3"><IMG SRC="{address}"></MARQUEE>')

    def choose_colour(self, run: WineRun, red: int, green: int, blue: int) -> None:
        """Sets the colour in the colour dialog's Red, Green and Blue fields
        (Alt+R, Alt+G, Alt+U, in Wine's Japanese and English alike; the
        dialog selects a field's text as the key reaches it) and takes it."""
        window = run.dialog(COLOUR_DIALOG)
        for key, value in (("alt+r", red), ("alt+g", green), ("alt+u", blue)):
            self.desk.key(window, key)
            self.desk.type_text(window, str(value))
        self.desk.key(window, "Return")

    def test_japanese_and_markup_characters_with_a_colour(self):
        run = self.run_program()
        run.click("BUTTON1")
        run.answer(form.TEXT_PROMPT, '日本語リンク <&">')
        self.choose_colour(run, 255, 128, 0)
        self.assertFragment(run, form.font("3", "#FF8000", '日本語リンク <&">'))

    def test_text_asked_again_after_cancel_and_empty(self):
        run = self.run_program()
        run.click("BUTTON1")
        run.cancel(form.TEXT_PROMPT)
        run.answer(form.TEXT_PROMPT, "")
        run.answer(form.TEXT_PROMPT, " ")              # one space is a text
        run.colour(None)
        self.assertFragment(run, form.font("3", "#000000", " "))

    def test_addresses_asked_again_until_the_placeholder(self):
        placeholder = form.PLACEHOLDER
        # Image: each refused address asked again, then a cancel, then
        # "http://" as the field opens, which is the placeholder.
        run = self.run_program()
        run.click("BUTTON3")
        run.warning()
        for refused in ("www.example.com/a.png", "HTTP://x.example/", "https://x.example/",
                        "xhttp://x.example/", "http:/", ""):
            run.answer(form.IMAGE_PROMPT, refused)
        run.cancel(form.IMAGE_PROMPT)
        run.accept(form.IMAGE_PROMPT)
        run.wait_shows(form.AFTER_IMAGE)
        run.click("RADIO23")
        self.assertFragment(run, f'<IMG SRC="{placeholder}">')
        # Link: the bare prefix, and a cancelled caption.
        run = self.run_program()
        run.click("BUTTON4")
        run.cancel(form.LINK_PROMPT)
        run.accept(form.LINK_PROMPT)
        run.cancel(form.CAPTION_PROMPT)
        run.colour(None)
        self.assertFragment(run, form.link(placeholder, form.font("3", "#000000", placeholder)))


class KeyboardRunsTest(WineCase, workflow_test.KeyboardTest):
    """The Linux runs by the keyboard alone, here: one run of each mode by
    Tab, Shift+Tab, Space, Enter and Escape, and the focus mark of an option
    button and a check box standing out 3:1 from the background."""



class FormTest(WineCase, window_test.WindowTest):
    """The Linux runs' look at the form, here: its colours where the form
    paints them, and no key acting before a control has the focus (the Tab
    that gives BUTTON1 the focus shows it, Enter then opens the prompt)."""

    def setUp(self):
        super().setUp()
        self.tmp = self.desk.tmp

    def start(self, program: Optional[Path] = None):
        run = self.run_program(program=program)
        return run.prog, run.window

    # Run in the groups Window and Faults with Wine's own boxes and keys;
    # the Linux command line and an X window destroyed from outside are not
    # the Windows build's (see above).
    test_Close = test_Break = test_Error = test_Fault = None
    test_Destroyed = test_Arguments = None


GROUPS = {"Window": WindowTest, "Faults": FaultsTest, "Fragments": FragmentsTest,
          "FragmentsEnglish": FragmentsEnglishTest, "Links": LinksTest, "Prompts": PromptsTest,
          "Placement": PlacementTest, "Flows": FlowsTest, "KeyboardRuns": KeyboardRunsTest,
          "Form": FormTest}


def main() -> int:
    global PROGRAM, FAULTY, IDLE, RECORDER, PREFIX, LOCALES, SHOTS, AUTHOR_HOST, DOWNLOAD_HOST
    global BASE_PREFIX, WINE_RUN

    def options(parser: argparse.ArgumentParser) -> None:
        for name in ("program", "faulty", "idle", "recorder", "prefix", "locales"):
            parser.add_argument(f"--{name}", required=True, type=Path)
        parser.add_argument("--shots", type=Path, help="where to keep the screenshot of the form")
        parser.add_argument("--base-prefix", type=Path,
                            help="the prefix to copy the test's own from (hard links for "
                                 "binaries)")
        parser.add_argument("--wine-run", type=Path,
                            help="tests/support/wine_run.sh, which makes it")
        parser.add_argument("--author-host", default=AUTHOR_HOST)
        parser.add_argument("--download-host", default=DOWNLOAD_HOST)
    args = script_arguments(__doc__.splitlines()[0], GROUPS, options)
    PROGRAM, FAULTY = args.program.resolve(), args.faulty.resolve()
    IDLE, RECORDER = args.idle.resolve(), args.recorder.resolve()
    PREFIX, LOCALES = args.prefix.resolve(), args.locales.resolve()
    SHOTS = args.shots.resolve() if args.shots else None
    BASE_PREFIX = args.base_prefix.resolve() if args.base_prefix else None
    WINE_RUN = args.wine_run.resolve() if args.wine_run else None
    AUTHOR_HOST, DOWNLOAD_HOST = args.author_host, args.download_host
    missing = [t for t in ("wine", "wineserver", "winepath", "localedef", "Xvfb", "openbox",
                           "xdotool", "xclip", "xwininfo", "import", "convert", "identify")
               if shutil.which(t) is None]
    return run_groups(GROUPS, args.groups, missing)


if __name__ == "__main__":
    sys.exit(main())
