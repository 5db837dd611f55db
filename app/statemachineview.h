#pragma once

#include "app/docview.h"

#include <QAbstractScrollArea>

#include <memory>

class CStateMachineDoc;

// The right pane: the machine drawn as a laid-out graph, at the top left on
// white, scrollable over the drawing's full size. Every update lays the
// machine out afresh; painting draws the exposed part off screen and copies it.
class CStateMachineView : public QAbstractScrollArea, public CView
{
    Q_OBJECT

public:
    explicit CStateMachineView(QWidget* parent);
    ~CStateMachineView() override;

    CStateMachineDoc* GetDocument() const;

    void OnInitialUpdate() override;
    // Lays out the machine and repaints, whoever sent the update.
    void OnUpdate(CView* sender, int hint) override;

    // The size of the last laid-out drawing, in pixels.
    QSize GetDrawingSize() const { return mDrawingSize; }
    // How many times the machine has been laid out.
    int GetRefreshCount() const { return mRefreshCount; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Drawing;

    void UpdateScrollRange();

    std::unique_ptr<Drawing> mDrawing;
    QSize mDrawingSize;
    int mRefreshCount = 0;
};
