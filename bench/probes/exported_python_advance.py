"""Times advance() of a machine exported with `mallowick --export-python`.

The module is loaded from its path; after a reset() and a warm-up, each
timed batch of steps prints its nanoseconds per step, one a line, as the
peers' scripts print theirs.

    exported_python_advance.py MODULE.py CLASS [--steps N] [--repeat R]
"""
import argparse
import importlib.util
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("module")
    parser.add_argument("name")
    parser.add_argument("--steps", type=int, default=200000)
    parser.add_argument("--repeat", type=int, default=7)
    args = parser.parse_args()

    spec = importlib.util.spec_from_file_location("exported_machine", args.module)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    machine = getattr(module, args.name)()
    machine.reset()
    for _ in range(1000):
        machine.advance()
    advance = machine.advance
    for _ in range(args.repeat):
        start = time.perf_counter_ns()
        for _ in range(args.steps):
            advance()
        print((time.perf_counter_ns() - start) / args.steps)


if __name__ == "__main__":
    main()
