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
import base64
import os
import re
import struct
import sys
from xml.sax.saxutils import escape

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
    # Always in double quotes: the framework's reader takes no other (quoteattr would
    # choose single ones for a value holding a double quote).
    return "".join(' %s="%s"' % (k, escape(str(v), {'"': "&quot;", "\n": "&#10;"})) for k, v in d.items())


def number(v):
    text = repr(float(v))
    return text[:-2] if text.endswith(".0") else text


# Levels, balances and the ceiling keep their values when the dice is thrown: a random
# level can silence the product or overload what follows it during playback. The limiter
# and the chains' own switches stay too, for the same reason.
NOT_RANDOMISED = {"Input trim", "Input balance", "Output level", "Balance", "Output trim", "Ceiling", "Limiter"}

LETTERS = "ABCD"


class Macro:
    """One macro control: its settings (attributes of its item, in order) and its targets,
    each (parameter, a, b, bank values or None)."""

    def __init__(self, name, default, targets=(), **settings):
        self.name = name
        self.default = default
        self.targets = list(targets)
        self.settings = settings


def ranged(name, target, a, b, d, **settings):
    """A macro control that sweeps one target's ratio from a to b, starting where the ratio
    is d, the module's own default, so the product sounds the same before and after the
    macro controls are first applied."""
    return Macro(name, round((d - a) / (b - a), 6), [(target, a, b, None)], **settings)


def switch(name, target, on, **settings):
    # Two values: hosts show it as a switch.
    return ranged(name, target, 0.0, 1.0, 1.0 if on else 0.0, Mode="Switch", **settings)


def banks(name, default, names, targets, interpolate=True, **settings):
    """A bank selector: each target takes the bank values, one per name; between two banks
    it blends them unless interpolate is off."""
    for _, values in targets:
        assert len(values) == len(names), name
    settings = dict([("Mode", "Banks"), ("BankCount", str(len(names)))] + list(settings.items()))
    m = Macro(name, default, [(t, 0.0, 1.0, v) for t, v in targets], **settings)
    m.bank_names = names
    m.interpolate = interpolate
    return m


def bank_values_text(values):
    # The item's value: "$" and base64 of the bank values as little-endian doubles, in the
    # framework's alphabet, whose value 63 is '-'.
    return "$" + base64.b64encode(struct.pack("<%dd" % len(values), *values), altchars=b"+-").decode("ascii")


# What each macro control's help says (its "Info"), shown over its control and in the
# manual; by name, with the chain's letter where the name carries its number.
TOP_HELP = {
    "Input trim": "Raises or lowers the level going into the chains.",
    "Input balance": "Moves the input between left and right before the chains.",
    "Chains": "Blends the four chains: each corner of the pad plays one chain alone, All and the "
              "centre play the four evenly.",
    "Chains Y": "The chains pad's vertical position.",
    "Output level": "The level of the chains' mix.",
    "Width": "Narrows the output towards mono or widens it.",
    "Balance": "Moves the output between left and right.",
    "Output trim": "Raises or lowers the level after the output stage.",
    "Auto gain": "Keeps the output level steady whatever the chains add or take away.",
    "Ceiling": "The highest level the limiter lets through.",
    "Limiter": "Switches the output limiter on and off.",
    "Rotary speed": "Switches every rotary speaker of the chains between slow and fast.",
    "Input meter": "The input level.",
    "Output meter": "The output level.",
    "Ceiling reduction": "How much the limiter takes off to stay below the ceiling.",
}


def help_text(name):
    if name in TOP_HELP:
        return TOP_HELP[name]
    m = re.fullmatch(r"Feedback ([ABCD])( amount)?", name)
    if m:
        return ("How much of chain %s's output goes round again." if m.group(2) else
                "Switches chain %s's feedback loop on and off.") % m.group(1)
    m = re.fullmatch(r"Chain ([ABCD])( character( Y)?| echo)?", name)
    if m:
        chain, what = m.group(1), m.group(2)
        if not what:
            # Chain B's echo menu follows a knob of no group, which ends the title's group.
            greyed = "pad" if chain == "B" else "pad and echo menu"
            return "Switches chain %s on and off; while it is off its character %s greyed." % (
                chain, greyed + (" is" if chain == "B" else " are"))
        if what == " echo":
            return "Chooses the time of chain %s's tape echo: Slap, Short, Medium, Long or Huge." % chain
        if what == " character":
            return ("Blends the modulation of chain %s's chorus, flanger, phaser, comb and wobbler between "
                    "Gentle, Lush and Wild, one at each corner of the pad." % chain)
        return "Chain %s character pad's vertical position." % chain
    m = re.fullmatch(r"(.+) ([1-4]) (.+)", name)
    if m:
        effect, chain, what = m.group(1), LETTERS[int(m.group(2)) - 1], m.group(3)
        if what == "on":
            return "Switches chain %s's %s on and off." % (chain, effect.lower())
        return "Sets the %s of chain %s's %s." % (what, chain, effect.lower())
    return ""


