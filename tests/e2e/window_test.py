# SPDX-License-Identifier: MIT
"""End-to-end: the main window on a private X desktop (Xvfb with openbox).

    window_test.py --program build/dev/src/shell/zorvane --faulty build/dev/tests/e2e/zorvane_faulty GROUP

Groups:
  Shows     the window appears with its title, its client area is at least
            483 x 427 and the screen shows the form's colours where its table
            puts them (background, TEXT2, TEXT3, TEXT4, a frame caption).
  Close     closing the window (Alt+F4) ends the run with status 0 and leaves
            the clipboard as it was.
  Break     Ctrl+C right after start shows the break box captioned
            "zorvane.EXE"; closing it ends the run with status 0.
  Error     a run-time error (the test build's TEXT3 looks up a control that
            does not exist) shows the warning box; closing it ends the run
            with status 0.
  Fault     an exception that nothing handles (the test build's CHECK1) shows
            the "続行不可能なエラーが発生しました" box captioned with the form's
            title; closing it ends the process with status 70.
  Keyboard  Tab goes to BUTTON1 first and Enter on it starts the text mode
            (its prompt opens).
  Destroyed another X client destroys the main window (xdotool windowclose),
            while the run waits and while a prompt is open: the run ends
            with status 0.
  Arguments --help and --version print to standard output and end with 0
            (no desktop needed); any other argument is ignored and the
            window opens; with no display at all the run ends with 1.
  Placement at QT_SCALE_FACTOR 1, 1.5 and 2 on 640 x 480, 1280 x 1024 and
            1920 x 1080 screens: the window, frame included, lies within the
            screen; at its described place (255,234, scaled) where it fits
            there, moved just enough where it does not; at its full size
            where the screen has room for it.

Exit status 77 when the tools are missing (skipped).
"""

from __future__ import annotations

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from collections import Counter
from pathlib import Path
from typing import Optional

sys.path.insert(0, str(Path(__file__).resolve().parent))
from desktop import (EXIT_TIMEOUT, TOOL_TIMEOUT, WINDOW_TIMEOUT, DesktopError,  # noqa: E402
                     wait_until)
from form_driver import TITLE  # noqa: E402
from x11_desktop import Desktop  # noqa: E402

PROGRAM: Path
FAULTY: Path

CYAN, WHITE, YELLOW, MAGENTA, LIME = (0, 255, 255), (255, 255, 255), (255, 255, 0), \
    (255, 0, 255), (0, 255, 0)
BUTTON1 = (21, 42, 98, 35)  # x, y, width, height in the window


