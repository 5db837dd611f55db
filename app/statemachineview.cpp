#include "app/statemachineview.h"

#include "app/breakmarker.h"
#include "app/pipeline/dotsummary.h"
#include "app/pipeline/graphpipeline.h"
#include "app/pipeline/layoutqueue.h"
#include "app/pipeline/machinedrawing.h"
#include "app/statemachinedoc.h"
#include "app/updatehints.h"
#include "graph/drawer/graphdrawer.h"
#include "graph/drawing/drawcmd.h"
#include "graph/drawing/drawgraph.h"
#include "graph/drawing/drawinfo.h"
#include "graph/drawing/drawedge.h"
#include "graph/drawing/drawnode.h"
#include "model/scriptholder.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

namespace
{
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.05;
constexpr double kMaxZoom = 8.0;
// A machine's DOT text up to this size lays out in well under the wait
// budget (about 150 states): the update waits for it, so that the window
// never shows the old drawing for a moment. Larger ones go straight to the
// background.
constexpr std::size_t kQuickLayoutTextSize = 24 * 1024;
// How long an update waits for a layout it expects to be quick before it
// lets the layout finish in the background.
constexpr std::chrono::milliseconds kLayoutWaitBudget{100};
// Room kept round a state scrolled into view.
constexpr int kVisibleMargin = 16;
// The highlight round the selected state, in pixels.
constexpr int kSelectionWidth = 3;
// The Break on Enter dot: its diameter at 100 %, and the least and most it
// shrinks or grows to with the zoom, so it stays visible and never hides
// the label.
constexpr double kMarkerSize = 10.0;
constexpr double kMinMarkerSize = 6.0;
constexpr double kMaxMarkerSize = 20.0;

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}
} // namespace

