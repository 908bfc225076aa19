#!/usr/bin/python3
"""Writes tests/dsp/dynamics/data/dynamics_reference.txt: reference data for the dynamics
tests, computed with numpy/scipy from published or textbook definitions, independently of
the C++ code.

    /usr/bin/python3 scripts/gen/gen_dynamics_reference.py            rewrite the file
    /usr/bin/python3 scripts/gen/gen_dynamics_reference.py --check    exit 1 if it differs

Lines:
    kweight <freqHz> <dB>   magnitude of the ITU-R BS.1770 K-weighting pre-filter at 48 kHz,
                            from the standard's published coefficients (scipy.signal.freqz)
"""
import os
import sys

import numpy as np
from scipy import signal

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "tests", "dsp", "dynamics", "data", "dynamics_reference.txt")

# ITU-R BS.1770-4, tables 1 and 2 (48 kHz): the shelving stage and the RLB high-pass.
SHELF_B = [1.53512485958697, -2.69169618940638, 1.19839281085285]
SHELF_A = [1.0, -1.69065929318241, 0.73248077421585]
RLB_B = [1.0, -2.0, 1.0]
RLB_A = [1.0, -1.99004745483398, 0.99007225036621]


def kweighting_lines():
    freqs = np.geomspace(20.0, 20000.0, 61)
    _, h1 = signal.freqz(SHELF_B, SHELF_A, worN=freqs, fs=48000.0)
    _, h2 = signal.freqz(RLB_B, RLB_A, worN=freqs, fs=48000.0)
    db = 20.0 * np.log10(np.abs(h1 * h2))
    return ["kweight %.6f %.9f" % (f, d) for f, d in zip(freqs, db)]


def build():
    lines = ["# made by scripts/gen/gen_dynamics_reference.py"]
    lines += kweighting_lines()
    return "\n".join(lines) + "\n"


def main():
    text = build()
    if "--check" in sys.argv[1:]:
        with open(OUT) as f:
            if f.read() != text:
                print("dynamics_reference.txt differs from what the script makes", file=sys.stderr)
                sys.exit(1)
        return
    with open(OUT, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
