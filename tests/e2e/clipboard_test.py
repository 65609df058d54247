#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end tests of the clipboard that outlives the program.

    clipboard_test.py --driver PATH --keeper PATH --probe PATH [--keeper-reldir DIR]
                      [GROUP...]

GROUP is one of Keeping, Control, Replacing, Faults, Protocol, Manager,
Wayland (all when none is given). Each test starts its own private desktop.

The program under test is the clipboard driver (clipboard_driver.cpp): it
shows a window "Zorvane clipboard driver", copies its text when Return is
pressed there, shows the completion box "タグ作成完了！", which the test
answers with Return, and ends as a run of the program ends. It writes the
bytes that the clipboard must hold to its --report file; the tests compare
the clipboard with that, and with the text they gave it.

Exit status: 0 passed, 1 failed, 77 everything skipped (a tool missing).
"""

from __future__ import annotations

import argparse
import os
import resource
import signal
import stat
import subprocess
import sys
import time
import unittest
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

sys.path.insert(0, str(Path(__file__).resolve().parent))
from desktop import (EXIT_TIMEOUT, TOOL_TIMEOUT, WINDOW_TIMEOUT, Program,  # noqa: E402
                     script_arguments, wait_until)
from sway_desktop import SwayDesktop  # noqa: E402
from x11_desktop import Desktop  # noqa: E402

DRIVER = ""
KEEPER = ""
PROBE = ""
KEEPER_RELDIR = "../libexec/zorvane"
KEEPER_NAME = "zorvane-clipboard-keeper"
WAYLAND_KEEPER_NAME = "zorvane-clipboard-keeper-wayland"
DRIVER_TITLE = "Zorvane clipboard driver"
BOX_TITLE = "タグ作成完了！"

TEXT_TARGETS = ("UTF8_STRING", "text/plain;charset=utf-8", "text/plain")
PROTOCOL_TARGETS = ("TARGETS", "TIMESTAMP", "MULTIPLE")

# Fragments as the program makes them, and one that STRING can carry.
CASES = {
    "ascii": b'<FONT SIZE="3" COLOR="#000000">abc</FONT>',
    "japanese": '<CENTER><S><B><FONT SIZE="5" COLOR="#FF8000">日本語のテキスト〜「ＯＫ」'
                '</FONT></B></S></CENTER><BR>'.encode(),
    "link": '<A HREF="http://example.com/?a=1&b=2" TARGET="_blank"><FONT SIZE="-1" '
            'COLOR="#0000FF">ここをクリック</FONT></A>'.encode(),
    "image placeholder": '<IMG SRC="ここをアドレスに入替">'.encode(),
    "latin-1": "café <I>naïve</I> ½".encode(),
    # Characters that code page 932 round trips map to look-alikes (¢ £ ¬ are
    # Latin-1 as well, the others not), and a link whose address is not ASCII.
    "look-alikes": "<B>波～−¢£¬‖</B>".encode(),
    "non-ASCII link": '<A HREF="http://例え.jp/パス?q=値">ここ ²</A>'.encode(),
}

# More than a pipe buffer holds.
BIG_TEXT = CASES["japanese"] * (200_000 // len(CASES["japanese"]))


def latin1_of(utf8: bytes) -> Optional[bytes]:
    try:
        return utf8.decode("utf-8").encode("latin-1")
    except UnicodeEncodeError:
        return None


@dataclass
class Copy:
    status: int
    expected: bytes
    # Seconds from the box's closing to the driver's _exit, as the driver
    # measured them, and to the moment this test saw the process gone.
    box_to_exit_call: Optional[float]
    box_to_gone: Optional[float]


_counter = 0


def copy_with_driver(desk, text: bytes, *, driver: str = "", plain: bool = False,
                     box: bool = True, while_box: Optional[Callable[[], None]] = None,
                     files_limit: Optional[int] = None) -> Copy:
    """Runs the driver to copy `text` and waits for it to end (bounded);
    `files_limit` is the soft limit of open files it (and so the keeper)
    starts with."""
    global _counter
    _counter += 1
    work = desk.tmp / f"copy{_counter}"
    work.mkdir()
    (work / "text").write_bytes(text)
    args = [driver or DRIVER, "--text-file", str(work / "text"), "--report",
            str(work / "report"), "--timing", str(work / "timing")]
    if plain:
        args.append("--plain")
    if not box:
        args.append("--no-box")
    if files_limit is not None:
        args = ["sh", "-c", f'ulimit -S -n {files_limit} && exec "$@"', "sh", *args]
    program = desk.run(args)
    window = desk.wait_window(DRIVER_TITLE, pid=program.pid)
    desk.key(window, "Return")
    if box:
        box_window = desk.wait_window(BOX_TITLE, pid=program.pid)
        if while_box:
            while_box()
        desk.key(box_window, "Return")
    status = program.wait()
    gone_ns = time.monotonic_ns()
    expected = (work / "report").read_bytes()
    to_exit = to_gone = None
    timing_file = work / "timing"
    if timing_file.exists():
        marks = dict(line.split() for line in timing_file.read_text().splitlines())
        to_exit = (int(marks["exit"]) - int(marks["box_closed"])) / 1e9
        to_gone = (gone_ns - int(marks["box_closed"])) / 1e9
    return Copy(status, expected, to_exit, to_gone)


def install_driver(desk, keeper: Optional[str | bytes] = None, where: str = "libexec",
                   name: str = KEEPER_NAME) -> str:
    """A copy of the driver outside the build tree, as bin/clipboard_driver
    of a prefix, with `keeper` (a path to copy, or a script's text) installed
    as `name` at `where`: "libexec" (the installed place), "bin" (beside the
    program) or nowhere."""
    prefix = desk.tmp / f"prefix{len(os.listdir(desk.tmp))}"
    bin_dir = prefix / "bin"
    bin_dir.mkdir(parents=True)
    driver = bin_dir / "clipboard_driver"
    driver.write_bytes(Path(DRIVER).read_bytes())
    driver.chmod(0o755)
    if keeper is not None:
        target_dir = bin_dir / KEEPER_RELDIR if where == "libexec" else bin_dir
        target_dir.mkdir(parents=True, exist_ok=True)
        target = target_dir / name
        if isinstance(keeper, bytes):
            target.write_bytes(keeper)
        else:
            target.write_bytes(Path(keeper).read_bytes())
        target.chmod(0o755)
    return str(driver)


def copy_and_serve(desk, driver: str, text: bytes, name: str) -> Program:
    """Runs the driver to copy `text` where it is to keep the text itself:
    it must still run, windowless, once its window has closed; the caller
    ends it by copying something else. Its log holds the clipboard's log."""
    work = desk.tmp / f"serve-{name.replace(' ', '-')}"
    work.mkdir()
    (work / "text").write_bytes(text)
    program = desk.run([driver, "--text-file", str(work / "text"), "--report",
                        str(work / "report")], env={"QT_LOGGING_RULES": "zorvane.clipboard=true"})
    desk.key(desk.wait_window(DRIVER_TITLE, pid=program.pid), "Return")
    desk.key(desk.wait_window(BOX_TITLE, pid=program.pid), "Return")
    wait_until(lambda: not desk.windows(DRIVER_TITLE, pid=program.pid), WINDOW_TIMEOUT,
               "the driver's window to close")
    assert (work / "report").read_bytes() == text
    return program


def measure(label: str, value: str) -> None:
    print(f"measure: {label}: {value}", flush=True)


def process_state(pid: int) -> Optional[str]:
    """The state letter of /proc/PID/stat ("T" when stopped), None when gone."""
    try:
        return Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
    except OSError:
        return None


def proc_number(pid: int, file: str, key: str) -> Optional[int]:
    """The number after "key:" in /proc/PID/file, None when the process is gone."""
    try:
        for line in Path(f"/proc/{pid}/{file}").read_text().splitlines():
            if line.startswith(key + ":"):
                return int(line.split()[1])
    except OSError:
        pass
    return None


def answers_sent(pid: int) -> Optional[int]:
    """How often the process has written to its display connection (the
    keeper writes nothing else), None when it is gone."""
    return proc_number(pid, "io", "syscw")


def open_files(pid: int) -> Optional[int]:
    """How many descriptors the process has open, None when it is gone."""
    try:
        return len(os.listdir(f"/proc/{pid}/fd"))
    except OSError:
        return None


def vm_hwm_kb(pid: int) -> Optional[int]:
    return proc_number(pid, "status", "VmHWM")


def vm_rss_kb(pid: int) -> Optional[int]:
    return proc_number(pid, "status", "VmRSS")


class X11Case(unittest.TestCase):
    clipboard_manager: Optional[str] = None

    def setUp(self):
        self.desk = Desktop(clipboard_manager=self.clipboard_manager)
        self.desk.start()
        self.addCleanup(self.desk.close)

    def one_keeper(self) -> int:
        """The pid of the one keeper on this display, once the others have gone."""
        keepers = wait_until(lambda: (lambda k: k if len(k) == 1 else None)(
            self.desk.processes(KEEPER_NAME)), EXIT_TIMEOUT, "exactly one keeper")
        return keepers[0]

    def assert_offers_text(self, text: bytes) -> None:
        for target in TEXT_TARGETS:
            self.assertEqual(self.desk.read_clipboard(target), text, target)
        targets = self.desk.clipboard_targets()
        self.assertIsNotNone(targets)
        for target in TEXT_TARGETS + PROTOCOL_TARGETS + ("TEXT",):
            self.assertIn(target, targets)
        self.assertFalse([t for t in targets if "html" in t.lower()], targets)
        latin1 = latin1_of(text)
        if latin1 is None:
            self.assertNotIn("STRING", targets)
            self.assertIsNone(self.desk.read_clipboard("STRING"))
            self.assertEqual(self.desk.read_clipboard("TEXT"), text)
        else:
            self.assertIn("STRING", targets)
            self.assertEqual(self.desk.read_clipboard("STRING"), latin1)
            self.assertEqual(self.desk.read_clipboard("TEXT"), latin1)
        self.assertIsNone(self.desk.read_clipboard("text/html"))
        self.assertIsNone(self.desk.read_clipboard("image/png"))


class KeepingTest(X11Case):
    """The text stays on the clipboard after the program has ended."""

    def test_fragments_outlive_the_program(self):
        for name, text in CASES.items():
            with self.subTest(name):
                copy = copy_with_driver(self.desk, text)
                self.assertEqual(copy.status, 0)
                self.assertEqual(copy.expected, text)
                self.assertEqual(self.desk.read_clipboard(), copy.expected)
                self.assert_offers_text(text)
                keeper = self.one_keeper()
                if copy.box_to_exit_call is not None:
                    measure(f"{name}: box closed to _exit / to process gone",
                            f"{copy.box_to_exit_call * 1000:.1f} ms / "
                            f"{copy.box_to_gone * 1000:.1f} ms")
                measure(f"{name}: keeper VmHWM", f"{vm_hwm_kb(keeper)} kB")

    def test_large_text_goes_in_pieces(self):
        # Well over the largest single property write of the server.
        line = "大きな断片の行です。<B>Large fragment line</B>\n".encode()
        text = line * (1_500_000 // len(line))
        copy = copy_with_driver(self.desk, text, box=False)
        self.assertEqual(copy.status, 0)
        self.assertEqual(self.desk.read_clipboard(), text)
        self.assertEqual(self.desk.read_clipboard("text/plain;charset=utf-8"), text)
        # And again: a finished transfer leaves the keeper serving.
        self.assertEqual(self.desk.read_clipboard("TEXT"), text)
        measure("1.5 MB text: keeper VmHWM", f"{vm_hwm_kb(self.one_keeper())} kB")

    def test_keeper_is_detached_and_carries_no_text_in_its_arguments(self):
        copy = copy_with_driver(self.desk, CASES["japanese"])
        self.assertEqual(copy.status, 0)
        keeper = self.one_keeper()
        cmdline = Path(f"/proc/{keeper}/cmdline").read_bytes().split(b"\0")[:-1]
        self.assertEqual(cmdline, [KEEPER_NAME.encode()])
        fields = Path(f"/proc/{keeper}/stat").read_text().rsplit(")", 1)[1].split()
        parent, session = int(fields[1]), int(fields[3])
        # Its parent ended; it was adopted by this test (the subreaper).
        self.assertEqual(parent, os.getpid())
        self.assertNotEqual(session, os.getsid(0))
        fds = {int(fd): os.readlink(f"/proc/{keeper}/fd/{fd}")
               for fd in os.listdir(f"/proc/{keeper}/fd")}
        self.assertEqual([fds.get(i) for i in range(3)], ["/dev/null"] * 3)
        others = [target for fd, target in fds.items() if fd > 2]
        self.assertEqual(len(others), 1, fds)  # the display connection only
        self.assertTrue(others[0].startswith("socket:"), fds)
        self.assertEqual(os.readlink(f"/proc/{keeper}/cwd"), "/")


class ControlTest(X11Case):
    """Without the keeper the text is gone with the program: the tests above
    would fail if the keeper did nothing."""

    def test_plain_qclipboard_text_is_gone_after_exit(self):
        text = CASES["japanese"]
        seen_while_running = []
        copy = copy_with_driver(
            self.desk, text, plain=True,
            while_box=lambda: seen_while_running.append(self.desk.read_clipboard()))
        self.assertEqual(copy.status, 0)
        self.assertEqual(seen_while_running, [text])
        self.assertIsNone(self.desk.read_clipboard())
        self.assertEqual(self.desk.processes(KEEPER_NAME), [])


class ReplacingTest(X11Case):
    """The keeper ends when another program takes the clipboard."""

    def test_copy_in_another_program_ends_the_keeper(self):
        copy = copy_with_driver(self.desk, CASES["link"])
        self.assertEqual(copy.status, 0)
        keeper = self.one_keeper()
        self.desk.copy_to_clipboard(b"copied elsewhere")
        self.assertEqual(self.desk.wait_gone(keeper), 0)
        self.assertEqual(self.desk.processes(KEEPER_NAME), [])
        self.assertEqual(self.desk.read_clipboard(), b"copied elsewhere")

    def test_next_run_replaces_the_previous_keeper(self):
        first = copy_with_driver(self.desk, CASES["ascii"])
        self.assertEqual(first.status, 0)
        first_keeper = self.one_keeper()
        second = copy_with_driver(self.desk, CASES["japanese"])
        self.assertEqual(second.status, 0)
        self.assertEqual(self.desk.wait_gone(first_keeper), 0)
        self.assertNotEqual(self.one_keeper(), first_keeper)
        self.assertEqual(self.desk.read_clipboard(), CASES["japanese"])

    def test_request_that_comes_with_the_loss_is_answered(self):
        # On a busy machine the keeper may read a paste request and the news
        # that the next run has taken the clipboard in one go; it must still
        # send its answer before it leaves, or the requestor waits for ever.
        # Stopping the keeper while both arrive makes that happen each time.
        first = copy_with_driver(self.desk, CASES["ascii"], box=False)
        self.assertEqual(first.status, 0)
        keeper = self.one_keeper()
        os.kill(keeper, signal.SIGSTOP)
        try:
            wait_until(lambda: process_state(keeper) == "T", TOOL_TIMEOUT, "the keeper to stop")
            probe = self.desk.run([PROBE, "held:UTF8_STRING"])
            wait_until(lambda: probe.log.read_text().startswith("asked\n") or
                       probe.poll() is not None, TOOL_TIMEOUT, "the request to reach the keeper")
            # The next run returns once its own keeper owns the clipboard.
            self.assertEqual(copy_with_driver(self.desk, CASES["japanese"], box=False).status, 0)
        finally:
            os.kill(keeper, signal.SIGCONT)
        self.assertEqual(probe.wait(), 0, "no answer came\n" + probe.output_tail())
        self.assertEqual(probe.log.read_text().split("\n")[1].split(" "),
                         ["UTF8_STRING", "ok", "UTF8_STRING", "8", CASES["ascii"].hex()])
        self.assertEqual(self.desk.wait_gone(keeper), 0)
        self.assertEqual(self.desk.read_clipboard(), CASES["japanese"])

    def test_forged_loss_is_ignored(self):
        # Any client can send the keeper a SelectionClear of its own; only
        # the server's ends it.
        copy = copy_with_driver(self.desk, CASES["japanese"], box=False)
        self.assertEqual(copy.status, 0)
        keeper = self.one_keeper()
        self.assertEqual(self.desk._tool([PROBE, "forgeclear:CLIPBOARD"]),
                         "CLIPBOARD clear sent\n")
        # A round trip through the keeper: the clear was handled before it.
        self.assertEqual(self.desk.read_clipboard(), CASES["japanese"])
        self.assertEqual(self.desk.processes(KEEPER_NAME), [keeper])
        self.desk.copy_to_clipboard(b"copied elsewhere")
        self.assertEqual(self.desk.wait_gone(keeper), 0)

    def test_keeper_ends_with_the_display(self):
        copy = copy_with_driver(self.desk, CASES["ascii"], box=False)
        self.assertEqual(copy.status, 0)
        keeper = self.one_keeper()
        self.desk.stop_x_server()
        self.desk.wait_gone(keeper)


class FaultsTest(X11Case):
    """Where the keeper is looked for, and a keeper that cannot be had."""

    def install(self, keeper: Optional[str | bytes] = None, where: str = "libexec") -> str:
        return install_driver(self.desk, keeper, where)

    def test_installed_keeper_is_found_under_libexec(self):
        for where in ("libexec", "bin"):
            with self.subTest(where):
                driver = self.install(KEEPER, where)
                copy = copy_with_driver(self.desk, CASES["japanese"], driver=driver)
                self.assertEqual(copy.status, 0)
                self.assertEqual(self.desk.read_clipboard(), CASES["japanese"])
                keeper = self.one_keeper()
                exe = Path(os.readlink(f"/proc/{keeper}/exe"))
                self.assertEqual(exe.parent.resolve(),
                                 (Path(driver).parent / (KEEPER_RELDIR if where == "libexec"
                                                         else ".")).resolve())

    def test_program_keeps_the_text_itself_without_a_keeper(self):
        # The text the user had on the clipboard gives way only to the new
        # one, which this process serves when no keeper takes it, until
        # another program copies; the log says why.
        hang_pid = self.desk.tmp / "hung.pid"
        late_mark = self.desk.tmp / "late.started"
        keepers = {
            "missing": (None, "no clipboard keeper found"),
            "failing": (b"#!/bin/sh\nexit 1\n", "it stopped reading the text"),
            "not reading its text": (b"#!/bin/sh\nexec 3<&-\nexit 0\n",
                                     "it stopped reading the text"),
            "hanging": (f"#!/bin/sh\necho $$ > {hang_pid}\nexec sleep 60\n".encode(),
                        "it did not take the clipboard in time"),
            # The real keeper, after the program has stopped waiting for it:
            # it must leave the clipboard to the program.
            "late": (f"#!/bin/sh\n(sleep 3; touch {late_mark}; exec {KEEPER}) &\n".encode(),
                     "it did not take the clipboard in time"),
        }
        for name, (keeper, reason) in keepers.items():
            with self.subTest(name):
                holder = self.desk.copy_to_clipboard(b"before")
                # Larger than a pipe holds, so that a keeper that does not
                # read makes the program's write fail (and not kill it); the
                # late one gets all of its text at once.
                text = CASES["japanese"] if name == "late" else BIG_TEXT
                program = copy_and_serve(self.desk, self.install(keeper), text, name)
                holder.wait()  # xclip ends when it loses the clipboard
                if name == "late":
                    wait_until(late_mark.exists, WINDOW_TIMEOUT, "the late keeper to start")
                    self.desk.wait_processes_gone(KEEPER_NAME)
                self.assertEqual(self.desk.read_clipboard(), text)
                self.assertEqual(self.desk.read_clipboard("text/plain"), text)
                self.assertIsNone(program.poll(), "the driver ended while it held the text")
                self.assertEqual(self.desk.processes(KEEPER_NAME), [])
                log = program.log.read_text(errors="replace")
                self.assertIn(reason, log)
                self.assertIn("this process keeps the clipboard until it is replaced", log)
                if name == "hanging":
                    # The bounded wait gave up and ended the hung helper.
                    pid = int(wait_until(lambda: hang_pid.exists() and hang_pid.read_text(),
                                         TOOL_TIMEOUT, "the hung helper's pid"))
                    self.desk.wait_gone(pid)
                self.desk.copy_to_clipboard(b"copied elsewhere")
                self.assertEqual(program.wait(), 0)
                self.assertEqual(self.desk.read_clipboard(), b"copied elsewhere")


    def test_program_offers_only_targets_it_fills_right(self):
        # While it serves the text itself (no keeper), Qt's clipboard answers:
        # STRING only with a Latin-1 form, no TEXT (Qt fills both with "?"
        # for what Latin-1 lacks, TEXT under a type that names no encoding),
        # and nothing it does not offer, as a MULTIPLE's part either.
        driver = self.install(None)
        for name, text in CASES.items():
            with self.subTest(name):
                program = copy_and_serve(self.desk, driver, text, name)
                latin1 = latin1_of(text)
                offered = ["TARGETS", "TIMESTAMP", "MULTIPLE", "UTF8_STRING", "text/plain"]
                self.assertEqual(self.desk.clipboard_targets(),
                                 offered + (["STRING"] if latin1 is not None else []))
                utf8 = ["ok", "UTF8_STRING", "8", text.hex()]
                answers = probe(self.desk, "get:UTF8_STRING", "get:text/plain", "get:STRING",
                                "get:TEXT", "get:COMPOUND_TEXT", "get:text/plain;charset=utf-8",
                                "multiple:UTF8_STRING,STRING,TEXT")
                self.assertEqual(answers[0], ["UTF8_STRING", *utf8])
                self.assertEqual(answers[1], ["text/plain", "ok", "text/plain", "8", text.hex()])
                self.assertEqual(answers[2], ["STRING", "refused"] if latin1 is None else
                                 ["STRING", "ok", "STRING", "8", latin1.hex()])
                for answer in answers[3:6]:
                    self.assertEqual(answer[1:], ["refused"], answer[0])
                self.assertEqual(answers[6], ["UTF8_STRING", *utf8])
                self.assertEqual(answers[7], answers[2])
                self.assertEqual(answers[8], ["TEXT", "refused"])
                self.desk.copy_to_clipboard(b"copied elsewhere")
                self.assertEqual(program.wait(), 0)


def probe(desk, *requests: str) -> list[list[str]]:
    """selection_probe's answers, one list of fields per answer."""
    # The probe itself waits up to 30 s for each answer.
    out = desk._tool([PROBE, *requests], timeout=30 * (len(requests) + 1))
    return [line.split(" ") for line in out.splitlines()]


class ProtocolTest(X11Case):
    """Requests as other X clients make them, through selection_probe."""

    def probe(self, *requests: str) -> list[list[str]]:
        return probe(self.desk, *requests)

    def test_old_and_new_style_requests(self):
        text = CASES["japanese"]
        self.assertEqual(copy_with_driver(self.desk, text).status, 0)
        answers = self.probe("get:UTF8_STRING", "noprop:UTF8_STRING", "old:UTF8_STRING",
                             "get:text/html", "get:STRING", "get:TIMESTAMP", "get:TEXT",
                             "multiple:UTF8_STRING,text/html,TEXT,TARGETS")
        utf8 = ["ok", "UTF8_STRING", "8", text.hex()]
        self.assertEqual(answers[0], ["UTF8_STRING", *utf8])
        self.assertEqual(answers[1], ["UTF8_STRING", *utf8])  # property None: into the target
        self.assertEqual(answers[2], ["UTF8_STRING", "refused"])  # from before the ownership
        self.assertEqual(answers[3], ["text/html", "refused"])
        self.assertEqual(answers[4], ["STRING", "refused"])  # not Latin-1
        self.assertEqual(answers[5][:4], ["TIMESTAMP", "ok", "INTEGER", "32"])
        self.assertEqual(len(bytes.fromhex(answers[5][4])), 4)
        self.assertEqual(answers[6], ["TEXT", *utf8])
        # MULTIPLE: each pair answered on its own, the refused one set to None.
        self.assertEqual(answers[7], ["UTF8_STRING", *utf8])
        self.assertEqual(answers[8], ["text/html", "refused"])
        self.assertEqual(answers[9], ["TEXT", *utf8])
        self.assertEqual(answers[10][:4], ["TARGETS", "ok", "ATOM", "32"])
        self.assertEqual(len(answers), 11)

    def test_large_text_is_sent_incrementally(self):
        line = "大きな断片の行です。<B>Large</B>\n".encode()
        text = line * (1_000_000 // len(line))
        self.assertEqual(copy_with_driver(self.desk, text, box=False).status, 0)
        small = CASES["ascii"]
        answers = self.probe("get:UTF8_STRING", "get:text/plain", "multiple:UTF8_STRING,TEXT")
        for answer in answers:
            self.assertEqual(answer[1:4], ["ok", "INCR:UTF8_STRING" if answer[0] != "text/plain"
                                           else "INCR:text/plain", "8"], answer[:4])
            self.assertEqual(bytes.fromhex(answer[4]), text)
        self.assertEqual([a[0] for a in answers], ["UTF8_STRING", "text/plain", "UTF8_STRING",
                                                    "TEXT"])
        # A short text afterwards goes in one piece again.
        self.assertEqual(copy_with_driver(self.desk, small, box=False).status, 0)
        self.assertEqual(self.probe("get:UTF8_STRING"),
                         [["UTF8_STRING", "ok", "UTF8_STRING", "8", small.hex()]])

    def test_stalled_transfers_share_one_copy(self):
        # Requestors that start a transfer and never finish it (a hostile or
        # broken program) must not make the keeper hold a copy each.
        line = "止まった転送の行です。<B>Stalled</B>\n".encode()
        text = line * (16_000_000 // len(line))
        self.assertEqual(copy_with_driver(self.desk, text, box=False).status, 0)
        keeper = self.one_keeper()
        before = vm_hwm_kb(keeper)
        stalled = [self.desk.run([PROBE, "stall:UTF8_STRING"]) for _ in range(5)]
        for probe in stalled:
            wait_until(lambda: "UTF8_STRING stalled" in probe.output_tail()
                       or probe.poll() is not None, 30, "a requestor to stall")
            self.assertIn("UTF8_STRING stalled", probe.output_tail())
        after = vm_hwm_kb(keeper)
        measure("16 MB text: keeper VmHWM before / with 5 stalled transfers",
                f"{before} kB / {after} kB")
        # A copy per transfer would add 5 x 16 MB; allow a quarter of one.
        self.assertLess(after - before, len(text) // 4 // 1024)
        # The keeper still serves everyone else.
        self.assertEqual(self.desk.read_clipboard(), text)


class ManagerTest(X11Case):
    """With a clipboard manager running as well: the first of these that is
    installed (Debian 12 ships parcellite, Debian 13 diodon)."""

    # How many more answers of the keeper show that the manager has looked
    # after the keeper took the clipboard: parcellite looks on a timer of its
    # own (three: a whole look, and the next begun); diodon reads once, when
    # the clipboard changes owner, which has happened by then (none more).
    MANAGERS = {"parcellite": 3, "diodon": 0}

    def setUp(self):
        import shutil
        found = [name for name in self.MANAGERS if shutil.which(name)]
        if not found:
            self.skipTest(f"no clipboard manager installed ({', '.join(self.MANAGERS)})")
        self.clipboard_manager = found[0]
        super().setUp()

    def test_text_outlives_the_program_with_a_manager(self):
        text = CASES["japanese"]
        copy = copy_with_driver(self.desk, text)
        self.assertEqual(copy.status, 0)
        self.assertEqual(self.desk.read_clipboard(), text)
        # Once the manager has looked (see MANAGERS), or the keeper has ended
        # (the manager took the clipboard over), the text must still be exact.
        keeper = self.one_keeper()
        answered = answers_sent(keeper)
        more = self.MANAGERS[self.clipboard_manager]
        wait_until(lambda: (lambda now: now is None or now >= answered + more)(answers_sent(keeper)),
                   WINDOW_TIMEOUT, "the clipboard manager to look at the clipboard")
        self.assertEqual(self.desk.read_clipboard(), text)
        self.assertEqual(self.desk.read_clipboard("text/plain;charset=utf-8"), text)
        self.desk.copy_to_clipboard(b"copied elsewhere")
        self.desk.wait_processes_gone(KEEPER_NAME)


class WaylandTest(unittest.TestCase):
    """The same on Wayland (headless sway, which offers data control): the
    Wayland keeper holds the text after the program has ended. Where no
    keeper can be had (a compositor without data control makes it give up at
    once, as GNOME's does), the program itself stays, without a window, until
    another program copies something."""

    def setUp(self):
        self.desk = SwayDesktop.for_test(self)

    def assert_offers_text(self, text: bytes) -> None:
        for mime in ("text/plain;charset=utf-8", "text/plain", "UTF8_STRING"):
            self.assertEqual(self.desk.read_clipboard(mime), text, mime)
        self.assertEqual(self.desk.read_clipboard("STRING"), latin1_of(text))
        self.assertIsNone(self.desk.read_clipboard("text/html"))

    def test_keeper_serves_after_the_program(self):
        previous = None
        for name in ("japanese", "latin-1", "ascii"):
            with self.subTest(name):
                text = CASES[name]
                copy = copy_with_driver(self.desk, text)
                self.assertEqual(copy.status, 0)
                self.assertEqual(copy.expected, text)
                self.assert_offers_text(text)
                keepers = self.desk.processes(WAYLAND_KEEPER_NAME)
                self.assertEqual(len(keepers), 1, "one keeper; the previous one has gone")
                self.assertNotEqual(keepers[0], previous)
                previous = keepers[0]
                measure(f"Wayland keeper VmHWM ({name})", f"{vm_hwm_kb(previous)} kB")
                if copy.box_to_gone is not None:
                    measure(f"Wayland box closed -> driver gone ({name})",
                            f"{copy.box_to_gone * 1000:.1f} ms")
        self.desk.copy_to_clipboard(b"copied elsewhere")
        self.desk.wait_processes_gone(WAYLAND_KEEPER_NAME)
        self.assertEqual(self.desk.read_clipboard(), b"copied elsewhere")

    def test_large_text_is_written_whole(self):
        copy = copy_with_driver(self.desk, BIG_TEXT)
        self.assertEqual(copy.status, 0)
        self.assertEqual(self.desk.read_clipboard(timeout=30), BIG_TEXT)

    def test_large_text_to_a_burst_of_readers(self):
        # Each reader's request reaches the keeper as an event with a pipe;
        # one that does not read them while it writes is dropped by the
        # compositor once its socket is full, and nothing is pasteable after.
        text = (BIG_TEXT * (4 * 2**20 // len(BIG_TEXT) + 1))[:4 * 2**20]
        self.assertEqual(copy_with_driver(self.desk, text, box=False).status, 0)
        keeper = wait_until(lambda: self.desk.processes(WAYLAND_KEEPER_NAME), EXIT_TIMEOUT,
                            "the keeper")[0]
        # The readers wait at a barrier, a line each to read from a FIFO,
        # and ask all at once when the lines are written.
        barrier = self.desk.tmp / "barrier"
        os.mkfifo(barrier)
        gate = os.open(barrier, os.O_RDWR)
        self.addCleanup(os.close, gate)
        readers, kept = [], []
        for i in range(1000):
            out = subprocess.DEVNULL
            if i % 100 == 0:
                kept.append(self.desk.tmp / f"reader{i}")
                out = open(kept[-1], "wb")
            readers.append(subprocess.Popen(
                ["sh", "-c", 'read go < "$0"; exec wl-paste --no-newline --type '
                 '"text/plain;charset=utf-8"', str(barrier)], stdout=out,
                stderr=subprocess.DEVNULL, env=self.desk.env()))
            if out is not subprocess.DEVNULL:
                out.close()
        started = time.monotonic()
        os.write(gate, b"\n" * len(readers))
        try:
            statuses = [reader.wait(timeout=max(1.0, 150 - (time.monotonic() - started)))
                        for reader in readers]
        finally:
            for reader in readers:
                reader.kill()
                reader.wait()
        measure("1000 readers of 4 MiB", f"{time.monotonic() - started:.1f} s")
        self.assertEqual(statuses, [0] * len(readers))
        for path in kept:
            self.assertEqual(path.read_bytes(), text, path.name)
        self.assertEqual(self.desk.processes(WAYLAND_KEEPER_NAME), [keeper])
        self.assertEqual(self.desk.read_clipboard(timeout=60), text)

    def test_readers_beyond_the_sessions_descriptor_limit(self):
        # Each reader's request brings the keeper a pipe. A session's
        # processes start with a soft limit of open files (1024 on most
        # desktops, 256 here) that a burst of slow readers of a large text
        # passes; a pipe beyond it would end the keeper's connection.
        if resource.getrlimit(resource.RLIMIT_NOFILE)[1] < 4096:
            self.skipTest("the hard limit of open files is too low to go beyond 256")
        text = (BIG_TEXT * (4 * 2**20 // len(BIG_TEXT) + 1))[:4 * 2**20]
        self.assertEqual(copy_with_driver(self.desk, text, box=False, files_limit=256).status, 0)
        keeper = wait_until(lambda: self.desk.processes(WAYLAND_KEEPER_NAME), EXIT_TIMEOUT,
                            "the keeper")[0]
        # Readers that stop reading (their output goes nowhere) keep their
        # pipes open: 300 at once.
        stalled = [subprocess.Popen(
            ["sh", "-c", 'wl-paste --no-newline --type "text/plain;charset=utf-8" | sleep 600'],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.desk.env(),
            start_new_session=True) for _ in range(300)]

        def end_stalled():
            for reader in stalled:
                try:
                    os.killpg(reader.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                reader.wait()
        self.addCleanup(end_stalled)
        wait_until(lambda: (lambda n: n is None or n >= 300 + 3)(open_files(keeper)),
                   WINDOW_TIMEOUT, "the keeper to hold a pipe per reader")
        self.assertEqual(self.desk.processes(WAYLAND_KEEPER_NAME), [keeper])
        end_stalled()
        self.assertEqual(self.desk.read_clipboard(timeout=60), text)
        self.assertEqual(self.desk.processes(WAYLAND_KEEPER_NAME), [keeper])

    def test_program_serves_until_replaced_without_a_keeper(self):
        keepers = {"missing": None, "giving up": b"#!/bin/sh\nexit 1\n"}
        for (name, keeper), case in zip(keepers.items(), ("japanese", "ascii")):
            with self.subTest(name):
                text = CASES[case]
                driver = install_driver(self.desk, keeper, name=WAYLAND_KEEPER_NAME)
                # The driver does not end by itself here: it is checked while
                # it serves, and ends once another program copies.
                program = copy_and_serve(self.desk, driver, text, f"wayland-{case}")
                self.assertEqual(self.desk.read_clipboard(), text)
                self.assertEqual(self.desk.read_clipboard("text/plain"), text)
                self.assertIsNone(self.desk.read_clipboard("text/html"))
                self.assertIsNone(program.poll(), "the driver ended while it held the text")
                self.assertEqual(self.desk.processes(WAYLAND_KEEPER_NAME), [])
                measure(f"lingering driver VmRSS ({name})", f"{vm_rss_kb(program.pid)} kB")
                self.desk.copy_to_clipboard(b"copied elsewhere")
                self.assertEqual(program.wait(), 0)

    def test_plain_qclipboard_text_is_gone_after_exit(self):
        copy = copy_with_driver(self.desk, CASES["japanese"], plain=True)
        self.assertEqual(copy.status, 0)
        self.assertIsNone(self.desk.read_clipboard())


GROUPS = ("Keeping", "Control", "Replacing", "Faults", "Protocol", "Manager", "Wayland")


def keeper_options(parser: argparse.ArgumentParser) -> None:
    """The clipboard driver, the keeper and the probe on the command line
    (their tests here and on KWin)."""
    parser.add_argument("--driver", required=True)
    parser.add_argument("--keeper", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--keeper-reldir", default=KEEPER_RELDIR)


def main() -> int:
    global DRIVER, KEEPER, KEEPER_RELDIR, PROBE
    args = script_arguments(__doc__.splitlines()[0], GROUPS, keeper_options)
    groups = args.groups or list(GROUPS)
    DRIVER, KEEPER, KEEPER_RELDIR = args.driver, args.keeper, args.keeper_reldir
    PROBE = args.probe
    for path in (DRIVER, KEEPER, PROBE):
        if not os.access(path, os.X_OK) or not stat.S_ISREG(os.stat(path).st_mode):
            print(f"not an executable: {path}", file=sys.stderr)
            return 1
    loader = unittest.TestLoader()
    suite = unittest.TestSuite(
        loader.loadTestsFromTestCase(globals()[f"{g}Test"]) for g in groups)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    if result.testsRun and len(result.skipped) == result.testsRun:
        return 77
    return 0


if __name__ == "__main__":
    sys.exit(main())
