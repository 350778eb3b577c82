"""Where generated files go, written so that the same input gives the same bytes."""
import io
import json
import os
import shutil

FOLDERS = ["data", "gameui", "sound", "snd", "loading", "rate", "common", "ui_cn", "ui_en"]
SEARCH_ORDER = FOLDERS[:7]


class Pack:
    def __init__(self, root):
        self.root = root
        self.files = {}  # "folder/name" -> bytes
        self.images = {}  # "folder/name" -> PIL image, for the previews

    def _put(self, folder, name, data):
        assert folder in FOLDERS, folder
        key = folder + "/" + name
        assert key not in self.files, "generated twice: " + key
        self.files[key] = data

    def png(self, folder, name, img):
        buf = io.BytesIO()
        # Pillow writes no time chunk unless asked to, so the bytes only depend on the pixels.
        img.save(buf, "PNG", optimize=True)
        self._put(folder, name, buf.getvalue())
        self.images[folder + "/" + name] = img

    def jpg(self, folder, name, img, quality=88):
        buf = io.BytesIO()
        img.convert("RGB").save(buf, "JPEG", quality=quality, optimize=True, subsampling=0)
        self._put(folder, name, buf.getvalue())
        self.images[folder + "/" + name] = img.convert("RGBA")

    def json(self, folder, name, obj):
        text = json.dumps(obj, indent=1, ensure_ascii=False, sort_keys=False) + "\n"
        self._put(folder, name, text.encode("utf-8"))

    def text(self, folder, name, text):
        self._put(folder, name, text.encode("utf-8"))

    def raw(self, folder, name, data):
        self._put(folder, name, data)

    def resolve(self, name, lang):
        """The folder/name the engine would find for a content name in a language."""
        order = SEARCH_ORDER + ["ui_cn" if lang == "zh" else "ui_en"]
        for folder in order:
            key = folder + "/" + name
            if key in self.files:
                return key
        return None

    def image(self, name, lang):
        key = self.resolve(name, lang)
        return self.images.get(key) if key else None

    def write(self):
        for folder in FOLDERS:
            path = os.path.join(self.root, folder)
            if os.path.isdir(path):
                shutil.rmtree(path)
            os.makedirs(path)
        for key in sorted(self.files):
            with open(os.path.join(self.root, key), "wb") as f:
                f.write(self.files[key])
