// Times the 100-state ring as an XState actor. Each state's STEP transition
// has a guard comparing the state's value with 0 and each state's entry
// adds 1 to its value, the same work as an Advance of the ring with an On
// Enter "Add 1" action and a ">= 0" transition per state. Prints the
// nanoseconds per step of each timed batch, one a line.
//
// --variant array (the default) keeps the values as one array in the
// context, as an XState user would: each entry assigns a copy of the array
// with one value changed. --variant keys keeps them as 100 context keys, so
// that every assign copies the whole context.
import { assign, createActor, createMachine } from 'xstate';

function buildRingOfKeys(count) {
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

function buildRingOfArray(count) {
  const states = {};
  for (let i = 0; i < count; ++i) {
    states[`S${i}`] = {
      entry: assign({
        values: ({ context }) => {
          const values = context.values.slice();
          values[i] += 1;
          return values;
        },
      }),
      on: {
        STEP: {
          target: `S${(i + 1) % count}`,
          guard: ({ context }) => context.values[i] >= 0,
        },
      },
    };
  }
  return createMachine({ id: 'ring', initial: 'S0', context: { values: new Array(count).fill(0) }, states });
}

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args[at + 1] : fallback;
};
const steps = Number(option('--steps', 50000));
const repeat = Number(option('--repeat', 7));
const variant = option('--variant', 'array');
const build = { array: buildRingOfArray, keys: buildRingOfKeys }[variant];
if (!build) {
  console.error(`unknown variant ${variant}`);
  process.exit(2);
}

const actor = createActor(build(100)).start();
const event = { type: 'STEP' };
for (let i = 0; i < 5000; ++i) actor.send(event);
for (let r = 0; r < repeat; ++r) {
  const start = process.hrtime.bigint();
  for (let i = 0; i < steps; ++i) actor.send(event);
  console.log(Number(process.hrtime.bigint() - start) / steps);
}
