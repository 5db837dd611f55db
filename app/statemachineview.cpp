#include "app/statemachineview.h"

#include "app/breakmarker.h"
#include "app/pipeline/coveragelook.h"
#include "app/pipeline/dotsummary.h"
#include "app/pipeline/layoutprogress.h"
#include "app/pipeline/graphpipeline.h"
#include "app/pipeline/layoutqueue.h"
#include "app/pipeline/machinedrawing.h"
#include "app/statemachinedoc.h"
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

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.05;
constexpr double kMaxZoom = 8.0;
// A machine's DOT text up to this size (about 150 states) lays out in a
// moment: the window keeps its last drawing until the new one is there, and
// says nothing. Larger ones say "Laying out…" at once.
constexpr std::size_t kQuickLayoutTextSize = 24 * 1024;
// A machine with more states than this says at once how many are being
// laid out, so that the wait is explained.
constexpr int kManyStates = 1000;
// After this long a layout shows how long it has run, and a Stop button.
constexpr int kProgressAfterMs = 1000;
// A step running this long has its own note in the status bar, which the
// layout's progress leaves alone.
constexpr int kLongStepMs = 500;
// A value too wide for its box asks for a layout at most this often.
constexpr int kWideningIntervalMs = 1000;
// Room kept round a state scrolled into view.
constexpr int kVisibleMargin = 16;
// The highlight round the selected state, in pixels.
constexpr int kSelectionWidth = 3;
// The Break on Enter dot: its diameter at 100 %, and the least and most it
// shrinks or grows to with the zoom, so it stays visible and never hides
// the label.
constexpr double kMarkerSize = 10.0;
// Reached at a zoom of 0.6; below that the dot no longer shrinks with the drawing.
constexpr double kMinMarkerSize = 6.0;
constexpr double kMaxMarkerSize = 20.0;

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

QString StatesText(int states)
{
    return QString::fromStdString(CountOfStates(states));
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
    mProgressTimer.setInterval(kProgressAfterMs);
    // The first note must not come a moment before the second is full.
    mProgressTimer.setTimerType(Qt::PreciseTimer);
    connect(&mProgressTimer, &QTimer::timeout, this, [this] { ShowProgress(); });
    mWhenDrawnTimer.setSingleShot(true);
    connect(&mWhenDrawnTimer, &QTimer::timeout, this, [this] { FinishWhenDrawn(); });
    mWideningTimer.setSingleShot(true);
    connect(&mWideningTimer, &QTimer::timeout, this, [this] { OnWideningDue(); });
}

// Takes the busy note out of the main window's status bar, which may outlive this view.
CStateMachineView::~CStateMachineView()
{
    ShowBusy(false);
}

// The cast is unchecked: this view must only be attached to a CStateMachineDoc.
CStateMachineDoc* CStateMachineView::GetDocument() const
{
    return static_cast<CStateMachineDoc*>(CView::GetDocument());
}

// The reference is good only until ShowDrawing replaces the drawing, so callers should not keep it
// across updates.
mfg::DrawGraph& CStateMachineView::GetGraph()
{
    return mDrawing ? mDrawing->GetGraph() : *mEmptyGraph;
}

// The selection and the suspended following belong to the machine shown before, so both go before
// the base class carries on.
void CStateMachineView::OnInitialUpdate()
{
    mSelectedState.clear();
    mFollowSuspended = false;
    CView::OnInitialUpdate();
}

