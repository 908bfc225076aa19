#!/usr/bin/python3
"""Writes tests/dsp/dynamics/data/amp_reference.txt: the amplifier model computed independently
in float64 with scipy (Butterworth designs, sosfilt) and numpy's Chebyshev polynomials, for a
fixed test signal and four settings. Line format: case index value.
Run: /usr/bin/python3 scripts/gen/gen_saturation_amp.py (--check: exit 1 if the committed data differs).
"""
import os
import numpy as np
from numpy.polynomial import chebyshev as C
from scipy import signal

from generated_file import write_or_check

RATE = 48000.0
N = 480

def test_signal():
    # The test computes the same formula in double and rounds to float.
    i = np.arange(N, dtype=np.float64)
    x = 0.8 * np.sin(2 * np.pi * 220.0 * i / RATE) + 0.15 * np.sin(2 * np.pi * 3100.0 * i / RATE + 0.3)
    return x.astype(np.float32).astype(np.float64)

def clip_curve(mode, u):
    # Normalised curves: Clip 2 (mode 5) and Clip 3 (mode 6), clipping at |u| >= 1.
    a = np.minimum(np.abs(u), 1.0)
    if mode == 5:
        c = a * (a * a + 3.0) / (3.0 * a * a + 1.0)
    else:
        c = np.arctan(2 * np.pi * a) / np.arctan(2 * np.pi)
    return np.sign(u) * c

def saturate(mode, x, mix, even):
    y = clip_curve(mode, x)
    e = y - x
    d = np.minimum(np.abs(y), np.abs(e))
    return x + mix * (e + even * d * d)

def harmonics(x, w):
    # weights of harmonics 1..5; even terms relative to their value at 0, fundamental unclamped
    u = np.clip(x, -1.0, 1.0)
    out = w[0] * x
    for k in range(2, 6):
        coef = np.zeros(k + 1)
        coef[k] = 1.0
        out = out + w[k - 1] * (C.chebval(u, coef) - C.chebval(0.0, coef))
    return out

def amp(x, amp_type, drive, character, oversample):
    d = drive * drive
    mode = 5 if amp_type == 0 else 6
    w = [1.0, 0.0, -d * character, 0.0, 1.2 * d if amp_type == 2 else d]
    shape = (1 - character) + character * (1.07280905924 + 0.036371507976 * d - 0.00296672684567 * d * d)
    level = 0.0649834137338 + 47.040933354 * d - 46.6135516388 * d * d + 17.5264136643 * d ** 3
    gain = 10.0 ** (-shape * level / 20.0)
    if oversample:
        sos = signal.butter(16, min(RATE / 2, 20000.0), fs=8 * RATE, output="sos")
        up = np.zeros(8 * len(x))
        up[::8] = 8.0 * x
        w8 = signal.sosfilt(sos, up)
        w8 = harmonics(saturate(mode, w8, d, 2 * character + 1), w)
        if amp_type > 1:
            w8 = np.clip(w8, -1.0, 1.0)
        y = signal.sosfilt(sos, w8)[::8]
    else:
        y = harmonics(saturate(mode, x, d, 2 * character + 1), w)
        if amp_type > 1:
            y = np.clip(y, -1.0, 1.0)
    y = y * gain
    hp = signal.butter(2, 10.0, btype="highpass", fs=RATE, output="sos")
    return signal.sosfilt(hp, y)

CASES = [
    # name, type, drive, character, oversample
    ("clean", 0, 0.0, 0.0, False),
    ("vintage1", 0, 0.8, 0.3, False),
    ("modern_os", 2, 1.0, 0.5, True),
    ("vintage2_os", 1, 0.6, 1.0, True),
]

def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    out = os.path.join(root, "tests", "dsp", "dynamics", "data", "amp_reference.txt")
    x = test_signal()
    text = ["# made by scripts/gen/gen_saturation_amp.py (numpy %s, scipy %s)\n"
            % (np.__version__, __import__("scipy").__version__)]
    for name, t, drive, character, os_ in CASES:
        y = amp(x, t, drive, character, os_)
        for i, v in enumerate(y):
            text.append("%s %d %.9e\n" % (name, i, v))
    write_or_check(out, "".join(text))

if __name__ == "__main__":
    main()
