// Times the 100-state ring as an XState actor. Each state's STEP transition
// has a guard comparing the state's value with 0 and each state's entry
// assigns its value plus 1, the same work as an Advance of the ring with an
// On Enter "Add 1" action and a ">= 0" transition per state. Prints the
// nanoseconds per step of each timed batch, one a line.
import { assign, createActor, createMachine } from 'xstate';

function buildRing(count) {
  const states = {};
  const context = {};
  for (let i = 0; i < count; ++i) {
    const key = `v${i}`;
    context[key] = 0;
    states[`S${i}`] = {
      entry: assign({ [key]: ({ context }) => context[key] + 1 }),
      on: {
        STEP: {
          target: `S${(i + 1) % count}`,
          guard: ({ context }) => context[key] >= 0,
        },
      },
    };
  }
  return createMachine({ id: 'ring', initial: 'S0', context, states });
}

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args[at + 1]) : fallback;
};
const steps = option('--steps', 50000);
const repeat = option('--repeat', 7);

const actor = createActor(buildRing(100)).start();
const event = { type: 'STEP' };
for (let i = 0; i < 5000; ++i) actor.send(event);
for (let r = 0; r < repeat; ++r) {
  const start = process.hrtime.bigint();
  for (let i = 0; i < steps; ++i) actor.send(event);
  console.log(Number(process.hrtime.bigint() - start) / steps);
}
