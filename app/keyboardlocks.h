#pragma once

// The lock keys' state, as far as the windowing system reports it.
struct KeyboardLocks
{
    // False where the windowing system does not tell (then all three are off).
    bool known = false;
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
};

// Asks the windowing system of the running application.
KeyboardLocks QueryKeyboardLocks();
