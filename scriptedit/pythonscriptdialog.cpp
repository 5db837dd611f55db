/*
 * Builds a modal script editor whose fixed controls are made in the constructor and whose editing
 * window is made at the first opening. Each control is recorded with its design rectangle and an
 * anchor, and one layout pass recomputes all of them whenever a control is added or the dialog is
 * resized. OK copies the controls into the members, lets the derived dialog read and check its
 * target, and then runs the script; only a successful run closes the dialog. Every refusal shows a
 * message and leaves it open.
 */
#include "scriptedit/pythonscriptdialog.h"

#include "scriptedit/dialogunits.h"
#include "scriptedit/scintillawnd.h"
#include "scriptedit/scriptrun.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace
{
// Controls are named by their control ids.
constexpr int kOkId = 1;
constexpr int kCancelId = 2;
constexpr int kScriptNameId = 1024;
constexpr int kEditorFrameId = 1025;
constexpr int kEditorControlId = 10000;
// The two buttons span 102 to 218, centred on 160, the middle of the 320 units both dialogs are
// wide.
const QRect kOkButton(102, 309, 50, 14);
const QRect kCancelButton(168, 309, 50, 14);
} // namespace

// The template and default name are kept as pointers, so their text must live at least until the
// first opening.
cPythonScriptDialog::cPythonScriptDialog(const Layout& layout, QWidget* parent)
    : QDialog(parent), mScriptTemplate(layout.scriptTemplate), mDefaultScriptName(layout.defaultScriptName),
      mUnitsSize(layout.size), mEditorUnits(layout.editorFrame)
{
    setWindowTitle(layout.caption);
    setModal(true);

    mOk = new QPushButton(tr("OK"), this);
    mOk->setObjectName(QString::number(kOkId));
    // The editor's Ctrl+Enter looks for the default button and clicks it.
    mOk->setDefault(true);
    connect(mOk, &QPushButton::clicked, this, &cPythonScriptDialog::accept);
    mCancel = new QPushButton(tr("Cancel"), this);
    mCancel->setObjectName(QString::number(kCancelId));
    connect(mCancel, &QPushButton::clicked, this, &cPythonScriptDialog::reject);

    auto* nameLabel = new QLabel(tr("Script Name:"), this);
    mNameEdit = new QLineEdit(this);
    mNameEdit->setObjectName(QString::number(kScriptNameId));
    nameLabel->setBuddy(mNameEdit);

    // The editor is made over this frame when the dialog opens.
    mEditorFrame = new QFrame(this);
    mEditorFrame->setObjectName(QString::number(kEditorFrameId));
    mEditorFrame->setFrameShape(QFrame::Box);
    mEditorFrame->setFrameShadow(QFrame::Plain);

    Place(mOk, kOkButton, Anchor::BottomCentre);
    Place(mCancel, kCancelButton, Anchor::BottomCentre);
    Place(nameLabel, layout.nameLabel, Anchor::TopLeft);
    Place(mNameEdit, layout.nameEdit, Anchor::TopLeft);
    Place(mEditorFrame, layout.editorFrame, Anchor::AllSides);

    const QSize size = CDialogUnits(font()).ToPixels(mUnitsSize);
    // With the designed size as the minimum, the layout normally has only growth to share out.
    setMinimumSize(size);
    resize(size);
}

cPythonScriptDialog::~cPythonScriptDialog() = default;

int cPythonScriptDialog::DoModal()
{
    return exec();
}

int cPythonScriptDialog::exec()
{
    // Controls are filled on the first opening only, so the name and text must be set before it to
    // appear in them.
    if (!mInitialised)
        OnInitDialog();
    return QDialog::exec();
}

void cPythonScriptDialog::Place(QWidget* control, const QRect& units, Anchor anchor)
{
    // Everything is laid out again, so a control added late, such as the editor, gets a place that
    // fits the dialog's present size.
    mPlacements.push_back(Placement{control, units, anchor});
    LayOut();
}

void cPythonScriptDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayOut();
}

void cPythonScriptDialog::LayOut()
{
    // Units are taken from the current font on each pass, not stored.
    const CDialogUnits units(font());
    const QSize designed = units.ToPixels(mUnitsSize);
    // If the dialog is 100 pixels wider than designed, an AllSides control widens by 100 and a
    // BottomCentre one moves right by 50.
    const int grownX = std::max(0, width() - designed.width());
    const int grownY = std::max(0, height() - designed.height());
    std::vector<QRect> rects;
    rects.reserve(mPlacements.size());
    for (const Placement& placement : mPlacements)
    {
        QRect rect = units.ToPixels(placement.units);
        switch (placement.anchor)
        {
        case Anchor::TopLeft:
            break;
        case Anchor::AllSides:
            rect.adjust(0, 0, grownX, grownY);
            break;
        case Anchor::BottomCentre:
            rect.translate(grownX / 2, grownY);
            break;
        }
        rects.push_back(rect);
    }
    // A label wider in this font than the room it was designed with takes
    // what it needs, and a control beside it on its row gives way.
    for (std::size_t i = 0; i < mPlacements.size(); ++i)
    {
        auto* label = qobject_cast<QLabel*>(mPlacements[i].control.data());
        if (!label || label->sizeHint().width() <= rects[i].width())
            continue;
        rects[i].setWidth(label->sizeHint().width());
        for (std::size_t j = 0; j < mPlacements.size(); ++j)
        {
            // Only controls starting further right give way, and they shrink from the left while
            // their right edge stays. With one pixel per unit, a label at 7 that needs 60 pixels
            // ends at 66, so the action dialog's name field starts at 68 instead of 50.
            if (j != i && rects[j].intersects(rects[i]) && rects[j].left() > rects[i].left())
                rects[j].setLeft(rects[i].right() + units.ToPixelsX(2));
        }
    }
    for (std::size_t i = 0; i < mPlacements.size(); ++i)
    {
        // The guarded pointer becomes null if the control has been destroyed; its entry remains,
        // which keeps the indexes of both vectors in step.
        if (mPlacements[i].control)
            mPlacements[i].control->setGeometry(rects[i]);
    }
}

