# SPDX-License-Identifier: MIT
"""End-to-end: whole runs on GNOME (headless mutter), as a person does them.

    gnome_test.py --program build/dev/src/shell/zorvane Wayland|X11

Each test is one run on a private mutter (gnome_desktop.py), the program a
native Wayland client (Wayland) or an X11 client through mutter's Xwayland
(X11), with XDG_CURRENT_DESKTOP=GNOME. Keys and the pointer come through
mutter's remote-desktop session, as from a keyboard and a mouse. A fragment
of each kind is made once with the keyboard alone (Tab, Space, Enter on the
form) and once with the pointer on the form (the mode button, the options,
ＯＫ), the prompts, the image warning, the colour chooser and the completion
box answered by keys, and read back with wl-paste after the program has
ended. Then:

  Wayland  nothing of the program is left running: mutter keeps the
           fragment, so the program ends without a keeper.
  X11      the program ends and the X11 keeper serves the fragment (mutter
           passes it on to Wayland clients, as wl-paste reads it).

The window has a title bar with a close button (Qt's own decoration on
Wayland, mutter's frame on X11); the button, and Alt+F4, end the run with
status 0 and copy nothing.

Exit status 77 when mutter or its tools are missing (skipped).
"""

from __future__ import annotations

import os
import shutil
import sys
import unittest
from pathlib import Path
from typing import Optional

sys.path.insert(0, str(Path(__file__).resolve().parent))
from desktop import (EXIT_TIMEOUT, WINDOW_TIMEOUT, program_and_groups, run_groups,  # noqa: E402
                     wait_until)
from form_driver import (CAPTION_PROMPT, CONTROLS, DONE_BOX, IMAGE_PROMPT,  # noqa: E402
                         IMAGE_WARNING, LINK_PROMPT, TEXT_PROMPT, TITLE, font)
from gnome_desktop import GnomeDesktop  # noqa: E402

PROGRAM: Path

COLOUR_DIALOG = "色を選択"  # Qt's Japanese texts are installed with the tests
KEEPER = "zorvane-clipboard-keeper"


