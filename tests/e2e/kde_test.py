# SPDX-License-Identifier: MIT
"""End-to-end: the workflow and the clipboard keepers on KDE Plasma's KWin.

    kde_test.py --program zorvane --driver clipboard_driver --keeper KEEPER
                --probe selection_probe GROUP

Each test runs on a headless KWin of its own (kde_desktop.py). X11 clients
go through KWin's Xwayland and are driven with xdotool as on openbox; the
program as a Wayland client is driven through the accessibility stack alone,
since KWin offers no virtual keyboard and its headless seat no input device.

Groups:
  Workflow-Text, -Options, -Link, -Image, -Reprompts, -Keyboard
           the whole-run groups of workflow_test.py, the program an X11
           client under KWin: clicks and keys, the form's looks, the
           fragment on the clipboard after the run.
  Keeper   the Keeping and Replacing groups of clipboard_test.py under KWin
           (the X11 keeper on Xwayland); and a fragment that the X11 keeper
           holds is read by Wayland clients too, through KWin.
  Wayland  the program as a Wayland client, through AT-SPI: a fragment of
           each kind (the runs of accessibility_test.py); the Wayland keeper
           (wlr-data-control) holds it after the run, for Wayland clients
           and for X11 ones while one of theirs is active (KWin's rule),
           until another program copies.

Needs KWin (kwin-wayland), Xwayland and the tools of the groups; Wayland
needs Debian's python3 with pyatspi. Exit status 77 when something is
missing (skipped).
"""

from __future__ import annotations

import argparse
import os
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import accessibility_test  # noqa: E402
import clipboard_test  # noqa: E402
import workflow_test  # noqa: E402
from accessibility_test import AccessibilityCase  # noqa: E402
from desktop import (EXIT_TIMEOUT, WINDOW_TIMEOUT, run_groups, script_arguments,  # noqa: E402
                     wait_until)
from form_driver import DONE_BOX, TEXT_PROMPT, bind_characters, font  # noqa: E402
from kde_desktop import KdeDesktop  # noqa: E402


# ------------------------------------------------------------ X11 clients

class OnKde:
    """Runs a workflow group's tests with KWin as the desktop."""

    def setUp(self):
        self.desk = KdeDesktop.for_test(self)
        bind_characters(self.desk.display, self.CHARACTERS)


def workflow_group(base: type) -> type:
    return type(f"Kde{base.__name__}", (OnKde, base), {})


class KeeperOnKde:
    def setUp(self):
        self.desk = KdeDesktop.for_test(self)


class KdeKeepingTest(KeeperOnKde, clipboard_test.KeepingTest):
    def test_large_text_goes_in_pieces(self):
        # Measured under this KWin: xclip reading 1.5 MB came back empty or
        # cut in 12 of 45 reads with another xclip as the owner, 3 of 45
        # with the keeper, and 0 of 45 of either on Xvfb; a transfer in
        # pieces is not reliable through this Xwayland whoever serves it.
        self.skipTest("large transfers through KWin's Xwayland fail whoever serves them")

    def test_fragment_reaches_wayland_clients(self):
        """What the X11 keeper holds, Wayland clients paste (KWin passes
        the X11 clipboard on), after the program and while the keeper lives."""
        text = clipboard_test.CASES["japanese"]
        copy = clipboard_test.copy_with_driver(self.desk, text)
        self.assertEqual(copy.status, 0)
        keeper = self.one_keeper()
        self.assertEqual(self.desk.read_wayland_clipboard(), text)
        self.assertEqual(self.desk.read_wayland_clipboard("text/plain"), text)
        self.assertEqual(self.desk.processes(clipboard_test.KEEPER_NAME), [keeper])
        # A Wayland program's copy takes the clipboard from the keeper once
        # an X11 window is active: only then does KWin hand the Wayland
        # clipboard over to X11.
        self.desk.copy_to_wayland_clipboard(b"copied elsewhere")
        self.assertEqual(self.desk.processes(clipboard_test.KEEPER_NAME), [keeper])
        driver = self.desk.run([clipboard_test.DRIVER, "--text-file", "/dev/null", "--report",
                                str(self.desk.tmp / "unused")])
        self.desk.activate(self.desk.wait_window(clipboard_test.DRIVER_TITLE, pid=driver.pid))
        self.desk.wait_processes_gone(clipboard_test.KEEPER_NAME)
        self.assertEqual(self.desk.read_clipboard(), b"copied elsewhere")


class KdeReplacingTest(KeeperOnKde, clipboard_test.ReplacingTest):
    pass


# -------------------------------------------------------- Wayland clients

class WaylandRun(accessibility_test.AccessibleRun):
    def finish(self) -> str:
        """Presses ＯＫ and the completion box's OK; the Wayland clipboard
        once the run has ended with status 0."""
        self.wait_enabled("ＯＫ")
        self.press("ＯＫ")
        self.confirm(DONE_BOX)
        self.test.assertEqual(self.prog.wait(), 0, self.prog.output_tail())
        data = self.test.desk.read_wayland_clipboard()
        self.test.assertIsNotNone(data, "the clipboard holds no text after the run")
        return data.decode("utf-8", errors="backslashreplace")


