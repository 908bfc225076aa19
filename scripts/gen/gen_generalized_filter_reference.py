#!/usr/bin/python3
"""Writes tests/dsp/filters/generalized/data/generalized_reference.txt: reference data for the
generalized filter tests, made independently of the C++ code.

    /usr/bin/python3 scripts/gen/gen_generalized_filter_reference.py           write the file
    /usr/bin/python3 scripts/gen/gen_generalized_filter_reference.py --check   exit 1 if it differs

Blocks:
  butter <low|high> <order> <freqHz> <rateHz>        then  m <freqHz> <dB>  lines
      |H| of scipy.signal.butter(order) by sosfreqz.
  response <name> <type> <freqHz> <rateHz> <q> <gainDb> <character>   then  m lines, then
      peak <freqHz> <dB> lines: |H| of the expected section structure (cookbook sections,
      scipy.signal.sosfreqz; parallel branches summed) on a log grid, and its peaks
      (scipy.signal.find_peaks).
  polymorph <type> <character> <freqHz> <rateHz> <q> <gainDb>   then  section <kind> <freqHz>
      <gainDb> <q> lines and, for the comb forms, comb <feedback> then tap <ratio> <multiplier>
      <offset> lines: the structure drawn by the polymorph generator, re-implemented here.
"""
import math
import os
import sys

import numpy as np
from scipy import signal

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from gen_filter_reference import rbj  # noqa: E402  (cookbook sections written out independently)

OUT = os.path.join(HERE, "..", "..", "tests", "dsp", "filters", "generalized", "data", "generalized_reference.txt")

KIND = {"peak": 0, "lowpass": 4, "highpass": 5, "lowpass6": 6, "highpass6": 7, "bandpass": 8}


def butter_qs(n):
    return [1.0 / (2.0 * math.sin((2 * k - 1) * math.pi / (4 * n))) for k in range(1, n + 1)]


def sos_of(sections, fs):
    rows = []
    for kind, g, f, q in sections:
        b, a = rbj(kind, g, f, fs, q)
        rows.append([b[0] / a[0], b[1] / a[0], b[2] / a[0], 1.0, a[1] / a[0], a[2] / a[0]])
    return np.array(rows)


def grid(fs, n=1500):
    return np.geomspace(20.0, 0.49 * fs, n)


def peak_series(f0, q, g, m, linear, fs, first):
    out = []
    fmax = 0.499 * fs
    f = f0
    for s in range(first, 10):
        out.append(("peak", g, f, q))
        nxt = (s + 2) * f0 if linear else 2.0 * f
        if nxt >= fmax:
            g = 0.0
        else:
            q = max(0.9 * q + 2.0, 2.0) if linear else max(q, 2.0)
            g *= m
        f = min(nxt, fmax)
    return out


def chain_response(sections, fs, freqs):
    _, h = signal.sosfreqz(sos_of(sections, fs), worN=freqs, fs=fs)
    return h


def formant_response(branches, fs, freqs):
    total = np.zeros(len(freqs), dtype=complex)
    for kind, f, q, scale in branches:
        b, a = rbj(kind, 0.0, f, fs, q)
        _, h = signal.freqz([scale * v for v in b], a, worN=freqs, fs=fs)
        total += h
    return total


VOWELS = [(220.0, math.log(9) / math.log(1000), 85.0 / 33.0)]
AEIOU = [[(743, 1002), (1278, 1549), (2483, 2959)], [(588, 672), (1745, 2242), (2566, 3018)],
         [(297, 361), (2150, 2583), (2925, 3378)], [(580, 715), (947, 1073), (2525, 2981)],
         [(345, 461), (799, 763), (2351, 2902)]]


