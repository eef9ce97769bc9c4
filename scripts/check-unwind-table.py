#!/usr/bin/env python3
"""Checks that the unwinder finds every function's frame description.

    check-unwind-table.py [--remove-failing] ELF-FILE...

An exception is unwound through a frame only when the unwinder finds the
frame's description (FDE) in .eh_frame: it looks the address up in the
sorted search table of .eh_frame_hdr (PT_GNU_EH_FRAME), takes the last entry
that starts at or below it, and gives up when that entry's range ends below
the address. A function that no entry leads to cannot be unwound through,
and an exception thrown in it or through it ends in std::terminate, though
its handler is right there.

That happens when an empty function (a coroutine's resume part that can
never run is compiled to no bytes at all) starts where the next function
starts: both descriptions begin at one address, and a linker that keeps one
table entry per address may keep the empty one. This looks every non-empty
description up as the unwinder does, at its first and its last byte, and
fails on each that the lookup does not reach. Prints the number checked.
With --remove-failing a file that fails is removed (a link step that
checks its output then leaves nothing that looks built).
"""
import os
import struct
import subprocess
import sys

DW_EH_PE_omit = 0xFF


class Elf:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        if d[:4] != b"\x7fELF" or d[4] != 2 or d[5] != 1:
            raise ValueError(f"{path}: not a little-endian 64-bit ELF file")
        (self.phoff, self.shoff) = struct.unpack_from("<QQ", d, 0x20)
        (self.phentsize, self.phnum, self.shentsize, self.shnum, self.shstrndx) = struct.unpack_from("<HHHHH", d, 0x36)
        self.segments = []
        for i in range(self.phnum):
            p_type, _, p_offset, p_vaddr, _, p_filesz, _, _ = struct.unpack_from(
                "<IIQQQQQQ", d, self.phoff + i * self.phentsize)
            self.segments.append((p_type, p_offset, p_vaddr, p_filesz))
        self.sections = {}
        names_off = None
        raw = []
        for i in range(self.shnum):
            raw.append(struct.unpack_from("<IIQQQQIIQQ", d, self.shoff + i * self.shentsize))
        if self.shstrndx < len(raw):
            names_off = raw[self.shstrndx][4]
        for sh in raw:
            name = ""
            if names_off is not None:
                end = d.index(b"\0", names_off + sh[0])
                name = d[names_off + sh[0]:end].decode()
            self.sections[name] = (sh[3], sh[4], sh[5])  # address, offset, size

    def offset_of(self, address):
        for p_type, p_offset, p_vaddr, p_filesz in self.segments:
            if p_type == 1 and p_vaddr <= address < p_vaddr + p_filesz:
                return p_offset + address - p_vaddr
        raise ValueError(f"address {address:#x} is in no loaded segment")


def uleb(d, pos):
    value = shift = 0
    while True:
        b = d[pos]
        pos += 1
        value |= (b & 0x7F) << shift
        shift += 7
        if b < 0x80:
            return value, pos


def sleb(d, pos):
    value = shift = 0
    while True:
        b = d[pos]
        pos += 1
        value |= (b & 0x7F) << shift
        shift += 7
        if b < 0x80:
            if b & 0x40:
                value -= 1 << shift
            return value, pos


def encoded(d, pos, enc, address, data_base=0):
    """Reads a pointer in DWARF EH encoding at file offset pos (at address)."""
    fmt = enc & 0x0F
    if fmt == 0x00:
        value, end = struct.unpack_from("<Q", d, pos)[0], pos + 8
    elif fmt == 0x01:
        value, end = uleb(d, pos)
    elif fmt in (0x02, 0x03, 0x04, 0x0A, 0x0B, 0x0C):
        size = {0x02: 2, 0x03: 4, 0x04: 8, 0x0A: 2, 0x0B: 4, 0x0C: 8}[fmt]
        code = {2: "h", 4: "i", 8: "q"}[size]
        value = struct.unpack_from("<" + (code if fmt >= 0x0A else code.upper()), d, pos)[0]
        end = pos + size
    elif fmt == 0x09:
        value, end = sleb(d, pos)
    else:
        raise ValueError(f"unknown pointer encoding {enc:#x}")
    application = enc & 0x70
    if application == 0x10:
        value += address
    elif application == 0x30:
        value += data_base
    elif application != 0:
        raise ValueError(f"unsupported pointer application {enc:#x}")
    return value & 0xFFFFFFFFFFFFFFFF, end


def descriptions(elf):
    """(address of the FDE, first pc, range) of every FDE in .eh_frame."""
    address, _, size = elf.sections[".eh_frame"]
    d = elf.data
    base = elf.offset_of(address)
    cies = {}
    found = []
    pos = 0
    while pos + 4 <= size:
        length = struct.unpack_from("<I", d, base + pos)[0]
        if length == 0:
            break
        head = 4
        if length == 0xFFFFFFFF:
            length = struct.unpack_from("<Q", d, base + pos + 4)[0]
            head = 12
        body = pos + head
        cie_id = struct.unpack_from("<I", d, base + body)[0]
        if cie_id == 0:
            cies[pos] = parse_cie(d, base + body + 4, address + body + 4)
        else:
            cie_pos = body - cie_id
            if cie_pos not in cies:
                cies[cie_pos] = parse_cie_at(d, base, address, cie_pos)
            enc = cies[cie_pos]
            at = body + 4
            pc, after = encoded(d, base + at, enc, address + at)
            pc_range, _ = encoded(d, after, enc & 0x0F, 0)
            found.append((address + pos, pc, pc_range))
        pos = body + length
    return found


