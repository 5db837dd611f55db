/*
 * Asks the X server through Xkb for the three lock indicators; without an X11 display the locks
 * stay off and known stays false.
 */
#include "app/keyboardlocks.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace
{
bool IndicatorOn(Display* display, const char* name)
{
    // True only looks the atom up: a name that nobody has interned gives None, which counts as
    // off.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None)
        return false;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
        return false;
    return on;
}
} // namespace

KeyboardLocks QueryKeyboardLocks()
{
    KeyboardLocks locks;
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return locks;
    locks.known = true;
    locks.capsLock = IndicatorOn(display, "Caps Lock");
    locks.numLock = IndicatorOn(display, "Num Lock");
    locks.scrollLock = IndicatorOn(display, "Scroll Lock");
    return locks;
}
