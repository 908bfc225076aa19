#!/usr/bin/python3
"""scripts/main-job.sh as setup.sh runs it, into a temporary prefix and demo folder.

    main_job_test.py SOURCE_DIR BUILD_DIR

The job must end well with its report and leave the demonstration files. In
demo-out.wav the echo of demo-in.wav's first transient stands 100 ms later
(within 3 samples) at -12 dB (within 0.5 dB) of the transient, on both
channels, measured from the files alone. The state chunk, given back to
zn-host, renders the same output (within float rounding). The report's parameter count is the one the
VST2 face announces, its peak levels are the files' own, and the plug-in is
installed where the prefix says.
"""
import os
import re
import subprocess
import sys
import tempfile

import numpy as np
from scipy.io import wavfile

ECHO_DELAY_S = 0.100
ECHO_GAIN_DB = -12.0
DELAY_TOLERANCE = 3
GAIN_TOLERANCE_DB = 0.5


class Failure(Exception):
    pass


def read(path):
    """Frames x channels as floats in [-1, 1), whatever the WAV's sample type."""
    rate, data = wavfile.read(path)
    if data.dtype == np.int32:
        data = data / 2.0 ** 31
    elif data.dtype == np.int16:
        data = data / 2.0 ** 15
    return rate, np.asarray(data, dtype=np.float64).reshape(len(data), -1)


def check_echo(demo):
    rate_in, x = read(os.path.join(demo, "demo-in.wav"))
    rate_out, y = read(os.path.join(demo, "demo-out.wav"))
    if rate_in != rate_out or x.shape[1] != y.shape[1]:
        raise Failure(f"demo-out.wav is {rate_out} Hz x {y.shape[1]}, demo-in.wav {rate_in} Hz x {x.shape[1]}")
    rate = rate_in
    level = np.abs(x).max(axis=1)
    if level.max() <= 0.0:
        raise Failure("demo-in.wav is silent")
    # The first transient: where the input first rises near its loudest, and its peak just after.
    onset = int(np.argmax(level > 0.1 * level.max()))
    delay = int(round(ECHO_DELAY_S * rate))
    window = int(0.025 * rate)
    for channel in range(x.shape[1]):
        a, b = np.abs(x[:, channel]), np.abs(y[:, channel])
        peak = onset + int(np.argmax(a[onset:onset + window]))
        lo, hi = peak + delay - window, peak + delay + window
        if hi > len(b):
            raise Failure(f"demo-out.wav ends before the first echo ({len(b)} frames)")
        at = lo + int(np.argmax(b[lo:hi]))
        gain_db = 20.0 * np.log10(b[at] / a[peak])
        print(f"channel {channel}: transient at {peak}, echo at +{at - peak} samples, {gain_db:.2f} dB")
        if abs(at - peak - delay) > DELAY_TOLERANCE:
            raise Failure(f"channel {channel}: the echo stands {at - peak} samples after the transient, "
                          f"not {delay}")
        if abs(gain_db - ECHO_GAIN_DB) > GAIN_TOLERANCE_DB:
            raise Failure(f"channel {channel}: the echo is at {gain_db:.2f} dB, not {ECHO_GAIN_DB} dB")


def report_value(report, key):
    match = re.search(rf"^{re.escape(key)}\s+(.*)$", report, re.MULTILINE)
    if match is None:
        raise Failure(f"the report has no '{key}' line:\n{report}")
    return match.group(1)


def check_report(report, build, demo, prefix):
    if not re.fullmatch(r"\d+ samples", report_value(report, "latency")):
        raise Failure("latency: " + report_value(report, "latency"))
    report_value(report, "tail")
    factor = re.search(r"real-time factor (\d+\.\d)", report_value(report, "render"))
    if factor is None or float(factor.group(1)) <= 0.0:
        raise Failure("render: " + report_value(report, "render"))
    announced = subprocess.run([os.path.join(build, "tools", "zn-host"), "params", "--vst2",
                                os.path.join(build, "Zentrave.so")], capture_output=True, text=True, check=True)
    count = re.search(r"^parameters\t(\d+)$", announced.stdout, re.MULTILINE).group(1)
    if report_value(report, "host-visible params") != count:
        raise Failure(f"the report counts {report_value(report, 'host-visible params')} parameters, "
                      f"the VST2 face announces {count}")
    peaks = re.fullmatch(r"(-?\d+\.\d+) dBFS in, (-?\d+\.\d+) dBFS out", report_value(report, "peak level"))
    if peaks is None:
        raise Failure("peak level: " + report_value(report, "peak level"))
    for name, shown in (("demo-in.wav", peaks.group(1)), ("demo-out.wav", peaks.group(2))):
        measured = 20.0 * np.log10(np.abs(read(os.path.join(demo, name))[1]).max())
        if abs(float(shown) - measured) > 0.01:
            raise Failure(f"the report gives {shown} dBFS for {name}, which peaks at {measured:.2f}")
    for path in (os.path.join(prefix, "vst3", "Zentrave.vst3", "Contents", "x86_64-linux", "Zentrave.so"),
                 os.path.join(prefix, "vst", "Zentrave.so")):
        if not os.path.isfile(path):
            raise Failure(f"{path} was not installed")


def check_state(build, demo, scratch):
    """The saved chunk restores the product as the render left it: the same output again."""
    again = os.path.join(scratch, "again.wav")
    subprocess.run([os.path.join(build, "tools", "zn-host"), "render", os.path.join(demo, "demo-in.wav"), again,
                    "--tail", "1", "--state-in", os.path.join(demo, "demo-state.bin")], check=True)
    # Stored values come back within float rounding of the defaults (about -120 dB here), not bit-exact.
    a, b = read(again)[1], read(os.path.join(demo, "demo-out.wav"))[1]
    if a.shape != b.shape or np.abs(a - b).max() > 1e-5:
        raise Failure("the saved state renders differently")


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source, build = argv[1], os.path.abspath(argv[2])
    with tempfile.TemporaryDirectory() as scratch:
        prefix, demo = os.path.join(scratch, "prefix"), os.path.join(scratch, "demo")
        os.mkdir(prefix)
        env = dict(os.environ, ZN_PLUGIN_PREFIX=prefix, ZN_DEMO_DIR=demo, ZN_BUILD_DIR=build)
        job = subprocess.run(["bash", os.path.join(source, "scripts", "main-job.sh")], env=env,
                             capture_output=True, text=True, timeout=600)
        print(job.stdout)
        if job.returncode != 0:
            print(job.stderr, file=sys.stderr)
            print(f"main-job.sh exited with {job.returncode}", file=sys.stderr)
            return 1
        try:
            for name in ("demo-in.wav", "demo-out.wav", "demo-state.bin"):
                if not os.path.isfile(os.path.join(demo, name)):
                    raise Failure(f"no {name} in the demo folder")
            check_echo(demo)
            check_report(job.stdout, build, demo, prefix)
            check_state(build, demo, scratch)
        except Failure as e:
            print(f"FAILED: {e}", file=sys.stderr)
            return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
