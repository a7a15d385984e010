#!/usr/bin/env python3
"""The benchmarks page's run list and tables, from the printed outputs of one
day's runs (one file per run, as docs/bench-runs/DATE/ keeps them: a first
line "== NAME ARGS: start HH:MM:SS UTC, load average L, processors P of N",
the benchmark's own output, a last line "== NAME: exit status S, N s, end
HH:MM:SS UTC, load average L").

    scripts/bench_table.py docs/bench-runs/2026-12-16 [more days' folders] [runs|table|goals]

With several days, each run is named with its day, and a row a later day's
run printed takes the place of the same row from an earlier day (a
benchmark run again after a change that moves its figures); a benchmark run
whole (without arguments) on a later day leaves none of its earlier rows.

Every figure comes from a printed row; a figure worked out from others is
printed beside them as the run printed it (bench/median_reporter.h)."""
import os
import re
import sys

UNITS = {"k": 1e3, "M": 1e6, "G": 1e9, "T": 1e12, "m": 1e-3, "u": 1e-6, "n": 1e-9}
ANSI = re.compile(r"\x1b\[[0-9;]*m")
HEADER_LINE = re.compile(r"^Benchmark\s+Time\s+CPU\s+Iterations\s*(.*)$")
ROW = re.compile(r"^(\S+)\s+([\d.]+) (ns|us|ms|s)\s+([\d.]+) (ns|us|ms|s)\s+(\d+)(.*)$")
VALUE = re.compile(r"^([-\d.]+(?:e[-+]?\d+)?)([kMGTmun]?)(/s)?$")
ERROR = re.compile(r"^(\S+)\s+ERROR OCCURRED: '(.*)'$")
COUNTER = re.compile(r"(\w+)=([-\d.]+(?:e[-+]?\d+)?)([kMGTmun]?)(/s)?")
START = re.compile(r"^== (\S+)(.*): start (\S+) UTC, load average (\S+), processors (\S+) of (\d+)"
                   r"(?:, commit (\S+))?$")
END = re.compile(r"^== (\S+): exit status (\d+), (\d+) s, end (\S+) UTC, load average (\S+)$")
# The figure pairs a row is read by: our side and the reference's.
WALL = [("ours_us", "ref_us", "µs"), ("ours_s", "ref_s", "s")]
CPU = [("ours_cpu_us", "ref_cpu_us", "µs"), ("ours_cpu_s", "ref_cpu_s", "s")]
GOAL = 1.2


def number(text, suffix):
    return float(text) * UNITS.get(suffix, 1.0)


def short(name):
    name = re.sub(r"/(iterations|repeats|threads):\d+", "", name)
    name = name.replace("/manual_time", "").replace("/real_time", "")
    return name[3:] if name.startswith("BM_") else name


def shown(value, unit=""):
    if unit == "s":
        text = f"{value:.3g}" if value < 100 else f"{value:,.0f}"
    elif abs(value) >= 100:
        text = f"{value:,.0f}"
    else:
        text = f"{value:.4g}"
    return text + (" " + unit if unit else "")


def read(path):
    run = {"file": os.path.basename(path), "rows": [], "errors": []}
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = [l.rstrip("\n") for l in f]
    columns = []
    for line in lines:
        line = ANSI.sub("", line).rstrip()
        if m := HEADER_LINE.match(line):
            columns = m[1].split()  # the counters, in the order the rows below print them
        elif m := START.match(line):
            run.update(name=m[1], args=m[2].strip(), start=m[3], start_load=m[4], processors=m[5], cores=m[6],
                       commit=m[7] or "")
        elif m := END.match(line):
            run.update(status=int(m[2]), seconds=int(m[3]), end=m[4], end_load=m[5])
        elif m := ERROR.match(line):
            run["errors"].append((short(m[1]), m[2]))
        elif m := ROW.match(line):
            named = list(COUNTER.finditer(m[7]))
            if named:
                counters = {c[1]: number(c[2], c[3]) for c in named}
                order = [c[1] for c in named]
            else:
                counters, order = {}, []
                for name, text in zip(columns, m[7].split()):
                    if v := VALUE.match(text):
                        counters[name] = number(v[1], v[2])
                        order.append(name)
            run["rows"].append({"row": short(m[1]), "time": f"{m[2]} {m[3]}", "counters": counters, "order": order})
    return run


def measured(run):
    """The rows of a run but those whose repetitions failed."""
    failed = {row for row, _ in run["errors"]}
    return [row for row in run["rows"] if row["row"].removesuffix("_median") not in failed]


