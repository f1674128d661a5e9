#!/usr/bin/python3
"""End to end: the real program without a window, on the simulated instrument, driven over
SCPI by stock clients (PyVISA with its pure-Python backend, and lxi-tools).

Starts `kamre --headless --simulate --remote 127.0.0.1:<free port>` with fresh per-user folders
and no display, waits for the "listens" line, sets 100ns/div and 200 mV/div on CH1, takes a
SINGLE and waits for it with *OPC?, then checks the 10 MHz sine of CH1 three ways: its period in
the raw sample codes, the frequency measurement and the preamble's time per point. Reads the
screen picture and decodes the PNG with ImageMagick, and the identity through `lxi scpi --raw`.
Ends the program with SIGTERM and expects status 0.

usage: remote_clients.py path/to/kamre
"""

import math
import os
import queue
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

import pyvisa

IDENTITY = "Orlix,KAMRE TLX2B"
LISTENS = re.compile(r"Remote control listens on 127\.0\.0\.1:(\d+)\.")
START_SECONDS = 30  # start-up until the "listens" line
CAPTURE_SECONDS = 60  # until a capture at the new time base
IO_MS = 10000  # one SCPI exchange

# 100ns/div over 64 points a division; the simulated CH1 is 10 MHz, 1 V peak to peak.
POINTS = 640
SECONDS_PER_POINT = 100e-9 / 64
START_SECONDS_PER_POINT = 20e-9 / 64  # the start-up's 20ns/div
SINE_PERIOD_POINTS = 1 / (10e6 * SECONDS_PER_POINT)  # 64
ZERO_CODE = 2048
ERROR_ANSWER = re.compile(r'[+-]?\d+,"')  # :SYST:ERR?'s <code>,"<text>"; data start otherwise


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Program:
    """The program with its standard error collected line by line in the background."""

    def __init__(self, exe, env, port):
        self.lines = []
        self.queue = queue.Queue()
        self.proc = subprocess.Popen(
            [exe, "--headless", "--simulate", "--remote", f"127.0.0.1:{port}"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, text=True, errors="replace")
        threading.Thread(target=self._drain, daemon=True).start()

    def _drain(self):
        for line in self.proc.stderr:
            self.lines.append(line.rstrip("\n"))
            self.queue.put(line)
        self.queue.put(None)

    def wait_listens(self, seconds):
        """The bound port, or None when the program ended without listening."""
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            check(left > 0, f"no \"listens\" line within {seconds} s")
            try:
                line = self.queue.get(timeout=left)
            except queue.Empty:
                continue
            if line is None:
                return None
            m = LISTENS.search(line)
            if m:
                return int(m.group(1))

    def wait(self, seconds):
        try:
            return self.proc.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(timeout=10)

    def log(self):
        return "\n".join("  " + line for line in self.lines)


def start(exe, env):
    """The program listening on a free port: a new port when the chosen one was taken."""
    for _ in range(5):
        port = free_port()
        program = Program(exe, env, port)
        bound = program.wait_listens(START_SECONDS)
        if bound is not None:
            check(bound == port, f"asked for port {port}, listens on {bound}")
            return program, port
        program.wait(10)
        if not any("cannot listen" in line for line in program.lines):
            raise Failure(f"the program ended before listening:\n{program.log()}")
        program.kill()
    raise Failure("no free port after 5 tries")


def no_error(inst, after):
    answer = inst.query(":SYST:ERR?").strip()
    check(answer.startswith("0,"), f"{after}: error queue holds {answer}")


def wait_capture(inst):
    """Polls :WAV:DATA? (ASCII) until it answers rather than queueing an error, and the capture
    is one at 100ns/div: a capture from the start-up's time base may come first."""
    inst.write(":WAV:FORM ASC")
    deadline = time.monotonic() + CAPTURE_SECONDS
    seen_error = ""
    while time.monotonic() < deadline:
        # A query that fails answers nothing and queues the error: the queue's answer then comes
        # first. Otherwise the data come first, then "0" from the queue.
        inst.write(":WAV:DATA?")
        inst.write(":SYST:ERR?")
        first = inst.read().strip()
        if ERROR_ANSWER.match(first):
            seen_error = first
            check(first.startswith("-221,"), f":WAV:DATA? without data queued {first[:80]}")
            time.sleep(0.2)
            continue
        after = inst.read().strip()
        check(after.startswith("0,"), f":WAV:DATA? answered and queued {after[:80]}")
        volts = [float(v) for v in first.split(",")]
        check(len(volts) == POINTS, f"ASCII waveform of {len(volts)} values")
        step = float(inst.query(":WAV:PRE?").split(",")[2])
        if math.isclose(step, SECONDS_PER_POINT, rel_tol=0.01):
            return seen_error
        check(math.isclose(step, START_SECONDS_PER_POINT, rel_tol=0.01),
              f"preamble's x increment {step} s is neither the start-up's nor 100ns/div's")
        time.sleep(0.2)
    raise Failure(f"no capture at 100ns/div within {CAPTURE_SECONDS} s")


def mean_period(codes):
    """Mean distance in points between rising crossings of the middle between the extremes."""
    mid = (max(codes) + min(codes)) / 2
    rising = [i for i in range(1, len(codes)) if codes[i - 1] < mid <= codes[i]]
    check(len(rising) >= 3, f"only {len(rising)} rising crossings in {codes}")
    return (rising[-1] - rising[0]) / (len(rising) - 1), len(rising)


def measured_frequency(inst):
    """:MEAS:FREQ? CHAN1 once the analysis has a result (NaN, 9.91E+37, before)."""
    deadline = time.monotonic() + CAPTURE_SECONDS
    while time.monotonic() < deadline:
        value = float(inst.query(":MEAS:FREQ? CHAN1"))
        if value < 9e37:
            return value
        time.sleep(0.2)
    raise Failure(":MEAS:FREQ? CHAN1 answered no frequency")


def run(exe, work):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    for name in ("APPDATA", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                 "XDG_RUNTIME_DIR"):
        env[name] = os.path.join(work, name.lower())
        os.makedirs(env[name], mode=0o700)
    env.pop("QT_QPA_PLATFORM", None)

    program, port = start(exe, env)
    rm = None
    try:
        rm = pyvisa.ResourceManager("@py")
        inst = rm.open_resource(f"TCPIP0::127.0.0.1::{port}::SOCKET",
                                read_termination="\n", write_termination="\n", timeout=IO_MS)

        idn = inst.query("*IDN?").strip()
        check(idn.startswith(IDENTITY), f"*IDN? answered {idn!r}")
        print(f"e2e: *IDN? {idn}")

        inst.write(":TIM:SCAL 100ns")
        inst.write(":CHAN1:SCAL 0.2")
        # One sweep of each channel, then stopped; *OPC? answers once it is complete.
        single = inst.query(":SINGle;*OPC?").strip()
        check(single == "1", f":SINGle;*OPC? answered {single!r}")
        state = inst.query(":ACQ:STAT?").strip()
        print(f"e2e: :SINGle;*OPC? -> 1, then :ACQ:STAT? {state!r}")
        no_error(inst, "100ns/div, 0.2 V/div, SINGLE")

        before = wait_capture(inst)
        print(f"e2e: waveform available (before it :WAV:DATA? queued {before or 'nothing'})")

        inst.write(":WAV:SOUR CHAN1")
        inst.write(":WAV:FORM WORD")
        codes = inst.query_binary_values(":WAV:DATA?", datatype="h", is_big_endian=False,
                                         container=list)
        no_error(inst, ":WAV:DATA? in WORD")
        check(len(codes) == POINTS, f"WORD waveform of {len(codes)} samples")
        check(all(0 <= c <= 4095 for c in codes), f"codes outside 0..4095: {codes}")
        check(min(codes) < ZERO_CODE < max(codes), f"the sine does not cross 0 V: {codes}")
        period, crossings = mean_period(codes)
        print(f"e2e: codes {min(codes)}..{max(codes)}, {crossings} rising crossings, "
              f"mean period {period:.2f} points")
        check(abs(period - SINE_PERIOD_POINTS) <= 2,
              f"sine period {period} points, expected {SINE_PERIOD_POINTS} +- 2")

        freq = measured_frequency(inst)
        print(f"e2e: :MEAS:FREQ? CHAN1 {freq:.6g} Hz")
        check(math.isclose(freq, 10e6, rel_tol=0.02), f"frequency {freq} Hz, expected 10 MHz")

        preamble = inst.query(":WAV:PRE?").strip()
        fields = preamble.split(",")
        check(len(fields) == 6, f"preamble {preamble!r} has {len(fields)} fields")
        check(fields[0] == "1" and fields[1] == str(POINTS), f"preamble {preamble!r}")
        step = float(fields[2])
        print(f"e2e: :WAV:PRE? {preamble}")
        check(math.isclose(step, SECONDS_PER_POINT, rel_tol=0.01),
              f"x increment {step} s, expected {SECONDS_PER_POINT} s")
        no_error(inst, "the measurements")

        picture = inst.query_binary_values(":DISP:DATA? PNG", datatype="B", container=bytes)
        no_error(inst, ":DISP:DATA? PNG")
        check(picture.startswith(b"\x89PNG\r\n\x1a\n"), f"picture starts {picture[:8]!r}")
        png = os.path.join(work, "screen.png")
        with open(png, "wb") as f:
            f.write(picture)
        # ImageMagick decodes the whole picture: its size and how many colours it holds.
        decoded = subprocess.run(["identify", "-format", "%w %h %k", png],
                                 capture_output=True, text=True, timeout=30)
        check(decoded.returncode == 0, f"identify failed: {decoded.stderr!r}")
        width, height, colours = (int(v) for v in decoded.stdout.split())
        print(f"e2e: :DISP:DATA? PNG of {len(picture)} bytes decodes to {width}x{height}, "
              f"{colours} colours")
        check((width, height) == (704, 576), f"picture of {width}x{height}")
        check(colours >= 3, f"a picture of {colours} colours shows no trace on a graticule")

        lxi = subprocess.run(["lxi", "scpi", "--address", "127.0.0.1", "--port", str(port),
                              "--raw", "--timeout", "5", "*IDN?"],
                             capture_output=True, text=True, timeout=30)
        print(f"e2e: lxi scpi --raw *IDN? -> {lxi.stdout.strip()!r} (status {lxi.returncode})")
        check(lxi.returncode == 0 and IDENTITY in lxi.stdout,
              f"lxi answered {lxi.stdout!r} {lxi.stderr!r}, status {lxi.returncode}")

        # PyVISA's client stays connected: the end must not wait for it.
        program.proc.send_signal(signal.SIGTERM)
        status = program.wait(20)
        check(status is not None, "SIGTERM did not end the program within 20 s")
        check(status == 0, f"exit status {status} after SIGTERM")
        print("e2e: SIGTERM ended the program with status 0")
        inst.close()
    except Exception:
        print(f"e2e: the program's standard error:\n{program.log()}", file=sys.stderr)
        raise
    finally:
        program.kill()
        if rm is not None:
            try:
                rm.close()
            except Exception:
                pass


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: remote_clients.py path/to/kamre")
    work = tempfile.mkdtemp(prefix="kamre-e2e-remote-")
    try:
        run(sys.argv[1], work)
    except Failure as e:
        print(f"e2e: {e}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("e2e: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