def parse_cie_at(d, base, address, cie_pos):
    length = struct.unpack_from("<I", d, base + cie_pos)[0]
    head = 12 if length == 0xFFFFFFFF else 4
    return parse_cie(d, base + cie_pos + head + 4, address + cie_pos + head + 4)


def parse_cie(d, pos, address):
    """The FDE pointer encoding of the CIE whose version byte is at pos."""
    start = pos
    version = d[pos]
    pos += 1
    end = d.index(b"\0", pos)
    augmentation = d[pos:end].decode()
    pos = end + 1
    if "eh" in augmentation:
        pos += 8
    _, pos = uleb(d, pos)
    _, pos = sleb(d, pos)
    if version == 1:
        pos += 1
    else:
        _, pos = uleb(d, pos)
    enc = 0x00
    if augmentation.startswith("z"):
        _, pos = uleb(d, pos)
        for c in augmentation[1:]:
            if c == "R":
                enc = d[pos]
                pos += 1
            elif c == "L":
                pos += 1
            elif c == "P":
                penc = d[pos]
                pos += 1
                _, pos = encoded(d, pos, penc & 0x7F, address + (pos - start))
            elif c in "SB":
                pass
            else:
                raise ValueError(f"unknown augmentation {augmentation!r}")
    return enc


def search_table(elf):
    """(address of .eh_frame_hdr, [(first pc, FDE address)]) as the unwinder reads them."""
    hdr = [s for s in elf.segments if s[0] == 0x6474E550]  # PT_GNU_EH_FRAME
    if not hdr:
        raise ValueError("no PT_GNU_EH_FRAME: the unwinder has no search table")
    _, _, hdr_address, _ = hdr[0]
    d = elf.data
    pos = elf.offset_of(hdr_address)
    version, frame_enc, count_enc, table_enc = d[pos:pos + 4]
    if version != 1 or count_enc == DW_EH_PE_omit or table_enc != 0x3B:
        raise ValueError("the .eh_frame_hdr has no binary search table")
    at = pos + 4
    _, at = encoded(d, at, frame_enc, hdr_address + (at - pos))
    count, at = encoded(d, at, count_enc, hdr_address + (at - pos))
    table = []
    for i in range(count):
        initial, fde = struct.unpack_from("<ii", d, at + 8 * i)
        table.append(((initial + hdr_address) & 0xFFFFFFFFFFFFFFFF, (fde + hdr_address) & 0xFFFFFFFFFFFFFFFF))
    return table


def lookup(table, ranges, pc):
    """The FDE address the unwinder finds for pc (libgcc's search), or None."""
    if not table or pc < table[0][0]:
        return None
    lo, hi = 0, len(table) - 1
    mid = hi
    if pc < table[mid][0]:
        while lo < hi:
            mid = (lo + hi) // 2
            if pc < table[mid][0]:
                hi = mid
            elif pc >= table[mid + 1][0]:
                lo = mid + 1
            else:
                break
    initial, fde = table[mid]
    return fde if pc < initial + ranges.get(fde, 0) else None


def check(path):
    """(functions checked, [(first pc, range)] of those the unwinder does not find)."""
    elf = Elf(path)
    fdes = descriptions(elf)
    table = search_table(elf)
    ranges = {fde: pc_range for fde, _, pc_range in fdes}
    lost = []
    checked = 0
    for fde, pc, pc_range in fdes:
        if pc_range == 0:
            continue
        checked += 1
        if any(lookup(table, ranges, probe) != fde for probe in (pc, pc + pc_range - 1)):
            lost.append((pc, pc_range))
    return checked, lost


def symbol_names(path):
    """Function names by address, from the symbol table, for the report."""
    try:
        out = subprocess.run(["nm", "--defined-only", path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             text=True).stdout
    except OSError:
        return {}
    names = {}
    for line in out.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3:
            names.setdefault(int(parts[0], 16), []).append(parts[2])
    return names


def main(argv):
    remove = "--remove-failing" in argv[1:]
    paths = [a for a in argv[1:] if a != "--remove-failing"]
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    status = 0
    for path in paths:
        try:
            checked, lost = check(path)
        except (OSError, ValueError, KeyError, IndexError, struct.error) as e:
            print(f"check-unwind-table: {path}: {e}", file=sys.stderr)
            checked, lost = 0, None
        if lost == []:
            print(f"check-unwind-table: {path}: all {checked} frame descriptions found")
            continue
        status = 1
        if lost:
            names = symbol_names(path)
            print(f"check-unwind-table: {path}: {len(lost)} of {checked} functions cannot be unwound through"
                  " (the search table leads to no description of theirs):", file=sys.stderr)
            for pc, pc_range in lost[:20]:
                label = ", ".join(names.get(pc, ["?"])[:3])
                print(f"  {pc:#x} +{pc_range:#x} {label}", file=sys.stderr)
            if len(lost) > 20:
                print(f"  ... and {len(lost) - 20} more", file=sys.stderr)
        if remove and os.path.exists(path):
            os.remove(path)
            print(f"check-unwind-table: {path} removed", file=sys.stderr)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
