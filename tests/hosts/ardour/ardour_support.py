"""What the Ardour tests share: the faces, bounded tool runs, the temporary
HOME Ardour lives in, the plug-in copy and its scan, the session Lua builds,
float WAV files, the VST3 preset layout Ardour keeps a chunk in, and the
cross-correlation lag."""
import os
import shutil
import struct
import subprocess

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ARDOUR_LIB = "/usr/lib/ardour7"
LUA = "/usr/bin/ardour7-lua"
EXPORT = "/usr/bin/ardour7-export"
RATE = 48000
SKIP = 77

FACES = {
    "vst3": {"target": "Zentrave.vst3", "scanner": "ardour-vst3-scanner", "search": "plugin-path-vst3",
             "lua": "VST3", "id": "5473796E6170726F5A656E745A656E74", "zn": "--vst3", "xml": "vst3"},
    "vst2": {"target": "Zentrave.so", "scanner": "ardour-vst-scanner", "search": "plugin-path-lxvst",
             "lua": "LXVST", "id": "1516596852", "zn": "--vst2", "xml": "lxvst"},
}


class Failure(Exception):
    pass


class TimedOut(Failure):
    pass


def run(command, env=None, timeout=300):
    """Runs a tool, bounded in time; its output comes with any failure."""
    try:
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise TimedOut(f"timed out after {timeout} s: {' '.join(command)}")
    if done.returncode != 0:
        raise Failure(f"exit {done.returncode}: {' '.join(command)}\n{done.stdout}{done.stderr}")
    return done.stdout + done.stderr


def read_float_wav(path):
    """Frames x channels of a 32-bit float WAV (plain or extensible format chunk)."""
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise Failure(f"{path} is no WAV file")
    at, fmt, samples = 12, None, None
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        if tag == b"fmt " and len(body) >= 16:
            fmt = struct.unpack("<HHIIHH", body[:16])
            if fmt[0] == 0xFFFE and len(body) >= 26:
                fmt = (struct.unpack("<H", body[24:26])[0],) + fmt[1:]
        elif tag == b"data":
            samples = body
        at += 8 + size + (size & 1)
    if fmt is None or samples is None or fmt[0] != 3 or fmt[5] != 32 or fmt[1] < 1:
        raise Failure(f"{path} is not 32-bit float: format {fmt}")
    usable = len(samples) // (4 * fmt[1]) * 4 * fmt[1]
    return fmt[2], np.frombuffer(samples[:usable], dtype="<f4").reshape(-1, fmt[1]).astype(np.float64)


def missing_ardour(face):
    """The Ardour 7 tools a face's tests need that are not installed."""
    return [tool for tool in (LUA, EXPORT, os.path.join(ARDOUR_LIB, face["scanner"])) if not os.access(tool, os.X_OK)]


def ardour_environment(home, face, plugins, options=(), extra=""):
    """HOME and XDG folders in the temporary folder; Ardour's config unhides the
    Dummy backend and points the face's search path at our copy of the plug-in.
    options are more (name, value) pairs, extra more XML inside the config."""
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_CACHE_HOME=os.path.join(home, "cache"),
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_STATE_HOME=os.path.join(home, "state"))
    os.makedirs(os.path.join(home, "config", "ardour7"))
    lines = [("hide-dummy-backend", "0"), (face["search"], plugins)] + list(options)
    with open(os.path.join(home, "config", "ardour7", "config"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<Ardour>\n  <Config>\n'
                + "".join(f'    <Option name="{name}" value="{value}"/>\n' for name, value in lines)
                + '  </Config>\n' + extra + '</Ardour>\n')
    return env


def install_plugin(build, face_name, home):
    """Copies the built face into HOME/plugins; answers the folder and the copy."""
    face = FACES[face_name]
    plugins = os.path.join(home, "plugins")
    os.makedirs(plugins)
    target = os.path.join(plugins, face["target"])
    copy = shutil.copytree if face_name == "vst3" else shutil.copy
    copy(os.path.join(build, face["target"]), target)
    return plugins, target


def scan(face, target, env):
    """Ardour reads its scanner's cache; the scan puts the plug-in there."""
    run([os.path.join(ARDOUR_LIB, face["scanner"]), "-f", target],
        env=dict(env, LD_LIBRARY_PATH=ARDOUR_LIB), timeout=120)


def make_session(face, target, env, folder, name):
    """A session with one stereo track holding the plug-in, built by
    zentrave_session.lua in headless Ardour."""
    session_command = [LUA, os.path.join(HERE, "zentrave_session.lua"), folder, name, face["lua"], face["id"]]
    try:
        run(session_command, env=env, timeout=180)
    except Failure as failure:
        # On a loaded machine Ardour's own look at the cache at start-up can give up on
        # the plug-in; a second scan and start settle it, any other failure stands.
        if "does not know the plug-in" not in str(failure):
            raise
        shutil.rmtree(folder, ignore_errors=True)
        scan(face, target, env)
        run(session_command, env=env, timeout=180)
    return os.path.join(folder, name + ".ardour")


def vst3_preset(state):
    """The VST3 preset layout Ardour keeps a VST3 plug-in's state in: header,
    component state, controller state (the face takes the same bytes for
    both), then the chunk list that locates them."""
    header = 4 + 4 + 32 + 8
    comp, cont = header, header + len(state)
    listing = header + 2 * len(state)
    return (b"VST3" + struct.pack("<i", 1) + FACES["vst3"]["id"].encode() + struct.pack("<q", listing) + state + state
            + b"List" + struct.pack("<i", 2) + b"Comp" + struct.pack("<qq", comp, len(state))
            + b"Cont" + struct.pack("<qq", cont, len(state)))


def vst3_component_state(preset):
    """The component state out of a VST3 preset as Ardour saves it; every
    offset and size is checked against the bytes present."""
    if len(preset) < 48 or preset[:4] != b"VST3":
        raise Failure(f"the VST3 chunk is no preset ({len(preset)} bytes, starts {preset[:4]!r})")
    listing = struct.unpack("<q", preset[40:48])[0]
    if not 48 <= listing <= len(preset) - 8 or preset[listing:listing + 4] != b"List":
        raise Failure(f"the VST3 preset's chunk list at {listing} is not inside its {len(preset)} bytes")
    count = struct.unpack("<i", preset[listing + 4:listing + 8])[0]
    at = listing + 8
    if count < 0 or count > (len(preset) - at) // 20:
        raise Failure(f"the VST3 preset lists {count} chunks, more than its bytes hold")
    for _ in range(count):
        tag = preset[at:at + 4]
        offset, size = struct.unpack("<qq", preset[at + 4:at + 20])
        at += 20
        if tag == b"Comp":
            if offset < 0 or size < 0 or offset + size > len(preset):
                raise Failure(f"the VST3 preset's component state ({size} bytes at {offset}) is outside it")
            return preset[offset:offset + size]
    raise Failure("the VST3 preset has no component state")


def peak_lag(got, want, reach=1024):
    """The lag of got behind want where the cross-correlation of the channel
    sums peaks, within +-reach samples (through the FFT)."""
    n = min(len(got), len(want))
    a, b = got[:n].sum(axis=1), want[:n].sum(axis=1)
    size = 1 << int(np.ceil(np.log2(2 * n)))
    xc = np.fft.irfft(np.fft.rfft(a, size) * np.conj(np.fft.rfft(b, size)), size)
    return int(np.argmax(np.concatenate([xc[-reach:], xc[:reach + 1]]))) - reach
