"""Images of the menus, overlays and dialogs (the language-specific ones once per language)."""
import math
import random

from PIL import Image, ImageFilter

from . import board
from . import draw as d
from . import icons
from . import palette as P
from . import ui_kit as K
from .texts import t

LANG_FOLDER = {"en": "ui_en", "zh": "ui_cn"}
SECONDARY = ((92, 108, 142), (56, 66, 92))


def menu_background():
    w, h = board.BG_W, board.BG_H
    img = d.radial(w, h, w / 2, h * 0.4, h * 0.8, P.MENU_GLOW, P.MENU_EDGE, 1.2)
    rnd = random.Random(5)
    deco = d.new(w, h)
    blk = board.block((70, 70), P.BLOCK_TOP, P.BLOCK_BOTTOM, P.BLOCK_LIGHT, P.BLOCK_DARK)
    for _ in range(round(26 * board.BG_DENSITY)):
        s = rnd.choice([28, 36, 46, 60])
        piece = blk.resize((s, s), Image.LANCZOS).rotate(rnd.uniform(-25, 25), Image.BICUBIC,
                                                          expand=True)
        x, y = rnd.uniform(-20, w), rnd.uniform(-20, h)
        d.over(deco, d.with_alpha(piece, rnd.uniform(0.05, 0.12)), (x, y))
    img.alpha_composite(deco.filter(ImageFilter.GaussianBlur(1.5)))
    return img


def title_image(lang):
    if lang == "en":
        txt = K.caption(t("title", lang), lang, 98, P.GOLD, P.BLOCK_BOTTOM, stroke=7,
                        stroke_color=(58, 26, 6), spacing=-10, pad=22)
    else:
        txt = K.caption(t("title", lang), lang, 112, P.GOLD, P.BLOCK_BOTTOM, stroke=7,
                        stroke_color=(58, 26, 6), pad=22)
    sub = K.caption(t("subtitle", lang), "en", 28, P.INK_DIM)
    w = max(txt.width, sub.width) + 20
    h = txt.height + sub.height + 4
    img = d.new(w, h)
    glow = d.glow(txt.getchannel("A"), (255, 170, 60), 18, 0.6)
    d.over(img, glow, ((w - txt.width) / 2, 0))
    d.over(img, txt, ((w - txt.width) / 2, 0))
    d.over(img, sub, ((w - sub.width) / 2, txt.height - 2))
    return img


def mode_button(i, chosen):
    size = 150
    pic = [icons.grid, icons.gem, icons.hexes][i - 1](96)
    if chosen:
        top, bottom = (P.ACCENT, P.ACCENT_DARK) if i != 2 else (P.CROSS_TOP, P.CROSS_BOTTOM)
        if i == 3:
            top, bottom = P.TEAL, P.TEAL_DARK
        img = K.square_button(size, pic, top, bottom)
        ring = d.new(img.width + 24, img.height + 24)
        m = d.rrect_mask(ring.width, ring.height, (12, 9, size + 24, size + 21), size * 0.3)
        d.over(ring, d.glow(d.inner_edge(m, 4), (255, 240, 200), 6, 1.5))
        d.over(ring, d.fill(d.inner_edge(m, 4), (255, 246, 222)))
        d.over(ring, img, (12, 12))
        return ring
    img = K.square_button(size, pic, (70, 80, 104), (48, 56, 76))
    out = d.new(img.width + 24, img.height + 24)
    d.over(out, d.with_alpha(img, 0.85), (12, 12))
    return out


