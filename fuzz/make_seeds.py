#!/usr/bin/env python3
# Writes the seed corpus of every fuzz target into corpus/<target>/: a few inputs each, in the
# format the target's header comment describes, for the instrument behaving and misbehaving.
# Run again after changing a format; the files are committed. Inputs the fuzzers found (named
# after what they found) lie beside these seeds and are left alone.
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# ---- the scripted transport (support/FuzzTransport.h) ----
STATUS = {"ok": 0, "timeout": 5, "fail": 6, "huge": 7}


def ctl(status="ok", k=0):
    return bytes([(k << 3) | STATUS[status]])


def call(status="ok", k=0):  # flush, write, set time-outs, ...
    return ctl(status, k)


def read(data=b"", status="ok", k=0, count=None):
    """A read that returns data (all that was asked for unless count says otherwise)."""
    if count is None:
        return ctl(status, k) + b"\xff" + data
    if count < 0xFD:
        return ctl(status, k) + bytes([count]) + data
    return ctl(status, k) + b"\xfd" + count.to_bytes(2, "big") + data


def timeout():
    return ctl("timeout") + b"\x00"


def queue(n):
    if n == 0xFFFFFFFF:
        return ctl() + b"\xff"
    if n < 0xFE:
        return ctl() + bytes([n])
    return ctl() + b"\xfe" + n.to_bytes(2, "big")


def word(v):
    return (v & 0xFFFF).to_bytes(2, "big")


def sample(code):
    return bytes([code >> 8 & 0xFF, code & 0xFF])


def sine(points, amplitude=1000, periods=3.0):
    return b"".join(
        sample(2048 + int(round(amplitude * math.sin(2 * math.pi * periods * i / points))))
        for i in range(points))


ACK = b"\x06"

# ---- link test: [opened?] script ----
def link_test():
    opened = b"\x00"
    attempt = lambda reply: call() + call() + reply  # flush, write, read
    return {
        "ack": opened + call() + attempt(read(ACK)),
        "wrong_byte": opened + call() + attempt(read(b"\x15")),
        "three_timeouts": opened + call() + attempt(timeout()) * 3 + call(),
        "timeout_then_ack": opened + call() + attempt(timeout()) + attempt(read(ACK, k=31)),
        "failed_read": opened + call() + attempt(read(b"", status="fail", count=0)),
        "failed_write": opened + call() + call() + call("fail"),
        "not_opened": b"\xff",
    }


# ---- sendCommand: flags, fields, written, tries, time-out, script ----
def send_command():
    def head(command=8, slots=(0, 0, 1, 0, 255), written=5, tries=3, timeout_ms=1000, raw=0):
        fields = [command, *slots]
        out = bytes([raw])
        for i, v in enumerate(fields):
            out += word(v) if raw >> i & 1 else bytes([v & 0xFF])
        return out + bytes([written, tries & 0xFF]) + word(timeout_ms)

    attempt = lambda reply: call() + call() + reply
    return {
        "ack": head() + call() + attempt(read(ACK)),
        "nak_every_try": head() + call() + attempt(read(b"\x15")) * 3,
        "no_answer": head() + call() + attempt(timeout()) * 3,
        "late_ack": head(tries=2) + call() + attempt(timeout()) + attempt(read(ACK, k=30)),
        "command_out_of_range": head(command=256, raw=1) + call() + attempt(read(ACK)),
        "slot_out_of_range": head(slots=(0, 0, 1, 0, -1), raw=1 << 5) + call() + attempt(timeout()),
        "no_tries_left": head(tries=0, timeout_ms=100) + call() + attempt(read(b"\x06\x06", count=2)),
        "negative_timeout": head(tries=-1, timeout_ms=-5) + call() + attempt(read(ACK, status="huge")),
        "calibration_start": head(command=29, written=0, timeout_ms=100) + call() + attempt(read(ACK)),
    }


# ---- block reader: flags, time base, soft offsets, previous count, script ----
def block_reader():
    BLOCK = 1300

    def head(flags, base=3, off1=0, off2=0, prev=0):
        return bytes([flags, base]) + word(off1) + word(off2) + word(prev)

    restart = call() + call()  # flush, write of the next request
    block = sine(650)
    return {
        "block_ch1": head(0b0000010) + queue(BLOCK) + read(block) + restart,
        "block_ch2_both_drawn": head(0b10000111, base=12) + queue(BLOCK) + read(block) + restart,
        "block_inverted_offset": head(0b0001010, off1=-300) + queue(BLOCK + 40) + read(block) + restart,
        "no_trigger": head(0b0000010, prev=800) + queue(800)
                      + read(bytes(798) + b"\x1a\x0a") + restart,
        "still_arriving": head(0b0000010, prev=400) + queue(800),
        "nothing_waiting": head(0b0000010) + queue(0) + restart,
        "one_byte": head(0b0000100 | 1) + queue(1) + read(b"\x1a") + restart,
        "short_block": head(0b0000110) + queue(BLOCK) + read(block[:600], count=600) + restart,
        "failed_block_read": head(0b0000010) + queue(BLOCK) + read(block, status="fail") + restart,
        "garbage_block": head(0b0000010, base=20, off1=32767) + queue(BLOCK) + read(bytes([0xFF]) * BLOCK) + restart,
        "endless_queue": head(0b0000010) + queue(0xFFFFFFFF) + read(block) + restart,
    }