void CStateMachineView::OnUpdate(CView*, eUpdateHint hint)
{
    ++mRefreshCount;
    // Anything but a step may rename or remove the selected state: the tree
    // says again what is selected once the edit is shown.
    if (hint != eUpdateHint::Stepped && hint != eUpdateHint::Reset && !mSelectedState.empty())
    {
        mSelectedState.clear();
        viewport()->update();
    }
    if (hint == eUpdateHint::Reset && mFollowSuspended)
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
    std::optional<FiredEdge> fired = FiredEdgeOf(machine);
    const bool litChanged = fired != mFiredEdge;
    mFiredEdge = std::move(fired);

    if (mLatest->nodes.empty())
    {
        // Nothing to lay out: the empty machine shows at once, and whatever
        // layout was on its way is abandoned.
        mQueue->Abandon();
        mWideningTimer.stop();
        mLayoutPending = false;
        ShowBusy(false);
        mNotLaidOut = false;
        mDrawing = CMachineDrawing::Empty();
        UpdateScrollRange();
        viewport()->update();
        FinishWhenDrawn();
        return;
    }
    // The drawing on screen shows what it can at once, the layout on its way
    // or not: the current labels and the red outline where the states are
    // drawn now.
    if (mDrawing)
    {
        const CMachineDrawing::eRelabel relabel =
            mDrawing->Relabel(*mLatest, DotsPerInch(), CMachineDrawing::eMisfit::ShowAnyway);
        if (relabel != CMachineDrawing::eRelabel::Unchanged)
            viewport()->update();
        if (relabel != CMachineDrawing::eRelabel::NeedsLayout)
        {
            // The drawing shows the machine as it is (an edit undone, values
            // back within their boxes after a Reset): a layout on its way
            // that nobody asked for by name would only move it.
            if (mLayoutPending && !mPendingAskedFor)
            {
                mQueue->Abandon();
                mLayoutPending = false;
                ShowBusy(false);
            }
            LightEdge(mDrawing->GetGraph(), mFiredEdge);
            if (mCoverage)
                ShowCoverage(mDrawing->GetGraph(), machine, mCoverage.get());
            if (litChanged)
                viewport()->update();
            FollowCurrentState();
            return;
        }
    }
    OnNeedsLayout();
    FollowCurrentState();
}

void CStateMachineView::OnNeedsLayout()
{
    if (mLayoutPending && mLatest->structure == mPendingStructure)
    {
        // The layout on its way shows the newest values when it arrives.
        return;
    }
    // The user stopped the layout of this machine: steps do not ask for it
    // again, an edit or Lay Out Again does.
    if (mStopped && mLatest->structure == mStoppedStructure)
        return;
    if (mDrawing && mDrawing->HasStructure(mLatest->structure))
    {
        // The same machine again: a drawing the layout rejected stays as it
        // is; one whose texts outgrew their boxes is laid out again soon.
        const GraphRefresh& refresh = mDrawing->GetRefresh();
        if (refresh.layoutError.empty() && refresh.readComplete)
            RequestWiderLayout();
        return;
    }
    RequestLayout();
}

void CStateMachineView::RequestWiderLayout()
{
    if (mLayoutPending || mWideningTimer.isActive())
        return;
    const qint64 since = mSinceRequest.isValid() ? mSinceRequest.elapsed() : kWideningIntervalMs;
    if (since >= kWideningIntervalMs)
    {
        RequestLayout();
        return;
    }
    mWideningTimer.start(static_cast<int>(kWideningIntervalMs - since));
}

void CStateMachineView::OnWideningDue()
{
    // The values may have shrunk back meanwhile (a Reset, a step back).
    if (mLayoutPending || !mDrawing ||
        mDrawing->Relabel(*mLatest, DotsPerInch(), CMachineDrawing::eMisfit::ShowAnyway) !=
            CMachineDrawing::eRelabel::NeedsLayout)
        return;
    RequestLayout();
}

