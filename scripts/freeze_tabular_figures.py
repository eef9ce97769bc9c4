#!/usr/bin/env python3
"""Makes a font's tabular figures its default ones.

Qt 6.4 cannot switch on the OpenType feature "tnum" per text, so the bundled
copy maps every character that "tnum" substitutes (the digits and friends)
straight to its tabular glyph. Usage: freeze_tabular_figures.py IN OUT
"""

import sys

from fontTools.ttLib import TTFont


def tabular_mapping(font):
    if "GSUB" not in font:
        return {}
    gsub = font["GSUB"].table
    mapping = {}
    for record in gsub.FeatureList.FeatureRecord:
        if record.FeatureTag != "tnum":
            continue
        for index in record.Feature.LookupListIndex:
            lookup = gsub.LookupList.Lookup[index]
            if lookup.LookupType != 1:  # single substitutions only
                continue
            for table in lookup.SubTable:
                mapping.update(table.mapping)
    return mapping


def main():
    source, target = sys.argv[1], sys.argv[2]
    font = TTFont(source)
    mapping = tabular_mapping(font)
    if not mapping:
        sys.exit(f"{source}: no tabular figures")
    for table in font["cmap"].tables:
        if not table.isUnicode():
            continue
        for code, glyph in list(table.cmap.items()):
            if glyph in mapping:
                table.cmap[code] = mapping[glyph]
    # A foundry of its own, so that text can ask for this copy by name
    # ("Manrope [zrva]") where the system has another copy of the family.
    font["OS/2"].achVendID = "ZRVA"
    font.save(target)


if __name__ == "__main__":
    main()
