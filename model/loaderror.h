#pragma once

#include <string>

// Why and where reading a machine file stopped, for telling the user.
struct cLoadError
{
    // Empty while nothing has failed.
    std::string reason;
    // 1-based line of the translated text where the offending word starts
    // (or where the input ended); 0 when unknown.
    int line = 0;
    // The word that could not be used; empty when the input ended early.
    std::string word;
    // True when the reason is a script that failed to compile or run, or a
    // scripted item whose creation raised: the script engine then holds the
    // error text.
    bool scriptError = false;

    bool IsSet() const { return !reason.empty(); }
};
