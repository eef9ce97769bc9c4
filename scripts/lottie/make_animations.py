#!/usr/bin/env python3
"""Writes the app's Lottie animations into assets/animation/.

  scripts/lottie/make_animations.py [--out assets/animation] [names...]

The output is committed; run this again after changing a scene.
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import scenes_cat  # noqa: E402
import scenes_sky  # noqa: E402

SCENES = {**scenes_cat.SCENES, **scenes_sky.SCENES}


def _rounded(x):
    if isinstance(x, float):
        r = round(x, 3)
        return int(r) if r == int(r) else r
    if isinstance(x, list):
        return [_rounded(v) for v in x]
    if isinstance(x, dict):
        return {k: _rounded(v) for k, v in x.items()}
    return x


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(root, "assets", "animation"))
    ap.add_argument("names", nargs="*")
    args = ap.parse_args()
    for name in args.names or sorted(SCENES):
        data = _rounded(SCENES[name]())
        with open(os.path.join(args.out, name + ".json"), "w") as f:
            json.dump(data, f, separators=(",", ":"))
            f.write("\n")


if __name__ == "__main__":
    main()
