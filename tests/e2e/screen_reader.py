# SPDX-License-Identifier: MIT
"""A real screen reader for end-to-end tests: Debian's Orca, speaking into a
file instead of a sound card (Python 3 standard library only).

    from screen_reader import ScreenReader

    reader = ScreenReader(desk, bus_env)       # a Desktop and its session bus
    reader.start()                             # waits until Orca has spoken
    mark = reader.mark()
    desk.key(window, "Tab")
    reader.wait_spoken("文書作成", since=mark)  # the lines spoken since then

What it sets up, all under the desktop's temporary directory:
- a private HOME with Orca's settings (defaults, speech on) and
  speech-dispatcher's: one output module, the generic one, whose command
  appends each utterance, one line, to ``speech.txt``. It declares UTF-8 for
  Japanese and English (without that, Japanese arrives as ``???``) and keeps
  the text as it is (no symbol preprocessing). speech-dispatcher wants an
  audio device even so: ALSA's default PCM is ``null`` in the private HOME.
- Orca itself, started from Python with its debug log made line-buffered
  (``orca.log``, every spoken line as ``SPEECH OUTPUT:``), on the session bus
  the caller gives (the AT-SPI bus comes from it).

Isolation: Orca's own launcher refuses to start while another Orca of the
same user runs and ``--replace`` ends them all; both look for processes
named ``orca``. This harness starts Orca's main loop directly, so the
process keeps the interpreter's name: it neither meets nor ends a user's
screen reader or another test's, even as root, and everything it reads or
writes (HOME, XDG directories, the buses, speech-dispatcher's socket) is
private to the desktop. speech-dispatcher is spawned by Orca and ends with
the desktop.

Waits are bounded and wake on the transcript growing; nothing sleeps for a
fixed time.
"""

from __future__ import annotations

import os
import shutil
import textwrap
import time
import unicodedata
from pathlib import Path
from typing import Optional, Sequence

from desktop import START_TIMEOUT, WINDOW_TIMEOUT, DesktopError, Program
from x11_desktop import Desktop

__all__ = ["ScreenReader", "heard", "missing_screen_reader"]

# Orca's first words once its speech works ("Screen reader on").
_STARTED = ("Screen reader on", "スクリーンリーダーをオンにしました")
_POLL = 0.05
# The line that ends Orca's handling of a key press in its debug log (Orca 43
# and 48 alike).
_KEY_HANDLED = b"^^^^^ PROCESS ATSPI_KEY_PRESSED_EVENT"
# Orca 43's log line as it makes a program's script active for a window's
# activation.
_SCRIPT_ACTIVATED = (b"SCRIPT MANAGER: Setting active script", b"(reason=Window activation)")

_LAUNCHER = textwrap.dedent("""\
    import sys
    from orca import debug
    debug.debugLevel = debug.LEVEL_INFO
    debug.debugFile = open(sys.argv[1], "w", buffering=1)
    from orca import orca
    from orca import settings_manager
    # Orca 43 names its accessors in camel case, Orca 47 and later in snake case.
    manager = getattr(settings_manager, "get_manager", None) or settings_manager.getManager
    manager = manager()
    manager.activate(sys.argv[2], {})
    prefs_dir = getattr(manager, "get_prefs_dir", None) or manager.getPrefsDir
    sys.path.insert(0, prefs_dir())
    sys.exit(orca.main())
""")


def heard(text: str) -> str:
    """The text as it reaches the transcript: speech-dispatcher hands the
    module its compatibility form (NFKC: full-width letters and brackets
    become ASCII, the ideographic space a space)."""
    return unicodedata.normalize("NFKC", text)


def _size_of(path: Path) -> int:
    """A file's size, -1 while there is none."""
    try:
        return path.stat().st_size
    except OSError:
        return -1


def _whole_lines(path: Path, offset: int) -> bytes:
    """What a file holds after ``offset`` up to its last whole line (a line
    still being written is read next time)."""
    try:
        with open(path, "rb") as f:
            f.seek(offset)
            data = f.read()
    except OSError:
        return b""
    return data[:data.rfind(b"\n") + 1]