class GnomeCase(unittest.TestCase):
    X11 = False

    def setUp(self):
        self.desk = GnomeDesktop.for_test(self, x11=self.X11)
        self.prog = self.desk.run([str(PROGRAM)], env={"QT_LOGGING_RULES": "zorvane.*=true"})
        self.addCleanup(self.prog.kill)
        self.form = self.desk.wait_window(TITLE)
        self.mark = 0
        self.origin = None
        self.addCleanup(self.keep_logs)

    def keep_logs(self) -> None:
        """The run's logs (mutter's protocol log among them) are copied to
        $ZORVANE_E2E_LOGS when it is set, to look into a failure."""
        target = os.environ.get("ZORVANE_E2E_LOGS")
        if target:
            keep = Path(target) / self.id()
            shutil.copytree(self.desk.tmp, keep, dirs_exist_ok=True)

    def window(self, title: str) -> int:
        """The newest window with that title shown since the last one."""
        found = self.desk.wait_window(title, after=self.mark)
        if not self.X11:
            self.mark = max(seq for seq, name, surface in self.desk.log.titles
                            if surface == found and name == title)
        return found

    def keys(self, window: int, *keys: str) -> None:
        self.desk.key(window, *keys)

    def click(self, *names: str) -> None:
        """Clicks the controls where a person points: the middle of a
        button, the mark of an option button or check box."""
        if self.origin is None:
            self.origin = self.desk.origin(self.form)
        for name in names:
            x, y, w, h = CONTROLS[name]
            if name.startswith("BUTTON"):
                x, y = x + w // 2, y + h // 2
            else:
                x, y = x + 6, y + 10
            self.desk.focus(self.form)
            self.desk.click(self.form, x, y, self.origin)

    def answer(self, title: str, text: str, replace: bool = True) -> None:
        prompt = self.window(title)
        self.keys(prompt, "ctrl+a" if replace else "End")
        self.desk.type_text(prompt, text)
        self.keys(prompt, "Return")

    def completed(self) -> str:
        self.keys(self.window(DONE_BOX), "Return")
        self.assertEqual(self.prog.wait(EXIT_TIMEOUT), 0, self.prog.output_tail())
        data = self.desk.read_clipboard()
        self.assertIsNotNone(data, "the clipboard holds no text after the run")
        self.after_the_run()
        return data.decode("utf-8", errors="backslashreplace")

    def after_the_run(self) -> None:
        self.assertEqual(self.desk.processes(PROGRAM.name), [], "the program is still running")
        if self.X11:
            self.assertTrue(self.desk.processes(KEEPER), "no X11 keeper serves the fragment")
        else:
            self.assertEqual(self.desk.processes(KEEPER + "-wayland"), [])
            self.assertIn("the compositor keeps the clipboard", self.prog.output_tail(40))

    # ------------------------------------------------------------- tests

    def test_text_by_keyboard(self):
        self.keys(self.form, "Tab", "Return")                  # BUTTON1
        self.answer(TEXT_PROMPT, "abc")
        self.keys(self.window(COLOUR_DIALOG), "Escape")
        self.keys(self.form, *["Tab"] * 7, "space")            # RADIO7 "+2"
        self.keys(self.form, *["Tab"] * 3, "space")            # CHECK1 太字
        self.keys(self.form, *["shift+Tab"] * 13, "space")     # RADIO24 改行 する
        self.keys(self.form, "shift+Tab", "space")             # RADIO21 中央寄せ
        self.keys(self.form, "Tab", "Tab", "Tab", "Return")    # BUTTON6 ＯＫ
        self.assertEqual(self.completed(),
                         "<CENTER><B>" + font("5", "#000000", "abc") + "</B></CENTER><BR>")

    def test_image_by_keyboard(self):
        self.keys(self.form, "Tab", "Tab", "space")            # BUTTON3
        self.keys(self.window(IMAGE_WARNING), "Return")
        self.answer(IMAGE_PROMPT, "img.example/cat.png", replace=False)
        self.keys(self.form, *["Tab"] * 9, "space")            # RADIO21 中央寄せ
        self.keys(self.form, "Tab", "Tab", "space")            # RADIO23 縮小 しない
        self.keys(self.form, "Tab", "space")                   # RADIO24 改行 する
        self.keys(self.form, "Tab", "Tab", "Return")           # BUTTON6
        self.assertEqual(self.completed(),
                         '<CENTER><IMG SRC="http://img.example/cat.png"></CENTER><BR>')

    def test_link_by_keyboard(self):
        self.keys(self.form, "Tab", "Tab", "Tab", "Return")    # BUTTON4
        self.answer(LINK_PROMPT, "a.example/", replace=False)
        self.answer(CAPTION_PROMPT, "xyz")
        self.keys(self.window(COLOUR_DIALOG), "Escape")
        self.keys(self.form, *["Tab"] * 12, "space")           # CHECK3 下線
        self.keys(self.form, *["shift+Tab"] * 13, "Return")    # BUTTON6
        self.assertEqual(self.completed(),
                         '<U><A HREF="http://a.example/" TARGET="_blank">' +
                         font("3", "#000000", "xyz") + "</A></U>")

    def test_text_by_pointer(self):
        self.click("BUTTON1")
        self.answer(TEXT_PROMPT, "abc")
        self.keys(self.window(COLOUR_DIALOG), "Escape")
        self.click("RADIO7", "CHECK2")                         # "+2", 斜体
        self.click("BUTTON6")
        self.assertEqual(self.completed(), "<I>" + font("5", "#000000", "abc") + "</I>")

    def test_image_by_pointer(self):
        self.click("BUTTON3")
        self.keys(self.window(IMAGE_WARNING), "Return")
        self.answer(IMAGE_PROMPT, "img.example/cat.png", replace=False)
        self.click("RADIO23", "RADIO21")                       # 縮小 しない, 中央寄せ
        self.click("BUTTON6")
        self.assertEqual(self.completed(),
                         '<CENTER><IMG SRC="http://img.example/cat.png"></CENTER>')

    def test_link_by_pointer(self):
        self.click("BUTTON4")
        self.answer(LINK_PROMPT, "a.example/", replace=False)
        self.answer(CAPTION_PROMPT, "xyz")
        self.keys(self.window(COLOUR_DIALOG), "Escape")
        self.click("CHECK3", "RADIO24")                        # 下線, 改行 する
        self.click("BUTTON6")
        self.assertEqual(self.completed(),
                         '<U><A HREF="http://a.example/" TARGET="_blank">' +
                         font("3", "#000000", "xyz") + "</A></U><BR>")

    def test_close_button_ends_the_run(self):
        # Qt's own decoration on Wayland (mutter draws none for Wayland
        # clients), mutter's frame on X11.
        origin = self.desk.origin(self.form)
        if self.X11:
            x, y, width, _ = self.desk.x11_geometry(self.form)
            top = self.frame_top()
            self.desk.click_at(x + width - 18, y - top / 2)
        else:
            # Qt's close button sits at the right end of its title bar.
            self.desk.click_at(*self.desk.close_button(self.form, origin))
        self.assertEqual(self.prog.wait(EXIT_TIMEOUT), 0, self.prog.output_tail())
        self.assertEqual(self.desk.processes(PROGRAM.name), [])
        self.assertEqual(self.desk.processes(KEEPER), [])

    def frame_top(self) -> int:
        """The height of mutter's frame above an X11 window (its title bar)."""
        # mutter 44 and later have X11 frames drawn by a helper
        # (mutter-x11-frames): the extents come once it has framed the window.
        def extents() -> Optional[str]:
            out = self.desk._tool(["xprop", "-id", str(self.form), "_NET_FRAME_EXTENTS"],
                                  check=False)
            return out if "=" in out else None
        extents = wait_until(extents, WINDOW_TIMEOUT, "mutter to frame the window")
        top = int(extents.split("=")[1].split(",")[2])
        self.assertGreater(top, 20, f"no title bar: {extents.strip()}")
        return top

    def test_closing_the_window_ends_the_run(self):
        if self.X11:
            self.frame_top()
        self.keys(self.form, "alt+F4")
        self.assertEqual(self.prog.wait(EXIT_TIMEOUT), 0, self.prog.output_tail())
        self.assertEqual(self.desk.processes(PROGRAM.name), [])
        self.assertEqual(self.desk.processes(KEEPER), [])


class WaylandTest(GnomeCase):
    X11 = False


class X11Test(GnomeCase):
    X11 = True


GROUPS = {"Wayland": WaylandTest, "X11": X11Test}


def main() -> int:
    global PROGRAM
    args = program_and_groups(__doc__.splitlines()[0], GROUPS)
    PROGRAM = args.program
    why = GnomeDesktop.available(x11="X11" in (args.groups or GROUPS))
    return run_groups(GROUPS, args.groups, [why] if why else [])


if __name__ == "__main__":
    sys.exit(main())
