#!/usr/bin/python3
"""Writes tests/dsp/spectral/data/windows_reference.txt: window values from numpy/scipy for
the types that have a counterpart. Line format: type n parameter index value.
Kaiser centres on n/2 and scales by n, so it equals numpy's kaiser(n + 1, beta)[:n].
Run: /usr/bin/python3 scripts/gen/gen_windows_reference.py (--check: exit 1 if the committed data differs).
"""
import os
import numpy as np
from scipy.signal import windows

from generated_file import write_or_check

def rows():
    for n in (8, 33, 256):
        yield "Hann", n, 0, np.hanning(n)
        yield "Blackman", n, 0, np.blackman(n)
        yield "Hamming", n, 0, windows.general_hamming(n, 0.53836, sym=True)
        yield "Gauss", n, 0, windows.gaussian(n, std=(n - 1) / 5.0, sym=True)
        for a in (170.0, 50.0):
            beta = 0.1102 * (a - 8.7)
            yield "Kaiser", n, a, np.kaiser(n + 1, beta)[:n]

def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    out = os.path.join(root, "tests", "dsp", "spectral", "data", "windows_reference.txt")
    text = ["# made by scripts/gen/gen_windows_reference.py (numpy %s, scipy windows)\n" % np.__version__]
    for name, n, a, w in rows():
        for i, v in enumerate(w):
            text.append("%s %d %g %d %.9g\n" % (name, n, a, i, v))
    write_or_check(out, "".join(text))

if __name__ == "__main__":
    main()
