#!/usr/bin/python3
# Prints "x y width height" of a combo box of the running program, in its window's coordinates,
# found through AT-SPI by its accessible name (a list is read by the entry it shows) or its
# description. Used by measure_real.sh to find the
# time base list once, in a run of its own with accessibility on.
import argparse
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

warnings.filterwarnings("ignore", category=DeprecationWarning)


def find(obj, name, role, depth=0):
    try:
        if obj.get_role() == role and name in (obj.get_name(), obj.get_description()):
            return obj
        count = obj.get_child_count()
    except GLib.Error:
        return None
    if depth > 40:
        return None
    for i in range(count):
        try:
            child = obj.get_child_at_index(i)
        except GLib.Error:
            continue
        if child is not None:
            found = find(child, name, role, depth + 1)
            if found is not None:
                return found
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--timeout", type=float, default=30)
    args = parser.parse_args()
    deadline = time.monotonic() + args.timeout
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is None or app.get_process_id() != args.pid:
                    continue
            except GLib.Error:
                continue
            control = find(app, args.name, Atspi.Role.COMBO_BOX)
            if control is not None:
                r = Atspi.Component.get_extents(control, Atspi.CoordType.WINDOW)
                if r.width > 0 and r.height > 0:
                    print(r.x, r.y, r.width, r.height)
                    return 0
        time.sleep(0.2)
    print(f"no combo box named {args.name!r} in process {args.pid}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
