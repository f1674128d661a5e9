#!/usr/bin/python3
# Soak run of the real program: for the whole budget, changes the time base, the volts per
# division, the trigger source and the cursor channel through the accessibility bus as a user
# would, and samples the program's resident memory and open file descriptors every ten seconds.
# Fails when memory at the end is more than 5 MB above what it was after the first minute, or
# when descriptors grew.
import argparse
import os
import random
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import atspi_check as a  # noqa: E402
from atspi_check import Atspi  # noqa: E402

LISTS = ("Time per division", "CH1 volts per division", "CH2 volts per division",
         "Trigger source", "Cursor channel")


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def fds(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


def lists_by_label(nodes):
    """The drop-down lists, by the human name of the label that labels them."""
    found = {}
    for n in nodes:
        if n.role != Atspi.Role.COMBO_BOX:
            continue
        try:
            for r in n.obj.get_relation_set() or []:
                if r.get_relation_type() == Atspi.RelationType.LABELLED_BY:
                    for i in range(r.get_n_targets()):
                        name = r.get_target(i).get_name() or ""
                        if name in LISTS:
                            found[name] = n.obj
        except a.GLib.Error:
            continue
    return found


def change(combo, steps):
    """Opens the list and moves by steps entries, as the keyboard does."""
    i, _ = a.action_index(combo, ("ShowMenu", "Press"))
    if i is None:
        return False
    Atspi.Action.do_action(combo, i)
    time.sleep(0.3)
    key = "Down" if steps > 0 else "Up"
    subprocess.run(["xdotool", "key", "--clearmodifiers"] + [key] * abs(steps) + ["Return"],
                   check=False)
    return True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pid", type=int, required=True)
    ap.add_argument("--timeout", type=float, default=30.0)
    ap.add_argument("--budget", type=float, default=600.0)
    args = ap.parse_args()
    Atspi.set_timeout(3000, 15000)
    start = time.monotonic()
    app, _ = a.find_application(args.pid, start + args.timeout)
    if app is None:
        print("soak: the program is not on the accessibility bus")
        return 1
    lists = {}
    while len(lists) < len(LISTS) and time.monotonic() < start + args.timeout:
        lists = lists_by_label(a.snapshot(app, time.monotonic() + 10))
    print(f"soak: driving {sorted(lists)}", flush=True)
    rnd = random.Random(20261218)
    samples = []
    changes = 0
    next_sample = start
    end = start + args.budget - 5
    while time.monotonic() < end:
        if not os.path.exists(f"/proc/{args.pid}"):
            print("soak: the program ended during the run")
            return 1
        now = time.monotonic()
        if now >= next_sample:
            samples.append((now - start, rss_kb(args.pid), fds(args.pid)))
            print(f"soak: {samples[-1][0]:6.0f} s  RSS {samples[-1][1]} kB  fds {samples[-1][2]}"
                  f"  changes {changes}", flush=True)
            next_sample += 10
        if lists:
            name = rnd.choice(sorted(lists))
            combo = lists[name]
            before = combo.get_name()
            if change(combo, rnd.choice((-2, -1, 1, 2))):
                time.sleep(0.3)
                combo.clear_cache()
                if combo.get_name() != before:
                    changes += 1
        time.sleep(rnd.uniform(0.5, 2.0))
    samples.append((time.monotonic() - start, rss_kb(args.pid), fds(args.pid)))
    after_minute = next((s for s in samples if s[0] >= 60), samples[0])
    last = samples[-1]
    growth_mb = (last[1] - after_minute[1]) / 1024
    print(f"soak: {changes} settings changed in {last[0]:.0f} s; RSS after the first minute "
          f"{after_minute[1]} kB, at the end {last[1]} kB ({growth_mb:+.1f} MB); "
          f"fds {after_minute[2]} -> {last[2]}")
    ok = growth_mb <= 5 and last[2] <= after_minute[2] and changes > 0
    print("soak: passed" if ok else "soak: FAILED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
