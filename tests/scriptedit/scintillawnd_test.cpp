/*
 * Checks the script editing window against a live Scintilla component in a shown Qt window. The
 * fixture creates, initialises and shows an editor for each test, and the tests then set text,
 * send keys or call its methods. Results are read back through Scintilla messages or, where only
 * the painting tells, through scintillaprobe. Expected numbers are Scintilla's own message values,
 * with colours written as blue, green, red from the top byte down.
 */
#include "scriptedit/scintillawnd.h"

#include "scintillaprobe.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// A fresh editing window set up as a script dialog sets it up.
class ScintillaWndTest : public ::testing::Test
{
protected:
    // The order matters: Create gives the window its place and Init configures it before it is
    // first shown. Waiting for exposure makes sure there is a window on screen before a test grabs
    // pixels or sends keys. A failed ASSERT here keeps the test body from running on a half-made
    // editor.
    void SetUp() override
    {
        mParent = std::make_unique<QWidget>();
        mParent->resize(640, 480);
        mEditor = new CScintillaWnd(mParent.get());
        ASSERT_TRUE(mEditor->Create("Python Script Editor", QRect(10, 10, 600, 440), mParent.get(), 10000));
        mEditor->Init();
        mParent->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mParent.get()));
    }

    // For messages whose arguments are numbers; those that pass text call SendScintilla on the
    // editor directly, so that the overload for strings is chosen.
    long Send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const
    {
        return mEditor->SendScintilla(message, wParam, lParam);
    }

    std::unique_ptr<QWidget> mParent;
    // Owned by mParent through Qt's parent and child relation: it is deleted with the parent and
    // must not be deleted here.
    CScintillaWnd* mEditor = nullptr;
};

TEST_F(ScintillaWndTest, CreatePlacesANamedChildWithATabStop)
{
    EXPECT_EQ(mEditor->parentWidget(), mParent.get());
    EXPECT_EQ(mEditor->geometry(), QRect(10, 10, 600, 440));
    EXPECT_EQ(mEditor->windowTitle(), "Python Script Editor");
    EXPECT_EQ(mEditor->accessibleName(), "Python Script Editor");
    EXPECT_EQ(mEditor->GetControlId(), 10000);
    EXPECT_TRUE(mEditor->isVisible());
    EXPECT_TRUE(mEditor->focusPolicy() & Qt::TabFocus);
    // Without a parent, Create reports failure.
    CScintillaWnd orphan;
    EXPECT_FALSE(orphan.Create("Python Script Editor", QRect(0, 0, 10, 10), nullptr, 10000));
}

TEST_F(ScintillaWndTest, InitSetsUpTheComponentForPython)
{
    using S = QsciScintillaBase;
    // 2 is Scintilla's number for the Python lexer.
    EXPECT_EQ(Send(S::SCI_GETLEXER), 2);
    EXPECT_EQ(Send(S::SCI_GETINDENTATIONGUIDES), 1);
    EXPECT_EQ(Send(S::SCI_GETTABWIDTH), 3);
    EXPECT_EQ(Send(S::SCI_GETINDENT), 3);
    EXPECT_EQ(Send(S::SCI_GETCARETPERIOD), 400);
    // 2 stands for a bare line feed, which is what typed line ends become.
    EXPECT_EQ(Send(S::SCI_GETEOLMODE), 2);
    EXPECT_EQ(Send(S::SCI_GETVIEWWS), 1);
    // 3 is the insert bit (1) plus the delete bit (2): only changes of the text itself are
    // notified, not changes of style or folding.
    EXPECT_EQ(Send(S::SCI_GETMODEVENTMASK), 3);
    // SCI_SETSTYLEBITS has no effect in this Scintilla: styles always take
    // the whole byte.
    EXPECT_EQ(Send(S::SCI_GETSTYLEBITS), 8);
}

