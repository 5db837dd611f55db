#pragma once

#include <QObject>

class CMainFrame;
class CStateMachineDoc;
class QLabel;
struct cMachineFinding;

// View > Coverage and Machine > Check Machine: what the steps since the
// Reset reached, shown on the drawing and in the status bar, and what the
// machine's structure says can never work, listed in a dialog whose lines
// select the item they are about.
class CInsightCommands : public QObject
{
    Q_OBJECT

public:
    // The frame's views and simulation must exist.
    CInsightCommands(CMainFrame& frame, CStateMachineDoc& document);

    // Carries out one of its commands; false for another number.
    bool OnCommand(int id);

    bool IsCoverageShown() const { return mCoverageShown; }

private:
    void SetCoverageShown(bool shown);
    // Takes the coverage counted so far to the drawing and the status bar.
    void UpdateCoverage();
    void OnCheckMachine();
    void ShowFinding(const cMachineFinding& finding);

    CMainFrame& mFrame;
    CStateMachineDoc& mDocument;
    QLabel* mCoveragePane = nullptr;
    bool mCoverageShown = false;
};
