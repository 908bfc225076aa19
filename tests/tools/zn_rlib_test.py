"""zn-rlib driven as a user would, with the libraries it writes checked
independently: the large library's 28-byte tail (MD5 of the NBX definition,
definition size, flags) and every stored file are decoded here with Python's
own zlib, bz2 and hashlib; a small library's root document and resource aliases.

usage: python3 zn_rlib_test.py ZN_RLIB
"""

import bz2
import hashlib
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib

FILE_COUNT = 130
CORRUPT = "Resource library file is corrupt."

failures = []
passed = 0


def check(condition, what):
    global passed
    if condition:
        passed += 1
    else:
        failures.append(what)
        print("FAILED: " + what, file=sys.stderr)


def run(*args):
    return subprocess.run([TOOL, *args], capture_output=True, text=True)


def must(*args):
    result = run(*args)
    if result.returncode != 0:
        raise SystemExit("zn-rlib %s failed (%d): %s" % (" ".join(args), result.returncode, result.stderr))
    return result.stdout


# The program's scrambler: key bytes depend only on the position, with period 256.
def scrambler_keys():
    keys = bytearray()
    s = 0x5A
    for _ in range(256):
        keys.append((((s << 3) | (s >> 5)) ^ 0xA5) & 0xFF)
        s = (s * 5 + 0x6B) & 0xFF
    return bytes(keys)


KEYS = scrambler_keys()


