#!/usr/bin/python3
# Reads the running program's main window through AT-SPI, as a screen reader does, and checks that
# it announces what a person sees: results and status by their text, controls by human names.
import argparse
import os
import re
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# The interface calls used here are the ones this AT-SPI version offers, some marked deprecated.
warnings.filterwarnings("ignore", category=DeprecationWarning)

STATUS_TEXTS = ("Running", "Waiting For TRIGGER", "Setup...", "Idle")
FREQUENCY = re.compile(r"^\s*(\d+(?:\.\d+)?)\s*([kMG]?)Hz\s*$")
UNIT = {"": 1.0, "k": 1e3, "M": 1e6, "G": 1e9}
# The built-in source on CH1 is a 10 MHz sine: the frequency result must read 10 MHz within 1 %.
CH1_HZ = 10e6
CH1_TOLERANCE = 0.01
TEXT_ROLES = (Atspi.Role.TEXT, Atspi.Role.ENTRY)
# Control names that a person must never hear in place of a caption, text or purpose.
RAW_NAMES = (
    "frmMain", "Picture1", "picMeasure", "fraTrigPos", "fraAcquire", "fraVertical",
    "fraMeasurement", "lblDate", "lblC1", "tdivtext", "ch1vdivtext", "lblMeas(0)",
    "txtMeasCH1(0)", "txtMeasCH2(0)", "ch1label", "ofsetch1", "trlevelmv", "ltp2", "ch1vdiv",
    "seltimediv", "cmbMeas(0)", "textstatus", "trtout", "psofsetch1", "cmdstartsweep", "cmdstop",
    "trzero", "Check1", "ch1enable", "chkMeasAnno(0)", "shyst", "Slider1", "TabStrip2",
)
MAX_NODES = 5000
MAX_DEPTH = 40


class Node:
    """One accessible object as read at one moment."""

    def __init__(self, obj, depth):
        self.obj = obj
        self.depth = depth
        self.role = obj.get_role()
        self.role_name = obj.get_role_name()
        self.name = obj.get_name() or ""
        self.description = obj.get_description() or ""
        self.text = None
        if "Text" in (obj.get_interfaces() or []):
            self.text = Atspi.Text.get_text(obj, 0, -1)

    def shows(self):
        """What the object shows: its text where it has one, else its name."""
        return self.text if self.text is not None else self.name

    def states(self):
        return self.obj.get_state_set()

    def label(self):
        return (f"{self.role_name} name={self.name!r} text={self.text!r} "
                f"description={self.description!r}")


class Report:
    def __init__(self):
        self.passed = []
        self.failed = []

    def check(self, ok, what, detail=""):
        line = what + (f": {detail}" if detail else "")
        (self.passed if ok else self.failed).append(line)
        print(("PASS  " if ok else "FAIL  ") + line, flush=True)
        return ok


def snapshot(root, deadline):
    """Every object below root, depth first, within the node, depth and time limits."""
    root.clear_cache()
    nodes = []
    stack = [(root, 0)]
    while stack and len(nodes) < MAX_NODES and time.monotonic() < deadline:
        obj, depth = stack.pop()
        try:
            node = Node(obj, depth)
            count = obj.get_child_count()
        except GLib.Error:
            continue  # the object went away while being read
        nodes.append(node)
        if depth >= MAX_DEPTH:
            continue
        children = []
        for i in range(count):
            try:
                child = obj.get_child_at_index(i)
            except GLib.Error:
                child = None
            if child is not None:
                children.append((child, depth + 1))
        stack.extend(reversed(children))
    return nodes


def find_application(pid, deadline):
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        by_name = None
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is None:
                continue
            try:
                if app.get_process_id() == pid:
                    return app, "pid"
                if app.get_name() == "kamre":
                    by_name = app
            except GLib.Error:
                continue
        if by_name is not None:
            return by_name, "name"
        if not os.path.exists(f"/proc/{pid}"):
            break  # the program is gone: nothing more will appear
        time.sleep(0.2)
    return None, None


BUDGET_END = float("inf")  # no wait goes past the whole run's time budget


def poll(deadline, probe, interval=0.3):
    """probe() until it returns something true or the deadline passes; the last result."""
    deadline = min(deadline, BUDGET_END)
    result = probe()
    while not result and time.monotonic() < deadline:
        time.sleep(interval)
        result = probe()
    return result


