"""Board images: blocks, grounds, hexagons, backgrounds and the score pop-up digits."""
import math
import random

from PIL import Image, ImageFilter

from . import draw as d
from . import palette as P

CELL = 70  # square pitch
HEX_W, HEX_H = 80, 92  # hexagon box for the 80 x 68 pitch (68 = 3/4 of the height)
# Backgrounds are drawn one pixel a design unit, centred on the screen: 1600 high covers the
# tallest phones (9 : 20 around the 720-unit width), 1712 wide the widest screens the game fills,
# 4 : 3 landscape (1707 units beside the 1280-unit height).
BG_W, BG_H = 1712, 1600
# Decorations are spread at the density they had on the 960-wide backgrounds.
BG_DENSITY = BG_W / 960


def block(size, top, bottom, light, dark, mask=None, gloss=0.28):
    """A vivid tile: gradient body, soft bevel, gloss on the upper half, a thin shadow."""
    w, h = size
    if mask is None:
        mask = d.rrect_mask(w, h, (3, 3, w - 3, h - 3), 12)
    img = d.new(w, h)
    d.over(img, d.shadow(mask, (0, 0, 0), 2, (0, 2), 0.45))
    d.over(img, d.fill(mask, d.vgradient(w, h, [(0.05, top), (1, bottom)])))
    d.over(img, d.fill(mask, d.bevel(mask, light, dark, width=5, strength=0.7)))
    inner = d.shrink_mask(mask, 5)
    gl = d.ellipse_mask(w, h, (w * 0.12, -h * 0.35, w * 0.88, h * 0.52))
    from PIL import ImageChops
    gl = ImageChops.multiply(gl.filter(ImageFilter.GaussianBlur(2.5)), inner)
    d.over(img, d.with_alpha(d.fill(gl, (255, 255, 255)), gloss))
    rim = d.inner_edge(mask, 1)
    d.over(img, d.with_alpha(d.fill(rim, dark), 0.5))
    return img


def ground(size, base, mask=None):
    """An empty cell: a recessed slot, darker at the top edge as if lit from above."""
    w, h = size
    if mask is None:
        mask = d.rrect_mask(w, h, (3, 3, w - 3, h - 3), 12)
    img = d.new(w, h)
    lighter = d.mix(base, (255, 255, 255), 0.06)
    d.over(img, d.fill(mask, d.vgradient(w, h, [(0, base), (1, lighter)])))
    d.over(img, d.fill(mask, d.bevel(mask, (10, 12, 18), d.mix(base, (255, 255, 255), 0.25),
                                     width=4, strength=0.55)))
    return img


