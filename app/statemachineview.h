#pragma once

#include "app/docview.h"
#include "app/pipeline/firededge.h"
#include "app/pipeline/machinepicture.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CLayoutQueue;
class cCoverage;
class QAction;
class QPushButton;
class CMachineDrawing;
class CStateMachineDoc;
struct DotSummary;

namespace mfg
{
class DrawGraph;
}

// The right pane: the machine drawn as a laid-out graph, on white, scrollable
// and zoomable over the drawing's full size.
//
// A step (only values and the current state changed) takes the new label
// texts and the red outline into the drawing already laid out, so nothing
// moves: each state's box is laid out with room for values up to
// kValueRoom. A change of structure or of a name, or a value too wide for
// its box, asks for a new layout, which runs in a layout worker process
// while the window keeps painting the last drawing, steps shown on it. A
// value too wide asks at most once a second. A layout that takes long says
// so in the status bar, with a Stop button (and Esc) that abandons it.
//
// Besides that: zoom (about the pointer with Ctrl+wheel), panning with the
// middle button or with the left button on the background, a selected state
// outlined in the highlight colour, a dot on each state a run stops on
// entering, and following the current state. The outline and the dots are
// painted over the drawing, never part of it: they follow the laid-out
// nodes through steps, zoom and new layouts.
class CStateMachineView : public QAbstractScrollArea, public CView
{
    Q_OBJECT

public:
    explicit CStateMachineView(QWidget* parent);
    ~CStateMachineView() override;

    CStateMachineDoc* GetDocument() const;

    void OnInitialUpdate() override;
    // Shows the machine as it is now, whoever sent the update.
    void OnUpdate(CView* sender, eUpdateHint hint) override;

    // The size of the drawing at 100 %, in pixels.
    QSize GetDrawingSize() const;
    // The drawing shown; empty until the first layout arrives.
    mfg::DrawGraph& GetGraph();
    // How many updates the view has shown (by relabelling or laying out).
    int GetRefreshCount() const { return mRefreshCount; }
    // How many layouts the view has shown.
    int GetLayoutCount() const { return mLayoutCount; }
    // How many finished layouts were thrown away because a newer one had been
    // asked for.
    int GetDiscardedLayoutCount() const { return mDiscardedLayoutCount; }
    bool IsLayingOut() const { return mLayoutPending; }
    // A layout for values grown past their room is due once a second of
    // the last one has gone.
    bool IsWideningDue() const { return mWideningTimer.isActive(); }
    // How many layouts have been handed to the layout worker.
    int GetStartedLayoutCount() const;
    // Abandons the layout on its way: the last drawing stays.
    void StopLayout();
    // Lays the machine out anew, whether or not its drawing fits.
    void LayOutAgain();
    // Runs then once the drawing on its way is shown, or after budgetMs,
    // whichever comes first; soon when none is on its way or it is one
    // that takes long. For a window that should not open on an empty pane.
    void WhenDrawn(int budgetMs, std::function<void()> then);
    // The note shown in place of a drawing whose first layout was stopped;
    // empty otherwise.
    QString GetNote() const;

    double GetZoom() const { return mZoom; }
    // Zooms keeping the drawing's point under anchor (viewport coordinates)
    // where it is.
    void SetZoom(double zoom, QPoint anchor);
    void ZoomIn();
    void ZoomOut();
    void ZoomToFit();
    void ZoomToActualSize();

    // Which way the layout runs the states; a change lays the graph out
    // anew.
    void SetLayoutDirection(eLayoutDirection direction);
    eLayoutDirection GetLayoutDirection() const { return mDirection; }

    // The state drawn under a viewport point; empty when there is none.
    std::string StateAt(QPoint viewportPoint);
    // The script of the scripted transition drawn under a viewport point
    // (its line, arrowhead or label), which the tooltip there names; empty
    // when there is none.
    std::string ScriptNameAt(QPoint viewportPoint);
    // Where a state's shape is drawn, in viewport coordinates; empty when it
    // is not drawn.
    QRect StateRect(const std::string& name);
    // Outlines a state (none for an empty name) and scrolls it into view.
    void SelectState(const std::string& name);
    const std::string& GetSelectedState() const { return mSelectedState; }
    // The states a run stops on entering (Break on Enter), marked with a dot
    // at their node.
    void SetBreakOnEnterStates(std::vector<std::string> names);
    const std::vector<std::string>& GetBreakOnEnterStates() const { return mBreakOnEnter; }
    // The coverage the drawing shows, states never entered grey and
    // transitions never fired dashed; null for none. Counted for the
    // machine as the document holds it.
    void SetCoverage(std::shared_ptr<const cCoverage> coverage);
    // Where a state's Break on Enter dot is painted, in viewport coordinates;
    // empty when it has none or is not drawn.
    QRect BreakMarkerRect(const std::string& name);
    // Scrolls so that the state is in the middle of the pane.
    void CenterOnState(const std::string& name);

