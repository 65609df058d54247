# SPDX-License-Identifier: MIT
"""End-to-end: the program as a screen reader or a switch device sees and
operates it, through the real accessibility stack.

    accessibility_test.py --program build/dev/src/shell/zorvane GROUP

A private X desktop (x11_desktop.py) with a session bus of its own; the bus
starts at-spi-bus-launcher and at-spi2-registryd on demand, and the program
runs with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1. The test reads the tree with
pyatspi and operates the program through AT-SPI alone: the actions "Press"
and "Toggle", and EditableText on the prompts' fields; no key and no mouse
click. A run ends with status 0 and leaves exactly the fragment that the
options chosen call for on the clipboard.

Groups:
  Tree   roles, names, states and order of the main form; its frames as
         groupings named by their captions, with their buttons as members
         labelled by them; the client area, focused while the window
         itself has the focus, and what it says to do; why ＯＫ is greyed;
         no default button on the form; the prompt's field named by (and
         labelled by) the prompt; the form takes no action while the prompt
         is open.
  Text   text mode, "+2", 太字, 中央寄せ, 改行 する, a colour set in the colour
         chooser's HTML field; another program's X11 text pasted with
         Ctrl+V (the one key pressed) with a leading U+FEFF, which the
         prompt's hint names.
  Image  image mode, an address refused first (the prompt asked again says
         so in its field's description), the client area naming the work and the
         greyed groups saying why, then the plain image (画像縮小
         しない), 中央寄せ, 改行 する.
  Link   link mode, a Japanese caption, 下線 and "+2", the colour chooser
         cancelled.

Every wait is bounded; an action is a D-Bus call that returns once the
program has carried it out, so the state it changed can be read at once.
Needs Debian's python3 with python3-pyatspi (at-spi2-core); exit status 77
when something is missing (skipped).
"""

from __future__ import annotations

import os
import shutil
import sys
import unittest
import warnings
from pathlib import Path
from typing import Callable, Optional

sys.path.insert(0, str(Path(__file__).resolve().parent))
from desktop import (WINDOW_TIMEOUT, DesktopError, program_and_groups, run_groups,  # noqa: E402
                     wait_until)
from form_driver import (DONE_BOX, IMAGE_PROMPT, IMAGE_WARNING, LINK_PROMPT,  # noqa: E402
                         CAPTION_PROMPT, COLOUR_DIALOG, TEXT_PROMPT, TITLE, font, link)
from x11_desktop import Desktop  # noqa: E402

PROGRAM: Path
WAIT = WINDOW_TIMEOUT

# The main form as assistive technology lists it: (role, name) in the form's
# order, each frame with its members. None stands for the credit line's text.
FRAMES = {
    "文字サイズ": ("radio button", ["-4", "-3", "-2", "-1", "標準", "+1", "+2", "+3", "+4"]),
    "フォントスタイル": ("check box", ["太字", "斜体", "下線", "取り消し線"]),
    "スクロール機能追加": ("radio button",
                  ["しない", "←右から", "→左から", "⇔交互", "↓上から", "↑下から", "↓↑交互"]),
    "スクロールの速度": ("radio button", ["遅い", "標準", "早い"]),
    "配置位置": ("radio button", ["左寄せ", "中央寄せ"]),
    "画像縮小": ("radio button", ["する", "しない"]),
    "改行": ("radio button", ["する", "しない"]),
}
WINDOW_CHILDREN = [
    ("push button", "文書作成"), ("push button", "画像挿入"), ("push button", "ショートカット挿入"),
    ("link", None), ("link", "Zorvane編集ＴＯＯＬ　Ver 1"),
    *[("panel", name) for name in FRAMES],
    ("push button", "ＯＫ"), ("label", "チェック項目を確認後ＯＫボタンを押して下さい"),
    ("link", "ＨＥＬＰ"),
    ("filler", ""),  # the client area: the focus while the window itself has it
]
SELECTED_AT_START = {("文字サイズ", "標準"), ("スクロール機能追加", "しない"),
                     ("スクロールの速度", "標準"), ("配置位置", "左寄せ"), ("画像縮小", "する"),
                     ("改行", "しない")}