def macro_item(index, m, indent):
    pad = " " * indent
    head = {"Name": m.name}
    head.update(m.settings)
    if m.name and "Info" not in head:
        head["Info"] = help_text(m.name)
        assert head["Info"], m.name
    head["DefaultValue"] = number(m.default)
    head["Value"] = number(m.default)
    if m.name in NOT_RANDOMISED or m.settings.get("GUIEditorMode2") == "Title enable button" \
            or m.settings.get("Mode") == "Meter":
        head["GUIRandomizable"] = "0"
    for k, bank in enumerate(getattr(m, "bank_names", [])):
        head["BankName%d" % k] = bank
    if not m.targets:
        return pad + "<MultiParameter%d%s/>\n" % (index, attrs(head))
    out = pad + "<MultiParameter%d%s>\n" % (index, attrs(head))
    for target, a, b, values in m.targets:
        item = {"ParameterName": target, "Value": number(a), "MaxValue": number(b), "FullRange": "4"}
        if values is None:
            out += pad + "  <Parameter%s/>\n" % attrs(item)
        else:
            if not getattr(m, "interpolate", True):
                item["Interpolate"] = "0"
            item["ExtRes"] = "1"
            out += pad + "  <Parameter%s>%s</Parameter>\n" % (attrs(item), bank_values_text(values))
    return out + pad + "</MultiParameter%d>\n" % index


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


def chain_prefix(chain, slot):
    return "ModularEx %d - ModularEx %d - " % (chain, slot)


# The character pads of the chains: three banks over the modulation settings that no knob
# of the chain drives (the second settings of its first five slots). The pad's centre
# weighs the three evenly, so each row's mean is the module's own default: the product
# sounds as it did until the pad is moved.
CHARACTER_BANKS = ["Gentle", "Lush", "Wild"]
CHARACTER = [
    (1, "Chorus 1 - rate", [0.1, 0.2, 0.45]),
    (2, "Flanger 1 - Feedback", [0.3, 0.45, 0.75]),
    (3, "Phaser 1 - rate", [0.4, 0.575, 0.75]),
    (4, "CombMB 1 - Band 1 - Feedback", [0.3, 0.5, 0.7]),
    (5, "Wobbler 1 - F1", [0.4, 0.534, 0.668]),
]
# The echo menus: the tape echo's time, its default (the module's own) in the middle bank.
ECHO_BANKS = ["Slap", "Short", "Medium", "Long", "Huge"]
ECHO_TIMES = [0.2, 0.32, 0.440056, 0.6, 0.8]
# The chains pad: one corner per chain and one where all four play evenly, the default
# sound, which the pad's centre also gives. Ratio 1 blends A and B, Ratio 2 C and D,
# Ratio 3 the two pairs.
CHAINS_BANKS = ["A", "B", "C", "D", "All"]
CHAINS = [
    ("Ratio 1 - Ratio", [0.0, 1.0, 0.5, 0.5, 0.5]),
    ("Ratio 2 - Ratio", [0.5, 0.5, 0.0, 1.0, 0.5]),
    ("Ratio 3 - Ratio", [0.0, 0.0, 1.0, 1.0, 0.5]),
]


def check_character_means():
    defaults = {second[0]: second[4] for _, _, _, second in SLOTS}
    for _, target, values in CHARACTER:
        assert abs(sum(values) / len(values) - defaults[target]) < 1e-12, target


def chain_block(chain):
    """The title switch of a chain, its character pad (two macro controls: the pad's
    second one is its vertical axis) and its echo menu, in one group."""
    letter = LETTERS[chain - 1]
    group = "Chain " + letter
    title = switch(group, "ModularEx %d - Enabled" % chain, True, GUIEditorMode2="Title enable button",
                   Group=group)
    pad = banks(group + " character", 0.5, CHARACTER_BANKS,
                [(chain_prefix(chain, slot) + target, values) for slot, target, values in CHARACTER],
                XYPad4Banks="1", Group=group)
    pad_y = Macro(group + " character Y", 0.5, Group=group)
    echo = banks(group + " echo", 0.5, ECHO_BANKS, [(chain_prefix(chain, 11) + "Delay 1 - delay", ECHO_TIMES)],
                 GUIEditorMode2="Selector", ValueMode="By bank name", Group=group)
    return title, pad, pad_y, echo


