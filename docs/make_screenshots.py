# SPDX-License-Identifier: MIT
"""Takes the README's pictures of the three modes on a private X desktop
(Xvfb with openbox, as the end-to-end tests use): for each mode the form once
its prompts and the colour chooser are answered and a few options are set,
with the options that do not apply to the mode greyed out.

    python3 docs/make_screenshots.py build/dev/src/shell/zorvane

Writes docs/mode-text.png, docs/mode-image.png and docs/mode-link.png, then
presses ＯＫ and prints the fragment each run leaves on the clipboard.
"""

from __future__ import annotations

import subprocess
import sys
from pathlib import Path

here = Path(__file__).resolve().parent
sys.path.insert(0, str(here.parent / "tests" / "e2e"))
from desktop import Desktop  # noqa: E402
from workflow_test import (CAPTION_PROMPT, COLOUR_DIALOG, CONTROLS, IMAGE_PROMPT,  # noqa: E402
                           DONE_BOX, IMAGE_WARNING, LINK_PROMPT, TEXT_PROMPT, TITLE,
                           bind_characters)

# (file, mode button, [(window, text typed at the end of its field or None,
# key)], options clicked afterwards)
MODES = [
    ("mode-text.png", "BUTTON1",
     [(TEXT_PROMPT, "ようこそ、私のページへ！", "Return"), (COLOUR_DIALOG[0], None, "Escape")],
     ["RADIO6", "CHECK1", "RADIO21"]),
    ("mode-image.png", "BUTTON3",
     [(IMAGE_WARNING, None, "Return"), (IMAGE_PROMPT, "www.example.jp/neko.png", "Return")],
     ["RADIO21", "RADIO24"]),
    ("mode-link.png", "BUTTON4",
     [(LINK_PROMPT, "www.example.jp/", "Return"), (CAPTION_PROMPT, "私のページ", "Return"),
      (COLOUR_DIALOG[0], None, "Escape")],
     ["CHECK3"]),
]
MARGIN = 30  # around the window, for openbox's frame


def shoot(desk: Desktop, program: Path, mode: tuple) -> None:
    name, button, answers, options = mode
    prog = desk.run([str(program)])
    try:
        form = desk.wait_window(TITLE, pid=prog.pid)
        click(desk, form, button)
        for title, text, key in answers:
            window = desk.wait_window(title, pid=prog.pid)
            if text:
                desk.key(window, "End")
                desk.type_text(window, text)
            desk.key(window, key)
            desk.wait_window_gone(window)
        for option in options:
            click(desk, form, option)
        desk.activate(form)
        screen = desk.tmp / "screen.png"
        desk.screenshot(screen)
        x, y, w, h = desk.window_geometry(form)
        left, top = max(0, x - MARGIN), max(0, y - MARGIN)
        subprocess.run(["convert", str(screen), "-crop",
                        f"{w + 2 * MARGIN}x{h + 2 * MARGIN}+{left}+{top}", "+repage",
                        str(here / name)], check=True)
        # The fragment it makes, for the README's text.
        click(desk, form, "BUTTON6")
        desk.key(desk.wait_window(DONE_BOX, pid=prog.pid), "Return")
        prog.wait(timeout=15)
        fragment = (desk.read_clipboard() or b"").decode("utf-8", "backslashreplace")
        print(f"wrote docs/{name}; the fragment: {fragment}")
    finally:
        prog.kill()


def click(desk: Desktop, form: int, name: str) -> None:
    x, y, w, h = CONTROLS[name]
    if name.startswith("BUTTON"):
        desk.click(form, x + w // 2, y + h // 2)
    else:
        desk.click(form, x + 6, y + 10)  # over the mark


def main() -> int:
    program = Path(sys.argv[1]).resolve()
    desk = Desktop()
    desk.start()
    try:
        bind_characters(desk.display, "".join(text or "" for mode in MODES
                                              for _, text, _ in mode[2]))
        for mode in MODES:
            shoot(desk, program, mode)
    finally:
        desk.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