def expected(name, t, F, fs, q, G, c):
    """The section structure each case should have, from the written description."""
    if t in (57, 58):
        m = math.sqrt(abs(c)) * (1 if t == 57 else -1)
        return "chain", peak_series(F, q, G, m, False, fs, 0)
    if t == 61:
        return "chain", [("lowpass", 0.0, F, q * math.sqrt(2) * butter_qs(1)[0])] + \
            peak_series(F / (2 * c + 2), q, G, 1 - 0.3 * c, False, fs, 1)
    if t == 85:
        base, expo, ratio = VOWELS[0]
        f1 = base * (F / 20.0) ** expo
        w = max(q, 1 / math.sqrt(2))
        return "parallel", [("bandpass", f1, q, w * 10 ** (G / 20)), ("bandpass", f1 * ratio * (0.8 + 0.4 * c), q, w)]
    if t == 90:
        i = min(int(4 * c), 3)
        u = min(max(math.log(F / 20.0) / math.log(1000.0), 0.0), 1.0)
        tt = 4 * c - i
        L = math.log(q)
        P = sum(k * L ** e for e, k in enumerate([2.32997557457, 1.97209724113, 0.70609875694, 0.057354371417,
                                                  -0.0158970100757, -0.00236427085649, -0.0000885471210328]))
        br = []
        for j in range(3):
            lo = AEIOU[i][j][0] + tt * (AEIOU[i + 1][j][0] - AEIOU[i][j][0])
            hi = AEIOU[i][j][1] + tt * (AEIOU[i + 1][j][1] - AEIOU[i][j][1])
            br.append(("bandpass", lo + u * (hi - lo), q, P))
        return "parallel", br
    raise ValueError(name)


RESPONSES = [
    ("harmonics_c0", 57, 40.0, 48000.0, 2.0, 12.0, 0.0),
    ("harmonics_c1", 57, 40.0, 48000.0, 2.0, 12.0, 1.0),
    ("harmonics_swap_c1", 58, 40.0, 48000.0, 2.0, 12.0, 1.0),
    ("subx12_c0", 61, 1000.0, 48000.0, 2.0, 12.0, 0.0),
    ("subx12_c1", 61, 1000.0, 48000.0, 2.0, 12.0, 1.0),
    ("formantA_20", 85, 20.0, 48000.0, 4.0, 0.0, 0.5),
    ("formantA_20000", 85, 20000.0, 48000.0, 4.0, 0.0, 0.5),
    ("aeiou_c1", 90, 1000.0, 48000.0, 4.0, 0.0, 1.0),
    ("aeiou_c0125", 90, 1000.0, 48000.0, 4.0, 0.0, 0.125),
]


# ---- the polymorph generator ----

class Rand:
    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF

    def draw(self):
        self.s = (self.s * 214013 + 2531011) & 0xFFFFFFFF
        return (self.s >> 16) & 32767


def U(r):
    return r % 32767


def U3(u):
    return 1.0 + 3.0 * u / 32767.0


def S(u):
    return 2.0 * u / 32767.0 - 1.0


TAPS = [1.0, 3 / 2, 2 / 3, 5 / 3, 7 / 5, 11 / 7, 13 / 7, 13 / 11]


def polymorph(c, F, fs, Q, G):
    g = Rand(int(c * 32767))
    secs = []
    a = g.draw() & 7
    if a == 1:
        secs.append(("lowpass", 0.0, F, Q))
    elif a == 2:
        secs.append(("lowpass", 0.0, min(2 * F, 0.4999 * fs), Q))
    elif a == 3:
        secs.append(("lowpass", 0.0, min(F * U3(U(g.draw())), 0.4999 * fs), Q))
    elif a == 4:
        secs.append(("lowpass6", 0.0, F, Q))
    elif a >= 5:
        qs = butter_qs(a - 4)
        secs += [("lowpass", 0.0, F, Q * math.sqrt(2) * qs[0] if k == 0 else qs[k]) for k in range(a - 4)]
    b = g.draw() & 7
    if b == 0:
        secs.append(("highpass", 0.0, max(F / U3(U(g.draw())), 20.0), Q))
    elif b == 1:
        secs.append(("highpass", 0.0, F / 2, Q))
    elif b == 2:
        secs.append(("highpass6", 0.0, F / 2, Q))
    elif b == 3:
        secs.append(("highpass", 0.0, F / 4, Q))
    p = g.draw() & 7
    subs = {2: [0.66666666, 0.5, 0.33333333], 3: [0.5, 0.33333333], 4: [0.33333333]}.get(p, [])
    for r in subs:
        secs.append(("peak", G * S(U(g.draw())), F * r, Q))
    if p != 0:
        u1 = U(g.draw())
        u2 = U(g.draw())
        secs.append(("peak", G * S(u1), F / U3(u2), Q))
    e = g.draw() & 3
    if e in (1, 2):
        u1 = U(g.draw())
        u2 = U(g.draw())
        secs += peak_series(F / U3(u1), Q, G, 1 - 0.3 * u2 / 32767.0, e == 2, fs, len(secs))
    elif e == 3:
        secs.append(("peak", G, F, Q))
    return (a, b, p, e), secs


