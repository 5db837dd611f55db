#include "app/cli/scriptsession.h"

cScriptSession::cScriptSession() = default;

cScriptSession::~cScriptSession() = default;

bool cScriptSession::Run(const std::function<void()>& work, std::string& errorText)
{
    errorText.clear();
    work();
    return true;
}

std::string cScriptSession::TakeErrorText()
{
    return {};
}
