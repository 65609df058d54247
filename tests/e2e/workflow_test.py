# SPDX-License-Identifier: MIT
"""End-to-end: whole runs of the program, driven as a person drives it.

    workflow_test.py --program build/dev/src/shell/zorvane GROUP

Each test is one run on a private X desktop (Xvfb with openbox): a mode
button, the prompts answered by typing, the colour chooser, clicks on the
options at their places on the form, "ＯＫ", the completion box. The run must
end with status 0 and leave exactly the expected fragment on the clipboard
(UTF8_STRING), byte for byte. Where it helps, the test also looks at the form
between the steps: which controls show greyed captions, and whether the status
line changed.

Groups:
  Text       text mode: defaults; Japanese text and "<&\">" typed; a colour
             chosen; the 64-byte field; what the form shows at start, while
             the prompt asks (mode buttons greyed, ＯＫ usable) and after.
  Options    the style boxes, size, placement, line break, scrolling and its
             speed; options clicked before the mode button.
  Link       link mode: underline and a colour; a Japanese caption after an
             empty one; a cancelled caption becomes the address.
  Image      image mode: the thumbnail, the plain image centred with a break,
             a scrolling image; what the form shows afterwards.
  Reprompts  answers that are asked again: cancel and empty text, addresses
             without the exact "http://" prefix, the bare prefix.
  Keyboard   one run of each mode with options, by Tab, Shift+Tab, Space,
             Enter and Escape alone; the focus mark on an option button and
             a check box stands out 3:1 from the background.

Characters that the X server's keyboard map lacks (the Japanese ones) are
bound to spare key codes before the program starts. xdotool would otherwise
bind each one for a single key press and unbind it at once, and the program
sometimes reads the keyboard map only after the unbinding: the character is
lost. A person's keyboard or input method never has that race.

Exit status 77 when the tools are missing (skipped).
"""

from __future__ import annotations

import ctypes
import ctypes.util
import shutil
import subprocess
import sys
import unittest
from pathlib import Path
from typing import Iterable, Optional

sys.path.insert(0, str(Path(__file__).resolve().parent))
from desktop import (WINDOW_TIMEOUT, DesktopError, program_and_groups, run_groups,  # noqa: E402
                     wait_until)
from x11_desktop import Desktop  # noqa: E402

PROGRAM: Path

TITLE = "Zorvane編集ツール　Ver1.04"
TEXT_PROMPT = "変換前文字列入力"
IMAGE_PROMPT = "表示する画像のＵＲＬ入力"
LINK_PROMPT = "ショートカット先のＵＲＬ入力"
CAPTION_PROMPT = "リンク文字のＵＲＬ入力"
IMAGE_WARNING = "画像挿入時の注意！"
DONE_BOX = "タグ作成完了！"
# Qt's own colour dialog, with Qt's Japanese texts, or its English ones when
# those are not installed.
COLOUR_DIALOG = ("色を選択", "Select Color")
PLACEHOLDER = "ここをアドレスに入替"

# Rectangles of the controls in the window's client area: x, y, width, height.
CONTROLS = {
    "BUTTON1": (21, 42, 98, 35), "BUTTON3": (196, 42, 98, 35), "BUTTON4": (371, 42, 98, 35),
    "TEXT2": (21, 14, 350, 21),
    "RADIO1": (28, 105, 35, 21), "RADIO2": (77, 105, 35, 21), "RADIO3": (126, 105, 35, 21),
    "RADIO4": (175, 105, 35, 21), "RADIO5": (224, 105, 49, 21), "RADIO6": (287, 105, 35, 21),
    "RADIO7": (336, 105, 35, 21), "RADIO8": (385, 105, 35, 21), "RADIO9": (434, 105, 35, 21),
    "CHECK1": (35, 147, 56, 21), "CHECK2": (154, 147, 56, 21), "CHECK3": (273, 147, 49, 21),
    "CHECK4": (385, 147, 84, 21),
    "RADIO10": (35, 210, 56, 21), "RADIO11": (154, 203, 77, 21), "RADIO12": (273, 203, 77, 21),
    "RADIO13": (385, 203, 77, 21), "RADIO14": (154, 224, 77, 21), "RADIO15": (273, 224, 77, 21),
    "RADIO16": (385, 224, 77, 21),
    "RADIO17": (35, 273, 49, 21), "RADIO18": (224, 273, 49, 21), "RADIO19": (385, 273, 49, 21),
    "RADIO20": (21, 322, 63, 21), "RADIO21": (91, 322, 77, 21),
    "RADIO22": (210, 322, 49, 21), "RADIO23": (266, 322, 56, 21),
    "RADIO24": (364, 322, 49, 21), "RADIO25": (413, 322, 56, 21),
    "BUTTON6": (357, 364, 98, 35),
}

