"""The application icon: a dark tile holding a small board whose bottom line is full and an
L piece dropping into place, drawn once at 512 pixels and scaled down to the usual hicolor sizes.

    python3 -m brisel_gen.app_icon OUT_DIR   writes OUT_DIR/NxN/apps/briselpuzzle.png
"""
import io
import os
import sys

from PIL import Image

from . import board
from . import draw as d
from . import palette as P

SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
BIG = 512
GRID = 4
# The cells holding a block, (column, row) from the top left: the full bottom line and an L.
BLOCKS = {(0, 3), (1, 3), (2, 3), (3, 3), (1, 0), (1, 1), (1, 2), (2, 2)}


def draw_icon():
    s = BIG
    img = d.new(s, s)
    tile = d.rrect_mask(s, s, (16, 16, s - 16, s - 16), 96)
    d.over(img, d.shadow(tile, (0, 0, 0), 8, (0, 6), 0.5))
    d.over(img, d.fill(tile, d.vgradient(s, s, [(0, P.PANEL_TOP), (1, P.BOARD_PANEL)])))
    d.over(img, d.fill(d.inner_edge(tile, 4), P.PANEL_RIM))
    margin, gap = 64, 8
    pitch = (s - 2 * margin) // GRID
    cell = pitch - gap
    block = board.block((cell, cell), P.BLOCK_TOP, P.BLOCK_BOTTOM, P.BLOCK_LIGHT, P.BLOCK_DARK,
                        mask=d.rrect_mask(cell, cell, (3, 3, cell - 3, cell - 3), 18))
    ground = board.ground((cell, cell), P.GROUND,
                          mask=d.rrect_mask(cell, cell, (3, 3, cell - 3, cell - 3), 18))
    # The full line glows as it does before it clears.
    line = d.rrect_mask(s, s, (margin - 6, margin + 3 * pitch - 2, s - margin + 6,
                               margin + 4 * pitch - gap + 8), 24)
    d.over(img, d.glow(line, P.GOLD, 14, 0.9))
    for row in range(GRID):
        for col in range(GRID):
            x = margin + col * pitch + gap // 2
            y = margin + row * pitch + gap // 2
            d.over(img, block if (col, row) in BLOCKS else ground, (x, y))
    return img


def icons():
    """{size: PNG bytes}: the same bytes on every run."""
    big = draw_icon()
    out = {}
    for size in SIZES:
        img = big if size == BIG else big.resize((size, size), Image.LANCZOS)
        buf = io.BytesIO()
        img.save(buf, "PNG", optimize=True)
        out[size] = buf.getvalue()
    return out


def write(out_dir):
    for size, data in icons().items():
        folder = os.path.join(out_dir, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "briselpuzzle.png"), "wb") as f:
            f.write(data)
    return len(SIZES)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: python3 -m brisel_gen.app_icon OUT_DIR", file=sys.stderr)
        sys.exit(2)
    print("wrote %d icons to %s" % (write(sys.argv[1]), sys.argv[1]))
