#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Start-up, memory, idle and clipboard benchmark of zorvane against plain Qt 6
(and, under Wine, of zorvane.exe against a bare Win32 window).

    bench/run.sh [--runs N] [--idle-runs N] [--workflow-runs N] [--cold-runs N] ...

Builds the program and the benchmark's own programs (bench/CMakeLists.txt: the
two watchers and two anchors) in Release, outside the source tree, then on a
private Xvfb with openbox, a private headless sway and a private headless
mutter (GNOME; its programs as Wayland clients and as X11 clients of its
Xwayland), each with a private session bus, measures, alternating the
programs and the platforms run by run:

  * exec → main window mapped, and → its first complete frame (on X11
    MapNotify and Damage, seen by zorvane-bench-watch; on Wayland the first
    ack_configure and the commit whose damage covers the buffer, seen by
    zorvane-bench-wayland-watch, a proxy between program and compositor);
  * peak RSS (VmHWM just before the program is ended);
  * processor time while the window sits idle;
  * for zorvane, one whole fragment: from the key that closes the completion
    box to the process's exit and to the fragment being readable (xclip,
    wl-paste), and the peak RSS of the process that serves the clipboard
    afterwards;
  * the composition's cost (the Google Benchmark case tagbuilder_bench);
  * start-up again with XDG_CURRENT_DESKTOP=GNOME and =KDE, from a cold page
    cache (the programs' files and the fonts dropped), and with a cold font
    cache;
  * Windows: zorvane.exe (cross-built in Release, stripped as the packages
    ship it) against the smallest Win32 window of the same size built the
    same way (bench/anchors/bare_win32_window.cpp), both under Wine on a
    private Xvfb with openbox, in a Wine prefix of the benchmark's own that is
    already running (a persistent wineserver and an idle Windows program, as
    Windows runs before a program starts), warm and cold.

It prints one table per platform, the Wayland/X11 ratios and the ratios to
the anchors, and writes nothing into the source tree. Run by hand; nothing
here is part of the test suite. See bench/README.md.
"""

from __future__ import annotations

import argparse
import ctypes
import json
import os
import platform
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import unicodedata
from pathlib import Path
from typing import Optional

ROOT = Path(__file__).resolve().parent.parent
# The end-to-end tests' desktops and the form's title.
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from desktop import become_subreaper  # noqa: E402
from form_driver import TITLE  # noqa: E402
from gnome_desktop import GnomeDesktop  # noqa: E402
from sway_desktop import SwayDesktop  # noqa: E402
from x11_desktop import Desktop  # noqa: E402

PLATFORMS = ("x11", "wayland", "gnome-wayland", "gnome-x11")
WINDOWS = "windows"
PLATFORM_NAMES = {"x11": "X11", "wayland": "Wayland", "gnome-wayland": "GNOME Wayland (mutter)",
                  "gnome-x11": "GNOME X11 (mutter's Xwayland)", WINDOWS: "Windows (Wine)"}
# The pairs of platforms compared (Wayland over X11) after their tables.
PLATFORM_PAIRS = (("wayland", "x11"), ("gnome-wayland", "gnome-x11"))

# Targets (medians, ratios within one run).
TARGET_FRAME_VS_HAND = 1.10
TARGET_FRAME_VS_BARE = 1.8
TARGET_RSS_VS_HAND = 1.10
TARGET_WAYLAND_RSS_VS_X11 = 1.10
TARGET_IDLE_MS = 10.0
TARGET_KEY_EXIT_MS = 50.0
TARGET_KEEPER_MIB = 8.0
TARGET_COMPOSE_NS = 2000.0
TARGET_WINE_MAP_VS_BARE = 1.25

LABEL = 52  # columns for a figure's name


def log(*parts: object) -> None:
    print(*parts, file=sys.stderr, flush=True)


def children_of(pid: int) -> list[int]:
    out = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        if int(fields[1]) == pid:
            out.append(int(entry.name))
    return out


# ---------------------------------------------------------------------------
# Building


def run_quiet(cmd: list[str], what: str) -> None:
    result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        log(result.stdout[-4000:])
        sys.exit(f"bench: {what} failed: {' '.join(cmd)}")


def windows_tools_missing() -> Optional[str]:
    """What the Windows figures need and this machine lacks, if anything."""
    for tool in ("wine", "wineserver", "wineboot", "x86_64-w64-mingw32-g++-posix",
                 "x86_64-w64-mingw32-windres"):
        if not shutil.which(tool):
            return tool
    return None


class Build:
    def __init__(self, directory: Path):
        self.main = directory / "main"
        self.stage = directory / "stage"
        self.bench = directory / "bench"
        self.windows_main = directory / "windows-main"
        self.windows_stage = directory / "windows-stage"
        self.windows_bench = directory / "windows-bench"
        self.wine_prefix = directory / "wine-prefix"
        self.locales = directory / "locales"
        self.parallel = ["--parallel"]  # the build tool's own number of jobs

    def run(self, linux: bool = True) -> None:
        """The benchmark's own programs, and with `linux` the program built
        and installed for Linux."""
        if linux:
            self.run_linux()
        run_quiet(["cmake", "-S", str(ROOT / "bench"), "-B", str(self.bench), "-G", "Ninja",
                   "-DCMAKE_BUILD_TYPE=Release"], "configuring the benchmark")
        run_quiet(["cmake", "--build", str(self.bench), *self.parallel], "building the benchmark")

    def run_linux(self) -> None:
        log(f"bench: building Release in {self.main.parent}")
        # A build directory made from another checkout is made anew.
        cache = self.main / "CMakeCache.txt"
        if cache.exists() and f"CMAKE_HOME_DIRECTORY:INTERNAL={ROOT}\n" not in cache.read_text(
                errors="replace"):
            shutil.rmtree(self.main.parent)
        configure = ["cmake", "-S", str(ROOT), "-B", str(self.main), "-G", "Ninja",
                     "-DCMAKE_BUILD_TYPE=Release"]
        # The composition benchmark lives with the tests; without the test
        # libraries the rest is measured all the same.
        probe = subprocess.run(configure + ["-DBUILD_TESTING=ON"], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True)
        if probe.returncode != 0:
            run_quiet(configure + ["-DBUILD_TESTING=OFF"], "configuring the program")
        targets = ["zorvane", "zorvane-clipboard-keeper", "zorvane-clipboard-keeper-wayland"]
        listed = subprocess.run(["cmake", "--build", str(self.main), "--target", "help"],
                                stdout=subprocess.PIPE, text=True).stdout
        # The composition benchmark, and what the install step copies besides
        # the programs (the compressed manual page), where the build has them.
        for optional in ("tagbuilder_bench", "zorvane_documents"):
            if re.search(rf"(?:^|/){optional}:", listed, re.M):
                targets.append(optional)
        run_quiet(["cmake", "--build", str(self.main), *self.parallel, "--target", *targets],
                  "building the program")
        # Measured as installed: the build tree's binaries carry a padded
        # run path that the install step rewrites.
        run_quiet(["cmake", "--install", str(self.main), "--prefix", str(self.stage)],
                  "installing the program into the staging directory")

    def run_windows(self) -> None:
        """The Windows program and the Win32 anchor, cross-built in Release;
        the program installed stripped, as the installer and the archive
        carry it."""
        log(f"bench: cross-building for Windows in {self.windows_main.parent}")
        toolchain = f"-DCMAKE_TOOLCHAIN_FILE={ROOT / 'cmake' / 'mingw-w64-x86_64.cmake'}"
        run_quiet(["cmake", "-S", str(ROOT), "-B", str(self.windows_main), "-G", "Ninja",
                   "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF", toolchain],
                  "configuring the Windows program")
        run_quiet(["cmake", "--build", str(self.windows_main), *self.parallel, "--target",
                   "zorvane"], "building the Windows program")
        run_quiet(["cmake", "--install", str(self.windows_main), "--prefix",
                   str(self.windows_stage), "--strip"], "installing the Windows program")
        run_quiet(["cmake", "-S", str(ROOT / "bench"), "-B", str(self.windows_bench), "-G",
                   "Ninja", "-DCMAKE_BUILD_TYPE=Release", toolchain],
                  "configuring the benchmark for Windows")
        run_quiet(["cmake", "--build", str(self.windows_bench), *self.parallel],
                  "building the benchmark for Windows")

    @property
    def zorvane_exe(self) -> Path:
        return self.windows_stage / "zorvane.exe"

    @property
    def bare_win32(self) -> Path:
        return self.windows_bench / "bare_win32_window.exe"

    @property
    def wine_idle(self) -> Path:
        return self.windows_bench / "wine_idle.exe"

    @property
    def zorvane(self) -> Path:
        return self.stage / "bin/zorvane"

    @property
    def composition_bench(self) -> Optional[Path]:
        p = self.main / "tests/tagbuilder/tagbuilder_bench"
        return p if p.exists() else None

    def watcher(self, platform: str) -> Path:
        # Wine's windows are X11 windows.
        return self.bench / ("zorvane-bench-wayland-watch"
                             if platform in ("wayland", "gnome-wayland") else "zorvane-bench-watch")

    @property
    def hand_written(self) -> Path:
        return self.bench / "hand_written_form"

    @property
    def bare(self) -> Path:
        return self.bench / "bare_qt_window"


# ---------------------------------------------------------------------------
# The private desktops: the end-to-end tests' own


def base_env(work: Path) -> dict:
    """What every measured program gets besides its desktop's variables: the
    caller's environment does not reach the figures."""
    return {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": os.environ.get("HOME", str(work)),
        "USER": os.environ.get("USER", "bench"),
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
    }


def end_adopted() -> None:
    """Helpers the session buses started on demand come to us at their end."""
    deadline = time.monotonic() + 3
    while time.monotonic() < deadline:
        left = []
        for pid in children_of(os.getpid()):
            try:
                if os.waitpid(pid, os.WNOHANG)[0] == 0:
                    left.append(pid)
            except ChildProcessError:
                pass
        if not left:
            break
        late = deadline - time.monotonic() < 1
        for pid in left:
            try:
                os.kill(pid, signal.SIGKILL if late else signal.SIGTERM)
            except ProcessLookupError:
                pass
        time.sleep(0.1)


class BenchDesktop:
    """One of the tests' desktops (tests/e2e), started, with the environment
    of the programs measured on it: base_env and the desktop's own
    variables (`variables` of the started desktop), and with `session_bus`
    a private session bus where the desktop has none of its own. Ended by
    close()."""

    def __init__(self, desk, work: Path, variables, session_bus: bool):
        self.desk = desk
        try:
            desk.start()
            self.env = dict(base_env(work), **variables(desk))
            if session_bus and "DBUS_SESSION_BUS_ADDRESS" not in self.env:
                self.env["DBUS_SESSION_BUS_ADDRESS"] = desk.start_session_bus()
        except BaseException:
            desk.close()
            raise

    def close(self) -> None:
        self.desk.close()


def x11_variables(desk: Desktop) -> dict:
    return {"DISPLAY": desk.display, "XDG_RUNTIME_DIR": str(desk.runtime_dir),
            "QT_QPA_PLATFORM": "xcb"}


def sway_variables(desk: SwayDesktop) -> dict:
    return {"XDG_RUNTIME_DIR": str(desk.runtime_dir), "WAYLAND_DISPLAY": desk.wayland_display,
            "QT_QPA_PLATFORM": "wayland", "XDG_SESSION_TYPE": "wayland"}


def gnome_variables(desk: GnomeDesktop) -> dict:
    """mutter's programs: Wayland clients, or X11 clients of its Xwayland."""
    env = {"XDG_RUNTIME_DIR": str(desk.runtime_dir), "DBUS_SESSION_BUS_ADDRESS": desk.bus_address,
           "XDG_SESSION_TYPE": "wayland"}
    if desk.x11:
        env.update(DISPLAY=desk.display, XAUTHORITY=desk.xauthority, QT_QPA_PLATFORM="xcb")
    else:
        env.update(WAYLAND_DISPLAY=desk.wayland_display, QT_QPA_PLATFORM="wayland")
    return env


def x11_desktop(work: Path, session_bus: bool) -> BenchDesktop:
    """Xvfb with openbox."""
    return BenchDesktop(Desktop(), work, x11_variables, session_bus)


def wayland_desktop(work: Path, session_bus: bool) -> BenchDesktop:
    """A headless sway, its windows floating as openbox leaves them."""
    sway = SwayDesktop(config=['for_window [app_id=".*"] floating enable',
                               'for_window [title=".*"] floating enable'])
    return BenchDesktop(sway, work, sway_variables, session_bus)


def gnome_desktop(work: Path, x11: bool) -> BenchDesktop:
    """A headless mutter on its own session bus."""
    return BenchDesktop(GnomeDesktop(x11=x11), work, gnome_variables, False)


class WineSession:
    """The tests' X desktop (Xvfb + openbox) with a Wine prefix that is already
    running: a persistent wineserver and an idle windowed program, so that
    each start pays what a program pays on a running Windows, not Wine's own
    start. The prefix is the benchmark's own, made once (wineboot), in a
    Japanese locale (code page 932) made with localedef into the build
    directory, as the tests do. Ended by close()."""

    def __init__(self, work: Path, build: Build):
        self.build = build
        self.desktop = x11_desktop(work, False)
        self.logs = self.desktop.desk.tmp
        try:
            self.env = dict(self.desktop.env, WINEPREFIX=str(build.wine_prefix),
                            WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
            self.env.pop("QT_QPA_PLATFORM", None)
            locale = self._japanese_locale()
            if locale:
                self.env.update(LOCPATH=str(build.locales), LANG=locale, LC_ALL=locale)
            self._start()
        except BaseException:
            self.close()
            raise

    def _japanese_locale(self) -> Optional[str]:
        name = "ja_JP.UTF-8"
        if (self.build.locales / name / "LC_CTYPE").exists():
            return name
        if not shutil.which("localedef"):
            return None
        self.build.locales.mkdir(parents=True, exist_ok=True)
        made = subprocess.run(["localedef", "-i", "ja_JP", "-f", "UTF-8",
                               str(self.build.locales / name)], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=300)
        return name if made.returncode == 0 else None

    def _tool(self, *args: str, timeout: float) -> None:
        # Output to files, not pipes: the prefix's services inherit them.
        with open(self.logs / "wine-tools.log", "ab") as out:
            subprocess.run(list(args), env=self.env, stdin=subprocess.DEVNULL, stdout=out,
                           stderr=out, timeout=timeout, check=False)

    def _start(self) -> None:
        self._tool("wineserver", "-k", timeout=30)
        self._tool("wineserver", "-w", timeout=30)
        if not (self.build.wine_prefix / "system.reg").exists():
            log("bench: making the Wine prefix (once)")
            self._tool("wineboot", "-i", timeout=600)
            self._tool("wineserver", "-w", timeout=120)
        self._tool("wineserver", "-p", timeout=30)
        # A program of the desktop, ended (its process group) by close().
        self.desktop.desk.run(["wine", str(self.build.wine_idle)], env=self.env)
        # Up once the prefix's desktop process is there.
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            if subprocess.run(["pgrep", "-f", "-u", str(os.getuid()), r"explorer\.exe"],
                              stdout=subprocess.DEVNULL).returncode == 0:
                break
            time.sleep(0.2)
        time.sleep(1.0)

    def close(self) -> None:
        try:
            self._tool("wineserver", "-k", timeout=30)
        except (subprocess.TimeoutExpired, AttributeError):
            pass
        self.desktop.close()


# ---------------------------------------------------------------------------
# Runs


class Program:
    def __init__(self, key: str, label: str, path: Path, title: Optional[str],
                 platform: str = "x11", env: Optional[dict] = None,
                 launcher: Optional[list[str]] = None):
        self.key, self.label, self.path, self.title = key, label, path, title
        self.platform = platform
        self.env = env or {}
        self.launcher = launcher or []  # ["wine"] for a Windows program

    def on(self, platform: str) -> "Program":
        return Program(self.key, self.label, self.path, self.title, platform, self.env,
                       self.launcher)

    @property
    def run_key(self) -> str:
        return f"{self.platform}:{self.key}"


def watch(build: Build, env: dict, program: Program, extra: list[str], timeout: float) -> dict:
    cmd = [str(build.watcher(program.platform)), "--timeout", "20"]
    if program.title:
        cmd += ["--title", program.title]
    cmd += extra + ["--", *program.launcher, str(program.path)]
    try:
        result = subprocess.run(cmd, env=dict(env, **program.env), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return {"error": "the watcher did not end in time"}
    values: dict = {}
    for line in result.stdout.splitlines():
        key, _, value = line.partition("=")
        try:
            values[key] = float(value)
        except ValueError:
            values[key] = value
    if result.returncode != 0:
        err = [line for line in result.stderr.splitlines() if line.startswith("error=")]
        values["error"] = err[-1][6:] if err else result.stderr.strip()[-300:]
    return values


def rounds(programs: list[Program], count: int, one_run) -> dict[str, dict[str, list[dict]]]:
    """`count` rounds; each runs every program once, the order turning.
    Results by platform, then by program."""
    results: dict[str, dict[str, list[dict]]] = {}
    for p in programs:
        results.setdefault(p.platform, {})[p.key] = []
    for r in range(count):
        shift = r % len(programs)
        for program in programs[shift:] + programs[:shift]:
            values = one_run(program, r)
            if "error" in values:
                log(f"bench: {program.label} ({PLATFORM_NAMES[program.platform]}) run {r + 1}: "
                    f"{values['error']}")
            results[program.platform][program.key].append(values)
    return results


def cold_font_env(env: dict, work: Path, n: int) -> dict:
    """A fontconfig that has no cache yet, and font files out of the page cache."""
    base = Path("/etc/fonts/fonts.conf").read_text()
    cache = work / f"cold-{n}" / "fontconfig"
    cache.mkdir(parents=True)
    conf = re.sub(r"<cachedir[^>]*>[^<]*</cachedir>", "", base)
    conf = conf.replace("<include ignore_missing=\"yes\">conf.d</include>",
                        "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>")
    conf = conf.replace("</fontconfig>", f"<cachedir>{cache}</cachedir>\n</fontconfig>")
    conf_file = work / f"cold-{n}" / "fonts.conf"
    conf_file.write_text(conf)
    evict(font_files())
    return dict(env, FONTCONFIG_FILE=str(conf_file), XDG_CACHE_HOME=str(work / f"cold-{n}"))


def font_files() -> list[str]:
    files = []
    for top in ("/usr/share/fonts", "/usr/local/share/fonts", os.path.expanduser("~/.fonts"),
                "/var/cache/fontconfig", os.path.expanduser("~/.cache/fontconfig")):
        for dirpath, _, names in os.walk(top):
            files.extend(os.path.join(dirpath, n) for n in names)
    return files


def opened(files: list[str]):
    """Read-only descriptors of the files that can be opened, each closed
    once the loop has moved on."""
    for name in files:
        try:
            fd = os.open(name, os.O_RDONLY)
        except OSError:
            continue
        try:
            yield fd
        finally:
            os.close(fd)


def evict(files: list[str]) -> None:
    """Drops the files' pages from the page cache (what no process maps)."""
    for fd in opened(files):
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)


def resident_fraction(files: list[str]) -> Optional[float]:
    """How much of the files is in the page cache (mincore), 0..1."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.mmap.restype = ctypes.c_void_p
    libc.mmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int, ctypes.c_int,
                          ctypes.c_int, ctypes.c_long]
    libc.munmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t]
    libc.mincore.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_void_p]
    page = os.sysconf("SC_PAGE_SIZE")
    total = resident = 0
    for fd in opened(files):
        size = os.fstat(fd).st_size
        if size == 0:
            continue
        addr = libc.mmap(None, size, 1, 1, fd, 0)  # PROT_READ, MAP_SHARED
        if addr in (None, ctypes.c_void_p(-1).value):
            continue
        pages = (size + page - 1) // page
        vec = (ctypes.c_ubyte * pages)()
        if libc.mincore(addr, size, vec) == 0:
            total += pages
            resident += sum(v & 1 for v in vec)
        libc.munmap(addr, size)
    return resident / total if total else None


class ColdStart:
    """Before each run: the program's files (as mapped in a warm run) and the
    fonts with fontconfig's caches dropped from the page cache, as after a
    reboot (fontconfig's cache itself stays). With `drop_all`, the whole page
    cache instead (root only; the machine's other work pays for it)."""

    def __init__(self, work: Path, drop_all: bool):
        self.work, self.drop_all = work, drop_all
        self.files: dict[str, list[str]] = {}
        self.left: list[float] = []

    def maps_file(self, program: Program) -> Path:
        return self.work / f"maps-{program.platform}-{program.key}"

    def learn(self, program: Program) -> None:
        f = self.maps_file(program)
        if f.exists():
            self.files[program.run_key] = f.read_text().split("\n")

    def prepare(self, program: Program) -> None:
        files = self.files.get(program.run_key, []) + font_files()
        if self.drop_all:
            subprocess.run(["sync"], check=False)
            Path("/proc/sys/vm/drop_caches").write_text("3\n")
        else:
            evict(files)
        left = resident_fraction(files)
        if left is not None:
            self.left.append(left)


# ---------------------------------------------------------------------------
# Reporting


def pad(text: str, width: int) -> str:
    """`text` padded to `width` terminal columns (wide characters count two)."""
    columns = sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)
    return text + " " * max(1, width - columns)


def good(runs: list[dict], key: str) -> list[float]:
    return [r[key] for r in runs if "error" not in r and isinstance(r.get(key), float)
            and r[key] >= 0]


def stats(values: list[float]) -> Optional[tuple[float, float, float]]:
    if not values:
        return None
    return statistics.median(values), min(values), max(values)


def figure(label: str, values: list[float], unit: str, scale: float = 1.0,
           digits: int = 1) -> Optional[float]:
    s = stats([v * scale for v in values])
    if s is None:
        print(f"  {pad(label, LABEL)} no successful run")
        return None
    med, lo, hi = s
    print(f"  {pad(label, LABEL)} median {med:8.{digits}f} {unit:<3} min {lo:8.{digits}f}  "
          f"max {hi:8.{digits}f}  (n={len(values)})")
    return med


def verdict(ok: bool) -> str:
    return "met" if ok else "MISSED"


def paired_ratio(runs: list[dict], anchors: list[dict], key: str) -> Optional[float]:
    """Median of the ratios within each round, where the two runs lie close in
    time: steadier than the ratio of the medians when the machine's load
    drifts."""
    ratios = [r[key] / a[key] for r, a in zip(runs, anchors)
              if "error" not in r and "error" not in a and isinstance(r.get(key), float)
              and isinstance(a.get(key), float) and a[key] > 0 and r[key] >= 0]
    return statistics.median(ratios) if ratios else None


def startup_figures(programs: list[Program], results: dict) -> dict:
    """Map, first frame and peak RSS of each program; their medians by
    (program, figure)."""
    med: dict[tuple[str, str], Optional[float]] = {}
    for key, label, unit, scale in (("map_ms", "exec → window mapped", "ms", 1.0),
                                    ("frame_ms", "exec → first complete frame", "ms", 1.0),
                                    ("hwm_kb", "peak RSS (VmHWM)", "MiB", 1 / 1024)):
        for p in programs:
            med[(p.key, key)] = figure(f"{p.label}: {label}", good(results[p.key], key), unit,
                                       scale)
    return med


def ratio_line(text: str, med: dict, results: dict, key: str, subject: str, anchor: str,
               target: Optional[float]) -> None:
    """subject / anchor for one figure, with the target when one is checked."""
    a, b = med[(subject, key)], med[(anchor, key)]
    paired = paired_ratio(results[subject], results[anchor], key)
    within = f"   (within rounds {paired:.2f})" if paired is not None else ""
    if a is None or not b:
        print(f"  {pad(text, LABEL)} n/a")
    elif target is not None:
        print(f"  {pad(text, LABEL)} {a / b:6.2f}   target ≤ {target:.2f}   "
              f"{verdict(a / b <= target)}{within}")
    else:
        print(f"  {pad(text, LABEL)} {a / b:6.2f}{within}")


def startup_section(title: str, programs: list[Program], results: dict,
                    check_targets: bool) -> None:
    runs = max(len(v) for v in results.values())
    print(f"\n{title} ({runs} runs each, alternating)")
    med = startup_figures(programs, results)
    comparisons = [("frame_ms", "first frame", "hand", TARGET_FRAME_VS_HAND),
                   ("frame_ms", "first frame", "bare", TARGET_FRAME_VS_BARE),
                   ("hwm_kb", "peak RSS", "hand", TARGET_RSS_VS_HAND),
                   ("hwm_kb", "peak RSS", "bare", None)]
    if "hand_shm" in results:
        comparisons += [("frame_ms", "first frame", "hand_shm", TARGET_FRAME_VS_HAND),
                        ("hwm_kb", "peak RSS", "hand_shm", TARGET_RSS_VS_HAND)]
    names = {p.key: p.label for p in programs}
    for key, label, anchor, target in comparisons:
        # Without EGL against without EGL, where both are measured.
        subject = "zorvane_shm" if anchor == "hand_shm" and "zorvane_shm" in results else "zorvane"
        ratio_line(f"ratio {label}, {names[subject]} / {names[anchor]}", med, results, key,
                   subject, anchor, target if check_targets else None)
    # What the same form costs in plain Qt: the floor for the ratio to the bare window.
    a, b = med[("hand", "frame_ms")], med[("bare", "frame_ms")]
    if a is not None and b:
        print(f"  {pad('ratio first frame, hand-written form / bare Qt', LABEL)} {a / b:6.2f}"
              f"   (plain Qt's own cost of the form)")


def windows_section(title: str, programs: list[Program], results: dict,
                    check_targets: bool) -> None:
    """zorvane.exe against the bare Win32 window, under Wine."""
    runs = max(len(v) for v in results.values())
    print(f"\n{PLATFORM_NAMES[WINDOWS]}: {title} ({runs} runs each, alternating)")
    med = startup_figures(programs, results)
    for key, label, target in (("map_ms", "window mapped", TARGET_WINE_MAP_VS_BARE),
                               ("frame_ms", "first frame", None),
                               ("hwm_kb", "peak RSS", None)):
        ratio_line(f"ratio {label}, zorvane.exe / bare Win32 window", med, results, key,
                   "zorvane", "bare", target if check_targets else None)


def platform_sections(title: str, programs: list[Program], results: dict,
                      check_targets: bool) -> None:
    """One table per platform, then the Wayland/X11 ratios."""
    if WINDOWS in results:
        windows_section(title, [p for p in programs if p.platform == WINDOWS], results[WINDOWS],
                        check_targets)
    for platform in PLATFORMS:
        if platform in results:
            startup_section(f"{PLATFORM_NAMES[platform]}: {title}",
                            [p for p in programs if p.platform == platform], results[platform],
                            check_targets)
    for wayland, x11 in PLATFORM_PAIRS:
        if wayland in results and x11 in results:
            pair_section(title, programs, results, wayland, x11, check_targets)


def pair_section(title: str, programs: list[Program], results: dict, wayland: str, x11: str,
                 check_targets: bool) -> None:
    names = f"{PLATFORM_NAMES[wayland]} / {PLATFORM_NAMES[x11]}"
    print(f"\n{names}: {title}")
    for p in [p for p in programs if p.platform == x11]:
        for key, label in (("frame_ms", "first frame"), ("hwm_kb", "peak RSS")):
            if p.key not in results[wayland]:
                continue
            w = stats(good(results[wayland][p.key], key))
            x = stats(good(results[x11][p.key], key))
            text = f"{p.label}: {label}, Wayland / X11"
            if not w or not x or not x[0]:
                print(f"  {pad(text, LABEL)} n/a")
                continue
            paired = paired_ratio(results[wayland][p.key], results[x11][p.key], key)
            within = f"   (within rounds {paired:.2f})" if paired is not None else ""
            target = ""
            if check_targets and wayland == "wayland" and p.key == "zorvane" and key == "hwm_kb":
                ok = w[0] / x[0] <= TARGET_WAYLAND_RSS_VS_X11
                target = f"   target ≤ {TARGET_WAYLAND_RSS_VS_X11:.2f}   {verdict(ok)}"
            print(f"  {pad(text, LABEL)} {w[0] / x[0]:6.2f}{target}{within}")


def desktop_costs(name: str, programs: list[Program], env_results: dict, warm: dict) -> None:
    """What a desktop's setting costs each program over the plain start (the
    programs of the platforms that ran with that setting; Wine's did not)."""
    for p in programs:
        if p.platform not in env_results or p.platform not in warm:
            continue
        a = stats(good(env_results[p.platform][p.key], "frame_ms"))
        b = stats(good(warm[p.platform][p.key], "frame_ms"))
        c = stats(good(env_results[p.platform][p.key], "hwm_kb"))
        d = stats(good(warm[p.platform][p.key], "hwm_kb"))
        if a and b and c and d:
            print(f"  {pad(f'{p.label} ({PLATFORM_NAMES[p.platform]}): {name} costs', LABEL)} "
                  f"{a[0] - b[0]:+8.1f} ms {(c[0] - d[0]) / 1024:+6.1f} MiB")


def machine_line() -> str:
    cpu = "unknown processor"
    try:
        for line in Path("/proc/cpuinfo").read_text().splitlines():
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    qt = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libqt6core6"],
                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    wine = subprocess.run(["wine", "--version"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True).stdout.strip() if shutil.which("wine") else ""
    return (f"machine: {os.cpu_count()} cores ({cpu}), Linux {platform.release()}, "
            f"Qt {qt or '?'}{', ' + wine if wine else ''}; Xvfb 1280x1024x24 with openbox; "
            f"headless sway 1280x1024 (pixman)")


# ---------------------------------------------------------------------------


def workflow_section(platform: str, runs: list[dict], count: int) -> None:
    how = "XTEST input" if platform == "x11" else "keyboard through wtype"
    print(f"\n{PLATFORM_NAMES[platform]}: one whole fragment with zorvane ({count} runs; {how})")
    first = "click 文書作成" if platform == "x11" else "Tab Space on 文書作成"
    ok = "click ＯＫ" if platform == "x11" else "Shift+Tab Return on ＯＫ"
    reader = "xclip" if platform == "x11" else "wl-paste"
    figure(f"{first} → prompt painted", good(runs, "click_prompt_ms"), "ms")
    figure("Enter → colour dialog painted", good(runs, "enter_colour_ms"), "ms")
    figure(f"{ok} → completion box painted", good(runs, "ok_box_ms"), "ms")
    exit_med = figure("key closing the box → process exited", good(runs, "key_exit_ms"), "ms")
    figure(f"key closing the box → fragment read by {reader}", good(runs, "key_clip_ms"), "ms")
    figure("peak RSS of the program (whole run)", good(runs, "main_maxrss_kb"), "MiB", 1 / 1024)
    keeper = figure("peak RSS of the clipboard keeper", good(runs, "keeper_hwm_kb"), "MiB",
                    1 / 1024, 2)
    figure("keeper leaves once another program copies", good(runs, "keeper_left_ms"), "ms",
           digits=2)
    if exit_med is not None:
        print(f"  {pad('key → exit', LABEL)} {exit_med:6.1f} ms  target ≤ "
              f"{TARGET_KEY_EXIT_MS:g} ms   {verdict(exit_med <= TARGET_KEY_EXIT_MS)}")
    if keeper is not None:
        print(f"  {pad('keeper peak RSS', LABEL)} {keeper:6.2f} MiB target ≤ "
              f"{TARGET_KEEPER_MIB:g} MiB  {verdict(keeper <= TARGET_KEEPER_MIB)}")
    done = [r for r in runs if "error" not in r]
    if done:
        print(f"  {pad('fragment read (last run)', LABEL)} {done[-1].get('clip_text', '')}")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=15, help="start-up runs per program (15)")
    parser.add_argument("--desktop-runs", type=int, default=None,
                        help="runs with XDG_CURRENT_DESKTOP=GNOME and =KDE each (as --runs)")
    parser.add_argument("--cold-runs", type=int, default=5,
                        help="cold start runs, page cache dropped (5)")
    parser.add_argument("--drop-caches", action="store_true",
                        help="cold start: drop the whole page cache (root) instead of the "
                             "programs' files and the fonts only")
    parser.add_argument("--font-cache-runs", type=int, default=3,
                        help="runs with an empty fontconfig cache, X11 (3)")
    parser.add_argument("--idle-runs", type=int, default=3, help="idle runs per program (3)")
    parser.add_argument("--idle-seconds", type=float, default=10.0, help="idle time (10 s)")
    parser.add_argument("--workflow-runs", type=int, default=15,
                        help="whole-fragment runs of zorvane on each platform (15)")
    parser.add_argument("--settle-ms", type=float, default=300.0,
                        help="wait after the first frame before reading VmHWM (300)")
    parser.add_argument("--platforms", default=",".join(PLATFORMS + (WINDOWS,)),
                        help="some of x11, wayland, gnome-wayland, gnome-x11 and windows (Wine) "
                             "(all; the GNOME ones are left out where mutter cannot run, windows "
                             "where Wine's tools are missing)")
    parser.add_argument("--no-session-bus", action="store_true",
                        help="run without a private D-Bus session bus")
    parser.add_argument("--build-dir", type=Path,
                        default=Path(os.environ.get("ZORVANE_BENCH_DIR", Path(
                            tempfile.gettempdir()) / f"zorvane-bench-{os.getuid()}")),
                        help="where the Release builds go (outside the source tree)")
    parser.add_argument("--no-build", action="store_true", help="use the builds as they are")
    parser.add_argument("--jobs", type=int, default=None,
                        help="parallel build jobs (the build tool's default)")
    args = parser.parse_args()
    desktop_runs = args.runs if args.desktop_runs is None else args.desktop_runs
    asked = args.platforms.split(",")
    platforms = [p for p in PLATFORMS if p in asked]
    windows = WINDOWS in asked
    if not platforms and not windows:
        parser.error(f"--platforms names none of {', '.join(PLATFORMS + (WINDOWS,))}")
    for gnome in ("gnome-wayland", "gnome-x11"):
        why = GnomeDesktop.available(gnome == "gnome-x11") if gnome in platforms else None
        if why:
            log(f"bench: no {PLATFORM_NAMES[gnome]}: {why}")
            platforms.remove(gnome)
    if windows and (missing := windows_tools_missing()):
        log(f"bench: no Windows figures: {missing} is missing")
        windows = False

    become_subreaper()
    build = Build(args.build_dir.resolve())
    if args.jobs:
        build.parallel = ["--parallel", str(args.jobs)]
    if not args.no_build:
        build.run(linux=bool(platforms))
        if windows:
            build.run_windows()
    started = time.monotonic()

    base = [Program("zorvane", "zorvane", build.zorvane, TITLE),
            Program("hand", "hand-written Qt form", build.hand_written, TITLE),
            Program("bare", "bare Qt window", build.bare, None)]
    # Each round runs every program on every platform, the order turning.
    programs = [p.on(platform) for platform in platforms for p in base]
    no_egl = {"QT_WAYLAND_CLIENT_BUFFER_INTEGRATION": "none"}
    for wayland in ("wayland", "gnome-wayland"):
        if wayland in platforms:
            # As Qt ships, the anchors load the EGL integration on Wayland; the
            # same form told to draw into shared memory only, as zorvane does
            # where the compositor decorates windows.
            programs.append(Program("hand_shm", "hand-written, no EGL", build.hand_written,
                                    TITLE, wayland, no_egl))
    if "gnome-wayland" in platforms:
        # mutter decorates no Wayland window, and Qt 6.4 draws its own title
        # bar only with EGL: the price of the title bar.
        programs.append(Program("zorvane_shm", "zorvane, no EGL (no title bar)", build.zorvane,
                                TITLE, "gnome-wayland", no_egl))
    # Linux only: the desktops' settings, the font cache, idle and the whole
    # fragment concern Qt and the keepers.
    linux_programs = list(programs)
    if windows:
        programs += [Program("zorvane", "zorvane.exe", build.zorvane_exe, TITLE, WINDOWS,
                             launcher=["wine"]),
                     Program("bare", "bare Win32 window", build.bare_win32, None, WINDOWS,
                             launcher=["wine"])]
    work = Path(tempfile.mkdtemp(prefix="zorvane-bench-"))
    desktops: dict[str, object] = {}
    try:
        if "x11" in platforms:
            desktops["x11"] = x11_desktop(work, not args.no_session_bus)
        if "wayland" in platforms:
            desktops["wayland"] = wayland_desktop(work, not args.no_session_bus)
        for gnome in ("gnome-wayland", "gnome-x11"):
            if gnome in platforms:
                desktops[gnome] = gnome_desktop(work, gnome == "gnome-x11")
        if windows:
            desktops[WINDOWS] = WineSession(work, build)
        envs = {name: d.env for name, d in desktops.items()}
        settle = ["--settle-ms", str(args.settle_ms)]
        run_timeout = 40 + args.idle_seconds
        print(machine_line())
        bus = "private dbus-daemon" if all("DBUS_SESSION_BUS_ADDRESS" in e
                                           for name, e in envs.items()
                                           if name != WINDOWS) else "none"
        print(f"session bus: {bus}; medians of alternating runs; one warm-up round not counted")

        def startup(extra_env: dict, extra: list[str] = ()):
            return lambda p, r: watch(build, dict(envs[p.platform], **extra_env), p,
                                      settle + list(extra), run_timeout)

        cold = ColdStart(work, args.drop_caches)
        # Warm-up: caches, bus helpers; and the files each program maps.
        rounds(programs, 1, lambda p, r: watch(build, envs[p.platform], p,
                                               settle + ["--maps", str(cold.maps_file(p))],
                                               run_timeout))
        for p in programs:
            cold.learn(p)
        log("bench: start-up, warm")
        warm = rounds(programs, args.runs, startup({}))

        by_desktop = {}
        if desktop_runs > 0 and linux_programs:
            for name in ("GNOME", "KDE"):
                log(f"bench: start-up with XDG_CURRENT_DESKTOP={name}")
                rounds(linux_programs, 1, startup({"XDG_CURRENT_DESKTOP": name}))
                by_desktop[name] = rounds(linux_programs, desktop_runs,
                                          startup({"XDG_CURRENT_DESKTOP": name}))

        cold_runs = None
        if args.cold_runs > 0:
            log("bench: cold start, page cache dropped")

            def cold_run(p, r):
                cold.prepare(p)
                return watch(build, envs[p.platform], p, settle, run_timeout)
            cold_runs = rounds(programs, args.cold_runs, cold_run)

        font_cache = None
        if args.font_cache_runs > 0 and "x11" in platforms:
            log("bench: start-up with an empty font cache")
            counter = iter(range(10 ** 6))
            font_cache = rounds([p for p in programs if p.platform == "x11"],
                                args.font_cache_runs,
                                lambda p, r: watch(build, cold_font_env(envs[p.platform], work,
                                                                        next(counter)), p,
                                                   settle, run_timeout))

        idle = None
        if args.idle_runs > 0 and linux_programs:
            log(f"bench: idle, {args.idle_seconds:g} s a run")
            idle = rounds(linux_programs, args.idle_runs,
                          startup({}, ["--idle", str(args.idle_seconds)]))

        workflow: dict[str, list[dict]] = {}
        if args.workflow_runs > 0 and linux_programs:
            log("bench: whole fragments")
            # On X11 and sway only: the watchers drive them with XTEST and wtype.
            zorvanes = [p for p in linux_programs
                        if p.key == "zorvane" and p.platform in ("x11", "wayland")]
            for r in range(args.workflow_runs):
                text = "fragment" + chr(ord("a") + r % 26) + chr(ord("a") + r // 26 % 26)
                for p in zorvanes[r % len(zorvanes):] + zorvanes[:r % len(zorvanes)]:
                    values = watch(build, envs[p.platform], p, ["--workflow", text], run_timeout)
                    if "error" in values:
                        log(f"bench: {PLATFORM_NAMES[p.platform]} fragment run {r + 1}: "
                            f"{values['error']}")
                    workflow.setdefault(p.platform, []).append(values)

        compose = None
        if build.composition_bench:
            log("bench: composition")
            out = subprocess.run([str(build.composition_bench),
                                  "--benchmark_filter=textWithEveryWrapper",
                                  "--benchmark_repetitions=5", "--benchmark_min_time=0.2",
                                  "--benchmark_format=json"], stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True, timeout=120)
            try:
                data = json.loads(out.stdout)
                for b in data["benchmarks"]:
                    if b.get("aggregate_name") == "median":
                        factor = {"ns": 1, "us": 1e3, "ms": 1e6}[b.get("time_unit", "ns")]
                        compose = b["cpu_time"] * factor
            except (ValueError, KeyError):
                compose = None

        # ---- the report
        platform_sections("start-up, warm font cache", programs, warm, True)
        for name, results in by_desktop.items():
            theme = ("plain Qt loads its GTK 3 platform theme, zorvane leaves it out"
                     if name == "GNOME" else "Qt's KDE theme, no Plasma integration installed")
            platform_sections(f"start-up, XDG_CURRENT_DESKTOP={name} ({theme})", programs,
                              results, False)
            desktop_costs(name, programs, results, warm)
        if cold_runs:
            how = ("the whole page cache dropped" if args.drop_caches else
                   "the programs' mapped files, the fonts and fontconfig's caches dropped "
                   "from the page cache")
            platform_sections(f"cold start ({how})", programs, cold_runs, False)
            if cold.left:
                print(f"  {pad('still in the page cache after dropping (median)', LABEL)} "
                      f"{statistics.median(cold.left) * 100:5.1f} %   (pages other processes "
                      f"map stay)")
        if font_cache:
            platform_sections("start-up, empty fontconfig cache (font files out of the page "
                              "cache)", [p for p in programs if p.platform == "x11"], font_cache,
                              False)
        if idle:
            for platform in platforms:
                print(f"\n{PLATFORM_NAMES[platform]}: idle, {args.idle_seconds:g} s with the "
                      f"window shown ({args.idle_runs} runs each, alternating)")
                mine = [p for p in programs if p.platform == platform]
                for p in mine:
                    figure(f"{p.label}: processor time", good(idle[platform][p.key],
                                                              "idle_cpu_ms"), "ms", digits=2)
                for p in mine:
                    figure(f"{p.label}: repaints", good(idle[platform][p.key], "idle_repaints"),
                           "", digits=0)
                med = stats(good(idle[platform]["zorvane"], "idle_cpu_ms"))
                if med:
                    print(f"  {pad('zorvane idle processor time', LABEL)} {med[0]:6.2f} ms  "
                          f"target ≤ {TARGET_IDLE_MS:g} ms   {verdict(med[0] <= TARGET_IDLE_MS)}")
        for platform in platforms:
            if workflow.get(platform):
                workflow_section(platform, workflow[platform], args.workflow_runs)
        if compose is not None:
            print("\ncomposition (Google Benchmark, median of 5)")
            print(f"  {pad('64-byte text with every wrapper', LABEL)} {compose:8.1f} ns  target < "
                  f"{TARGET_COMPOSE_NS:g} ns   {verdict(compose < TARGET_COMPOSE_NS)}")
        elif build.composition_bench is None and linux_programs:
            print("\ncomposition: tagbuilder_bench not built (libbenchmark-dev missing)")
        print(f"\n(measured in {time.monotonic() - started:.0f} s)")
    finally:
        for d in desktops.values():
            d.close()
        end_adopted()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
