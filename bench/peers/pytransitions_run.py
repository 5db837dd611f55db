"""The command line's --run done with Python's `transitions` library.

Builds the ring of pytransitions_advance.py (every state an on_enter adding 1
and one ">= 0" transition to the next), puts it where Mallowick's Reset puts
it (the first state current, its On Enter run once), then prints the step
lines Mallowick's --run prints, byte for byte: "k<TAB>current<TAB>NAME=VALUE"
for every state, values in "%.9g".

    pytransitions_run.py STATES STEPS > OUT
"""
import sys

from pytransitions_advance import build_ring


def main():
    count, steps = int(sys.argv[1]), int(sys.argv[2])
    model = build_ring(count)
    model.values[0] += 1.0
    names = [f"S{i}" for i in range(count)]
    write = sys.stdout.write

    def line(step):
        values = "\t".join(f"{name}={value:.9g}" for name, value in zip(names, model.values))
        write(f"{step}\t{model.state}\t{values}\n")

    line(0)
    for step in range(1, steps + 1):
        model.step()
        line(step)
    sys.stdout.flush()


if __name__ == "__main__":
    main()
