# SPDX-License-Identifier: MIT
"""End-to-end: the three web links of the main form on a private X desktop.

    web_links_test.py --program build/dev/src/shell/zorvane [Handler|NoHandler]

Handler: a handler for http is registered in throwaway XDG directories (a
desktop entry whose program appends its one argument to a file, made the
default for x-scheme-handler/http in mimeapps.list). Clicking "ＨＥＬＰ",
the credit line and the status line at their places on the window records the
three addresses in that order; the program goes on running and the form looks
exactly as before.

NoHandler: nothing handles http; a click on "ＨＥＬＰ" shows the run-time
error box (error 55), and once it is closed the program ends with status 0.

Exit status 77 when the tools or the program are missing (skipped).
"""

from __future__ import annotations

import argparse
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from desktop import WINDOW_TIMEOUT, wait_until  # noqa: E402
from form_driver import TITLE  # noqa: E402
from x11_desktop import Desktop  # noqa: E402

# Click points inside each static text (client coordinates of the window).
TEXT1 = (322 + 80, 413 + 7)    # credit line, 161 x 14
TEXT2 = (21 + 175, 14 + 10)    # status line, 350 x 21
TEXT4 = (385 + 35, 14 + 10)    # "ＨＥＬＰ", 70 x 21
# Away from every control (background between the frames).
NOWHERE = (5, 440)

PROGRAM: Path
AUTHOR_HOST = "zorvane.example.org"
DOWNLOAD_HOST = "downloads.example.org"


def xdg_dirs(root: Path, handler: bool) -> dict:
    """Throwaway XDG directories; with `handler`, a recorder for http."""
    data, config, dirs = root / "data", root / "config", root / "dirs"
    for d in (data / "applications", config, dirs):
        d.mkdir(parents=True, exist_ok=True)
    if handler:
        record = root / "opened.txt"
        script = root / "record-address"
        script.write_text("#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + shlex_quote(str(record)) + "\n")
        script.chmod(0o755)
        (data / "applications" / "recorder.desktop").write_text(
            "[Desktop Entry]\nType=Application\nName=Recorder\n"
            f"Exec={script} %u\nMimeType=x-scheme-handler/http;\nNoDisplay=true\n")
        (config / "mimeapps.list").write_text(
            "[Default Applications]\nx-scheme-handler/http=recorder.desktop\n")
    return {"XDG_DATA_HOME": str(data), "XDG_CONFIG_HOME": str(config),
            "XDG_DATA_DIRS": str(dirs), "XDG_CONFIG_DIRS": str(dirs),
            "XDG_CURRENT_DESKTOP": "", "GIO_USE_VFS": "local"}


def shlex_quote(s: str) -> str:
    return "'" + s.replace("'", "'\\''") + "'"


def pixels(desk: Desktop, window: int, path: Path) -> bytes:
    desk.screenshot(path, window)
    return subprocess.run(["convert", str(path), "-depth", "8", "rgb:-"], check=True,
                          capture_output=True).stdout


class WebLinks(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="zorvane-links-"))
        self.desk = Desktop()
        self.desk.start()

    def tearDown(self):
        self.desk.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def start(self, handler: bool):
        env = xdg_dirs(self.tmp, handler)
        prog = self.desk.run([str(PROGRAM)], env=env)
        win = self.desk.wait_window(TITLE, pid=prog.pid)
        return prog, win

    def point_at(self, win: int, x: int, y: int) -> None:
        self.desk._tool(["xdotool", "mousemove", "--window", str(win), str(x), str(y)])

    def opened(self) -> list[str]:
        try:
            return (self.tmp / "opened.txt").read_text().splitlines()
        except FileNotFoundError:
            return []

    def test_Handler(self):
        prog, win = self.start(handler=True)
        self.desk.activate(win)
        self.point_at(win, *NOWHERE)
        before = pixels(self.desk, win, self.tmp / "before.png")

        expected = []
        for where, address in ((TEXT4, f"http://{AUTHOR_HOST}/wodrel/help.htm"),
                               (TEXT1, f"http://{AUTHOR_HOST}/wodrel/"),
                               (TEXT2, f"http://{DOWNLOAD_HOST}/")):
            self.desk.click(win, *where)
            expected.append(address)
            wait_until(lambda: len(self.opened()) >= len(expected), WINDOW_TIMEOUT,
                       f"the handler to receive {address}")
            self.assertEqual(self.opened(), expected)
            self.assertIsNone(prog.poll(), "the program ended after a link\n" + prog.output_tail())

        # The form is as it was: same title, same pixels.
        self.assertEqual(self.desk.window_title(win), TITLE)
        self.point_at(win, *NOWHERE)
        after = pixels(self.desk, win, self.tmp / "after.png")
        self.assertTrue(before == after, "the form changed after the link clicks")

        # No address reached the handler with anything left of its field.
        self.assertTrue(all("\0" not in line for line in self.opened()))
        self.desk.key(win, "alt+F4")
        self.assertEqual(prog.wait(), 0)

    def test_NoHandler(self):
        prog, win = self.start(handler=False)
        self.desk.click(win, *TEXT4)
        # The run-time error box. Its text ("...:エラー[55]") cannot be read
        # from outside the program; the number is checked against GIO's real
        # lookup by the web_address_desktop_tests.
        box = self.desk.wait_window("zorvane.EXE")
        self.assertNotEqual(box, win)
        self.assertIsNone(prog.poll())
        self.desk.key(box, "Return")
        self.assertEqual(prog.wait(), 0)
        self.assertEqual(self.opened(), [])


def main() -> int:
    global PROGRAM, AUTHOR_HOST, DOWNLOAD_HOST
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True, type=Path)
    parser.add_argument("--author-host", default=AUTHOR_HOST)
    parser.add_argument("--download-host", default=DOWNLOAD_HOST)
    parser.add_argument("cases", nargs="*")
    args = parser.parse_args()
    PROGRAM, AUTHOR_HOST, DOWNLOAD_HOST = args.program, args.author_host, args.download_host
    if not PROGRAM.exists():
        print(f"skipped: {PROGRAM} is not built", file=sys.stderr)
        return 77
    for tool in ("Xvfb", "openbox", "xdotool", "xclip", "xprop", "import", "convert"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is not installed", file=sys.stderr)
            return 77
    names = [f"test_{c}" for c in args.cases] or None
    loader = unittest.TestLoader()
    suite = (unittest.TestSuite(WebLinks(n) for n in names) if names
             else loader.loadTestsFromTestCase(WebLinks))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
