#include "model/comparitortransition.h"
#include "model/machinefile.h"
#include "model/messagetext.h"
#include "model/numbertext.h"
#include "model/scriptengine.h"
#include "model/scripteditemfactory.h"
#include "model/scriptholder.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/valuebasedaction.h"
#include "model/wordreader.h"

#include <cmath>
#include <algorithm>
#include <charconv>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <string_view>

namespace
{

// The output stream should not translate line ends itself: a text-mode stream on Windows would
// turn this into CR CR LF.
constexpr std::string_view kLineEnd = "\r\n";

// The writer builds each state's block as one text and hands it to the
// stream at once: many small stream writes cost more than the formatting.
void AppendLine(std::string& out, std::string_view text)
{
    out += text;
    out += kLineEnd;
}

void Write(std::ostream& out, const std::string& text)
{
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Line feeds inside a script are written as CR LF like every other line end;
// the reader's translation gives the text back unchanged.
void AppendScript(std::string& out, const cScriptHolder& script)
{
    const std::string& text = script.GetScript();
    AppendLine(out, script.GetScriptName());
    // The count is the script's length in memory plus one for the line break after the count. For
    // the three characters a, LF, b it is 4, although six bytes follow in the file (CR LF, a, CR
    // LF, b); the reader counts after its translation, where it is 4 again.
    AppendLine(out, std::to_string(text.size() + 1));
    std::size_t start = 0;
    for (std::size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', start))
    {
        out.append(text, start, lf - start);
        out += kLineEnd;
        start = lf + 1;
    }
    // No line end follows the text, so the next tag stands directly after the script's last
    // character; the count alone tells the reader where the script stops.
    out.append(text, start, std::string::npos);
}

// Null means a kind the format has no word for. Each word here needs its match in
// MakeArithmeticAction and IsArithmeticTypeWord, or a saved file will not load again.
const char* ActionTypeWord(const cAction& action)
{
    if (dynamic_cast<const cAddAction*>(&action))
        return "Add";
    if (dynamic_cast<const cSubtractAction*>(&action))
        return "Subtract";
    if (dynamic_cast<const cInverseSubtractAction*>(&action))
        return "InverseSubtract";
    if (dynamic_cast<const cMultiplyAction*>(&action))
        return "Multiply";
    if (dynamic_cast<const cDivideAction*>(&action))
        return "Divide";
    if (dynamic_cast<const cInverseDivideAction*>(&action))
        return "InverseDivide";
    return nullptr;
}

std::shared_ptr<cAction> MakeArithmeticAction(std::string_view type, const std::shared_ptr<cState>& state,
                                              float parameter)
{
    if (type == "Add")
        return std::make_shared<cAddAction>(state, parameter);
    if (type == "Subtract")
        return std::make_shared<cSubtractAction>(state, parameter);
    if (type == "InverseSubtract")
        return std::make_shared<cInverseSubtractAction>(state, parameter);
    if (type == "Divide")
        return std::make_shared<cDivideAction>(state, parameter);
    if (type == "InverseDivide")
        return std::make_shared<cInverseDivideAction>(state, parameter);
    if (type == "Multiply")
        return std::make_shared<cMultiplyAction>(state, parameter);
    return nullptr;
}

// Also serves LoadTransition as the test for a valid kind, where the result is thrown away. The
// words have to equal what each comparitor's GetSymbol returns, since cState::Save writes that
// symbol.
std::unique_ptr<cComparitor> MakeComparitor(std::string_view kind)
{
    if (kind == "<")
        return std::make_unique<cLessThanComparitor>();
    if (kind == "<=")
        return std::make_unique<cLessOrEqualComparitor>();
    if (kind == "==")
        return std::make_unique<cEqualComparitor>();
    if (kind == "!=")
        return std::make_unique<cNotEqualComparitor>();
    if (kind == ">=")
        return std::make_unique<cGreaterOrEqualComparitor>();
    if (kind == ">")
        return std::make_unique<cGreaterThanComparitor>();
    return nullptr;
}

void AppendActions(std::string& out, const ActionList& list, const std::string& stem)
{
    for (const std::shared_ptr<cAction>& action : list)
    {
        // A script holder is written as "Python" whatever else its class may be. Entries must not
        // be null, because ActionTypeWord is given the object itself.
        const auto* script = dynamic_cast<const cScriptHolder*>(action.get());
        const char* const type = script ? "Python" : ActionTypeWord(*action);
        // An action the format cannot express would make the file unreadable.
        if (!type)
            continue;
        out += '<';
        out += stem;
        AppendLine(out, "_action>");
        AppendLine(out, type);
        // The cast rests on ActionTypeWord having recognised one of the arithmetic classes.
        if (script)
            AppendScript(out, *script);
        else
            AppendLine(out, FormatFileNumber(static_cast<const cValueBasedAction&>(*action).GetParameter()));
    }
}

// Has to accept exactly the words MakeArithmeticAction knows: LoadAction appends that function's
// result without a null test. The check is separate so that an unknown word is refused before the
// parameter is read, while it is still the last word and the error can point at it.
bool IsArithmeticTypeWord(std::string_view type)
{
    return type == "Add" || type == "Subtract" || type == "InverseSubtract" || type == "Divide" ||
           type == "InverseDivide" || type == "Multiply";
}

// Reading one file: the stream, the machine that records failures, and the
// small readers every entry is made of. Each reader records why it failed.
class cEntryReader
{
public:
    cEntryReader(std::istream& in, cStateMachine& machine) : mIn(in), mMachine(machine) {}

    // The result is false in every case, so a reader can fail and return in one statement. The
    // place recorded is that of the last word read; code that wants another place sets mWord and
    // mWordStart first.
    bool Fail(std::string reason, bool scriptError = false)
    {
        mMachine.SetLoadError(mIn, mWordStart, std::move(reason), mWord, scriptError);
        return false;
    }

    // The next word, or a failure naming what was still expected.
    bool Word(const char* expected)
    {
        // The start is found by subtracting the word's length from the position behind it: a
        // seven-character word ending at offset 20 starts at 13. This happens before the result is
        // looked at, so that a failure at the end of the file gets a place too.
        const bool read = ReadWord(mIn, mWord);
        const long long offset = CurrentOffset(mIn);
        mWordStart = offset < 0 ? -1 : offset - static_cast<long long>(mWord.size());
        if (read)
            return true;
        return Fail(std::string("the file ends where ") + expected + " belongs");
    }

    bool Number(float& value, const char* expected)
    {
        if (!Word(expected))
            return false;
        if (!ParseNumberWord(mWord, value))
            return Fail(std::string("not a number where ") + expected + " belongs");
        // Digits too large for a float: the value stays infinite, as read,
        // and the first such number of the file is named.
        static const std::string kOutOfRange = "a number out of range was read as inf";
        if (std::isinf(value) && mWord.find_first_of("iI") == std::string::npos &&
            std::none_of(mMachine.GetLoadNotes().begin(), mMachine.GetLoadNotes().end(),
                         [](const std::string& note) { return note.ends_with(kOutOfRange); }))
            mMachine.AddLoadNote(mIn, mWordStart, kOutOfRange);
        return true;
    }

    // Script name, count and text of a "Python" entry, then the script run so
    // that its class exists before the item is made.
    bool Script(std::string& name, std::string& text, cScriptSupport& support)
    {
        if (!Word("a script name"))
            return false;
        // Copied, as reading the length replaces mWord and mWordStart, while failures of the
        // script itself are reported at its name.
        name = mWord;
        const long long nameStart = mWordStart;
        mScriptNameStart = nameStart;
        if (!Word("a script length"))
            return false;
        std::size_t count = 0;
        const char* const end = mWord.data() + mWord.size();
        const auto [ptr, ec] = std::from_chars(mWord.data(), end, count);
        // A number too big for size_t is also more than the file can hold, hence the same message
        // as for a short read.
        if (ec == std::errc::result_out_of_range)
            return Fail("the script length exceeds the rest of the file");
        // A sign is an error for from_chars with an unsigned type, and for "12x" it stops at the
        // x, so ptr is not end. Zero is refused because the count includes the line break; an
        // empty script has count 1.
        if (ec != std::errc{} || ptr != end || count == 0)
            return Fail("the script length is not a positive whole number");
        std::string lineBreakAndText;
        if (!ReadCharacters(mIn, count, lineBreakAndText))
            return Fail("the script length exceeds the rest of the file");
        // The first character is the line break that ends the count's line.
        text = lineBreakAndText.substr(1);

        support = GetScriptSupport();
        if (!support.engine || !support.factory)
        {
            // Points the error at the script's name; the last word read is still its length.
            mWord = name;
            mWordStart = nameStart;
            return Fail("the script cannot run: no script engine is available");
        }
        // Runs while the file is still being read, so the effects of a script remain even if a
        // later entry fails the load.
        if (!support.engine->RunScript(name, text))
        {
            mWord = name;
            mWordStart = nameStart;
            return Fail("the script does not compile or run", true);
        }
        return true;
    }

    // A "Python" entry read by Script, then its item made by
    // `create(factory, name, text)`. Where creation raises, the failure is
    // recorded at the script's name before the exception goes on.
    template <class Item, class Create>
    bool ScriptedItem(std::shared_ptr<Item>& item, Create create)
    {
        std::string name;
        std::string text;
        cScriptSupport support;
        if (!Script(name, text, support))
            return false;
        try
        {
            // Script has just made sure that the factory exists. The item may come back empty;
            // this method still returns true, and its callers test for that.
            item = create(*support.factory, name, text);
        }
        catch (...)
        {
            mWord = name;
            mWordStart = mScriptNameStart;
            // Recorded before the rethrow, so that whoever catches the exception still finds the
            // reason and line in the machine's load error.
            Fail("the script's class cannot be created", true);
            throw;
        }
        return true;
    }

    // A note about the last word read; reading goes on.
    void Note(const std::string& text) { mMachine.AddLoadNote(mIn, mWordStart, text); }

    const std::string& LastWord() const { return mWord; }
    std::istream& Stream() { return mIn; }

private:
    std::istream& mIn;
    cStateMachine& mMachine;
    std::string mWord;
    // Offsets in mIn, -1 while unknown. The script's name has its own, because it is needed again
    // after the length has been read.
    long long mWordStart = -1;
    long long mScriptNameStart = -1;
};

// Reads kind, target and then either a script or a threshold, and appends the transition only when
// all of it was good. The kind is tested before the target is read, so that an error points at the
// kind.
bool LoadTransition(cEntryReader& reader, cStateMachine& machine, const std::shared_ptr<cState>& self)
{
    if (!reader.Word("a transition kind"))
        return false;
    const std::string kind = reader.LastWord();
    if (kind != "Python" && !MakeComparitor(kind))
        return reader.Fail("unknown transition kind");
    if (!reader.Word("a transition target"))
        return false;
    // During cStateMachine::Load all listed states exist by now, so a target further down the list
    // is found; among equal names the first one wins.
    const std::shared_ptr<cState> target = machine.FindStateByName(reader.LastWord());
    if (!target)
        return reader.Fail("the transition's target names no state");

    std::shared_ptr<cTransition> transition;
    if (kind == "Python")
    {
        const bool read = reader.ScriptedItem(
            transition, [&](cScriptedItemFactory& factory, const std::string& name, const std::string& text) {
                return factory.CreateScriptedTransition(self, target, name, text);
            });
        if (!read)
            return false;
    }
    else
    {
        float threshold = 0;
        if (!reader.Number(threshold, "a threshold"))
            return false;
        // MakeComparitor cannot give null here, as the kind passed the test above.
        transition = std::make_shared<cComparitorTransition>(self, target, threshold, MakeComparitor(kind));
    }
    if (!transition)
        return reader.Fail("the scripted transition cannot be created", true);
    // File order is kept, because Advance takes the first transition that fires.
    self->GetTransitions().push_back(std::move(transition));
    return true;
}

} // namespace

void cStateMachine::SetLoadError(std::istream& in, long long offset, std::string reason, std::string word,
                                 bool scriptError)
{
    // A failed stream refuses to seek until its flags are cleared, and finding the line needs the
    // text before offset. The read position is not put back as in AddLoadNote, since the load ends
    // here.
    in.clear();
    mLoadError.reason = std::move(reason);
    mLoadError.word = std::move(word);
    mLoadError.scriptError = scriptError;
    mLoadError.line = LineAtOffset(in, offset);
}

void cStateMachine::AddLoadNote(std::istream& in, long long offset, const std::string& text)
{
    constexpr std::size_t kMostNotes = 20;
    // With 23 differing blocks, 20 notes are kept and 3 are only counted; Load then closes the
    // list with a line for those 3.
    if (mLoadNotes.size() >= kMostNotes)
    {
        ++mLoadNotesLeftOut;
        return;
    }
    // Remembered before LineAtOffset, which may move the stream or leave it at its end; the next
    // word has to be read from here.
    const long long resume = CurrentOffset(in);
    const int line = LineAtOffset(in, offset);
    in.clear();
    in.rdbuf()->pubseekpos(resume, std::ios::in);
    mLoadNotes.push_back(line > 0 ? "line " + std::to_string(line) + ": " + text : text);
}

bool cStateMachine::Save(std::ostream& out) const
{
    std::string text;
    AppendLine(text, "<states>");
    for (const std::shared_ptr<cState>& state : mStates)
        AppendLine(text, state->GetName());
    AppendLine(text, "</states>");
    Write(out, text);
    for (const std::shared_ptr<cState>& state : mStates)
        state->Save(out);
    // A failed write is not reflected in the result; it shows in the state of out.
    return true;
}

bool cStateMachine::Load(std::istream& in)
{
    mLoadError = cLoadError{};
    mLoadNotes.clear();
    mLoadNotesLeftOut = 0;
    struct cCountLeftOut
    {
        cStateMachine& machine;
        ~cCountLeftOut()
        {
            if (machine.mLoadNotesLeftOut > 0)
                machine.mLoadNotes.push_back("and " + std::to_string(machine.mLoadNotesLeftOut) +
                                             " more blocks whose names differ from their states");
        }
    } countLeftOut{*this};

    // The reader translates line ends itself rather than trusting a text-mode
    // stream: CR LF becomes LF, a lone CR stays. The text is translated in
    // place, as a file may be large.
    std::string translated;
    ReadCharacters(in, kLargestMachineFile + 1, translated);
    if (translated.size() > kLargestMachineFile)
    {
        mLoadError.reason = "the file is larger than 1 GiB";
        return false;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < translated.size(); ++i)
    {
        if (translated[i] == '\r' && i + 1 < translated.size() && translated[i + 1] == '\n')
            continue;
        translated[kept++] = translated[i];
    }
    translated.resize(kept);
    std::istringstream text(std::move(translated));

    cEntryReader reader(text, *this);
    if (!reader.Word("\"<states>\""))
        return false;
    if (reader.LastWord() != "<states>")
        return reader.Fail("the file does not begin with \"<states>\"");
    const std::size_t firstListed = mStates.size();
    for (;;)
    {
        if (!reader.Word("\"</states>\""))
            return false;
        if (reader.LastWord() == "</states>")
            break;
        // A name with a NUL in it cannot be shown, drawn or written whole.
        if (reader.LastWord().find('\0') != std::string::npos)
            return reader.Fail("a state name holds a NUL character");
        mStates.push_back(std::shared_ptr<cState>(CreateState(reader.LastWord())));
    }
    // A copy: an extension reader may add states of its own while reading.
    const StateList listed(mStates.begin() + static_cast<std::ptrdiff_t>(firstListed), mStates.end());
    for (const std::shared_ptr<cState>& state : mStates)
    {
        mNamesWhileLoading.try_emplace(state->GetName(), state);
        mStatesWhileLoading.emplace(state.get(), state);
    }
    struct cForgetIndex
    {
        cStateMachine& machine;
        ~cForgetIndex()
        {
            machine.mNamesWhileLoading.clear();
            machine.mStatesWhileLoading.clear();
        }
    } forgetIndex{*this};
    for (const std::shared_ptr<cState>& state : listed)
    {
        if (!state->Load(text, *this))
            return false;
    }
    return true;
}

// Only the initial value is written; the current value is not part of the file. Each entry starts
// with its tag, so Load depends on the order within a list but not on the order of the lists.
bool cState::Save(std::ostream& out) const
{
    std::string text;
    AppendLine(text, "<state>");
    AppendLine(text, mName);
    AppendLine(text, FormatFileNumber(mInitialValue));
    AppendActions(text, mEnterActions, "enter");
    AppendActions(text, mIterateActions, "iterate");
    AppendActions(text, mExitActions, "exit");
    for (const std::shared_ptr<cTransition>& transition : mTransitions)
    {
        // Held for the whole entry, so the target tested here still exists when its name is
        // written.
        const std::shared_ptr<cState> target = transition->LockTargetState();
        const auto* script = dynamic_cast<const cScriptHolder*>(transition.get());
        const auto* comparitor = dynamic_cast<const cComparitorTransition*>(transition.get());
        // A transition the format cannot express (no target, or a kind
        // without a file word) would make the whole file unreadable.
        if (!target || (!script && !comparitor))
            continue;
        AppendLine(text, "<trans>");
        AppendLine(text, script ? std::string("Python") : comparitor->GetComparitor().GetSymbol());
        AppendLine(text, target->GetName());
        if (script)
            AppendScript(text, *script);
        else
            AppendLine(text, FormatFileNumber(comparitor->GetThreshold()));
    }
    AppendLine(text, "</state>");
    Write(out, text);
    return true;
}

// Shares its writer with Save but puts out just the entries, without the state's tags, name or
// value.
bool cState::SaveActions(std::ostream& out, const ActionList& list, const std::string& stem) const
{
    std::string text;
    AppendActions(text, list, stem);
    Write(out, text);
    return true;
}

bool cState::Load(std::istream& in, cStateMachine& machine)
{
    cEntryReader reader(in, machine);
    // The actions and transitions made below need a shared pointer to their state, which a plain
    // this cannot supply; FindState hands out the machine's own.
    const std::shared_ptr<cState> self = machine.FindState(this);
    if (!self)
        return reader.Fail("the state is not part of the machine being read");
    if (!reader.Word("\"<state>\""))
        return false;
    if (reader.LastWord() != "<state>")
        return reader.Fail("expected \"<state>\"");
    if (!reader.Word("a state name"))
        return false;
    // The n-th block belongs to the n-th listed state whatever it is called;
    // a name that differs is most likely a file edited by hand.
    if (reader.LastWord() != mName)
        reader.Note("the block named \"" + QuoteForMessage(reader.LastWord()) + "\" is read into state \"" +
                    QuoteForMessage(mName) + "\"");
    // Read into a local first, so a bad number leaves the old initial value in place. mValue stays
    // as it is until the next Reset.
    float initialValue = 0;
    if (!reader.Number(initialValue, "an initial value"))
        return false;
    mInitialValue = initialValue;

    for (;;)
    {
        if (!reader.Word("\"</state>\""))
            return false;
        const std::string tag = reader.LastWord();
        if (tag == "</state>")
            return true;
        bool loaded = false;
        if (tag == "<enter_action>")
            loaded = LoadAction(in, mEnterActions, self, machine);
        else if (tag == "<iterate_action>")
            loaded = LoadAction(in, mIterateActions, self, machine);
        else if (tag == "<exit_action>")
            loaded = LoadAction(in, mExitActions, self, machine);
        else if (tag == "<trans>")
            loaded = LoadTransition(reader, machine, self);
        else
        {
            // An extension may have recorded a more exact reason, which is kept. Otherwise this
            // reader still holds the tag as its last word, so the error points there. The test
            // relies on cStateMachine::Load having emptied the error at the start.
            loaded = LoadExtension(tag, in, machine);
            if (!loaded && !machine.GetLoadError().IsSet())
                reader.Fail("unknown entry");
        }
        if (!loaded)
            return false;
    }
}

// Makes its own reader on the same stream, which goes on right behind the tag. The list grows only
// after the whole entry was read, so a failure adds no partial action.
bool cState::LoadAction(std::istream& in, ActionList& list, const std::shared_ptr<cState>& self, cStateMachine& machine)
{
    cEntryReader reader(in, machine);
    if (!reader.Word("an action type"))
        return false;
    const std::string type = reader.LastWord();
    std::shared_ptr<cAction> action;
    if (type == "Python")
    {
        const bool read = reader.ScriptedItem(
            action, [&](cScriptedItemFactory& factory, const std::string& name, const std::string& text) {
                return factory.CreateScriptedAction(self, name, text);
            });
        if (!read)
            return false;
        if (!action)
            return reader.Fail("the scripted action cannot be created", true);
    }
    else
    {
        if (!IsArithmeticTypeWord(type))
            return reader.Fail("unknown action type");
        float parameter = 0;
        if (!reader.Number(parameter, "a parameter"))
            return false;
        action = MakeArithmeticAction(type, self, parameter);
    }
    list.push_back(std::move(action));
    return true;
}
