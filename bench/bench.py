#!/usr/bin/env python3
"""Start-up, memory, idle and clipboard benchmark of zorvane against plain Qt 6.

    bench/run.sh [--runs N] [--idle-runs N] [--workflow-runs N] [--cold-runs N] ...

Builds the program and the benchmark's own programs (bench/CMakeLists.txt: the
X event watcher and two anchors) in Release, outside the source tree, then on
a private Xvfb with openbox (and a private session bus) measures, alternating
the programs run by run:

  * exec → main window mapped, and → its first complete frame (MapNotify and
    Damage, seen by zorvane-bench-watch, which starts each program itself);
  * peak RSS (VmHWM just before the program is ended);
  * processor time while the window sits idle;
  * for zorvane, one whole fragment: from the key that closes the completion
    box to the process's exit and to the fragment being readable with xclip,
    and the peak RSS of the process that serves the clipboard afterwards;
  * the composition's cost (the Google Benchmark case tagbuilder_bench);
  * start-up again with XDG_CURRENT_DESKTOP=GNOME and with a cold font cache.

It prints one line per figure (median, min, max) and the ratios to the
anchors, and writes nothing into the source tree. Run by hand; nothing here
is part of the test suite.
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
import select
import statistics
import subprocess
import sys
import tempfile
import time
import unicodedata
from pathlib import Path
from typing import Optional

ROOT = Path(__file__).resolve().parent.parent
TITLE = "Zorvane編集ツール　Ver1.04"

# Targets (medians, ratios within one run).
TARGET_FRAME_VS_HAND = 1.10
TARGET_FRAME_VS_BARE = 1.8
TARGET_RSS_VS_HAND = 1.10
TARGET_IDLE_MS = 10.0
TARGET_KEY_EXIT_MS = 50.0
TARGET_KEEPER_MIB = 8.0
TARGET_COMPOSE_NS = 2000.0

LABEL = 52  # columns for a figure's name


def log(*parts: object) -> None:
    print(*parts, file=sys.stderr, flush=True)


def become_subreaper() -> None:
    """Orphans of what we start become our children, so we can end them."""
    try:
        ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
    except (OSError, AttributeError):
        pass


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


class Build:
    def __init__(self, directory: Path):
        self.main = directory / "main"
        self.stage = directory / "stage"
        self.bench = directory / "bench"

    def run(self) -> None:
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
        targets = ["zorvane", "zorvane-clipboard-keeper"]
        listed = subprocess.run(["cmake", "--build", str(self.main), "--target", "help"],
                                stdout=subprocess.PIPE, text=True).stdout
        if re.search(r"^tagbuilder_bench\b", listed, re.M):
            targets.append("tagbuilder_bench")
        run_quiet(["cmake", "--build", str(self.main), "--parallel", "--target", *targets],
                  "building the program")
        # Measured as installed: the build tree's binaries carry a padded
        # run path that the install step rewrites.
        run_quiet(["cmake", "--install", str(self.main), "--prefix", str(self.stage)],
                  "installing the program into the staging directory")
        run_quiet(["cmake", "-S", str(ROOT / "bench"), "-B", str(self.bench), "-G", "Ninja",
                   "-DCMAKE_BUILD_TYPE=Release"], "configuring the benchmark")
        run_quiet(["cmake", "--build", str(self.bench), "--parallel"], "building the benchmark")

    @property
    def zorvane(self) -> Path:
        return self.stage / "bin/zorvane"

    @property
    def composition_bench(self) -> Optional[Path]:
        p = self.main / "tests/tagbuilder/tagbuilder_bench"
        return p if p.exists() else None

    @property
    def watcher(self) -> Path:
        return self.bench / "zorvane-bench-watch"

    @property
    def hand_written(self) -> Path:
        return self.bench / "hand_written_form"

    @property
    def bare(self) -> Path:
        return self.bench / "bare_qt_window"


# ---------------------------------------------------------------------------
# The private desktop


def read_line(fd: int, timeout: float, what: str) -> str:
    """One line from a descriptor, waiting at most `timeout` seconds."""
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise RuntimeError(f"timed out waiting for {what}")
        chunk = os.read(fd, 256)
        if not chunk:
            raise RuntimeError(f"gave up waiting for {what}: it ended")
        data += chunk
    return data.decode().strip()


class Desktop:
    """Xvfb + openbox (+ a session bus), all ended by close()."""

    def __init__(self, work: Path, watcher: Path, session_bus: bool):
        self.work = work
        self.procs: list[subprocess.Popen] = []
        runtime = work / "runtime"
        runtime.mkdir(mode=0o700)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": os.environ.get("HOME", str(work)),
            "USER": os.environ.get("USER", "bench"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "XDG_RUNTIME_DIR": str(runtime),
            "QT_QPA_PLATFORM": "xcb",
        }
        try:
            self._start(watcher, session_bus)
        except BaseException:
            self.close()
            raise

    def _start(self, watcher: Path, session_bus: bool) -> None:
        read_fd, write_fd = os.pipe()
        self.procs.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", "-noreset"], pass_fds=[write_fd], env=self.env, start_new_session=True,
            stdout=subprocess.DEVNULL, stderr=(self.work / "xvfb.log").open("w")))
        os.close(write_fd)
        try:
            number = read_line(read_fd, 20, "Xvfb to report its display")
        finally:
            os.close(read_fd)
        self.env["DISPLAY"] = ":" + number
        if session_bus and shutil.which("dbus-daemon"):
            bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                   env=self.env, stdout=subprocess.PIPE,
                                   start_new_session=True, stderr=subprocess.DEVNULL)
            self.procs.append(bus)
            self.env["DBUS_SESSION_BUS_ADDRESS"] = read_line(bus.stdout.fileno(), 10,
                                                             "the session bus to start")
        self.procs.append(subprocess.Popen(
            ["openbox", "--sm-disable"], env=self.env, start_new_session=True,
            stdout=subprocess.DEVNULL, stderr=(self.work / "openbox.log").open("w")))
        subprocess.run([str(watcher), "--wait-wm", "--timeout", "20"], env=self.env, check=True,
                       timeout=30)

    def close(self) -> None:
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for p in reversed(self.procs):
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)
                p.wait()
        # Helpers the session bus started on demand come to us at its end.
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


# ---------------------------------------------------------------------------
# Runs


class Program:
    def __init__(self, key: str, label: str, path: Path, title: Optional[str]):
        self.key, self.label, self.path, self.title = key, label, path, title


def watch(build: Build, env: dict, program: Program, extra: list[str], timeout: float) -> dict:
    cmd = [str(build.watcher), "--timeout", "20"]
    if program.title:
        cmd += ["--title", program.title]
    cmd += extra + ["--", str(program.path)]
    try:
        result = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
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


def rounds(programs: list[Program], count: int, one_run) -> dict[str, list[dict]]:
    """`count` rounds; each runs every program once, the order turning."""
    results: dict[str, list[dict]] = {p.key: [] for p in programs}
    for r in range(count):
        shift = r % len(programs)
        for program in programs[shift:] + programs[:shift]:
            values = one_run(program, r)
            if "error" in values:
                log(f"bench: {program.label} run {r + 1}: {values['error']}")
            results[program.key].append(values)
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
    for top in ("/usr/share/fonts", "/usr/local/share/fonts", os.path.expanduser("~/.fonts")):
        for dirpath, _, files in os.walk(top):
            for name in files:
                try:
                    fd = os.open(os.path.join(dirpath, name), os.O_RDONLY)
                except OSError:
                    continue
                try:
                    os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
                finally:
                    os.close(fd)
    return dict(env, FONTCONFIG_FILE=str(conf_file), XDG_CACHE_HOME=str(work / f"cold-{n}"))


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


def startup_section(title: str, programs: list[Program], results: dict,
                    check_targets: bool) -> None:
    runs = max(len(v) for v in results.values())
    print(f"\n{title} ({runs} runs each, alternating)")
    med: dict[tuple[str, str], Optional[float]] = {}
    for key, label, unit, scale in (("map_ms", "exec → window mapped", "ms", 1.0),
                                    ("frame_ms", "exec → first complete frame", "ms", 1.0),
                                    ("hwm_kb", "peak RSS (VmHWM)", "MiB", 1 / 1024)):
        for p in programs:
            med[(p.key, key)] = figure(f"{p.label}: {label}", good(results[p.key], key), unit,
                                       scale)
    for key, label, anchor, target in (
            ("frame_ms", "first frame", "hand", TARGET_FRAME_VS_HAND),
            ("frame_ms", "first frame", "bare", TARGET_FRAME_VS_BARE),
            ("hwm_kb", "peak RSS", "hand", TARGET_RSS_VS_HAND),
            ("hwm_kb", "peak RSS", "bare", None)):
        name = "hand-written form" if anchor == "hand" else "bare Qt window"
        a, b = med[("zorvane", key)], med[(anchor, key)]
        text = f"ratio {label}, zorvane / {name}"
        paired = paired_ratio(results["zorvane"], results[anchor], key)
        within = f"   (within rounds {paired:.2f})" if paired is not None else ""
        if a is None or not b:
            print(f"  {pad(text, LABEL)} n/a")
        elif check_targets and target is not None:
            print(f"  {pad(text, LABEL)} {a / b:6.2f}   target ≤ {target:.2f}   "
                  f"{verdict(a / b <= target)}{within}")
        else:
            print(f"  {pad(text, LABEL)} {a / b:6.2f}{within}")
    # What the same form costs in plain Qt: the floor for the ratio to the bare window.
    a, b = med[("hand", "frame_ms")], med[("bare", "frame_ms")]
    if a is not None and b:
        print(f"  {pad('ratio first frame, hand-written form / bare Qt', LABEL)} {a / b:6.2f}"
              f"   (plain Qt's own cost of the form)")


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
    return (f"machine: {os.cpu_count()} cores ({cpu}), Linux {platform.release()}, "
            f"Qt {qt or '?'}; Xvfb 1280x1024x24 with openbox")


# ---------------------------------------------------------------------------


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=15, help="start-up runs per program (15)")
    parser.add_argument("--gnome-runs", type=int, default=None,
                        help="runs with XDG_CURRENT_DESKTOP=GNOME (as --runs)")
    parser.add_argument("--cold-runs", type=int, default=5, help="cold font cache runs (5)")
    parser.add_argument("--idle-runs", type=int, default=3, help="idle runs per program (3)")
    parser.add_argument("--idle-seconds", type=float, default=10.0, help="idle time (10 s)")
    parser.add_argument("--workflow-runs", type=int, default=15,
                        help="whole-fragment runs of zorvane (15)")
    parser.add_argument("--settle-ms", type=float, default=300.0,
                        help="wait after the first frame before reading VmHWM (300)")
    parser.add_argument("--no-session-bus", action="store_true",
                        help="run without a private D-Bus session bus")
    parser.add_argument("--build-dir", type=Path,
                        default=Path(os.environ.get("ZORVANE_BENCH_DIR", Path(
                            tempfile.gettempdir()) / f"zorvane-bench-{os.getuid()}")),
                        help="where the Release builds go (outside the source tree)")
    parser.add_argument("--no-build", action="store_true", help="use the builds as they are")
    args = parser.parse_args()
    gnome_runs = args.runs if args.gnome_runs is None else args.gnome_runs

    become_subreaper()
    build = Build(args.build_dir.resolve())
    if not args.no_build:
        build.run()
    started = time.monotonic()

    programs = [Program("zorvane", "zorvane", build.zorvane, TITLE),
                Program("hand", "hand-written Qt form", build.hand_written, TITLE),
                Program("bare", "bare Qt window", build.bare, None)]
    work = Path(tempfile.mkdtemp(prefix="zorvane-bench-"))
    desktop = Desktop(work, build.watcher, not args.no_session_bus)
    env = desktop.env
    settle = ["--settle-ms", str(args.settle_ms)]
    run_timeout = 40 + args.idle_seconds
    try:
        print(machine_line())
        print(f"session bus: {'private dbus-daemon' if 'DBUS_SESSION_BUS_ADDRESS' in env else 'none'}"
              f"; medians of alternating runs; one warm-up round not counted")

        def startup(env_for_run):
            return lambda p, r: watch(build, env_for_run(r), p, settle, run_timeout)

        rounds(programs, 1, startup(lambda r: env))  # warm-up: caches, bus helpers
        log("bench: start-up, warm")
        warm = rounds(programs, args.runs, startup(lambda r: env))

        gnome = None
        if gnome_runs > 0:
            log("bench: start-up with XDG_CURRENT_DESKTOP=GNOME")
            gnome_env = dict(env, XDG_CURRENT_DESKTOP="GNOME")
            rounds(programs, 1, startup(lambda r: gnome_env))
            gnome = rounds(programs, gnome_runs, startup(lambda r: gnome_env))

        cold = None
        if args.cold_runs > 0:
            log("bench: start-up with a cold font cache")
            counter = iter(range(10 ** 6))
            cold = rounds(programs, args.cold_runs,
                          lambda p, r: watch(build, cold_font_env(env, work, next(counter)), p,
                                             settle, run_timeout))

        idle = None
        if args.idle_runs > 0:
            log(f"bench: idle, {args.idle_seconds:g} s a run")
            idle = rounds(programs, args.idle_runs,
                          lambda p, r: watch(build, env, p, settle + ["--idle",
                                                                      str(args.idle_seconds)],
                                             run_timeout))

        workflow = []
        if args.workflow_runs > 0:
            log("bench: whole fragments")
            zorvane = programs[0]
            for r in range(args.workflow_runs):
                text = "fragment" + chr(ord("a") + r % 26) + chr(ord("a") + r // 26 % 26)
                values = watch(build, env, zorvane, ["--workflow", text], run_timeout)
                if "error" in values:
                    log(f"bench: fragment run {r + 1}: {values['error']}")
                workflow.append(values)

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
        startup_section("start-up, warm font cache", programs, warm, True)
        if gnome:
            startup_section("start-up, XDG_CURRENT_DESKTOP=GNOME (Qt's GTK 3 platform theme)",
                            programs, gnome, False)
            for p in programs:
                a = stats(good(gnome[p.key], "frame_ms"))
                b = stats(good(warm[p.key], "frame_ms"))
                c = stats(good(gnome[p.key], "hwm_kb"))
                d = stats(good(warm[p.key], "hwm_kb"))
                if a and b and c and d:
                    print(f"  {pad(p.label + ': GNOME costs', LABEL)} {a[0] - b[0]:+8.1f} ms "
                          f"{(c[0] - d[0]) / 1024:+6.1f} MiB")
        if cold:
            startup_section("start-up, cold font cache (fontconfig cache empty, font files "
                            "out of the page cache)", programs, cold, False)
        if idle:
            print(f"\nidle, {args.idle_seconds:g} s with the window shown "
                  f"({args.idle_runs} runs each, alternating)")
            for p in programs:
                figure(f"{p.label}: processor time", good(idle[p.key], "idle_cpu_ms"), "ms",
                       digits=2)
            for p in programs:
                figure(f"{p.label}: repaints", good(idle[p.key], "idle_repaints"), "", digits=0)
            med = stats(good(idle["zorvane"], "idle_cpu_ms"))
            if med:
                print(f"  {pad('zorvane idle processor time', LABEL)} {med[0]:6.2f} ms  "
                      f"target ≤ {TARGET_IDLE_MS:g} ms   {verdict(med[0] <= TARGET_IDLE_MS)}")
        if workflow:
            print(f"\none whole fragment with zorvane ({args.workflow_runs} runs; XTEST input)")
            figure("click 文書作成 → prompt painted", good(workflow, "click_prompt_ms"), "ms")
            figure("Enter → colour dialog painted", good(workflow, "enter_colour_ms"), "ms")
            figure("click ＯＫ → completion box painted", good(workflow, "ok_box_ms"), "ms")
            exit_med = figure("key closing the box → process exited",
                              good(workflow, "key_exit_ms"), "ms")
            figure("key closing the box → fragment read by xclip",
                   good(workflow, "key_clip_ms"), "ms")
            figure("peak RSS of the program (whole run)", good(workflow, "main_maxrss_kb"), "MiB",
                   1 / 1024)
            keeper = figure("peak RSS of the clipboard keeper", good(workflow, "keeper_hwm_kb"),
                            "MiB", 1 / 1024, 2)
            figure("keeper leaves once another program copies", good(workflow, "keeper_left_ms"),
                   "ms", digits=2)
            if exit_med is not None:
                print(f"  {pad('key → exit', LABEL)} {exit_med:6.1f} ms  target ≤ "
                      f"{TARGET_KEY_EXIT_MS:g} ms   {verdict(exit_med <= TARGET_KEY_EXIT_MS)}")
            if keeper is not None:
                print(f"  {pad('keeper peak RSS', LABEL)} {keeper:6.2f} MiB target ≤ "
                      f"{TARGET_KEEPER_MIB:g} MiB  {verdict(keeper <= TARGET_KEEPER_MIB)}")
            texts = {r.get("clip_text") for r in workflow if "error" not in r}
            sample = next(iter(texts), None)
            if sample:
                print(f"  {pad('fragment read (last run)', LABEL)} {workflow[-1].get('clip_text', '')}")
        if compose is not None:
            print("\ncomposition (Google Benchmark, median of 5)")
            print(f"  {pad('64-byte text with every wrapper', LABEL)} {compose:8.1f} ns  target < "
                  f"{TARGET_COMPOSE_NS:g} ns   {verdict(compose < TARGET_COMPOSE_NS)}")
        elif build.composition_bench is None:
            print("\ncomposition: tagbuilder_bench not built (libbenchmark-dev missing)")
        print(f"\n(measured in {time.monotonic() - started:.0f} s)")
    finally:
        desktop.close()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