void CStateMachineView::RequestLayout()
{
    mWideningTimer.stop();
    if (mLatest->nodes.empty())
        return;
    if (mLayoutPending)
        ++mDiscardedLayoutCount;
    mRequestedTicket = mQueue->Request(mLatestDot, LayoutOptions{.valueRoom = true, .dotsPerInch = DotsPerInch()});
    mPendingStructure = mLatest->structure;
    mPendingStates = static_cast<int>(mLatest->nodes.size());
    mLayoutPending = true;
    mPendingAskedFor = false;
    mStopped = false;
    mLayoutClock.start();
    mSinceRequest.start();
    mProgressTimer.start();
    if (mPendingStates > kManyStates)
    {
        ShowBusy(true);
        SetStatus(tr("Laying out %1\u2026").arg(StatesText(mPendingStates)));
    }
    else if (mLatestDot.size() > kQuickLayoutTextSize)
    {
        ShowBusy(true);
        SetStatus(tr("Laying out\u2026"));
    }
}

int CStateMachineView::GetStartedLayoutCount() const
{
    return mQueue->GetStartedCount();
}

void CStateMachineView::StopLayout()
{
    if (!mLayoutPending)
        return;
    mQueue->Abandon();
    mLayoutPending = false;
    mStopped = true;
    mStoppedStructure = mPendingStructure;
    ShowBusy(false);
    FinishWhenDrawn();
    // Nothing drawn yet (or only the empty machine New gave): the view says
    // why it stays empty.
    if (!mDrawing || mDrawing->GetGraph().GetNodes().empty())
        mNotLaidOut = true;
    viewport()->update();
}

void CStateMachineView::LayOutAgain()
{
    mNotLaidOut = false;
    RequestLayout();
    mPendingAskedFor = true;
    viewport()->update();
}

void CStateMachineView::WhenDrawn(int budgetMs, std::function<void()> then)
{
    mWhenDrawn = std::move(then);
    if (!mLayoutPending || mLatestDot.size() > kQuickLayoutTextSize)
    {
        FinishWhenDrawn();
        return;
    }
    mWhenDrawnTimer.start(budgetMs);
}

void CStateMachineView::FinishWhenDrawn()
{
    mWhenDrawnTimer.stop();
    if (!mWhenDrawn)
        return;
    // Through the event queue: what it does (a window shown, a message box)
    // must not run inside the view's own update.
    std::function<void()> then = std::move(mWhenDrawn);
    mWhenDrawn = nullptr;
    QTimer::singleShot(0, this, std::move(then));
}

QString CStateMachineView::GetNote() const
{
    return mNotLaidOut && !mLayoutPending ? tr("Not laid out: Machine > Lay Out Again") : QString();
}

void CStateMachineView::OnLayoutResult(std::unique_ptr<CMachineDrawing> drawing, std::uint64_t ticket)
{
    // A newer layout has been asked for, or this one was stopped: it shows
    // a machine that is gone.
    if (ticket != mRequestedTicket || !mLayoutPending)
        return;
    ShowDrawing(std::move(drawing));
}

void CStateMachineView::ShowDrawing(std::unique_ptr<CMachineDrawing> drawing)
{
    mLayoutPending = false;
    mNotLaidOut = false;
    ShowBusy(false);
    // The drawing was laid out with room for the values; the values
    // themselves, and the steps taken while it was laid out, go in now.
    const CMachineDrawing::eRelabel relabel =
        drawing->Relabel(*mLatest, DotsPerInch(), CMachineDrawing::eMisfit::ShowAnyway);
    LightEdge(drawing->GetGraph(), mFiredEdge);
    if (mCoverage)
        ShowCoverage(drawing->GetGraph(), *GetDocument()->GetStateMachine(), mCoverage.get());
    mDrawing = std::move(drawing);
    ++mLayoutCount;
    // A machine the layout rejects, or text it cannot read, leaves whatever
    // part of the graph was read: the view draws that and says nothing.
    UpdateScrollRange();
    viewport()->update();
    if (!mSelectedState.empty())
        EnsureVisible(StateRect(mSelectedState));
    FollowCurrentState();
    if (relabel == CMachineDrawing::eRelabel::NeedsLayout)
        OnNeedsLayout();
    FinishWhenDrawn();
}

