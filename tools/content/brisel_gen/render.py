"""Draws layouts and board scenes the way the engine places them, for the preview sheets.

Coordinates are design units with y up; the canvas is flipped only when a quad is pasted.
"""
import json

from PIL import Image

from . import draw as d


class Canvas:
    def __init__(self, pack, lang, w=720, h=1280, color=(0, 0, 0, 255)):
        self.pack, self.lang = pack, lang
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w, h), color)

    def image(self, name):
        img = self.pack.image(name, self.lang)
        if img is None:
            raise KeyError("preview: no image %r for %s" % (name, self.lang))
        return img

    def quad(self, img, x, y, sx=1.0, sy=1.0, opacity=1.0):
        """Paste img with its bottom-left corner at design point (x, y), scaled."""
        w, h = max(1, int(round(img.width * sx))), max(1, int(round(img.height * sy)))
        if (w, h) != img.size:
            img = img.resize((w, h), Image.LANCZOS)
        if opacity < 1.0:
            img = d.with_alpha(img, opacity)
        px, py = int(round(x)), int(round(self.h - y - h))
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        layer.paste(img, (px, py))
        self.img.alpha_composite(layer)

    def sprite(self, name, cx, cy, scale=1.0, opacity=1.0, anchor=(0.5, 0.5)):
        img = self.image(name)
        self.quad(img, cx - img.width * scale * anchor[0], cy - img.height * scale * anchor[1],
                  scale, scale, opacity)

    def fill(self, color):
        self.img.alpha_composite(Image.new("RGBA", self.img.size, color))


def content_size(node, canvas):
    kind = node["type"]
    if "size" in node:
        return node["size"]
    if kind in ("Sprite", "ImageView"):
        img = canvas.image(node["image"])
        return [img.width, img.height]
    if kind == "Button":
        img = canvas.image(node["normal"])
        return [img.width, img.height]
    if kind == "TextAtlas":
        return [node["itemWidth"] * len(node.get("text", "")), node["itemHeight"]]
    return [0, 0]


def draw_node(node, canvas, ox, oy, scale, overrides):
    """ox, oy: where the parent's content origin lies on the canvas; scale: the parent's total
    scale (layouts here use no rotation)."""
    if not node.get("visible", True):
        return
    name = node.get("name", "")
    kind = node["type"]
    size = content_size(node, canvas)
    default_anchor = [0, 0] if kind in ("Node", "Panel") else [0.5, 0.5]
    ax, ay = node.get("anchor", default_anchor)
    sx, sy = node.get("scale", [1, 1])
    px, py = node.get("position", [0, 0])
    px += overrides.get(name, {}).get("dx", 0)
    py += overrides.get(name, {}).get("dy", 0)
    k = scale * sx
    x0 = ox + px * scale - ax * size[0] * k
    y0 = oy + py * scale - ay * size[1] * scale * sy
    if kind in ("Sprite", "ImageView"):
        image = overrides.get(name, {}).get("image", node["image"])
        canvas.quad(canvas.image(image), x0, y0, k, scale * sy)
    elif kind == "Button":
        image = overrides.get(name, {}).get("image", node["normal"])
        canvas.quad(canvas.image(image), x0, y0, k, scale * sy)
    elif kind == "TextAtlas":
        text = overrides.get(name, {}).get("text", node.get("text", ""))
        cmap = canvas.image(node["charMap"])
        iw, ih = node["itemWidth"], node["itemHeight"]
        size = [iw * len(text), ih]
        x0 = ox + px * scale - ax * size[0] * k
        y0 = oy + py * scale - ay * size[1] * scale * sy
        cols = cmap.width // iw
        for i, ch in enumerate(text):
            code = ord(ch) - ord(node.get("startChar", "0"))
            if code < 0 or code >= cols * (cmap.height // ih):
                continue
            cell = cmap.crop(((code % cols) * iw, (code // cols) * ih,
                              (code % cols + 1) * iw, (code // cols + 1) * ih))
            canvas.quad(cell, x0 + i * iw * k, y0, k, scale * sy)
    for child in sorted(node.get("children", []), key=lambda c: c.get("z", 0)):
        draw_node(child, canvas, x0, y0, k, overrides)


def draw_layout(canvas, layout_text, x, y, scale=1.0, overrides=None):
    doc = json.loads(layout_text)
    draw_node(doc["root"], canvas, x, y, scale, overrides or {})
    return doc
