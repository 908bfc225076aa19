#!/usr/bin/python3
"""Designs the oversampler's half-band stages and writes dsp/oversampling/NOversamplerCoefficients.cpp.

    scripts/gen/gen_oversampler.py            rewrite the source
    scripts/gen/gen_oversampler.py --check    exit 1 if the committed source differs

Each 2x stage is a linear-phase half-band FIR h of length 4m+3: centre tap 1/2,
every other odd-offset tap zero, the even taps g/2 where g (length 2m+2) is an
equiripple design (scipy's remez) approximating 1 on [0, 2 fp]. So
H(f) + H(1/2 - f) = 1: the stop band mirrors the pass band about a quarter of
the stage's high rate. Stage 1 passes 0..20 kHz and stops from 28 kHz at a
48 kHz host; later stages pass 0..28 kHz of that host and stop where their
images would fold back onto it. Each m is the smallest whose pass band ripple
is below 0.01 dB and whose stop band is at least 92 dB down.
"""
import os
import sys

import numpy as np
from scipy import signal

HOST = 48000.0
STAGES = [  # (high rate / host rate, pass band edge in Hz at a 48 kHz host)
    (2, 20000.0),
    (4, 28000.0),
    (8, 28000.0),
]


def halfband(m, fp):
    g = signal.remez(2 * m + 2, [0, 2 * fp], [1], fs=1)
    h = np.zeros(4 * m + 3)
    h[0::2] = g / 2
    h[2 * m + 1] = 0.5
    return g / 2, h


def design(fp):
    for m in range(1, 64):
        taps, h = halfband(m, fp)
        w, H = signal.freqz(h, worN=1 << 15, fs=1)
        a = np.abs(H)
        passband = a[w <= fp]
        stopband = a[w >= 0.5 - fp]
        ripple = 20 * np.log10(passband.max() / passband.min())
        stop = 20 * np.log10(stopband.max())
        if ripple < 0.01 and stop < -92:
            return taps, ripple, stop
    raise SystemExit("no half-band design meets the limits")


def source():
    lines = [
        "// Made by scripts/gen/gen_oversampler.py (scipy remez); do not edit.",
        "#include \"dsp/oversampling/NOversamplerCoefficients.h\"",
        "",
        "namespace",
        "{",
    ]
    names = []
    for index, (ratio, edge) in enumerate(STAGES):
        fp = edge / (HOST * ratio)
        taps, ripple, stop = design(fp)
        name = "kStage%d" % (index + 1)
        names.append((name, len(taps)))
        lines.append("// Stage %d (%dx to %dx): %d taps, pass band ripple %.5f dB, stop band %.1f dB." %
                     (index + 1, ratio // 2, ratio, 2 * len(taps) - 1, ripple, stop))
        lines.append("double const %s[%d] = {" % (name, len(taps)))
        for i in range(0, len(taps), 4):
            lines.append("    " + " ".join("%.17g," % v for v in taps[i:i + 4]))
        lines.append("};")
    lines += ["} // namespace", "", "NOversamplerStage const NOversamplerStages[kOversamplerStageCount] = {"]
    for name, count in names:
        lines.append("    {%s, %d}," % (name, count))
    lines += ["};", ""]
    return "\n".join(lines)


def main(argv):
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    path = os.path.join(root, "dsp", "oversampling", "NOversamplerCoefficients.cpp")
    text = source()
    if "--check" in argv:
        with open(path) as f:
            if f.read() != text:
                print("%s differs from what the generator writes" % path)
                return 1
        return 0
    with open(path, "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
