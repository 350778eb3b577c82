"""Skeletal animations (their part images and their movements) and the spark particle system.

Movements run at 60 frames a second. Every bone's setup pose is invisible, so a bone shows only
in the movements that animate it, and an armature that has not started yet draws nothing.
"""
import math

from PIL import ImageChops, ImageFilter

from . import board
from . import draw as d
from . import palette as P
from . import ui_kit as K
from .texts import t

FPS = 60


# ---- part images ----------------------------------------------------------------------------


def soft_dot(size, color, core=(255, 255, 255), power=1.6):
    img = d.radial(size, size, size / 2, size / 2, size / 2, d.rgba(core), d.rgba(color, 0), power)
    return img


def ring(size, color, width):
    img = d.new(size, size)
    m = d.ring_mask(size, size, size / 2, size / 2, size / 2 - 4, size / 2 - 4 - width)
    d.over(img, d.glow(m, color, 3, 1.3))
    d.over(img, d.fill(m, d.mix(color, (255, 255, 255), 0.6)))
    return img


def sparkle(size, color):
    img = d.new(size, size)
    c = size / 2
    pts = []
    for k in range(8):
        r = c * 0.95 if k % 2 == 0 else c * 0.18
        a = k * math.pi / 4 - math.pi / 2
        pts.append((c + r * math.cos(a), c + r * math.sin(a)))
    m = d.poly_mask(size, size, pts)
    d.over(img, d.glow(m, color, 3, 1.2))
    d.over(img, d.fill(m, (255, 255, 255)))
    return img


def rays(size, color, count=12):
    img = d.new(size, size)
    c = size / 2
    pts_all = []
    for k in range(count):
        a0 = 2 * math.pi * k / count
        a1 = a0 + math.pi / count * 0.7
        pts_all.append([(c, c), (c + c * math.cos(a0), c + c * math.sin(a0)),
                        (c + c * math.cos(a1), c + c * math.sin(a1))])
    m = d.poly_mask(size, size, [p for p in pts_all[0]])
    for pts in pts_all[1:]:
        m.paste(255, mask=d.poly_mask(size, size, pts))
    fade = d.radial(size, size, c, c, c, (255, 255, 255, 255), (255, 255, 255, 0), 1.0)
    m = ImageChops.multiply(m, fade.getchannel("A")).filter(ImageFilter.GaussianBlur(2))
    return d.fill(m, color)


def grey_block(mask=None, size=(70, 70)):
    return board.block(size, (150, 156, 168), (104, 110, 124), (214, 218, 226), (60, 64, 76),
                       mask=mask, gloss=0.12)


def banner(lang):
    txt = K.caption(t("newrecord", lang), lang, 76 if lang == "en" else 90, (255, 248, 190),
                    (255, 170, 50), stroke=6, stroke_color=(110, 40, 4), pad=24)
    txt = d.fit_width(txt, 520)
    w, h = 560, 190
    img = d.new(w, h)
    rib = d.rrect_mask(w, h, (20, 50, w - 20, h - 40), 30)
    d.over(img, d.shadow(rib, (0, 0, 0), 8, (0, 8), 0.5))
    d.over(img, d.fill(rib, d.vgradient(w, h, [(0.25, (236, 72, 96)), (0.8, (170, 30, 70))])))
    d.over(img, d.fill(rib, d.bevel(rib, (255, 190, 200), (90, 10, 40), 5, 0.6)))
    d.over(img, d.glow(txt.getchannel("A"), (255, 220, 120), 10, 0.8), ((w - txt.width) / 2, (h - txt.height) / 2 - 4))
    d.over(img, txt, ((w - txt.width) / 2, (h - txt.height) / 2 - 4))
    return img


def streak_head():
    w, h = 60, 130
    img = d.new(w, h)
    m = d.ellipse_mask(w, h, (w * 0.3, 6, w * 0.7, h - 6))
    d.over(img, d.glow(m, (200, 110, 255), 10, 1.4))
    tip = d.ellipse_mask(w, h, (w * 0.34, 8, w * 0.66, h * 0.45))
    d.over(img, d.fill(m, d.vgradient(w, h, [(0, (255, 255, 255)), (1, (200, 120, 255, 0))])))
    d.over(img, d.glow(tip, (255, 255, 255), 3, 1.5))
    return img


