#!/usr/bin/python3
"""Zentrave in a real host: Ardour 7 plays it and exports, zn-host renders the same.

    ardour_render_test.py BUILD_DIR vst3|vst2

Ten seconds of stereo noise (sox) play through Zentrave on a stereo track of a
headless Ardour session, once with the default state and once with a state
saved by zn-host after moving a few macro controls; Ardour's export (32-bit
float) must equal zn-host's render of the same input and state through the
same face: the same length, an RMS difference below 1e-5 and the
cross-correlation peak at lag 0. The moved state must also sound different
from the default one, or Ardour dropped the chunk.

Everything Ardour writes lives in a temporary folder that HOME and the XDG
folders point at; the plug-in is copied there and found through Ardour's own
search path and scanner cache. Exits 77 (a skip) when Ardour 7 is absent.
"""
import base64
import glob
import os
import shutil
import sys
import tempfile
import xml.etree.ElementTree as ET

import numpy as np

from ardour_support import (EXPORT, FACES, RATE, SKIP, Failure, TimedOut, ardour_environment, install_plugin,
                            make_session, missing_ardour, peak_lag, read_float_wav, run, scan, vst3_preset)

SECONDS = 10
# Superclock ticks per second: Ardour 7 stores audio times as "a<ticks>".
SUPERCLOCK = 282240000
# The states Ardour gets: zn-host saves each after a render with these moves
# at its start (input trim, feedback A, output level, width).
CASES = [("default state", []),
         ("macros moved", ["0 set #0 0.6", "0 set #2 0.4", "0 set #13 0.5", "0 set #14 0.8"])]


def place_region_and_state(session_file, audio_folder, left, right, frames, face_name, state):
    """Writes into the saved session what Lua cannot do: a region of the noise at
    the start of the track (two mono sources, as Ardour records them, without
    the default fades), the session range over it, and the plug-in's chunk."""
    tree = ET.parse(session_file)
    root = tree.getroot()
    next_id = int(root.get("id-counter"))

    def new_id():
        nonlocal next_id
        next_id += 1
        return str(next_id)

    sources = []
    for channel_file in (left, right):
        shutil.copy(channel_file, audio_folder)
        sources.append(ET.SubElement(root.find("Sources"), "Source", {
            "name": os.path.basename(channel_file), "type": "audio", "flags": "", "id": new_id(),
            "natural-position": "a0", "channel": "0", "origin": "", "gain": "1"}).get("id"))
    length = f"a{frames * (SUPERCLOCK // RATE)}"
    region = {"name": "noise", "muted": "0", "opaque": "1", "locked": "0", "whole-file": "1", "start": "a0",
              "length": f"{length}@a0", "fade-in-active": "0", "fade-out-active": "0", "envelope-active": "0",
              "scale-amplitude": "1", "type": "audio", "channels": "2",
              "source-0": sources[0], "source-1": sources[1],
              "master-source-0": sources[0], "master-source-1": sources[1]}
    ET.SubElement(root.find("Regions"), "Region", dict(region, id=new_id()))
    playlist = next(p for p in root.find("Playlists") if p.get("name") == "Zentrave")
    ET.SubElement(playlist, "Region", dict(region, id=new_id(), name="noise.1", **{"whole-file": "0"}))
    ET.SubElement(root.find("Locations"), "Location", {
        "id": new_id(), "name": "session", "start": "a0", "end": length, "flags": "IsSessionRange",
        "locked": "0", "timestamp": "0", "cue": "0"})
    root.set("id-counter", str(next_id + 1))

    kind = "vst3" if face_name == "vst3" else "lxvst"
    processor = next(p for p in root.iter("Processor") if p.get("type") == kind and p.get("name") == "Zentrave")
    chunk = processor.find(kind).find("chunk")
    chunk.text = base64.b64encode(vst3_preset(state) if face_name == "vst3" else state).decode()
    tree.write(session_file, encoding="UTF-8", xml_declaration=True)


def export(folder, name, exported, env):
    """ardour7-export of the session range as 32-bit float. Ardour 7.3 now and then
    stalls at the start of an export (its main thread waits for the butler in
    Session::start_audio_export, with no plug-in call in progress), more often on a
    loaded machine; a stalled export is stopped and run once more on the same
    session file."""
    session_file = os.path.join(folder, name + ".ardour")
    with open(session_file, "rb") as f:
        session = f.read()
    for attempt in (1, 2):
        try:
            return run([EXPORT, "-b", "float", "-o", exported, folder, name], env=env, timeout=150)
        except TimedOut as stalled:
            if attempt == 2:
                raise
            print(f"{stalled}; once more", file=sys.stderr)
            with open(session_file, "wb") as f:
                f.write(session)
            if os.path.exists(exported):
                os.remove(exported)


