#pragma once

#include <string>
#include <utility>

namespace dotlib
{
class TextMeasure;
}

// The layout component: lays out a DOT text with Graphviz in this process and
// keeps the laid-out text, in the form the graph reader reads, until the
// component is destroyed.
class CDotLib
{
public:
    // Texts are measured with Graphviz's built-in estimate.
    CDotLib() = default;
    // Texts are measured with measure, which must outlive the component: the
    // layout then makes each text the room its painting takes.
    explicit CDotLib(const dotlib::TextMeasure& measure) : m_measure(&measure) {}
    ~CDotLib() = default;
    CDotLib(const CDotLib&) = delete;
    CDotLib& operator=(const CDotLib&) = delete;

    // Lays out text (a DOT graph; anything after the first graph is not
    // read). Replaces the laid-out text and the messages of an earlier call.
    // When Graphviz rejects the text, the laid-out text is empty and
    // GetError says why.
    void Execute(std::string& text);

    // The laid-out text, NUL-terminated; empty before Execute and after a
    // rejected text.
    const char* GetText() const { return m_text.c_str(); }
    std::size_t GetLength() const { return m_text.size(); }
    // The laid-out text handed over whole; the layout holds none afterwards.
    std::string TakeText() { return std::exchange(m_text, std::string()); }

    // Why the last text was rejected; empty when it was laid out.
    const std::string& GetError() const { return m_error; }

    // Everything Graphviz said during the last Execute, warnings included.
    const std::string& GetMessages() const { return m_messages; }

private:
    const dotlib::TextMeasure* m_measure = nullptr;
    std::string m_text;
    std::string m_error;
    std::string m_messages;
};