void CStateMachineView::SetStatus(const QString& message)
{
    auto* frame = qobject_cast<QMainWindow*>(window());
    if (!frame)
        return;
    const QString shown = frame->statusBar()->currentMessage();
    // The note covers what the status bar said only while it lasts.
    if (mBusyMessage.isEmpty() || shown != mBusyMessage)
        mMessageBeforeBusy = shown;
    mBusyMessage = message;
    frame->statusBar()->showMessage(message);
}

void CStateMachineView::ShowProgress()
{
    if (!mLayoutPending)
    {
        mProgressTimer.stop();
        return;
    }
    const qint64 seconds = mLayoutClock.elapsed() / 1000;
    if (seconds < 1)
        return;
    ShowBusy(true);
    MakeStopControls();
    // A step that takes long says so, and that Esc stops it: that note
    // stays while it lasts.
    const bool longStep = mStepClock.isValid() && mStepClock.elapsed() >= kLongStepMs;
    if (!longStep)
        SetStatus(tr("Laying out %1\u2026 %2 s").arg(StatesText(mPendingStates)).arg(seconds));
    if (mStopButton)
        mStopButton->show();
    SyncStopKey();
}

void CStateMachineView::MakeStopControls()
{
    auto* frame = qobject_cast<QMainWindow*>(window());
    if (!frame || mStopButton)
        return;
    auto* button = new QPushButton(tr("Stop"), frame->statusBar());
    button->setObjectName("stoplayout");
    button->setToolTip(tr("Stop the layout; the last drawing stays (Esc)"));
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    connect(button, &QPushButton::clicked, this, &CStateMachineView::StopLayout);
    frame->statusBar()->addPermanentWidget(button);
    mStopButton = button;

    // Esc stops a running step first: the step's own key has it then.
    auto* key = new QAction(this);
    key->setObjectName("stoplayoutkey");
    key->setShortcut(QKeySequence(Qt::Key_Escape));
    key->setShortcutContext(Qt::WindowShortcut);
    key->setEnabled(false);
    connect(key, &QAction::triggered, this, &CStateMachineView::StopLayout);
    frame->addAction(key);
    mStopKey = key;
    if (auto* stepKey = frame->findChild<QAction*>("stopstep"))
    {
        const auto follow = [this](bool stepRunning) {
            if (stepRunning)
                mStepClock.start();
            else
                mStepClock.invalidate();
            SyncStopKey();
        };
        connect(stepKey, &QAction::enabledChanged, this, follow);
        if (stepKey->isEnabled())
            mStepClock.start();
    }
}

void CStateMachineView::SyncStopKey()
{
    if (!mStopKey)
        return;
    auto* frame = qobject_cast<QMainWindow*>(window());
    const QAction* stepKey = frame ? frame->findChild<QAction*>("stopstep") : nullptr;
    const bool stepRunning = stepKey && stepKey->isEnabled();
    // Shown, not visible: a hidden status bar leaves Esc working.
    mStopKey->setEnabled(mLayoutPending && mStopButton && !mStopButton->isHidden() && !stepRunning);
}

void CStateMachineView::ShowBusy(bool busy)
{
    auto* frame = qobject_cast<QMainWindow*>(window());
    if (busy)
    {
        if (!mPanning)
            viewport()->setCursor(Qt::BusyCursor);
        return;
    }
    mProgressTimer.stop();
    if (mStopButton)
        mStopButton->hide();
    SyncStopKey();
    if (!mPanning)
        viewport()->unsetCursor();
    if (frame && !mBusyMessage.isEmpty() && frame->statusBar()->currentMessage() == mBusyMessage)
    {
        if (mMessageBeforeBusy.isEmpty())
            frame->statusBar()->clearMessage();
        else
            frame->statusBar()->showMessage(mMessageBeforeBusy);
    }
    mBusyMessage.clear();
    mMessageBeforeBusy.clear();
}