# ---- point sweep: flags, time base, soft offsets, stop point, script ----
def point_sweep():
    def head(flags, base=7, off1=0, off2=0, stop=0):
        return bytes([flags, base]) + word(off1) + word(off2) + word(stop)

    codes = sine(640)
    point = lambda i: call() + read(codes[2 * i:2 * i + 2])  # write, read
    return {
        "sweep_ch1": head(0b01) + call() + b"".join(point(i) for i in range(640)),
        "sweep_both_partial": head(0b11, base=0) + call()
                              + b"".join(point(i) + point(i) for i in range(60)),
        "sweep_ch2_no_trigger": head(0b10, base=5) + call()
                                + b"".join(point(i) for i in range(4)) + call() + read(b"\x10\x0a"),
        "stop_pressed": head(0b01, stop=20) + call() + b"".join(point(i) for i in range(40)),
        "read_fails": head(0b101, off1=100) + call()
                      + b"".join(point(i) for i in range(3)) + call() + read(b"", status="fail", count=0),
        "short_reply": head(0b01) + call() + point(0) + call() + read(b"\x11", count=1),
        "nothing_on": head(0b00),
    }


# ---- linearity step: active?, point, script ----
def linearity_step():
    err = lambda e: read(bytes([e]))
    return {
        "fresh_run": b"\x00" + word(0) + b"".join(err(e) for e in [1, 255, 3, 200, 128, 129, 1, 0, 6] * 5),
        "near_end": b"\x01" + word(10490 - 2500) + b"".join(err(e) for e in range(1, 16)),
        "timeouts_between": b"\x00" + word(0) + (err(2) + timeout()) * 10,
        "reply_too_long": b"\x00" + word(0) + read(b"\x05", count=0xFE) + read(b"", status="fail", count=0),
    }


# ---- set-up file: the file's bytes ----
def setup_file():
    def line(key, value):
        return f"{key}\t{value}\r\n".encode("latin-1")

    valid = b"".join(line(k, v) for k, v in [
        ("intcr1vpos", " 120 "), ("intcr1hpos", " 200 "), ("intcr2vpos", " 300 "),
        ("intcr2hpos", " 400 "), ("cursorselect", " 1 "), ("TabStrip3", " 2 "),
        ("trigpos1", " 2100 "), ("trigpos2", " 1900 "), ("hyst1", " 40 "), ("hyst2", " 0 "),
        ("trigeredge", " 1 "), ("trigsource", " 0 "), ("ch1text.top", " 100 "),
        ("ch2text.top", " 220 "), ("ch1vdiv", " 3 "), ("ch2vdiv", " 2 "), ("inviatr1", " 0 "),
        ("inviatr2", " 1 "), ("invert1", " 0 "), ("invert2", " 1 "), ("ch1enable", " 1 "),
        ("ch2enable", " 1 "), ("horpos", "1200"), ("horpos2", "800"), ("slenps1", " 1 "),
        ("slenps2", " 0 "), ("seltimediv", " 12 "), ("eyeon", " 0 "), ("gridenable", " 1 "),
        ("persist", " 0 "), ("average", " 1 "), ("TabStrip2", "Trig.Level"),
        ("displaymeas", " 1 "), ("cmbmeas(0)", " 1 "), ("cmbmeas(1)", " 4 "),
        ("cmbmeas(2)", " 7 "), ("chkmeasanno", " 0 "), ("chkmeasanno", " 2 "),
        ("colorch1", " 65535 "), ("colorch2", " 16776960 "), ("colorbgnd", " 0 "),
        ("colorcursor", " 16777215 "), ("colordivbgnd", " 4210752 "), ("colorgrid", " 8421504 "),
        ("colorannos", " 12632256 "), ("persisttime", " 5 "), ("snapshotpath", "C:\\Bilder\\M\xe4rz"),
        ("snapshotdialog", " 1 "), ("snapshotinvert", " 0 ")])
    hostile = b"".join(line(k, v) for k, v in [
        ("intcr1vpos", "65536"), ("hyst1", "-1"), ("trigpos1", "99999"), ("ch1text.top", "1e9"),
        ("colorch1", "1e300"), ("colorgrid", "nan"), ("persisttime", "-7"), ("seltimediv", "0x10"),
        ("ch1vdiv", "12abc"), ("TabStrip3", ""), ("cmbmeas(2)", "-"), ("trigsource", "2.5"),
        ("chkmeasanno", "3"), ("TabStrip2", "nowhere"), ("unknown", "1"), ("horpos", "9" * 300),
        ("slenps1", " 1 "), ("seltimediv", " 0 "), ("persisttime", " 9.5 ")])
    return {
        "valid": valid,
        "hostile_values": hostile,
        "bad_line": valid[:200] + b"no tab here\r\n" + valid[200:],
        "bare_line_ends": valid.replace(b"\r\n", b"\r")[:400] + valid.replace(b"\r\n", b"\n")[400:],
        "nul_byte": line("horpos", "12\x0034") + line("hyst2", " 3 "),
        "empty": b"",
        "tabs_only": b"\t\t\t\r\n\t\r\n",
    }


