#pragma once

#include <Qsci/qsciscintilla.h>

#include <QString>

#include <string>

class QKeyEvent;
class QRect;
class QWidget;

// The script editor's editing window: the Scintilla component set up for
// Python (lexer, keywords, colours, fold margin, line numbers, visible white
// space, tabs of three columns, line-feed line ends). Everything it does is a
// Scintilla message sent through SendScintilla with its published number; the
// dialog that hosts it forwards the component's update-UI and margin-click
// notifications to HighlightMatchingBrace and ToggleFoldAtMargin.
//
// This header needs Qt's signal and slot keywords; translation units built
// with QT_NO_KEYWORDS (those that include Python) must not include it.
class CScintillaWnd : public QsciScintilla
{
    Q_OBJECT

public:
    // Notifications the hosting dialog forwards (Scintilla's own numbers).
    static constexpr int kUpdateUiNotification = 2007;
    static constexpr int kMarginClickNotification = 2010;
    // The margin that shows the folding markers.
    static constexpr int kFoldMargin = 2;

    explicit CScintillaWnd(QWidget* parent = nullptr);

    // Places the window in rect of parent, shown, reachable with Tab, named
    // windowName (its title and accessible name) and known by controlId.
    // True once the window is there.
    bool Create(const QString& windowName, const QRect& rect, QWidget* parent, int controlId);
    int GetControlId() const { return mControlId; }

    // The Python set-up; once, right after Create, before any text is set.
    void Init();

    // Replaces the text unless text is null, moves the caret to the start and
    // takes the keyboard focus. The text set cannot be undone: the first
    // Ctrl+Z must not empty the editor.
    void SetText(const char* text);
    void SetText(const std::string& text) { SetText(text.c_str()); }
    // The whole text, as stored by the component (line feeds as typed).
    // Empty for a length the component cannot hand out.
    std::string GetText() const;

    // Marks the brace before the caret and its partner, or clears the marks
    // when that character is no brace or has no partner.
    void HighlightMatchingBrace();
    // A click in the fold margin folds or unfolds the block whose header is
    // the line at position; clicks in other margins do nothing.
    void ToggleFoldAtMargin(int margin, int position);

    // One more than the number of decimal digits of the line count.
    int LineNumberDigits() const;
    int LineNumberMarginWidth() const;
    // Margin 0 shows line numbers; asking for the state it already has
    // leaves its width alone.
    void ShowLineNumberMargin(bool show);
    void ShowSymbolMargin(bool show);
    void ShowFoldMargin(bool show);
    bool IsLineNumberMarginShown() const { return mLineNumbersShown; }
    bool IsSymbolMarginShown() const { return mSymbolMarginShown; }
    bool IsFoldMarginShown() const { return mFoldMarginShown; }

protected:
    // Tab and Enter belong to the script, so the dialog's keys come another
    // way: Escape (with no list or tip open) cancels the dialog, Ctrl+Enter
    // presses its default button, Ctrl+Tab and Ctrl+Shift+Tab leave the
    // editor for the next or previous control.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DefineFoldMarkers();
    void SetPythonStyles();
    void SetFoldProperties();

    int mControlId = 0;
    bool mLineNumbersShown = false;
    bool mSymbolMarginShown = true;
    bool mFoldMarginShown = false;
};