def action_index(obj, names):
    n = Atspi.Action.get_n_actions(obj)
    actions = [Atspi.Action.get_action_name(obj, i) for i in range(n)]
    for wanted in names:
        for i, a in enumerate(actions):
            if a.lower() == wanted.lower():
                return i, actions
    return None, actions


def frequency_hz(s):
    m = FREQUENCY.match(s or "")
    return float(m.group(1)) * UNIT[m.group(2)] if m else None


def find_status(nodes):
    for n in nodes:
        if n.role in TEXT_ROLES and "Text" in (n.obj.get_interfaces() or []):
            if (n.text or "").strip() in STATUS_TEXTS:
                return n
    for n in nodes:  # without the Text interface what it shows is its name or description
        if n.name.strip() in STATUS_TEXTS or n.description.strip() in STATUS_TEXTS:
            return n
    return None


def measurement_selector(nodes):
    """The first drop-down list that offers "Frequency" among its entries."""
    for i, n in enumerate(nodes):
        if n.role != Atspi.Role.COMBO_BOX:
            continue
        entries = []
        for m in nodes[i + 1:]:
            if m.depth <= n.depth:
                break  # past the combo box's own subtree
            if m.role == Atspi.Role.LIST_ITEM:
                entries.append(m.name)
        if "---" in entries and "Frequency" in entries:
            return n, entries
    return None, []


