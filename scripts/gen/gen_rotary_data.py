#!/usr/bin/python3
"""Makes the rotary module's product data under resources/rotary/.

    scripts/gen/gen_rotary_data.py            rewrite the files
    scripts/gen/gen_rotary_data.py --check    exit 1 if a committed file differs

materials/RotaryIR<id>: 64 cabinet responses, mono 24-bit PCM WAV at 44100 Hz,
2504 to 8672 frames, decaying filtered noise (numpy's PCG64 seeded with
SEED + file index). "<material>A" is the front colour (brighter low-pass),
"<material>B" the back colour (darker low-pass), "<material>" the reflections
(band-pass) and "AmbWood1".."4" the longer ambience tails. Each is scaled to
unit energy, so a full convolution keeps the level of white noise.

data/ir<rate>: the simulator banks for 44100, 48000, 88200 and 96000 Hz with
L = 512, 557, 1024, 1114 samples and K = 256 responses, one per rotor angle
2πk/K. Each renders the speaker model: a cone of radius r circling the axis
(position (r sin a, -r cos a)), heard by the microphone at (W, -h) inside a
cabinet with side walls at x = ±1 and the back wall at y = c: the direct path
and the three image paths (back wall, near and far side wall), each with the
level λ^(d - |Rm - r|) and the delay d·τ·fs as a band-limited fractional delay
(Blackman-windowed sinc, 32 taps), coloured by one short fixed cabinet
response (three decaying cosines, a rate-independent function of time) and
faded out over the last eighth. Stream: int32 rate, L, K, 0, K·L, then the
float32 samples. data/irGain: int32 K, then K float32 level factors: each
response's RMS at 44100 Hz mapped linearly onto 1.46..3.13.

files.cmake lists every file for the build, which packs them with zn-rlib.
"""
import io
import os
import struct
import sys
import wave

import numpy as np
from scipy import signal

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "rotary")
SEED = 0x2B07A

MATERIALS = ["Wood1", "Wood2", "Wood3", "Wood4", "Wood5", "Wood6", "Wood7", "Bamboo1", "Bamboo2", "Steel1",
             "Steel2", "Glass1", "Glass2", "Paper1", "Paper2", "Plastic1", "Plastic2", "Textile1", "Textile2",
             "Leather1"]
AMBIENCES = ["AmbWood1", "AmbWood2", "AmbWood3", "AmbWood4"]
MATERIAL_RATE = 44100

BANKS = [(44100, 512), (48000, 557), (88200, 1024), (96000, 1114)]
K = 256
# Geometry of the rendered speaker (units of half the cabinet width).
WIDTH = 0.8           # microphone at (WIDTH, -DEPTH_IN_FRONT)
DEPTH_IN_FRONT = 0.5
RADIUS = 0.64         # 0.9 × 60 % + 0.1
BACK_WALL = 1.0       # cabinet depth 100 %
TREMOLO = 0.6
TAU = 0.001           # seconds of delay per unit of distance
SINC_HALF = 16
GAIN_LOW, GAIN_HIGH = 1.46, 3.13


# ---- cabinet materials ----

def material_files():
    """(name, frames as float64) for the 64 cabinet responses."""
    kinds = []
    for ambience in AMBIENCES:
        kinds.append((ambience, "ambience"))
    for material in MATERIALS:
        kinds.append((material, "reflections"))
        kinds.append((material + "A", "front"))
        kinds.append((material + "B", "back"))
    files = []
    for index, (ident, kind) in enumerate(kinds):
        rng = np.random.default_rng(SEED + index)
        fs = MATERIAL_RATE
        if kind == "ambience":
            frames = 7000 + int(rng.integers(0, 1673))
            decay = 0.060 + 0.030 * rng.random()
            b, a = signal.butter(2, [200.0 + 200 * rng.random(), 5000.0 + 3000 * rng.random()], "bandpass", fs=fs)
        elif kind == "reflections":
            frames = 3000 + int(rng.integers(0, 3000))
            decay = 0.020 + 0.025 * rng.random()
            b, a = signal.butter(2, [300.0 + 300 * rng.random(), 2500.0 + 2500 * rng.random()], "bandpass", fs=fs)
        elif kind == "front":
            frames = 2504 + int(rng.integers(0, 1500))
            decay = 0.010 + 0.015 * rng.random()
            b, a = signal.butter(2, 3000.0 + 6000 * rng.random(), "lowpass", fs=fs)
        else:
            frames = 2504 + int(rng.integers(0, 1500))
            decay = 0.010 + 0.015 * rng.random()
            b, a = signal.butter(2, 700.0 + 1800 * rng.random(), "lowpass", fs=fs)
        if ident == "AmbWood4":
            frames = 8672
        if ident == "Wood1A":
            frames = 2504
        noise = rng.standard_normal(frames)
        shaped = signal.lfilter(b, a, noise)
        t = np.arange(frames) / fs
        ir = shaped * np.exp(-t / decay)
        ir /= np.sqrt(np.sum(ir * ir))
        files.append(("RotaryIR" + ident, ir))
    return files


