#!/usr/bin/python3
"""Writes tests/dsp/spectral/data/autocorrelation_lags.txt: for fixed test frames, the lag
that the autocorrelation pitch rule picks from numpy's correlate (double precision):
skip to the first negative value, then to the next positive one (start s, at least 3), and
take the lag of the largest |r| from s on (n - 1 when no such start exists); -1 for a frame
whose r[0] is at most 1e-5.
Line format: name n lag bin. Run: /usr/bin/python3 scripts/gen/gen_pitch_reference.py [--check]
"""
import os
import sys
import numpy as np

FS = 48000.0

def frame(name, n):
    # The test computes the same formulas in double and rounds to float.
    i = np.arange(n, dtype=np.float64)
    if name == "sine440":
        x = np.sin(2 * np.pi * 440.0 * i / FS)
    elif name == "two1234":
        x = np.sin(2 * np.pi * 1234.5 * i / FS) + 0.5 * np.sin(2 * np.pi * 2469.0 * i / FS + 0.3)
    elif name == "harmonics150":
        x = sum(np.sin(2 * np.pi * 150.0 * h * i / FS) / h for h in (1, 2, 3))
    elif name == "noisy200":
        x = np.sin(2 * np.pi * 200.0 * i / FS) + 0.3 * (((i * 7919) % 101) / 101.0 - 0.5)
    elif name == "silence":
        x = np.zeros(n)
    else:
        raise ValueError(name)
    return x.astype(np.float32)

def lag_of(x):
    n = len(x)
    xd = x.astype(np.float64)
    r = np.correlate(xd, xd, mode="full")[n - 1:]
    if r[0] <= 1e-5:
        return -1, -1
    s = 1
    while s < n and r[s] >= 0:
        s += 1
    while s < n and r[s] <= 0:
        s += 1
    s = max(s, 3)
    lag = s + int(np.argmax(np.abs(r[s:]))) if s < n else n - 1
    return lag, n // lag

CASES = [(name, n) for name in ("sine440", "two1234", "harmonics150", "noisy200", "silence") for n in (1024, 4096)]

def render():
    lines = ["# made by scripts/gen/gen_pitch_reference.py (numpy %s correlate)" % np.__version__]
    for name, n in CASES:
        lag, b = lag_of(frame(name, n))
        lines.append("%s %d %d %d" % (name, n, lag, b))
    return "\n".join(lines) + "\n"

def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    out = os.path.join(root, "tests", "dsp", "spectral", "data", "autocorrelation_lags.txt")
    text = render()
    if "--check" in sys.argv:
        body = lambda t: [l for l in t.splitlines() if not l.startswith("#")]
        with open(out) as f:
            if body(f.read()) != body(text):
                print("autocorrelation_lags.txt is out of date")
                return 1
        print("autocorrelation_lags.txt is up to date")
        return 0
    with open(out, "w") as f:
        f.write(text)
    return 0

if __name__ == "__main__":
    sys.exit(main())
