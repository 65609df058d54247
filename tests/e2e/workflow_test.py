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

The runs are driven through form_driver.py (the form's names, places and
looks; the Japanese characters typed bound to key codes of their own first).

Exit status 77 when the tools are missing (skipped).
"""

from __future__ import annotations

import shutil
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from desktop import DesktopError, program_and_groups, run_groups, wait_until  # noqa: E402
from form_driver import (AFTER_IMAGE, AFTER_TEXT_OR_LINK, AT_START, CAPTION_PROMPT,  # noqa: E402
                         CONTROLS, IMAGE_PROMPT, LINK_PROMPT, MODE_BUTTONS, MODE_LOCKED,
                         PLACE_SET, PLACEHOLDER, SCROLL_SET, SHRINK_SET, SIZE_SET, SPEED_SET,
                         TEXT_PROMPT, Run, bind_characters, font, link, thumbnail)
from x11_desktop import Desktop  # noqa: E402

PROGRAM: Path


class WorkflowCase(unittest.TestCase):
    # Characters the group types that the keyboard map lacks.
    CHARACTERS = ""

    def setUp(self):
        self.desk = Desktop()
        self.desk.start()
        self.addCleanup(self.desk.close)
        bind_characters(self.desk.display, self.CHARACTERS)

    def run_program(self) -> Run:
        run = Run(self, [str(PROGRAM)])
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
