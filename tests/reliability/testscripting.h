#pragma once

// The script support the reliability tests load machines with.
namespace reliability
{

// Registers it with the reader, once per test program.
void UseTestScripting();
// Clears the error a failed script left pending, so the next load starts clean.
void ForgetScriptError();

} // namespace reliability