class OnKdeWayland(AccessibilityCase):
    """One KWin and its session bus for the script's Wayland runs (the
    accessibility library keeps the bus it first connected to); the program
    a Wayland client."""

    @staticmethod
    def start_session():
        why = KdeDesktop.available()
        if why:
            raise unittest.SkipTest(why)
        desk = KdeDesktop()
        desk.start()
        env = desk.wayland_env({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        try:
            os.environ.update({"DBUS_SESSION_BUS_ADDRESS": desk.bus_address,
                               "DISPLAY": desk.display})
            import pyatspi as module
            from gi.repository import Atspi
            accessibility_test.pyatspi = module
            Atspi.set_timeout(int(accessibility_test.WAIT * 1000),
                              int(accessibility_test.WAIT * 1000))
        except BaseException:
            desk.close()
            raise
        return desk, env

    def run_program(self) -> WaylandRun:
        return WaylandRun(self)


class KdeWaylandTextTest(OnKdeWayland, accessibility_test.TextTest):
    def test_pasted_leading_byte_order_mark_is_named(self):
        # Another X11 program's text pasted by an X11 client; a Wayland
        # client reads the offer's UTF-8 bytes as they came, mark and all.
        self.skipTest("an X11 client's paste; the program is a Wayland client here")


class KdeWaylandImageTest(OnKdeWayland, accessibility_test.ImageTest):
    pass


class KdeWaylandLinkTest(OnKdeWayland, accessibility_test.LinkTest):
    pass


PROGRAM_NAME = "zorvane"


class KdeWaylandKeeperTest(OnKdeWayland):
    KEEPER = "zorvane-clipboard-keeper-wayland"

    def test_wayland_keeper_holds_the_fragment(self):
        run = self.run_program()
        run.press("文書作成")
        run.answer(TEXT_PROMPT, "日本語のテキスト")
        run.colour(None)
        expected = font("3", "#000000", "日本語のテキスト").encode()
        self.assertEqual(run.finish().encode(), expected)
        keepers = wait_until(lambda: self.desk.processes(self.KEEPER), EXIT_TIMEOUT,
                             "the Wayland keeper")
        self.assertEqual(len(keepers), 1, keepers)
        self.assertEqual(self.desk.processes(PROGRAM_NAME), [], "the program ended")
        for mime in ("text/plain;charset=utf-8", "text/plain", "UTF8_STRING"):
            self.assertEqual(self.desk.read_wayland_clipboard(mime), expected, mime)
        # X11 clients: KWin offers them the Wayland clipboard while one of
        # theirs is the active window.
        driver = self.desk.run([clipboard_test.DRIVER, "--text-file", "/dev/null", "--report",
                                str(self.desk.tmp / "unused")])
        window = self.desk.wait_window(clipboard_test.DRIVER_TITLE, pid=driver.pid)
        self.desk.activate(window)
        wait_until(lambda: self.desk.read_clipboard() == expected, WINDOW_TIMEOUT,
                   "the fragment on the X11 clipboard")
        driver.kill()
        self.desk.copy_to_wayland_clipboard(b"copied elsewhere")
        self.desk.wait_processes_gone(self.KEEPER)
        self.assertEqual(self.desk.read_wayland_clipboard(), b"copied elsewhere")


GROUPS = {f"Workflow-{name}": workflow_group(cls) for name, cls in workflow_test.GROUPS.items()}
GROUPS["Keeper"] = (KdeKeepingTest, KdeReplacingTest)
GROUPS["Wayland"] = (KdeWaylandTextTest, KdeWaylandImageTest, KdeWaylandLinkTest,
                     KdeWaylandKeeperTest)


def main() -> int:
    def options(parser: argparse.ArgumentParser) -> None:
        parser.add_argument("--program", required=True, type=Path)
        clipboard_test.keeper_options(parser)
    args = script_arguments(__doc__.splitlines()[0], GROUPS, options)
    workflow_test.PROGRAM = accessibility_test.PROGRAM = args.program.resolve()
    clipboard_test.DRIVER, clipboard_test.KEEPER = args.driver, args.keeper
    clipboard_test.PROBE, clipboard_test.KEEPER_RELDIR = args.probe, args.keeper_reldir
    missing = []
    why = KdeDesktop.available()
    if why:
        missing.append(why)
    if "Wayland" in (args.groups or GROUPS):
        missing += accessibility_test.missing_tools()
    flat = {}
    for name, classes in GROUPS.items():
        for i, cls in enumerate(classes if isinstance(classes, tuple) else (classes,)):
            flat[f"{name}#{i}"] = cls
    wanted = [key for key in flat if key.split("#")[0] in (args.groups or GROUPS)]
    return run_groups(flat, wanted, missing)


if __name__ == "__main__":
    sys.exit(main())