def polymorph_comb(N, c, F, fs):
    g = Rand(int(c * 32767 / N))
    spread = 0.5 + U(g.draw()) / 32767.0
    taps = []
    for _ in range(N):
        ratio = TAPS[g.draw() & 7] * spread
        taps.append([ratio, S(U(g.draw()))])
    sel = g.draw() & 3
    fc = [F, max(F / 4, 20.0), max(F / 2, 20.0), None][sel]
    if sel == 3:
        fc = max(F * U(g.draw()) / 32767.0, 20.0)
    feedback = U(g.draw()) * (1.99 / N) / 32767.0 - 0.995 / N
    max_slots = 3 * math.ceil(0.05 * fs)
    for t in taps:
        t.append(max(-fs * t[0] / fc, 1 - max_slots))
    return feedback, taps


def main():
    lines = ["# generated by scripts/gen/gen_generalized_filter_reference.py (numpy %s, scipy %s)"
             % (np.__version__, __import__("scipy").__version__)]
    for btype in ("low", "high"):
        for n in range(2, 11):
            for F in (50.0, 1000.0, 15000.0):
                for fs in (44100.0, 48000.0, 96000.0):
                    sos = signal.butter(2 * n, F, btype=btype, output="sos", fs=fs)
                    pts = sorted(set(round(F * k, 6) for k in (0.1, 0.25, 0.5, 0.8, 0.95, 1.0, 1.05, 1.25, 2.0, 4.0)
                                     if 5.0 < F * k < 0.49 * fs))
                    _, h = signal.sosfreqz(sos, worN=pts, fs=fs)
                    lines.append("butter %s %d %.17g %.17g" % (btype, 2 * n, F, fs))
                    lines += ["m %.17g %.17g" % (f, 20 * math.log10(max(abs(v), 1e-300))) for f, v in zip(pts, h)]
    for name, t, F, fs, q, G, c in RESPONSES:
        form, parts = expected(name, t, F, fs, q, G, c)
        freqs = grid(fs)
        h = chain_response(parts, fs, freqs) if form == "chain" else formant_response(parts, fs, freqs)
        db = 20 * np.log10(np.abs(h))
        lines.append("response %s %d %.17g %.17g %.17g %.17g %.17g" % (name, t, F, fs, q, G, c))
        lines += ["m %.17g %.17g" % (f, v) for f, v in zip(freqs, db)]
        peaks, _ = signal.find_peaks(db, prominence=0.5)
        lines += ["peak %.17g %.17g" % (freqs[i], db[i]) for i in peaks]
    for t in (115, 116, 117, 118):
        for c in (0.0, 0.25, 0.5, 0.77, 1.0):
            F, fs, Q, G = 1000.0, 48000.0, 1.5, 9.0
            draws, secs = polymorph(c, F, fs, Q, G)
            lines.append("polymorph %d %.17g %.17g %.17g %.17g %.17g  # a b p e = %d %d %d %d"
                         % ((t, c, F, fs, Q, G) + draws))
            lines += ["section %d %.17g %.17g %.17g" % (KIND[k], f, g, q) for k, g, f, q in secs]
            if t > 115:
                feedback, taps = polymorph_comb({116: 1, 117: 2, 118: 4}[t], c, F, fs)
                lines.append("comb %.17g" % feedback)
                lines += ["tap %.17g %.17g %.17g" % tuple(tp) for tp in taps]
    text = "\n".join(lines) + "\n"
    if "--check" in sys.argv[1:]:
        with open(OUT) as f:
            if f.read() != text:
                print("%s differs from its generator" % OUT)
                sys.exit(1)
        return
    with open(OUT, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