pyatspi = None  # imported once the private bus is up
# pyatspi calls parts of the AT-SPI library that it marks as deprecated.
warnings.filterwarnings("ignore", category=DeprecationWarning)
warnings.filterwarnings("ignore", category=ImportWarning)


def missing_tools() -> list[str]:
    missing = [t for t in ("Xvfb", "openbox", "xdotool", "xclip", "xwininfo", "dbus-daemon")
               if shutil.which(t) is None]
    if not Path("/usr/libexec/at-spi-bus-launcher").exists():
        missing.append("at-spi2-core")
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        import pyatspi as _  # noqa: F401
    except (ImportError, ValueError):
        missing.append("python3-pyatspi for this Python")
    return missing


# ------------------------------------------------------------- the tree

def role(acc) -> str:
    # at-spi2-core 2.50 and later (Debian 13) call a push button "button".
    name = acc.getRoleName()
    return "push button" if name == "button" else name


def states(acc) -> set[str]:
    acc.clear_cache()
    return {pyatspi.stateToString(s) for s in acc.getState().getStates()}


def children(acc) -> list:
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def descendants(acc, where: Callable[[object], bool]) -> list:
    found, stack = [], [acc]
    while stack:
        node = stack.pop()
        try:
            if where(node):
                found.append(node)
            stack.extend(reversed(children(node)))
        except Exception:  # an object that went away meanwhile
            continue
    return found


def action_names(acc) -> list[str]:
    actions = acc.queryAction()
    return [actions.getName(i) for i in range(actions.nActions)]


def action(acc, name: str) -> None:
    """Performs the named action; the call returns once the program has done it."""
    names = action_names(acc)
    if name not in names:
        raise AssertionError(f"{role(acc)} {acc.name!r} offers {names}, not {name!r}")
    acc.queryAction().doAction(names.index(name))


def labelled_by(acc) -> list[str]:
    names = []
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