CStateMachineView::CStateMachineView(QWidget* parent)
    : QAbstractScrollArea(parent), mEmptyGraph(std::make_unique<mfg::DrawGraph>()),
      mQueue(std::make_unique<CLayoutQueue>(this,
                                            [this](std::unique_ptr<CMachineDrawing> drawing, std::uint64_t ticket) {
                                                OnLayoutResult(std::move(drawing), ticket);
                                            })),
      mLatest(std::make_unique<DotSummary>())
{
    setObjectName("machineview");
    setAccessibleName(tr("State machine graph"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Keys, clicks and wheel turns on the scroll bars; the view's own
    // scrolling (following, zoom, selection) sets the values and does not
    // come through here.
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { OnScrolledByHand(); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { OnScrolledByHand(); });
}

CStateMachineView::~CStateMachineView()
{
    ShowBusy(false);
}

CStateMachineDoc* CStateMachineView::GetDocument() const
{
    return static_cast<CStateMachineDoc*>(CView::GetDocument());
}

mfg::DrawGraph& CStateMachineView::GetGraph()
{
    return mDrawing ? mDrawing->GetGraph() : *mEmptyGraph;
}

void CStateMachineView::OnInitialUpdate()
{
    mSelectedState.clear();
    mFollowSuspended = false;
    CView::OnInitialUpdate();
}

void CStateMachineView::OnUpdate(CView* sender, int hint)
{
    ++mRefreshCount;
    // An update from no view rebuilds the tree, which then has nothing
    // selected until the edit selects what it touched.
    if (sender == nullptr && !mSelectedState.empty())
    {
        mSelectedState.clear();
        viewport()->update();
    }
    if (hint == hint::kReset && mFollowSuspended)
    {
        mFollowSuspended = false;
        Q_EMIT FollowingChanged(IsFollowing());
    }
    const cStateMachine& machine = *GetDocument()->GetStateMachine();
    const std::shared_ptr<cState> current = machine.GetCurrentState();
    mCurrentState = current ? current->GetName() : std::string();
    mLatestDot.clear();
    machine.WriteDot(mLatestDot);
    mLatestDot = WithLayoutDirection(WithEdgeLabelRoom(std::move(mLatestDot)), mDirection);
    if (!machine.GetStates().empty())
        mLatestDot = WithFirstStateMark(std::move(mLatestDot), machine.GetStates().front()->GetName());
    *mLatest = SummariseDot(mLatestDot);

    if (mLayoutPending)
    {
        // The layout on its way shows the newest values when it arrives;
        // only a new structure needs a new layout.
        if (mLatest->structure == mPendingStructure)
            return;
        RequestLayout();
        return;
    }
    if (mDrawing)
    {
        const CMachineDrawing::eRelabel relabel = mDrawing->Relabel(*mLatest, DotsPerInch());
        if (relabel != CMachineDrawing::eRelabel::NeedsLayout)
        {
            if (relabel == CMachineDrawing::eRelabel::Patched)
                viewport()->update();
            FollowCurrentState();
            return;
        }
    }
    RequestLayout();
}

void CStateMachineView::RequestLayout()
{
    const bool quick = !mLayoutPending && mLatestDot.size() <= kQuickLayoutTextSize;
    mRequestedTicket = mQueue->Request(mLatestDot);
    mPendingStructure = mLatest->structure;
    mLayoutPending = true;
    if (quick)
    {
        if (std::unique_ptr<CMachineDrawing> drawing = mQueue->WaitFor(mRequestedTicket, kLayoutWaitBudget))
        {
            ShowDrawing(std::move(drawing));
            return;
        }
    }
    ShowBusy(true);
}

void CStateMachineView::OnLayoutResult(std::unique_ptr<CMachineDrawing> drawing, std::uint64_t ticket)
{
    // A newer layout has been asked for: this one shows a machine that is
    // gone, and the newer one follows.
    if (ticket != mRequestedTicket || !mLayoutPending)
    {
        ++mDiscardedLayoutCount;
        return;
    }
    ShowDrawing(std::move(drawing));
}

void CStateMachineView::ShowDrawing(std::unique_ptr<CMachineDrawing> drawing)
{
    mLayoutPending = false;
    ShowBusy(false);
    // Steps taken while it was laid out: their values go in now.
    const CMachineDrawing::eRelabel relabel = drawing->Relabel(*mLatest, DotsPerInch());
    mDrawing = std::move(drawing);
    ++mLayoutCount;
    // A machine the layout rejects, or text it cannot read, leaves whatever
    // part of the graph was read: the view draws that and says nothing.
    UpdateScrollRange();
    viewport()->update();
    if (relabel == CMachineDrawing::eRelabel::NeedsLayout && mDrawing->GetRefresh().readComplete)
    {
        RequestLayout();
        return;
    }
    if (!mSelectedState.empty())
        EnsureVisible(StateRect(mSelectedState));
    FollowCurrentState();
}

void CStateMachineView::ShowBusy(bool busy)
{
    static const QString kLayingOut = QStringLiteral("Laying out\u2026");
    auto* frame = qobject_cast<QMainWindow*>(window());
    if (busy)
    {
        viewport()->setCursor(Qt::BusyCursor);
        if (frame && frame->statusBar()->currentMessage() != kLayingOut)
        {
            // The note covers what the status bar said only while it lasts.
            mMessageBeforeBusy = frame->statusBar()->currentMessage();
            frame->statusBar()->showMessage(kLayingOut);
        }
        return;
    }
    viewport()->unsetCursor();
    if (frame && frame->statusBar()->currentMessage() == kLayingOut)
    {
        if (mMessageBeforeBusy.isEmpty())
            frame->statusBar()->clearMessage();
        else
            frame->statusBar()->showMessage(mMessageBeforeBusy);
    }
    mMessageBeforeBusy.clear();
}

int CStateMachineView::DotsPerInch() const
{
    return logicalDpiY();
}

QPoint CStateMachineView::ScrollPosition() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QSize CStateMachineView::GetDrawingSize() const
{
    return mDrawing ? mDrawing->GetRefresh().size : QSize();
}

QSize CStateMachineView::ScaledDrawingSize() const
{
    const QSize size = GetDrawingSize();
    return QSize(static_cast<int>(std::ceil(size.width() * mZoom)), static_cast<int>(std::ceil(size.height() * mZoom)));
}

void CStateMachineView::UpdateScrollRange()
{
    const QSize page = viewport()->size();
    const QSize scaled = ScaledDrawingSize();
    horizontalScrollBar()->setPageStep(page.width());
    verticalScrollBar()->setPageStep(page.height());
    horizontalScrollBar()->setSingleStep(page.width() / 10 + 1);
    verticalScrollBar()->setSingleStep(page.height() / 10 + 1);
    horizontalScrollBar()->setRange(0, std::max(0, scaled.width() - page.width()));
    verticalScrollBar()->setRange(0, std::max(0, scaled.height() - page.height()));
}

void CStateMachineView::SetZoom(double zoom, QPoint anchor)
{
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == mZoom)
        return;
    const QPointF drawingPoint = QPointF(anchor + ScrollPosition()) / mZoom;
    mZoom = zoom;
    UpdateScrollRange();
    const QPointF scrolled = drawingPoint * mZoom - QPointF(anchor);
    horizontalScrollBar()->setValue(qRound(scrolled.x()));
    verticalScrollBar()->setValue(qRound(scrolled.y()));
    viewport()->update();
}

void CStateMachineView::ZoomIn()
{
    SetZoom(mZoom * kZoomStep, viewport()->rect().center());
}

void CStateMachineView::ZoomOut()
{
    SetZoom(mZoom / kZoomStep, viewport()->rect().center());
}

void CStateMachineView::ZoomToFit()
{
    const QSize size = GetDrawingSize();
    if (size.isEmpty())
        return;
    const QSize page = viewport()->size();
    const double zoom = std::min(page.width() / double(size.width()), page.height() / double(size.height()));
    SetZoom(zoom, QPoint(0, 0));
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void CStateMachineView::ZoomToActualSize()
{
    SetZoom(1.0, viewport()->rect().center());
}

QRect CStateMachineView::StateRect(const std::string& name)
{
    if (!mDrawing || name.empty())
        return QRect();
    mfg::DrawNode* node = mDrawing->FindNode(name);
    if (node == nullptr)
        return QRect();
    const mfg::DrawInfo& shape = node->GetDrawInfo(0);
    if (shape.IsBoundsEmpty())
        return QRect();
    mfg::GraphDrawer drawer;
    drawer.Measure(mDrawing->GetGraph());
    const int* b = shape.GetBounds();
    const QRectF drawn = QRectF(QPointF(drawer.Transform({b[0], b[1]})), QPointF(drawer.Transform({b[2], b[3]})));
    const QRectF scaled(drawn.normalized().topLeft() * mZoom, drawn.normalized().size() * mZoom);
    return scaled.toAlignedRect().translated(-ScrollPosition());
}

std::string CStateMachineView::StateAt(QPoint viewportPoint)
{
    if (!mDrawing)
        return std::string();
    mfg::GraphDrawer drawer;
    const QSize size = drawer.Measure(mDrawing->GetGraph());
    const QPointF drawn = QPointF(viewportPoint + ScrollPosition()) / mZoom;
    // Layout units: y upwards from the bottom of the drawing.
    const mfg::Point p{static_cast<int>(std::floor(drawn.x())),
                       size.height() - static_cast<int>(std::floor(drawn.y()))};
    for (mfg::Node* node : mDrawing->GetGraph().GetNodes())
    {
        auto* drawable = dynamic_cast<mfg::DrawNode*>(node);
        if (drawable == nullptr)
            continue;
        const std::string name = node->GetAttribs().Get("_mfg_id");
        if (name == kFirstStateMark)
            continue;
        const mfg::DrawInfo& shape = drawable->GetDrawInfo(0);
        for (int i = 0; i < shape.GetCommandCount(); ++i)
            if (shape.GetCommand(i)->HitTest(p, 1))
                return name;
    }
    return std::string();
}

void CStateMachineView::SetLayoutDirection(eLayoutDirection direction)
{
    if (direction == mDirection)
        return;
    mDirection = direction;
    if (GetDocument() != nullptr && GetDocument()->GetStateMachine() != nullptr)
        OnUpdate(this, hint::kAny);
}

std::string CStateMachineView::ScriptNameAt(QPoint viewportPoint)
{
    if (!mDrawing || GetDocument() == nullptr || GetDocument()->GetStateMachine() == nullptr)
        return std::string();
    mfg::GraphDrawer drawer;
    const QSize size = drawer.Measure(mDrawing->GetGraph());
    const QPointF drawn = QPointF(viewportPoint + ScrollPosition()) / mZoom;
    const mfg::Point p{static_cast<int>(std::floor(drawn.x())),
                       size.height() - static_cast<int>(std::floor(drawn.y()))};
    // The k-th edge between two nodes is the k-th transition between those
    // states, in the source state's list.
    std::map<std::pair<std::string, std::string>, int> seen;
    for (mfg::Edge* edge : mDrawing->GetGraph().GetEdges())
    {
        auto* drawable = dynamic_cast<mfg::DrawEdge*>(edge);
        if (drawable == nullptr || edge->GetTail() == nullptr || edge->GetHead() == nullptr)
            continue;
        const std::string tail = edge->GetTail()->GetAttribs().Get("_mfg_id");
        const std::string head = edge->GetHead()->GetAttribs().Get("_mfg_id");
        const int occurrence = seen[{tail, head}]++;
        bool hit = false;
        for (int slot = 0; slot < mfg::kDrawSlotCount && !hit; ++slot)
        {
            if (!drawable->HasSlot(slot))
                continue;
            const mfg::DrawInfo& info = drawable->GetDrawInfo(slot);
            for (int i = 0; i < info.GetCommandCount() && !hit; ++i)
                hit = info.GetCommand(i)->HitTest(p, 3);
        }
        if (!hit)
            continue;
        const std::shared_ptr<cState> source = GetDocument()->GetStateMachine()->FindStateByName(tail);
        if (!source)
            return std::string();
        int count = 0;
        for (const std::shared_ptr<cTransition>& transition : source->GetTransitions())
        {
            const std::shared_ptr<cState> target = transition->LockTargetState();
            if (!target || target->GetName() != head || count++ != occurrence)
                continue;
            const auto* script = dynamic_cast<const cScriptHolder*>(transition.get());
            return script != nullptr ? script->GetScriptName() : std::string();
        }
        return std::string();
    }
    return std::string();
}

bool CStateMachineView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
    {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::string name = ScriptNameAt(help->pos());
        if (name.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromStdString(name), viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CStateMachineView::SelectState(const std::string& name)
{
    if (name == mSelectedState)
        return;
    mSelectedState = name;
    viewport()->update();
    if (!name.empty())
        EnsureVisible(StateRect(name));
}

void CStateMachineView::SetBreakOnEnterStates(std::vector<std::string> names)
{
    if (names == mBreakOnEnter)
        return;
    mBreakOnEnter = std::move(names);
    viewport()->update();
}

QRect CStateMachineView::BreakMarkerRect(const std::string& name)
{
    if (std::find(mBreakOnEnter.begin(), mBreakOnEnter.end(), name) == mBreakOnEnter.end())
        return QRect();
    const QRect node = StateRect(name);
    if (node.isEmpty())
        return QRect();
    // In the top left corner of the node's box, which an ellipse leaves
    // empty: clear of the label and of the current state's red outline.
    const int size = static_cast<int>(std::lround(std::clamp(kMarkerSize * mZoom, kMinMarkerSize, kMaxMarkerSize)));
    return QRect(node.topLeft(), QSize(size, size));
}

void CStateMachineView::CenterOnState(const std::string& name)
{
    const QRect rect = StateRect(name);
    if (rect.isEmpty())
        return;
    const QPoint offset = rect.center() - viewport()->rect().center();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + offset.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + offset.y());
}

void CStateMachineView::EnsureVisible(const QRect& rect)
{
    if (rect.isEmpty())
        return;
    const QRect page = viewport()->rect();
    const QRect wanted = rect.adjusted(-kVisibleMargin, -kVisibleMargin, kVisibleMargin, kVisibleMargin);
    if (page.contains(wanted))
        return;
    const auto shift = [](int low, int high, int pageLow, int pageHigh) {
        if (high - low > pageHigh - pageLow || low < pageLow)
            return low - pageLow;
        if (high > pageHigh)
            return high - pageHigh;
        return 0;
    };
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                    shift(wanted.left(), wanted.right(), page.left(), page.right()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                  shift(wanted.top(), wanted.bottom(), page.top(), page.bottom()));
}

void CStateMachineView::SetFollowing(bool follow)
{
    mFollowChosen = follow;
    mFollowSuspended = false;
    Q_EMIT FollowingChanged(IsFollowing());
    FollowCurrentState();
}

void CStateMachineView::FollowCurrentState()
{
    if (IsFollowing())
        EnsureVisible(StateRect(mCurrentState));
}

void CStateMachineView::OnScrolledByHand()
{
    if (!IsFollowing())
        return;
    mFollowSuspended = true;
    Q_EMIT FollowingChanged(false);
}

void CStateMachineView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void CStateMachineView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
    {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const int steps = event->angleDelta().y();
    if (steps != 0)
        SetZoom(steps > 0 ? mZoom * kZoomStep : mZoom / kZoomStep, event->position().toPoint());
    event->accept();
}

void CStateMachineView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const bool onState = !StateAt(at).empty();
    if (event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && !onState))
    {
        mPanning = true;
        mPanMoved = false;
        mPanButton = event->button();
        mPanFrom = at;
        viewport()->setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    mPressedAt = at;
    QAbstractScrollArea::mousePressEvent(event);
}

void CStateMachineView::mouseMoveEvent(QMouseEvent* event)
{
    if (!mPanning)
    {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    const QPoint delta = at - mPanFrom;
    if (delta.manhattanLength() == 0)
        return;
    mPanMoved = true;
    mPanFrom = at;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
    OnScrolledByHand();
    event->accept();
}

void CStateMachineView::mouseReleaseEvent(QMouseEvent* event)
{
    if (mPanning && event->button() == mPanButton)
    {
        mPanning = false;
        if (mLayoutPending)
            viewport()->setCursor(Qt::BusyCursor);
        else
            viewport()->unsetCursor();
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton)
    {
        const QPoint at = event->position().toPoint();
        const std::string name = StateAt(at);
        if (!name.empty() && (at - mPressedAt).manhattanLength() < QApplication::startDragDistance())
            Q_EMIT StateClicked(Text(name));
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CStateMachineView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        const std::string name = StateAt(event->position().toPoint());
        if (!name.empty())
        {
            Q_EMIT StateActivated(Text(name));
            event->accept();
            return;
        }
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void CStateMachineView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !mSelectedState.empty())
    {
        event->accept();
        Q_EMIT StateActivated(Text(mSelectedState));
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CStateMachineView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CStateMachineView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void CStateMachineView::paintEvent(QPaintEvent* event)
{
    const QPoint scrolled = ScrollPosition();
    const QRect part = event->rect().translated(scrolled) & QRect(QPoint(0, 0), ScaledDrawingSize());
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
        painter.scale(mZoom, mZoom);
        PaintGraph(painter, GetGraph());
    }
    QPainter painter(viewport());
    painter.drawPixmap(part.topLeft() - scrolled, buffer);
    const QRect selected = StateRect(mSelectedState);
    if (!selected.isEmpty())
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), kSelectionWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(selected.adjusted(-kSelectionWidth, -kSelectionWidth, kSelectionWidth, kSelectionWidth),
                                kSelectionWidth * 2, kSelectionWidth * 2);
    }
    for (const std::string& name : mBreakOnEnter)
    {
        const QRect marker = BreakMarkerRect(name);
        if (marker.isEmpty() || !marker.intersects(event->rect()))
            continue;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(BreakMarkerColor());
        painter.drawEllipse(QRectF(marker).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    // The pane with the keyboard focus says so, as a list or a field does.
    if (hasFocus())
    {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
    }
}