def cross_beams(size):
    img = d.new(size, size)
    c = size / 2
    m = d.rrect_mask(size, size, (c - 7, 4, c + 7, size - 4), 7)
    m.paste(255, mask=d.rrect_mask(size, size, (4, c - 7, size - 4, c + 7), 7))
    fade = d.radial(size, size, c, c, c, (255, 255, 255, 255), (255, 255, 255, 0), 0.8)
    m = ImageChops.multiply(m, fade.getchannel("A"))
    d.over(img, d.glow(m, (200, 120, 255), 6, 1.6))
    d.over(img, d.fill(m, (255, 240, 255)))
    return img


def trophy():
    w, h = 120, 140
    img = d.new(w, h)
    cup = d.poly_mask(w, h, d.rounded_polygon([(20, 14), (100, 14), (88, 66), (60, 84), (32, 66)], 8))
    stem = d.rrect_mask(w, h, (52, 78, 68, 108), 3)
    base = d.rrect_mask(w, h, (30, 104, 90, 126), 6)
    handles = d.ring_mask(w, h, 22, 36, 18, 11)
    handles.paste(255, mask=d.ring_mask(w, h, 98, 36, 18, 11))
    gold = d.vgradient(w, h, [(0, (255, 236, 140)), (1, (220, 140, 20))])
    for m in (handles, stem, base, cup):
        d.over(img, d.fill(m, gold))
        d.over(img, d.fill(m, d.bevel(m, (255, 252, 220), (150, 80, 0), 4, 0.7)))
    star = d.new(w, h)
    from . import icons
    s = icons.star(34)
    d.over(star, d.fill(s, (255, 255, 255)), (43, 24))
    d.over(img, d.with_alpha(star, 0.8))
    return img


def button_glow():
    w, h = 380, 170
    m = d.rrect_mask(w, h, (26, 26, w - 26, h - 26), 60)
    band = d.inner_edge(m, 8)
    return d.glow(band, (255, 220, 140), 10, 1.6)


def generate_images(pack):
    pack.png("data", "mk_glow.png", soft_dot(110, (255, 190, 80)))
    pack.png("data", "mk_ring.png", ring(110, (255, 200, 110), 5))
    shard = d.new(22, 22)
    sm = d.rrect_mask(22, 22, (2, 2, 20, 20), 4)
    d.over(shard, d.fill(sm, d.vgradient(22, 22, [(0, P.BLOCK_TOP), (1, P.BLOCK_BOTTOM)])))
    d.over(shard, d.fill(sm, d.bevel(sm, P.BLOCK_LIGHT, P.BLOCK_DARK, 3, 0.6)))
    pack.png("data", "mk_shard.png", shard)
    pack.png("data", "mk_spark.png", sparkle(36, (255, 220, 120)))
    hm = board.hex_mask()
    flash = d.new(board.HEX_W, board.HEX_H)
    d.over(flash, d.glow(hm, (255, 230, 160), 5, 1.2))
    d.over(flash, d.with_alpha(d.fill(hm, (255, 250, 225)), 0.9))
    pack.png("data", "mk_hexflash.png", flash)
    sq = d.rrect_mask(70, 70, (3, 3, 67, 67), 12)
    sqflash = d.new(70, 70)
    d.over(sqflash, d.with_alpha(d.fill(sq, (255, 250, 228)), 0.95))
    pack.png("data", "mk_sqflash.png", sqflash)
    pack.png("data", "hd_grey.png", grey_block())
    pack.png("data", "hd_hexgrey.png", grey_block(hm, (board.HEX_W, board.HEX_H)))
    pack.png("data", "jues_rays.png", rays(420, (255, 220, 130)))
    pack.png("data", "jues_cn.png", banner("zh"))
    pack.png("data", "jues_en.png", banner("en"))
    pack.png("data", "sz_glow.png", soft_dot(150, (190, 90, 255), (255, 230, 255)))
    pack.png("data", "sz_cross.png", cross_beams(220))
    pack.png("data", "sz_head.png", streak_head())
    pack.png("data", "sz_flare.png", soft_dot(96, (200, 120, 255), (255, 250, 255), 1.2))
    pack.png("data", "jb_cup.png", trophy())
    pack.png("data", "tx_glow.png", button_glow())
    pack.png("data", "lizi_spark.png", soft_dot(32, (255, 200, 255), (255, 255, 255), 1.4))


