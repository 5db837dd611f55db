/*
 * Passes registration on to the inert scripting; there is no error to forget.
 */
#include "testscripting.h"

#include "inertscripting.h"

namespace reliability {

void UseTestScripting()
{
    UseInertScripting();
}

void ForgetScriptError()
{
}

}
