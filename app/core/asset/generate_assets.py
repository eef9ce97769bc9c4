#!/usr/bin/env python3
"""Builds the application's asset bundle from assets/: packs each Lottie JSON
into a dotLottie archive (manifest first, then the animation), writes the
resource list for rcc, and the typed references header, so that code naming
an asset that does not exist fails to compile."""
import argparse
import io
import json
import os
import re
import zipfile

KINDS = [
    # folder, source ending, shipped ending, namespace, reference type
    ("animation", ".json", ".lottie", "animation", "LottieGenAsset"),
    ("svg", ".svg", ".svg", "svg", "SvgGenImage"),
    ("images", ".webp", ".webp", "images", "AssetGenImage"),
    ("images", ".png", ".png", "images", "AssetGenImage"),
    ("icon/windows", ".ico", ".ico", "icon", "AssetGenImage"),
    ("markdown", ".md", ".md", "markdown", "TextGenAsset"),
    ("markdown/faq", ".md", ".md", "markdown", "TextGenAsset"),
]


# Asset names that are C++ keywords get a trailing underscore.
KEYWORDS = {"union", "class", "struct", "default", "delete", "new", "switch", "case", "template", "register"}


def identifier(stem):
    parts = [p for p in re.split(r"[^0-9A-Za-z]+", stem) if p]
    name = parts[0].lower() + "".join(p[:1].upper() + p[1:] for p in parts[1:])
    if name in KEYWORDS:
        name += "_"
    return "_" + name if name[0].isdigit() else name


def pack_lottie(name, source):
    with open(source, "rb") as f:
        animation = f.read()
    json.loads(animation)  # a broken animation fails the build
    manifest = json.dumps({"version": "1", "generator": "zorva", "animations": [{"id": name}]})
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        for entry, data in (("manifest.json", manifest.encode()), ("animations/%s.json" % name, animation)):
            info = zipfile.ZipInfo(entry, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)
    return buf.getvalue()


def write_if_changed(path, data):
    if isinstance(data, str):
        data = data.encode()
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()

    entries = []  # (alias, file on disk)
    refs = {}  # namespace -> [(identifier, type, path)]
    for folder, src_end, ship_end, ns, typ in KINDS:
        d = os.path.join(args.assets, folder)
        if not os.path.isdir(d):
            continue
        for fn in sorted(os.listdir(d)):
            if not fn.endswith(src_end):
                continue
            stem = fn[: -len(src_end)]
            alias = "assets/%s/%s%s" % (folder, stem, ship_end)
            src = os.path.join(d, fn)
            if ship_end == ".lottie":
                packed = os.path.join(args.out, alias)
                write_if_changed(packed, pack_lottie(stem, src))
                src = packed
            entries.append((alias, os.path.abspath(src)))
            refs.setdefault(ns, []).append((identifier(stem), typ, alias))

    qrc = ["<RCC>", '  <qresource prefix="/">']
    qrc += ['    <file alias="%s">%s</file>' % (a, p) for a, p in entries]
    qrc += ["  </qresource>", "</RCC>", ""]
    write_if_changed(os.path.join(args.out, "app_assets.qrc"), "\n".join(qrc))

    h = ["#pragma once", "// Generated from assets/ by app/core/asset/generate_assets.py; do not edit.",
         '#include "core/asset/asset_refs.h"', "", "namespace zorva::assets {", ""]
    for ns in sorted(refs):
        h.append("namespace %s {" % ns)
        for ident, typ, path in refs[ns]:
            h.append('inline constexpr %s %s{"%s"};' % (typ, ident, path))
        h.append("}  // namespace %s" % ns)
        h.append("")
    h.append("// Every shipped path, for checks that each one loads.")
    h.append("inline constexpr const char* kAllPaths[] = {")
    h += ['    "%s",' % a for a, _ in entries]
    h.append("};")
    h.append("")
    h.append("}  // namespace zorva::assets")
    h.append("")
    write_if_changed(os.path.join(args.out, "include", "gen", "assets.gen.h"), "\n".join(h))


if __name__ == "__main__":
    main()
