#!/usr/bin/python3
"""Writes the web build's fonts: each of the game's font files cut down to the letters the 24
text sets (and the plain ASCII of the kit's own windows) use, as WOFF2.

    subset_fonts.py TEXTS_DIR OUT_DIR
"""
import glob
import json
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

# name in the page (kavo.css) -> the system file, its index in a collection
FONTS = {
    "titan": ("/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", None),
    "display": ("/usr/share/fonts/truetype/noto/NotoSansDisplay-Bold.ttf", None),
    "noto": ("/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf", None),
    "arabic": ("/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf", None),
    "thai": ("/usr/share/fonts/truetype/noto/NotoSansThai-Bold.ttf", None),
    "cjk": ("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", "Noto Sans CJK SC"),
}


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def load(path, family):
    if family is None:
        return TTFont(path)
    for font in TTCollection(path).fonts:
        if font["name"].getDebugName(1) == family:
            return font
    raise SystemExit(f"{path} has no {family}")


def main():
    texts, out = sys.argv[1], sys.argv[2]
    letters = {chr(c) for c in range(0x20, 0x7F)} | {"\u2026", "\u00d7", "\u2022"}
    for file in sorted(glob.glob(os.path.join(texts, "*.json"))):
        with open(file, encoding="utf-8") as f:
            for s in strings(json.load(f)):
                letters.update(s)
    os.makedirs(out, exist_ok=True)
    for name, (path, family) in FONTS.items():
        font = load(path, family)
        cmap = font.getBestCmap()
        wanted = sorted(ord(c) for c in letters if ord(c) in cmap)
        options = subset.Options()
        options.flavor = "woff2"
        options.layout_features = ["*"]  # Arabic joining and ligatures stay
        options.name_IDs = ["*"]
        sub = subset.Subsetter(options)
        sub.populate(unicodes=wanted)
        sub.subset(font)
        target = os.path.join(out, name + ".woff2")
        font.flavor = "woff2"
        font.save(target)
        print(f"{name}: {len(wanted)} letters, {os.path.getsize(target)} bytes")


if __name__ == "__main__":
    main()
