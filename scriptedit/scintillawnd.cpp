#include "scriptedit/scintillawnd.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QRect>

#include <limits>

namespace
{
// Scintilla colours are 0xBBGGRR.
constexpr long kBlack = 0x000000;
constexpr long kGrey = 0x808080;

// The properties the lexers read to decide what folds. Of these, the Python
// lexer of the component knows only "fold"; the others belong to the HTML,
// ASP and C-family lexers and are kept so that the editor folds the same way
// whichever lexer it is given.
constexpr const char* kFoldProperties[] = {
    "fold",       "fold.html",         "fold.html.preprocessor",      "fold.comment",         "fold.at.else",
    "fold.flags", "fold.preprocessor", "styling.within.preprocessor", "asp.default.language",
};

constexpr const char* kPythonKeywords = "def print del pass break return yield raise import from global exec in assert "
                                        "if elif else while for try finally except or and not is lambda class";

constexpr int kLineNumberMargin = 0;
constexpr int kSymbolMargin = 1;
constexpr int kSymbolMarginWidth = 16;
constexpr int kFoldMarginWidth = 16;
constexpr unsigned long kFoldMarginMask = 0xFE000000ul;
// The text of a larger document cannot be handed out as one zero-terminated
// buffer with an int-sized length.
constexpr long kLargestTextLength = 0x7FFFFFFF;
} // namespace

CScintillaWnd::CScintillaWnd(QWidget* parent) : QsciScintilla(parent) {}

bool CScintillaWnd::Create(const QString& windowName, const QRect& rect, QWidget* parent, int controlId)
{
    if (!parent)
        return false;
    setParent(parent);
    // The sunken client edge of an edit control.
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setWindowTitle(windowName);
    setAccessibleName(windowName);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(rect);
    mControlId = controlId;
    show();
    return true;
}

void CScintillaWnd::Init()
{
    SendScintilla(SCI_CLEARDOCUMENTSTYLE);
    // No effect in this Scintilla: styles always take the whole byte.
    SendScintilla(SCI_SETSTYLEBITS, 7);
    SendScintilla(SCI_SETINDENTATIONGUIDES, 1);
    SendScintilla(SCI_SETTABWIDTH, 3);
    SendScintilla(SCI_SETINDENT, 3);
    SendScintilla(SCI_SETCARETPERIOD, 400);
    // A line is drawn below each folded line.
    SendScintilla(SCI_SETFOLDFLAGS, SC_FOLDFLAG_LINEAFTER_CONTRACTED);
    SendScintilla(SCI_SETMARGINMASKN, kFoldMargin, static_cast<long>(kFoldMarginMask));
    // Only insertions and deletions are reported as modifications.
    SendScintilla(SCI_SETMODEVENTMASK, SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT);
    SendScintilla(SCI_SETMARGINSENSITIVEN, kFoldMargin, 1);
    DefineFoldMarkers();
    SendScintilla(SCI_SETVIEWWS, SCWS_VISIBLEALWAYS);
    SendScintilla(SCI_SETWHITESPACEFORE, 1, kGrey);
    SetPythonStyles();
    SendScintilla(SCI_CONVERTEOLS, SC_EOL_LF);
    SendScintilla(SCI_SETEOLMODE, SC_EOL_LF);
    SendScintilla(SCI_MARKERDEFINE, 0, SC_MARK_CIRCLE);
    ShowLineNumberMargin(true);
    ShowFoldMargin(true);
    ShowSymbolMargin(true);
    SendScintilla(SCI_SETLEXER, SCLEX_PYTHON);
    // The lexer made by SCI_SETLEXER reads only the properties set after it:
    // sent earlier, "fold" would never reach it and nothing would fold.
    SetFoldProperties();
    SendScintilla(SCI_SETKEYWORDS, 0ul, kPythonKeywords);
}

void CScintillaWnd::DefineFoldMarkers()
{
    // Only plus and minus signs at the fold points; the lines that join them
    // stay blank.
    SendScintilla(SCI_MARKERDEFINE, SC_MARKNUM_FOLDEROPEN, SC_MARK_MINUS);
    SendScintilla(SCI_MARKERDEFINE, SC_MARKNUM_FOLDER, SC_MARK_PLUS);
    SendScintilla(SCI_MARKERDEFINE, SC_MARKNUM_FOLDERSUB, SC_MARK_EMPTY);
    SendScintilla(SCI_MARKERDEFINE, SC_MARKNUM_FOLDERTAIL, SC_MARK_EMPTY);
    SendScintilla(SCI_MARKERDEFINE, SC_MARKNUM_FOLDEREND, SC_MARK_EMPTY);
    SendScintilla(SCI_MARKERDEFINE, SC_MARKNUM_FOLDEROPENMID, SC_MARK_EMPTY);
    SendScintilla(SCI_MARKERDEFINE, SC_MARKNUM_FOLDERMIDTAIL, SC_MARK_EMPTY);
}