int CStateMachineView::DotsPerInch() const
{
    return logicalDpiY();
}

// Added to a viewport point, this gives the point in the zoomed drawing.
QPoint CStateMachineView::ScrollPosition() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// Without a drawing this is QSize(), with sides of -1: isEmpty holds for it, and UpdateScrollRange
// turns it into a range of 0.
QSize CStateMachineView::GetDrawingSize() const
{
    return mDrawing ? mDrawing->GetRefresh().size : QSize();
}

QSize CStateMachineView::ScaledDrawingSize() const
{
    const QSize size = GetDrawingSize();
    // Rounded up so that the last partly covered pixel can be scrolled to: 333 pixels at 1.25 are
    // 416.25 and count as 417.
    return QSize(static_cast<int>(std::ceil(size.width() * mZoom)), static_cast<int>(std::ceil(size.height() * mZoom)));
}

// Needed after each change of drawing, zoom or pane size. A drawing 1000 pixels wide in a pane of
// 400 gets the range 0 to 600; one that fits gets 0 to 0. Qt pulls a value outside the new range
// back into it.
void CStateMachineView::UpdateScrollRange()
{
    const QSize page = viewport()->size();
    const QSize scaled = ScaledDrawingSize();
    horizontalScrollBar()->setPageStep(page.width());
    verticalScrollBar()->setPageStep(page.height());
    // The added 1 keeps the step above zero even in a pane narrower than ten pixels.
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
    // The point under the anchor at 100 %. With the anchor at 100, a scroll value of 300 and zoom
    // 1, it is 400; at zoom 1.25 it lies at 500, so the new scroll value is 400.
    const QPointF drawingPoint = QPointF(anchor + ScrollPosition()) / mZoom;
    mZoom = zoom;
    // Must come before the values are set: a scroll bar clips to its range, and the old range
    // would cut off positions that the larger drawing allows. At the drawing's edges the clipping
    // can still move the anchored point.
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
    // The smaller ratio makes both sides fit: a 1600 by 600 drawing in an 800 by 600 pane gets
    // 0.5. A small drawing is enlarged, within the limits of SetZoom.
    const double zoom = std::min(page.width() / double(size.width()), page.height() / double(size.height()));
    SetZoom(zoom, QPoint(0, 0));
    // SetZoom returns early when the zoom is unchanged, so the scroll position is reset here in
    // any case.
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void CStateMachineView::ZoomToActualSize()
{
    SetZoom(1.0, viewport()->rect().center());
}

// Converts the shape's bounds from layout units to viewport pixels. The result holds only for the
// present scroll position and zoom, so callers ask again instead of storing it.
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
    // Layout y runs upwards and screen y downwards, so the corners can come out swapped;
    // normalized puts them in order before scaling.
    const QRectF scaled(drawn.normalized().topLeft() * mZoom, drawn.normalized().size() * mZoom);
    // toAlignedRect rounds outwards, so the rectangle never cuts into the shape.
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
        OnUpdate(this, eUpdateHint::Any);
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

// Emits no signal. A name that is not drawn yet is kept, and ShowDrawing scrolls to it once a
// layout contains it.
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

// The size follows the zoom between its limits: 10 pixels at 100 %, 13 at 125 % (12.5 rounded),
// and 20 from 200 % upwards.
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

void CStateMachineView::SetCoverage(std::shared_ptr<const cCoverage> coverage)
{
    if (!coverage && !mCoverage)
        return;
    mCoverage = std::move(coverage);
    if (!mDrawing)
        return;
    ShowCoverage(mDrawing->GetGraph(), *GetDocument()->GetStateMachine(), mCoverage.get());
    viewport()->update();
}

// A state near the drawing's edge may end up off centre, because the scroll bars stop at their
// range.
void CStateMachineView::CenterOnState(const std::string& name)
{
    const QRect rect = StateRect(name);
    if (rect.isEmpty())
        return;
    const QPoint offset = rect.center() - viewport()->rect().center();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + offset.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + offset.y());
}

