"""Checks the pack before it is written: every image a layout, animation or particle system
names must be in it, for both languages, so a typo fails the run instead of the game."""
import json
import re


def referenced_images(pack):
    refs = []
    for key, data in sorted(pack.files.items()):
        if key.endswith(".csb"):
            doc = json.loads(data.decode())

            def walk(node):
                for field in ("image", "normal", "pressed", "disabled", "charMap"):
                    if node.get(field):
                        refs.append((key, node[field]))
                for child in node.get("children", []):
                    walk(child)
            walk(doc["root"])
        elif key.endswith(".ExportJson"):
            doc = json.loads(data.decode())
            for bone in doc["bones"]:
                if bone.get("image"):
                    refs.append((key, bone["image"]))
            for m in doc["movements"]:
                for track in m["tracks"]:
                    for frame in track["frames"]:
                        if frame.get("image"):
                            refs.append((key, frame["image"]))
        elif key.endswith(".plist"):
            for name in re.findall(r"<key>textureFileName</key><string>([^<]*)</string>",
                                   data.decode()):
                refs.append((key, name))
    return refs


def check(pack):
    problems = []
    for owner, name in referenced_images(pack):
        for lang in ("en", "zh"):
            if pack.resolve(name, lang) is None:
                problems.append("%s names %s, which is not in the pack (%s)" % (owner, name, lang))
    return problems
