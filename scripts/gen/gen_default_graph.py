#!/usr/bin/python3
"""Writes the product's default module graph, resources/default-graph.xml.

    scripts/gen/gen_default_graph.py            rewrite the document
    scripts/gen/gen_default_graph.py --check    exit 1 if the committed one differs

The graph (every value as text):
  column 0, rows 0-4   "Volume & Panorama 1" (input trim) and "Feedback 1".."4"
                       (each adds the send of one chain back into the input;
                       off until its macro control switches it on)
  row 5, columns 0-3   "ModularEx 1".."4": four parallel chains, each reading
                       line 0 and sending its output to feedback channel 0..3
  row 6                "Ratio 1" blends chains 1 and 2, "Ratio 2" chains 3 and 4
  row 7                "Ratio 3" blends the two pairs (linear, so equal dry
                       paths stay at unity)
  rows 8-12            "Mixer 1" (output level), "Volume & Panorama 2" (width
                       and balance), "Volume & Panorama 3" (output trim),
                       "AGC 1" (off) and "Limiter 1" (the output ceiling)
Each chain holds twelve "ModularEx" slots in column 0, rows 2-13, run in
series; each slot is a small effect graph (SLOTS below). At defaults only the
plain delay of chain 1 is on, so the product is a gentle stereo echo; every
other slot passes its input through until its macro control enables it.

The 146 macro controls each drive one parameter through the range a..b of its
ratio (mode 4, from a to b); the first 135 are public. The comment at the top
of the document lists them.
"""
import os
import sys
from xml.sax.saxutils import quoteattr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generated_file import write_or_check  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "default-graph.xml")
PUBLIC = 135
TOTAL = 146
NESTED_MACROS = 32

# name, [(kind, full name, x, y, extra cell attributes, module settings)], main, second;
# main and second are (target, label, a, b, d): the macro control sweeps the
# target's ratio from a to b and starts where the ratio is d, the module's own
# default, so the product sounds the same before and after the macro controls
# are first applied.
SLOTS = [
    ("Chorus", [("Chorus", "Chorus 1", 0, 0, {}, {})],
     ("Chorus 1 - Depth", "mix", 0.0, 1.0, 0.5), ("Chorus 1 - rate", "rate", 0.0, 1.0, 0.25)),
    ("Flanger", [("Flanger", "Flanger 1", 0, 0, {}, {})],
     ("Flanger 1 - Depth", "mix", 0.0, 1.0, 0.75), ("Flanger 1 - Feedback", "feedback", 0.05, 0.95, 0.5)),
    ("Phaser", [("Phaser", "Phaser 1", 0, 0, {}, {})],
     ("Phaser 1 - Depth", "mix", 0.0, 1.0, 0.4), ("Phaser 1 - rate", "rate", 0.0, 1.0, 0.575)),
    ("Comb", [("CombMB", "CombMB 1", 0, 0, {}, {})],
     ("CombMB 1 - DryWet", "mix", 0.0, 1.0, 1.0), ("CombMB 1 - Band 1 - Feedback", "feedback", 0.0, 0.9, 0.5)),
    ("Wobbler", [("Wobbler", "Wobbler 1", 0, 0, {}, {})],
     ("Wobbler 1 - Depth", "mix", 0.0, 1.0, 1.0), ("Wobbler 1 - F1", "frequency", 0.0, 1.0, 0.534)),
    ("Rotary", [("Rotary", "Rotary 1", 0, 0, {}, {})],
     ("Rotary 1 - DryWet", "mix", 0.0, 1.0, 1.0), ("Rotary 1 - Widening", "width", 0.0, 1.0, 0.2)),
    ("Band delays", [("Crossover", "Crossover 1", 0, 0, {"OutputCount": "3"}, {}),
                     ("Delay", "Delay 1", 0, 1, {}, {}),
                     ("Delay", "Delay 2", 1, 1, {}, {}),
                     ("Delay", "Delay 3", 2, 1, {}, {}),
                     ("Mixer", "Mixer 1", 0, 2, {"MaskIn": "7", "MaskInSteal": "7"}, {})],
     ("Delay 2 - gain", "mid echo level", 0.0, 1.0, 0.707107),
     ("Delay 3 - feedback", "high feedback", 0.0, 0.9, 0.4)),
    ("Delay", [("Delay", "Delay 1", 0, 0, {}, {})],
     ("Delay 1 - gain", "echo level", 0.0, 1.0, 0.707107), ("Delay 1 - feedback", "feedback", 0.0, 0.9, 0.4)),
    ("Comb blend", [("CombMB", "CombMB 1", 0, 0, {}, {}),
                    ("Ratio", "Ratio 1", 0, 1, {"InputIndex0": "0", "InputIndex1": "1", "InputSteal1": "1"}, {})],
     ("Ratio 1 - Ratio", "blend", 0.0, 1.0, 0.5), ("CombMB 1 - Band 1 - Frequency", "tuning", 0.0, 1.0, 0.465005)),
    ("Stereo", [("VolPan", "Volume & Panorama 1", 0, 0, {}, {})],
     ("Volume & Panorama 1 - Widening", "width", 0.0, 1.0, 0.333333),
     ("Volume & Panorama 1 - Panorama", "pan", 0.0, 1.0, 0.5)),
    ("Tape echo", [("Delay", "Delay 1", 0, 0, {}, {"#": "1", "#delay": "0.375"})],
     ("Delay 1 - feedback", "feedback", 0.0, 0.9, 0.4), ("Delay 1 - delay", "time", 0.0, 1.0, 0.440056)),
    ("Rotary stereo", [("Rotary", "Rotary 1", 0, 0, {}, {}),
                       ("VolPan", "Volume & Panorama 1", 0, 1, {}, {})],
     ("Rotary 1 - DryWet", "mix", 0.0, 1.0, 1.0),
     ("Volume & Panorama 1 - Widening", "width", 0.0, 1.0, 0.333333)),
]
# Which slot of which chain is on at defaults.
ENABLED = {(1, 8)}

