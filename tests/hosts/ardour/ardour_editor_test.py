#!/usr/bin/python3
"""Zentrave's editor in a real host: Ardour 7's GUI, driven as a musician would.

    ardour_editor_test.py BUILD_DIR vst3|vst2

A session with one stereo track holding Zentrave (headless Ardour builds it)
opens in Ardour's GUI on the Dummy backend, under Xvfb with openbox as the
window manager. A double-click on the plug-in in the mixer strip opens its
editor; xdotool then drags a macro knob, clicks the editor's dice (random)
and its undo, chooses "Oversampling 4x" from the right-click menu, and
clicks undo and redo. After each step Ctrl+S saves the session, and the
saved .ardour file must show:

  (a) the public macro values Ardour holds equal the editor's values, read
      from the plug-in's own state chunk saved in the same file;
  (b) the latency Ardour has for the plug-in (read inside the GUI by a Lua
      hook the temporary config folder installs) equals the latency of that
      state, the lag zn-host's render through the same face shows.

The context menu must also be a plain popup, not a window the window manager
decorates. Pictures of every step go to BUILD_DIR/Testing/ardour-editor-FACE.
Every wait is bounded, and Ardour, openbox and Xvfb are always stopped.
Exits 77 (a skip) when Ardour 7, Xvfb, xdotool or openbox is absent.
"""
import base64
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET
import zlib

import numpy as np

from ardour_support import (FACES, RATE, SKIP, Failure, ardour_environment, install_plugin, make_session,
                            missing_ardour, peak_lag, read_float_wav, run, scan, vst3_component_state)

ARDOUR = "/usr/bin/ardour"
X_TOOLS = {"Xvfb": "/usr/bin/Xvfb", "xdotool": "/usr/bin/xdotool", "openbox": "/usr/bin/openbox"}
SCREEN = (1920, 1080)
# The editor at its natural size, and points of it found in zn-host's picture
# (zn-host screenshot out.png --vst3 BUNDLE).
EDITOR = (960, 540)
KNOB = (148, 166)  # chain A's Chorus mix
UNDO, REDO, RANDOM = (375, 108), (396, 108), (416, 108)
BACKGROUND = (100, 60)  # no control there: a right click opens the context menu
# The context menu's size and its "Oversampling 4x" row from its top-left,
# from a picture of the open menu.
MENU = (152, 568)
MENU_4X = (50, 106)
# Its rows lie 23 pixels apart; each check-box's centre, in the first row, from its top-left.
MENU_ROW = 23
MENU_BOX = (16, 14)
TRACK = "Zentrave"
GRAPH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "resources", "default-graph.xml")


def list_steps():
    """Host index -> step count of the macro controls the VST3 face announces as lists: the
    bank controls shown as menus ("Selector"), one step fewer than their banks. Ardour keeps
    a stepped VST3 parameter as its step number."""
    steps = {}
    # The document's own dialect ('#' attribute names) is no XML that ElementTree takes.
    with open(GRAPH) as f:
        for number, attributes in re.findall(r"<MultiParameter(\d+) ([^>]*)>", f.read()):
            a = dict(re.findall(r'(\w+)="([^"]*)"', attributes))
            if a.get("Mode") == "Banks" and a.get("GUIEditorMode2") == "Selector":
                steps[int(number)] = int(a["BankCount"]) - 1
    return steps
# Ardour keeps VST parameters as 32-bit floats.
TOLERANCE = 1e-6


