#include "app/simulation/scriptoutputbuffer.h"

#include <utility>

void cScriptOutputBuffer::Receive(long long step, const std::string& text)
{
    const std::lock_guard lock(mMutex);
    mPartialLine += text;
    std::size_t start = 0;
    for (auto end = mPartialLine.find('\n'); end != std::string::npos; end = mPartialLine.find('\n', start))
    {
        std::string line = "[";
        line += std::to_string(step);
        line += "] ";
        line.append(mPartialLine, start, end - start);
        mLines.push_back(std::move(line));
        start = end + 1;
    }
    mPartialLine.erase(0, start);
}

std::vector<std::string> cScriptOutputBuffer::Take()
{
    std::vector<std::string> lines;
    const std::lock_guard lock(mMutex);
    lines.swap(mLines);
    return lines;
}

void cScriptOutputBuffer::Clear()
{
    const std::lock_guard lock(mMutex);
    mLines.clear();
    mPartialLine.clear();
}
