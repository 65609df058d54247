# SPDX-License-Identifier: MIT
"""End-to-end: the program in odd environments, on private X servers.

    environment_test.py --program build/dev/src/shell/zorvane [GROUP...]

Groups:
  Screen  on an 8-bit (colour-palette) screen, where Qt cannot paint, the run
          ends at once with status 1 (no window) and one line naming the
          screen's depth;
          no window is shown. Without a display, or with one that cannot be
          reached, likewise one line each. A display that goes away during
          the run ends it with status 1 too.
  Locale  under LANG=C the title of the window and of the prompt is right in
          WM_NAME (COMPOUND_TEXT), as in _NET_WM_NAME, for tools that read
          WM_NAME.
  Fonts   with a font configuration that has no Japanese face, one line on
          standard error names the fonts to install; with the usual one,
          nothing is said.

Exit status 77 when the tools are missing (skipped).
"""

from __future__ import annotations

import os
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from desktop import program_and_groups, run_groups, wait_until  # noqa: E402
from form_driver import TEXT_PROMPT, TITLE  # noqa: E402
from x11_desktop import Desktop  # noqa: E402

NO_WINDOW = 1  # the exit status when no window can be shown
PROGRAM: Path


class ScreenTest(unittest.TestCase):
    def test_eight_bit_screen_is_refused_at_start(self):
        with Desktop(screen="1280x1024x8", window_manager=False) as desk:
            prog = desk.run([str(PROGRAM)])
            self.assertEqual(prog.wait(timeout=60), NO_WINDOW, prog.output_tail())
            self.assertIn(f"zorvane: cannot open a window: the display {desk.display} shows "
                          "8-bit colour; at least 15-bit colour is needed", prog.output_tail())
            self.assertEqual(desk.windows(TITLE), [])

    def test_no_display_or_one_out_of_reach(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        cases = [({}, "zorvane: no display to show the window on "
                      "(DISPLAY and WAYLAND_DISPLAY are unset)"),
                 ({"DISPLAY": ":999", "QT_QPA_PLATFORM": "xcb"},
                  "zorvane: cannot open a window: no connection to the display :999")]
        for extra, line in cases:
            with self.subTest(extra):
                run = subprocess.run([str(PROGRAM)], env={**env, **extra}, capture_output=True,
                                     text=True, timeout=60)
                self.assertEqual(run.returncode, NO_WINDOW)
                self.assertEqual(run.stderr.strip().splitlines()[-1:], [line], run.stderr)


    def test_display_lost_during_the_run(self):
        with Desktop() as desk:
            prog = desk.run([str(PROGRAM)])
            desk.wait_window(TITLE, pid=prog.pid)
            desk.stop_x_server()
            self.assertEqual(prog.wait(timeout=60), NO_WINDOW, prog.output_tail())


class LocaleTest(unittest.TestCase):
    def wm_name(self, desk: Desktop, window: int) -> str:
        # Read in a UTF-8 locale, so that xprop can show what it decodes.
        return desk._tool(["xprop", "-id", str(window), "WM_NAME"]).strip()

    def test_titles_in_wm_name_under_the_c_locale(self):
        with Desktop() as desk:
            prog = desk.run([str(PROGRAM)], env={"LANG": "C", "LC_ALL": "C"})
            window = desk.wait_window(TITLE, pid=prog.pid)
            want = f'WM_NAME(COMPOUND_TEXT) = "{TITLE}"'
            wait_until(lambda: self.wm_name(desk, window) == want, 20,
                       f"{want} (last: {self.wm_name(desk, window)})")
            desk.key(window, "Tab", "Return")  # BUTTON1: the text prompt opens
            prompt = desk.wait_window(TEXT_PROMPT, pid=prog.pid)
            want = f'WM_NAME(COMPOUND_TEXT) = "{TEXT_PROMPT}"'
            wait_until(lambda: self.wm_name(desk, prompt) == want, 20,
                       f"{want} (last: {self.wm_name(desk, prompt)})")
            prog.kill()


class FontsTest(unittest.TestCase):
    def test_missing_japanese_font_is_told_once(self):
        with Desktop() as desk:
            latin_only = desk.tmp / "fonts.conf"
            latin_only.write_text(
                '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir>"
                f"<cachedir>{desk.tmp / 'fontcache'}</cachedir></fontconfig>\n")
            for name, env in (("no Japanese face", {"FONTCONFIG_FILE": str(latin_only)}),
                              ("the usual fonts", {})):
                with self.subTest(name):
                    prog = desk.run([str(PROGRAM)], env=env)
                    desk.wait_window(TITLE, pid=prog.pid)
                    # The check comes before the window is shown.
                    said = [line for line in prog.log.read_text().splitlines()
                            if "Japanese" in line]
                    if env:
                        self.assertEqual(len(said), 1, said)
                        self.assertTrue(said[0].startswith("zorvane.fonts: "), said)
                        self.assertIn("fonts-ipafont-gothic and fonts-ipafont-mincho", said[0])
                    else:
                        self.assertEqual(said, [])
                    prog.kill()


GROUPS = {"Screen": ScreenTest, "Locale": LocaleTest, "Fonts": FontsTest}


def main() -> int:
    global PROGRAM
    args = program_and_groups(__doc__.splitlines()[0], GROUPS)
    PROGRAM = args.program
    missing = [t for t in ("Xvfb", "openbox", "xdotool", "xprop") if shutil.which(t) is None]
    return run_groups(GROUPS, args.groups, missing)


if __name__ == "__main__":
    sys.exit(main())