def rms(x):
    return float(np.sqrt(np.mean(x ** 2)))


def compare(name, got, want):
    """Prints length, RMS of the difference and the lag of the cross-correlation
    peak; answers what falls short."""
    problems = []
    if len(got) != len(want):
        problems.append(f"length {len(got)} against zn-host's {len(want)}")
    n = min(len(got), len(want))
    difference = got[:n] - want[:n]
    lag = peak_lag(got, want)
    apart = np.flatnonzero(np.abs(difference).max(axis=1) > 1e-5)
    print(f"{name}: length {len(got)} (zn-host {len(want)}), RMS difference {rms(difference):.3g}, "
          f"largest {np.abs(difference).max():.3g}, lag {lag}; "
          + (f"samples {apart[0]}..{apart[-1]} differ by more than 1e-5" if len(apart) else "no sample differs by 1e-5"))
    if not rms(difference) < 1e-5:
        problems.append(f"RMS difference {rms(difference):.3g} is not below 1e-5")
    if lag != 0:
        problems.append(f"the cross-correlation peaks at lag {lag}")
    return [f"{name}: {p}" for p in problems]


def main(argv):
    if len(argv) != 3 or argv[2] not in FACES:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build, face_name = argv[1], argv[2]
    face = FACES[face_name]
    missing = missing_ardour(face)
    if missing:
        print(f"SKIPPED: Ardour 7 is absent ({', '.join(missing)}); scripts/install-deps.sh installs the ardour package")
        return SKIP
    if shutil.which("sox") is None:
        print("sox is missing: scripts/install-deps.sh installs it", file=sys.stderr)
        return 1
    zn_host = os.path.join(build, "tools", "zn-host")
    with tempfile.TemporaryDirectory(prefix="zn-ardour-") as home:
        try:
            plugins, target = install_plugin(build, face_name, home)
            env = ardour_environment(home, face, plugins)
            scan(face, target, env)

            noise = os.path.join(home, "noise.wav")
            left, right = os.path.join(home, "noise%L.wav"), os.path.join(home, "noise%R.wav")
            run(["sox", "-R", "-n", "-r", str(RATE), "-c", "2", "-b", "32", "-e", "floating-point", noise,
                 "synth", str(SECONDS), "whitenoise", "vol", "0.5"])
            run(["sox", noise, left, "remix", "1"])
            run(["sox", noise, right, "remix", "2"])

            problems, renders = [], {}
            for case, moves in CASES:
                work = os.path.join(home, case.replace(" ", "-"))
                os.makedirs(work)
                script, state = os.path.join(work, "moves.txt"), os.path.join(work, "state.bin")
                with open(script, "w") as f:
                    f.write("".join(line + "\n" for line in moves))
                run([zn_host, "render", noise, os.path.join(work, "scratch.wav"), face["zn"], target,
                     "--script", script, "--state-out", state])
                expected = os.path.join(work, "zn-host.wav")
                run([zn_host, "render", noise, expected, face["zn"], target, "--state-in", state])

                name, folder = "zentrave", os.path.join(work, "session")
                make_session(face, target, env, folder, name)
                audio_folders = glob.glob(os.path.join(folder, "interchange", "*", "audiofiles"))
                if len(audio_folders) != 1:
                    raise Failure(f"the session has no single folder for its audio files: {audio_folders}")
                place_region_and_state(os.path.join(folder, name + ".ardour"), audio_folders[0],
                                       left, right, RATE * SECONDS, face_name, open(state, "rb").read())
                exported = os.path.join(work, "ardour.wav")
                export(folder, name, exported, env)

                (got_rate, got), (want_rate, want) = read_float_wav(exported), read_float_wav(expected)
                if got_rate != RATE or want_rate != RATE or got.shape[1] != 2 or want.shape[1] != 2:
                    raise Failure(f"{case}: Ardour wrote {got.shape[1]} channels at {got_rate} Hz, "
                                  f"zn-host {want.shape[1]} at {want_rate}")
                problems += compare(f"{face_name} in Ardour, {case}", got, want)
                renders[case] = (got, want)

            # A chunk Ardour dropped would leave the default sound.
            moved, default = renders[CASES[1][0]][0], renders[CASES[0][0]][1]
            n = min(len(moved), len(default))
            if not rms(moved[:n] - default[:n]) > 1e-3:
                problems.append(f"{face_name} in Ardour: the moved macros made no difference: the chunk did not arrive")
            if problems:
                raise Failure("\n".join(problems))
        except Failure as failure:
            print(failure, file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
