#!/usr/bin/python3
"""Reference levels of the audio level analyser: for a 16-bit WAV file, the marks in
seconds and the window length in seconds, the points (x from 0 to 1, y normalised to the
loudest window) of channel 0, one "x y" line each, printed with 17 digits."""
import sys
import wave

import numpy as np


def main(path, start, end, detail):
    with wave.open(path, 'rb') as w:
        rate = w.getframerate()
        channels = w.getnchannels()
        assert w.getsampwidth() == 2
        data = np.frombuffer(w.readframes(w.getnframes()), dtype='<i2').reshape(-1, channels)
    left = data[:, 0].astype(np.float64) / 32768.0
    frames = len(left)
    s = int(np.clip(np.rint(start * rate), 0, frames - 1))
    e = int(np.clip(np.rint(end * rate), 0, frames - 1))
    step = max(1, int(np.rint(detail * rate)))
    starts = np.arange(0, max(e - s, 0), step)
    levels = np.array([np.max(np.abs(left[s + k:s + k + step])) for k in starts])
    peak = max(levels.max() if len(levels) else 0.0, 1e-10)
    for k, level in zip(starts, levels):
        print('%.17g %.17g' % (k / (e - s), level / peak))


if __name__ == '__main__':
    main(sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]))
