"""Preview sheets for docs/: every screen as the game builds it, and every image, per language."""
import os

from PIL import Image, ImageDraw

from . import draw as d
from .render import Canvas, draw_layout

TILE_SCALE = 0.4
CLASSIC_FILLED = [(9, c) for c in range(10) if c != 4] + [(8, c) for c in (0, 1, 2, 6, 7, 8, 9)] + \
    [(7, 0), (7, 1), (7, 8), (7, 9), (6, 0), (6, 9), (5, 0), (4, 3), (4, 4), (5, 4), (5, 3)]
HEX_ROWS = [(2, 6), (1, 6), (1, 7), (0, 7), (0, 8), (0, 7), (1, 7), (1, 6), (2, 6)]
HEX_FILLED = {(8, 2), (8, 3), (8, 5), (8, 6), (7, 1), (7, 2), (7, 6), (6, 1), (6, 7), (5, 0), (5, 1),
              (4, 0), (4, 4), (3, 4), (3, 3), (5, 6), (5, 7)}
SQUARE_PIECES = [[(0, 2), (1, 2), (2, 2), (2, 3)], [(0, 1), (0, 2), (1, 1), (1, 2)], [(1, 1), (1, 2), (1, 3)]]
HEX_PIECES = [[(0, 2), (1, 1), (2, 2), (2, 3)], [(1, 2)], [(1, 0), (1, 1), (1, 2), (1, 3)]]


def _piece(cv, cells, cx, cy, image, pitch, hexagonal, scale=0.6):
    pts = []
    for r, c in cells:
        x = c * pitch[0] + (pitch[0] / 2 if hexagonal and r % 2 else 0)
        pts.append((x, -r * pitch[1]))
    mx = (min(p[0] for p in pts) + max(p[0] for p in pts)) / 2
    my = (min(p[1] for p in pts) + max(p[1] for p in pts)) / 2
    for x, y in pts:
        cv.sprite(image, cx + (x - mx) * scale, cy + (y - my) * scale, scale)


def board_scene(pack, lang, mode):
    if mode == "hex":
        cv = Canvas(pack, lang, color=(32, 42, 54, 255))
        cv.sprite("LBX_ground.jpg", 360, 640)
        for r, (c0, c1) in enumerate(HEX_ROWS):
            for c in range(c0, c1 + 1):
                x, y = 40.5 + 80 * c + (40 if r % 2 else 0), 995 - 68 * r
                cv.sprite("lbx_fangkground.png", x, y)
                if (r, c) in HEX_FILLED:
                    cv.sprite("lbx_fangk.png", x, y)
        for k, cells in enumerate(HEX_PIECES):
            _piece(cv, cells, 360 + (k - 1) * 240, 640 - 390, "lbx_fangk.png", (80, 68), True)
    else:
        cv = Canvas(pack, lang, color=(39, 39, 41, 255))
        cv.sprite("YX_BG.jpg", 360, 640)
        for r in range(10):
            for c in range(10):
                x, y = 45 + 70 * c, 1052 - 70 * r
                cv.sprite("fangk_ground.png", x, y)
                if (r, c) in CLASSIC_FILLED:
                    cross = mode == "gem" and (r, c) in ((8, 0), (4, 4), (9, 9))
                    cv.sprite("fangk_tx.png" if cross else "fangk.png", x, y)
        for k, cells in enumerate(SQUARE_PIECES):
            _piece(cv, cells, 360 + (k - 1) * 245, 640 - 374.5, "fangk.png", (70, 70), False)
    layout = pack.files["gameui/game.csb"].decode()
    draw_layout(cv, layout, 0, 0, overrides={"curScore": {"text": "1260"},
                                             "maxScore_dongri": {"text": "4820"}})
    return cv


def menu_scene(pack, lang):
    cv = Canvas(pack, lang)
    # An ordinary 720 x 1280 screen: the menu lowers its title by 140.
    draw_layout(cv, pack.files["gameui/start.csb"].decode(), 0, 0,
                overrides={"Image_3": {"dy": -140}})
    return cv