MODE_BUTTONS = ["BUTTON1", "BUTTON3", "BUTTON4"]
SIZE_SET = [f"RADIO{n}" for n in range(1, 10)]
STYLE_SET = [f"CHECK{n}" for n in range(1, 5)]
SCROLL_SET = [f"RADIO{n}" for n in range(10, 17)]
SPEED_SET = ["RADIO17", "RADIO18", "RADIO19"]
PLACE_SET = ["RADIO20", "RADIO21"]
SHRINK_SET = ["RADIO22", "RADIO23"]
BREAK_SET = ["RADIO24", "RADIO25"]
ALL_OPTIONS = SIZE_SET + STYLE_SET + SCROLL_SET + SPEED_SET + PLACE_SET + SHRINK_SET + BREAK_SET

# What the form shows greyed and usable once a mode command has run (the
# groups that no option click has touched).
AFTER_TEXT_OR_LINK = {"disabled": MODE_BUTTONS + SPEED_SET + SHRINK_SET,
                      "enabled": ["BUTTON6"] + SIZE_SET + STYLE_SET + SCROLL_SET + PLACE_SET +
                      BREAK_SET}
AFTER_IMAGE = {"disabled": MODE_BUTTONS + SIZE_SET + STYLE_SET + SPEED_SET,
               "enabled": ["BUTTON6"] + SCROLL_SET + PLACE_SET + SHRINK_SET + BREAK_SET}
AT_START = {"disabled": ["BUTTON6"], "enabled": MODE_BUTTONS + ALL_OPTIONS}
MODE_LOCKED = {"disabled": MODE_BUTTONS, "enabled": ["BUTTON6"]}



def font(size: str, colour: str, inner: str) -> str:
    return f'<FONT SIZE="{size}" COLOR="{colour}">{inner}</FONT>'


def link(address: str, inner: str) -> str:
    return f'<A HREF="{address}" TARGET="_blank">{inner}</A>'


def thumbnail(address: str) -> str:
    return f'<A HREF="{address}"><IMG SRC="{address}" WIDTH="200" HEIGHT="150" BORDER="0"></A>'


# ------------------------------------------------------------ keyboard map

def bind_characters(display: str, characters: Iterable[str]) -> None:
    """Binds each character that needs it to a key code of its own that has
    no symbols (both columns, so no modifier is needed), for good."""
    wanted = [c for c in dict.fromkeys(characters) if ord(c) > 0x7E]
    if not wanted:
        return
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                     ctypes.POINTER(ctypes.c_int)]
    x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                        ctypes.POINTER(ctypes.c_int)]
    x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise DesktopError(f"cannot open display {display} to bind keys")
    try:
        low, high, per_code = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        x11.XDisplayKeycodes(connection, ctypes.byref(low), ctypes.byref(high))
        count = high.value - low.value + 1
        symbols = x11.XGetKeyboardMapping(connection, low.value, count, ctypes.byref(per_code))
        free = [low.value + i for i in range(count)
                if not any(symbols[i * per_code.value + j] for j in range(per_code.value))]
        x11.XFree(symbols)
        # Key code 8 is left alone, and a few free codes stay free for
        # xdotool's own use.
        free = [code for code in free if code > 8][:-3]
        if len(free) < len(wanted):
            raise DesktopError(f"only {len(free)} spare key codes for {len(wanted)} characters")
        for code, character in zip(free, wanted):
            keysym = 0x1000000 + ord(character) if ord(character) > 0xFF else ord(character)
            pair = (ctypes.c_ulong * 2)(keysym, keysym)
            x11.XChangeKeyboardMapping(connection, code, 2, pair, 1)
        x11.XSync(connection, 0)
    finally:
        x11.XCloseDisplay(connection)


# ---------------------------------------------------------------- pictures

