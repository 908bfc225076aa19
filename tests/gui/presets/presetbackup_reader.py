"""Preset backups read and written without the program's code: the large resource library
layout (stored files, then the definition, then a 28-byte tail: MD5 of the definition's
NBX document, the definition's stored size as int64, flags as int32, little-endian) and the NBX item records, decoded
with struct, hashlib and zlib alone.

usage:
  presetbackup_reader.py read LIBRARY OUT_FOLDER
      checks the tail (flags 3) and the MD5, prints the root's name and one line
      "path<TAB>size" per "file" item, and extracts each stored file below OUT_FOLDER
  presetbackup_reader.py write LIBRARY ITEM...
      writes a library with flags 3; an ITEM is PATH=SOURCE (the source file's bytes stored
      under that path), =SOURCE (an item without "path"), or PATH=SOURCE=damaged (the
      stored bytes made undecodable)
"""

import hashlib
import os
import struct
import sys
import zlib

FLAGS = 3  # files compressed on the thread pool, definition compressed


# ---- NBX ----


def read_name(data, pos):
    end = data.index(b"\0", pos)
    return data[pos:end].decode("utf-8"), end + 1


def read_value(data, pos):
    code = data[pos : pos + 1]
    pos += 1
    fixed = {b"1": "<b", b"2": "<h", b"4": "<i", b"8": "<q", b"f": "<f", b"d": "<d"}
    if code in fixed:
        size = struct.calcsize(fixed[code])
        return struct.unpack_from(fixed[code], data, pos)[0], pos + size
    if code == b"s":
        end = data.index(b"\0", pos)
        return data[pos:end].decode("latin-1"), end + 1
    if code == b"u":
        (n,) = struct.unpack_from("<i", data, pos)
        return data[pos + 4 : pos + 4 + n].decode("utf-8"), pos + 4 + n
    if code in (b"b", b"z"):
        (n,) = struct.unpack_from("<i", data, pos)
        return data[pos + 4 : pos + 4 + n], pos + 4 + n
    if code in (b"B", b"Z"):
        (n,) = struct.unpack_from("<q", data, pos)
        return data[pos + 8 : pos + 8 + n], pos + 8 + n
    if code == b"!":
        return None, pos
    raise ValueError("unknown value code %r at %d" % (code, pos - 1))


def read_item(data, pos):
    """An item record ('X' name, attributes 'A', value 'V', children) up to its end byte."""
    if data[pos : pos + 1] != b"X":
        raise ValueError("item expected at %d" % pos)
    name, pos = read_name(data, pos + 1)
    item = {"name": name, "attributes": {}, "children": []}
    while True:
        code = data[pos : pos + 1]
        if code == b"A":
            key, pos = read_name(data, pos + 1)
            item["attributes"][key], pos = read_value(data, pos)
        elif code == b"V":
            item["value"], pos = read_value(data, pos + 1)
        elif code == b"X":
            child, pos = read_item(data, pos)
            item["children"].append(child)
        elif code in (b"/", b"~"):
            return item, pos + 1
        else:
            raise ValueError("unexpected record %r at %d" % (code, pos))


def parse_nbx(nbx):
    if nbx[:4] != b"\0NBX":
        raise ValueError("not an NBX document")
    return read_item(nbx, 4)[0]


def nbx_text(value):
    encoded = value.encode("utf-8")
    if all(b < 128 and b != 0 for b in encoded):
        return b"s" + encoded + b"\0"
    return b"u" + struct.pack("<i", len(encoded)) + encoded


def nbx_file_item(attributes):
    body = b"Xfile\0"
    for key, value in attributes:
        body += b"A" + key.encode() + b"\0"
        body += nbx_text(value) if isinstance(value, str) else b"8" + struct.pack("<q", value)
    return body + b"/"


# ---- library ----


def read_library(path):
    data = open(path, "rb").read()
    digest, size, flags = struct.unpack("<16sqi", data[-28:])
    if flags != FLAGS:
        raise ValueError("flags %d, not %d" % (flags, FLAGS))
    if not 0 <= size <= len(data) - 28:
        raise ValueError("definition size %d" % size)
    files_end = len(data) - 28 - size
    document = zlib.decompress(data[files_end : len(data) - 28])
    if hashlib.md5(document).digest() != digest:
        raise ValueError("the tail's MD5 is not that of the definition")
    # The definition document is NBX, itself compressed or not.
    root = parse_nbx(document if document[:4] == b"\0NBX" else zlib.decompress(document))
    files = []
    for child in root["children"]:
        if child["name"] != "file":
            continue
        a = child["attributes"]
        start, length = a["filestart"], a["filesize"]
        decoder = zlib.decompressobj()
        plain = decoder.decompress(data[start:files_end])
        if not decoder.eof or len(plain) != length:
            raise ValueError("stored bytes of %s do not decode to %d bytes" % (a["path"], length))
        files.append((a["path"], plain))
    return root["name"], files


def write_library(path, items):
    stored = b""
    records = b""
    for item in items:
        parts = item.split("=")
        name, source = parts[0], parts[1]
        plain = open(source, "rb").read()
        packed = zlib.compress(plain, 9)
        if len(parts) > 2 and parts[2] == "damaged":
            # Valid header, then bytes that no deflate stream holds.
            packed = packed[:2] + b"\xff" * max(8, len(packed) - 2)
        attributes = ([("path", name)] if name else []) + [("filestart", len(stored)), ("filesize", len(plain))]
        records += nbx_file_item(attributes)
        stored += packed
    nbx = b"\0NBX" + b"XPresetBackup\0" + records + b"~"
    definition = zlib.compress(nbx, 9)
    tail = hashlib.md5(nbx).digest() + struct.pack("<qi", len(definition), FLAGS)
    with open(path, "wb") as f:
        f.write(stored + definition + tail)


def main(argv):
    if len(argv) >= 3 and argv[1] == "read":
        root, files = read_library(argv[2])
        print(root)
        for name, plain in files:
            print("%s\t%d" % (name, len(plain)))
            parts = name.split("/")
            if name.startswith("/") or any(p in ("", ".", "..") for p in parts):
                raise ValueError("refusing to extract %r" % name)
            target = os.path.join(argv[3], *parts)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(plain)
        return 0
    if len(argv) >= 3 and argv[1] == "write":
        write_library(argv[2], argv[3:])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
