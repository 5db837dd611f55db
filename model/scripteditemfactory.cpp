/*
 * Holds the script support that loads use: one registration for the process and a pointer for each
 * thread that takes precedence over it. Overrides nest, as each restores the pointer it found, so
 * they must end in reverse order on the thread that made them.
 */
#include "model/scripteditemfactory.h"

namespace
{

cScriptSupport& Registered()
{
    static cScriptSupport support;
    return support;
}

thread_local const cScriptSupport* overrideOfThisThread = nullptr;

} // namespace

void SetScriptSupport(const cScriptSupport& support)
{
    Registered() = support;
}

const cScriptSupport& GetScriptSupport()
{
    return overrideOfThisThread ? *overrideOfThisThread : Registered();
}

cScriptSupportOverride::cScriptSupportOverride(const cScriptSupport& support) : mPrevious(overrideOfThisThread)
{
    overrideOfThisThread = &support;
}

cScriptSupportOverride::~cScriptSupportOverride()
{
    overrideOfThisThread = mPrevious;
}