// Scrolls no further than needed, and not at all when the rectangle and its margin are already in
// view.
void CStateMachineView::EnsureVisible(const QRect& rect)
{
    if (rect.isEmpty())
        return;
    const QRect page = viewport()->rect();
    const QRect wanted = rect.adjusted(-kVisibleMargin, -kVisibleMargin, kVisibleMargin, kVisibleMargin);
    if (page.contains(wanted))
        return;
    // Gives the scroll for one axis. On a pane from 0 to 399, a span of 380 to 450 gives 51 and
    // one of -20 to 40 gives -20. A span longer than the pane is aligned at its low edge, so its
    // start shows.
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

// An explicit choice also lifts a suspension, so switching following on takes effect at once even
// after scrolling by hand.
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

// The early return means one signal per suspension, not one for each mouse move of a drag.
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
    // Only the sign counts: each event is one zoom step however far the wheel turned, and a purely
    // sideways turn changes nothing.
    const int steps = event->angleDelta().y();
    if (steps != 0)
        SetZoom(steps > 0 ? mZoom * kZoomStep : mZoom / kZoomStep, event->position().toPoint());
    event->accept();
}

void CStateMachineView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const bool onState = !StateAt(at).empty();
    // The middle button pans even when pressed on a state; the left button there is kept for
    // clicks.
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
    // Remembered so that the release can tell a click from a drag.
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
    // Measured from the previous move, not from the press, since mPanFrom advances each time.
    const QPoint delta = at - mPanFrom;
    if (delta.manhattanLength() == 0)
        return;
    mPanMoved = true;
    mPanFrom = at;
    // Subtracted so that the drawing goes with the pointer: dragging 10 pixels right lowers the
    // value by 10.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
    // Setting the values directly does not trigger the scroll bars' actions, so the pan reports
    // itself.
    OnScrolledByHand();
    event->accept();
}

void CStateMachineView::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the button that started the pan ends it.
    if (mPanning && event->button() == mPanButton)
    {
        mPanning = false;
        // The pan replaced the cursor, so the busy one has to return if a layout is still pending.
        if (mLayoutPending)
            viewport()->setCursor(Qt::BusyCursor);
        else
            viewport()->unsetCursor();
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton)
    {
        // With a start distance of 10, a release 4 right and 5 down of the press counts as a
        // click, and one 5 right and 5 down does not.
        const QPoint at = event->position().toPoint();
        const std::string name = StateAt(at);
        if (!name.empty() && (at - mPressedAt).manhattanLength() < QApplication::startDragDistance())
            Q_EMIT StateClicked(Text(name));
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// Qt delivers the first press and release before the double-click, so StateClicked normally goes
// out before StateActivated.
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
    // Up and Down move the selection through the states in machine order
    // (Left and Right step the machine in this pane).
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && event->modifiers() == Qt::NoModifier &&
        GetDocument() != nullptr && GetDocument()->GetStateMachine() != nullptr)
    {
        const StateList& states = GetDocument()->GetStateMachine()->GetStates();
        if (!states.empty())
        {
            const auto selected = std::find_if(
                states.begin(), states.end(), [this](const auto& state) { return state->GetName() == mSelectedState; });
            std::size_t next = 0;
            if (selected != states.end())
            {
                const auto at = static_cast<std::size_t>(selected - states.begin());
                next = event->key() == Qt::Key_Down ? std::min(at + 1, states.size() - 1) : (at > 0 ? at - 1 : 0);
            }
            else if (event->key() == Qt::Key_Up)
            {
                next = states.size() - 1;
            }
            event->accept();
            Q_EMIT StateClicked(Text(states[next]->GetName()));
            return;
        }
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
    const QString note = GetNote();
    if (!note.isEmpty())
    {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, note);
        return;
    }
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
