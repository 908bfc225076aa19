"""The 138 standard icons, one drawing per NStdIcon name, drawn on a 13-unit design grid
at each set's own size (13 or 26 pixels): stroke widths and details follow the size."""
import style_icons_media
import style_icons_tools
from style_shapes import MaskCanvas

ICON_NAMES = [
    "left", "right", "up", "down", "leftthin", "rightthin", "upthin", "downthin", "righttriangle",
    "lefttriangle", "uptriangle", "downtriangle", "add", "delete", "duplicate", "report", "list", "eye",
    "rotate-left", "rotate-right", "reorder", "sort", "sortdown", "minus", "mul", "div", "close", "maximize",
    "unmaximize", "minimize", "help", "collapse", "collapseh", "fullscreen", "showpopup", "load", "save",
    "saveas", "download", "upload", "export", "import", "directory", "directoryup", "drive", "ok", "cancel",
    "enable", "pencil", "selector", "eraser", "hand", "aim", "arrow", "undo", "redo", "snaphorizontal",
    "snapvertical", "grid", "fadeout", "fadein", "lock", "unlock", "clipboardcopy", "clipboardpaste", "play",
    "mute", "pause", "record", "start", "stop", "repeat", "rewindleft", "rewindright", "nextsong", "prevsong",
    "input", "sidechain", "output", "invertphase", "panic", "sound", "zoomin", "zoomout", "zoomdefault",
    "parallel", "serial", "swap", "feedback", "bullet1", "bullet2", "bullet3", "checkboxoff", "checkboxon",
    "checkboxgrayed", "www", "mail", "message", "phone", "video", "audio", "midi", "facebook", "twitter",
    "youtube", "thumbup", "thumbdown", "starfull", "starempty", "heartfull", "heartempty", "presets",
    "randomize", "process", "settings", "menu", "reset", "meters", "metervu", "analyse", "normalize", "search",
    "dragndrop", "keyboard", "tap", "eq", "graph", "clock", "layout", "morphing", "network", "link", "bypass",
    "user", "signal", "pin", "bell", "stepsequencer",
]
assert len(ICON_NAMES) == 138


def draw_icon(name, size):
    """The icon's coverage as a size x size uint8 array."""
    c = MaskCanvas(size)
    key = "icon_" + name.replace("-", "_")
    draw = getattr(style_icons_tools, key, None) or getattr(style_icons_media, key)
    draw(c)
    return c.mask()
