#!/usr/bin/env python3
"""Start-up time of `mervox call` side by side with `sqlite3 :memory:`.

Runs the commands in turn, round after round (so that a burst of load on the
machine falls on all of them alike), each as a process of its own with its
output thrown away, and prints per command the median wall-clock time and the
median CPU time (user + system, from the process's own accounting), then each
command's medians as a ratio to the first one's.

  bench/startup.py [--rounds N] [--mervox PATH] [--before PATH]
                   [--label NAME=COMMAND ...]

By default it compares `sqlite3 :memory: ""` (the floor: a small program that
loads one library and does nothing) with `mervox call
ReportStatusEnum.rsRepStatusUnknown` (loads the library with its registrations
and prints one constant) and `mervox call Helper.returnSQLFriendlyString`, of
this tree's build and, with --before, of another build's mervox too.
"""
import argparse
import os
import shlex
import statistics
import sys
import time


def run_once(argv, devnull):
    start = time.perf_counter()
    pid = os.posix_spawnp(argv[0], argv, os.environ,
                          file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1),
                                        (os.POSIX_SPAWN_DUP2, devnull, 2)])
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"{shlex.join(argv)} failed")
    return wall, usage.ru_utime + usage.ru_stime


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=300)
    parser.add_argument("--mervox", default=os.path.join(here, "..", "build", "mervox"))
    parser.add_argument("--before", help="another build's mervox, run beside this one")
    parser.add_argument("--label", action="append", default=[],
                        help="NAME=COMMAND, compared in place of the defaults")
    args = parser.parse_args()

    commands = []
    if args.label:
        for item in args.label:
            name, _, command = item.partition("=")
            commands.append((name, shlex.split(command)))
    else:
        commands = [("sqlite3 :memory:", ["sqlite3", ":memory:", ""])]
        builds = [("", args.mervox)] + ([("before: ", args.before)] if args.before else [])
        for prefix, mervox in builds:
            commands += [
                (prefix + "mervox call (constant)",
                 [mervox, "call", "ReportStatusEnum.rsRepStatusUnknown"]),
                (prefix + "mervox call (Helper)",
                 [mervox, "call", "Helper.returnSQLFriendlyString", "O'Neil"]),
            ]
    devnull = os.open(os.devnull, os.O_WRONLY)
    for _, argv in commands:  # warm the page cache
        for _ in range(5):
            run_once(argv, devnull)
    walls = {name: [] for name, _ in commands}
    cpus = {name: [] for name, _ in commands}
    for _ in range(args.rounds):
        for name, argv in commands:
            wall, cpu = run_once(argv, devnull)
            walls[name].append(wall)
            cpus[name].append(cpu)

    base = commands[0][0]
    base_wall = statistics.median(walls[base])
    base_cpu = statistics.median(cpus[base])
    print(f"{args.rounds} interleaved rounds; medians")
    print(f"{'command':32} {'wall ms':>8} {'CPU ms':>8} {'wall x':>7} {'CPU x':>7}")
    for name, _ in commands:
        wall = statistics.median(walls[name])
        cpu = statistics.median(cpus[name])
        print(f"{name:32} {wall * 1e3:8.2f} {cpu * 1e3:8.2f} {wall / base_wall:7.2f} "
              f"{cpu / base_cpu if base_cpu > 0 else float('nan'):7.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
