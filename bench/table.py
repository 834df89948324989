#!/usr/bin/env python3
"""The figures a user of a large diary waits for, in one run and one table.

Runs the benchmarks one after the other on the sample diaries of 1,000,
10,000 and 20,000 entries and writes one Markdown table of the median clock
and processor times per size, with the ratios between sizes and the list's
ratio to its floor:

  * export of the whole list to text and HTML (bench_export, the window's
    own export with its progress bar painted);
  * the list print: the preview's first page and the whole PDF (bench_diary);
  * the backup with its verification (bench_backup);
  * start to an idle window, both as bench_diary counts it (the diary opened
    and this year's entries listed, offscreen) and for the real program
    under X: `ternvall` started on an Xvfb display until its main window has
    been painted with the diary open and its event loop waits;
  * the search and fill of the whole list, and its floor (the same
    statements run bare).

    bench/table.py [--build build] [--runs 5] [--sizes 1000,10000,20000]
                   [--readme bench/README.md]

Needs the benchmarks built (`cmake --build build --target bench_diary
bench_export bench_backup ternvall`) and Xvfb (Debian package xvfb). With
--readme the table replaces the one between the markers in that file.
Run it on a quiet machine: the clock times of a loaded one say little.
"""

import argparse
import datetime
import glob
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BEGIN = "<!-- table: written by bench/table.py -->"
END = "<!-- end of table -->"


def log(text):
    print(text, file=sys.stderr, flush=True)


def run(command, **kwargs):
    log("$ " + " ".join(command))
    result = subprocess.run(command, stdout=subprocess.PIPE, text=True, **kwargs)
    if result.returncode != 0:
        log(result.stdout)
        raise SystemExit("%s failed with exit code %d" % (command[0], result.returncode))
    return result.stdout


# --- bench_diary -------------------------------------------------------------

CELL = re.compile(r"([\d.]+) ms \(cpu ([\d.]+), first")


def diary_figures(bin_dir, ops, sizes, runs):
    """{caption: [(median ms, cpu ms) per size]} from bench_diary's table."""
    out = run([os.path.join(bin_dir, "bench_diary"), "--ops", ",".join(ops), "--sizes", ",".join(map(str, sizes)),
               "--runs", str(runs)])
    figures = {}
    for line in out.splitlines():
        if not line.startswith("| ") or line.startswith("| operation"):
            continue
        parts = [part.strip() for part in line.strip("|").split("|")]
        cells = []
        for part in parts[1:1 + len(sizes)]:
            match = CELL.match(part)
            cells.append((float(match.group(1)), float(match.group(2))) if match else None)
        figures[parts[0]] = cells
    return figures


# --- bench_export ------------------------------------------------------------

def export_figures(bin_dir, sizes, runs):
    out = run([os.path.join(bin_dir, "bench_export"), "--runs", str(runs), "--no-each-step"] + [str(s) for s in sizes])
    text, html = {}, {}
    for line in out.splitlines():
        numbers = re.findall(r"[\d.]+", line)
        if len(numbers) < 16 or not line.strip()[0].isdigit():
            continue
        entries = int(numbers[0])
        # entries found columns text(med/worst) html(med/worst) 2x each-step
        # (med/worst) text MB, html MB, RSS, text cpu, html cpu
        text[entries] = (float(numbers[3]), float(numbers[14]))
        html[entries] = (float(numbers[5]), float(numbers[15]))
    return [text.get(s) for s in sizes], [html.get(s) for s in sizes]


# --- bench_backup ------------------------------------------------------------

def backup_figures(bin_dir, sizes, runs):
    out = run([os.path.join(bin_dir, "bench_backup"), "--runs", str(runs)] + [str(s) for s in sizes])
    found = {}
    for line in out.splitlines():
        parts = [part.strip() for part in line.strip().strip("|").split("|")]
        if len(parts) == 7 and parts[0].isdigit():
            found[int(parts[0])] = (float(parts[4]), float(parts[5]))
    return [found.get(s) for s in sizes]


# --- the real start under X --------------------------------------------------

def start_xvfb():
    if not shutil.which("Xvfb"):
        raise SystemExit("Xvfb is missing: apt-get install xvfb")
    for number in range(90, 120):
        if os.path.exists("/tmp/.X%d-lock" % number):
            continue
        server = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X%d" % number):
                return server, ":%d" % number
            if server.poll() is not None:
                break
            time.sleep(0.05)
        server.kill()
    raise SystemExit("no Xvfb display could be started")


def install(folder, diary):
    """A private installation, as bench_diary's: slot 1 holds a copy of the
    diary, the start help has been seen and this year's entries are searched
    at start."""
    config = os.path.join(folder, "config")
    data = os.path.join(folder, "data")
    os.makedirs(config)
    os.makedirs(data)
    shutil.copyfile(diary, os.path.join(data, "Corvale1.gdb"))
    with open(os.path.join(config, "Corvale-machine.ini"), "w") as machine:
        machine.write("[General]\nVersion=2.3.0\nShowHelpAtStartup=0\n\n[Database]\nLocation=%s/\nUser=1\n" % data)
    with open(os.path.join(config, "Corvale.ini"), "w") as user:
        user.write("[Settings]\nSearchAtStart=1\n")
    return config, data


