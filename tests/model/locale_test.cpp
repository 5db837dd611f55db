#include "machinetext.h"
#include "scriptstubs.h"

#include "model/numbertext.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <sstream>

namespace
{

struct Texts
{
    std::string saved;
    std::string dot;
    std::string numbers;
};

Texts Produce()
{
    cQuietScriptSupport scripts;
    cStateMachine machine;
    std::istringstream in(kWorkedExample +
                          "<state> Extra -1234.5 <exit_action> Multiply 0.333333 <trans> == Idle 1.5e-07 </state>");
    // The extra block is not listed, so it is never read; the listed ones are.
    EXPECT_TRUE(machine.Load(in)) << machine.GetLoadError().reason;
    // Changes Busy, the second listed state. A German stream could write this number as -1.234,5,
    // with both separators wrong.
    machine.GetStates()[1]->SetInitialValue(-1234.5f);
    machine.Reset();
    std::ostringstream out;
    machine.Save(out);
    std::string dot;
    machine.WriteDot(dot);
    float parsed = 0;
    // Parsing that followed the locale would stop at the dot and yield 2.
    EXPECT_TRUE(ParseNumberWord("2.75", parsed));
    return {out.str(), dot, FormatFixed3(parsed) + " " + FormatGeneral(parsed) + " " + FormatPrecise(0.1f)};
}

// Puts the process into a locale with a decimal comma, as a desktop session
// in Germany does, for the life of a test.
class cDecimalCommaLocale
{
public:
    cDecimalCommaLocale() : mOldGlobal(std::locale())
    {
        mActive = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        // The std::locale constructor throws for an unknown name, so it is reached only after
        // setlocale has accepted it.
        if (mActive)
            std::locale::global(std::locale("de_DE.UTF-8"));
    }
    ~cDecimalCommaLocale()
    {
        std::setlocale(LC_ALL, "C");
        std::locale::global(mOldGlobal);
    }
    cDecimalCommaLocale(const cDecimalCommaLocale&) = delete;
    cDecimalCommaLocale& operator=(const cDecimalCommaLocale&) = delete;

    bool Active() const { return mActive; }

private:
    std::locale mOldGlobal;
    bool mActive = false;
};

} // namespace

TEST(Locale, FilesDotTextAndNumbersDoNotFollowTheUsersLocale)
{
    const Texts inC = Produce();
    EXPECT_EQ(inC.numbers, "2.750 2.75 0.100000001");

    const cDecimalCommaLocale german;
    // scripts/install-deps generates the locale: without it the test fails
    // rather than pass unseen.
    ASSERT_TRUE(german.Active()) << "the locale de_DE.UTF-8 is not generated on this machine: run scripts/install-deps";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%g", 1.5);
    ASSERT_STREQ(buffer, "1,5") << "the locale did not take effect";

    const Texts inGerman = Produce();
    EXPECT_EQ(inGerman.saved, inC.saved);
    EXPECT_EQ(inGerman.dot, inC.dot);
    EXPECT_EQ(inGerman.numbers, inC.numbers);
}
