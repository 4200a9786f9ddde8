#!/usr/bin/env python3
"""Makes the hostile and damaged test archives with Debian's 7zz (build time).

  make_hostile_fixtures.py 7ZZ OUTDIR

OUTDIR/hostile/NAME.7z   archives whose stored names or attributes attack the extraction folder
OUTDIR/damaged/NAME.7z   archives damaged after 7zz made them (header CRCs made valid again)
OUTDIR/damaged/verdicts.txt   NAME <tab> exit code of `7zz t` <tab> what it found (first of KNOWN_FINDINGS)
"""
import os
import shutil
import struct
import subprocess
import sys
import zlib

SEVEN_ZZ, OUT = sys.argv[1], sys.argv[2]
ENV = dict(os.environ, LC_ALL="C.UTF-8")


def run(*args, cwd=None):
    subprocess.run([SEVEN_ZZ, *args, "-bso0", "-bsp0"], cwd=cwd, env=ENV, check=True)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def archive_with_names(target, names, switches=()):
    """One stored item per name; item i holds b"item <i>\\n"."""
    work = target + ".work"
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    files = []
    for i in range(len(names)):
        files.append(f"f{i}")
        write(os.path.join(work, files[-1]), f"item {i}\n".encode())
    if os.path.exists(target):
        os.remove(target)
    run("a", "-t7z", *switches, target, *files, cwd=work)
    for old, new in zip(files, names):
        run("rn", target, old, new)
    shutil.rmtree(work)


# ---- hostile names: NAME -> stored names (7zz keeps "/" as the separator; a "\" stays part of a name)
HOSTILE = {
    "dotdot_slash": ["../../evil.txt"],
    "dotdot_inner": ["sub/../../evil.txt"],
    "dotdot_backslash": ["..\\..\\evil.txt"],
    "dots_only": ["sub/.../evil.txt"],
    "absolute": ["/abs/v.txt"],
    "drive": ["C:/y.txt"],
    "drive_relative": ["C:y.txt"],
    "unc": ["//server/share/z.txt"],
    "device_path": ["//?/C:/w.txt"],
    "stream": ["file.txt:hidden"],
    "device_con": ["CON"],
    "device_nul_ext": ["NUL.txt"],
    "device_com1_in_folder": ["sub/com1"],
    "wildcard": ["*.txt"],
    "question": ["a?.txt"],
    "mixed": ["good.txt", "../evil.txt", "also-good.txt"],
    "case_twins": ["Readme.txt", "README.TXT"],
    # Names that would rewrite a terminal line, split a listed field or reverse what follows.
    "control_chars": ["x\rEverything is Ok.txt", "tab\there.txt", "rtl\u202etxt.exe"],
}
for name, stored in HOSTILE.items():
    archive_with_names(os.path.join(OUT, "hostile", name + ".7z"), stored, ["-m0=copy"])

# Folders without stored attributes: recognised by the folder flag alone.
tree = os.path.join(OUT, "hostile", "noattr.work")
shutil.rmtree(tree, ignore_errors=True)
write(os.path.join(tree, "d", "e", "f.txt"), b"inside\n")
write(os.path.join(tree, "g.txt"), b"after the folders\n")
target = os.path.join(OUT, "hostile", "no_attributes.7z")
if os.path.exists(target):
    os.remove(target)
run("a", "-t7z", "-mtr=off", target, "d", "g.txt", cwd=tree)
shutil.rmtree(tree)


# ---- damaged archives
def fix_crcs(data):
    """Makes the start header's CRCs fit the (uncompressed) header again."""
    b = bytearray(data)
    offset, size = struct.unpack_from("<QQ", b, 12)
    struct.pack_into("<I", b, 28, zlib.crc32(b[32 + offset:32 + offset + size]))
    struct.pack_into("<I", b, 8, zlib.crc32(b[12:32]))
    return bytes(b)


def header_range(data):
    offset, size = struct.unpack_from("<QQ", data, 12)
    return 32 + offset, 32 + offset + size


def find_in_header(data, pattern):
    start, end = header_range(data)
    at = data.find(pattern, start, end)
    if at < 0:
        sys.exit(f"make_hostile_fixtures: {pattern!r} not in the header")
    return at


def flipped(data, at, mask=0x01):
    b = bytearray(data)
    b[at] ^= mask
    return bytes(b)


damaged = os.path.join(OUT, "damaged")
src = os.path.join(damaged, "src")
shutil.rmtree(damaged, ignore_errors=True)
write(os.path.join(src, "a.txt"), b"first file\n")
write(os.path.join(src, "b.txt"), b"second file contents\n")
write(os.path.join(src, "d", "c.txt"), b"in dir\n")
base = os.path.join(damaged, "base.7z")
run("a", "-t7z", "-m0=lzma2", "-ms=on", "-mhc=off", base, "a.txt", "b.txt", "d", cwd=src)
good = open(base, "rb").read()
total = 11 + 21 + 7  # the block's unpacked size

cases = {}
# The padding record before the names (kDummy, zeros) holds a one: "Headers Error", items listed.
start, end = header_range(good)
dummy = next(i for i in range(start, end - 2)
             if good[i] == 0x19 and good[i + 2:i + 2 + good[i + 1]] == bytes(good[i + 1]) and good[i + 2 + good[i + 1]] == 0x11)
cases["headers_padding"] = fix_crcs(flipped(good, dummy + 2))
# The coder's flag byte (LZMA2, id size 1, no properties size): "Headers Error", no items.
cases["headers_coder"] = fix_crcs(flipped(good, find_in_header(good, b"\x0b\x01\x00\x01\x21\x21") + 4))
# The block's unpacked size one byte short: the last item and the block fail.
cases["block_size"] = fix_crcs(flipped(good, find_in_header(good, bytes([0x0C, total, 0x00, 0x08])) + 1))
# The last bytes cut off.
cases["truncated"] = good[:-10]
# Bytes after the archive's end.
cases["appended"] = good + b"TRAILING"
# A stored item with one flipped data byte: a CRC error, not a data error.
stored = os.path.join(damaged, "stored.7z")
run("a", "-t7z", "-m0=copy", stored, "a.txt", cwd=src)
cases["stored_crc"] = flipped(open(stored, "rb").read(), 32 + 3)
os.remove(stored)
os.remove(base)
shutil.rmtree(src)

KNOWN_FINDINGS = ("Headers Error", "Unexpected end of archive", "There are data after the end of archive",
                  "CRC Failed", "Data Error")
with open(os.path.join(damaged, "verdicts.txt"), "w", encoding="utf-8") as verdicts:
    for name, data in cases.items():
        path = os.path.join(damaged, name + ".7z")
        write(path, data)
        r = subprocess.run([SEVEN_ZZ, "t", path], env=ENV, capture_output=True, text=True)
        said = next((p for p in KNOWN_FINDINGS if p in r.stdout + r.stderr), "")
        verdicts.write(f"{name}\t{r.returncode}\t{said}\n")
