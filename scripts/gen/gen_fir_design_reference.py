#!/usr/bin/python3
"""Writes tests/dsp/filters/data/fir_design_reference.txt: windowed-sinc low-passes and the band
impulse responses of the linear-phase crossover built from them, from scipy.

Low-pass of n = taps | 1 taps: scipy.signal.firwin(L, cutoff, window="boxcar", scale=False) (the
plain sinc of active length L) under a Kaiser window of 170 dB side-lobe attenuation
(beta = 0.1102 (170 - 8.7)) sampled as scipy.signal.windows.kaiser(L + 1, beta)[:L], centred
in the n taps. L is n, or with a transition frequency ft the odd int(fs 180 / (ft 4.57 pi)) | 1
when that is smaller.

Crossover of T taps (H = T / 2): band 0 is the low-pass of split 0, the top band the complement
(unit impulse minus) of the last split's low-pass, a middle band i the convolution of the
low-pass of split i with the complement of split i - 1; every response centred on place H.
Lines: "lowpass <cutoff> <rate> <taps> <transition> <n> <active>" then n taps;
"band <bands> <T> <hybrid> <rate> <splits...>" per band "<b> <count>" then the response.
Run: /usr/bin/python3 scripts/gen/gen_fir_design_reference.py (--check: exit 1 if it differs).
"""
import os
import numpy as np
import scipy
import scipy.signal

from generated_file import write_or_check

BETA = 0.1102 * (170.0 - 8.7)  # Kaiser's formula for attenuations above 50 dB


def lowpass(cutoff, rate, taps, transition):
    n = taps | 1
    L = n
    if transition > 0:
        L = min(L, int(rate * 180.0 / (transition * 14.357078426905355)) | 1)
    h = scipy.signal.firwin(L, cutoff, window="boxcar", scale=False, fs=rate)
    h = h * scipy.signal.windows.kaiser(L + 1, BETA)[:L]
    out = np.zeros(n)
    start = (n - L) // 2
    out[start:start + L] = h
    return out, L


def complement(h):
    c = -h.copy()
    c[len(h) // 2] += 1.0
    return c


def crossover(splits, rate, T, hybrid):
    H = T // 2
    lows = [lowpass(np.float32(f), np.float32(rate), H, f if hybrid else -1)[0] for f in splits]
    bands = []
    for b in range(len(splits) + 1):
        # The outer bands keep H of the H + 1 designed taps: the last one is dropped.
        if b == 0:
            r = np.concatenate([np.zeros(H // 2), lows[0][:H]])
        elif b == len(splits):
            r = np.concatenate([np.zeros(H // 2), complement(lows[-1])[:H]])
        else:
            r = np.convolve(lows[b], complement(lows[b - 1]))
        bands.append(np.concatenate([r, np.zeros(T + 1)])[:T + 1])
    return bands


def main():
    lines = ["# scipy %s, numpy %s; scripts/gen/gen_fir_design_reference.py" % (scipy.__version__, np.__version__)]
    for cutoff, rate, taps, transition in [(1000.0, 48000.0, 64, -1.0), (440.0, 44100.0, 128, 15000.0),
                                           (5000.0, 48000.0, 1024, 1000.0), (100.0, 96000.0, 301, -1.0)]:
        h, L = lowpass(cutoff, rate, taps, transition)
        lines.append("lowpass %r %r %d %r %d %d" % (cutoff, rate, taps, transition, len(h), L))
        lines.append(" ".join("%.9g" % v for v in h))
    for splits, rate, T, hybrid in [([1000.0], 48000.0, 256, 0), ([500.0, 4000.0], 48000.0, 512, 0),
                                    ([200.0, 1000.0, 5000.0], 44100.0, 1024, 1)]:
        bands = crossover(splits, rate, T, hybrid)
        lines.append("crossover %d %d %d %r %s" % (len(bands), T, hybrid, rate, " ".join(repr(f) for f in splits)))
        for b, r in enumerate(bands):
            lines.append("%d %d" % (b, len(r)))
            lines.append(" ".join("%.9g" % v for v in r))
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    write_or_check(os.path.join(root, "tests", "dsp", "filters", "data", "fir_design_reference.txt"),
                   "\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
