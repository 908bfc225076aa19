#!/usr/bin/python3
"""Writes dsp/filters/NPhaseShifterTable.h: frequency and Q of the eight all-pass sections of
the 90-degree phase shifter (two chains of four, designed for 44100 Hz).

The sections are found by fitting sixteen real first-order all-pass poles, alternating
between the two chains, so that the chains' phase difference stays at 90 degrees from 50 Hz
to 15 kHz (least squares, then minimax); pairs of poles become one second-order all-pass
section each, given as (frequency, Q) of the cookbook all-pass design.

    /usr/bin/python3 scripts/gen/gen_phase_shifter.py            fit again and rewrite
    /usr/bin/python3 scripts/gen/gen_phase_shifter.py --check    exit 1 unless the committed
                                                                 table keeps 90 +- 0.05 degrees
"""
import math
import os
import re
import sys

import numpy as np
from scipy import optimize, signal

FS = 44100.0
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "dsp", "filters", "NPhaseShifterTable.h")
FREQS = np.geomspace(50.0, 15000.0, 300)


def first_order_phase(poles):
    z = np.exp(-2j * np.pi * FREQS / FS)
    h = np.ones_like(z)
    for p in poles:
        h = h * (-p + z) / (1 - p * z)
    return np.unwrap(np.angle(h))


def pole_error(logf):
    t = np.tan(np.pi * np.exp(logf) / FS)
    p = (1 - t) / (1 + t)
    d = np.degrees(first_order_phase(p[0::2]) - first_order_phase(p[1::2]))
    d = d - 360 * np.round((d + 90) / 360)
    return d + 90


def fit():
    x = np.log(np.geomspace(15.0, 19000.0, 16))
    lb, ub = np.log(np.full(16, 3.0)), np.log(np.full(16, 21500.0))
    x = optimize.least_squares(pole_error, x, bounds=(lb, ub), max_nfev=20000).x
    for _ in range(8):
        r = optimize.minimize(lambda y: np.max(np.abs(pole_error(y))), x, method="Nelder-Mead",
                              options={"maxiter": 20000, "xatol": 1e-9, "fatol": 1e-12})
        x = np.clip(r.x, lb, ub)
    t = np.tan(np.pi * np.exp(x) / FS)
    return (1 - t) / (1 + t)


def section(p1, p2):
    alpha = (1 - p1 * p2) / (1 + p1 * p2)
    c = (p1 + p2) * (1 + alpha) / 2
    w = math.acos(max(-1.0, min(1.0, c)))
    return w * FS / (2 * math.pi), math.sin(w) / (2 * alpha)


def cookbook_allpass(f, q):
    w = 2 * math.pi * f / FS
    al = math.sin(w) / (2 * q)
    cw = math.cos(w)
    return [1 - al, -2 * cw, 1 + al], [1 + al, -2 * cw, 1 - al]


def chain_phase(sections):
    h = np.ones(len(FREQS), dtype=complex)
    for f, q in sections:
        b, a = cookbook_allpass(f, q)
        h = h * signal.freqz(b, a, worN=FREQS, fs=FS)[1]
    return np.unwrap(np.angle(h))


def table_error(rows):
    # Sections 1, 3, 5, 7 form chain A, sections 2, 4, 6, 8 chain B.
    d = np.degrees(chain_phase(rows[0::2]) - chain_phase(rows[1::2]))
    d = np.mod(d + 180, 360) - 180
    return np.max(np.abs(np.abs(d) - 90))


def main():
    if "--check" in sys.argv[1:]:
        text = open(OUT).read()
        rows = [(float(a), float(b)) for a, b in re.findall(r"\{([-0-9.e+]+), ([-0-9.e+]+)\}", text)]
        err = table_error(rows) if len(rows) == 8 else 1e9
        if err > 0.05:
            print("phase shifter table misses 90 degrees by %g" % err, file=sys.stderr)
            sys.exit(1)
        return
    p = fit()
    a, b = np.sort(p[0::2])[::-1], np.sort(p[1::2])[::-1]
    rows = []
    for k in range(4):
        rows.append(section(a[2 * k], a[2 * k + 1]))
        rows.append(section(b[2 * k], b[2 * k + 1]))
    err = table_error(rows)
    with open(OUT, "w") as f:
        f.write("#pragma once\n\n")
        f.write("// Made by scripts/gen/gen_phase_shifter.py: (frequency Hz, Q) of the eight all-pass\n")
        f.write("// sections at 44100 Hz; odd rows form one chain, even rows the other. The chains stay\n")
        f.write("// 90 degrees apart within %.3f degrees from 50 Hz to 15 kHz.\n" % err)
        f.write("static constexpr double kPhaseShifterSections[8][2] = {\n")
        for fr, q in rows:
            f.write("    {%.17g, %.17g},\n" % (fr, q))
        f.write("};\n")


if __name__ == "__main__":
    main()