class AccessibleRun:
    """One run of the program, seen through AT-SPI."""

    def __init__(self, test: "AccessibilityCase"):
        self.test = test
        self.prog = test.desk.run([str(PROGRAM)], env=test.env)
        test.addCleanup(self.prog.kill)
        self.app = wait_until(self._app, WAIT, "the program in the accessibility registry")
        self.window = self.top_level(TITLE)

    def _app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.prog.pid:
                    return app
            except Exception:
                continue
        return None

    def top_level(self, *titles: str):
        """The program's window or dialog with one of these titles, waiting for it."""
        def find():
            for child in children(self.app):
                try:
                    if child.name in titles and "showing" in states(child):
                        return child
                except Exception:
                    continue
            return None
        try:
            return wait_until(find, WAIT, f"a window titled {titles[0]!r}")
        except DesktopError:
            self.test.fail(f"no {titles[0]!r}; open: {[c.name for c in children(self.app)]}\n"
                           f"{self.prog.output_tail()}")

    def client_area(self):
        """The main form's client area: the window's last child."""
        area = self.window.getChildAtIndex(self.window.childCount - 1)
        self.test.assertEqual((role(area), area.name), ("filler", ""))
        return area

    def gone(self, acc) -> None:
        """Waits until a dialog has closed."""
        def closed():
            try:
                return "showing" not in states(acc)
            except Exception:
                return True
        wait_until(closed, WAIT, f"{acc.name!r} to close")

    def one(self, within, role_name: str, name: Optional[str] = None):
        found = descendants(within, lambda a: role(a) == role_name and
                            (name is None or a.name == name))
        self.test.assertEqual(len(found), 1, f"{role_name} {name!r} in {within.name!r}")
        return found[0]

    def control(self, name: str, frame: Optional[str] = None):
        """A control of the main form by its caption (inside the named frame)."""
        within = self.one(self.window, "panel", frame) if frame else self.window
        found = [c for c in descendants(within, lambda a: a.name == name)
                 if role(c) in ("push button", "radio button", "check box", "link")]
        self.test.assertEqual(len(found), 1, f"control {name!r}")
        return found[0]

    def toggle(self, name: str, frame: str) -> None:
        control = self.control(name, frame)
        action(control, "Toggle")
        self.test.assertIn("checked", states(control), f"{frame} {name} after Toggle")

    def press(self, name: str) -> None:
        action(self.control(name), "Press")

    # The dialogs.
    def answer(self, title: str, text: str) -> None:
        """Sets the prompt's field to the text and presses OK."""
        dialog = self.top_level(title)
        field = self.one(dialog, "text")
        field.queryEditableText().setTextContents(text)
        self.test.assertEqual(field.queryText().getText(0, -1), text)
        action(self.one(dialog, "push button", "OK"), "Press")
        self.gone(dialog)

    def colour(self, html: Optional[str]) -> None:
        """Sets the colour chooser's HTML field to the colour and presses OK,
        or presses its cancel button."""
        dialog = self.top_level(*COLOUR_DIALOG)
        buttons = {b.name: b for b in descendants(dialog, lambda a: role(a) == "push button")}
        if html is None:
            cancel = next(b for n, b in buttons.items() if n in ("キャンセル", "Cancel", "&Cancel"))
            action(cancel, "Press")
        else:
            fields = [f for f in descendants(dialog, lambda a: role(a) == "text")
                      if f.name.replace("&", "").startswith("HTML")]
            self.test.assertEqual(len(fields), 1, "the chooser's HTML field")
            fields[0].queryEditableText().setTextContents(html)
            action(next(b for n, b in buttons.items() if n in ("OK", "&OK")), "Press")
        self.gone(dialog)

    def confirm(self, title: str) -> None:
        box = self.top_level(title)
        action(self.one(box, "push button", "OK"), "Press")
        self.gone(box)

    def wait_enabled(self, name: str) -> None:
        control = self.control(name)
        wait_until(lambda: "enabled" in states(control), WAIT, f"{name} to be usable")

    def finish(self) -> str:
        """Presses ＯＫ and the completion box's OK; the clipboard once the
        run has ended with status 0."""
        self.wait_enabled("ＯＫ")
        self.press("ＯＫ")
        self.confirm(DONE_BOX)
        self.test.assertEqual(self.prog.wait(), 0, self.prog.output_tail())
        data = self.test.desk.read_clipboard()
        self.test.assertIsNotNone(data, "the clipboard holds no text after the run")
        return data.decode("utf-8", errors="backslashreplace")


class AccessibilityCase(unittest.TestCase):
    """One desktop and one session bus for every group the script runs: the
    accessibility library of this process keeps the bus it first connected
    to. Started with the first group, ended when the script ends."""

    session: Optional[tuple[Desktop, dict]] = None

    @classmethod
    def setUpClass(cls):
        if AccessibilityCase.session is None:
            AccessibilityCase.session = cls.start_session()
            unittest.addModuleCleanup(AccessibilityCase.session[0].close)
        cls.desk, cls.env = AccessibilityCase.session

    @staticmethod
    def start_session() -> tuple[Desktop, dict]:
        global pyatspi
        desk = Desktop()
        desk.start()
        env = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
        try:
            address = env["DBUS_SESSION_BUS_ADDRESS"] = desk.start_session_bus(env)
            os.environ.update({"DBUS_SESSION_BUS_ADDRESS": address, "DISPLAY": desk.display})
            import pyatspi as module
            from gi.repository import Atspi
            pyatspi = module
            # The library gives up on a call after 0.8 s by default; a busy
            # machine may take longer to answer.
            Atspi.set_timeout(int(WAIT * 1000), int(WAIT * 1000))
        except BaseException:
            desk.close()
            raise
        return desk, env

    def run_program(self) -> AccessibleRun:
        return AccessibleRun(self)


# ------------------------------------------------------------------ groups