# ---- armatures ------------------------------------------------------------------------------


def bone(name, image, z=0, x=0, y=0):
    return {"name": name, "parent": "", "z": z, "image": image, "x": x, "y": y, "opacity": 0}


def key(frame, **v):
    k = {"frame": frame}
    for name, value in v.items():
        if name == "scale":
            k["scaleX"] = k["scaleY"] = value
        else:
            k[name] = value
    return k


def _carry(frames):
    """Writes every value into every key frame: a key that leaves a value out would otherwise
    fall back to the invisible setup pose."""
    out, last = [], {}
    for f in frames:
        last.update({k: v for k, v in f.items() if k not in ("frame", "image")})
        k = dict(f)
        k.update({n: v for n, v in last.items() if n not in k})
        out.append(k)
    return out


def movement(name, duration, tracks, loop=False):
    return {"name": name, "duration": duration, "loop": loop, "durationTo": 0,
            "tracks": [{"bone": b, "frames": _carry(f)} for b, f in tracks]}


def armature(name, bones, movements):
    return {"format": "brisel-armature", "version": 1, "name": name, "frameRate": FPS,
            "bones": bones, "movements": movements}


def burst_tracks(flash_bones, n=27):
    """A cell bursting: it flashes white and swells away, a ring widens and six shards fly
    out from inside the cell, all gone after n frames (0.45 s), inside the half second the
    board gives the effect."""
    tracks = [
        ("glow", [key(0, scale=0.6, opacity=230), key(8, scale=1.25, opacity=200),
                  key(n, scale=1.6, opacity=0)]),
        ("ring", [key(0, scale=0.5, opacity=0), key(3, scale=0.6, opacity=230),
                  key(n - 6, scale=1.5, opacity=0)]),
    ]
    body, flash = flash_bones
    tracks.append((body, [key(0, scale=1.0, opacity=255), key(10, scale=1.12, opacity=150),
                          key(n - 8, scale=1.25, opacity=0)]))
    if flash:
        tracks.append((flash, [key(0, scale=1.0, opacity=230), key(12, scale=1.1, opacity=0)]))
    for i in range(6):
        a = math.radians(30 + 60 * i)
        c, s = math.cos(a), math.sin(a)
        tracks.append(("shard%d" % i, [
            key(0, x=round(16 * c, 1), y=round(16 * s, 1), scale=0, rotation=0, opacity=0),
            key(3, x=round(24 * c, 1), y=round(24 * s, 1), scale=1.1, rotation=20, opacity=255),
            key(n, x=round(68 * c, 1), y=round(68 * s - 16, 1), scale=0.35,
                rotation=160 if i % 2 else -160, opacity=0)]))
    return tracks


def mk_xc01():
    bones = [bone("glow", "mk_glow.png", 0), bone("block", "fangk.png", 1),
             bone("flash", "mk_sqflash.png", 2), bone("hexflash", "mk_hexflash.png", 1),
             bone("ring", "mk_ring.png", 3)]
    bones += [bone("shard%d" % i, "mk_shard.png", 4) for i in range(6)]
    # Animation1: the square board's cell (its block flashes away); Animation2: a hexagon cell.
    return armature("MK_xc01", bones,
                    [movement("Animation1", 27, burst_tracks(("block", "flash"))),
                     movement("Animation2", 27, burst_tracks(("hexflash", None)))])


