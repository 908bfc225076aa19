"""Shared tail of the generators: write a generated file, or with --check compare it.

    write_or_check(path, text)   writes text to path; with --check on the command line
                                 it writes nothing and exits 1 when the committed file
                                 differs (a first line naming the library versions that
                                 made the data is left out of the comparison).
"""
import os
import sys


def _comparable(text):
    lines = text.split("\n")
    if lines and lines[0].startswith("# ") and "scripts/gen/" in lines[0]:
        lines = lines[1:]
    return lines


def write_or_check(path, text, argv=None):
    argv = sys.argv[1:] if argv is None else argv
    name = os.path.relpath(os.path.normpath(path), os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    if "--check" in argv:
        try:
            with open(path, encoding="utf-8", newline="") as f:
                if _comparable(f.read()) == _comparable(text):
                    return
        except OSError as error:
            print(error, file=sys.stderr)
        sys.exit("%s is not what %s writes" % (name, os.path.basename(sys.argv[0])))
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
