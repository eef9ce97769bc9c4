#!/usr/bin/env python3
"""Draws frames of Lottie files through rlottie into one PNG contact sheet,
to look at the artwork without starting the app.

  preview.py assets/animation/loading.json --frames 6 --size 160 --bg ffffff -o /tmp/loading.png
"""
import argparse
import ctypes
import ctypes.util
import struct
import zlib


def load_rlottie():
    lib = ctypes.CDLL(ctypes.util.find_library("rlottie") or "librlottie.so")
    lib.lottie_animation_from_data.restype = ctypes.c_void_p
    lib.lottie_animation_from_data.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p]
    lib.lottie_animation_get_totalframe.restype = ctypes.c_size_t
    lib.lottie_animation_get_totalframe.argtypes = [ctypes.c_void_p]
    lib.lottie_animation_get_size.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_size_t),
                                              ctypes.POINTER(ctypes.c_size_t)]
    lib.lottie_animation_render.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_void_p, ctypes.c_size_t,
                                            ctypes.c_size_t, ctypes.c_size_t]
    lib.lottie_animation_destroy.argtypes = [ctypes.c_void_p]
    return lib


def write_png(path, w, h, rows):
    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("file")
    ap.add_argument("--frames", type=int, default=6)
    ap.add_argument("--size", type=int, default=160, help="height of one frame in pixels")
    ap.add_argument("--bg", default="ffffff")
    ap.add_argument("-o", "--out", required=True)
    args = ap.parse_args()
    lib = load_rlottie()
    data = open(args.file, "rb").read()
    anim = lib.lottie_animation_from_data(data, args.file.encode(), b"")
    if not anim:
        raise SystemExit("rlottie could not read " + args.file)
    total = lib.lottie_animation_get_totalframe(anim)
    aw, ah = ctypes.c_size_t(), ctypes.c_size_t()
    lib.lottie_animation_get_size(anim, ctypes.byref(aw), ctypes.byref(ah))
    fh = args.size
    fw = max(1, round(fh * aw.value / ah.value))
    bg = bytes.fromhex(args.bg)
    gap = 4
    sheet_w = args.frames * (fw + gap)
    rows = [bytearray(bg * sheet_w) for _ in range(fh)]
    for n in range(args.frames):
        frame = min(total - 1, n * total // args.frames)
        buf = (ctypes.c_uint32 * (fw * fh))()
        lib.lottie_animation_render(anim, frame, buf, fw, fh, fw * 4)
        x0 = n * (fw + gap)
        for y in range(fh):
            row = rows[y]
            for x in range(fw):
                px = buf[y * fw + x]
                a = px >> 24
                if not a:
                    continue
                r, g, b = (px >> 16) & 255, (px >> 8) & 255, px & 255
                o = (x0 + x) * 3
                row[o] = min(255, r + row[o] * (255 - a) // 255)
                row[o + 1] = min(255, g + row[o + 1] * (255 - a) // 255)
                row[o + 2] = min(255, b + row[o + 2] * (255 - a) // 255)
    lib.lottie_animation_destroy(anim)
    write_png(args.out, sheet_w, fh, [bytes(r) for r in rows])


if __name__ == "__main__":
    main()
