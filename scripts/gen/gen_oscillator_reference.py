#!/usr/bin/python3
"""Writes tests/dsp/generators/data/oscillator_reference.txt: reference values of the shape
oscillator made independently of its code.

  noise i v     the "Noise" shape: 32-bit LCG x = x*214013 + 2531011 from 0,
                r = (x >> 16) & 0x7FFF, v = (r mod 32767) * 2/32767 - 1
  mess i v      the "Mess" shape: h = (i*0x4246859A mod 2^32) xor 0xCCDD1122,
                v = -1 + (h mod 1000000) * 0.000002
  harm i v      a 40-harmonic spectrum synthesised by numpy's irfft:
                (2/8192) * sum m_k^2 sin(2 pi (k+1) t/8192 + 2 pi phi_k), divided by its peak
  harmraw i v   the same before the peak division

Spectrum: m_k = float32(0.9/(k+1) + 0.05*((7k) mod 5)), phi_k = float32(((37k) mod 100)/100).
Run: /usr/bin/python3 scripts/gen/gen_oscillator_reference.py [--check]
"""
import os
import sys

import numpy as np

N = 8192


def noise():
    x = 0
    out = []
    for _ in range(N):
        x = (x * 214013 + 2531011) & 0xFFFFFFFF
        r = (x >> 16) & 0x7FFF
        out.append(np.float32((r % 32767) * 2.0 / 32767.0 - 1.0))
    return out


def mess():
    out = []
    for i in range(N):
        h = ((i * 0x4246859A) & 0xFFFFFFFF) ^ 0xCCDD1122
        out.append(np.float32(-1.0 + (h % 1000000) * 0.000002))
    return out


def harmonics():
    count = 40
    k = np.arange(count)
    m = (0.9 / (k + 1) + 0.05 * ((7 * k) % 5)).astype(np.float32).astype(np.float64)
    phi = (((37 * k) % 100) / 100.0).astype(np.float32).astype(np.float64)
    X = np.zeros(N // 2 + 1, dtype=np.complex128)
    # m^2 (sin phi - i cos phi) at bin k+1; irfft's 1/N and the two halves give (2/N) sum Re(.)
    X[1:count + 1] = m * m * (np.sin(2 * np.pi * phi) - 1j * np.cos(2 * np.pi * phi))
    raw = np.fft.irfft(X, n=N)
    return raw, raw / np.max(np.abs(raw))


def render():
    lines = ["# made by scripts/gen/gen_oscillator_reference.py (numpy %s)\n" % np.__version__]
    picks = sorted(set(list(range(16)) + list(range(16, N, 97)) + [N - 1]))
    nz, ms = noise(), mess()
    raw, norm = harmonics()
    for i in picks:
        lines.append("noise %d %.9g\n" % (i, nz[i]))
    for i in picks:
        lines.append("mess %d %.9g\n" % (i, ms[i]))
    for i in picks:
        lines.append("harm %d %.9g\n" % (i, norm[i]))
    for i in picks:
        lines.append("harmraw %d %.9g\n" % (i, raw[i]))
    return "".join(lines)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    out = os.path.join(root, "tests", "dsp", "generators", "data", "oscillator_reference.txt")
    text = render()
    if "--check" in sys.argv:
        with open(out) as f:
            old = f.read()
        # The header names the numpy version; compare the data lines.
        if old.splitlines()[1:] != text.splitlines()[1:]:
            print("oscillator_reference.txt is out of date")
            return 1
        print("oscillator_reference.txt is up to date")
        return 0
    with open(out, "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
