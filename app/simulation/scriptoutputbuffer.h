#pragma once

#include <mutex>
#include <string>
#include <vector>

// What scripts print while steps run on the stepping thread, kept until the
// window takes it: each whole line after the number of the step that printed
// it ("[12] text"); a line not yet ended waits for the rest of it.
class cScriptOutputBuffer
{
public:
    // From the thread that runs the scripts.
    void Receive(long long step, const std::string& text);
    // The whole lines received so far, in order; they leave the buffer.
    std::vector<std::string> Take();
    // Forgets everything, an unfinished line too.
    void Clear();

private:
    std::mutex mMutex;
    std::string mPartialLine;
    std::vector<std::string> mLines;
};
