# SPDX-License-Identifier: MIT
"""End-to-end: the fragment of each worked example, on the real clipboard,
after the program has ended.

    composition_test.py --driver build/dev/tests/e2e/settings_driver X11|Wayland

The driver is the real program with TAG_SETTINGS filled in as a mode command
leaves it and "ＯＫ" enabled. For each case the test ticks the check boxes on
the window, clicks "ＯＫ", answers the completion box with the keyboard,
checks that the program ended with status 0 and then compares the clipboard,
byte for byte, with the fragment.

Exit status 77 when the tools are missing (skipped).
"""

from __future__ import annotations

import argparse
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from form_driver import TITLE  # noqa: E402
from sway_desktop import SwayDesktop  # noqa: E402
from x11_desktop import Desktop  # noqa: E402

DRIVER: Path
# Over each check box's mark (client coordinates).
CHECKS = {1: (35 + 6, 147 + 10), 2: (154 + 6, 147 + 10), 3: (273 + 6, 147 + 10),
          4: (385 + 6, 147 + 10)}
OK = (357 + 49, 364 + 17)
U = "http://example.jp/画像.png"
TEXT = {"TAG_MODE": "0", "MARQUEE_ATTR": "no", "FONT_SIZE": "3", "FONT_COLOR": "#000000"}

# (name, settings, ticked boxes, fragment)
CASES = [
    ("text", {**TEXT, "TAG_TEXT": "abc"}, [], '<FONT SIZE="3" COLOR="#000000">abc</FONT>'),
    ("text_styled_centred_break",
     {**TEXT, "TAG_TEXT": "abc", "CENTER_FLAG": "on", "BREAK_FLAG": "on"}, [1, 4],
     '<CENTER><S><B><FONT SIZE="3" COLOR="#000000">abc</FONT></B></S></CENTER><BR>'),
    ("text_scrolling_fast",
     {**TEXT, "TAG_TEXT": "abc", "FONT_SIZE": "5", "FONT_COLOR": "#FF0000",
      "MARQUEE_ATTR": ' DIRECTION="right"', "SPEED_ATTR": ' SCROLLDELAY="10" SCROLLAMOUNT="10"'},
     [2], '<MARQUEE DIRECTION="right" SCROLLDELAY="10" SCROLLAMOUNT="10"><I>'
          '<FONT SIZE="5" COLOR="#FF0000">abc</FONT></I></MARQUEE>'),
    ("text_japanese_all_styles", {**TEXT, "TAG_TEXT": "日本語〜テキスト＜＆＞", "FONT_SIZE": "-1"},
     [1, 2, 3, 4], '<S><U><I><B><FONT SIZE="-1" COLOR="#000000">日本語〜テキスト＜＆＞'
                   '</FONT></B></I></U></S>'),
    ("link_underlined",
     {"TAG_MODE": "2", "MARQUEE_ATTR": "no", "FONT_SIZE": "3", "FONT_COLOR": "#0000FF",
      "TAG_TEXT": U, "LINK_TEXT": "リンク"}, [3],
     f'<U><A HREF="{U}" TARGET="_blank"><FONT SIZE="3" COLOR="#0000FF">リンク</FONT></A></U>'),
    ("image_thumbnail", {"TAG_MODE": "1", "MARQUEE_ATTR": "no", "SHRINK_FLAG": "on",
                         "TAG_TEXT": U}, [1, 2],
     f'<A HREF="{U}"><IMG SRC="{U}" WIDTH="200" HEIGHT="150" BORDER="0"></A>'),
    ("image_placeholder_centred_break",
     {"TAG_MODE": "1", "MARQUEE_ATTR": "no", "TAG_TEXT": "ここをアドレスに入替",
      "CENTER_FLAG": "on", "BREAK_FLAG": "on"}, [],
     '<CENTER><IMG SRC="ここをアドレスに入替"></CENTER><BR>'),
]


class CompositionTest(unittest.TestCase):
    def test_worked_examples(self):
        for name, settings, ticked, fragment in CASES:
            with self.subTest(name), Desktop() as desk, \
                    tempfile.TemporaryDirectory(prefix="zorvane-settings-") as tmp:
                path = Path(tmp) / "settings"
                path.write_text("".join(f"{k}={v}\n" for k, v in settings.items()),
                                encoding="utf-8")
                prog = desk.run([str(DRIVER), str(path)])
                window = desk.wait_window(TITLE, pid=prog.pid)
                for box in ticked:
                    desk.click(window, *CHECKS[box])
                desk.click(window, *OK)
                done = desk.wait_window("タグ作成完了！")
                desk.key(done, "Return")
                self.assertEqual(prog.wait(), 0)
                self.assertEqual(desk.read_clipboard(), fragment.encode())


class WaylandTest(unittest.TestCase):
    """The same as a native Wayland client (headless sway), by keyboard: the
    window is found by its title and by the application id that names the
    desktop entry (and so the icon), and draws without OpenGL; after "ＯＫ" the
    program ends and the Wayland keeper holds the fragment until another
    program copies."""

    def setUp(self):
        self.desk = SwayDesktop.for_test(self)

    def find(self, title: str, pid: int) -> dict:
        stack = [self.desk._tree()]
        while stack:
            node = stack.pop()
            stack.extend(node.get("nodes", []) + node.get("floating_nodes", []))
            if node.get("name") == title and node.get("pid") == pid:
                return node
        return {}

    def test_native_client(self):
        settings = CASES[3][1]  # Japanese text; no box is ticked here
        fragment = '<FONT SIZE="-1" COLOR="#000000">日本語〜テキスト＜＆＞</FONT>'
        path = self.desk.tmp / "settings"
        path.write_text("".join(f"{k}={v}\n" for k, v in settings.items()), encoding="utf-8")
        prog = self.desk.run([str(DRIVER), str(path)])
        window = self.desk.wait_window(TITLE, pid=prog.pid)
        node = self.find(TITLE, prog.pid)
        self.assertEqual(node.get("app_id"), "net.zorvane.Zorvane", "a native Wayland client")
        # sway draws the decorations, so Qt's EGL integration (Mesa) stays out.
        maps = Path(f"/proc/{prog.pid}/maps").read_text()
        self.assertEqual([lib for lib in ("libEGL_mesa", "swrast_dri", "libLLVM") if lib in maps],
                         [], "OpenGL libraries mapped")
        # Shift+Tab from the window itself reaches the last tab stop, "ＯＫ".
        self.desk._tool(["swaymsg", f"[con_id={window}]", "focus"])
        self.desk._tool(["wtype", "-s", "300", "-M", "shift", "-k", "Tab", "-m", "shift",
                         "-k", "Return"])
        self.desk.key(self.desk.wait_window("タグ作成完了！", pid=prog.pid), "Return")
        self.assertEqual(prog.wait(), 0)
        self.assertEqual(self.desk.read_clipboard(), fragment.encode())
        self.desk.copy_to_clipboard(b"copied elsewhere")
        self.desk.wait_processes_gone("zorvane-clipboard-keeper-wayland")


def main() -> int:
    global DRIVER
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True, type=Path)
    parser.add_argument("group", choices=("X11", "Wayland"))
    args = parser.parse_args()
    DRIVER = args.driver.resolve()
    missing = [t for t in ("Xvfb", "openbox", "xdotool", "xclip") if shutil.which(t) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return 77
    case = CompositionTest if args.group == "X11" else WaylandTest
    result = unittest.TextTestRunner(verbosity=2).run(
        unittest.defaultTestLoader.loadTestsFromTestCase(case))
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
