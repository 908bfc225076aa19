#!/usr/bin/python3
# Magnitudes of the Hann-windowed frames a spectrogram shows, from the sound file itself.
# Arguments: wav path, FFT size N, columns C, first frame, last frame, output path.
# Each output line holds the N/2 magnitudes of one column, each divided by the window's
# sum; bin 0 pairs the DC and Nyquist terms. stdout: the loudest bin's level in dB and
# its index for the middle column.
import sys

import numpy as np
from scipy.io import wavfile

path, n, columns, first, last, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), \
    int(sys.argv[5]), sys.argv[6]
rate, data = wavfile.read(path)
x = data.astype(np.float64) if data.ndim == 1 else data[:, 0].astype(np.float64)
window = 0.5 - 0.5 * np.cos(2 * np.pi * np.arange(n) / (n - 1))
lines = []
middle = None
for c in range(columns):
    pos = first + int((c * (last - first)) / (columns - 1)) if columns > 1 else first
    frame = np.zeros(n)
    for k in range(n - 1):
        s = pos - n // 2 + k
        if 0 <= s < len(x):
            frame[k] = x[s]
    spectrum = np.fft.rfft(frame * window)
    m = np.abs(spectrum[: n // 2])
    m[0] = np.hypot(spectrum[0].real, spectrum[n // 2].real)
    m /= window.sum()
    lines.append(' '.join(repr(float(v)) for v in m))
    if c == columns // 2:
        middle = m
with open(out, 'w') as f:
    f.write('\n'.join(lines) + '\n')
k = int(np.argmax(middle))
print('%.6f %d' % (20 * np.log10(middle[k]), k))
