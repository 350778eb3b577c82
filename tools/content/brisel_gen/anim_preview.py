"""A strip of frames of every movement (docs/content-anims.png), drawn from the animation data
the way the engine plays it: linear key frames, values held before the first and after the last.
"""
import json
import os

from PIL import Image, ImageDraw

from . import draw as d

CELL = 150  # size of one frame in the strip
FRAMES = 8
BACKDROP = {"MK_xc01": "fangk_ground.png", "Huidiao": "fangk_ground.png", "SZXC_tx": "fangk_ground.png"}


def pose_at(bone, track, frame):
    pose = {"x": bone.get("x", 0), "y": bone.get("y", 0), "scaleX": bone.get("scaleX", 1),
            "scaleY": bone.get("scaleY", 1), "rotation": bone.get("rotation", 0),
            "opacity": bone.get("opacity", 255), "image": bone.get("image", "")}
    if not track:
        return pose
    keys = track["frames"]
    image = pose["image"]
    for k in keys:
        if k["frame"] <= frame and "image" in k:
            image = k["image"]
    if frame <= keys[0]["frame"]:
        a = b = keys[0]
        t = 0
    elif frame >= keys[-1]["frame"]:
        a = b = keys[-1]
        t = 0
    else:
        for i in range(len(keys) - 1):
            if keys[i]["frame"] <= frame < keys[i + 1]["frame"]:
                a, b = keys[i], keys[i + 1]
                span = b["frame"] - a["frame"]
                t = (frame - a["frame"]) / span if a.get("tween", True) else 0
                break
    for name in ("x", "y", "scaleX", "scaleY", "rotation", "opacity"):
        va, vb = a.get(name, pose[name]), b.get(name, pose[name])
        pose[name] = va + (vb - va) * t
    pose["image"] = image
    return pose


def render_frame(pack, doc, movement, frame, lang, backdrop):
    # Large armatures are drawn on a larger stage and scaled down to the strip.
    size = {"juesAnimation": 640, "tx_button2": 400, "SZXC_tx": 260}.get(doc["name"], CELL)
    img = Image.new("RGBA", (size, size), (28, 33, 45, 255))
    if backdrop:
        under = pack.image(backdrop, lang)
        img.alpha_composite(under, ((size - under.width) // 2, (size - under.height) // 2))
    tracks = {t["bone"]: t for t in movement["tracks"]}
    for bone in sorted(doc["bones"], key=lambda b: b.get("z", 0)):
        p = pose_at(bone, tracks.get(bone["name"]), frame)
        if not p["image"] or p["opacity"] <= 0:
            continue
        src = pack.image(p["image"], lang)
        w, h = max(1, int(src.width * abs(p["scaleX"]))), max(1, int(src.height * abs(p["scaleY"])))
        part = src.resize((w, h), Image.LANCZOS)
        if p["rotation"]:
            part = part.rotate(-p["rotation"], Image.BICUBIC, expand=True)
        part = d.with_alpha(part, p["opacity"] / 255)
        layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
        layer.paste(part, (int(size / 2 + p["x"] - part.width / 2), int(size / 2 - p["y"] - part.height / 2)))
        img.alpha_composite(layer)
    return img.resize((CELL, CELL), Image.LANCZOS) if size != CELL else img


def generate(pack, folder):
    rows = []
    for key in sorted(pack.files):
        if not key.endswith(".ExportJson"):
            continue
        doc = json.loads(pack.files[key].decode())
        for m in doc["movements"]:
            rows.append((doc, m))
    fnt = d.font("en", 15)
    out = Image.new("RGBA", (220 + FRAMES * (CELL + 6), len(rows) * (CELL + 8) + 8), (20, 24, 32, 255))
    dr = ImageDraw.Draw(out)
    for r, (doc, m) in enumerate(rows):
        y = 8 + r * (CELL + 8)
        dr.text((10, y + CELL / 2 - 20), doc["name"], font=fnt, fill=(235, 238, 246))
        dr.text((10, y + CELL / 2), "%s  %.2f s%s" % (m["name"], m["duration"] / doc.get("frameRate", 60),
                                                       " loop" if m.get("loop") else ""),
                font=fnt, fill=(170, 180, 200))
        backdrop = BACKDROP.get(doc["name"])
        if doc["name"] == "Huidiao" and m["name"] == "Animation2":
            backdrop = "lbx_fangkground.png"
        for i in range(FRAMES):
            f = m["duration"] * i / (FRAMES - 1)
            out.alpha_composite(render_frame(pack, doc, m, f, "en", backdrop), (220 + i * (CELL + 6), y))
    out.convert("RGB").save(os.path.join(folder, "content-anims.png"), "PNG", optimize=True)
