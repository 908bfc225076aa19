#!/usr/bin/python3
"""An independent model of the preset randomiser, for comparison with the C++ one.

Usage: randomiser_model.py STORE.xml WEIGHT_SUFFIX SEED...

STORE.xml is the text store file the C++ test wrote. For every seed (decimal, the generator's
48-bit state before the call) one line is printed:

    folder=<SharedAttribute0 of the source> multi=<0|1> n=<candidates> base=<tag>
    merged=<tag,tag,...> post=<0|1> answer=<return value> state=<state after, hex>
    result=<canonical dump of the loaded document, or - when nothing was loaded>

The owner of the test accepts every document and draws nothing of its own.
"""

import sys
import xml.etree.ElementTree as ET

MASK = (1 << 48) - 1


class Rand:
    """x <- (x * 0x5DEECE66D + 11) mod 2^48; a draw is bits 16..47, 0xFFFFFFFF delivered as 0."""

    def __init__(self, seed):
        self.state = seed & MASK

    def get(self):
        self.state = (self.state * 0x5DEECE66D + 11) & MASK
        r = (self.state >> 16) & 0xFFFFFFFF
        return 0 if r == 0xFFFFFFFF else r


class Item:
    def __init__(self, name, value="", attrs=None, children=None):
        self.name = name
        self.value = value
        self.attrs = list(attrs or [])  # [name, value] in stored order
        self.children = []
        self.parent = None
        for c in children or []:
            self.append(c)

    def append(self, child):
        child.parent = self
        self.children.append(child)

    def remove(self):
        siblings = self.parent.children
        for i, c in enumerate(siblings):
            if c is self:
                del siblings[i]
                break
        self.parent = None

    def next(self):
        if self.parent is None:
            return None
        siblings = self.parent.children
        for i, c in enumerate(siblings):
            if c is self:
                return siblings[i + 1] if i + 1 < len(siblings) else None
        return None

    def has(self, key):
        return any(a[0].lower() == key.lower() for a in self.attrs)

    def get(self, key, default=None):
        for a in self.attrs:
            if a[0].lower() == key.lower():
                return a[1]
        return default

    def set(self, key, value):
        for a in self.attrs:
            if a[0].lower() == key.lower():
                a[1] = value
                return
        self.attrs.append([key, value])

    def deep_copy(self):
        return Item(self.name, self.value, [list(a) for a in self.attrs], [c.deep_copy() for c in self.children])

    def assign(self, other):
        """Content of other, deep, keeping this item's place in its tree."""
        self.name = other.name
        self.value = other.value
        self.attrs = [list(a) for a in other.attrs]
        self.children = []
        for c in other.children:
            self.append(c.deep_copy())


def from_element(e):
    text = (e.text or "").strip() if len(e) == 0 else ""
    return Item(e.tag, text, [[k, v] for k, v in e.attrib.items()], [from_element(c) for c in e])


def int32(text):
    """The attribute texts of the fixtures are plain decimal integers."""
    v = int(text)
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v >= 1 << 31 else v


def int8(text):
    v = int(text) & 0xFF
    return v - 256 if v >= 128 else v


def names_match(a, b):
    return a.lower() == b.lower()


def random_merge(rand, item, other):
    """The document model's random tree merge, level by level as the framework walks it."""
    levels = []

    def enter(s, o):
        if rand.get() & 1:
            s.value = o.value
        levels.append({"self": s, "other": o, "child": s.children[0] if s.children else None, "pending": None})

    def leave(level):
        for o in list(level["other"].children):
            if rand.get() & 1:
                level["self"].append(Item(o.name, o.value, [list(a) for a in o.attrs]))
        for a in level["other"].attrs:
            if rand.get() % 3 == 0:
                level["self"].set(a[0], a[1])

    enter(item, other)
    while levels:
        level = levels[-1]
        if level["pending"] is not None:
            o = level["pending"]
            level["pending"] = None
            c = level["child"]
            o.remove()
            level["child"] = c.next()
            continue
        c = level["child"]
        if c is None:
            leave(level)
            levels.pop()
            continue
        nxt = c.next()
        same_next = nxt is not None and names_match(nxt.name, c.name)
        o = next((x for x in level["other"].children if names_match(x.name, c.name)), None)
        if o is None:
            level["child"] = nxt
            continue
        k = rand.get() & 7
        if k == 1:
            c.assign(o)
        elif k == 2 and same_next:
            if rand.get() & 1:
                following = c.next()
                c.remove()
                o.remove()
                level["child"] = following
                continue
            level["self"].append(o.deep_copy())
        elif k != 0:
            level["pending"] = o
            enter(c, o)
            continue
        o.remove()
        level["child"] = c.next()


