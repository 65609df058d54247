# SPDX-License-Identifier: MIT
"""The program's form as the end-to-end tests drive it: its titles, where its
controls are, what it shows at each step, the fragments it leaves, and one
run of it answered step by step (``Run``), read from screenshots
(``Picture``).

    from form_driver import TEXT_PROMPT, Run, font

    run = Run(test, [program])        # test.desk: an X desktop (x11_desktop.py)
    run.click("BUTTON1")
    run.answer(TEXT_PROMPT, "abc")
    run.colour(None)
    test.assertEqual(run.finish(), font("3", "#000000", "abc"))

The whole runs (workflow_test.py), the same runs on KWin (kde_test.py) and
under Wine (windows_test.py), and the other tests' own runs take the form's
names and places from here.

Characters that the X server's keyboard map lacks (the Japanese ones) are
bound to spare key codes before the program starts (``bind_characters``).
xdotool would otherwise bind each one for a single key press and unbind it
at once, and the program sometimes reads the keyboard map only after the
unbinding: the character is lost. A person's keyboard or input method never
has that race.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import subprocess
import unittest
from pathlib import Path
from typing import Iterable, Optional, Sequence

from desktop import WINDOW_TIMEOUT, DesktopError, wait_until
from x11_desktop import Desktop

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


def centre(name: str) -> tuple[int, int]:
    """The middle of a control, in the window's client coordinates."""
    x, y, w, h = CONTROLS[name]
    return x + w // 2, y + h // 2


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
    """One run of the program, answered step by step: `command` started on
    the test's desktop (`test.desk`), its form waited for up to `timeout`;
    failures reported through the test's assertions."""

    def __init__(self, test: unittest.TestCase, command: Sequence[str],
                 env: Optional[dict] = None, timeout: float = WINDOW_TIMEOUT):
        self.test = test
        self.desk: Desktop = test.desk
        self.prog = self.desk.run(list(command), env=env)
        self.window = self.desk.wait_window(TITLE, pid=self.prog.pid, timeout=timeout)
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
            x, y, _, _ = CONTROLS[name]
            if name.startswith("BUTTON"):
                self.desk.click(self.window, *centre(name))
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

