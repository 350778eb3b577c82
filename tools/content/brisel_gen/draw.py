"""Small drawing kit on top of Pillow: anti-aliased shapes, gradients, glows and text.

Shapes are drawn at SS times the final size and scaled down, which gives clean edges without
any randomness, so every run produces the same pixels.
"""
import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

SS = 4  # supersampling factor for masks

LATIN_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
LATIN = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
CJK_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
CJK_SC_INDEX = 2  # the simplified-Chinese face inside the collection


def font(lang, size, bold=True):
    if lang == "zh":
        return ImageFont.truetype(CJK_BOLD, size, index=CJK_SC_INDEX)
    return ImageFont.truetype(LATIN_BOLD if bold else LATIN, size)


def rgba(c, a=255):
    if len(c) == 4:
        return tuple(c)
    return (c[0], c[1], c[2], a)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def new(w, h, color=(0, 0, 0, 0)):
    return Image.new("RGBA", (w, h), color)


# ---- masks ---------------------------------------------------------------------------------


def _down(mask, w, h):
    return mask.resize((w, h), Image.LANCZOS)


def rrect_mask(w, h, box, r):
    """L mask of size w x h holding a rounded rectangle box = (x0, y0, x1, y1)."""
    m = Image.new("L", (w * SS, h * SS), 0)
    d = ImageDraw.Draw(m)
    x0, y0, x1, y1 = (v * SS for v in box)
    d.rounded_rectangle((x0, y0, x1 - 1, y1 - 1), radius=r * SS, fill=255)
    return _down(m, w, h)


def poly_mask(w, h, points):
    m = Image.new("L", (w * SS, h * SS), 0)
    ImageDraw.Draw(m).polygon([(x * SS, y * SS) for x, y in points], fill=255)
    return _down(m, w, h)


def ellipse_mask(w, h, box):
    m = Image.new("L", (w * SS, h * SS), 0)
    x0, y0, x1, y1 = (v * SS for v in box)
    ImageDraw.Draw(m).ellipse((x0, y0, x1 - 1, y1 - 1), fill=255)
    return _down(m, w, h)


def ring_mask(w, h, cx, cy, r_out, r_in):
    m = Image.new("L", (w * SS, h * SS), 0)
    d = ImageDraw.Draw(m)
    d.ellipse(((cx - r_out) * SS, (cy - r_out) * SS, (cx + r_out) * SS, (cy + r_out) * SS), fill=255)
    d.ellipse(((cx - r_in) * SS, (cy - r_in) * SS, (cx + r_in) * SS, (cy + r_in) * SS), fill=0)
    return _down(m, w, h)


