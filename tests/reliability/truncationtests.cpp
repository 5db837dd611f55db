// A machine file cut at every byte offset, as a crash or a full disk leaves
// it: each prefix either loads completely or fails with a reason, never
// crashes, loops or reads past the data, and keeps what was read before the
// cut.
#include "machinetext.h"
#include "testscripting.h"

#include "model/action.h"
#include "model/scriptholder.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"

#include <gtest/gtest.h>

#include <istream>
#include <ostream>
#include <memory>
#include <streambuf>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{

// Reads from a heap block of exactly the prefix's size, so that a read past
// the data would touch memory the address sanitizer watches.
class ExactBuffer : public std::streambuf
{
public:
    explicit ExactBuffer(const std::string& text) : mBytes(new char[text.size() + (text.empty() ? 1 : 0)])
    {
        text.copy(mBytes.get(), text.size());
        setg(mBytes.get(), mBytes.get(), mBytes.get() + text.size());
    }

private:
    std::unique_ptr<char[]> mBytes;
};

// One item as the tests compare it: its kind, what it says, where it leads
// and, for scripted items, its script.
struct Item
{
    const std::type_info* kind;
    std::string text;

    bool operator==(const Item& other) const { return *kind == *other.kind && text == other.text; }
};

Item Describe(const cAction& action)
{
    std::string text = action.GetDescription();
    if (const auto* script = dynamic_cast<const cScriptHolder*>(&action))
        text += "|" + script->GetScriptName() + "|" + script->GetScript();
    return {&typeid(action), text};
}

Item Describe(const cTransition& transition)
{
    std::string text = transition.GetDescription();
    const auto target = transition.LockTargetState();
    text += " -> " + (target ? target->GetName() : std::string("(none)"));
    if (const auto* script = dynamic_cast<const cScriptHolder*>(&transition))
        text += "|" + script->GetScriptName() + "|" + script->GetScript();
    return {&typeid(transition), text};
}

template <typename List>
std::vector<Item> DescribeAll(const List& list)
{
    std::vector<Item> items;
    for (const auto& entry : list)
    {
        EXPECT_TRUE(entry) << "an empty entry in a list";
        if (entry)
            items.push_back(Describe(*entry));
    }
    return items;
}

struct StateFacts
{
    std::string name;
    float initialValue;
    std::vector<Item> lists[4];
};

std::vector<StateFacts> Facts(const cStateMachine& machine)
{
    std::vector<StateFacts> facts;
    for (const auto& state : machine.GetStates())
    {
        StateFacts f{state->GetName(), state->GetInitialValue(), {}};
        f.lists[0] = DescribeAll(state->GetEnterActions());
        f.lists[1] = DescribeAll(state->GetIterateActions());
        f.lists[2] = DescribeAll(state->GetExitActions());
        f.lists[3] = DescribeAll(state->GetTransitions());
        facts.push_back(std::move(f));
    }
    return facts;
}

bool SameValue(float a, float b)
{
    return a == b || (a != a && b != b);
}

// Offsets just past each state block's closing tag: a prefix at least that
// long holds the whole block.
std::vector<std::size_t> BlockEnds(const std::string& text)
{
    std::vector<std::size_t> ends;
    const std::string tag = "</state>";
    for (auto at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1))
        ends.push_back(at + tag.size());
    return ends;
}

struct CutCase
{
    const char* name;
    std::string (*text)();
};

void PrintTo(const CutCase& cutCase, std::ostream* out)
{
    *out << cutCase.name;
}

class EveryCut : public testing::TestWithParam<CutCase>
{
protected:
    static void SetUpTestSuite() { reliability::UseTestScripting(); }
};

TEST_P(EveryCut, EachPrefixLoadsOrFailsWithAReasonAndKeepsWhatWasRead)
{
    const std::string full = GetParam().text();
    cStateMachine whole;
    {
        ExactBuffer buffer(full);
        std::istream in(&buffer);
        ASSERT_TRUE(whole.Load(in)) << whole.GetLoadError().reason;
    }
    const auto expected = Facts(whole);
    const auto blockEnds = BlockEnds(full);
    const auto statesEnd = full.find("</states>") + std::string("</states>").size();

    for (std::size_t cut = 0; cut < full.size(); ++cut)
    {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        ExactBuffer buffer(full.substr(0, cut));
        std::istream in(&buffer);
        cStateMachine machine;
        const bool loaded = machine.Load(in);
        reliability::ForgetScriptError();
        const auto facts = Facts(machine);

        if (loaded)
        {
            // Only the final line break may be missing from a prefix that loads.
            EXPECT_GE(cut, blockEnds.back());
            ASSERT_EQ(facts.size(), expected.size());
        }
        else
        {
            EXPECT_TRUE(machine.GetLoadError().IsSet()) << "a failed load must say why";
            EXPECT_FALSE(machine.GetLoadError().reason.empty());
        }

        if (cut < statesEnd)
        {
            // Inside the states list the last word read may be a cut name, or
            // a cut closing tag taken for a name; the words before it are the
            // listed names.
            ASSERT_LE(facts.size(), expected.size() + 1);
            for (std::size_t s = 0; s + 1 < facts.size(); ++s)
                EXPECT_EQ(facts[s].name, expected[s].name);
            continue;
        }
        ASSERT_EQ(facts.size(), expected.size()) << "every listed state exists";
        for (std::size_t s = 0; s < facts.size(); ++s)
        {
            EXPECT_EQ(facts[s].name, expected[s].name);

            const bool complete = s < blockEnds.size() && cut >= blockEnds[s];
            if (complete)
            {
                EXPECT_TRUE(SameValue(facts[s].initialValue, expected[s].initialValue)) << facts[s].name;
                for (int l = 0; l < 4; ++l)
                    EXPECT_EQ(facts[s].lists[l], expected[s].lists[l]) << facts[s].name << " list " << l;
                continue;
            }
            // The block the cut falls in keeps the entries read before it.
            // Only the last entry of a list may differ, when the cut shortened
            // its final number (a shorter number is still a number).
            for (int l = 0; l < 4; ++l)
            {
                const auto& got = facts[s].lists[l];
                const auto& want = expected[s].lists[l];
                ASSERT_LE(got.size(), want.size()) << facts[s].name << " list " << l;
                for (std::size_t i = 0; i + 1 < got.size(); ++i)
                    EXPECT_EQ(got[i], want[i]) << facts[s].name << " list " << l << " entry " << i;
                if (!got.empty())
                {
                    EXPECT_EQ(*got.back().kind, *want[got.size() - 1].kind);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, EveryCut,
                         testing::Values(CutCase{"WorkedExample", reliability::WorkedExample},
                                         CutCase{"EveryItemKind", reliability::EveryItemKind}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
