#!/usr/bin/python3
"""Captures waveforms from KAMRE's remote control at a list of time bases.

For each time base the script sets it, waits for the first sweep taken at it, then takes COUNT
sweeps of the chosen channel, each one a sweep the instrument completed after the one before.
Every time base gives two files in the output folder:

  <time base>.csv   one row per screen point: the time in seconds, then one column of volts
                    per sweep
  <time base>.npy   the same volts as a NumPy array of COUNT x 640 float32 values

Needs python3-pyvisa, python3-pyvisa-py and python3-numpy (Debian). Start the program first,
for instance:   kamre --headless --simulate --remote

Example:  examples/capture.py --timebases 20ns,100ns,1us --count 10 --out captures
"""
import argparse
import csv
import os
import sys
import time

import numpy
import pyvisa


def parse_seconds(text):
    """'100ns' -> 1e-7: a number with an optional p/n/u/m prefix and an optional 's'."""
    t = text.strip().lower().removesuffix('/div').removesuffix('s')
    scale = {'p': 1e-12, 'n': 1e-9, 'u': 1e-6, 'm': 1e-3}.get(t[-1:], None)
    return float(t[:-1]) * scale if scale else float(t)


class Scope:
    def __init__(self, resource, timeout_ms):
        self.inst = pyvisa.ResourceManager('@py').open_resource(
            resource, read_termination='\n', write_termination='\n')
        self.inst.timeout = timeout_ms

    def error(self):
        """The oldest queued error, or None."""
        answer = self.inst.query(':SYST:ERR?')
        return None if answer.startswith('0,') else answer

    def command(self, line):
        self.inst.write(line)
        e = self.error()
        if e:
            raise RuntimeError(f'{line}: {e}')

    def preamble(self):
        """(x increment, y increment, y origin), or None while no sweep is complete."""
        answer = self.inst.query(':WAV:PRE?')
        if not answer or answer.startswith('-'):
            return None
        fields = answer.split(',')
        if len(fields) != 6:
            return None
        return float(fields[2]), float(fields[4]), float(fields[5])

    def codes(self):
        """The last complete sweep's 640 sample codes, or None while there is none."""
        data = self.inst.query_binary_values(':WAV:DATA?', datatype='h', is_big_endian=False,
                                             container=numpy.array)
        return data if len(data) == 640 else None


def capture(scope, channel, seconds_per_div, count, deadline_s):
    """COUNT sweeps of volts taken at the time base, and the seconds per point."""
    scope.command(f':TIM:SCAL {seconds_per_div:.6g};:WAV:SOUR CHAN{channel};:WAV:FORM WORD;:RUN')
    wanted = seconds_per_div / 64  # 64 points per division
    sweeps, previous = [], None
    end = time.monotonic() + deadline_s
    while len(sweeps) < count:
        if time.monotonic() > end:
            raise TimeoutError(f'only {len(sweeps)} of {count} sweeps at {seconds_per_div:g} s/div')
        pre = scope.preamble()
        # Sweeps of the time base before, or none yet: wait (the error is in the queue).
        if pre is None or abs(pre[0] - wanted) > 0.05 * wanted:
            scope.error()
            time.sleep(0.05)
            continue
        codes = scope.codes()
        if codes is None or (previous is not None and numpy.array_equal(codes, previous)):
            time.sleep(0.02)  # the same sweep again: wait for the next one
            continue
        previous = codes
        x_increment, y_increment, y_origin = pre
        sweeps.append((y_origin + codes * y_increment).astype(numpy.float32))
        print(f'\r{seconds_per_div:g} s/div: {len(sweeps)}/{count}', end='', file=sys.stderr,
              flush=True)
    print(file=sys.stderr)
    return numpy.stack(sweeps), x_increment


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument('--resource', default='TCPIP0::127.0.0.1::5025::SOCKET')
    p.add_argument('--timebases', default='20ns,100ns,1us',
                   help='comma-separated times per division, e.g. 20ns,100ns,1us')
    p.add_argument('--count', type=int, default=5, help='sweeps per time base')
    p.add_argument('--channel', type=int, choices=(1, 2), default=1)
    p.add_argument('--out', default='captures', help='output folder')
    p.add_argument('--deadline', type=float, default=120, help='seconds per time base at most')
    args = p.parse_args()

    scope = Scope(args.resource, timeout_ms=10000)
    print(scope.inst.query('*IDN?'), file=sys.stderr)
    os.makedirs(args.out, exist_ok=True)
    for text in args.timebases.split(','):
        volts, dt = capture(scope, args.channel, parse_seconds(text), args.count, args.deadline)
        name = os.path.join(args.out, text.strip().replace('/', '_'))
        numpy.save(name + '.npy', volts)
        with open(name + '.csv', 'w', newline='') as f:
            w = csv.writer(f)
            w.writerow(['time_s'] + [f'sweep{i + 1}_V' for i in range(len(volts))])
            for k in range(volts.shape[1]):
                w.writerow([f'{(k + 1) * dt:.6e}'] + [f'{v:.6g}' for v in volts[:, k]])
        print(f'{name}.csv, {name}.npy: {len(volts)} sweeps', file=sys.stderr)


if __name__ == '__main__':
    main()