def cross_block():
    w = h = CELL
    img = block((w, h), P.CROSS_TOP, P.CROSS_BOTTOM, P.CROSS_LIGHT, P.CROSS_DARK, gloss=0.22)
    # A four-pointed star with arms along the row and the column it will blast.
    cx, cy = w / 2, h / 2
    star = []
    for i in range(8):
        r = 25 if i % 2 == 0 else 6.5
        a = math.pi / 2 * (i // 2) + (math.pi / 4 if i % 2 else 0) - math.pi / 2
        star.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    m = d.poly_mask(w, h, star)
    d.over(img, d.glow(m, (255, 230, 255), 4, 1.6))
    d.over(img, d.fill(m, d.vgradient(w, h, [(0.2, (255, 255, 255)), (0.8, (255, 214, 250))])))
    dot = d.ellipse_mask(w, h, (cx - 4, cy - 4, cx + 4, cy + 4))
    d.over(img, d.fill(dot, (255, 255, 255)))
    return img


def hex_mask(inset=2.5, radius=7):
    pts = d.rounded_polygon(d.hex_points(HEX_W, HEX_H, inset), radius)
    return d.poly_mask(HEX_W, HEX_H, pts)


def background(base, glow_color, panel_mask_fn, seed, slot_y, shelf):
    """Full-screen backdrop: a calm gradient fading into the layer colour at the edges, soft
    light spots, the dark board panel (drawn by panel_mask_fn) with its shadow, and a faint
    shelf under the waiting pieces. slot_y: the middle slot's centre, in design units below the
    screen's centre; shelf: (half width, reach above, reach below) around that centre."""
    w, h = BG_W, BG_H
    img = d.radial(w, h, w / 2, h * 0.42, h * 0.75, d.mix(base, glow_color, 0.45), base, 1.3)
    rnd = random.Random(seed)
    spots = d.new(w, h)
    for _ in range(round(7 * BG_DENSITY)):
        r = rnd.uniform(90, 220)
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        m = d.ellipse_mask(w, h, (x - r, y - r, x + r, y + r))
        d.over(spots, d.with_alpha(d.fill(m, glow_color), rnd.uniform(0.03, 0.06)))
    img.alpha_composite(spots.filter(ImageFilter.GaussianBlur(40)))
    panel = panel_mask_fn(w, h)
    img.alpha_composite(d.shadow(panel, (0, 0, 0), 18, (0, 10), 0.55))
    img.alpha_composite(d.fill(panel, d.vgradient(w, h, [(0, d.mix(P.BOARD_PANEL, base, 0.2)),
                                                          (1, P.BOARD_PANEL)])))
    rim = d.inner_edge(panel, 2)
    img.alpha_composite(d.with_alpha(d.fill(rim, d.mix(glow_color, (255, 255, 255), 0.3)), 0.18))
    cy = h / 2 + slot_y
    half, above, below = shelf
    tray = d.rrect_mask(w, h, (w / 2 - half, cy - above, w / 2 + half, cy + below), 40)
    img.alpha_composite(d.with_alpha(d.fill(tray, P.BOARD_PANEL), 0.35))
    img.alpha_composite(d.with_alpha(d.fill(d.inner_edge(tray, 2), glow_color), 0.12))
    return img


# The square boards' waiting pieces, at 0.6 of their size around slots 245 or 252 units apart:
# the widest (five in a row) reaches 357 units either side of the middle slot; the tallest (five
# in a column, which rests with its top cell 84 units above the slot centre) reaches 84 above
# and 129.5 below it. The shelf holds them with room to spare, as wide as the board panel.
SQUARE_SHELF = (362, 100, 146)


def classic_panel(w, h):
    # Board cell centres: x W/2 +- 315, y from H/2 + 412 down to H/2 - 218 (y up); the image is
    # centred on the screen, so the panel sits at fixed image coordinates.
    cx, cy = w / 2, h / 2
    top, bottom = cy - 447, cy + 253
    return d.rrect_mask(w, h, (cx - 362, top - 12, cx + 362, bottom + 12), 26)


def hex_cell_centres(w, h):
    ox, oy = w / 2 - 319.5, h / 2 - 355
    rows = [(2, 6), (1, 6), (1, 7), (0, 7), (0, 8), (0, 7), (1, 7), (1, 6), (2, 6)]
    out = []
    for r, (c0, c1) in enumerate(rows):
        for c in range(c0, c1 + 1):
            out.append((ox + 80 * c + (40 if r % 2 else 0), oy + 68 * r))
    return out


def hex_panel(w, h):
    from PIL import ImageDraw
    m = Image.new("L", (w, h), 0)
    dr = ImageDraw.Draw(m)
    k = 1.22
    for x, y in hex_cell_centres(w, h):
        pts = [(x + (px - HEX_W / 2) * k, y + (py - HEX_H / 2) * k)
               for px, py in d.hex_points(HEX_W, HEX_H)]
        dr.polygon(pts, fill=255)
    return m.filter(ImageFilter.GaussianBlur(1.2))


def digits_strip(cw, ch, size, top, bottom, stroke, stroke_color, chars="0123456789",
                 shadow_color=(0, 0, 0, 120), shadow_offset=(0, 2), shadow_blur=1):
    """Character map for atlas labels: equal cells, left to right, starting at '0'."""
    fnt = d.font("en", size)
    img = d.new(cw * len(chars), ch)
    for i, c in enumerate(chars):
        g = d.text_image(c, fnt, top, bottom, stroke=stroke, stroke_color=stroke_color,
                         shadow_color=shadow_color, shadow_offset=shadow_offset,
                         shadow_blur=shadow_blur, pad=6)
        # Centre each glyph in its cell; the glyph box of every digit has the same height.
        d.paste_center(img, g, i * cw + cw / 2, ch / 2)
    return img


def plus_sign(size, top, bottom, stroke_color, halo=None):
    """halo: (r, g, b, a) of a soft dark rim around the outline, or None."""
    w = h = size
    arm = size * 0.2
    img = d.new(w, h)
    outline = d.rrect_mask(w, h, (w / 2 - arm / 2 - 3, 2, w / 2 + arm / 2 + 3, h - 2), 4)
    outline.paste(255, mask=d.rrect_mask(w, h, (2, h / 2 - arm / 2 - 3, w - 2, h / 2 + arm / 2 + 3), 4))
    body = d.rrect_mask(w, h, (w / 2 - arm / 2, 5, w / 2 + arm / 2, h - 5), 2)
    body.paste(255, mask=d.rrect_mask(w, h, (5, h / 2 - arm / 2, w - 5, h / 2 + arm / 2), 2))
    if halo is not None:
        d.over(img, d.shadow(outline, halo, 1.5, (0, 1)))
    d.over(img, d.fill(outline, stroke_color))
    d.over(img, d.fill(body, d.vgradient(w, h, [(0.2, top), (0.8, bottom)])))
    return img


def generate(pack):
    sq = (CELL, CELL)
    pack.png("data", "fangk.png", block(sq, P.BLOCK_TOP, P.BLOCK_BOTTOM, P.BLOCK_LIGHT, P.BLOCK_DARK))
    pack.png("data", "fangk_ground.png", ground(sq, P.GROUND))
    pack.png("data", "fangk_tx.png", cross_block())
    hm = hex_mask()
    hs = (HEX_W, HEX_H)
    pack.png("data", "lbx_fangk.png", block(hs, P.BLOCK_TOP, P.BLOCK_BOTTOM, P.BLOCK_LIGHT,
                                            P.BLOCK_DARK, mask=hm, gloss=0.25))
    pack.png("data", "lbx_fangkground.png", ground(hs, P.GROUND_HEX, mask=hm))
    sh = d.new(HEX_W, HEX_H)
    d.over(sh, d.with_alpha(d.fill(hm, (8, 10, 16)), 0.45))
    pack.png("data", "shadow.png", sh)
    pack.jpg("data", "YX_BG.jpg", background(P.CLASSIC_BG, (70, 92, 140), classic_panel, 11,
                                             374.5, SQUARE_SHELF))
    pack.jpg("data", "LBX_ground.jpg", background(P.HEX_BG, (60, 110, 150), hex_panel, 12, 390,
                                                  (345, 100, 100)))
    # The score pop-up rises over orange blocks and the dark board alike: white running into ice
    # blue (no warm tint to melt into the blocks), in a thick navy outline with a dark rim.
    pack.png("data", "jiahao_shuzi_28034.png",
             digits_strip(28, 34, 29, P.POPUP_TOP, P.POPUP_BOTTOM, 3, P.POPUP_OUTLINE,
                          shadow_color=P.POPUP_HALO, shadow_offset=(0, 1), shadow_blur=1.5))
    pack.png("data", "jiahao.png", plus_sign(30, P.POPUP_TOP, P.POPUP_BOTTOM, P.POPUP_OUTLINE,
                                             halo=P.POPUP_HALO))