def praise(e, lang):
    """Praise banners 2..5: each one warmer, bigger and more sparkly than the one before."""
    colors = {2: ((160, 250, 220), (40, 190, 170)), 3: ((170, 220, 255), (60, 130, 250)),
              4: ((240, 190, 255), (170, 80, 240)), 5: ((255, 236, 120), (255, 110, 40))}
    top, bottom = colors[e]
    size = {2: 74, 3: 82, 4: 86, 5: 88}[e] if lang == "en" else {2: 80, 3: 88, 4: 92, 5: 96}[e]
    txt = K.caption(t("praise%d" % e, lang), lang, size, top, bottom, stroke=6,
                    stroke_color=(255, 255, 255), pad=30)
    outer = K.caption(t("praise%d" % e, lang), lang, size, (0, 0, 0), stroke=11,
                      stroke_color=d.mix(bottom, (0, 0, 0), 0.6), shadow=False, pad=25)
    # The glow around the outline fades out within the image (the outline's own padding and this
    # margin hold its reach), and the sparkles stay whole in it. At most 480 wide: the banner
    # grows to 1.5 times on a 720-wide screen.
    w, h = 480, 190
    margin = 20
    outer = d.fit_width(outer, w - 2 * margin)
    txt = d.fit_width(txt, w - 2 * margin - 10)
    img = d.new(w, h)
    at = ((w - outer.width) / 2, (h - outer.height) / 2)
    # Blurred on the whole banner, not on the outline's own tight image, whose edges would cut
    # the glow into a box.
    spread = d.new(w, h)
    d.over(spread, outer, at)
    d.over(img, d.glow(spread.getchannel("A"), bottom, 14, 0.9))
    d.over(img, outer, at)
    d.over(img, txt, ((w - txt.width) / 2, (h - txt.height) / 2))
    rnd = random.Random(e)
    for _ in range(e * 2 - 2):
        s = rnd.uniform(14, 26)
        reach = s + 6  # the star's points and their glow
        x = rnd.choice([rnd.uniform(reach, margin + 40), rnd.uniform(w - margin - 40, w - reach)])
        y = rnd.uniform(reach, h - reach)
        star = d.new(w, h)
        pts = []
        for k in range(8):
            r = s if k % 2 == 0 else s * 0.25
            a = k * math.pi / 4
            pts.append((x + r * math.cos(a), y + r * math.sin(a)))
        m = d.poly_mask(w, h, pts)
        d.over(star, d.glow(m, (255, 250, 220), 4, 1.4))
        d.over(star, d.fill(m, (255, 255, 255)))
        d.over(img, star)
    return img


def howto_card(lang, pack_images):
    w, h = 620, 960
    img = K.panel(w - 40, h - 40, 40)
    ttl = K.caption(t("howto_title", lang), lang, 56, P.GOLD, P.BLOCK_BOTTOM, stroke=4,
                    stroke_color=(58, 26, 6))
    d.paste_center(img, ttl, img.width / 2, 78)
    blk = pack_images["data/fangk.png"].resize((26, 26), Image.LANCZOS)
    gnd = pack_images["data/fangk_ground.png"].resize((26, 26), Image.LANCZOS)
    pictures = [
        ({(3, 1), (3, 2), (2, 2)}, {(0, 1), (0, 2), (1, 1)}, None),
        ({(2, c) for c in range(5)}, set(), 2),
        ({(1, c) for c in range(5)} | {(r, 2) for r in range(5)}, set(), "two"),
        ({(r, c) for r in range(5) for c in range(5) if (r * 3 + c) % 4 != 0}, set(), "end"),
    ]
    y = 136
    fnt = d.font(lang, 30 if lang == "zh" else 28)
    for i, (filled, floating, mark) in enumerate(pictures):
        pic = d.new(150, 150)
        for r in range(5):
            for c in range(5):
                src = blk if (r, c) in filled else gnd
                d.over(pic, src, (10 + c * 26, 10 + r * 26))
        bands = []
        if mark == 2:
            bands = [(6, 10 + 2 * 26 - 3, 144, 10 + 3 * 26 + 3)]
        elif mark == "two":
            bands = [(6, 10 + 26 - 3, 144, 10 + 2 * 26 + 3), (10 + 2 * 26 - 3, 6, 10 + 3 * 26 + 3, 144)]
        for box in bands:
            band = d.rrect_mask(150, 150, box, 8)
            d.over(pic, d.with_alpha(d.glow(band, (255, 250, 210), 5, 1.2), 0.8))
        for r, c in floating:
            d.over(pic, d.with_alpha(blk, 0.9), (14 + c * 26, 2 + r * 26))
        if mark == "end":
            m = icons.close(70)
            d.over(pic, d.glow(m, (0, 0, 0), 4, 1.5), (40, 40))
            d.over(pic, d.fill(m, (255, 110, 90)), (40, 40))
        d.over(img, pic, (60, y))
        txt = d.text_image(t("howto_steps", lang)[i], fnt, P.INK, P.INK, pad=4, spacing=8,
                           shadow_color=(0, 0, 0, 100), shadow_offset=(0, 2), shadow_blur=1,
                           align="left")
        txt = d.fit_width(txt, 350)
        d.over(img, txt, (236, y + 75 - txt.height / 2))
        y += 150
    modes = d.text_image(t("howto_modes", lang), d.font(lang, 25 if lang == "zh" else 23),
                         (200, 226, 255), (200, 226, 255), pad=4, spacing=8)
    modes = d.fit_width(modes, 540)
    d.paste_center(img, modes, img.width / 2, y + 72)
    hint = K.caption(t("tap_to_close", lang), lang, 24, P.INK_DIM, shadow=False)
    d.paste_center(img, hint, img.width / 2, img.height - 44)
    return img


