"""Reference renderings of the text checks: glyphs drawn by PIL's own FreeType binding
from Debian's Roboto, white on black, so that the ink extents of the C++ text drawing
can be compared with an independent rendering at the same pixel height."""
import numpy as np
from PIL import Image, ImageDraw, ImageFont

from custom_skins.common import frame_colour, nearest, solid, strip  # noqa: F401

ROBOTO = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"


def glyphs(text, height, w, h):
    """text in Roboto at an em of height pixels, white on opaque black, in a w x h picture."""
    font = ImageFont.truetype(ROBOTO, height)
    picture = Image.new("RGBA", (w, h), (0, 0, 0, 255))
    ImageDraw.Draw(picture).text((4, 4), text, font=font, fill=(255, 255, 255, 255))
    return np.array(picture, dtype=np.uint8)


def pictures():
    yield "text_roboto_H20", glyphs("H", 20, 40, 40)
    yield "text_roboto_H30", glyphs("H", 30, 60, 50)
    yield "text_roboto_Hx40", glyphs("Hx", 40, 90, 70)
