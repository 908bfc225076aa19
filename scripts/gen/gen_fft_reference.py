#!/usr/bin/python3
"""Writes tests/dsp/spectral/data/fft_reference.txt: numpy's rfft of a fixed test signal
for N = 2 .. 16384, in the packed real layout [X0, X(N/2), Re X1, Im X1, ...].
Small sizes keep every value, larger ones 64 evenly spaced packed indices.
Line format: N index value. Run: /usr/bin/python3 scripts/gen/gen_fft_reference.py
(--check: exit 1 if the committed data differs).
"""
import os
import numpy as np

from generated_file import write_or_check

def signal(n):
    # The test computes the same formula in double and rounds to float.
    i = np.arange(n, dtype=np.float64)
    x = np.sin(0.1234567 * i) + 0.25 * np.cos(2.345 * i + 0.5) + ((i * 7919) % 101) / 101.0 - 0.5
    return x.astype(np.float32)

def packed(x):
    X = np.fft.rfft(x.astype(np.float64))
    n = len(x)
    p = np.empty(n)
    p[0] = X[0].real
    p[1] = X[n // 2].real
    p[2::2] = X[1:n // 2].real
    p[3::2] = X[1:n // 2].imag
    return p

def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    out = os.path.join(root, "tests", "dsp", "spectral", "data", "fft_reference.txt")
    text = ["# made by scripts/gen/gen_fft_reference.py (numpy %s rfft)\n" % np.__version__]
    for log2n in range(1, 15):
        n = 1 << log2n
        p = packed(signal(n))
        idx = range(n) if n <= 64 else sorted(set(int(k) for k in np.linspace(0, n - 1, 64)))
        for k in idx:
            text.append("%d %d %.9g\n" % (n, k, p[k]))
    write_or_check(out, "".join(text))

if __name__ == "__main__":
    main()
