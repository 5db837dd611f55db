#include "app/panes/scriptoutputpane.h"

#include "app/simulation/simulationcontroller.h"

#include <QFontDatabase>
#include <QPlainTextEdit>

#include <utility>

CScriptOutputPane::CScriptOutputPane(CSimulationController& simulation, QWidget* parent)
    : QDockWidget(tr("Script Output"), parent)
{
    setObjectName("scriptoutputpane");
    // The text is made the first time the pane is shown; until then what
    // scripts print is kept, as many lines as the text would keep.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            MakeText();
    });
    connect(&simulation, &CSimulationController::ScriptOutput, this, [this](const QStringList& lines) {
        if (mText != nullptr)
        {
            mText->appendPlainText(lines.join('\n'));
            return;
        }
        mPending << lines;
        if (mPending.size() > kMaximumLines)
            mPending.remove(0, mPending.size() - kMaximumLines);
    });
    connect(&simulation, &CSimulationController::ScriptOutputCleared, this, [this] {
        if (mText != nullptr)
            mText->clear();
        mPending.clear();
    });
}

QPlainTextEdit* CScriptOutputPane::GetText()
{
    MakeText();
    return mText;
}

void CScriptOutputPane::MakeText()
{
    if (mText != nullptr)
        return;
    mText = new QPlainTextEdit(this);
    mText->setObjectName("scriptoutput");
    mText->setAccessibleName(tr("Script output"));
    mText->setReadOnly(true);
    mText->setMaximumBlockCount(kMaximumLines);
    mText->setLineWrapMode(QPlainTextEdit::NoWrap);
    mText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    if (!mPending.isEmpty())
        mText->appendPlainText(std::exchange(mPending, QStringList()).join('\n'));
    setWidget(mText);
}