def rate_stars():
    w, h = 360, 90
    img = d.new(w, h)
    for i in range(5):
        m = icons.star(72)
        x = 18 + i * 66
        d.over(img, d.glow(m, (255, 190, 60), 6, 1.2), (x, 9))
        d.over(img, d.fill(m, d.vgradient(72, 72, [(0, (255, 240, 140)), (1, (255, 160, 40))])), (x, 9))
    return img


def generate(pack):
    S = 60  # icon size inside the 96-unit round buttons
    pack.png("gameui", "btn_menu.png", K.round_button(96, icons.home(S), *SECONDARY))
    pack.png("gameui", "btn_pause.png", K.round_button(96, icons.pause(S), *SECONDARY))
    rank = K.panel(340, 132, 40, (34, 40, 56), (26, 31, 44))
    pack.png("gameui", "rank_panel.png", rank)
    crown = d.new(36, 36)
    cm = icons.crown(36)
    d.over(crown, d.fill(cm, d.vgradient(36, 36, [(0, (255, 236, 140)), (1, (255, 170, 40))])))
    pack.png("gameui", "icon_crown.png", crown)
    pack.png("gameui", "panel_big.png", K.panel(560, 780))
    pack.png("gameui", "btn_home_round.png", K.round_button(104, icons.home(64), *SECONDARY))
    pack.png("gameui", "btn_leader.png", K.round_button(104, icons.leaderboard(66), *SECONDARY))
    pack.png("gameui", "btn_share.png", K.round_button(104, icons.share(60), *SECONDARY))
    pack.png("gameui", "btn_close.png", K.round_button(76, icons.close(50), (240, 110, 96),
                                                      (196, 64, 60)))

    pack.png("common", "layermask.png", d.solid(128, 128, (8, 10, 16, 178)))
    slash = icons.slash(64)
    pack.png("common", "yybuttoon_02.png", K.switch_button(icons.music(60), True, slash))
    pack.png("common", "yybuttoon_01.png", K.switch_button(icons.music(60), False, slash))
    pack.png("common", "yxbuttoon_02.png", K.switch_button(icons.speaker(60), True, slash))
    pack.png("common", "yxbuttoon_01.png", K.switch_button(icons.speaker(60), False, slash))
    pack.png("common", "num_score.png", board.digits_strip(40, 56, 52, (255, 255, 255),
                                                           (255, 226, 160), 3, (40, 26, 12)))
    pack.png("common", "num_best.png", board.digits_strip(24, 32, 28, (255, 232, 150),
                                                          (255, 186, 70), 2, (40, 26, 12)))
    pack.png("common", "num_big.png", board.digits_strip(56, 76, 72, (255, 255, 255),
                                                         (255, 214, 120), 4, (60, 30, 8)))

    pack.jpg("loading", "menu_bg.jpg", menu_background())
    for i in (1, 2, 3):
        pack.png("loading", "modebutton0%d_c.png" % i, mode_button(i, True))
        pack.png("loading", "modebutton0%d_n.png" % i, mode_button(i, False))
    pack.png("loading", "btn_rate.png", K.round_button(104, icons.star(64), *SECONDARY))
    pack.png("loading", "btn_howto.png", K.round_button(104, icons.question(64, d.LATIN_BOLD),
                                                        *SECONDARY))

    pack.png("rate", "rate_panel.png", K.panel(560, 480))
    pack.png("rate", "rate_stars.png", rate_stars())

    for lang, folder in LANG_FOLDER.items():
        pack.png(folder, "title.png", title_image(lang))
        for i in (1, 2, 3):
            pack.png(folder, "modewz0%d.png" % i, K.caption(t("mode%d" % i, lang), lang, 56,
                                                            P.INK, (255, 228, 180), stroke=3,
                                                            stroke_color=(30, 24, 40)))
        pack.png(folder, "btn_play.png", K.pill_button(330, 124, t("play", lang), lang,
                                                       icon_mask=icons.play(70), text_size=52
                                                       if lang == "en" else 46))
        pack.png(folder, "txt_rate.png", K.caption(t("rate", lang), lang, 26, P.INK_DIM))
        pack.png(folder, "txt_howto.png", K.caption(t("howto", lang), lang, 26, P.INK_DIM))
        pack.png(folder, "txt_paused.png", K.caption(t("paused", lang), lang, 64, P.GOLD,
                                                     P.BLOCK_BOTTOM, stroke=4,
                                                     stroke_color=(58, 26, 6)))
        pack.png(folder, "btn_resume.png", K.pill_button(380, 104, t("resume", lang), lang,
                                                         icon_mask=icons.play(56)))
        pack.png(folder, "btn_restart.png", K.pill_button(380, 104, t("restart", lang), lang,
                                                          P.TEAL, P.TEAL_DARK,
                                                          icon_mask=icons.restart(56)))
        pack.png(folder, "btn_home.png", K.pill_button(380, 104, t("menu", lang), lang,
                                                       *SECONDARY, icon_mask=icons.home(56)))
        pack.png(folder, "txt_gameover.png", K.caption(t("gameover", lang), lang, 66, P.GOLD,
                                                       P.BLOCK_BOTTOM, stroke=4,
                                                       stroke_color=(58, 26, 6)))
        pack.png(folder, "txt_score.png", K.caption(t("score", lang), lang, 30, P.INK_DIM))
        pack.png(folder, "txt_best.png", K.caption(t("best", lang), lang, 28, P.GOLD))
        pack.png(folder, "btn_again.png", K.pill_button(400, 112, t("again", lang), lang,
                                                        icon_mask=icons.restart(60)))
        pack.png(folder, "rate_question.png", K.caption(t("rate_question", lang), lang,
                                                        38 if lang == "en" else 36, P.INK,
                                                        spacing=12))
        # One text size for both answers, the largest at which both fit, so that neither looks
        # the lesser.
        size = K.shared_text_size([t("rate_yes", lang), t("rate_no", lang)], lang, 230, 96)
        pack.png(folder, "btn_rate_yes.png", K.pill_button(230, 96, t("rate_yes", lang), lang,
                                                           text_size=size))
        pack.png(folder, "btn_rate_no.png", K.pill_button(230, 96, t("rate_no", lang), lang,
                                                          *SECONDARY, text_size=size))
        pack.png(folder, "desc_howto.png", howto_card(lang, pack.images))
        for e in (2, 3, 4, 5):
            pack.png(folder, "fk_%d.png" % e, praise(e, lang))