# ---- calibration read: script ----
def calibration_read():
    settle = queue(0) * 3                      # the instrument has fallen quiet
    def words(values):
        return b"".join(call() + call() + read(word(v)) + queue(0) for v in values)
    factory = [2041, 2056, 2044, 2053, 10124, 9893, 10061, 9947, 10018, 104, 72, 0x0201, 0x0106]
    return {
        "factory_record": settle + words(factory),
        "erased_words": settle + words([0xFFFF] * 13),
        "stray_bytes": settle + call() + call() + read(b"\xaa\x55") + queue(3),
        "time_out_at_word_5": settle + words(factory[:5]) + call() + call() + timeout(),
        "quiet": b"",
    }


# ---- SCPI parser: piece size, then a client's bytes ----
def scpi_parser():
    session = (b"*IDN?\n*RST;*CLS\r\n:TIMebase:SCALe 100ns;:CHAN1:SCAL 200mV;DISP ON\n"
               b":TRIG:SOUR TRIG2;SLOP NEG;LEV -0.25\n:single;*OPC?\n:ACQ:STAT?\n"
               b":MEAS:FREQ? CHAN1;:MEAS:STAT? FREQ,CHAN2\n:SYST:ERR?\n:WAV:SOUR CHAN2;DATA?\n")
    setup = b"".join(f"ch1vdiv\t {i} \r\n".encode() for i in range(48))
    block = b":SYST:SET #" + str(len(str(len(setup)))).encode() + str(len(setup)).encode() + setup + b"\n"
    return {
        "session": b"\x00" + session,
        "session_in_pieces": b"\x03" + session,
        "relative_headers": b"\x00:TRIGGER:SOURCE TRIG1;SLOPE POSITIVE;:CHANNEL2:DELAY 5.5ns;INP TRIG\n",
        "setup_block": b"\x07" + block + b"*IDN?\n",
        "numbers": b"\x00:TIM:SCAL 1e-9;SCAL 2.5 us;SCAL 1MHZ;SCAL +.5E+3ms;SCAL 1e400;SCAL --1\n",
        "strings": b"\x00:SYST:SET 'a;b''c',\"d\"\"e\";:SYST:SET \"open\n",
        "errors": b"\x00TIME:SCAL 1\nCHAN0:SCAL 1\n*RST 1\n:TIM:SCAL\n::TIM\n;;\n" + b"*CLS;" * 300 + b"\n",
        "nul_bytes": b"\x00*IDN?\x00\n\x00\x00\n:SYST:SET #13\x00\n\x00\n",
        "invalid_utf8": b"\x01:SYST:SET \"\xc3\x28\xa0\xa1\" ;\xff\xfe\xfd\n*idn?\n",
        "long_line": b"\x00:SYST:SET \"" + b"x" * (64 * 1024 + 10) + b"\"\n*IDN?\n",
        "long_block": b"\x00:SYST:SET #570000" + b"\n" * 70000 + b"\n*IDN?\n",
        "noise": b"\x05" + bytes((i * 167 + 13) % 256 for i in range(3000)),
    }


TARGETS = {
    "link_test": link_test, "send_command": send_command, "block_reader": block_reader,
    "point_sweep": point_sweep, "linearity_step": linearity_step, "setup_file": setup_file,
    "calibration_read": calibration_read, "scpi_parser": scpi_parser,
}

if __name__ == "__main__":
    for target, seeds in TARGETS.items():
        folder = os.path.join(HERE, "corpus", target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds().items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        print(f"{target}: {len(seeds())} seeds")