def unscramble(data, offset):
    """Undo the scrambler for bytes that sit offset bytes into a stream."""
    start = offset % 256
    stream = (KEYS[start:] + KEYS * (len(data) // 256 + 2))[: len(data)]
    return (int.from_bytes(data, "little") ^ int.from_bytes(stream, "little")).to_bytes(len(data), "little")


def decompress_from(data, start, flags):
    """One whole compressed stream starting at start; trailing bytes are ignored."""
    if flags & 4:
        decoder = bz2.BZ2Decompressor()
    else:
        decoder = zlib.decompressobj()
    out = []
    position = start
    while not decoder.eof:
        chunk = data[position : position + 65536]
        if not chunk:
            raise ValueError("compressed stream runs past the data")
        if flags & 16 and not flags & 4:
            chunk = unscramble(chunk, position - start)
        out.append(decoder.decompress(chunk))
        position += len(chunk)
    return b"".join(out)


def make_files(folder):
    rng = random.Random(20241217)
    files = {}
    for i in range(FILE_COUNT):
        kind = i % 5
        size = [0, rng.randrange(1, 64), rng.randrange(64, 5000), rng.randrange(5000, 70000), rng.randrange(70000, 200000)][kind]
        if i % 2:
            data = bytes(rng.getrandbits(8) for _ in range(min(size, 3000))) * (size // 3000 + 1)
            data = data[:size]
        else:
            data = (b"line %d of a text resource\n" % i) * (size // 24 + 1)
            data = data[:size]
        name = ("nested/deeper/" if i % 7 == 0 else "sub/" if i % 3 == 0 else "") + "res%03d.bin" % i
        os.makedirs(os.path.join(folder, os.path.dirname(name)), exist_ok=True)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        files[name] = data
    return files


def read(path):
    with open(path, "rb") as f:
        return f.read()


def extracted_matches(folder, files):
    for name, data in files.items():
        path = os.path.join(folder, name)
        if not os.path.exists(path) or read(path) != data:
            return name
    return None


def check_large(work, source, files, flags):
    library = os.path.join(work, "large%d.zrl" % flags)
    must("build", library, *files.keys(), "--kind", "large", "--base", source, "--flags", str(flags))
    data = read(library)

    # The tail, read independently.
    digest, size, tail_flags = struct.unpack("<16sqi", data[-28:])
    check(tail_flags == flags, "flags %d: tail holds flags %d" % (flags, tail_flags))
    check(0 <= size <= 2097152 and size + 28 <= len(data), "flags %d: definition size %d" % (flags, size))
    stored = data[-28 - size : -28]
    nbx = decompress_from(stored, 0, flags) if flags & 2 else stored
    check(hashlib.md5(nbx).digest() == digest, "flags %d: MD5 of the NBX definition matches the tail" % flags)
    check(nbx[:1] == b"\x78", "flags %d: the definition is compressed NBX" % flags)

    # Every file decoded here from where the listing places it.
    lines = must("list", library, "--kind", "large").splitlines()
    check(lines[0] == "flags\t%d" % flags, "flags %d: list reports the flags" % flags)
    places = {}
    for line in lines[1:]:
        path, start, length = line.split("\t")
        places[path] = (int(start), int(length))
    check(sorted(places) == sorted(files), "flags %d: list names every file once" % flags)
    files_end = len(data) - 28 - size
    bad = None
    for path, (start, length) in places.items():
        if flags & 1:
            plain = decompress_from(data[:files_end], start, flags)
        else:
            plain = data[start : start + length]
        if plain != files[path] or length != len(files[path]) or start + (0 if flags & 1 else length) > files_end:
            bad = path
            break
    check(bad is None, "flags %d: stored bytes of %s decode to the source file" % (flags, bad))

    out = os.path.join(work, "out%d" % flags)
    must("extract", library, out, "--kind", "large")
    name = extracted_matches(out, files)
    check(name is None, "flags %d: extract writes %s unchanged" % (flags, name))
    return library


def check_small(work, source, files, compress):
    library = os.path.join(work, "small%d.nrf" % compress)
    extra = ["--compress"] if compress else []
    must("build", library, *files.keys(), "--kind", "small", "--base", source, *extra)
    data = read(library)
    first, definition, block = struct.unpack("<iii", data[:12])
    check(first == 0 and 12 + definition + block == len(data), "small %d: header sizes add up" % compress)
    listing = [line.split("\t") for line in must("list", library, "--kind", "small").splitlines()]
    check([row[0] for row in listing] == list(files), "small %d: list in build order" % compress)
    check(all(row[2] == ("compressed" if compress else "stored") for row in listing), "small %d: storage" % compress)
    out = os.path.join(work, "small_out%d" % compress)
    must("extract", library, out, "--kind", "small")
    name = extracted_matches(out, files)
    check(name is None, "small %d: extract writes %s unchanged" % (compress, name))
    return library


def check_root_and_alias(work, source, files):
    """--root puts a document before the resource list; --alias adds a second name over
    the same stored bytes, so the library is no larger than with one name."""
    names = list(files)[:3]
    document = os.path.join(work, "root.xml")
    with open(document, "w", encoding="utf-8") as f:
        f.write('<style Resize="1" Colour="A0B0C0FF"><fonts><normal height="13"><face name="Roboto"/></normal>'
                '</fonts></style>\n')
    plain = os.path.join(work, "plain.nrf")
    must("build", plain, *names, "--kind", "small", "--base", source, "--compress")
    aliased = os.path.join(work, "aliased.nrf")
    must("build", aliased, *names, "--kind", "small", "--base", source, "--compress", "--root", document,
         "--alias", "second=" + names[1])
    rows = [line.split("\t") for line in must("list", aliased, "--kind", "small").splitlines()]
    check([row[0] for row in rows] == names + ["second"], "alias: listed after the files")
    check(rows[3][1:] == rows[1][1:], "alias: the same stored size and storage as its file")
    plain_block = struct.unpack("<iii", read(plain)[:12])[2]
    aliased_block = struct.unpack("<iii", read(aliased)[:12])[2]
    check(plain_block == aliased_block, "alias: the data block holds the bytes once (%d, %d)"
          % (plain_block, aliased_block))
    out = os.path.join(work, "aliased_out")
    must("extract", aliased, out, "--kind", "small")
    check(read(os.path.join(out, "second")) == files[names[1]], "alias: extracts as its file's bytes")
    check(extracted_matches(out, {n: files[n] for n in names}) is None, "root: the files are unchanged")

    clash = os.path.join(work, "clash.xml")
    with open(clash, "w", encoding="utf-8") as f:
        f.write('<style><resources/></style>\n')
    check_fails("root with its own resource list", ["build", os.path.join(work, "c.nrf"), names[0], "--kind",
                                                    "small", "--base", source, "--root", clash],
                "has a \"resources\" item of its own")
    check_fails("alias of a file not built", ["build", os.path.join(work, "a.nrf"), names[0], "--kind", "small",
                                              "--base", source, "--alias", "x=missing.bin"], "is not one of the files")
    check_fails("alias over a file's name", ["build", os.path.join(work, "b.nrf"), names[0], names[1], "--kind",
                                             "small", "--base", source, "--alias", names[0] + "=" + names[1]],
                "names another resource")
    check_fails("one alias twice", ["build", os.path.join(work, "t.nrf"), names[0], "--kind", "small", "--base",
                                    source, "--alias", "x=" + names[0], "--alias", "x=" + names[0]],
                "names another resource")
    usage = run("build", os.path.join(work, "u.nrf"), names[0], "--kind", "small", "--base", source, "--alias", "x")
    check(usage.returncode == 2 and "NAME=FILE" in usage.stderr, "an alias without a file is refused")
    usage = run("build", os.path.join(work, "l.zrl"), names[0], "--kind", "large", "--base", source, "--root",
                document)
    check(usage.returncode == 2 and "small libraries" in usage.stderr, "--root is refused for large libraries")


def check_fails(what, args, message):
    result = run(*args)
    check(result.returncode == 1 and message in result.stderr,
          "%s: expected exit 1 with \"%s\", got %d \"%s\"" % (what, message, result.returncode, result.stderr.strip()))


def main():
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "src")
        files = make_files(source)

        large = {}
        for flags in range(32):
            large[flags] = check_large(work, source, files, flags)
        small = {c: check_small(work, source, files, c) for c in (0, 1)}

        # Damaged libraries.
        def damaged(path, edit, name):
            data = bytearray(read(path))
            edit(data)
            target = os.path.join(work, name)
            with open(target, "wb") as f:
                f.write(bytes(data))
            return target

        def flip_definition(data):
            size = struct.unpack("<q", data[-12:-4])[0]
            data[len(data) - 28 - size // 2] ^= 0x10

        check_fails("definition byte changed", ["list", damaged(large[1], flip_definition, "d1"), "--kind", "large"],
                    CORRUPT)
        check_fails("compressed definition byte changed",
                    ["list", damaged(large[3], flip_definition, "d3"), "--kind", "large"], "invalid content")
        check_fails("large library cut short", ["list", damaged(large[3], lambda d: d.__delitem__(slice(-10, None)),
                                                                "cut"), "--kind", "large"],
                    "incorrect definition size")
        check_fails("large library of 20 bytes", ["list", damaged(large[3], lambda d: d.__delitem__(slice(20, None)),
                                                                 "tiny"), "--kind", "large"],
                    "Could not read the required data from stream.")
        check_fails("small library cut short", ["list", damaged(small[1], lambda d: d.__delitem__(slice(-100, None)),
                                                                "scut"), "--kind", "small"], CORRUPT)
        check_fails("small library of 8 bytes", ["list", damaged(small[0], lambda d: d.__delitem__(slice(8, None)),
                                                                "stiny"), "--kind", "small"],
                    "Could not read the required data from stream.")
        check_fails("small library read as large", ["list", small[0], "--kind", "large"], "")

        # Names from a library never leave the target folder.
        outside = os.path.join(work, "outside.bin")
        with open(outside, "wb") as f:
            f.write(b"x")
        os.makedirs(os.path.join(work, "inner"), exist_ok=True)
        evil = os.path.join(work, "evil.nrf")
        must("build", evil, "../outside.bin", "--kind", "small", "--base", os.path.join(work, "inner"))
        check_fails("extract of a climbing name", ["extract", evil, os.path.join(work, "evil_out"), "--kind", "small"],
                    "not a plain relative name")

        check_root_and_alias(work, source, files)

        usage = run("build", "x", "--kind", "large", "--flags", "32")
        check(usage.returncode == 2 and "0 to 31" in usage.stderr, "flags above 31 are refused")

    print("%d passed, %d failed" % (passed, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    TOOL = sys.argv[1]
    sys.exit(main())