def macros():
    rows = []
    for name, target, a, b, d in TOP:
        if name == "Chains A/B":
            # The context menu shows this one as a check-box: it is the limiter's switch.
            rows.append(switch("Limiter", "Limiter 1 - Enabled", True))
        elif name == "Chains C/D":
            rows.append(banks("Chains", 0.5, CHAINS_BANKS, CHAINS, XYPad4Banks="1"))
        elif name == "Chains AB/CD":
            rows.append(Macro("Chains Y", 0.5))
        elif target.endswith(" - Enabled"):
            rows.append(switch(name, target, d >= 0.5))
        else:
            rows.append(ranged(name, target, a, b, d))
    for chain in range(1, 5):
        for s, (label, _, main, _) in enumerate(SLOTS, start=1):
            prefix = chain_prefix(chain, s)
            rows.append(switch("%s %d on" % (label, chain), prefix + "Enabled", (chain, s) in ENABLED))
            rows.append(ranged("%s %d %s" % (label, chain, main[1]), prefix + main[0], main[2], main[3], main[4]))

    def second(chain, s):
        label, _, _, (target, what, a, b, d) = SLOTS[s - 1]
        return ranged("%s %d %s" % (label, chain, what), chain_prefix(chain, s) + target, a, b, d)

    # 116-135: the chains' blocks, around the knobs that stay (the delays' feedback of
    # chains A and B, the band delays' high feedback of chain B), then the rotary speed.
    a, b, c, d = (chain_block(chain) for chain in range(1, 5))
    rows += list(a) + list(b[:3]) + [second(1, 8), b[3]] + list(c) + list(d)
    rotary = [(chain_prefix(chain, slot) + "Rotary 1 - Fast", [0.0, 1.0]) for chain in range(1, 5) for slot in (6, 12)]
    rows.append(banks("Rotary speed", 0.0, ["Slow", "Fast"], rotary, interpolate=False, GUIEditorMode2="Selector",
                      ValueMode="By bank name"))
    rows += [second(2, 7), second(2, 8)]
    assert len(rows) == PUBLIC, len(rows)
    # Beyond the public ones: the meters, which hosts need not see, and spares.
    # The levels in dB (-80..0), as a musician reads a meter; no reduction is the top of
    # the reduction meter's range, where the downward bar is empty.
    rows.append(Macro("Input meter", 0.0, [("Volume & Panorama 1 - Meters - In dB", 0.0, 1.0, None)], Mode="Meter"))
    rows.append(Macro("Output meter", 0.0, [("Limiter 1 - Meters - Out dB", 0.0, 1.0, None)], Mode="Meter"))
    rows.append(Macro("Ceiling reduction", 1.0, [("Limiter 1 - Meters - Gain reduction", 0.0, 1.0, None)],
                      Mode="Meter", GUIEditorMode2="Meter down horizontal"))
    while len(rows) < TOTAL:
        rows.append(Macro("", 0.5))
    return rows


def document():
    rows = macros()
    lines = []
    for i, m in enumerate(rows):
        kind = m.settings.get("Mode", "")
        if getattr(m, "bank_names", None):
            kind += " " + "/".join(m.bank_names)
        first = m.targets[0] if m.targets else ("(none)", 0.0, 1.0, None)
        extra = " and %d more" % (len(m.targets) - 1) if len(m.targets) > 1 else ""
        lines.append("  %3d %-26s %-52s %s..%s%s%s%s" % (i + 1, m.name or "(spare)", first[0] + extra,
                                                      number(first[1]), number(first[2]),
                                                      "  " + kind.strip() if kind.strip() else "",
                                                      "" if i < PUBLIC else "  (not public)", ""))
    table = "\n".join(lines)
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
    for i, m in enumerate(rows):
        out.append(macro_item(i, m, 4))
    out.append("  </MultiParameters>\n")
    out.append("</Zentravesettings>\n")
    return "".join(out)


if __name__ == "__main__":
    check_character_means()
    write_or_check(OUT, document())
