"""What makes the web page an installable app: the application icon at the sizes phones' browsers
ask for (192 and 512 pixels, and a maskable one whose tile fills the whole square, since a
launcher cuts its own shape out of it) and one app manifest per language, named as the menu's
title and coloured as the menu.

    python3 -m brisel_gen.web_app OUT_DIR   writes OUT_DIR/manifest-LANG.webmanifest and
                                            OUT_DIR/icons/briselpuzzle-*.png
"""
import io
import json
import os
import sys

from PIL import Image

from . import app_icon
from . import palette as P
from .texts import t

SIZES = [192, 512]
MASKABLE = 512
# A launcher's mask keeps at least the middle circle of 80 % of the side: the tile is shrunk
# into it over the menu's edge colour.
MASKABLE_SAFE = 0.8
LANGS = {"en": "en", "zh": "zh-Hans"}
SHORT_NAMES = {"en": "Brisel", "zh": "拼拼乐"}


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


def png(img):
    buf = io.BytesIO()
    img.save(buf, "PNG", optimize=True)
    return buf.getvalue()


def icons():
    """{file name: PNG bytes}: the same bytes on every run."""
    big = app_icon.draw_icon()
    out = {}
    for size in SIZES:
        img = big if size == big.width else big.resize((size, size), Image.LANCZOS)
        out["briselpuzzle-%d.png" % size] = png(img)
    inner = round(MASKABLE * MASKABLE_SAFE)
    mask = Image.new("RGBA", (MASKABLE, MASKABLE), P.MENU_EDGE + (255,))
    tile = big.resize((inner, inner), Image.LANCZOS)
    at = (MASKABLE - inner) // 2
    mask.alpha_composite(tile, (at, at))
    out["briselpuzzle-maskable-%d.png" % MASKABLE] = png(mask)
    return out


def manifest(lang):
    icon_list = [{"src": "icons/briselpuzzle-%d.png" % s, "sizes": "%dx%d" % (s, s),
                  "type": "image/png", "purpose": "any"} for s in SIZES]
    icon_list.append({"src": "icons/briselpuzzle-maskable-%d.png" % MASKABLE,
                      "sizes": "%dx%d" % (MASKABLE, MASKABLE), "type": "image/png",
                      "purpose": "maskable"})
    return {
        "name": t("title", lang).replace("\n", " "),
        "short_name": SHORT_NAMES[lang],
        "lang": LANGS[lang],
        "id": "./",
        "start_url": "./?lang=%s" % lang,
        "scope": "./",
        "display": "standalone",
        "orientation": "portrait",
        "background_color": hex_colour(P.MENU_EDGE),
        "theme_color": hex_colour(P.MENU_EDGE),
        "icons": icon_list,
    }


def write(out_dir):
    folder = os.path.join(out_dir, "icons")
    os.makedirs(folder, exist_ok=True)
    written = 0
    for name, data in icons().items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        written += 1
    for lang in LANGS:
        with open(os.path.join(out_dir, "manifest-%s.webmanifest" % lang), "w",
                  encoding="utf-8") as f:
            json.dump(manifest(lang), f, ensure_ascii=False, indent=2)
            f.write("\n")
        written += 1
    return written


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: python3 -m brisel_gen.web_app OUT_DIR", file=sys.stderr)
        sys.exit(2)
    print("wrote %d files to %s" % (write(sys.argv[1]), sys.argv[1]))