# name, target, a, b, d (ratios of the target, as above)
TOP = [
    ("Input trim", "Volume & Panorama 1 - Gain", 0.25, 0.75, 0.5),
    ("Input balance", "Volume & Panorama 1 - Panorama", 0.0, 1.0, 0.5),
    ("Feedback A", "Feedback 1 - Enabled", 0.0, 1.0, 0.0),
    ("Feedback A amount", "Feedback 1 - Volume", 0.0, 1.0, 0.840896),
    ("Feedback B", "Feedback 2 - Enabled", 0.0, 1.0, 0.0),
    ("Feedback B amount", "Feedback 2 - Volume", 0.0, 1.0, 0.840896),
    ("Feedback C", "Feedback 3 - Enabled", 0.0, 1.0, 0.0),
    ("Feedback C amount", "Feedback 3 - Volume", 0.0, 1.0, 0.840896),
    ("Feedback D", "Feedback 4 - Enabled", 0.0, 1.0, 0.0),
    ("Feedback D amount", "Feedback 4 - Volume", 0.0, 1.0, 0.840896),
    ("Chains A/B", "Ratio 1 - Ratio", 0.0, 1.0, 0.5),
    ("Chains C/D", "Ratio 2 - Ratio", 0.0, 1.0, 0.5),
    ("Chains AB/CD", "Ratio 3 - Ratio", 0.0, 1.0, 0.5),
    ("Output level", "Mixer 1 - Volume1", 0.0, 1.0, 0.707107),
    ("Width", "Volume & Panorama 2 - Widening", 0.0, 1.0, 0.333333),
    ("Balance", "Volume & Panorama 2 - Panorama", 0.0, 1.0, 0.5),
    ("Output trim", "Volume & Panorama 3 - Gain", 0.25, 0.75, 0.5),
    ("Auto gain", "AGC 1 - Enabled", 0.0, 1.0, 0.0),
    ("Ceiling", "Limiter 1 - ceiling", 0.0, 1.0, 1.0),
]


def attrs(d):
    return "".join(" %s=%s" % (k, quoteattr(str(v))) for k, v in d.items())


def number(v):
    text = repr(float(v))
    return text[:-2] if text.endswith(".0") else text


# Levels, balances and the ceiling keep their values when the dice is thrown: a random
# level can silence the product or overload what follows it during playback.
NOT_RANDOMISED = {"Input trim", "Input balance", "Output level", "Balance", "Output trim", "Ceiling"}


def macro_item(index, name, target, a, b, d, indent):
    pad = " " * indent
    default = round((d - a) / (b - a), 6)
    head = {"Name": name, "DefaultValue": number(default), "Value": number(default)}
    if name in NOT_RANDOMISED:
        head["GUIRandomizable"] = "0"
    return (pad + "<MultiParameter%d%s>\n" % (index, attrs(head))
            + pad + "  <Parameter%s/>\n" % attrs({"ParameterName": target, "Value": number(a),
                                                  "MaxValue": number(b), "FullRange": "4"})
            + pad + "</MultiParameter%d>\n" % index)


def plugin_item(x, y, kind, full, cell, inner, indent):
    pad = " " * indent
    head = pad + "<Plugin%s" % attrs(dict([("X", x), ("Y", y), ("Name", kind), ("FullName", full)] + list(cell.items())))
    if inner is None:
        return head + "/>\n"
    return head + ">\n" + inner + pad + "</Plugin>\n"


def settings(body, attributes, indent):
    pad = " " * indent
    if not body:
        return pad + "<PluginSettings%s/>\n" % attrs(attributes) if attributes else ""
    return pad + "<PluginSettings%s>\n" % attrs(attributes) + body + pad + "</PluginSettings>\n"


