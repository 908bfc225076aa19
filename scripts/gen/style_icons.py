"""The 139 standard icons, one drawing per NStdIcon name, drawn on a 13-unit design grid
at each set's own size (13 or 26 pixels): stroke widths and details follow the size."""
import os

import style_icons_media
import style_icons_tools
from style_shapes import MaskCanvas


def _icon_names():
    """The NStdIcon names in value order, from the keyword tables the C++ is made from."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "keywords.tsv")
    names = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 3 and fields[0] == "NStdIcon":
                names[int(fields[1])] = fields[2]
    return [names[i] for i in range(len(names))]


ICON_NAMES = _icon_names()
assert len(ICON_NAMES) == 139


def draw_icon(name, size):
    """The icon's coverage as a size x size uint8 array."""
    c = MaskCanvas(size)
    key = "icon_" + name.replace("-", "_")
    draw = getattr(style_icons_tools, key, None) or getattr(style_icons_media, key)
    draw(c)
    return c.mask()
