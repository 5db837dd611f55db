#pragma once

#include <QObject>

class CStateMachineDoc;
class CView;

// The one place that turns the document's signals into updates of its views
// (UpdateAllViews) and decides each update's sender:
//
// - an edit (a command done, undone or redone) updates every view, with no
//   sender;
// - a step (Advance, a run's steps, Step Back) and a Reset update every
//   view except the tree, with the tree as sender, so the tree is not
//   touched by stepping.
//
// The hint says which of these it was; no view reads meaning into the
// sender. New and Open are the framework's initial update, sent by the
// application once the document has its file name.
class CViewUpdateAdapter : public QObject
{
    Q_OBJECT

public:
    // tree is the view stepping leaves alone; the document and the tree must
    // outlive the adapter, which lives as long as parent.
    CViewUpdateAdapter(CStateMachineDoc& document, CView& tree, QObject* parent);
};
