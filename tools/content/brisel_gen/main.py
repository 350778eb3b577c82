"""Builds the whole content pack: python3 -m brisel_gen.main OUT_DIR [--preview DOCS_DIR]."""
import argparse
import sys

from . import anims, board, check, layouts, screens, shell_screens, sounds
from .pack import Pack

STEPS = [board, screens, shell_screens, layouts, anims, sounds]


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--preview", help="folder for the preview sheets")
    args = ap.parse_args(argv)
    pack = Pack(args.out)
    for step in STEPS:
        step.generate(pack)
    problems = check.check(pack)
    if problems:
        for p in problems:
            print("generate: " + p, file=sys.stderr)
        return 1
    pack.write()
    if args.preview:
        from . import anim_preview, preview
        preview.generate(pack, args.preview)
        anim_preview.generate(pack, args.preview)
    print("wrote %d files to %s" % (len(pack.files), args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
