#pragma once

#include <QDockWidget>
#include <QStringList>

class CSimulationController;
class QPlainTextEdit;

// View > Script Output: what scripts printed since the Reset, in order, each
// line after the number of the step that printed it. Scripts still print to
// standard output as well.
class CScriptOutputPane : public QDockWidget
{
    Q_OBJECT

public:
    // The oldest lines go once the pane holds this many.
    static constexpr int kMaximumLines = 100000;

    CScriptOutputPane(CSimulationController& simulation, QWidget* parent);

    // The text, made now if the pane has not been shown yet.
    QPlainTextEdit* GetText();

private:
    void MakeText();

    QPlainTextEdit* mText = nullptr;
    // What scripts printed before the text was made.
    QStringList mPending;
};