def huidiao():
    def grey(block_image, grey_image):
        return [("block", [key(0, image=block_image, scale=1.0, opacity=255),
                           key(20, scale=0.9, opacity=0)]),
                ("grey", [key(0, image=grey_image, scale=0.9, opacity=0),
                          key(20, scale=0.9, opacity=255), key(30, scale=1.0, opacity=255)])]
    bones = [bone("grey", "hd_grey.png", 0), bone("block", "fangk.png", 1)]
    # The board waits 0.9 s after the start and then fades the armature out: 0.5 s of change,
    # then the grey cell rests.
    return armature("Huidiao", bones, [movement("Animation1", 30, grey("fangk.png", "hd_grey.png")),
                                       movement("Animation2", 30, grey("lbx_fangk.png", "hd_hexgrey.png")),
                                       movement("Animation3", 30, grey("fangk_tx.png", "hd_grey.png"))])


def szxc_tx():
    bones = [bone("glow", "sz_glow.png", 0), bone("cross", "sz_cross.png", 1),
             bone("core", "fangk_tx.png", 2), bone("flare", "sz_flare.png", 3),
             bone("head", "sz_head.png", 4)]
    charge = movement("Animation1", 60, [
        ("core", [key(0, scale=1.0, opacity=255), key(38, scale=1.12, opacity=255),
                  key(50, scale=0.9, opacity=255), key(60, scale=1.3, opacity=0)]),
        ("glow", [key(0, scale=0.5, opacity=0), key(38, scale=1.1, opacity=220),
                  key(54, scale=1.5, opacity=255), key(60, scale=2.0, opacity=0)]),
        ("cross", [key(0, scale=0.2, rotation=0, opacity=0), key(50, scale=1.0, rotation=45, opacity=255),
                   key(60, scale=1.7, rotation=60, opacity=0)]),
    ])
    # The streak points up; the board turns it towards the way it flies.
    head = movement("Animation2", 12, [
        ("head", [key(0, y=10, scaleX=1.0, scaleY=1.0, opacity=255),
                  key(6, y=12, scaleX=0.9, scaleY=1.15, opacity=255),
                  key(12, y=10, scaleX=1.0, scaleY=1.0, opacity=255)])], loop=True)
    flare = movement("Animation3", 16, [
        ("flare", [key(0, scale=0.8, opacity=200), key(8, scale=1.1, opacity=255),
                   key(16, scale=0.8, opacity=200)])], loop=True)
    return armature("SZXC_tx", bones, [charge, head, flare])


def jues_animation():
    bones = [bone("rays", "jues_rays.png", 0)]
    bones += [bone("star%d" % i, "mk_spark.png", 2) for i in range(5)]
    bones += [bone("banner_cn", "jues_cn.png", 1), bone("banner_en", "jues_en.png", 1)]
    star_spots = [(-230, 70), (225, 60), (-160, -78), (180, -84), (10, 105)]

    def record(banner_bone):
        tracks = [
            ("rays", [key(0, scale=0.3, rotation=0, opacity=0), key(14, scale=1.0, rotation=12, opacity=190),
                      key(100, scale=1.05, rotation=90, opacity=190), key(120, scale=1.1, rotation=108, opacity=0)]),
            (banner_bone, [key(0, scale=0.2, opacity=0), key(10, scale=1.15, opacity=255),
                           key(16, scale=0.95), key(22, scale=1.0), key(104, scale=1.0, opacity=255),
                           key(120, scale=1.1, opacity=0)]),
        ]
        for i, (x, y) in enumerate(star_spots):
            s = 12 + i * 9
            tracks.append(("star%d" % i, [
                key(0, x=x, y=y, scale=0, opacity=0), key(s, scale=0, opacity=0),
                key(s + 10, scale=1.1, rotation=45, opacity=255), key(s + 24, scale=0.2, rotation=90, opacity=0),
                key(s + 40, scale=0, opacity=0), key(s + 50, scale=0.9, rotation=135, opacity=255),
                key(s + 64, scale=0, rotation=180, opacity=0)]))
        return tracks
    # The board removes the armature after 2 s: the movement is exactly that long.
    return armature("juesAnimation", bones, [movement("Animation1", 120, record("banner_cn")),
                                             movement("Animation2", 120, record("banner_en"))])


