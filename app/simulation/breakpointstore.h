#pragma once

#include "app/simulation/breakpoints.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CStateMachineDoc;
class cState;

// The breakpoints of the document's machine, kept in their file beside the
// machine file (NAME.stm.breakpoints): read when a machine is opened,
// written at each change, taken along when the machine is saved under a new
// name, and following the states an edit renames.
class CBreakpointStore : public QObject
{
    Q_OBJECT

public:
    CBreakpointStore(CStateMachineDoc& document, QObject* parent);

    const cBreakpoints& Get() const { return mBreakpoints; }
    void Set(const cBreakpoints& breakpoints);
    void SetBreakOnEnter(const std::string& state, bool on);

    // A new machine: its breakpoints come from its file.
    void Load();
    // The machine was edited: breakpoints of renamed states move along.
    void FollowRenames();

Q_SIGNALS:
    void Changed();
    // A file that cannot be read or written, for the status bar.
    void Message(const QString& text);

private:
    void ReadBreakpointsFile();
    void WriteBreakpointsFile();
    void RememberStateNames();
    QString BreakpointsPath() const;

    CStateMachineDoc& mDocument;
    cBreakpoints mBreakpoints;
    // Each state of the machine with the name it had at the last update, so
    // that the breakpoints follow a rename.
    std::vector<std::pair<std::weak_ptr<const cState>, std::string>> mStateNames;
};