def slot_graph(slot, indent):
    """A slot's own grid document: its modules."""
    _, modules, _, _ = slot
    pad = " " * indent
    body = pad + "<Plugins>\n"
    for kind, full, x, y, cell, module in modules:
        inner = settings("", module, indent + 4) if module else None
        body += plugin_item(x, y, kind, full, cell, inner, indent + 2)
    return body + pad + "</Plugins>\n"


def chain_graph(chain, indent):
    pad = " " * indent
    body = pad + "<Plugins>\n"
    for s, slot in enumerate(SLOTS, start=1):
        cell = {} if (chain, s) in ENABLED else {"Enabled": "0"}
        inner = settings(slot_graph(slot, indent + 6), {}, indent + 4)
        body += plugin_item(0, s + 1, "ModularEx", "ModularEx %d" % s, cell, inner, indent + 2)
    return body + pad + "</Plugins>\n"


def macros():
    rows = list(TOP)
    for chain in range(1, 5):
        for s, (label, _, main, _) in enumerate(SLOTS, start=1):
            prefix = "ModularEx %d - ModularEx %d - " % (chain, s)
            on = 1.0 if (chain, s) in ENABLED else 0.0
            rows.append(("%s %d on" % (label, chain), prefix + "Enabled", 0.0, 1.0, on))
            rows.append(("%s %d %s" % (label, chain, main[1]), prefix + main[0], main[2], main[3], main[4]))
    for chain in range(1, 5):
        for s, (label, _, _, second) in enumerate(SLOTS, start=1):
            prefix = "ModularEx %d - ModularEx %d - " % (chain, s)
            rows.append(("%s %d %s" % (label, chain, second[1]), prefix + second[0], second[2], second[3],
                         second[4]))
    return rows[:TOTAL]


def document():
    rows = macros()
    table = "\n".join("  %3d %-26s %-52s %s..%s%s" % (i + 1, name, target, number(a), number(b),
                                                     "" if i < PUBLIC else "  (not public)")
                      for i, (name, target, a, b, _) in enumerate(rows))
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n',
           "<!-- Written by scripts/gen/gen_default_graph.py: the product's default module graph.\n"
           "     Macro controls (number, name, target parameter, target range as ratios):\n"
           + table.replace("--", "- -") + "\n-->\n",
           "<Zentravesettings>\n",
           "  <Plugins>\n"]
    top = [
        ("VolPan", "Volume & Panorama 1", 0, 0, {}),
        ("Feedback", "Feedback 1", 0, 1, {"Enabled": "0"}),
        ("Feedback", "Feedback 2", 0, 2, {"Enabled": "0"}),
        ("Feedback", "Feedback 3", 0, 3, {"Enabled": "0"}),
        ("Feedback", "Feedback 4", 0, 4, {"Enabled": "0"}),
    ]
    for kind, full, x, y, cell in top:
        module = {"#": "1", "#Channel": str(y - 1), "#InputVolume": "1"} if kind == "Feedback" else {}
        out.append(plugin_item(x, y, kind, full, cell, settings("", module, 6) if module else None, 4))
    for chain in range(1, 5):
        cell = {"InputIndex0": "0", "InputIndex1": "0", "FeedbackChannel": str(chain - 1)}
        inner = settings(chain_graph(chain, 8), {}, 6)
        out.append(plugin_item(chain - 1, 5, "ModularEx", "ModularEx %d" % chain, cell, inner, 4))
    linear = {"#": "1", "#Mode": "Linear"}
    rest = [
        ("Ratio", "Ratio 1", 0, 6, {"InputIndex0": "0", "InputIndex1": "1", "InputSteal1": "1"}, linear),
        ("Ratio", "Ratio 2", 2, 6, {"InputIndex0": "2", "InputIndex1": "3", "InputSteal1": "1"}, linear),
        ("Ratio", "Ratio 3", 0, 7, {"InputIndex0": "0", "InputIndex1": "2", "InputSteal1": "1"}, linear),
        ("Mixer", "Mixer 1", 0, 8, {"MaskIn": "1"}, {}),
        ("VolPan", "Volume & Panorama 2", 0, 9, {}, {}),
        ("VolPan", "Volume & Panorama 3", 0, 10, {}, {}),
        ("AGC", "AGC 1", 0, 11, {"Enabled": "0"}, {}),
        ("Limiter", "Limiter 1", 0, 12, {}, {}),
    ]
    for kind, full, x, y, cell, module in rest:
        out.append(plugin_item(x, y, kind, full, cell, settings("", module, 6) if module else None, 4))
    out.append("  </Plugins>\n")
    out.append("  <MultiParameters>\n")
    for i, (name, target, a, b, d) in enumerate(rows):
        out.append(macro_item(i, name, target, a, b, d, 4))
    out.append("  </MultiParameters>\n")
    out.append("</Zentravesettings>\n")
    return "".join(out)


if __name__ == "__main__":
    write_or_check(OUT, document())