class Picture:
    """A screenshot of the main window, read as RGB bytes."""

    def __init__(self, desk: Desktop, window: int, path: Path):
        desk.screenshot(path, window)
        self.width = int(subprocess.run(["identify", "-format", "%w", str(path)],
                                        capture_output=True, check=True).stdout)
        self.rgb = subprocess.run(["convert", str(path), "-depth", "8", "rgb:-"],
                                  capture_output=True, check=True).stdout

    def region(self, rect: tuple[int, int, int, int]) -> bytes:
        x, y, w, h = rect
        rows = [self.rgb[((y + j) * self.width + x) * 3:((y + j) * self.width + x + w) * 3]
                for j in range(h)]
        return b"".join(rows)

    def dark_pixels(self, rect: tuple[int, int, int, int]) -> int:
        data = self.region(rect)
        return sum(1 for i in range(0, len(data), 3) if max(data[i:i + 3]) < 60)

    def looks_enabled(self, name: str) -> bool:
        """Whether the control's caption is drawn in black, not greyed."""
        x, y, w, h = CONTROLS[name]
        if name.startswith("BUTTON"):
            rect = (x + 8, y + 6, w - 16, h - 12)   # the caption on the face
        else:
            rect = (x + 16, y + 2, w - 16, h - 4)   # the caption right of the mark
        return self.dark_pixels(rect) > 4


# --------------------------------------------------------------------- run

