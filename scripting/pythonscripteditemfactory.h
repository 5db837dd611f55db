#pragma once

#include "model/scripteditemfactory.h"

// Makes the machine file reader's scripted entries into Python scripted
// actions and transitions. Errors of a script's class travel out as
// error_already_set with the Python error pending.
class cPythonScriptedItemFactory : public cScriptedItemFactory
{
public:
    std::shared_ptr<cAction> CreateScriptedAction(const std::shared_ptr<cState>& state, const std::string& scriptName,
                                                  const std::string& scriptText) override;
    std::shared_ptr<cTransition> CreateScriptedTransition(const std::shared_ptr<cState>& source,
                                                          const std::shared_ptr<cState>& target,
                                                          const std::string& scriptName,
                                                          const std::string& scriptText) override;
};
