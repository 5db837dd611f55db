#include "app/layoutdirectionmenu.h"

#include "app/statemachinedoc.h"
#include "app/statemachineview.h"

#include <QActionGroup>
#include <QMenu>
#include <QSettings>

namespace
{

// File path -> "LR"; a file laid out top to bottom has no entry.
constexpr const char* kKept = "View/LayoutDirections";

QVariantMap Kept()
{
    return QSettings().value(kKept).toMap();
}

} // namespace

CLayoutDirectionMenu::CLayoutDirectionMenu(QMenu& menu, CStateMachineDoc& document,
                                           std::function<CStateMachineView*()> graph, QObject* parent)
    : QObject(parent), mDocument(document), mGraph(std::move(graph))
{
    QMenu* directions = menu.addMenu(tr("Layout &Direction"));
    directions->setObjectName("layoutdirection");
    auto* group = new QActionGroup(directions);
    mTopToBottom = directions->addAction(tr("&Top to Bottom"));
    mLeftToRight = directions->addAction(tr("&Left to Right"));
    for (QAction* action : {mTopToBottom, mLeftToRight})
    {
        action->setCheckable(true);
        group->addAction(action);
    }
    mTopToBottom->setChecked(true);
    connect(mTopToBottom, &QAction::triggered, this, [this] { Choose(eLayoutDirection::TopToBottom); });
    connect(mLeftToRight, &QAction::triggered, this, [this] { Choose(eLayoutDirection::LeftToRight); });
    connect(&mDocument, &CDocument::TitleChanged, this, &CLayoutDirectionMenu::FollowDocument);
}

void CLayoutDirectionMenu::FollowDocument()
{
    const QString path = mDocument.GetPathName();
    if (path == mPath)
        return;
    const bool wasUntitled = mPath.isEmpty();
    mPath = path;
    const QVariantMap kept = Kept();
    if (kept.contains(path))
        Show(eLayoutDirection::LeftToRight);
    else if (wasUntitled && !path.isEmpty())
        // A machine saved for the first time keeps the direction it was
        // drawn in.
        Choose(mDirection);
    else
        Show(eLayoutDirection::TopToBottom);
}

void CLayoutDirectionMenu::Choose(eLayoutDirection direction)
{
    if (!mPath.isEmpty())
    {
        QVariantMap kept = Kept();
        const QVariantMap before = kept;
        if (direction == eLayoutDirection::LeftToRight)
            kept.insert(mPath, QStringLiteral("LR"));
        else
            kept.remove(mPath);
        // Settings are written only when what they keep changes: opening
        // a file drawn top to bottom writes nothing.
        if (kept != before)
            QSettings().setValue(kKept, kept);
    }
    Show(direction);
}

void CLayoutDirectionMenu::Show(eLayoutDirection direction)
{
    mDirection = direction;
    (direction == eLayoutDirection::LeftToRight ? mLeftToRight : mTopToBottom)->setChecked(true);
    if (CStateMachineView* graph = mGraph())
        graph->SetLayoutDirection(direction);
}