def choose_frequency(combo_node, deadline, report):
    """Opens the selector's list through its ShowMenu action, picks "Frequency" by keyboard."""
    what = "first measurement selector reads Frequency"
    combo = combo_node.obj
    if (combo.get_name() or "").strip() == "Frequency":
        return report.check(True, what, "already selected")
    for attempt in range(3):
        i, actions = action_index(combo, ("ShowMenu", "Press"))
        if i is None:
            return report.check(False, "first measurement selector opens its list",
                                f"actions {actions}")
        Atspi.Action.do_action(combo, i)
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", "--clearmodifiers", "F", "Return"], check=False)

        def reads_frequency():
            combo.clear_cache()
            return (combo.get_name() or "").strip() == "Frequency"

        if poll(min(deadline, time.monotonic() + 3), reads_frequency):
            return report.check(True, what, f"attempt {attempt + 1}")
    combo.clear_cache()
    return report.check(False, what, f"it reads {combo.get_name()!r}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pid", type=int, required=True)
    ap.add_argument("--timeout", type=float, default=30.0,
                    help="seconds to wait for each live value")
    ap.add_argument("--budget", type=float, default=85.0, help="seconds for the whole run")
    args = ap.parse_args()
    global BUDGET_END
    BUDGET_END = time.monotonic() + args.budget
    Atspi.set_timeout(3000, 15000)
    report = Report()
    start = time.monotonic()

    app, how = find_application(args.pid, start + args.timeout)
    if not report.check(app is not None, "application on the accessibility bus", f"pid {args.pid}"):
        return finish(report)
    print(f"found application {app.get_name()!r} (pid {app.get_process_id()}) by {how}")

    def tree_with_window():
        now = snapshot(app, time.monotonic() + 10)
        return now if any(n.role == Atspi.Role.FRAME for n in now) else None

    nodes = poll(start + args.timeout, tree_with_window)
    frames = [n for n in (nodes or []) if n.role == Atspi.Role.FRAME]
    if not report.check(bool(frames), "main window in the tree",
                        f"{len(nodes or [])} objects; windows {[f.name for f in frames]}"):
        return finish(report)

    # The status line: found by what it shows, then read until acquisition runs.
    status = find_status(nodes)
    if report.check(status is not None, "status line found by its text",
                    status.label() if status else
                    "no object shows one of " + ", ".join(STATUS_TEXTS)):
        def running():
            status.obj.clear_cache()
            return Node(status.obj, 0).shows().strip() == "Running"

        ok = poll(time.monotonic() + args.timeout, running)
        report.check(ok, "status line reads Running",
                     f"it reads {Node(status.obj, 0).shows()!r}")
        report.check(status.name == "Acquisition status",
                     "status line is named 'Acquisition status'", f"its name is {status.name!r}")

    # The measurement panel: ticked through the "Display measurements" box's own action (its
    # caption "Display" alone would not tell it from the Display group).
    boxes = [n for n in nodes if n.role == Atspi.Role.CHECK_BOX]
    display = [n for n in boxes if n.name == "Display measurements"]
    box, how = (display[0], "name") if display else (None, None)
    if box is None:  # still reach the panel when the name is wrong: by the box's tool tip
        tips = [n for n in boxes if n.description == "Show the measurement panel"]
        box, how = (tips[0], "description") if tips else (None, None)
    report.check(bool(display), "check box named 'Display measurements'",
                 f"found by {how}, named {box.name!r}" if box else "no such check box")
    if report.check(box is not None, "measurement display box found", box.label() if box else ""):
        i, actions = action_index(box.obj, ("Toggle", "Press", "Click"))
        if report.check(i is not None, "display box has a toggle action", f"actions {actions}"):
            if not box.states().contains(Atspi.StateType.CHECKED):
                Atspi.Action.do_action(box.obj, i)

            def checked():
                box.obj.clear_cache()
                return box.obj.get_state_set().contains(Atspi.StateType.CHECKED)

            report.check(poll(time.monotonic() + 5, checked), "display box ticked through AT-SPI")

    selector, _ = measurement_selector(nodes)
    if report.check(selector is not None, "first measurement selector found",
                    selector.label() if selector else "no drop-down list offers Frequency"):
        choose_frequency(selector, time.monotonic() + args.timeout, report)

    # The CH1 frequency result, found by what it shows.
    def frequency_label():
        now = snapshot(app, time.monotonic() + 10)
        for n in now:
            if n.role == Atspi.Role.LABEL and n.states().contains(Atspi.StateType.SHOWING):
                hz = frequency_hz(n.shows())
                if hz is not None and abs(hz - CH1_HZ) <= CH1_TOLERANCE * CH1_HZ:
                    return n, now
        frequency_label.last = now
        return None

    frequency_label.last = []
    found = poll(time.monotonic() + args.timeout, frequency_label, interval=0.5)
    label, nodes = found if found else (None, frequency_label.last)
    read = [n.shows() for n in nodes if n.role == Atspi.Role.LABEL
            and n.states().contains(Atspi.StateType.SHOWING) and n.shows().strip()]
    print(f"labels read on the screen: {read}")
    if report.check(label is not None, "CH1 frequency result found by what it shows",
                    label.label() if label else "no showing label reads about 10 MHz"):
        # Where the toolkit gives labels a Text interface, the name must still say the same.
        same = label.text is None or label.name.strip() == label.text.strip()
        report.check(frequency_hz(label.name) is not None and same,
                     "its accessible name is the shown text", f"its name is {label.name!r}")

    # Human names.
    combos = [n for n in nodes if n.role == Atspi.Role.COMBO_BOX]

    def labelled_by(n):
        names = []
        for r in n.obj.get_relation_set() or []:
            if r.get_relation_type() == Atspi.RelationType.LABELLED_BY:
                names += [r.get_target(i).get_name() for i in range(r.get_n_targets())]
        return names

    # On Linux a drop-down list's name is its current entry; its caption travels as "labelled by".
    heard = [(n.name, labelled_by(n)) for n in combos]
    caption = "CH1 volts per division"
    report.check(any(n.name == caption or caption in labelled_by(n) for n in combos),
                 "a drop-down list is called 'CH1 volts per division'",
                 "drop-down lists (name, labelled by): " + repr(heard))
    edits = [n for n in nodes if n.role in TEXT_ROLES]
    report.check(any(n.name == "Trigger time-out in ms" for n in edits),
                 "a text box is named 'Trigger time-out in ms'",
                 "text boxes: " + repr([n.name for n in edits]))
    raw = [n for n in nodes if n.name.strip() in RAW_NAMES]
    report.check(not raw, "no object is named by its control name",
                 f"{len(raw)} are: " + ", ".join(f"{n.role_name} {n.name!r}" for n in raw))
    return finish(report)


def finish(report):
    print(f"atspi summary: {len(report.passed)} checks passed, {len(report.failed)} failed")
    for line in report.failed:
        print("  failed: " + line)
    return 1 if report.failed else 0


if __name__ == "__main__":
    sys.exit(main())