def runs_of(folder):
    day = os.path.basename(os.path.normpath(folder))
    runs = [read(os.path.join(folder, f)) for f in os.listdir(folder) if f.endswith(".txt")]
    for r in runs:
        r["day"] = day
    return runs


def same_row(row):
    """A row run with one repetition is the same row as its median of several."""
    return row[:-len("_median")] if row.endswith("_median") else row


def runs_of_days(folders):
    """Every day's runs, each row kept only from the last day that printed it."""
    runs = [r for folder in folders for r in runs_of(folder)]
    runs.sort(key=lambda r: (r.get("name", ""), r["day"], r.get("start", "")))
    latest = {}
    # A benchmark run whole (no arguments) on a later day leaves none of an
    # earlier day's rows of it: a row it no longer prints is of a benchmark
    # that changed (the start measured to another moment).
    whole = {}
    for r in runs:
        if not r.get("args"):
            whole[r.get("name", "")] = max(whole.get(r.get("name", ""), ""), r["day"])
        for row in measured(r):
            latest[(r.get("name", ""), same_row(row["row"]))] = r["day"]
    for r in runs:
        r["kept"] = [row for row in measured(r) if latest[(r.get("name", ""), same_row(row["row"]))] == r["day"] and
                     r["day"] >= whole.get(r.get("name", ""), "")]
    return runs


def pair(counters, pairs):
    return next(((a, b, u) for a, b, u in pairs if a in counters and b in counters), None)


def cells(bench, row, commit=""):
    """ours | reference | ratio | ours, processor | reference, processor | cpu_ratio | beside | commit"""
    c = row["counters"]
    used = set()
    out = [f"`{bench}`", row["row"]]
    wall = pair(c, WALL)
    if wall:
        used |= {wall[0], wall[1]}
        out += [shown(c[wall[0]], wall[2]), shown(c[wall[1]], wall[2])]
    elif "ratio" in c:
        out += ["", ""]
    else:
        out += [row["time"], ""]  # a row with no reference: its own time
    out.append(f"{c['ratio']:.3f}" if "ratio" in c else "")
    cpu = pair(c, CPU)
    if cpu:
        used |= {cpu[0], cpu[1]}
        out += [shown(c[cpu[0]], cpu[2]), shown(c[cpu[1]], cpu[2])]
    else:
        out += ["", ""]
    out.append(f"{c['cpu_ratio']:.3f}" if "cpu_ratio" in c else "")
    used |= {"ratio", "cpu_ratio"}
    out.append(", ".join(f"`{k}` {shown(c[k])}" for k in row["order"] if k not in used))
    out.append(f"`{commit}`" if commit else "before the commits were named")
    return "| " + " | ".join(out) + " |"


HEADER = ("| benchmark | row | ours | reference | `ratio` | ours, processor | reference, processor | `cpu_ratio` "
          "| beside | commit |\n|---|---|---|---|---|---|---|---|---|---|")


def above_goal(row):
    c = row["counters"]
    return c.get("ratio", 0) > GOAL or c.get("cpu_ratio", 0) > GOAL


def main():
    args = sys.argv[1:]
    what = args.pop() if args and not os.path.isdir(args[-1]) else "all"
    several = len(args) > 1
    runs = runs_of_days(args)
    if what in ("runs", "all"):
        for r in runs:
            args = f" ({r['args']})" if r.get("args") else ""
            when = f"{r['day']} {r['start']}" if several else r["start"]
            head = (f"- `{r['name']}`{args}: {when} UTC, load average {r['start_load']}, processors "
                    f"{r['processors']} of {r['cores']}")
            if r.get("commit"):
                head += f", commit `{r['commit']}`"
            if "end" in r:
                head += (f", to {r['end']} ({r['seconds']} s, exit status {r['status']}, load average "
                         f"{r['end_load']})")
            else:
                head += ", not finished"
            print(head + f"; output `{r['day'] + '/' if several else ''}{r['file']}`")
            failed = {}
            for row, why in r["errors"]:
                failed.setdefault(row, []).append(why)
            for row, whys in failed.items():
                print(f"  - {row}: {len(whys)} repetition(s) failed, its row left out of the tables; the first "
                      f"said: {whys[0]}")
        print()
    if what in ("table", "all"):
        print(HEADER)
        for r in runs:
            for row in r["kept"]:
                print(cells(r["name"], row, r.get("commit", "")))
        print()
    if what in ("goals", "all"):
        print(HEADER)
        for r in runs:
            for row in r["kept"]:
                if above_goal(row):
                    print(cells(r["name"], row, r.get("commit", "")))
        print()


if __name__ == "__main__":
    main()