TEST_F(ScintillaWndTest, InitSetsUpTheMarginsAndTheirMarkers)
{
    using S = QsciScintillaBase;
    // The mask has bits 25 to 31 set, the markers Scintilla reserves for folding, so marker 0 does
    // not appear in this margin. The cast drops the upper half of a 64-bit long before comparing.
    EXPECT_EQ(static_cast<unsigned int>(Send(S::SCI_GETMARGINMASKN, 2)), 0xFE000000u);
    EXPECT_EQ(Send(S::SCI_GETMARGINSENSITIVEN, 2), 1);
    EXPECT_EQ(Send(S::SCI_GETMARGINSENSITIVEN, 0), 0);
    EXPECT_EQ(Send(S::SCI_GETMARGINSENSITIVEN, 1), 0);

    // Set while the text was one line: (2 digits + 1) widths of "9", plus 4.
    const long nine = mEditor->SendScintilla(S::SCI_TEXTWIDTH, static_cast<uintptr_t>(S::STYLE_LINENUMBER), "9");
    // If a "9" were 7 pixels wide, the margin would be 3 * 7 + 4 = 25 pixels. The width is
    // measured and not fixed because it depends on the font.
    EXPECT_EQ(Send(S::SCI_GETMARGINWIDTHN, 0), 3 * nine + 4);
    EXPECT_EQ(Send(S::SCI_GETMARGINWIDTHN, 1), 16);
    EXPECT_EQ(Send(S::SCI_GETMARGINWIDTHN, 2), 16);
    EXPECT_TRUE(mEditor->IsLineNumberMarginShown());
    EXPECT_TRUE(mEditor->IsSymbolMarginShown());
    EXPECT_TRUE(mEditor->IsFoldMarginShown());

    // Markers 31 and 30 stand for an open and a closed fold. The others in the fold range would
    // draw connecting lines and corners, so they are expected to be empty.
    const struct
    {
        int marker;
        int symbol;
    } markers[] = {
        {31, S::SC_MARK_MINUS}, {30, S::SC_MARK_PLUS},  {29, S::SC_MARK_EMPTY}, {28, S::SC_MARK_EMPTY},
        {25, S::SC_MARK_EMPTY}, {26, S::SC_MARK_EMPTY}, {27, S::SC_MARK_EMPTY}, {0, S::SC_MARK_CIRCLE},
    };
    for (const auto& expected : markers)
        EXPECT_EQ(Send(S::SCI_MARKERSYMBOLDEFINED, expected.marker), expected.symbol) << "marker " << expected.marker;
}

TEST_F(ScintillaWndTest, InitColoursThePythonStyles)
{
    using S = QsciScintillaBase;
    // The defaults are read from the component, so the table holds whatever colours it starts
    // with.
    const long defaultBack = Send(S::SCI_STYLEGETBACK, S::STYLE_DEFAULT);
    const long defaultFore = Send(S::SCI_STYLEGETFORE, S::STYLE_DEFAULT);
    // The matching brace keeps the foreground the component gives it.
    const QsciScintilla bare;
    const long braceFore = bare.SendScintilla(S::SCI_STYLEGETFORE, static_cast<unsigned long>(S::STYLE_BRACELIGHT));
    // The byte order is the reverse of the usual RGB: 0x808000 is teal, 0x008080 olive and
    // 0x800000 dark blue.
    const struct
    {
        int style;
        long fore;
        long back;
        bool bold;
        bool italic;
    } styles[] = {
        {0, 0x000000, defaultBack, false, false},
        {2, 0x808000, defaultBack, false, false},
        {3, 0x008080, defaultBack, false, false},
        {13, 0x000000, 0x008080, false, false},
        {8, 0x800000, defaultBack, true, false},
        {9, 0x808000, defaultBack, true, false},
        {10, 0x000000, defaultBack, false, false},
        {11, 0x000000, defaultBack, false, false},
        {12, 0x808080, defaultBack, false, true},
        {1, 0x008000, defaultBack, false, true},
        {34, braceFore, 0x808000, false, false},
        // Keywords and the other strings keep the component's colours.
        {5, defaultFore, defaultBack, false, false},
        {4, defaultFore, defaultBack, false, false},
        {6, defaultFore, defaultBack, false, false},
        {7, defaultFore, defaultBack, false, false},
    };
    for (const auto& expected : styles)
    {
        SCOPED_TRACE("style " + std::to_string(expected.style));
        EXPECT_EQ(Send(S::SCI_STYLEGETFORE, expected.style), expected.fore);
        EXPECT_EQ(Send(S::SCI_STYLEGETBACK, expected.style), expected.back);
        EXPECT_EQ(Send(S::SCI_STYLEGETBOLD, expected.style) != 0, expected.bold);
        EXPECT_EQ(Send(S::SCI_STYLEGETITALIC, expected.style) != 0, expected.italic);
    }
}

TEST_F(ScintillaWndTest, TheKeywordListIsColouredAsKeywords)
{
    mEditor->SetText("class Counter(PythonScriptedAction):\n\tdef execute(self):\n\t\tprint(lambda: None)\n");
    // Scintilla styles text only when it is needed for painting; without this call the style bytes
    // could still be unset.
    scintillaprobe::StyleAll(*mEditor);
    const std::string text = mEditor->GetText();
    // Each word is looked up at its first occurrence and judged by its first byte, so a new word
    // must not occur earlier inside another one. "print" is expected as a keyword, while "None"
    // counts as a plain identifier.
    const struct
    {
        const char* word;
        int style;
    } words[] = {{"class", 5}, {"Counter", 8}, {"def", 5},   {"execute", 9},
                 {"print", 5}, {"lambda", 5},  {"None", 11}, {"self", 11}};
    for (const auto& expected : words)
        EXPECT_EQ(scintillaprobe::StyleAt(*mEditor, text.find(expected.word)), expected.style) << expected.word;
}