class TreeTest(AccessibilityCase):
    def test_the_form_in_its_order_with_named_groupings(self):
        run = self.run_program()
        window = run.window
        self.assertEqual(role(window), "frame")
        got = [(role(c), c.name) for c in children(window)]
        self.assertEqual(len(got), len(WINDOW_CHILDREN), got)
        for (got_role, got_name), (want_role, want_name) in zip(got, WINDOW_CHILDREN):
            self.assertEqual(got_role, want_role, got_name)
            if want_name is None:
                self.assertTrue(got_name, "the credit line has a name")
            else:
                self.assertEqual(got_name, want_name)

        for frame in children(window):
            if role(frame) != "panel":
                continue
            member_role, names = FRAMES[frame.name]
            members = children(frame)
            self.assertEqual([(role(m), m.name) for m in members],
                             [(member_role, n) for n in names], frame.name)
            for i, member in enumerate(members):
                self.assertEqual(member.parent.name, frame.name)
                self.assertEqual(member.getIndexInParent(), i)
                shown = states(member)
                self.assertIn("enabled", shown, f"{frame.name} {member.name}")
                self.assertEqual("checked" in shown, (frame.name, member.name) in
                                 SELECTED_AT_START, f"{frame.name} {member.name}")
                self.assertIn("Toggle", action_names(member))
                self.assertEqual(labelled_by(member), [frame.name], f"{frame.name} {member.name}")

        buttons = descendants(window, lambda a: role(a) == "push button")
        self.assertEqual([b.name for b in buttons if "is default" in states(b)], [],
                         "no button of the form is the default button")
        self.assertNotIn("enabled", states(run.control("ＯＫ")))
        self.assertEqual(run.control("ＯＫ").description, "作業を選ぶと使えます")
        # The window itself holds the keyboard focus; its client area holds
        # the accessibility focus and says what to do (the window says it
        # not again).
        client = run.client_area()
        self.assertEqual(client.description, "まず作業を選んで下さい（文書作成、画像挿入、"
                         "ショートカット挿入）。チェック項目を確認後ＯＫボタンを押して下さい。")
        self.assertEqual(window.description, "")
        wait_until(lambda: "focused" in states(client), WAIT, "the client area focused")
        self.assertTrue({"focusable", "showing"} <= states(client), states(client))
        self.assertNotIn("focused", states(window))
        self.assertEqual(client.childCount, 0)
        for name in ("ＨＥＬＰ", "Zorvane編集ＴＯＯＬ　Ver 1"):
            self.assertEqual(action_names(run.control(name)), ["Press"])

        # The prompt: its field is named and labelled by the prompt text.
        run.press("文書作成")
        dialog = run.top_level(TEXT_PROMPT)
        field = run.one(dialog, "text")
        self.assertEqual(field.name, "文字列を入力して下さい")
        self.assertEqual(labelled_by(field), ["文字列を入力して下さい"])
        self.assertIn("focused", states(field))
        self.assertIn("is default", states(run.one(dialog, "push button", "OK")))
        # While it is open the form takes no action.
        size = run.control("+4", "文字サイズ")
        action(size, "Toggle")
        self.assertNotIn("checked", states(size))
        self.assertIn("checked", states(run.control("標準", "文字サイズ")))


