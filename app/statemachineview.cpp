#include "app/statemachineview.h"

#include "app/pipeline/graphpipeline.h"
#include "app/statemachinedoc.h"
#include "graph/drawing/drawgraph.h"
#include "model/statemachine.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

// What the last update laid out, kept between updates for painting.
struct CStateMachineView::Drawing
{
    mfg::DrawGraph graph;
};

CStateMachineView::CStateMachineView(QWidget* parent)
    : QAbstractScrollArea(parent), mDrawing(std::make_unique<Drawing>())
{
    setObjectName("machineview");
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

CStateMachineView::~CStateMachineView() = default;

CStateMachineDoc* CStateMachineView::GetDocument() const
{
    return static_cast<CStateMachineDoc*>(CView::GetDocument());
}

void CStateMachineView::OnInitialUpdate()
{
    mDrawingSize = viewport()->size();
    UpdateScrollRange();
    CView::OnInitialUpdate();
}

void CStateMachineView::OnUpdate(CView*, int)
{
    ++mRefreshCount;
    // A machine the layout rejects, or text it cannot read, leaves whatever
    // part of the graph was read: the view draws that and says nothing.
    mDrawingSize = RefreshGraph(*GetDocument()->GetStateMachine(), mDrawing->graph).size;
    UpdateScrollRange();
    viewport()->update();
}

void CStateMachineView::UpdateScrollRange()
{
    const QSize page = viewport()->size();
    horizontalScrollBar()->setPageStep(page.width());
    verticalScrollBar()->setPageStep(page.height());
    horizontalScrollBar()->setSingleStep(page.width() / 10 + 1);
    verticalScrollBar()->setSingleStep(page.height() / 10 + 1);
    horizontalScrollBar()->setRange(0, std::max(0, mDrawingSize.width() - page.width()));
    verticalScrollBar()->setRange(0, std::max(0, mDrawingSize.height() - page.height()));
}

void CStateMachineView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void CStateMachineView::paintEvent(QPaintEvent* event)
{
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect part = event->rect().translated(scrolled) & QRect(QPoint(0, 0), mDrawingSize);
    if (part.isEmpty())
        return;
    // The exposed part of the drawing is painted off screen on white, then
    // copied in one go, so the window never shows it half drawn. Only that
    // part is buffered: a large machine's drawing may be far larger than
    // any window.
    const qreal ratio = devicePixelRatioF();
    QPixmap buffer(part.size() * ratio);
    buffer.setDevicePixelRatio(ratio);
    buffer.fill(Qt::white);
    {
        QPainter painter(&buffer);
        painter.translate(-part.topLeft());
        PaintGraph(painter, mDrawing->graph);
    }
    QPainter painter(viewport());
    painter.drawPixmap(part.topLeft() - scrolled, buffer);
}