void CScintillaWnd::SetPythonStyles()
{
    struct Style
    {
        int number;
        long foreground;
        long background;
        bool bold;
        bool italic;
    };
    // Keywords, single-quoted and triple-quoted strings keep the component's
    // colours; a background of -1 keeps the component's background.
    constexpr Style kStyles[] = {
        {0, kBlack, -1, false, false},        // default
        {2, 0x808000, -1, false, false},      // number
        {3, 0x008080, -1, false, false},      // double-quoted string
        {13, kBlack, 0x008080, false, false}, // unterminated string
        {8, 0x800000, -1, true, false},       // class name
        {9, 0x808000, -1, true, false},       // function name
        {10, kBlack, -1, false, false},       // operator
        {11, kBlack, -1, false, false},       // identifier
        {12, kGrey, -1, false, true},         // block comment
        {1, 0x008000, -1, false, true},       // line comment
    };
    for (const Style& style : kStyles)
    {
        const auto number = static_cast<unsigned long>(style.number);
        SendScintilla(SCI_STYLESETFORE, number, style.foreground);
        if (style.background >= 0)
            SendScintilla(SCI_STYLESETBACK, number, style.background);
        if (style.bold)
            SendScintilla(SCI_STYLESETBOLD, number, 1);
        if (style.italic)
            SendScintilla(SCI_STYLESETITALIC, number, 1);
    }
    SendScintilla(SCI_STYLESETBACK, STYLE_BRACELIGHT, 0x808000);
}

void CScintillaWnd::SetFoldProperties()
{
    for (const char* key : kFoldProperties)
        SendScintilla(SCI_SETPROPERTY, key, "1");
}

void CScintillaWnd::SetText(const char* text)
{
    if (text)
    {
        // The history is emptied afterwards anyway; not recording the text
        // spares a copy of all of it.
        SendScintilla(SCI_SETUNDOCOLLECTION, 0);
        SendScintilla(SCI_SETTEXT, 0ul, text);
        SendScintilla(SCI_SETUNDOCOLLECTION, 1);
        SendScintilla(SCI_EMPTYUNDOBUFFER);
    }
    SendScintilla(SCI_GOTOPOS, 0);
    setFocus(Qt::OtherFocusReason);
}

std::string CScintillaWnd::GetText() const
{
    const long length = SendScintilla(SCI_GETLENGTH);
    if (length < 0 || length >= kLargestTextLength)
        return {};
    // SCI_GETTEXT writes the text and a terminating zero.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendScintilla(SCI_GETTEXT, static_cast<unsigned long>(length) + 1, static_cast<void*>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void CScintillaWnd::HighlightMatchingBrace()
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long before = caret - 1;
    const long match = SendScintilla(SCI_BRACEMATCH, static_cast<unsigned long>(before), 0L);
    if (match < 0)
        SendScintilla(SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(-1L), -1L);
    else
        SendScintilla(SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(before), match);
}

void CScintillaWnd::ToggleFoldAtMargin(int margin, int position)
{
    if (margin != kFoldMargin)
        return;
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    SendScintilla(SCI_TOGGLEFOLD, static_cast<unsigned long>(line));
}

int CScintillaWnd::LineNumberDigits() const
{
    long lines = SendScintilla(SCI_GETLINECOUNT);
    int digits = 1;
    while (lines > 0)
    {
        lines /= 10;
        ++digits;
    }
    return digits;
}

int CScintillaWnd::LineNumberMarginWidth() const
{
    const long digitWidth = SendScintilla(SCI_TEXTWIDTH, static_cast<uintptr_t>(STYLE_LINENUMBER), "9");
    return (LineNumberDigits() + 1) * static_cast<int>(digitWidth);
}

void CScintillaWnd::ShowLineNumberMargin(bool show)
{
    if (show == mLineNumbersShown)
        return;
    SendScintilla(SCI_SETMARGINWIDTHN, kLineNumberMargin, show ? LineNumberMarginWidth() + 4L : 0L);
    mLineNumbersShown = show;
}

void CScintillaWnd::ShowSymbolMargin(bool show)
{
    mSymbolMarginShown = show;
    SendScintilla(SCI_SETMARGINWIDTHN, kSymbolMargin, show ? long{kSymbolMarginWidth} : 0L);
}

void CScintillaWnd::ShowFoldMargin(bool show)
{
    mFoldMarginShown = show;
    SendScintilla(SCI_SETMARGINWIDTHN, kFoldMargin, show ? long{kFoldMarginWidth} : 0L);
}

void CScintillaWnd::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier && !isListActive() && !isCallTipActive())
    {
        // Left unhandled, the key reaches the dialog, which cancels.
        event->ignore();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::ControlModifier)
    {
        if (auto* dialog = qobject_cast<QDialog*>(window()))
        {
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
            {
                if (button->isDefault() && button->isEnabled())
                {
                    button->click();
                    return;
                }
            }
        }
    }
    if (key == Qt::Key_Tab && modifiers == Qt::ControlModifier)
    {
        QWidget::focusNextPrevChild(true);
        return;
    }
    if (key == Qt::Key_Backtab && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
    {
        QWidget::focusNextPrevChild(false);
        return;
    }
    QsciScintilla::keyPressEvent(event);
}