    // Whether the view follows the current state after steps (the user's
    // choice), and whether it does now (scrolling by hand stops it until the
    // next Reset).
    bool IsFollowingChosen() const { return mFollowChosen; }
    bool IsFollowing() const { return mFollowChosen && !mFollowSuspended; }
    void SetFollowing(bool follow);

Q_SIGNALS:
    // The user clicked a state in the drawing.
    void StateClicked(const QString& name);
    // The user double-clicked a state in the drawing.
    void StateActivated(const QString& name);
    // Whether the view follows the current state changed.
    void FollowingChanged(bool following);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // Enter opens the selected state's Properties, as a double click does;
    // the pane shows when it has the keyboard focus.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void RequestLayout();
    // Asks for a layout to make room for a wider text, at most once in
    // kWideningInterval.
    void RequestWiderLayout();
    void OnWideningDue();
    // After a relabel that could not show everything.
    void OnNeedsLayout();
    void OnLayoutResult(std::unique_ptr<CMachineDrawing> drawing, std::uint64_t ticket);
    void ShowDrawing(std::unique_ptr<CMachineDrawing> drawing);
    void ShowBusy(bool busy);
    void ShowProgress();
    void SetStatus(const QString& message);
    void MakeStopControls();
    void FinishWhenDrawn();
    void SyncStopKey();
    // The drawing's size at the zoom shown.
    QSize ScaledDrawingSize() const;
    void UpdateScrollRange();
    void FollowCurrentState();
    void EnsureVisible(const QRect& rect);
    void OnScrolledByHand();
    QPoint ScrollPosition() const;
    int DotsPerInch() const;

    std::unique_ptr<CMachineDrawing> mDrawing;
    std::unique_ptr<mfg::DrawGraph> mEmptyGraph;
    std::unique_ptr<CLayoutQueue> mQueue;
    // The last text the document gave, which a layout arriving later shows.
    std::string mLatestDot;
    eLayoutDirection mDirection = eLayoutDirection::TopToBottom;
    std::unique_ptr<DotSummary> mLatest;
    // The edge of the transition the machine's last step took, painted lit.
    std::optional<FiredEdge> mFiredEdge;
    std::shared_ptr<const cCoverage> mCoverage;
    // The structure of the layout asked for last.
    std::string mPendingStructure;
    std::uint64_t mRequestedTicket = 0;
    bool mLayoutPending = false;
    // The layout on its way was asked for with Lay Out Again.
    bool mPendingAskedFor = false;
    // The user stopped the layout of that structure.
    bool mStopped = false;
    std::string mStoppedStructure;
    // The first layout was stopped: the view says so.
    bool mNotLaidOut = false;
    // How many states the layout on its way has.
    int mPendingStates = 0;
    QElapsedTimer mLayoutClock;
    QTimer mProgressTimer;
    QTimer mWideningTimer;
    // When the last layout was asked for.
    QElapsedTimer mSinceRequest;
    std::function<void()> mWhenDrawn;
    QTimer mWhenDrawnTimer;
    QPointer<QPushButton> mStopButton;
    QPointer<QAction> mStopKey;
    // Since when a step has been running; invalid while none runs.
    QElapsedTimer mStepClock;
    // What the status bar said before the layout's note covered it, and the
    // note shown.
    QString mMessageBeforeBusy;
    QString mBusyMessage;
    int mRefreshCount = 0;
    int mLayoutCount = 0;
    int mDiscardedLayoutCount = 0;

    double mZoom = 1.0;
    std::string mSelectedState;
    std::vector<std::string> mBreakOnEnter;
    std::string mCurrentState;
    bool mFollowChosen = true;
    bool mFollowSuspended = false;

    // A drag of the drawing: where it was last, and whether it has moved
    // far enough to be a drag rather than a click.
    bool mPanning = false;
    bool mPanMoved = false;
    QPoint mPanFrom;
    QPoint mPressedAt;
    Qt::MouseButton mPanButton = Qt::NoButton;
};
