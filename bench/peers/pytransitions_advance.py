"""Times the comparison machines in Python's `transitions` library.

Each state holds a float. A step is one trigger: the current state's
transition has a condition comparing the state's value with a threshold, and
the entered state's on_enter adds 1 to its value, the same work as an Advance
of the machine with an On Enter "Add 1" action and a ">= 0" transition per
state. Prints the nanoseconds per step of each timed batch, one a line.
"""
import argparse
import time

from transitions import Machine, State


class Values:
    """The model object the library drives; it only carries the values."""

    def __init__(self, count):
        self.values = [0.0] * count


def build_ring(count):
    model = Values(count)
    names = [f"S{i}" for i in range(count)]

    def adder(index):
        def on_enter():
            model.values[index] += 1.0
        return on_enter

    def at_least(index, threshold):
        def condition():
            return model.values[index] >= threshold
        return condition

    states = [State(name, on_enter=[adder(i)]) for i, name in enumerate(names)]
    transitions = [
        {"trigger": "step", "source": names[i], "dest": names[(i + 1) % count],
         "conditions": [at_least(i, 0.0)]}
        for i in range(count)
    ]
    Machine(model=model, states=states, transitions=transitions,
            initial=names[0], auto_transitions=False)
    return model


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("machine", choices=["2state", "ring100"])
    parser.add_argument("--steps", type=int, default=20000)
    parser.add_argument("--repeat", type=int, default=7)
    args = parser.parse_args()

    model = build_ring(2 if args.machine == "2state" else 100)
    for _ in range(1000):
        model.step()
    for _ in range(args.repeat):
        start = time.perf_counter_ns()
        for _ in range(args.steps):
            model.step()
        print((time.perf_counter_ns() - start) / args.steps)


if __name__ == "__main__":
    main()