def preset_list(folder):
    """Own presets in document order, then each sub-folder's, sub-folders by name (stable)."""
    out = [c for c in folder.children if names_match(c.name, "preset")]
    subs = [c for c in folder.children if names_match(c.name, "Directory")]
    subs.sort(key=lambda d: d.get("Name", "").lower())
    for s in subs:
        out.extend(preset_list(s))
    return out


def find_special(root, name):
    for c in root.children:
        if names_match(c.name, "Directory") and c.get("Name") == name:
            return c
    return None


def copy_shared(source, target):
    for k in range(100):
        key = "SharedAttribute%d" % k
        if source.has(key):
            target.set(key, source.get(key))
        elif source.parent is not None and source.parent.has(key):
            target.set(key, source.parent.get(key))
        else:
            return


def weight(item, key):
    return int32(item.get(key)) if item.has(key) else 100


def weighted_start(rand, total):
    return rand.get() % total if total >= 1 else total


def default_passes(m, multi):
    if multi:
        return max(min(m, 3), min(m // 2, 8))
    k = int(m ** 0.4)
    # Guard the float against perfect powers landing just below.
    while (k + 1) ** 5 <= m * m:
        k += 1
    return max(1, min(k, 7))


def dump(item):
    attrs = ";".join("%s=%s" % (a[0], a[1]) for a in item.attrs)
    inner = "".join(dump(c) for c in item.children)
    return "%s[%s](%s){%s}" % (item.name, attrs, item.value, inner)


def tag_of(item):
    return item.get("tag", "?")


def randomize(root, suffix, seed):
    rand = Rand(seed)
    wkey = "Probability" + suffix
    ordinary = find_special(root, "Randomizer")
    multi = False
    if ordinary is not None and (rand.get() & 1) == 0:
        folder = ordinary
    else:
        several = find_special(root, "Randomizer Multi")
        if several is not None:
            folder, multi = several, True
        else:
            folder = ordinary
    post = True
    if folder is not None:
        subs = [c for c in folder.children if names_match(c.name, "Directory")]
        if subs:
            x = weighted_start(rand, sum(weight(s, wkey) for s in subs))
            for s in subs:
                x -= weight(s, wkey)
                if x <= 0:
                    folder = s
                    post = int8(s.get("AllowPostProcessing")) != 0 if s.has("AllowPostProcessing") else True
                    break
    source = folder if folder is not None else root
    candidates = preset_list(source)
    n = len(candidates)
    base_tag, merged, result = "-", [], None
    if n >= 2:
        if candidates[0].has(wkey):
            x = weighted_start(rand, sum(weight(c, wkey) for c in candidates))
            chosen = n - 1
            for i, c in enumerate(candidates):
                x -= weight(c, wkey)
                if x <= 0:
                    chosen = i
                    break
        else:
            chosen = rand.get() % n
        base = candidates.pop(chosen)
        base_tag = tag_of(base)
        result = base.deep_copy()
        if int32(source.get("Merge", "1")) != 0:
            passes = int32(source.get("Iterations")) if source.has("Iterations") else default_passes(n - 1, multi)
            while passes > 0 and candidates:
                pick = rand.get() % len(candidates)
                other = candidates.pop(pick).deep_copy()
                merged.append(tag_of(other))
                random_merge(rand, result, other)
                copy_shared(other, result)
                passes -= 1
        copy_shared(source, result)
        active = next((c for c in result.children if names_match(c.name, "ActivePreset")), None)
        if active is None:
            active = Item("ActivePreset")
            result.append(active)
        active.set("Edit", "1")
    answer = n * n if multi else n
    return "folder=%s multi=%d n=%d base=%s merged=%s post=%d answer=%d state=%012x result=%s" % (
        source.get("SharedAttribute0", "?"), int(multi), n, base_tag, ",".join(merged), int(post), answer,
        rand.state, dump(result) if result is not None else "-")


def main():
    path, suffix = sys.argv[1], sys.argv[2]
    for seed in sys.argv[3:]:
        root = from_element(ET.parse(path).getroot())
        print(randomize(root, suffix, int(seed)))


if __name__ == "__main__":
    main()