def jiangbei():
    bones = [bone("shine", "jues_rays.png", 0), bone("cup", "jb_cup.png", 1)]
    bones += [bone("spark%d" % i, "mk_spark.png", 2) for i in range(3)]
    tracks = [("shine", [key(0, scale=0.5, rotation=0, opacity=130), key(90, scale=0.5, rotation=60, opacity=130)]),
              ("cup", [key(0, y=0, opacity=255), key(45, y=6, opacity=255), key(90, y=0, opacity=255)])]
    for i, (x, y) in enumerate([(-46, 40), (44, 56), (30, -30)]):
        s = i * 28
        tracks.append(("spark%d" % i, [key(0, x=x, y=y, scale=0, opacity=0), key(s, scale=0, opacity=0),
                                       key(s + 12, scale=0.8, opacity=255), key(s + 26, scale=0, opacity=0)]))
    return armature("jiangbei", bones, [movement("Animation1", 90, tracks, loop=True)])


def tx_button2():
    bones = [bone("glow", "tx_glow.png", 0)]
    tracks = [("glow", [key(0, scale=0.98, opacity=0), key(30, scale=1.05, opacity=200),
                        key(60, scale=0.98, opacity=0)])]
    return armature("tx_button2", bones, [movement("Animation1", 60, tracks, loop=True)])


# ---- particles --------------------------------------------------------------------------------


SPARK_TRAIL = [
    ("maxParticles", "integer", 110), ("duration", "real", -1), ("emissionRate", "real", 160),
    ("particleLifespan", "real", 0.45), ("particleLifespanVariance", "real", 0.15),
    ("speed", "real", 28), ("speedVariance", "real", 18), ("angle", "real", 90),
    ("angleVariance", "real", 180), ("gravityx", "real", 0), ("gravityy", "real", 0),
    ("radialAcceleration", "real", -30), ("tangentialAcceleration", "real", 0),
    ("startParticleSize", "real", 26), ("startParticleSizeVariance", "real", 8),
    ("finishParticleSize", "real", 5), ("finishParticleSizeVariance", "real", 2),
    ("rotationStart", "real", 0), ("rotationEnd", "real", 0),
    ("startColorRed", "real", 1.0), ("startColorGreen", "real", 0.86), ("startColorBlue", "real", 1.0),
    ("startColorAlpha", "real", 1.0), ("startColorVarianceRed", "real", 0.0),
    ("startColorVarianceGreen", "real", 0.1), ("startColorVarianceBlue", "real", 0.0),
    ("startColorVarianceAlpha", "real", 0.0), ("finishColorRed", "real", 0.62),
    ("finishColorGreen", "real", 0.3), ("finishColorBlue", "real", 1.0),
    ("finishColorAlpha", "real", 0.0), ("sourcePositionVariancex", "real", 6),
    ("sourcePositionVariancey", "real", 6), ("textureFileName", "string", "lizi_spark.png"),
    ("blendAdditive", "bool", True),
]


def plist(entries):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>"]
    for k, kind, v in entries:
        if kind == "bool":
            val = "<true/>" if v else "<false/>"
        elif kind == "string":
            val = "<string>%s</string>" % v
        elif kind == "integer":
            val = "<integer>%d</integer>" % v
        else:
            val = "<real>%s</real>" % repr(float(v))
        lines.append("    <key>%s</key>%s" % (k, val))
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


ARMATURES = [mk_xc01, huidiao, szxc_tx, jues_animation, jiangbei, tx_button2]


def generate(pack):
    generate_images(pack)
    for build in ARMATURES:
        doc = build()
        pack.json("data", doc["name"] + ".ExportJson", doc)
    pack.text("data", "lizi_1.plist", plist(SPARK_TRAIL))
