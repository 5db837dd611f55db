#include "model/scripteditemfactory.h"

namespace
{

cScriptSupport& Registered()
{
    static cScriptSupport support;
    return support;
}

} // namespace

void SetScriptSupport(const cScriptSupport& support)
{
    Registered() = support;
}

const cScriptSupport& GetScriptSupport()
{
    return Registered();
}