def overlay(cv, name, folder, scale, overrides=None, x=0, y=0):
    cv.sprite("layermask.png", 360, 640, 1280 / 128)
    draw_layout(cv, pack_text(cv.pack, folder, name), x, y, scale, overrides)


def pack_text(pack, folder, name):
    return pack.files[folder + "/" + name].decode()


def scenes(pack, lang):
    out = [("start.csb", menu_scene(pack, lang)), ("game.csb: classic", board_scene(pack, lang, "classic")),
           ("game.csb: gems", board_scene(pack, lang, "gem")), ("game.csb: hexagon", board_scene(pack, lang, "hex"))]
    cv = board_scene(pack, lang, "classic")
    overlay(cv, "pause.csb", "gameui", 0.98)
    out.append(("pause.csb", cv))
    cv = board_scene(pack, lang, "hex")
    overlay(cv, "over.csb", "gameui", 1.0, {"curScore": {"text": "2380"}, "maxScore": {"text": "4820"}})
    out.append(("over.csb", cv))
    cv = board_scene(pack, lang, "hex")
    overlay(cv, "over.csb", "gameui", 1.0, {"curScore": {"text": "5120"}, "maxScore": {"text": "5120"}})
    cv.fill((32, 42, 54, 100))
    draw_layout(cv, pack_text(pack, "rate", "rate.csb"), 360 - 300 * 0.98, 640 - 260 * 0.98 + 39, 0.98)
    out.append(("rate.csb", cv))
    cv = menu_scene(pack, lang)
    cv.fill((32, 42, 54, 180))
    btn = cv.image("btn_close.png")
    draw_layout(cv, pack_text(pack, "gameui", "desc.csb"), 0, 0,
                overrides={"Button_1": {"dx": (710 - btn.width / 2) - 652}})
    out.append(("desc.csb", cv))
    return out


def contact_sheet(pack, lang, width):
    names = sorted({key.split("/", 1)[1] for key in pack.images})
    thumbs = []
    for name in names:
        img = pack.image(name, lang)
        k = min(1.0, 150 / max(img.width, img.height))
        thumbs.append((name, img.resize((max(1, int(img.width * k)), max(1, int(img.height * k))),
                                        Image.LANCZOS)))
    x, y, row_h, pos = 10, 10, 0, []
    for name, th in thumbs:
        w = max(th.width, 150)
        if x + w > width:
            x, y, row_h = 10, y + row_h + 26, 0
        pos.append((x, y, w))
        x += w + 10
        row_h = max(row_h, th.height)
    sheet = Image.new("RGBA", (width, y + row_h + 36), (24, 28, 38, 255))
    dr = ImageDraw.Draw(sheet)
    fnt = d.font("en", 12, bold=False)
    for (name, th), (x, y, w) in zip(thumbs, pos):
        sheet.alpha_composite(th, (x + (w - th.width) // 2, y))
        dr.text((x, y + th.height + 4), name, font=fnt, fill=(190, 198, 214))
    return sheet


def sheet(pack, lang):
    tiles = scenes(pack, lang)
    tw, th = int(720 * TILE_SCALE), int(1280 * TILE_SCALE)
    cols = 4
    width = cols * (tw + 16) + 16
    top = Image.new("RGBA", (width, 2 * (th + 40) + 16), (24, 28, 38, 255))
    dr = ImageDraw.Draw(top)
    fnt = d.font("en", 16)
    for i, (title, cv) in enumerate(tiles):
        x, y = 16 + (i % cols) * (tw + 16), 16 + (i // cols) * (th + 40)
        top.alpha_composite(cv.img.resize((tw, th), Image.LANCZOS), (x, y + 24))
        dr.text((x, y), title, font=fnt, fill=(230, 234, 244))
    images = contact_sheet(pack, lang, width)
    out = Image.new("RGBA", (width, top.height + images.height), (24, 28, 38, 255))
    out.alpha_composite(top)
    out.alpha_composite(images, (0, top.height))
    return out.convert("RGB")


def generate(pack, folder):
    os.makedirs(folder, exist_ok=True)
    for lang in ("en", "zh"):
        img = sheet(pack, lang)
        img.save(os.path.join(folder, "content-sheet-%s.png" % lang), "PNG", optimize=True)