def colours(png: Path, x: int, y: int, w: int, h: int) -> Counter:
    """How often each colour occurs in a rectangle of a PNG."""
    ppm = subprocess.run(["convert", str(png), "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                          "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    # P6 header: magic, width, height, maxval, each followed by white space.
    fields, pos = [], 0
    while len(fields) < 4:
        while ppm[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not ppm[pos:pos + 1].isspace():
            pos += 1
        fields.append(ppm[start:pos])
    pixels = ppm[pos + 1:]
    return Counter(tuple(pixels[i:i + 3]) for i in range(0, len(pixels), 3))


def mostly(counter: Counter, colour: tuple, share: float = 0.5) -> bool:
    return counter[colour] >= share * sum(counter.values())


class WindowTest(unittest.TestCase):
    def setUp(self):
        self.desk = Desktop()
        self.desk.start()
        self.addCleanup(self.desk.close)
        self.tmp = Path(tempfile.mkdtemp(prefix="zorvane-window-"))
        self.addCleanup(shutil.rmtree, self.tmp, True)

    def start(self, program: Path = None):
        started = time.monotonic()
        prog = self.desk.run([str(program or PROGRAM)])
        window = self.desk.wait_window(TITLE, pid=prog.pid)
        print(f"window shown {1000 * (time.monotonic() - started):.0f} ms after start")
        return prog, window

    def test_Shows(self):
        prog, window = self.start()
        x, y, w, h = self.desk.window_geometry(window)
        self.assertGreaterEqual(w, 483)
        self.assertGreaterEqual(h, 427)
        # (rectangle in client coordinates, colour that fills most of it)
        places = {
            "window background": ((2, 80, 10, 10), CYAN, 1.0),
            "TEXT2 background": ((21, 14, 350, 21), WHITE, 0.5),
            "TEXT3 background": ((35, 378, 280, 14), YELLOW, 0.4),
            "TEXT4 background": ((386, 15, 68, 19), MAGENTA, 0.4),
            "GROUP2 caption background": ((23, 91, 60, 12), LIME, 0.4),
            "inside GROUP3, between its buttons": ((100, 240, 40, 8), CYAN, 1.0),
        }
        shot = self.tmp / "screen.png"
        wrong: list[str] = []

        def painted():
            # The controls may be painted after the window (on Windows each
            # is a window of its own): the whole form is looked at each time.
            self.desk.screenshot(shot)
            wrong[:] = []
            for name, ((cx, cy, cw, ch), colour, share) in places.items():
                found = colours(shot, x + cx, y + cy, cw, ch)
                if not mostly(found, colour, share):
                    wrong.append(f"{name}: expected mostly {colour}, "
                                 f"found {found.most_common(3)}")
            return not wrong
        try:
            wait_until(painted, WINDOW_TIMEOUT, "the form to be painted", interval=0.2)
        except DesktopError:
            self.fail("; ".join(wrong))
        self.assertIsNone(prog.poll(), "the program is still waiting for events")

    def test_Close(self):
        marker = "目印 marker".encode()
        self.desk.copy_to_clipboard(marker)
        prog, window = self.start()
        self.desk.key(window, "alt+F4")
        self.assertEqual(prog.wait(), 0)
        self.assertEqual(self.desk.read_clipboard(), marker, "nothing is copied on close")

    def test_Break(self):
        prog, window = self.start()
        self.desk.key(window, "ctrl+c")
        box = self.desk.wait_window("zorvane.EXE", pid=prog.pid)
        self.assertIsNone(prog.poll(), "the run waits for the box")
        self.desk.key(box, "Return")
        self.assertEqual(prog.wait(), 0)

    def test_Error(self):
        prog, window = self.start(FAULTY)
        self.desk.click(window, 35 + 140, 378 + 7)  # TEXT3
        box = self.desk.wait_window(f"{FAULTY.name}.EXE", pid=prog.pid)
        self.assertIsNone(prog.poll(), "the run waits for the box")
        self.desk.key(box, "Return")
        self.assertEqual(prog.wait(), 0)

    def test_Fault(self):
        prog, window = self.start(FAULTY)
        self.desk.click(window, 35 + 6, 147 + 10)  # CHECK1
        boxes = wait_until(lambda: [w for w in self.desk.windows(TITLE, pid=prog.pid)
                                    if w != window], WINDOW_TIMEOUT, "the fault box")
        self.desk.key(boxes[0], "Return")
        self.assertEqual(prog.wait(), 70)

    def test_Keyboard(self):
        prog, window = self.start()
        shot = self.tmp / "form.png"

        def button1() -> Counter:
            self.desk.screenshot(shot, window)
            return colours(shot, *BUTTON1)

        def painted() -> bool:
            self.desk.screenshot(shot, window)
            return mostly(colours(shot, 2, 2, 10, 10), CYAN, 1.0)
        wait_until(painted, WINDOW_TIMEOUT, "the form to be painted")
        unfocused = colours(shot, *BUTTON1)
        # No control has the focus yet: Return and space do nothing. Tab then
        # moves the focus to BUTTON1, which shows it; once it does, the form
        # has taken the two keys before it (a prompt that they had opened
        # would have held the Tab for itself).
        self.desk.key(window, "Return", "space", "Tab")
        wait_until(lambda: button1() != unfocused, WINDOW_TIMEOUT, "BUTTON1 to show the focus")
        self.assertEqual(self.desk.windows("変換前文字列入力", pid=prog.pid), [])
        self.desk.key(window, "Return")
        self.desk.wait_window("変換前文字列入力", pid=prog.pid)
        prog.kill()

    def test_Destroyed(self):
        for with_prompt in (False, True):
            with self.subTest(with_prompt=with_prompt):
                prog, window = self.start()
                if with_prompt:
                    self.desk.key(window, "Tab", "Return")  # BUTTON1: the text prompt
                    self.desk.wait_window("変換前文字列入力", pid=prog.pid)
                subprocess.run(["xdotool", "windowclose", str(window)], env=self.desk.env(),
                               check=True, timeout=TOOL_TIMEOUT)
                self.assertEqual(prog.wait(), 0, prog.output_tail())

    def test_Arguments(self):
        def alone(*args: str, env: dict = None) -> subprocess.CompletedProcess:
            return subprocess.run([str(PROGRAM), *args], capture_output=True, timeout=EXIT_TIMEOUT,
                                  env=env, stdin=subprocess.DEVNULL)
        no_display = {k: v for k, v in os.environ.items()
                      if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        for args in (["--help"], ["--version", "--help"], ["-x", "--help"]):
            with self.subTest(args=args):
                run = alone(*args, env=no_display)
                self.assertEqual(run.returncode, 0)
                self.assertTrue(run.stdout.startswith(b"Usage: zorvane\n"), run.stdout)
                self.assertEqual(run.stderr, b"")
        run = alone("--version", env=no_display)
        self.assertEqual(run.returncode, 0)
        self.assertRegex(run.stdout, rb"^zorvane [0-9]+\.[0-9]+\.[0-9]+\n$")
        run = alone("-x", env=no_display)
        self.assertEqual(run.returncode, 1, "no display is a failure")
        self.assertEqual(run.stdout, b"")
        self.assertIn(b"no display", run.stderr)
        # Anything else is ignored: the window opens as without arguments,
        # Qt's own options too (another display, another platform, another
        # title are not the program's to take).
        for args in (["-h", "--verbose", "file.txt"], ["-display", ":99"],
                     ["-platform", "offscreen"], ["-qwindowtitle", "Other"]):
            with self.subTest(args=args):
                prog = self.desk.run([str(PROGRAM), *args])
                self.desk.wait_window(TITLE, pid=prog.pid)
                self.assertIsNone(prog.poll())
                prog.kill()


class PlacementTest(unittest.TestCase):
    DESCRIBED = (255, 234)         # the window's outer top-left, in the form's pixels
    CLIENT = (487, 431)            # its client area at 100 %
    SCREENS = ((640, 480), (1280, 1024), (1920, 1080))
    SCALES = ("1", "1.5", "2")

    def frame_of(self, desk: Desktop, window: int) -> Optional[tuple[int, int, int, int]]:
        """The window's outer rectangle on the screen, once the window
        manager has framed it."""
        out = desk._tool(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"], check=False)
        if "=" not in out:
            return None
        left, right, top, bottom = (int(v) for v in out.split("=")[1].split(","))
        x, y, w, h = desk.window_geometry(window)
        return x - left, y - top, w + left + right, h + top + bottom

    def expected(self, frame, screen, scale):
        """What is wrong with the frame's place and size, or None. Scaled
        positions and frame widths are rounded, so "at" allows 4 pixels."""
        x, y, w, h = frame
        problems = []
        for axis, pos, size, room, described in (("x", x, w, screen[0], self.DESCRIBED[0]),
                                                 ("y", y, h, screen[1], self.DESCRIBED[1])):
            want = round(described * scale)
            if pos < 0 or pos + size > room:
                problems.append(f"{axis} {pos}..{pos + size} outside 0..{room}")
            elif want + size <= room and abs(pos - want) > 4:
                problems.append(f"{axis} {pos}, not the described {want}")
            elif want + size > room and abs(pos + size - room) > 4:
                problems.append(f"{axis} ends at {pos + size}, not at the edge {room}")
        return problems or None

    def test_Placement(self):
        for screen in self.SCREENS:
            with Desktop(screen=f"{screen[0]}x{screen[1]}x24") as desk:
                for scale_text in self.SCALES:
                    scale = float(scale_text)
                    with self.subTest(screen=screen, scale=scale_text):
                        prog = desk.run([str(PROGRAM)], env={"QT_SCALE_FACTOR": scale_text})
                        window = desk.wait_window(TITLE, pid=prog.pid)
                        last = []

                        def placed():
                            frame = self.frame_of(desk, window)
                            last[:] = [frame]
                            return frame and not self.expected(frame, screen, scale)
                        try:
                            wait_until(placed, WINDOW_TIMEOUT, "the window within the screen")
                        except DesktopError:
                            frame = last[0]
                            self.fail(f"frame {frame}: "
                                      f"{self.expected(frame, screen, scale) if frame else 'none'}")
                        # Where the screen has room, nothing of the form is cut off.
                        _, _, w, h = desk.window_geometry(window)
                        fw, fh = last[0][2] - w, last[0][3] - h
                        if all(c * scale + f <= room for c, f, room in
                               zip(self.CLIENT, (fw, fh), screen)):
                            self.assertGreaterEqual(w, self.CLIENT[0] * scale - 2)
                            self.assertGreaterEqual(h, self.CLIENT[1] * scale - 2)
                        prog.kill()


def main() -> int:
    global PROGRAM, FAULTY
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True, type=Path)
    parser.add_argument("--faulty", required=True, type=Path)
    parser.add_argument("group")
    args = parser.parse_args()
    PROGRAM, FAULTY = args.program.resolve(), args.faulty.resolve()
    missing = [t for t in ("Xvfb", "openbox", "xdotool", "xclip", "convert", "xwininfo")
               if shutil.which(t) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return 77
    case = PlacementTest if args.group == "Placement" else WindowTest
    suite = unittest.TestSuite([case(f"test_{args.group}")])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