class Run:
    """One run of the program, answered step by step."""

    def __init__(self, test: "WorkflowCase"):
        self.test = test
        self.desk = test.desk
        self.prog = self.desk.run([str(PROGRAM)])
        self.window = self.desk.wait_window(TITLE, pid=self.prog.pid)
        self.answered: set[int] = set()
        self._shots = 0

    # Dialogs. Each prompt is a window of its own, so a prompt that is asked
    # again is a new window with the same title.
    def dialog(self, title: "str | tuple[str, ...]", answering: bool = True) -> int:
        """The program's window with that title (or one of those titles)
        that has not been answered yet, waiting for it; `answering` marks it
        answered."""
        titles = (title,) if isinstance(title, str) else title

        def fresh():
            return [w for t in titles for w in self.desk.windows(t, pid=self.prog.pid)
                    if w not in self.answered]
        try:
            found = wait_until(fresh, WINDOW_TIMEOUT, f"a new window titled {titles[0]!r}")
        except DesktopError:
            self.test.fail(f"no new {titles[0]!r} window; open: {self.open_titles()}\n"
                           f"{self.prog.output_tail()}")
        if answering:
            self.answered.add(found[0])
        return found[0]

    def open_titles(self) -> list[str]:
        out = self.desk._tool(["xdotool", "search", "--onlyvisible", "--all", "--pid",
                               str(self.prog.pid), "--name", "."], check=False)
        return [self.desk.window_title(int(w)) for w in out.split()]

    def answer(self, title: str, text: str = "", *, replace: bool = True) -> None:
        """Types into the prompt's field, replacing everything in it or after
        what it holds, and presses Enter (OK)."""
        window = self.dialog(title)
        self.desk.key(window, "ctrl+a" if replace else "End")
        if replace and not text:
            self.desk.key(window, "BackSpace")
        if text:
            self.desk.type_text(window, text)
        self.desk.key(window, "Return")

    def cancel(self, title: str) -> None:
        self.desk.key(self.dialog(title), "Escape")

    def accept(self, title: str) -> None:
        """Closes the prompt with Enter, its field as it opened."""
        self.desk.key(self.dialog(title), "Return")

    def colour(self, html: Optional[str] = None) -> None:
        """Answers the colour chooser: Escape, or `html` typed into its
        "HTML:" field (Alt+H) and Enter."""
        window = self.dialog(COLOUR_DIALOG)
        if html is None:
            self.desk.key(window, "Escape")
        else:
            self.desk.key(window, "alt+h", "ctrl+a")
            self.desk.type_text(window, html)
            self.desk.key(window, "Return")

    def warning(self) -> None:
        self.desk.key(self.dialog(IMAGE_WARNING), "Return")

    # The form.
    def click(self, *names: str) -> None:
        for name in names:
            x, y, w, h = CONTROLS[name]
            if name.startswith("BUTTON"):
                self.desk.click(self.window, x + w // 2, y + h // 2)
            else:
                self.desk.click(self.window, x + 6, y + 10)  # over the mark

    def picture(self) -> Picture:
        self._shots += 1
        return Picture(self.desk, self.window, self.desk.tmp / f"form{self._shots}.png")

    def wait_shows(self, state: dict, behind: Optional[int] = None) -> Picture:
        """Waits until the form shows exactly these controls usable and
        greyed; fails saying which differ. Controls that the window `behind`
        (a dialog over the form) may hide are not looked at."""
        if behind is not None:
            state = {kind: [n for n in names if not self.hidden_by(behind, n)]
                     for kind, names in state.items()}
        last: list[Picture] = []

        def shows():
            picture = self.picture()
            last[:] = [picture]
            return all(picture.looks_enabled(n) for n in state.get("enabled", [])) and \
                not any(picture.looks_enabled(n) for n in state.get("disabled", []))
        try:
            wait_until(shows, WINDOW_TIMEOUT, "the form's controls", interval=0.2)
        except DesktopError:
            picture = last[0]
            wrong = [n for n in state.get("enabled", []) if not picture.looks_enabled(n)] + \
                    [f"{n} (should be greyed)" for n in state.get("disabled", [])
                     if picture.looks_enabled(n)]
            self.test.fail(f"the form shows these controls wrongly: {', '.join(wrong)}")
        return last[0]

    def hidden_by(self, window: int, name: str) -> bool:
        """Whether the window, with a margin for its frame, overlaps the
        control on the screen."""
        fx, fy, _, _ = self.desk.window_geometry(self.window)
        wx, wy, ww, wh = self.desk.window_geometry(window)
        x, y, w, h = CONTROLS[name]
        margin = 40
        return (fx + x < wx + ww + margin and wx - margin < fx + x + w and
                fy + y < wy + wh + margin and wy - margin < fy + y + h)

    def finish(self) -> str:
        """Presses ＯＫ, answers the completion box; returns the clipboard
        once the run has ended with status 0."""
        self.click("BUTTON6")
        return self.completed()

    def completed(self) -> str:
        """Answers the completion box; the clipboard once the run has ended
        with status 0."""
        self.desk.key(self.dialog(DONE_BOX), "Return")
        self.test.assertEqual(self.prog.wait(), 0, self.prog.output_tail())
        data = self.desk.read_clipboard()
        self.test.assertIsNotNone(data, "the clipboard holds no text after the run")
        return data.decode("utf-8", errors="backslashreplace")


class WorkflowCase(unittest.TestCase):
    # Characters the group types that the keyboard map lacks.
    CHARACTERS = ""

    def setUp(self):
        self.desk = Desktop()
        self.desk.start()
        self.addCleanup(self.desk.close)
        bind_characters(self.desk.display, self.CHARACTERS)

    def run_program(self) -> Run:
        run = Run(self)
        self.addCleanup(run.prog.kill)
        return run

    def assertFragment(self, run: Run, expected: str) -> None:
        got = run.finish()
        self.assertEqual(got, expected, "the clipboard after the run")


# ------------------------------------------------------------------ groups

class TextTest(WorkflowCase):
    CHARACTERS = "日本語テキスト〜あ"

    def test_defaults_and_what_the_form_shows(self):
        run = self.run_program()
        before = run.wait_shows(AT_START)
        run.click("BUTTON1")
        # The mode is locked before the prompt asks.
        run.wait_shows(MODE_LOCKED, behind=run.dialog(TEXT_PROMPT, answering=False))
        run.answer(TEXT_PROMPT, "abc")
        run.colour(None)
        after = run.wait_shows(AFTER_TEXT_OR_LINK)
        self.assertNotEqual(before.region(CONTROLS["TEXT2"]), after.region(CONTROLS["TEXT2"]),
                            "the status line still shows its text from the start")
        self.assertFragment(run, font("3", "#000000", "abc"))

    def test_japanese_and_markup_characters_with_a_colour(self):
        run = self.run_program()
        run.click("BUTTON1")
        run.answer(TEXT_PROMPT, '日本語テキスト〜 <&">')
        run.colour("#ff8000")
        self.assertFragment(run, font("3", "#FF8000", '日本語テキスト〜 <&">'))

    def test_field_takes_64_bytes_of_whole_characters(self):
        run = self.run_program()
        run.click("BUTTON1")
        run.answer(TEXT_PROMPT, "abc" + "あ" * 31)   # 65 bytes in the code page
        run.colour(None)
        self.assertFragment(run, font("3", "#000000", "abc" + "あ" * 30))


class OptionsTest(WorkflowCase):
    def test_bold_strike_centre_break(self):
        run = self.run_program()
        run.click("BUTTON1")
        run.answer(TEXT_PROMPT, "abc")
        run.colour(None)
        run.wait_shows(AFTER_TEXT_OR_LINK)
        run.click("CHECK1", "CHECK4", "RADIO21", "RADIO24")
        self.assertFragment(
            run, "<CENTER><S><B>" + font("3", "#000000", "abc") + "</B></S></CENTER><BR>")

    def test_size_colour_italic_scrolling_fast(self):
        run = self.run_program()
        run.click("BUTTON1")
        run.answer(TEXT_PROMPT, "abc")
        run.colour("#FF0000")
        run.wait_shows(AFTER_TEXT_OR_LINK)
        run.click("RADIO7", "CHECK2", "RADIO12")
        # Scrolling makes the speed usable and the placement not.
        run.wait_shows({"enabled": SPEED_SET, "disabled": PLACE_SET})
        run.click("RADIO19")
        self.assertFragment(
            run, '<MARQUEE DIRECTION="right" SCROLLDELAY="10" SCROLLAMOUNT="10"><I>' +
            font("5", "#FF0000", "abc") + "</I></MARQUEE>")

    def test_scrolling_from_the_right_at_standard_speed(self):
        run = self.run_program()
        run.click("BUTTON1")
        run.answer(TEXT_PROMPT, "abc")
        run.colour(None)
        run.wait_shows(AFTER_TEXT_OR_LINK)
        run.click("RADIO11")
        run.wait_shows({"enabled": SPEED_SET, "disabled": PLACE_SET})
        run.click("RADIO19", "RADIO18")   # fast first, then back to standard
        self.assertFragment(run, "<MARQUEE>" + font("3", "#000000", "abc") + "</MARQUEE>")

    def test_options_clicked_before_the_mode_button(self):
        run = self.run_program()
        # Size +4, centred, then scrolling (which greys the placement and
        # empties the centring).
        run.click("RADIO9", "RADIO21", "RADIO12")
        run.wait_shows({"disabled": PLACE_SET + ["BUTTON6"], "enabled": SPEED_SET})
        run.click("BUTTON1")
        run.answer(TEXT_PROMPT, "abc")
        run.colour(None)
        # The mode resets size and scrolling; the placement stays greyed.
        run.wait_shows({"disabled": MODE_BUTTONS + SPEED_SET + SHRINK_SET + PLACE_SET,
                        "enabled": ["BUTTON6"] + SIZE_SET + SCROLL_SET})
        # "しない" makes the placement usable again, still showing 中央寄せ,
        # but the centring stays off until a placement is clicked.
        run.click("RADIO10")
        run.wait_shows({"enabled": PLACE_SET, "disabled": SPEED_SET})
        self.assertFragment(run, font("3", "#000000", "abc"))


class LinkTest(WorkflowCase):
    CHARACTERS = "日本語リンク"

    def test_underline_and_blue(self):
        run = self.run_program()
        before = run.picture()
        run.click("BUTTON4")
        # Typed after the "http://" the field starts with.
        run.answer(LINK_PROMPT, "a.example/page.html?x=1&y=2", replace=False)
        run.answer(CAPTION_PROMPT, "xyz")
        run.colour("#0000ff")
        after = run.wait_shows(AFTER_TEXT_OR_LINK)
        self.assertNotEqual(before.region(CONTROLS["TEXT2"]), after.region(CONTROLS["TEXT2"]))
        run.click("CHECK3")
        self.assertFragment(run, "<U>" + link("http://a.example/page.html?x=1&y=2",
                                              font("3", "#0000FF", "xyz")) + "</U>")

    def test_japanese_caption_after_an_empty_one(self):
        run = self.run_program()
        run.click("BUTTON4")
        run.answer(LINK_PROMPT, "http://b.example/")
        run.answer(CAPTION_PROMPT, "")           # asked again
        run.answer(CAPTION_PROMPT, "日本語リンク")
        run.colour(None)
        self.assertFragment(run, link("http://b.example/",
                                      font("3", "#000000", "日本語リンク")))

    def test_cancelled_caption_becomes_the_address(self):
        run = self.run_program()
        run.click("BUTTON4")
        run.answer(LINK_PROMPT, "http://c.example/x")
        run.cancel(CAPTION_PROMPT)
        run.colour(None)                          # the chooser still follows
        self.assertFragment(run, link("http://c.example/x",
                                      font("3", "#000000", "http://c.example/x")))


class ImageTest(WorkflowCase):
    ADDRESS = "http://img.example/cat.png"

    def test_thumbnail_and_what_the_form_shows(self):
        run = self.run_program()
        run.click("BUTTON3")
        run.warning()
        run.wait_shows(MODE_LOCKED, behind=run.dialog(IMAGE_PROMPT, answering=False))
        run.answer(IMAGE_PROMPT, "img.example/cat.png", replace=False)
        run.wait_shows(AFTER_IMAGE)
        self.assertFragment(run, thumbnail(self.ADDRESS))

    def test_plain_image_centred_with_a_break(self):
        run = self.run_program()
        run.click("BUTTON3")
        run.warning()
        run.answer(IMAGE_PROMPT, self.ADDRESS)
        run.wait_shows(AFTER_IMAGE)
        run.click("RADIO23", "RADIO21", "RADIO24")
        self.assertFragment(run, f'<CENTER><IMG SRC="{self.ADDRESS}"></CENTER><BR>')

    def test_scrolling_down_slowly(self):
        run = self.run_program()
        run.click("BUTTON3")
        run.warning()
        run.answer(IMAGE_PROMPT, self.ADDRESS)
        run.wait_shows(AFTER_IMAGE)
        run.click("RADIO23", "RADIO14")
        run.wait_shows({"enabled": SPEED_SET, "disabled": PLACE_SET})
        run.click("RADIO17")
        self.assertFragment(run, '<MARQUEE DIRECTION="down" HEIGHT="120" SCROLLDELAY="200" '
                                 f'SCROLLAMOUNT="3"><IMG SRC="{self.ADDRESS}"></MARQUEE>')


class RepromptsTest(WorkflowCase):
    def test_text_prompt_asks_again_after_cancel_and_empty(self):
        run = self.run_program()
        run.click("BUTTON1")
        run.cancel(TEXT_PROMPT)
        run.answer(TEXT_PROMPT, "")
        run.answer(TEXT_PROMPT, " ")              # one space is a text
        run.colour(None)
        self.assertFragment(run, font("3", "#000000", " "))

    def test_image_address_without_the_exact_prefix_is_asked_again(self):
        run = self.run_program()
        run.click("BUTTON3")
        run.warning()
        # (A leading space cannot be typed at all: the address field refuses
        # white space.)
        for refused in ("www.example.com/a.png", "HTTP://x.example/", "https://x.example/",
                        "xhttp://x.example/", "http:/", ""):
            run.answer(IMAGE_PROMPT, refused)
        run.cancel(IMAGE_PROMPT)
        # Asked again with "http://" in the field; that alone is the placeholder.
        run.accept(IMAGE_PROMPT)
        run.wait_shows(AFTER_IMAGE)
        run.click("RADIO23")
        self.assertFragment(run, f'<IMG SRC="{PLACEHOLDER}">')

    def test_link_with_the_bare_prefix_and_a_cancelled_caption(self):
        run = self.run_program()
        run.click("BUTTON4")
        run.cancel(LINK_PROMPT)
        run.accept(LINK_PROMPT)                   # "http://" as the field opens
        run.cancel(CAPTION_PROMPT)
        run.colour(None)
        self.assertFragment(run, link(PLACEHOLDER, font("3", "#000000", PLACEHOLDER)))


def contrast(a: tuple[int, int, int], b: tuple[int, int, int]) -> float:
    """The contrast ratio of two colours, as WCAG defines it."""
    def luminance(rgb):
        linear = [c / 255 / 12.92 if c <= 10 else ((c / 255 + 0.055) / 1.055) ** 2.4 for c in rgb]
        return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
    high, low = sorted((luminance(a), luminance(b)), reverse=True)
    return (high + 0.05) / (low + 0.05)


class KeyboardTest(WorkflowCase):
    """Whole runs with the keyboard alone: Tab, Shift+Tab, Space, Enter and
    Escape on the form, typing and Enter or Escape in the dialogs."""

    def keys(self, run: Run, *keys: str) -> None:
        self.desk.key(run.window, *keys)

    def test_text_mode(self):
        run = self.run_program()
        self.keys(run, "Tab", "Return")                  # BUTTON1
        run.cancel(TEXT_PROMPT)                          # Escape: asked again
        run.answer(TEXT_PROMPT, "abc")
        run.colour(None)
        # The focus is on the window again: the first Tab goes to RADIO1.
        self.keys(run, *["Tab"] * 7, "space")            # RADIO7 "+2"
        self.keys(run, *["Tab"] * 3, "space")            # CHECK1 太字
        # Backward: past the window, which has its place in the cycle, and
        # past BUTTON6, usable now.
        self.keys(run, *["shift+Tab"] * 13, "space")     # RADIO24 改行 する
        self.keys(run, "shift+Tab", "space")             # RADIO21 中央寄せ
        self.keys(run, "Tab", "Tab", "Tab", "Return")    # BUTTON6 ＯＫ
        self.assertEqual(run.completed(), "<CENTER><B>" + font("5", "#000000", "abc") +
                         "</B></CENTER><BR>")

    def test_image_mode(self):
        run = self.run_program()
        self.keys(run, "Tab", "Tab", "space")            # BUTTON3
        run.warning()
        run.answer(IMAGE_PROMPT, "img.example/cat.png", replace=False)
        # Usable now: RADIO10 to RADIO16, RADIO20 to RADIO25, BUTTON6.
        self.keys(run, *["Tab"] * 9, "space")            # RADIO21 中央寄せ
        self.keys(run, "Tab", "Tab", "space")            # RADIO23 縮小 しない
        self.keys(run, "Tab", "space")                   # RADIO24 改行 する
        self.keys(run, "Tab", "Tab", "Return")           # BUTTON6
        self.assertEqual(run.completed(),
                         '<CENTER><IMG SRC="http://img.example/cat.png"></CENTER><BR>')

    def test_link_mode(self):
        run = self.run_program()
        self.keys(run, "Tab", "Tab", "Tab", "Return")    # BUTTON4
        run.answer(LINK_PROMPT, "a.example/", replace=False)
        run.answer(CAPTION_PROMPT, "xyz")
        run.colour(None)
        self.keys(run, *["Tab"] * 12, "space")           # CHECK3 下線
        self.keys(run, *["shift+Tab"] * 13, "Return")    # BUTTON6, past the window
        self.assertEqual(run.completed(), "<U>" + link("http://a.example/",
                                                       font("3", "#000000", "xyz")) + "</U>")

    def test_focus_mark_stands_out_from_the_background(self):
        """The focus mark of an option button and a check box: where it
        covers the cyan background, it differs from it by 3:1 or more."""
        run = self.run_program()
        cyan = (0, 255, 255)
        before = run.picture()
        for name, tabs in (("RADIO1", 4), ("CHECK1", 9)):
            rect = CONTROLS[name]
            self.keys(run, *["Tab"] * tabs)
            last = []

            def marked():
                after = run.picture()
                old, new = before.region(rect), after.region(rect)
                changed = [tuple(new[i:i + 3]) for i in range(0, len(new), 3)
                           if tuple(old[i:i + 3]) == cyan and new[i:i + 3] != old[i:i + 3]]
                last[:] = [changed]
                return sum(1 for c in changed if contrast(c, cyan) >= 3) >= 20
            try:
                wait_until(marked, 10, f"the focus mark on {name}", interval=0.2)
            except DesktopError:
                changed = last[0]
                best = max((contrast(c, cyan) for c in changed), default=0)
                self.fail(f"{name}: {len(changed)} pixels changed, the best at {best:.2f}:1")


GROUPS = {"Text": TextTest, "Options": OptionsTest, "Link": LinkTest, "Image": ImageTest,
          "Reprompts": RepromptsTest, "Keyboard": KeyboardTest}


def main() -> int:
    global PROGRAM
    args = program_and_groups(__doc__.splitlines()[0], GROUPS)
    PROGRAM = args.program
    missing = [t for t in ("Xvfb", "openbox", "xdotool", "xclip", "xwininfo", "import",
                           "convert", "identify") if shutil.which(t) is None]
    return run_groups(GROUPS, args.groups, missing)


if __name__ == "__main__":
    sys.exit(main())