def wav_bytes(samples, rate):
    ints = np.clip(np.round(samples * 8388607.0), -8388608, 8388607).astype(np.int64)
    raw = bytearray()
    for v in ints:
        raw += int(v & 0xFFFFFF).to_bytes(3, "little")
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(3)
        w.setframerate(rate)
        w.writeframes(bytes(raw))
    return out.getvalue()


# ---- simulator banks ----

def cabinet_colour(fs, seconds=0.002):
    t = np.arange(int(np.ceil(seconds * fs))) / fs
    parts = [(1.0, 700.0, 0.0006), (0.6, 1900.0, 0.0004), (0.35, 3400.0, 0.00025)]
    return sum(a * np.exp(-t / tau) * np.cos(2 * np.pi * f * t) for a, f, tau in parts)


def fractional_delay(delay, length):
    h = np.zeros(length)
    base = int(np.floor(delay))
    n = np.arange(base - SINC_HALF + 1, base + SINC_HALF + 1)
    x = n - delay
    window = 0.42 + 0.5 * np.cos(np.pi * x / SINC_HALF) + 0.08 * np.cos(2 * np.pi * x / SINC_HALF)
    taps = np.sinc(x) * window
    keep = (n >= 0) & (n < length)
    h[n[keep]] += taps[keep]
    return h


def paths(angle):
    """(distance, weight) of the direct and three image paths at a rotor angle."""
    X = RADIUS * np.sin(angle)
    Y = -RADIUS * np.cos(angle)
    W, h, c = WIDTH, DEPTH_IN_FRONT, BACK_WALL
    images = [
        (W, -h),             # direct
        (W, 2 * c + h),      # back wall
        (2 - W, -h),         # near side wall (x = +1)
        (-2 - W, -h),        # far side wall (x = -1)
    ]
    rm = np.hypot(W, h)
    lam = 1.0 - 0.8 * TREMOLO * TREMOLO
    out = []
    for mx, my in images:
        d = np.hypot(X - mx, Y - my)
        out.append((d, lam ** (d - abs(rm - RADIUS))))
    return out


def bank(fs, length):
    colour = cabinet_colour(fs)
    fade = np.ones(length)
    tail = length // 8
    fade[length - tail:] = 0.5 + 0.5 * np.cos(np.pi * np.arange(1, tail + 1) / tail)
    responses = np.zeros((K, length))
    for k in range(K):
        dry = np.zeros(length)
        for d, level in paths(2 * np.pi * k / K):
            dry += level * fractional_delay(d * TAU * fs, length)
        responses[k] = np.convolve(dry, colour)[:length] * fade
    return responses


def bank_files():
    banks = {fs: bank(fs, length) for fs, length in BANKS}
    reference = banks[44100]
    # The loudest angle at 44100 Hz gets unit energy after the simulator's 1.6.
    scale = 1.0 / (1.6 * np.sqrt(np.max(np.sum(reference * reference, axis=1))))
    files = []
    for fs, length in BANKS:
        data = (banks[fs] * scale).astype("<f4")
        header = struct.pack("<5i", fs, length, K, 0, K * length)
        files.append(("ir%d" % fs, header + data.tobytes()))
    rms = np.sqrt(np.mean(reference * reference, axis=1))
    gains = GAIN_LOW + (rms - rms.min()) / (rms.max() - rms.min()) * (GAIN_HIGH - GAIN_LOW)
    files.append(("irGain", struct.pack("<i", K) + gains.astype("<f4").tobytes()))
    return files


def outputs():
    out = {}
    materials = material_files()
    for name, ir in materials:
        out["materials/" + name] = wav_bytes(ir, MATERIAL_RATE)
    banks = bank_files()
    for name, data in banks:
        out["data/" + name] = data
    lines = ["# Made by scripts/gen/gen_rotary_data.py; do not edit.",
             "set(ZN_ROTARY_MATERIAL_FILES"]
    lines += ["  " + name for name, _ in materials] + [")", "set(ZN_ROTARY_DATA_FILES"]
    lines += ["  " + name for name, _ in banks] + [")", ""]
    out["files.cmake"] = "\n".join(lines).encode()
    return out


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for relative, data in sorted(outputs().items()):
        path = os.path.join(ROOT, relative)
        if check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(relative)
            except OSError:
                stale.append(relative)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if stale:
        print("stale: " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