class Display:
    """Xvfb with openbox on it; stopped on leaving."""

    def __init__(self, home):
        self.home = home
        self.processes = []

    def __enter__(self):
        read, write = os.pipe()
        try:
            self.processes.append(subprocess.Popen(
                [X_TOOLS["Xvfb"], "-displayfd", str(write), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
                 "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            os.close(write)
            number = b""
            deadline = time.monotonic() + 30
            while not number.endswith(b"\n"):
                if not select.select([read], [], [], max(0.0, deadline - time.monotonic()))[0]:
                    raise Failure("Xvfb did not start within 30 s")
                more = os.read(read, 16)
                if not more:
                    raise Failure("Xvfb stopped before it named its display")
                number += more
        finally:
            os.close(read)
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.processes.append(subprocess.Popen([X_TOOLS["openbox"], "--sm-disable"],
                                               env=dict(self.env, HOME=self.home), stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        wait_for(lambda: "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), 30,
                 "openbox did not take the display")
        return self

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            stop(process)

    def x(self, *command, timeout=30, errors=True):
        """An X tool's output (with its error text unless errors is false)."""
        try:
            done = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"timed out after {timeout} s: {' '.join(command)}")
        return done.stdout + (done.stderr if errors else "")

    def xdotool(self, *arguments):
        run([X_TOOLS["xdotool"], *[str(a) for a in arguments]], env=self.env, timeout=30)

    def picture(self, path):
        """The whole screen as an RGB array; a copy goes to path."""
        run(["import", "-window", "root", path], env=self.env, timeout=60)
        from PIL import Image
        return np.asarray(Image.open(path).convert("RGB")).astype(int)

    def windows(self):
        """Every window: (id, name, width, height, absolute x, absolute y, depth)."""
        found = []
        for line in self.x("xwininfo", "-root", "-tree").splitlines():
            m = re.match(r'^(\s*)(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): \(.*\)\s+(\d+)x(\d+)[+-]-?\d+[+-]-?\d+'
                         r'\s+\+(-?\d+)\+(-?\d+)\s*$', line)
            if m:
                found.append((int(m.group(2), 16), m.group(3) or "", int(m.group(4)), int(m.group(5)),
                              int(m.group(6)), int(m.group(7)), len(m.group(1))))
        return found

    def viewable(self, window):
        return "IsViewable" in self.x("xwininfo", "-id", str(window))

    def named(self, pattern):
        """The viewable windows whose name matches."""
        # Windows that go while it looks make X errors: only its answer counts.
        out = self.x(X_TOOLS["xdotool"], "search", "--onlyvisible", "--name", pattern, errors=False)
        return [int(line) for line in out.splitlines() if line.strip().isdigit()]


def stop(process):
    """Ends a process this test started and everything in its group."""
    if process.poll() is not None:
        return
    try:
        group = os.getpgid(process.pid)
    except ProcessLookupError:
        return
    kill = (lambda s: os.killpg(group, s)) if group == process.pid else process.send_signal
    for sig, grace in ((signal.SIGTERM, 10), (signal.SIGKILL, 10)):
        try:
            kill(sig)
        except ProcessLookupError:
            return
        try:
            process.wait(timeout=grace)
            return
        except subprocess.TimeoutExpired:
            pass


def wait_for(check, seconds, what, step=0.2):
    """Polls check until it answers something true; fails after seconds."""
    deadline = time.monotonic() + seconds
    while True:
        answer = check()
        if answer:
            return answer
        if time.monotonic() > deadline:
            raise Failure(f"{what} (waited {seconds} s)")
        time.sleep(step)


def engine_config():
    """The Dummy backend at 48 kHz as the engine Ardour starts by itself."""
    return ('  <Extra>\n    <AudioMIDISetup>\n      <EngineStates>\n'
            '        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device=""'
            ' output-device="" sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0"'
            ' output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0"'
            ' midi-option="1 in, 1 out, Silence" lru="1">\n          <MIDIDevices/>\n        </State>\n'
            '      </EngineStates>\n    </AudioMIDISetup>\n  </Extra>\n')


def install_latency_hook(config, report):
    """A Lua callback hook in Ardour's ui_scripts file: on every signal it
    subscribes to (the 0.1 s timer among them) it writes a count, the
    latency Ardour has for the track's first plug-in and the track's signal
    latency to report. The session file keeps no plug-in latency."""
    factory = f'''local path = [=[{report}]=]
local count = 0
return function (signal, ref, ...)
  count = count + 1
  local plugin, track = -1, -1
  local route = Session:route_by_name ("{TRACK}")
  if not route:isnil () then
    track = route:signal_latency ()
    local proc = route:nth_plugin (0)
    if not proc:isnil () then plugin = proc:signal_latency () end
  end
  local f = io.open (path .. ".new", "w")
  if f then
    f:write (string.format ("%d %d %d\\n", count, plugin, track))
    f:close ()
    os.rename (path .. ".new", path)
  end
end
'''
    script = ('ardour { ["type"] = "EditorHook", name = "Zentrave latency" }\n'
              'function signals () return LuaSignal.Set ():add ({[LuaSignal.LuaTimerDS] = true}) end\n'
              'function factory () ' + factory + ' end\n')
    state = (f"s = {{}} s['n'] = [==[Zentrave latency]==] s['s'] = [==[{script}]==] "
             f"s['f'] = [==[{factory}]==] s['a'] = {{}}")
    # Every signal bit set: Ardour versions number their signals differently.
    with open(os.path.join(config, "ui_scripts"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<UIScripts>\n  <ActionHooks>\n'
                f'    <LuaCallback lua="Lua 5.3" id="900001" name="Zentrave latency" signals="{"1" * 128}">'
                f'{base64.b64encode(state.encode()).decode()}</LuaCallback>\n  </ActionHooks>\n</UIScripts>\n')


def read_report(report):
    try:
        fields = open(report).read().split()
        return tuple(int(f) for f in fields) if len(fields) == 3 else None
    except (OSError, ValueError):
        return None


def nbx_slot_values(state):
    """The editor's public macro values out of the plug-in's state: a zlib
    stream of binary XML whose root has the selected A/B slot (attribute AB)
    and the items a and b, each holding the slot's values as doubles.
    Every read is checked against the bytes present."""
    try:
        data = zlib.decompress(state)
    except zlib.error as e:
        raise Failure(f"the plug-in's state is no zlib stream: {e}")
    if data[:4] != b"\x00NBX":
        raise Failure(f"the plug-in's state is no binary XML (starts {data[:4]!r})")
    at, depth, root_attributes, values, current = 4, 0, {}, {}, None

    def need(n):
        if at + n > len(data):
            raise Failure(f"the plug-in's state ends inside a record at {at} ({len(data)} bytes)")

    def text():
        nonlocal at
        end = data.find(b"\x00", at)
        if end < 0:
            raise Failure(f"the plug-in's state has an unended name at {at}")
        word = data[at:end].decode("latin-1")
        at = end + 1
        return word

    def variant():
        nonlocal at
        need(1)
        code = chr(data[at])
        at += 1
        sizes = {"1": "<b", "2": "<h", "4": "<i", "8": "<q", "f": "<f", "d": "<d"}
        if code in sizes:
            n = struct.calcsize(sizes[code])
            need(n)
            v = struct.unpack(sizes[code], data[at:at + n])[0]
            at += n
            return v
        if code == "s":
            return text()
        if code in "ubzBZ":
            n_size = 8 if code in "BZ" else 4
            need(n_size)
            n = struct.unpack("<q" if n_size == 8 else "<i", data[at:at + n_size])[0]
            at += n_size
            if n < 0:
                raise Failure(f"the plug-in's state has a value of {n} bytes at {at}")
            need(n)
            blob = data[at:at + n]
            at += n
            if code in "zZ":
                try:
                    return zlib.decompress(blob)
                except zlib.error as e:
                    raise Failure(f"a compressed value in the plug-in's state does not inflate: {e}")
            return blob
        raise Failure(f"the plug-in's state has an unknown value type {code!r} at {at - 1}")

    while True:
        need(1)
        command = chr(data[at])
        at += 1
        if command == "X":
            current = text()
            depth += 1
        elif command == "A":
            name, value = text(), variant()
            if depth == 1:
                root_attributes[name] = value
        elif command == "V":
            value = variant()
            if depth == 2 and current in ("a", "b"):
                values[current] = value
        elif command == "/":
            depth -= 1
            if depth < 1:
                raise Failure("the plug-in's state closes its root item early")
        elif command == "~":
            break
        else:
            raise Failure(f"the plug-in's state has an unknown record {command!r} at {at - 1}")
    slot = "b" if root_attributes.get("AB", 0) else "a"
    blob = values.get(slot)
    if not isinstance(blob, bytes) or len(blob) % 8 != 0:
        raise Failure(f"the plug-in's state holds no values for slot {slot}")
    return np.frombuffer(blob, dtype="<f8").astype(np.float64)


def write_float_wav(path, samples):
    frames, channels = samples.shape
    body = samples.astype("<f4").tobytes()
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(body)) + b"WAVE"
                + b"fmt " + struct.pack("<IHHIIHH", 16, 3, channels, RATE, RATE * 4 * channels, 4 * channels, 32)
                + b"data" + struct.pack("<I", len(body)) + body)


class Session:
    """The saved session file and what it holds for the plug-in."""

    def __init__(self, path, face_name):
        self.path = path
        self.kind = FACES[face_name]["xml"]
        self.face_name = face_name

    def stamp(self):
        try:
            s = os.stat(self.path)
            return (s.st_ino, s.st_mtime_ns, s.st_size)
        except OSError:
            return None

    def read(self):
        """Ardour's values of the plug-in's parameters by index, and the plug-in's state."""
        root = ET.parse(self.path).getroot()
        processor = next((p for p in root.iter("Processor") if p.get("type") == self.kind
                          and p.get("name") == "Zentrave"), None)
        if processor is None or processor.find(self.kind) is None:
            raise Failure(f"the saved session has no {self.kind} processor named Zentrave")
        node = processor.find(self.kind)
        # The plug-in's controls: what Ardour shows, automates and sends back.
        ports = {}
        for control in processor.findall("Controllable"):
            try:
                ports[int(control.get("parameter"))] = float(control.get("value"))
            except (TypeError, ValueError):
                continue
        chunk = node.find("chunk")
        if chunk is None or not chunk.text:
            raise Failure("the saved session keeps no chunk for the plug-in")
        raw = base64.b64decode(chunk.text)
        state = vst3_component_state(raw) if self.face_name == "vst3" else raw
        return ports, state


class Harness:
    def __init__(self, display, build, face_name, target, session, report, pictures, macros):
        self.d = display
        self.build = build
        self.face_name = face_name
        self.face = FACES[face_name]
        self.target = target
        self.session = session
        self.report = report
        self.pictures = pictures
        self.macros = macros
        self.shots = 0
        self.problems = []

    def shot(self, what):
        self.shots += 1
        path = os.path.join(self.pictures, f"{self.shots:02d}-{what}.png")
        return self.d.picture(path), path

    # ---- Ardour's windows ----

    def main_window(self):
        # A modified session's title starts with "*".
        def found():
            ids = self.d.named(r"^\*?zentrave - Ardour$")
            return ids[0] if ids else None
        try:
            return wait_for(found, 120, "Ardour's editor window did not appear")
        except Failure as failure:
            _, path = self.shot("no-ardour")
            names = sorted({w[1] for w in self.d.windows() if w[1]})
            raise Failure(f"{failure}; windows named {names}; see {path}")

    def activate_main(self):
        """Raises Ardour's main window; under load Ardour may have replaced the
        window first found, so a vanished one is looked up again by its title."""
        for attempt in range(3):
            try:
                self.d.xdotool("windowactivate", "--sync", self.main)
                return
            except Failure as failure:
                if "BadWindow" not in str(failure) or attempt == 2:
                    raise
                time.sleep(1.0)
                self.main = self.main_window()

    def geometry(self, window):
        for w in self.d.windows():
            if w[0] == window:
                return w
        raise Failure(f"window {window:#x} is gone")

    def open_editor(self, main):
        """Shows the mixer (Alt+M) and double-clicks the plug-in in the strip's
        processor box: a bar of Ardour's plug-in colour."""
        # The hook's reports come from Ardour's GUI loop: it runs, the session is loaded.
        wait_for(lambda: read_report(self.report), 60, "the Lua hook in Ardour wrote nothing")
        spot = None
        for attempt in range(3):
            self.d.xdotool("windowactivate", "--sync", main)
            time.sleep(0.5)
            self.d.xdotool("key", "--clearmodifiers", "alt+m")
            time.sleep(2)
            picture, path = self.shot("mixer")
            g = self.geometry(main)
            spot = find_plugin_entry(picture, g[4], g[5], g[2], g[3])
            if spot is not None:
                break
        if spot is None:
            raise Failure(f"Alt+M showed no mixer strip with the plug-in: see {path}")
        x, y = spot
        for attempt in (1, 2):
            self.d.xdotool("mousemove", "--sync", x, y)
            self.d.xdotool("click", "--repeat", 2, "--delay", 120, 1)
            try:
                return wait_for(lambda: self.d.named("^Zentrave: Zentrave"), 30,
                                f"no editor window after a double-click at {x},{y}")[0]
            except Failure:
                if attempt == 2:
                    _, path = self.shot("no-editor")
                    raise Failure(f"a double-click at {x},{y} opened no plug-in window: see {path}")

    def editor_area(self, window, seconds=20):
        """The plug-in's own window inside Ardour's: the deepest window of the
        editor's size within it. Ardour may show its window before the editor
        inside has taken its size, so the tree is read again until it has."""
        deadline = time.monotonic() + seconds
        while True:
            tree = self.d.x("xwininfo", "-tree", "-id", str(window))
            best = None
            for line in tree.splitlines():
                m = re.match(r'^(\s*)(0x[0-9a-f]+) .*\)\s+(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$', line)
                if m and (int(m.group(3)), int(m.group(4))) == EDITOR:
                    if best is None or len(m.group(1)) >= best[0]:
                        best = (len(m.group(1)), int(m.group(2), 16), int(m.group(5)), int(m.group(6)))
            if best is not None:
                return best[1:]
            if time.monotonic() > deadline:
                raise Failure(f"Ardour's plug-in window holds no {EDITOR[0]}x{EDITOR[1]} editor "
                              f"(waited {seconds} s):\n{tree}")
            time.sleep(0.2)

    # ---- input ----

    def raise_editor(self):
        self.d.xdotool("windowactivate", "--sync", self.editor_window)
        time.sleep(0.3)

    def at(self, point):
        return self.origin[0] + point[0], self.origin[1] + point[1]

    def top_of(self, window):
        """The child of the root window that holds window (the manager's frame)."""
        listing = self.d.windows()
        top = None
        for w in listing:
            if top is None or w[6] <= top[6]:
                top = w
            if w[0] == window:
                return top[0]
        raise Failure(f"window {window:#x} is gone")

    def check_pointer_over_editor(self, x, y, what):
        out = self.d.x(X_TOOLS["xdotool"], "getmouselocation", "--shell", errors=False)
        window = re.search(r"WINDOW=(\d+)", out)
        top = self.top_of(self.editor_window)
        if not window or int(window.group(1)) not in (top, self.editor_window, self.editor_id):
            raise Failure(f"{what}: the pointer at {x},{y} is over window {window.group(1) if window else '?'}, "
                          f"not the plug-in's window ({top})")

    def click(self, point, what, button=1):
        self.raise_editor()
        x, y = self.at(point)
        self.d.xdotool("mousemove", "--sync", x, y)
        self.check_pointer_over_editor(x, y, what)
        time.sleep(0.2)
        self.d.xdotool("click", button)
        time.sleep(1.0)

    def drag(self, point, dy, what):
        self.raise_editor()
        x, y = self.at(point)
        self.d.xdotool("mousemove", "--sync", x, y)
        self.check_pointer_over_editor(x, y, what)
        self.d.xdotool("mousedown", 1)
        for step in range(1, abs(dy) // 10 + 1):
            time.sleep(0.05)
            self.d.xdotool("mousemove", "--sync", x, y + (step * 10 if dy > 0 else -step * 10))
        time.sleep(0.1)
        self.d.xdotool("mouseup", 1)
        time.sleep(1.0)

    # ---- saving and reading ----

    def save(self, step):
        """Ctrl+S in Ardour's editor window; answers what the saved file holds."""
        before = self.session.stamp()
        self.activate_main()
        time.sleep(0.3)
        self.d.xdotool("key", "--clearmodifiers", "ctrl+s")

        def saved():
            stamp = self.session.stamp()
            if stamp is None or stamp == before:
                return None
            try:
                return self.session.read()
            except (ET.ParseError, Failure):
                return None
        ports, state = wait_for(saved, 60, f"{step}: Ctrl+S did not save the session")
        return ports, state

    def state_latency(self, state, step):
        """The lag zn-host's render through the same face shows with the state."""
        folder = os.path.join(os.path.dirname(self.report), f"render-{step.replace(' ', '-')}")
        os.makedirs(folder, exist_ok=True)
        state_file, out = os.path.join(folder, "state.bin"), os.path.join(folder, "out.wav")
        with open(state_file, "wb") as f:
            f.write(state)
        noise = os.path.join(os.path.dirname(self.report), "noise.wav")
        if not os.path.exists(noise):
            write_float_wav(noise, np.random.default_rng(7).uniform(-0.5, 0.5, (RATE, 2)))
        run([os.path.join(self.build, "tools", "zn-host"), "render", noise, out, self.face["zn"], self.target,
             "--state-in", state_file], env=self.d.env, timeout=300)
        return peak_lag(read_float_wav(out)[1], read_float_wav(noise)[1], reach=4096)

    def ardour_latency(self, want):
        """Ardour's latency for the plug-in and the track, once the hook has
        written twice more; up to 10 s for it to come to want."""
        first = wait_for(lambda: read_report(self.report), 30, "the Lua hook in Ardour wrote no latency")
        deadline = time.monotonic() + 10
        seen = first
        while True:
            now = read_report(self.report)
            if now is not None and now[0] >= first[0] + 2:
                seen = now
                if seen[1] == want and seen[2] == want:
                    return seen
            if time.monotonic() > deadline:
                if seen is first:
                    raise Failure("the Lua hook in Ardour stopped writing")
                return seen
            time.sleep(0.2)

    # ---- checks ----

    def check_values(self, step, ports, values):
        """(a): every public macro Ardour holds equals the editor's value."""
        wrong = []
        steps = list_steps() if self.face_name == "vst3" else {}
        for index, name in self.macros:
            held = ports.get(index)
            if held is not None and index in steps:
                held /= steps[index]
            if index >= len(values):
                wrong.append(f"#{index} {name}: the editor's state holds only {len(values)} values")
            elif held is None:
                wrong.append(f"#{index} {name}: Ardour holds no value")
            elif abs(held - values[index]) > TOLERANCE:
                wrong.append(f"#{index} {name}: Ardour {held:.6g}, editor {values[index]:.6g}")
        if wrong:
            self.problems.append(f"{step}: (a) {len(wrong)} of {len(self.macros)} macros Ardour holds differ "
                                 f"from the editor's: " + "; ".join(wrong[:6]) + (" ..." if len(wrong) > 6 else ""))
            print(f"{step}: (a) FAIL: {len(wrong)} macros differ, e.g. " + "; ".join(wrong[:3]))
        else:
            print(f"{step}: (a) ok: all {len(self.macros)} macros Ardour holds equal the editor's")

    def check_menu_switches(self, path, popup):
        """The menu begins with macro controls 7 ("Feedback C", off) and 11 ("Limiter", on) as
        check-boxes: each box looks like the box of the oversampling row in the same state,
        "Oversampling OFF" checked and "Oversampling 2x" not (the mark's dark pixels)."""
        from PIL import Image
        picture = Image.open(path).convert("L")

        def ink(row):
            x, y = popup[4] + MENU_BOX[0], popup[5] + MENU_BOX[1] + MENU_ROW * row
            return sum(1 for v in picture.crop((x - 7, y - 7, x + 8, y + 8)).getdata() if v < 96)
        checked, unchecked = ink(2), ink(3)
        feedback, limiter = ink(0), ink(1)
        print(f"menu check-boxes: Feedback C {feedback}, Limiter {limiter} dark pixels "
              f"(checked {checked}, unchecked {unchecked})")
        if checked <= unchecked + 4:
            self.problems.append(f"menu: no check mark told apart in the oversampling rows ({checked}, {unchecked})")
        elif abs(limiter - checked) > abs(limiter - unchecked) or abs(feedback - unchecked) > abs(feedback - checked):
            self.problems.append(f"menu: macros 7 and 11 do not show as an empty and a checked box "
                                 f"({feedback}, {limiter} against {unchecked}, {checked}); see {path}")

    def check_latency(self, step, state):
        """(b): Ardour's latency for the plug-in equals the state's."""
        want = self.state_latency(state, step)
        count, plugin, track = self.ardour_latency(want)
        line = f"latency: Ardour has {plugin} for the plug-in and {track} for the track, the editor's state {want}"
        if plugin != want or track != want:
            self.problems.append(f"{step}: (b) {line}")
            print(f"{step}: (b) FAIL: {line}")
        else:
            print(f"{step}: (b) ok: {line}")
        return want

    def check_popup(self, popup):
        """The context menu must be a plain popup: no frame of the window
        manager around it, so it opens where it is drawn for."""
        extents = self.d.x("xprop", "-id", str(popup), "_NET_FRAME_EXTENTS")
        override = "Override Redirect State: yes" in self.d.x("xwininfo", "-id", str(popup))
        numbers = [int(n) for n in re.findall(r"\d+", extents.split("=", 1)[1])] if "=" in extents else []
        decorated = any(numbers) and not override
        line = (f"context menu: override-redirect {'yes' if override else 'no'}, frame extents "
                f"{numbers if numbers else 'none'}")
        if decorated:
            self.problems.append(f"menu: the window manager decorates the context menu ({line})")
            print(f"menu: FAIL: decorated: {line}")
        else:
            print(f"menu: ok: {line}")

    # ---- the steps ----

    def run(self):
        self.main = self.main_window()
        self.editor_window = self.open_editor(self.main)
        self.editor_id, ex, ey = self.editor_area(self.editor_window)
        self.origin = (ex, ey)
        time.sleep(2)
        self.shot("editor")
        ports, state = self.save("opened")
        start = nbx_slot_values(state)
        knob_index = 20
        print(f"opened: editor at {ex},{ey}; Chorus 1 mix: editor {start[knob_index]:.4g}, "
              f"Ardour {ports.get(knob_index, float('nan')):.4g}")

        self.drag(KNOB, -30, "knob")
        self.shot("knob")
        ports, state = self.save("knob drag")
        dragged = nbx_slot_values(state)
        print(f"knob drag: Chorus 1 mix: editor {start[knob_index]:.4g} -> {dragged[knob_index]:.4g}, "
              f"Ardour {ports.get(knob_index, float('nan')):.4g}")
        if not dragged[knob_index] > start[knob_index] + 0.05:
            raise Failure(f"the drag did not move Chorus 1 mix (editor {start[knob_index]:.4g} -> "
                          f"{dragged[knob_index]:.4g}); pictures in {self.pictures}")
        self.check_values("knob drag", ports, dragged)

        self.click(RANDOM, "dice")
        self.shot("random")
        ports, state = self.save("random")
        randomized = nbx_slot_values(state)
        moved = int(np.sum(np.abs(randomized[:len(dragged)] - dragged) > TOLERANCE))
        print(f"random: the dice moved {moved} macros in the editor")
        if moved == 0:
            raise Failure(f"the dice click moved no macro; pictures in {self.pictures}")
        self.check_values("random", ports, randomized)

        self.click(UNDO, "undo")
        self.shot("undo")
        ports, state = self.save("undo of random")
        undone = nbx_slot_values(state)
        back = int(np.sum(np.abs(undone[:len(dragged)] - dragged) > TOLERANCE))
        print(f"undo of random: {back} macros in the editor differ from before the dice")
        if back != 0:
            raise Failure(f"the undo click did not bring back the values before the dice ({back} differ); "
                          f"pictures in {self.pictures}")
        self.check_values("undo of random", ports, undone)
        self.check_latency("undo of random", state)

        before = {w[0] for w in self.d.windows()}
        self.click(BACKGROUND, "right click", button=3)
        base = self.editor_id & ~0x1FFFFF

        def menu():
            for w in self.d.windows():
                if w[0] not in before and w[0] & ~0x1FFFFF == base and (w[2], w[3]) == MENU and self.d.viewable(w[0]):
                    return w
            return None
        try:
            popup = wait_for(menu, 10, "no context menu opened")
        except Failure:
            _, path = self.shot("no-menu")
            raise Failure(f"the right click opened no {MENU[0]}x{MENU[1]} context menu of the plug-in; "
                          f"see {path}")
        _, path = self.shot("menu")
        print(f"menu: {MENU[0]}x{MENU[1]} at {popup[4]},{popup[5]} for a click at {self.at(BACKGROUND)} "
              f"(picture {path})")
        self.check_popup(popup[0])
        self.check_menu_switches(path, popup)
        x, y = popup[4] + MENU_4X[0], popup[5] + MENU_4X[1]
        self.d.xdotool("mousemove", "--sync", x, y)
        time.sleep(0.3)
        self.d.xdotool("click", 1)
        wait_for(lambda: not self.d.viewable(popup[0]), 10, "the context menu stayed open after the click on 4x")
        time.sleep(1.0)
        self.shot("4x")
        ports, state = self.save("oversampling 4x")
        latency = self.check_latency("oversampling 4x", state)
        if latency <= 0:
            raise Failure(f"choosing Oversampling 4x gave the state no latency ({latency}); "
                          f"pictures in {self.pictures}")
        self.check_values("oversampling 4x", ports, nbx_slot_values(state))

        self.click(UNDO, "undo")
        self.shot("undo-4x")
        ports, state = self.save("undo of 4x")
        print(f"undo of 4x: Chorus 1 mix in the editor {nbx_slot_values(state)[knob_index]:.4g}")
        self.check_latency("undo of 4x", state)
        self.check_values("undo of 4x", ports, nbx_slot_values(state))

        self.click(REDO, "redo")
        self.shot("redo-4x")
        ports, state = self.save("redo of 4x")
        print(f"redo of 4x: Chorus 1 mix in the editor {nbx_slot_values(state)[knob_index]:.4g}")
        self.check_latency("redo of 4x", state)
        self.check_values("redo of 4x", ports, nbx_slot_values(state))


def find_plugin_entry(picture, left, top, width, height):
    """The centre of the longest bar of Ardour's plug-in entry colour (a dark
    red) inside the main window, or None."""
    area = picture[max(top, 0):top + height, max(left, 0):left + width]
    r, g, b = area[..., 0], area[..., 1], area[..., 2]
    mask = (r >= 80) & (r <= 135) & (r - g >= 35) & (np.abs(g - b) <= 8)
    best = None
    for y in range(mask.shape[0]):
        row = np.concatenate([[0], mask[y].astype(int), [0]])
        edges = np.flatnonzero(np.diff(row))
        for start, end in zip(edges[::2], edges[1::2]):
            if end - start >= 60 and (best is None or end - start > best[2] - best[1]):
                best = (y, start, end)
    if best is None:
        return None
    y, start, end = best
    rows = [yy for yy in range(mask.shape[0]) if mask[yy, (start + end) // 2]]
    near = [yy for yy in rows if abs(yy - y) < 20]
    return left + (start + end) // 2, top + (min(near) + max(near)) // 2


def public_macros(zn_host, build, face_name, target, env):
    """(index, name) of the public macros: the VST3 face lists them (the
    automatable parameters other than bypass) with their names; the VST2
    face has as many parameters, in the same order."""
    named = []
    bundle = os.path.join(build, FACES["vst3"]["target"])
    for line in run([zn_host, "params", "--vst3", bundle], env=env, timeout=120).splitlines():
        fields = line.split("\t")
        if len(fields) == 6 and fields[0] == "parameter" and fields[5] == "automate":
            named.append((int(fields[1]), fields[3]))
    if not named:
        raise Failure("zn-host params lists no public macro of the VST3 face")
    if face_name == "vst3":
        return named
    listing = run([zn_host, "params", "--vst2", target], env=env, timeout=120)
    count = re.search(r"^parameters\t(\d+)$", listing, re.M)
    if not count or int(count.group(1)) != len(named):
        raise Failure(f"the VST2 face has {count.group(1) if count else 'no'} parameters, "
                      f"not the {len(named)} public macros")
    return named


def main(argv):
    if len(argv) != 3 or argv[2] not in FACES:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build, face_name = argv[1], argv[2]
    face = FACES[face_name]
    missing = missing_ardour(face) + [path for path in X_TOOLS.values() if not os.access(path, os.X_OK)]
    if not os.access(ARDOUR, os.X_OK):
        missing.append(ARDOUR)
    if missing:
        print(f"SKIPPED: absent: {', '.join(missing)}; scripts/install-deps.sh installs ardour, xvfb and xdotool")
        return SKIP
    for tool in ("xwininfo", "xprop", "import"):
        if shutil.which(tool) is None:
            print(f"{tool} is missing: scripts/install-deps.sh installs it", file=sys.stderr)
            return 1
    pictures = os.path.join(build, "Testing", f"ardour-editor-{face_name}")
    shutil.rmtree(pictures, ignore_errors=True)
    os.makedirs(pictures)
    zn_host = os.path.join(build, "tools", "zn-host")
    ardour = None
    with tempfile.TemporaryDirectory(prefix="zn-ardour-editor-") as home:
        try:
            plugins, target = install_plugin(build, face_name, home)
            config = os.path.join(home, "config", "ardour7")
            env = ardour_environment(home, face, plugins, options=[("try-autostart-engine", "1")],
                                     extra=engine_config())
            # Ardour's first-run wizard stays away once this marker exists.
            open(os.path.join(config, ".a7"), "w").close()
            report = os.path.join(home, "latency.txt")
            install_latency_hook(config, report)
            scan(face, target, env)
            session_file = make_session(face, target, env, os.path.join(home, "session"), "zentrave")
            with Display(home) as display:
                macros = public_macros(zn_host, build, face_name, target, display.env)
                log = open(os.path.join(pictures, "ardour.log"), "w")
                ardour = subprocess.Popen([ARDOUR, "-n", "-a", session_file], env=dict(env, DISPLAY=display.name),
                                          stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
                try:
                    harness = Harness(display, build, face_name, target, Session(session_file, face_name),
                                      report, pictures, macros)
                    harness.run()
                finally:
                    stop(ardour)
                    log.close()
            if harness.problems:
                raise Failure("\n".join(["FAILED:"] + harness.problems + [f"pictures in {pictures}"]))
        except Failure as failure:
            print(failure, file=sys.stderr)
            if ardour is not None:
                print(f"Ardour's output: {os.path.join(pictures, 'ardour.log')}", file=sys.stderr)
            return 1
    print(f"{face_name} editor in Ardour: every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
