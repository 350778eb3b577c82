"""Buttons, panels and captions in the game's one look: flat colour with a soft bevel."""
from PIL import ImageChops, ImageFilter

from . import draw as d
from . import palette as P


def _body(w, h, mask, top, bottom, rim_light=0.55):
    img = d.new(w, h)
    d.over(img, d.shadow(mask, (0, 0, 0), 4, (0, 5), 0.5))
    d.over(img, d.fill(mask, d.vgradient(w, h, [(0, top), (1, bottom)])))
    d.over(img, d.fill(mask, d.bevel(mask, d.mix(top, (255, 255, 255), 0.6),
                                     d.mix(bottom, (0, 0, 0), 0.45), width=6,
                                     strength=rim_light)))
    gloss = ImageChops.multiply(
        d.rrect_mask(w, h, (w * 0.08, h * 0.08, w * 0.92, h * 0.5), min(w, h) * 0.25),
        d.shrink_mask(mask, 4)).filter(ImageFilter.GaussianBlur(3))
    d.over(img, d.with_alpha(d.fill(gloss, (255, 255, 255)), 0.16))
    return img


def _icon_over(img, icon_mask, cx, cy, color=(255, 255, 255)):
    d.over(img, d.shadow(icon_mask, (0, 0, 0), 2, (cx - icon_mask.width / 2,
                                                   cy - icon_mask.height / 2 + 3), 0.35))
    d.over(img, d.fill(icon_mask, color), (cx - icon_mask.width / 2, cy - icon_mask.height / 2))


def round_button(size, icon_mask, top=P.ACCENT, bottom=P.ACCENT_DARK, icon_color=(255, 255, 255)):
    w = h = size + 12  # room for the shadow
    mask = d.ellipse_mask(w, h, (6, 3, size + 6, size + 3))
    img = _body(w, h, mask, top, bottom)
    _icon_over(img, icon_mask, w / 2, 3 + size / 2, icon_color)
    return img


def square_button(size, icon_mask, top, bottom, radius=None):
    w = h = size + 12
    mask = d.rrect_mask(w, h, (6, 3, size + 6, size + 3), radius or size * 0.26)
    img = _body(w, h, mask, top, bottom)
    _icon_over(img, icon_mask, w / 2, 3 + size / 2)
    return img


def pill_button(w, h, label, lang, top=P.ACCENT, bottom=P.ACCENT_DARK, icon_mask=None,
                text_size=None):
    W, H = w + 12, h + 14
    mask = d.rrect_mask(W, H, (6, 3, w + 6, h + 3), h / 2)
    img = _body(W, H, mask, top, bottom)
    fnt = d.font(lang, text_size or int(h * (0.4 if lang == "zh" else 0.42)))
    txt = d.text_image(label, fnt, (255, 255, 255), (255, 246, 226),
                       shadow_color=(0, 0, 0, 110), shadow_offset=(0, 3), shadow_blur=2, pad=6)
    gap = 14
    iw = icon_mask.width if icon_mask is not None else 0
    total = txt.width + (iw + gap if icon_mask is not None else 0)
    total = min(total, w - h * 0.5)
    txt = d.fit_width(txt, int(total - (iw + gap if icon_mask is not None else 0)))
    x = W / 2 - total / 2
    cy = 3 + h / 2
    if icon_mask is not None:
        _icon_over(img, icon_mask, x + iw / 2, cy)
        x += iw + gap
    d.over(img, txt, (x, cy - txt.height / 2 + 1))
    return img


def shared_text_size(labels, lang, w, h):
    """The largest text size, up to the pill's own, at which every label fits a w x h pill."""
    size = int(h * (0.4 if lang == "zh" else 0.42))
    while size > 12:
        fnt = d.font(lang, size)
        widths = [d.text_image(label, fnt, (255, 255, 255), pad=6).width for label in labels]
        if max(widths) <= w - h * 0.5:
            return size
        size -= 1
    return size


def panel(w, h, radius=36, top=P.PANEL_TOP, bottom=P.PANEL_BOTTOM):
    W, H = w + 40, h + 40
    mask = d.rrect_mask(W, H, (20, 16, w + 20, h + 16), radius)
    img = d.new(W, H)
    d.over(img, d.shadow(mask, (0, 0, 0), 14, (0, 10), 0.6))
    d.over(img, d.fill(mask, d.vgradient(W, H, [(0, top), (1, bottom)])))
    rim = d.inner_edge(mask, 3)
    d.over(img, d.with_alpha(d.fill(rim, P.PANEL_RIM), 0.65))
    hl = d.inner_edge(d.shrink_mask(mask, 3), 2)
    hl = ImageChops.multiply(hl, d.vgradient(W, H, [(0, (255, 255, 255, 255)),
                                                    (0.3, (255, 255, 255, 0))]).getchannel("A"))
    d.over(img, d.with_alpha(d.fill(hl, (255, 255, 255)), 0.25))
    return img


def caption(label, lang, size, top=P.INK, bottom=None, stroke=0, stroke_color=(0, 0, 0),
            spacing=6, shadow=True, pad=8):
    fnt = d.font(lang, size)
    return d.text_image(label, fnt, top, bottom or top, stroke=stroke, stroke_color=stroke_color,
                        shadow_color=(0, 0, 0, 130) if shadow else None, shadow_offset=(0, 3),
                        shadow_blur=2, pad=pad, spacing=spacing)


def switch_button(icon_mask, on, slash_mask):
    """Music and sound switches: teal when on; grey with a bar across when off."""
    if on:
        return round_button(100, icon_mask, P.TEAL, P.TEAL_DARK)
    img = round_button(100, icon_mask, P.GREY_BTN, P.GREY_BTN_DARK, icon_color=(214, 220, 232))
    w = img.width
    bar = d.new(w, w)
    d.over(bar, d.fill(slash_mask, (250, 110, 90)), ((w - slash_mask.width) / 2, 3 + (100 - slash_mask.height) / 2))
    d.over(img, bar)
    return img