def missing_screen_reader() -> list[str]:
    """What this harness needs and does not find."""
    missing = []
    if shutil.which("speech-dispatcher") is None:
        missing.append("speech-dispatcher")
    if not Path("/usr/lib/speech-dispatcher-modules/sd_generic").exists():
        missing.append("speech-dispatcher's generic module")
    if not Path("/usr/lib/python3/dist-packages/orca/orca.py").exists():
        missing.append("orca")
    return missing


class ScreenReader:
    """Orca on a desktop's session bus, its speech written to a file."""

    def __init__(self, desk: Desktop, env: dict):
        self.desk = desk
        self.root = desk.tmp / "screen-reader"
        self.home = self.root / "home"
        self.speech = self.root / "speech.txt"
        self.log = self.root / "orca.log"
        self.env = dict(env)
        self.process: Optional[Program] = None
        self._log_read = 0  # how much of the log keys_handled has read
        self._keys_handled = 0

    # ----------------------------------------------------------------- life

    def _write_settings(self) -> None:
        config = self.home / ".config"
        modules = config / "speech-dispatcher" / "modules"
        modules.mkdir(parents=True)
        (self.home / ".local" / "share" / "orca").mkdir(parents=True)
        self.speech.touch()
        (self.home / ".asoundrc").write_text("pcm.!default { type null }\n"
                                             "ctl.!default { type hw card 0 }\n")
        (config / "speech-dispatcher" / "speechd.conf").write_text(textwrap.dedent(f"""\
            LogLevel 3
            LogDir "{self.root}"
            AudioOutputMethod "alsa"
            DefaultVolume 100
            AddModule "transcript" "sd_generic" "transcript.conf"
            DefaultModule transcript
            DefaultLanguage "en"
            Timeout 0
        """))
        # Orca 47 and later ask for the language of the locale, "c" in
        # the C locale: it is declared UTF-8 too.
        # One line an utterance, written at once (an utterance cut short
        # by the next one is left out whole, not torn): the module strips
        # nothing, and line breaks inside an utterance become spaces.
        command = (r"""printf '%s\\n' \"$(printf '%s' \'$DATA\' | tr '\\r\\n' '  ')\" >> FILE"""
                   .replace("FILE", str(self.speech)))
        (modules / "transcript.conf").write_text(textwrap.dedent(f"""\
            GenericExecuteSynth "{command}"
            GenericStripPunctChars ""
            GenericRecodeFallback "?"
            AddVoice "ja" "MALE1" "ja"
            AddVoice "en" "MALE1" "en"
            DefaultVoice "en"
            GenericLanguage "ja" "ja" "utf-8"
            GenericLanguage "en" "en" "utf-8"
            GenericLanguage "c" "en" "utf-8"
        """))

    def start(self) -> None:
        """Starts Orca and waits until it has said that it is on."""
        self.root.mkdir()
        self.home.mkdir()
        self._write_settings()
        data = self.home / ".local" / "share"
        self.env.update({
            "HOME": str(self.home), "XDG_CONFIG_HOME": str(self.home / ".config"),
            "XDG_DATA_HOME": str(data), "XDG_CACHE_HOME": str(self.home / ".cache"),
            "GSETTINGS_BACKEND": "memory", "NO_AT_BRIDGE": "0", "PYTHONDONTWRITEBYTECODE": "1",
        })
        self.process = self.desk.run(
            ["/usr/bin/python3", "-c", _LAUNCHER, str(self.log), str(data / "orca")],
            env=self.env)
        try:
            self.wait_spoken_any(_STARTED, since=0, timeout=START_TIMEOUT)
        except DesktopError:
            raise DesktopError(self.failure("Orca to speak")) from None

    # ----------------------------------------------------------- what it says

    def spoken(self) -> list[str]:
        """Every line spoken so far."""
        try:
            text = self.speech.read_text(encoding="utf-8", errors="backslashreplace")
        except OSError:
            return []
        # A line is complete once its newline is there.
        return text.split("\n")[:-1]

    def mark(self) -> int:
        """A place in the transcript: what is spoken after it is counted from here."""
        return len(self.spoken())

    def since(self, mark: int) -> list[str]:
        return self.spoken()[mark:]

    def wait_spoken(self, *phrases: str, since: int,
                    timeout: float = WINDOW_TIMEOUT) -> list[str]:
        """Waits until each phrase has been spoken after ``since``, in this
        order (each in a later or the same line as the one before); returns
        the lines spoken since then."""
        phrases = tuple(heard(p) for p in phrases)

        def found() -> Optional[list[str]]:
            lines = self.since(since)
            at = 0
            for phrase in phrases:
                while at < len(lines) and phrase not in lines[at]:
                    at += 1
                if at == len(lines):
                    return None
            return lines
        return self._wait(found, timeout, " then ".join(repr(p) for p in phrases), since)

    def wait_spoken_any(self, phrases: Sequence[str], since: int,
                        timeout: float = WINDOW_TIMEOUT) -> list[str]:
        """Waits until one of the phrases has been spoken after ``since``."""
        phrases = tuple(heard(p) for p in phrases)

        def found() -> Optional[list[str]]:
            lines = self.since(since)
            return lines if any(p in line for line in lines for p in phrases) else None
        return self._wait(found, timeout, " or ".join(repr(p) for p in phrases), since)

    def _wait(self, found, timeout: float, what: str, since: int) -> list[str]:
        deadline = time.monotonic() + timeout
        while True:
            # The transcript only grows: its size before the look, so that
            # words written during the look end the wait below at once.
            size = self._size()
            lines = found()
            if lines is not None:
                return lines
            if self.process is not None and self.process.poll() is not None:
                raise DesktopError(self.failure(f"{what} (Orca ended)", since))
            if time.monotonic() >= deadline:
                raise DesktopError(self.failure(f"{what} to be spoken", since))
            while self._size() == size and time.monotonic() < deadline:
                if self.process is not None and self.process.poll() is not None:
                    break
                time.sleep(_POLL)

    def log_size(self) -> int:
        """A place in Orca's debug log, for logged()."""
        return max(_size_of(self.log), 0)

    def logged(self, words: Sequence[bytes], since: int) -> bool:
        """Whether one whole line of Orca's log after ``since`` has all the words."""
        lines = _whole_lines(self.log, since).split(b"\n")
        return any(all(word in line for word in words) for line in lines)

    def said_all(self, phrases: Sequence[str], since: int) -> bool:
        """Whether each phrase has been said after ``since`` (in any order)."""
        lines = self.since(since)
        return all(any(heard(p) in line for line in lines) for p in phrases)

    def script_activated(self, since: int) -> bool:
        """Whether Orca has made a program's script active for a window's
        activation after ``since`` in its log. Orca 43 logs it in a line of
        its own (the program's start has one); later Orcas word it otherwise,
        and tells_script_activation is false there."""
        return self.logged(_SCRIPT_ACTIVATED, since)

    @property
    def tells_script_activation(self) -> bool:
        return self.script_activated(since=0)

    def keys_handled(self) -> int:
        """How many key presses Orca has handled so far, by its debug log."""
        data = _whole_lines(self.log, self._log_read)
        self._keys_handled += data.count(_KEY_HANDLED)
        self._log_read += len(data)
        return self._keys_handled

    def wait_keys_handled(self, count: int, timeout: float = WINDOW_TIMEOUT) -> None:
        """Waits until Orca has handled ``count`` key presses in all."""
        deadline = time.monotonic() + timeout
        while self.keys_handled() < count:
            if self.process is not None and self.process.poll() is not None:
                raise DesktopError(self.failure("a key press to be handled (Orca ended)"))
            if time.monotonic() >= deadline:
                raise DesktopError(self.failure(f"Orca to handle key press {count}"))
            time.sleep(_POLL)

    def _size(self) -> int:
        return _size_of(self.speech)

    def failure(self, what: str, since: int = 0) -> str:
        lines = "\n".join(f"  {line}" for line in self.since(since)[-40:]) or "  (nothing)"
        try:
            log = self.log.read_text(errors="replace").splitlines()
        except OSError:
            log = []
        tail = "\n".join(log[-30:])
        text = f"timed out waiting for {what}; spoken since the mark:\n{lines}\nOrca's log:\n{tail}"
        if self.process is not None and self.process.poll() is not None:
            text += (f"\nOrca ended with status {self.process.poll()}; its output:\n"
                     f"{self.process.output_tail()}")
        return text
