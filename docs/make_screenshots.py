# SPDX-License-Identifier: MIT
"""Takes the README's pictures of the three modes on a private X desktop
(Xvfb with openbox, as the end-to-end tests use): for each mode the form once
its prompts and the colour chooser are answered and a few options are set,
with the options that do not apply to the mode greyed out.

    python3 docs/make_screenshots.py [PROGRAM]

PROGRAM is the built zorvane: build/release/src/shell/zorvane (made by
`scripts/dev.sh run`) or build/dev/src/shell/zorvane (made by
`scripts/dev.sh test`); without it, the first of these that exists. It needs
the end-to-end tests' tools: Xvfb, openbox, xdotool, xclip, xprop and
ImageMagick (`scripts/dev.sh deps test` installs them).

Writes docs/mode-text.png, docs/mode-image.png and docs/mode-link.png where
the picture differs from the one there (a pixel-identical picture is left as
it is, so git sees no change), then presses ＯＫ and prints the fragment each
run leaves on the clipboard.
"""

from __future__ import annotations

import shutil
import subprocess
import sys
from pathlib import Path

here = Path(__file__).resolve().parent
sys.path.insert(0, str(here.parent / "tests" / "e2e"))
from form_driver import (CAPTION_PROMPT, COLOUR_DIALOG, CONTROLS, IMAGE_PROMPT,  # noqa: E402
                         DONE_BOX, IMAGE_WARNING, LINK_PROMPT, TEXT_PROMPT, TITLE,
                         bind_characters)
from x11_desktop import Desktop  # noqa: E402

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
        picture = desk.tmp / name
        subprocess.run(["convert", str(screen), "-crop",
                        f"{w + 2 * MARGIN}x{h + 2 * MARGIN}+{left}+{top}", "+repage",
                        str(picture)], check=True)
        if same_picture(picture, here / name):
            done = f"docs/{name} unchanged"
        else:
            shutil.copyfile(picture, here / name)
            done = f"wrote docs/{name}"
        # The fragment it makes, for the README's text.
        click(desk, form, "BUTTON6")
        desk.key(desk.wait_window(DONE_BOX, pid=prog.pid), "Return")
        prog.wait(timeout=15)
        fragment = (desk.read_clipboard() or b"").decode("utf-8", "backslashreplace")
        print(f"{done}; the fragment: {fragment}")
    finally:
        prog.kill()


def same_picture(new: Path, old: Path) -> bool:
    """True when old exists with the same size and pixels as new."""
    if not old.exists():
        return False
    # compare's AE metric: the number of differing pixels, on standard
    # error; exit 0 same, 1 different, 2 not comparable (other sizes).
    done = subprocess.run(["compare", "-metric", "AE", str(new), str(old), "null:"],
                          capture_output=True, text=True)
    return done.returncode == 0 and done.stderr.strip() in ("0", "0 (0)")


def click(desk: Desktop, form: int, name: str) -> None:
    x, y, w, h = CONTROLS[name]
    if name.startswith("BUTTON"):
        desk.click(form, x + w // 2, y + h // 2)
    else:
        desk.click(form, x + 6, y + 10)  # over the mark


def main() -> int:
    root = here.parent
    candidates = ([Path(sys.argv[1])] if len(sys.argv) > 1 else
                  [root / "build" / tree / "src" / "shell" / "zorvane" for tree in ("release", "dev")])
    program = next((c.resolve() for c in candidates if c.is_file()), None)
    if program is None:
        print(f"make_screenshots.py: no program at {' or '.join(map(str, candidates))}; "
              "build it first with scripts/dev.sh run (build/release) or scripts/dev.sh test "
              "(build/dev)", file=sys.stderr)
        return 1
    missing = [tool for tool in ("Xvfb", "openbox", "xdotool", "xclip", "xprop", "convert",
                                 "compare") if shutil.which(tool) is None]
    if missing:
        print(f"make_screenshots.py: {', '.join(missing)} missing; scripts/dev.sh deps test "
              "installs what it needs", file=sys.stderr)
        return 1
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