def rounded_polygon(points, radius, steps=8):
    """Points of a convex polygon whose corners are rounded by arcs of the given radius."""
    out = []
    n = len(points)
    for i in range(n):
        p0, p1, p2 = points[i - 1], points[i], points[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1, l2 = math.hypot(*v1), math.hypot(*v2)
        u1, u2 = (v1[0] / l1, v1[1] / l1), (v2[0] / l2, v2[1] / l2)
        cosang = u1[0] * u2[0] + u1[1] * u2[1]
        ang = math.acos(max(-1.0, min(1.0, cosang)))
        dist = radius / math.tan(ang / 2)
        a = (p1[0] + u1[0] * dist, p1[1] + u1[1] * dist)
        b = (p1[0] + u2[0] * dist, p1[1] + u2[1] * dist)
        for s in range(steps + 1):
            t = s / steps
            # quadratic curve through the corner: close enough to an arc at these sizes
            x = (1 - t) ** 2 * a[0] + 2 * (1 - t) * t * p1[0] + t * t * b[0]
            y = (1 - t) ** 2 * a[1] + 2 * (1 - t) * t * p1[1] + t * t * b[1]
            out.append((x, y))
    return out


def hex_points(w, h, inset=0.0):
    """Pointy-top hexagon filling a w x h box (the board cells)."""
    x0, y0, x1, y1 = inset, inset, w - inset, h - inset
    q = (y1 - y0) / 4
    cx = (x0 + x1) / 2
    return [(cx, y0), (x1, y0 + q), (x1, y1 - q), (cx, y1), (x0, y1 - q), (x0, y0 + q)]


def shrink_mask(mask, px):
    if px <= 0:
        return mask
    return mask.filter(ImageFilter.MinFilter(px * 2 + 1))


# ---- fills ---------------------------------------------------------------------------------


def vgradient(w, h, stops):
    """Vertical gradient; stops = [(t, color), ...] with t from 0 (top) to 1 (bottom)."""
    col = Image.new("RGBA", (1, h))
    px = col.load()
    for y in range(h):
        t = y / max(1, h - 1)
        for i in range(len(stops) - 1):
            t0, c0 = stops[i]
            t1, c1 = stops[i + 1]
            if t <= t1 or i == len(stops) - 2:
                k = 0 if t1 == t0 else min(1.0, max(0.0, (t - t0) / (t1 - t0)))
                px[0, y] = rgba(mix(rgba(c0), rgba(c1), k))
                break
    return col.resize((w, h), Image.NEAREST)


def radial(w, h, cx, cy, radius, inner, outer, power=1.0):
    """Radial gradient image from inner (at the centre) to outer (at radius and beyond)."""
    small = 4
    sw, sh = max(1, w // small), max(1, h // small)
    img = Image.new("RGBA", (sw, sh))
    px = img.load()
    inner, outer = rgba(inner), rgba(outer)
    for y in range(sh):
        for x in range(sw):
            d = math.hypot((x + 0.5) * small - cx, (y + 0.5) * small - cy) / radius
            t = min(1.0, d) ** power
            px[x, y] = mix(inner, outer, t)
    return img.resize((w, h), Image.BILINEAR)


def solid(w, h, color):
    return Image.new("RGBA", (w, h), rgba(color))


def fill(mask, fill_img):
    """fill_img (an RGBA image or a colour) cut out by mask."""
    w, h = mask.size
    if not isinstance(fill_img, Image.Image):
        fill_img = solid(w, h, fill_img)
    out = fill_img.copy()
    a = ImageChops.multiply(out.getchannel("A"), mask)
    out.putalpha(a)
    return out


def over(dst, src, xy=(0, 0)):
    """Alpha-composite src onto dst at integer xy (in place) and return dst."""
    dst.alpha_composite(src, (int(round(xy[0])), int(round(xy[1]))))
    return dst


def with_alpha(img, factor):
    out = img.copy()
    out.putalpha(out.getchannel("A").point(lambda v: int(v * factor)))
    return out


def shadow(mask, color, blur, offset=(0, 0), opacity=1.0):
    w, h = mask.size
    m = mask.filter(ImageFilter.GaussianBlur(blur)) if blur > 0 else mask
    sh = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    layer = fill(m, color)
    sh.alpha_composite(with_alpha(layer, opacity), (int(offset[0]), int(offset[1])))
    return sh


def glow(mask, color, blur, strength=1.0):
    m = mask.filter(ImageFilter.GaussianBlur(blur))
    if strength != 1.0:
        m = m.point(lambda v: min(255, int(v * strength)))
    return fill(m, color)


def inner_edge(mask, px):
    """The band of width px along the inside of the mask's edge."""
    return ImageChops.subtract(mask, shrink_mask(mask, px))


def offset_mask(mask, dx, dy):
    w, h = mask.size
    out = Image.new("L", (w, h), 0)
    out.paste(mask, (dx, dy))
    return out


def bevel(mask, light, dark, width=3, strength=0.55):
    """Soft bevel: light along the upper left inside edge, dark along the lower right."""
    w, h = mask.size
    m = mask.filter(ImageFilter.GaussianBlur(width * 0.6))
    up = ImageChops.subtract(mask, offset_mask(m, width // 2 + 1, width // 2 + 1))
    down = ImageChops.subtract(mask, offset_mask(m, -(width // 2 + 1), -(width // 2 + 1)))
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    out.alpha_composite(with_alpha(fill(up, light), strength))
    out.alpha_composite(with_alpha(fill(down, dark), strength))
    return out


# ---- text ----------------------------------------------------------------------------------


def text_size(txt, fnt, stroke=0):
    box = ImageDraw.Draw(Image.new("L", (1, 1))).textbbox((0, 0), txt, font=fnt,
                                                           stroke_width=stroke)
    return box


def text_image(txt, fnt, fill_top, fill_bottom=None, stroke=0, stroke_color=(0, 0, 0),
               shadow_color=None, shadow_offset=(0, 3), shadow_blur=2, pad=8, spacing=0,
               align="center"):
    """Text as a tight RGBA image: vertical gradient fill, optional outline and drop shadow."""
    lines = txt.split("\n")
    boxes = [text_size(line, fnt, stroke) for line in lines]
    line_h = max(b[3] - b[1] for b in boxes) + spacing
    tw = max(b[2] - b[0] for b in boxes)
    th = line_h * len(lines) - spacing
    w, h = tw + pad * 2, th + pad * 2
    mask = Image.new("L", (w, h), 0)
    smask = Image.new("L", (w, h), 0)
    dm, ds = ImageDraw.Draw(mask), ImageDraw.Draw(smask)
    for i, line in enumerate(lines):
        b = boxes[i]
        x = pad - b[0] + ((tw - (b[2] - b[0])) / 2 if align == "center" else 0)
        y = pad + i * line_h - b[1]
        dm.text((x, y), line, font=fnt, fill=255)
        if stroke:
            ds.text((x, y), line, font=fnt, fill=255, stroke_width=stroke, stroke_fill=255)
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    if shadow_color is not None:
        base = smask if stroke else mask
        out.alpha_composite(shadow(base, shadow_color, shadow_blur, shadow_offset))
    if stroke:
        out.alpha_composite(fill(smask, stroke_color))
    grad = vgradient(w, h, [(0, fill_top), (1, fill_bottom or fill_top)])
    out.alpha_composite(fill(mask, grad))
    return out


def paste_center(dst, src, cx, cy):
    over(dst, src, (cx - src.width / 2, cy - src.height / 2))
    return dst


def fit_width(img, max_w):
    if img.width <= max_w:
        return img
    k = max_w / img.width
    return img.resize((max_w, max(1, int(round(img.height * k)))), Image.LANCZOS)