class TextTest(AccessibilityCase):
    def test_text_with_size_bold_centre_break_and_a_colour(self):
        run = self.run_program()
        run.press("文書作成")
        run.answer(TEXT_PROMPT, "abc")
        run.colour("#ff8000")
        run.toggle("+2", "文字サイズ")
        run.toggle("太字", "フォントスタイル")
        run.toggle("中央寄せ", "配置位置")
        run.toggle("する", "改行")
        self.assertEqual(run.finish(), "<CENTER><B>" + font("5", "#FF8000", "abc") +
                         "</B></CENTER><BR>")


    def test_pasted_leading_byte_order_mark_is_named(self):
        # Qt's X11 clipboard decodes another program's UTF8_STRING and drops
        # a leading U+FEFF on the way; the field must still say so.
        run = self.run_program()
        run.press("文書作成")
        dialog = run.top_level(TEXT_PROMPT)
        window = self.desk.wait_window(TEXT_PROMPT, pid=run.prog.pid)
        field = run.one(dialog, "text")
        hint = "「U+FEFF」は使えません"

        def hinted():
            return descendants(dialog, lambda a: role(a) == "label" and a.name == hint)
        # First a text without the mark: no hint. The hint line changes with
        # the field, so it can be read once the field shows the text.
        for pasted, shown in (("xyz", "xyz"), ("\ufeffabc", "abc")):
            holder = self.desk.copy_to_clipboard(pasted.encode())
            self.addCleanup(holder.kill)
            self.desk.key(window, "ctrl+a", "ctrl+v")
            wait_until(lambda: field.queryText().getText(0, -1) == shown, WAIT,
                       f"the pasted {shown!r}")
            if shown == "xyz":
                self.assertEqual(hinted(), [], "a hint for a text without the mark")
        wait_until(hinted, WAIT, f"the hint {hint!r}")
        action(run.one(dialog, "push button", "OK"), "Press")
        run.gone(dialog)
        run.colour(None)
        self.assertEqual(run.finish(), font("3", "#000000", "abc"))


class ImageTest(AccessibilityCase):
    ADDRESS = "http://img.example/cat.png"

    def test_plain_image_centred_with_a_break(self):
        run = self.run_program()
        run.press("画像挿入")
        run.confirm(IMAGE_WARNING)
        # Refused: the prompt comes back saying so, to a screen reader too.
        run.answer(IMAGE_PROMPT, "img.example/cat.png")
        field = run.one(run.top_level(IMAGE_PROMPT), "text")
        self.assertEqual(field.description, "「img.example/cat.png」は受け付けられませんでした")
        run.answer(IMAGE_PROMPT, self.ADDRESS)
        # What the mode greyed out says why; the window names the work.
        # (With what the mode made unavailable between the two while the
        # focus is on the window after the prompt.)
        client = run.client_area()
        wait_until(lambda: "画像挿入作業" in client.description, WAIT, "the work named")
        said = client.description
        self.assertTrue(said.startswith("画像挿入作業。"), said)
        self.assertTrue(said.endswith("チェック項目を確認後ＯＫボタンを押して下さい。"
                                      "ＯＫボタンでタグを作り、クリップボードにコピーします。"), said)
        for frame, why in (("文字サイズ", "画像挿入作業では使えません"),
                           ("スクロールの速度", "スクロールしない時は使えません"),
                           ("画像縮小", "")):
            self.assertEqual(run.one(run.window, "panel", frame).description, why)
        run.toggle("しない", "画像縮小")
        run.toggle("中央寄せ", "配置位置")
        run.toggle("する", "改行")
        self.assertEqual(run.finish(), f'<CENTER><IMG SRC="{self.ADDRESS}"></CENTER><BR>')


class LinkTest(AccessibilityCase):
    def test_link_with_a_japanese_caption_underlined(self):
        run = self.run_program()
        run.press("ショートカット挿入")
        run.answer(LINK_PROMPT, "http://a.example/page.html")
        run.answer(CAPTION_PROMPT, "日本語リンク")
        run.colour(None)
        run.toggle("下線", "フォントスタイル")
        run.toggle("+2", "文字サイズ")
        self.assertEqual(run.finish(), "<U>" + link("http://a.example/page.html",
                                                    font("5", "#000000", "日本語リンク")) + "</U>")


GROUPS = {"Tree": TreeTest, "Text": TextTest, "Image": ImageTest, "Link": LinkTest}


def main() -> int:
    global PROGRAM
    args = program_and_groups(__doc__.splitlines()[0], GROUPS)
    PROGRAM = args.program
    return run_groups(GROUPS, args.groups, missing_tools())


if __name__ == "__main__":
    sys.exit(main())