void cPythonScriptDialog::OnInitDialog()
{
    mInitialised = true;

    // The editor takes the frame's place; the frame stays under it.
    mEditor = new CScintillaWnd(this);
    mEditor->setObjectName(QString::number(kEditorControlId));
    mEditor->Create(tr("Python Script Editor"), mEditorFrame->geometry(), this, kEditorControlId);
    // These are the units the frame was placed with, so the editor keeps covering it through every
    // resize.
    Place(mEditor, mEditorUnits, Anchor::AllSides);
    // mEditor is already set when the signals are connected, which OnNotify relies on because it
    // uses the pointer unchecked.
    connect(mEditor, &CScintillaWnd::SCN_UPDATEUI, this,
            [this](int) { OnNotify(CScintillaWnd::kUpdateUiNotification, 0, 0); });
    connect(mEditor, &CScintillaWnd::SCN_MARGINCLICK, this, [this](int position, int, int margin) {
        OnNotify(CScintillaWnd::kMarginClickNotification, margin, position);
    });
    mEditor->Init();

    // Defaults replace only empty members and must be in place before the text is sent to the
    // editor.
    if (mScriptText.empty())
        mScriptText = mScriptTemplate;
    if (mScriptName.empty())
        mScriptName = mDefaultScriptName;
    mEditor->SetText(mScriptText);

    OnInitTargets();

    // Name, target, script, then the buttons, as the dialog reads.
    QWidget* previous = mNameEdit;
    QWidget* const order[] = {ControlAfterName(), mEditor, mOk, mCancel};
    for (QWidget* next : order)
    {
        // Without a control from the derived dialog, the name field leads straight to the editor.
        if (!next)
            continue;
        setTabOrder(previous, next);
        previous = next;
    }

    mNameEdit->setText(QString::fromStdString(mScriptName));
}

void cPythonScriptDialog::OnNotify(int code, int margin, int position)
{
    if (code == CScintillaWnd::kUpdateUiNotification)
        mEditor->HighlightMatchingBrace();
    else if (code == CScintillaWnd::kMarginClickNotification)
        mEditor->ToggleFoldAtMargin(margin, position);
}

void cPythonScriptDialog::accept()
{
    // Closing is decided in OnOK, so anything that calls accept goes through the same checks as
    // the button.
    OnOK();
}

void cPythonScriptDialog::OnOK()
{
    mScriptName = mNameEdit->text().toStdString();
    mScriptText = mEditor ? mEditor->GetText() : std::string();
    // Characters are replaced one for one, so the length stays the same.
    std::replace(mScriptText.begin(), mScriptText.end(), '\r', '\n');
    // The target is read before the checks, so like the name and text it is kept even when OK is
    // then refused.
    ReadTarget();

    if (mScriptText.empty())
    {
        ShowScriptError(tr("Unable to compile script!\nMake sure there's actually script there."));
        return;
    }
    if (mScriptName.empty())
    {
        ShowScriptError(tr("Unable to compile script!\nThe script must have a name!."));
        return;
    }
    if (!CheckTarget())
        return;

    // The script really runs here, so its effects on the shared namespace remain even if the
    // dialog stays open.
    const cScriptRunResult run = RunEditedScript(mScriptName, mScriptText);
    switch (run.outcome)
    {
    case cScriptRunResult::Outcome::Ran:
        // The base version is named explicitly; a plain accept() would come back to OnOK without
        // end.
        QDialog::accept();
        return;
    case cScriptRunResult::Outcome::Failed:
        ShowScriptError(tr("Unable to compile script!\nCheck your syntax.\n\n") +
                        QString::fromStdString(run.errorText));
        return;
    case cScriptRunResult::Outcome::NameNotDefined:
        ShowScriptError(tr("Unable to compile script!\nThe script must define the class %1.")
                            .arg(QString::fromStdString(mScriptName)));
        return;
    }
}

void cPythonScriptDialog::ShowScriptError(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, tr("Script Error!"), text, QMessageBox::Ok, this);
    // Error texts name the top level "<module>": never rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
