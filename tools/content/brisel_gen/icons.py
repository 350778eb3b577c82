"""Flat white pictograms for the buttons, each an anti-aliased mask of size s x s."""
import math

from PIL import Image, ImageDraw

from .draw import SS


def _canvas(s):
    m = Image.new("L", (s * SS, s * SS), 0)
    return m, ImageDraw.Draw(m), s * SS


def _done(m, s):
    return m.resize((s, s), Image.LANCZOS)


def play(s):
    m, dr, S = _canvas(s)
    dr.polygon([(S * 0.34, S * 0.22), (S * 0.34, S * 0.78), (S * 0.8, S * 0.5)], fill=255)
    return _done(m, s)


def pause(s):
    m, dr, S = _canvas(s)
    r = S * 0.05
    dr.rounded_rectangle((S * 0.28, S * 0.22, S * 0.43, S * 0.78), r, fill=255)
    dr.rounded_rectangle((S * 0.57, S * 0.22, S * 0.72, S * 0.78), r, fill=255)
    return _done(m, s)


def home(s):
    m, dr, S = _canvas(s)
    dr.polygon([(S * 0.5, S * 0.18), (S * 0.86, S * 0.5), (S * 0.14, S * 0.5)], fill=255)
    dr.rounded_rectangle((S * 0.25, S * 0.44, S * 0.75, S * 0.82), S * 0.04, fill=255)
    dr.rounded_rectangle((S * 0.43, S * 0.6, S * 0.57, S * 0.82), S * 0.02, fill=0)
    return _done(m, s)


def restart(s):
    m, dr, S = _canvas(s)
    w = S * 0.11
    box = (S * 0.2, S * 0.2, S * 0.8, S * 0.8)
    dr.arc(box, 300, 230 + 360, fill=255, width=int(w))
    # arrow head at the open end of the arc (upper right), pointing clockwise
    a = math.radians(300)
    cx, cy, r = S * 0.5, S * 0.5, S * 0.3 - w / 2
    px, py = cx + r * math.cos(a), cy + r * math.sin(a)
    dr.polygon([(px - S * 0.14, py - S * 0.08), (px + S * 0.1, py - S * 0.13),
                (px + S * 0.02, py + S * 0.13)], fill=255)
    return _done(m, s)


def leaderboard(s):
    m, dr, S = _canvas(s)
    r = S * 0.03
    dr.rounded_rectangle((S * 0.18, S * 0.5, S * 0.38, S * 0.8), r, fill=255)
    dr.rounded_rectangle((S * 0.4, S * 0.3, S * 0.6, S * 0.8), r, fill=255)
    dr.rounded_rectangle((S * 0.62, S * 0.42, S * 0.82, S * 0.8), r, fill=255)
    _star(dr, S * 0.5, S * 0.17, S * 0.1, S * 0.045)
    return _done(m, s)


def share(s):
    m, dr, S = _canvas(s)
    pts = [(S * 0.68, S * 0.27), (S * 0.3, S * 0.5), (S * 0.68, S * 0.73)]
    w = int(S * 0.07)
    dr.line([pts[0], pts[1], pts[2]], fill=255, width=w)
    for x, y in pts:
        r = S * 0.11
        dr.ellipse((x - r, y - r, x + r, y + r), fill=255)
    return _done(m, s)


def _star(dr, cx, cy, r_out, r_in, fill=255):
    pts = []
    for i in range(10):
        r = r_out if i % 2 == 0 else r_in
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    dr.polygon(pts, fill=fill)


def star(s):
    m, dr, S = _canvas(s)
    _star(dr, S * 0.5, S * 0.53, S * 0.38, S * 0.16)
    return _done(m, s)


def question(s, font_path):
    from PIL import ImageFont
    m, dr, S = _canvas(s)
    f = ImageFont.truetype(font_path, int(S * 0.7))
    box = dr.textbbox((0, 0), "?", font=f)
    dr.text((S / 2 - (box[0] + box[2]) / 2, S / 2 - (box[1] + box[3]) / 2), "?", font=f, fill=255)
    return _done(m, s)


def close(s):
    m, dr, S = _canvas(s)
    w = int(S * 0.12)
    a, b = S * 0.3, S * 0.7
    dr.line([(a, a), (b, b)], fill=255, width=w)
    dr.line([(a, b), (b, a)], fill=255, width=w)
    for x, y in [(a, a), (b, b), (a, b), (b, a)]:
        dr.ellipse((x - w / 2, y - w / 2, x + w / 2, y + w / 2), fill=255)
    return _done(m, s)


