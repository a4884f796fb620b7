#!/usr/bin/env python3
"""One benchmark program of two builds, side by side: before and after a change.

Runs BEFORE/PROGRAM and AFTER/PROGRAM in turn, round after round, with the
same arguments, reads the ratios each run prints at its end (the programs of
bench/ that use ratio_reporter.h), and prints per ratio the median over the
rounds for each build.

  bench/compare_builds.py --before build-dir --after build-dir [--rounds N]
                          PROGRAM [BENCHMARK ARGS...]

PROGRAM is a name in bench/ (reports, reg_ex, digests); each build directory is
a bench preset's binary folder (the one holding bench/PROGRAM), e.g. a build of
main beside this tree's build-bench.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys

RATIO = re.compile(r"^\s+(.*?)\s+([0-9.]+) \(wall\)(?:\s+([0-9.]+) \(CPU\))?\s*$")


def ratios_of(program, args):
    out = subprocess.run([program] + args, check=True, capture_output=True, text=True).stdout
    found = {}
    in_ratios = False
    for line in out.splitlines():
        if line.startswith("ratios"):
            in_ratios = True
            continue
        match = RATIO.match(line) if in_ratios else None
        if match:
            found[match.group(1)] = (float(match.group(2)),
                                     float(match.group(3)) if match.group(3) else None)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--before", required=True)
    parser.add_argument("--after", required=True)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("program")
    parser.add_argument("args", nargs=argparse.REMAINDER)
    options = parser.parse_args()

    builds = [("before", options.before), ("after", options.after)]
    seen = {name: {} for name, _ in builds}
    order = []
    for _ in range(options.rounds):
        for name, folder in builds:
            program = os.path.join(folder, "bench", options.program)
            for label, values in ratios_of(program, options.args).items():
                if label not in order:
                    order.append(label)
                seen[name].setdefault(label, []).append(values)

    def median(values, k):
        picked = [v[k] for v in values if v[k] is not None]
        return f"{statistics.median(picked):6.2f}" if picked else "     -"

    print(f"{options.program}: {options.rounds} rounds of each build in turn; "
          "medians of the ratios (wall / CPU)")
    print(f"{'ratio':52} {'before':>15} {'after':>15}")
    for label in order:
        cells = []
        for name, _ in builds:
            values = seen[name].get(label, [])
            cells.append(f"{median(values, 0)} /{median(values, 1)}" if values else "   (not run)")
        print(f"{label:52} {cells[0]:>15} {cells[1]:>15}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