TEST_F(ScintillaWndTest, ClassesAndFunctionsAreFoldPoints)
{
    mEditor->SetText("class A:\n\tdef f(self):\n\t\tpass\n\nx = 1\n");
    scintillaprobe::StyleAll(*mEditor);
    EXPECT_TRUE(scintillaprobe::IsFoldHeader(*mEditor, 0));
    EXPECT_TRUE(scintillaprobe::IsFoldHeader(*mEditor, 1));
    EXPECT_FALSE(scintillaprobe::IsFoldHeader(*mEditor, 2));
    EXPECT_EQ(scintillaprobe::Property(*mEditor, "fold"), "1");
}

TEST_F(ScintillaWndTest, LineNumberDigitsIsOneMoreThanTheDigitsOfTheLineCount)
{
    const struct
    {
        int lines;
        int digits;
    } cases[] = {{1, 2}, {9, 2}, {10, 3}, {99, 3}, {100, 4}, {12345, 6}};
    for (const auto& expected : cases)
    {
        // A text with n - 1 line feeds has n lines, since what follows the last one counts as a
        // line too: 99 line feeds make 100 lines, for which 4 digits are expected.
        mEditor->SetText(std::string(static_cast<std::size_t>(expected.lines - 1), '\n'));
        EXPECT_EQ(mEditor->LineNumberDigits(), expected.digits) << expected.lines << " lines";
    }
}

TEST_F(ScintillaWndTest, TheLineNumberMarginKeepsItsWidthUntilItIsHiddenAndShownAgain)
{
    using S = QsciScintillaBase;
    // This width was set for the single empty line present during Init.
    const long first = Send(S::SCI_GETMARGINWIDTHN, 0);
    // 1000 lines call for 5 digits instead of 2, so a margin measured anew would have to be wider.
    mEditor->SetText(std::string(999, '\n'));
    // Showing a margin that is already shown must not measure it again.
    mEditor->ShowLineNumberMargin(true);
    EXPECT_EQ(Send(S::SCI_GETMARGINWIDTHN, 0), first);

    mEditor->ShowLineNumberMargin(false);
    EXPECT_EQ(Send(S::SCI_GETMARGINWIDTHN, 0), 0);
    EXPECT_FALSE(mEditor->IsLineNumberMarginShown());
    mEditor->ShowLineNumberMargin(true);
    // Going through hidden is what brings the new measurement; the 4 pixels are added on top of
    // the measured width.
    EXPECT_EQ(Send(S::SCI_GETMARGINWIDTHN, 0), mEditor->LineNumberMarginWidth() + 4);
    EXPECT_GT(Send(S::SCI_GETMARGINWIDTHN, 0), first);

    mEditor->ShowFoldMargin(false);
    mEditor->ShowSymbolMargin(false);
    // A hidden margin still exists; it just has width 0.
    EXPECT_EQ(Send(S::SCI_GETMARGINWIDTHN, 1), 0);
    EXPECT_EQ(Send(S::SCI_GETMARGINWIDTHN, 2), 0);
    EXPECT_FALSE(mEditor->IsSymbolMarginShown());
    EXPECT_FALSE(mEditor->IsFoldMarginShown());
}

TEST_F(ScintillaWndTest, SetTextPutsTheCaretAtTheStartAndTakesTheFocus)
{
    using S = QsciScintillaBase;
    // A widget has the focus only while its window is active, so without this the hasFocus checks
    // would fail whatever SetText does.
    mParent->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mParent.get()));
    // Focus is dropped first, so that having it afterwards can only come from SetText.
    mEditor->clearFocus();
    mEditor->SetText("first line\nsecond line\n");
    EXPECT_EQ(mEditor->GetText(), "first line\nsecond line\n");
    EXPECT_EQ(Send(S::SCI_GETCURRENTPOS), 0);
    EXPECT_TRUE(mEditor->hasFocus());

    // A null text keeps the text and still moves the caret.
    Send(S::SCI_GOTOPOS, 12);
    mEditor->clearFocus();
    mEditor->SetText(nullptr);
    EXPECT_EQ(mEditor->GetText(), "first line\nsecond line\n");
    EXPECT_EQ(Send(S::SCI_GETCURRENTPOS), 0);
    EXPECT_TRUE(mEditor->hasFocus());
}