def music(s):
    m, dr, S = _canvas(s)
    w = S * 0.07
    dr.rectangle((S * 0.4, S * 0.22, S * 0.4 + w, S * 0.68), fill=255)
    dr.rectangle((S * 0.7, S * 0.16, S * 0.7 + w, S * 0.62), fill=255)
    dr.polygon([(S * 0.4, S * 0.22), (S * 0.77, S * 0.13), (S * 0.77, S * 0.27),
                (S * 0.4, S * 0.36)], fill=255)
    for x, y in [(S * 0.33, S * 0.7), (S * 0.63, S * 0.64)]:
        dr.ellipse((x - S * 0.11, y - S * 0.08, x + S * 0.11, y + S * 0.08), fill=255)
    return _done(m, s)


def speaker(s):
    m, dr, S = _canvas(s)
    dr.polygon([(S * 0.18, S * 0.4), (S * 0.32, S * 0.4), (S * 0.52, S * 0.22), (S * 0.52, S * 0.78),
                (S * 0.32, S * 0.6), (S * 0.18, S * 0.6)], fill=255)
    w = int(S * 0.06)
    for r in (0.14, 0.26):
        box = (S * (0.52 - r), S * (0.5 - r), S * (0.52 + r), S * (0.5 + r))
        dr.arc(box, -50, 50, fill=255, width=w)
    return _done(m, s)


def slash(s):
    """A diagonal bar laid over an icon to say "off"."""
    m, dr, S = _canvas(s)
    w = int(S * 0.1)
    dr.line([(S * 0.2, S * 0.2), (S * 0.8, S * 0.8)], fill=255, width=w)
    return _done(m, s)


def crown(s):
    m, dr, S = _canvas(s)
    dr.polygon([(S * 0.12, S * 0.3), (S * 0.32, S * 0.52), (S * 0.5, S * 0.2), (S * 0.68, S * 0.52),
                (S * 0.88, S * 0.3), (S * 0.8, S * 0.76), (S * 0.2, S * 0.76)], fill=255)
    for x, y in [(S * 0.12, S * 0.3), (S * 0.5, S * 0.2), (S * 0.88, S * 0.3)]:
        r = S * 0.06
        dr.ellipse((x - r, y - r, x + r, y + r), fill=255)
    return _done(m, s)


def grid(s, n=3):
    """Little square board: the classic board's button."""
    m, dr, S = _canvas(s)
    cell = S * 0.6 / n
    x0 = S * 0.2
    for r in range(n):
        for c in range(n):
            g = cell * 0.12
            dr.rounded_rectangle((x0 + c * cell + g, x0 + r * cell + g,
                                  x0 + (c + 1) * cell - g, x0 + (r + 1) * cell - g),
                                 cell * 0.18, fill=255 if (r + c) % 2 == 0 or r == 1 else 150)
    return _done(m, s)


def hexes(s):
    """Seven hexagons in a flower: the hexagonal board's button."""
    m, dr, S = _canvas(s)
    rr = S * 0.12
    w = rr * math.sqrt(3)
    centres = [(0, 0), (w, 0), (-w, 0), (w / 2, 1.5 * rr), (-w / 2, 1.5 * rr),
               (w / 2, -1.5 * rr), (-w / 2, -1.5 * rr)]
    for i, (dx, dy) in enumerate(centres):
        cx, cy = S / 2 + dx, S / 2 + dy
        k = rr * 0.88
        pts = [(cx + k * math.cos(math.radians(90 + 60 * j)), cy + k * math.sin(math.radians(90 + 60 * j)))
               for j in range(6)]
        dr.polygon(pts, fill=255 if i == 0 or i % 2 else 150)
    return _done(m, s)


def gem(s):
    """A cut gem: the gem board's button."""
    m, dr, S = _canvas(s)
    top, mid, bot = S * 0.24, S * 0.42, S * 0.8
    dr.polygon([(S * 0.32, top), (S * 0.68, top), (S * 0.84, mid), (S * 0.5, bot), (S * 0.16, mid)],
               fill=255)
    w = int(S * 0.025)
    dr.line([(S * 0.16, mid), (S * 0.84, mid)], fill=140, width=w)
    dr.line([(S * 0.36, mid), (S * 0.5, bot), (S * 0.64, mid)], fill=140, width=w)
    dr.line([(S * 0.32, top), (S * 0.36, mid)], fill=140, width=w)
    dr.line([(S * 0.68, top), (S * 0.64, mid)], fill=140, width=w)
    return _done(m, s)