def real_start(program, display, diary, runs):
    """Median ms (and the stages of the median run) from the program's start
    to its painted, idle main window."""
    results = []
    for _ in range(runs):
        with tempfile.TemporaryDirectory(prefix="ternvall-start-") as folder:
            config, data = install(folder, diary)
            environment = dict(os.environ, DISPLAY=display, TERNVALL_CONFIG_DIR=config, TERNVALL_DATA_DIR=data)
            environment.pop("QT_QPA_PLATFORM", None)
            started = time.monotonic_ns()
            environment["TERNVALL_START_REPORT"] = str(started)
            process = subprocess.Popen([program], env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                       text=True)
            stages = {}
            deadline = time.monotonic() + 60
            for line in process.stderr:
                match = re.match(r"ternvall-start (\w+) ([\d.]+)", line)
                if match:
                    stages[match.group(1)] = float(match.group(2))
                if "idle" in stages or time.monotonic() > deadline:
                    break
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(60)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
            if "idle" not in stages:
                raise SystemExit("the program did not report an idle window: %s" % stages)
            results.append(stages)
    results.sort(key=lambda stages: stages["idle"])
    return results[len(results) // 2]


def today_diary(size):
    cache = os.environ.get("TERNVALL_BENCH_CACHE", os.path.expanduser("~/.cache/ternvall-bench"))
    stamp = datetime.date.today().strftime("%Y%m%d")
    found = sorted(glob.glob(os.path.join(cache, "diary-%d-20y-seed1-to%s-v*.gdb" % (size, stamp))))
    if not found:
        raise SystemExit("no diary of %d entries ending today in %s (bench_diary --ops start makes it)" % (size, cache))
    return found[-1]


# --- the table ---------------------------------------------------------------

def thousands(number):
    return "{:,}".format(number)


def cell(figure):
    if figure is None:
        return "–"
    clock, cpu = figure
    digits = 1 if clock < 100 else 0
    return "%.*f ms (cpu %.*f)" % (digits, clock, digits, cpu) if cpu is not None else "%.*f ms" % (digits, clock)


def ratio(small, large):
    if small is None or large is None or small[0] <= 0:
        return "–"
    text = "%.2f×" % (large[0] / small[0])
    if small[1] and large[1]:
        text += " (cpu %.2f×)" % (large[1] / small[1])
    return text


def table(rows, sizes, floor_row):
    header = "| operation | " + " | ".join("%s entries" % thousands(s) for s in sizes)
    header += "".join(" | %s / %s" % (thousands(sizes[i]), thousands(sizes[i - 1])) for i in range(1, len(sizes))) + " |"
    lines = [header, "|---|" + "---:|" * (2 * len(sizes) - 1)]
    for caption, figures in rows:
        line = "| %s | " % caption + " | ".join(cell(f) for f in figures)
        line += "".join(" | " + ratio(figures[i - 1], figures[i]) for i in range(1, len(sizes))) + " |"
        lines.append(line)
    if floor_row:
        lists, floors = floor_row
        cells = ["the list over its floor"] + [ratio(f, l) for l, f in zip(lists, floors)] + [""] * (len(sizes) - 1)
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(TOP, "build"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", default="1000,10000,20000")
    parser.add_argument("--readme", help="write the table into this file between its markers")
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split(",")]
    bin_dir = os.path.join(args.build, "bin")

    commit = subprocess.run(["git", "-C", TOP, "rev-parse", "--short", "HEAD"], stdout=subprocess.PIPE, text=True).stdout.strip()
    dirty = subprocess.run(["git", "-C", TOP, "status", "--porcelain", "--untracked-files=no"], stdout=subprocess.PIPE,
                           text=True).stdout.strip()
    load = os.getloadavg()[0]

    diary = diary_figures(bin_dir, ["start", "list", "floor", "preview", "pdf"], sizes, args.runs)
    text, html = export_figures(bin_dir, sizes, args.runs)
    backup = backup_figures(bin_dir, sizes, args.runs)
    server, display = start_xvfb()
    try:
        starts = [real_start(os.path.join(bin_dir, "ternvall"), display, today_diary(s), args.runs) for s in sizes]
    finally:
        server.terminate()
        server.wait()

    rows = [
        ("export to text, whole list", text),
        ("export to HTML, whole list", html),
        ("list print: preview, first page", diary.get("preview of the whole list, first page painted")),
        ("list print: whole PDF", diary.get("the whole list printed to a PDF file")),
        ("backup with its verification", backup),
        ("start to idle (bench_diary: open, this year listed)", diary.get("start to an idle window with this year's entries")),
        ("start to idle under X (real program, from outside)", [(s["idle"], None) for s in starts]),
        ("search, fill and paint the whole list", diary.get("search and fill the main list")),
        ("floor: the list's statements run bare", diary.get("the list's statements run bare (floor under the list)")),
    ]
    result = table(rows, sizes, (diary.get("search and fill the main list"), diary.get("the list's statements run bare (floor under the list)")))
    stages = "; ".join("%s: main %.0f, window %.0f, painted %.0f, idle %.0f ms" % (thousands(size), s.get("main", 0), s.get("window", 0),
                                                                                   s.get("painted", 0), s.get("idle", 0))
                       for size, s in zip(sizes, starts))
    note = ("Made by `bench/table.py --runs %d` on %s at commit %s%s, load average %.1f at its start: median of %d runs, "
            "clock time with the processor time beside it. The real start's stages (ms after the process began): %s. "
            "The change of user is not in the table yet."
            % (args.runs, datetime.date.today().isoformat(), commit, " (with uncommitted changes)" if dirty else "", load,
               args.runs, stages))
    print(result)
    print()
    print(note)
    if args.readme:
        with open(args.readme) as readme:
            content = readme.read()
        if BEGIN not in content or END not in content:
            raise SystemExit("%s has no markers %s ... %s" % (args.readme, BEGIN, END))
        before, rest = content.split(BEGIN, 1)
        after = rest.split(END, 1)[1]
        with open(args.readme, "w") as readme:
            readme.write(before + BEGIN + "\n\n" + result + "\n\n" + note + "\n\n" + END + after)


if __name__ == "__main__":
    main()
