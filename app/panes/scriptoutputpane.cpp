/*
 * Wraps one read-only text box in a dock and leaves the rest to two signals of the simulation: one
 * appends each batch of lines, the other empties the box.
 */
#include "app/panes/scriptoutputpane.h"

#include "app/simulation/simulationcontroller.h"

#include <QFontDatabase>
#include <QPlainTextEdit>

CScriptOutputPane::CScriptOutputPane(CSimulationController& simulation, QWidget* parent)
    : QDockWidget(tr("Script Output"), parent)
{
    setObjectName("scriptoutputpane");
    mText = new QPlainTextEdit(this);
    mText->setObjectName("scriptoutput");
    mText->setAccessibleName(tr("Script output"));
    mText->setReadOnly(true);
    mText->setMaximumBlockCount(kMaximumLines);
    mText->setLineWrapMode(QPlainTextEdit::NoWrap);
    mText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setWidget(mText);

    // With the text box as context object, the connection ends when the box is destroyed.
    connect(&simulation, &CSimulationController::ScriptOutput, mText,
            [this](const QStringList& lines) { mText->appendPlainText(lines.join('\n')); });
    connect(&simulation, &CSimulationController::ScriptOutputCleared, mText, &QPlainTextEdit::clear);
}