TEST_F(ScintillaWndTest, TheFirstUndoAfterSetTextKeepsTheText)
{
    using S = QsciScintillaBase;
    mEditor->SetText("pass\n");
    // Loading a script must not itself be an undo step, or Ctrl+Z right after opening would empty
    // the editor.
    EXPECT_EQ(Send(S::SCI_CANUNDO), 0);
    QTest::keyClick(mEditor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(mEditor->GetText(), "pass\n");

    // The caret is at the start, so the key lands before "pass"; the undo that follows must take
    // back this key alone.
    QTest::keyClick(mEditor, Qt::Key_X);
    EXPECT_EQ(mEditor->GetText(), "xpass\n");
    QTest::keyClick(mEditor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(mEditor->GetText(), "pass\n");
}

TEST_F(ScintillaWndTest, TypedLineEndsAreLineFeeds)
{
    mEditor->SetText("");
    QTest::keyClicks(mEditor, "a");
    // Return is the main key and Enter the one on the keypad; both have to break the line with a
    // line feed alone.
    QTest::keyClick(mEditor, Qt::Key_Return);
    QTest::keyClicks(mEditor, "b");
    QTest::keyClick(mEditor, Qt::Key_Enter);
    EXPECT_EQ(mEditor->GetText(), "a\nb\n");
}

TEST_F(ScintillaWndTest, GetTextGivesBackALargeTextWhole)
{
    std::string text;
    // Each line mixes two-byte and three-byte UTF-8 characters, so a length counted in characters
    // instead of bytes would cut the text short. The loop stops with the first line that brings
    // the size to 3,000,000 bytes or more.
    for (int line = 0; text.size() < 3'000'000; ++line)
        text += "value_" + std::to_string(line) + " = \"\xc3\xa9t\xc3\xa9\"\t# \xe2\x82\xac\n";
    mEditor->SetText(text);
    EXPECT_EQ(mEditor->GetText(), text);
    // The other extreme, right after the large text: nothing of it may remain.
    mEditor->SetText("");
    EXPECT_EQ(mEditor->GetText(), "");
}

TEST_F(ScintillaWndTest, ABraceBeforeTheCaretIsMarkedWithItsPartner)
{
    using S = QsciScintillaBase;
    // The caret is a byte position and the brace looked at is the one before it. In "f(a)" with
    // caret 4 that is the ")" at 3, whose partner is the "(" at 1; with caret 3 it is the "a", so
    // nothing is marked.
    const struct
    {
        const char* text;
        long caret;
        bool marked;
    } cases[] = {
        {"f(a)", 4, true},   // after ")"
        {"f(a)", 2, true},   // after "("
        {"f(a))", 5, false}, // after an unmatched ")"
        {"f(a)", 3, false},  // after no brace
        {"f(a)", 0, false},  // nothing before the caret
        {"[{x}]", 5, true},  // other kinds of brace
        {"((a)", 1, false},  // an unclosed "("
    };
    for (const auto& expected : cases)
    {
        SCOPED_TRACE(std::string(expected.text) + " caret " + std::to_string(expected.caret));
        mEditor->SetText(expected.text);
        Send(S::SCI_GOTOPOS, static_cast<unsigned long>(expected.caret));
        mEditor->HighlightMatchingBrace();
        // Judged by the painted pixels. Unmarked cases follow marked ones, so a highlight left
        // over from the case before would be noticed.
        EXPECT_EQ(scintillaprobe::ShowsBraceHighlight(*mEditor), expected.marked);
    }
}

TEST_F(ScintillaWndTest, OnlyAClickInTheFoldMarginFolds)
{
    using S = QsciScintillaBase;
    mEditor->SetText("class A:\n\tdef f(self):\n\t\tpass\n\nx = 1\n");
    scintillaprobe::StyleAll(*mEditor);
    const long header = Send(S::SCI_POSITIONFROMLINE, 1) + 2;

    mEditor->ToggleFoldAtMargin(0, static_cast<int>(header));
    mEditor->ToggleFoldAtMargin(1, static_cast<int>(header));
    EXPECT_NE(Send(S::SCI_GETFOLDEXPANDED, 1), 0);

    // Checked before folding as well, so that the line found afterwards is known to come from the
    // fold.
    EXPECT_FALSE(scintillaprobe::ShowsLineBelow(*mEditor, 1));
    mEditor->ToggleFoldAtMargin(2, static_cast<int>(header));
    EXPECT_EQ(Send(S::SCI_GETFOLDEXPANDED, 1), 0);
    // The fold flags draw a line below a folded line.
    EXPECT_TRUE(scintillaprobe::ShowsLineBelow(*mEditor, 1));
    // The body is hidden while its header stays visible, which leaves something to click for
    // unfolding.
    EXPECT_EQ(Send(S::SCI_GETLINEVISIBLE, 2), 0);
    EXPECT_NE(Send(S::SCI_GETLINEVISIBLE, 1), 0);
    // The same call again unfolds: the function toggles and does not only close.
    mEditor->ToggleFoldAtMargin(2, static_cast<int>(header));
    EXPECT_NE(Send(S::SCI_GETFOLDEXPANDED, 1), 0);
    EXPECT_NE(Send(S::SCI_GETLINEVISIBLE, 2), 0);
}
} // namespace
