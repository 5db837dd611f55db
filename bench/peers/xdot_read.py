"""Times the xdot package's Python reader on a laid-out DOT text.

The package's top level builds its GTK window classes, so the reader's
module is loaded through stand-in package objects that only say where the
files are. Prints the nanoseconds per read of each timed batch, one a line.
"""
import argparse
import sys
import time
import types
import warnings

XDOT_DIR = "/usr/lib/python3/dist-packages/xdot"


def load_parser_class():
    for name, path in (("xdot", XDOT_DIR), ("xdot.ui", XDOT_DIR + "/ui"),
                       ("xdot.dot", XDOT_DIR + "/dot")):
        package = types.ModuleType(name)
        package.__path__ = [path]
        sys.modules[name] = package
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        from xdot.dot.parser import XDotParser
    return XDotParser


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("file", help="laid-out DOT text with xdot drawing attributes")
    parser.add_argument("--reads", type=int, default=3)
    parser.add_argument("--repeat", type=int, default=5)
    args = parser.parse_args()

    XDotParser = load_parser_class()
    with open(args.file, "rb") as f:
        text = f.read()
    # Reads once untimed; a text it cannot parse ends the run here.
    XDotParser(text).parse()
    for _ in range(args.repeat):
        start = time.perf_counter_ns()
        for _ in range(args.reads):
            XDotParser(text).parse()
        print((time.perf_counter_ns() - start) / args.reads)


if __name__ == "__main__":
    main()
