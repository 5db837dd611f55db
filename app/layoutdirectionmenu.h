#pragma once

#include "app/pipeline/machinepicture.h"

#include <QObject>
#include <QString>

#include <functional>

class CStateMachineDoc;
class CStateMachineView;
class QAction;
class QMenu;

// View > Layout Direction: whether the graph's states are laid out top to
// bottom or left to right, a long chain sideways. The choice is kept for each
// file in the settings, not in the file, and comes back when the file opens.
class CLayoutDirectionMenu : public QObject
{
    Q_OBJECT

public:
    // Adds the submenu to menu; graph gives the graph view once it is made.
    CLayoutDirectionMenu(QMenu& menu, CStateMachineDoc& document, std::function<CStateMachineView*()> graph,
                         QObject* parent);

    eLayoutDirection GetDirection() const { return mDirection; }

private:
    // The document's file changed: its own direction, if one is kept.
    void FollowDocument();
    void Choose(eLayoutDirection direction);
    void Show(eLayoutDirection direction);

    CStateMachineDoc& mDocument;
    std::function<CStateMachineView*()> mGraph;
    QAction* mTopToBottom = nullptr;
    QAction* mLeftToRight = nullptr;
    QString mPath;
    eLayoutDirection mDirection = eLayoutDirection::TopToBottom;
};
