"""The action button's pictures made for displays scaled above 100 %.

The 96-dpi pictures (button_art) are drawn pixel by pixel; here the same
design is drawn from its shapes at the larger size, so that the lettering and
the curves stay sharp instead of being stretched. Straight edges fall on
whole pixels; curves and letters are drawn oversampled and shrunk.
"""

from PIL import Image, ImageDraw, ImageFont

from button_art import (BADGE_LEFT, BADGE_MARK, BADGE_SIZE, BADGE_TOP, FONT_PATH, HEIGHT, OVERSAMPLE, WIDTH,
                        WORD_BOX, WORD_OUTLINE, blend, fitting_font)

DESIGN_DPI = 96
# The common display scales, as Windows names them (125 %, 150 %, 200 %).
MADE_DPIS = (120, 144, 192)
# The 96-dpi corner: 3 transparent and 5 partly transparent pixels, about
# this radius.
CORNER_RADIUS = 3.5


def mul_div(value, dpi):
    """value * dpi / 96, rounded half away from zero as Windows' MulDiv rounds."""
    return (value * dpi + DESIGN_DPI // 2) // DESIGN_DPI


def size_at(dpi):
    return mul_div(WIDTH, dpi), mul_div(HEIGHT, dpi)


def file_name(picture, dpi):
    """start_pressed.bmp made for 144 dpi is start_pressed_150.bmp."""
    return f"{picture.file_name[:-4]}_{dpi * 100 // DESIGN_DPI}.bmp"


class Canvas:
    """Design coordinates (96-dpi pixels) on an oversampled canvas of the made size."""

    def __init__(self, dpi):
        self.dpi = dpi
        self.scale = dpi / DESIGN_DPI
        self.width, self.height = size_at(dpi)
        self.colour = Image.new("RGB", (self.width * OVERSAMPLE, self.height * OVERSAMPLE))
        self.draw = ImageDraw.Draw(self.colour)

    def edge(self, design_value):
        """A design length on the canvas, on a whole pixel of the made size."""
        return mul_div(design_value, self.dpi) * OVERSAMPLE

    def line_width(self):
        """A one-pixel design line, in whole pixels of the made size."""
        return max(1, int(self.scale)) * OVERSAMPLE

    def shrunk(self, image):
        return image.resize((self.width, self.height), Image.BOX)


def vertical_gradient(draw, box, top_colour, bottom_colour, first_row, last_row, canvas):
    """Rows of box shaded from top_colour at design row first_row to bottom_colour at last_row."""
    left, top, right, bottom = box
    for y in range(top, bottom):
        design_row = (y + 0.5) / (OVERSAMPLE * canvas.scale) - 0.5
        fraction = min(1.0, max(0.0, (design_row - first_row) / (last_row - first_row)))
        draw.line((left, y, right - 1, y), fill=blend(top_colour, bottom_colour, fraction))


def draw_face(canvas, palette):
    width, height = canvas.colour.size
    line = canvas.line_width()
    radius = CORNER_RADIUS * canvas.scale * OVERSAMPLE
    canvas.draw.rectangle((0, 0, width, height), fill=palette.border)
    face = Image.new("RGB", canvas.colour.size)
    vertical_gradient(ImageDraw.Draw(face), (0, 0, width, height), palette.face_top, palette.face_bottom, 2,
                      HEIGHT - 3, canvas)
    inside = Image.new("L", canvas.colour.size, 0)
    ImageDraw.Draw(inside).rounded_rectangle((line, line, width - line - 1, height - line - 1),
                                             radius=max(radius - line, 0), fill=255)
    canvas.colour.paste(face, mask=inside)
    inset = canvas.edge(3)
    canvas.draw.rectangle((inset, line, width - inset - 1, 2 * line - 1), fill=palette.top_line)
    canvas.draw.rectangle((inset, height - 2 * line, width - inset - 1, height - line - 1), fill=palette.bottom_line)


def draw_badge(canvas, palette):
    left, top = canvas.edge(BADGE_LEFT), canvas.edge(BADGE_TOP)
    right, bottom = left + canvas.edge(BADGE_SIZE), top + canvas.edge(BADGE_SIZE)
    line = canvas.line_width()
    canvas.draw.rectangle((left, top, right - 1, bottom - 1), fill=palette.badge_frame)
    vertical_gradient(canvas.draw, (left + line, top + line, right - line, bottom - line), palette.badge_top,
                      palette.badge_bottom, BADGE_TOP + 1, BADGE_TOP + BADGE_SIZE - 2, canvas)
    font = ImageFont.truetype(FONT_PATH, round(15 * canvas.scale * OVERSAMPLE))
    canvas.draw.text(((left + right) / 2, (top + bottom) / 2), BADGE_MARK, font=font, fill=palette.badge_mark,
                     anchor="mm")


def draw_word(canvas, word, lettering):
    box_left, box_top = canvas.edge(WORD_BOX[0]), canvas.edge(WORD_BOX[1])
    box_right, box_bottom = canvas.edge(WORD_BOX[2] + 1), canvas.edge(WORD_BOX[3] + 1)
    stroke = round(OVERSAMPLE * canvas.scale)
    font = fitting_font(word, box_right - box_left, box_bottom - box_top, stroke, canvas.scale)
    left, top, right, bottom = font.getbbox(word, stroke_width=stroke)
    x = box_left + (box_right - box_left - (right - left)) // 2 - left
    y = box_top + (box_bottom - box_top - (bottom - top)) // 2 - top
    canvas.draw.text((x, y), word, font=font, fill=lettering, stroke_width=stroke, stroke_fill=WORD_OUTLINE)


def shape_alpha(canvas):
    """The rounded rectangle's coverage of each pixel: only the corners are not opaque."""
    mask = Image.new("L", canvas.colour.size, 0)
    radius = CORNER_RADIUS * canvas.scale * OVERSAMPLE
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, mask.width - 1, mask.height - 1), radius=radius, fill=255)
    return canvas.shrunk(mask)


def render(picture, dpi):
    """The picture made for a display of `dpi`, as an RGBA image of the scaled size."""
    canvas = Canvas(dpi)
    draw_face(canvas, picture.palette)
    draw_badge(canvas, picture.palette)
    draw_word(canvas, picture.word, picture.lettering)
    image = canvas.shrunk(canvas.colour).convert("RGBA")
    image.putalpha(shape_alpha(canvas))
    return image

