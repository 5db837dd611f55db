#include "app/simulation/breakpointstore.h"

#include "app/statemachinedoc.h"
#include "model/machinefile.h"
#include "model/safesave.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <QFile>

#include <map>

namespace
{
QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}
} // namespace

CBreakpointStore::CBreakpointStore(CStateMachineDoc& document, QObject* parent) : QObject(parent), mDocument(document)
{
    // A machine saved under a new name takes its breakpoints along.
    connect(&mDocument, &CDocument::TitleChanged, this, [this] {
        if (!mDocument.GetPathName().isEmpty() && !mBreakpoints.IsEmpty() && !QFile::exists(BreakpointsPath()))
            WriteBreakpointsFile();
    });
}

void CBreakpointStore::Set(const cBreakpoints& breakpoints)
{
    mBreakpoints = breakpoints;
    WriteBreakpointsFile();
    Q_EMIT Changed();
}

void CBreakpointStore::SetBreakOnEnter(const std::string& state, bool on)
{
    cBreakpoints changed = mBreakpoints;
    changed.SetBreakOnEnter(state, on);
    Set(changed);
}

void CBreakpointStore::Load()
{
    RememberStateNames();
    ReadBreakpointsFile();
}

void CBreakpointStore::RememberStateNames()
{
    mStateNames.clear();
    for (const std::shared_ptr<cState>& state : mDocument.GetStateMachine()->GetStates())
        mStateNames.emplace_back(state, state->GetName());
}

void CBreakpointStore::FollowRenames()
{
    std::map<std::string, std::string> renames;
    for (const auto& [state, name] : mStateNames)
        if (const std::shared_ptr<const cState> alive = state.lock(); alive && alive->GetName() != name)
            renames[name] = alive->GetName();
    RememberStateNames();
    if (renames.empty())
        return;
    cBreakpoints renamed = mBreakpoints;
    renamed.RenameStates(renames);
    Set(renamed);
}

QString CBreakpointStore::BreakpointsPath() const
{
    return mDocument.GetPathName() + ".breakpoints";
}

void CBreakpointStore::ReadBreakpointsFile()
{
    mBreakpoints.Clear();
    if (!mDocument.GetPathName().isEmpty())
    {
        // Read as the machine file is: never a pipe or a device, never more
        // than a breakpoints file can be; the machine opens regardless.
        std::string text;
        std::string problem;
        const eSideFile read = ReadSideFile(QFile::encodeName(BreakpointsPath()).toStdString(), text, problem);
        if (read == eSideFile::Refused || (read == eSideFile::Read && !mBreakpoints.Read(text, problem)))
            Q_EMIT Message(tr("Cannot read the breakpoints %1: %2").arg(BreakpointsPath(), Text(problem)));
    }
    Q_EMIT Changed();
}

void CBreakpointStore::WriteBreakpointsFile()
{
    if (mDocument.GetPathName().isEmpty())
        return;
    if (mBreakpoints.IsEmpty())
    {
        QFile::remove(BreakpointsPath());
        return;
    }
    std::string error;
    if (!SaveTextToFile(mBreakpoints.Write(), BreakpointsPath().toStdString(), error))
        Q_EMIT Message(Text(error));
}
