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
    mPictureValid = false;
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

const QPixmap& CStateMachineView::Picture()
{
    if (!mPictureValid)
    {
        const qreal ratio = devicePixelRatioF();
        mPicture = QPixmap(mDrawingSize * ratio);
        mPicture.setDevicePixelRatio(ratio);
        mPicture.fill(Qt::white);
        QPainter painter(&mPicture);
        PaintGraph(painter, mDrawing->graph);
        mPictureValid = true;
    }
    return mPicture;
}

void CStateMachineView::paintEvent(QPaintEvent* event)
{
    if (mDrawingSize.isEmpty())
        return;
    QPainter painter(viewport());
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QRect exposed = event->rect().translated(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QPixmap& picture = Picture();
    const QRect part = exposed & QRect(QPoint(0, 0), mDrawingSize);
    const qreal ratio = picture.devicePixelRatio();
    painter.drawPixmap(part, picture,
                       QRectF(part.topLeft() * ratio, part.size() * ratio).toRect());
}
