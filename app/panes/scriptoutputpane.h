#pragma once

#include <QDockWidget>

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

    QPlainTextEdit* GetText() const { return mText; }

private:
    QPlainTextEdit* mText = nullptr;
};
