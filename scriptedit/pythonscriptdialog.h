#pragma once

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <string>
#include <vector>

class CScintillaWnd;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// What the two script dialogs share: a script name, a Python editing window
// and OK and Cancel, laid out in dialog units. OK runs the script in the
// shared namespace and closes the dialog only when the script ran cleanly and
// defined its name anew, so that the opener can make the item at once.
//
// The opener may set the name and the text before DoModal and reads them
// after it returned QDialog::Accepted; they keep what the last OK read even
// when the dialog stayed open or was then cancelled.
class cPythonScriptDialog : public QDialog
{
    Q_OBJECT

public:
    // Where the controls of one of the dialogs stand, in dialog units, and
    // what it shows for a new script.
    struct Layout
    {
        QString caption;
        QSize size;
        QRect nameLabel;
        QRect nameEdit;
        QRect editorFrame;
        const char* scriptTemplate;
        const char* defaultScriptName;
    };

    ~cPythonScriptDialog() override;

    const std::string& GetScriptName() const { return mScriptName; }
    void SetScriptName(std::string name) { mScriptName = std::move(name); }
    // Every carriage return the editor held has become a line feed.
    const std::string& GetScriptText() const { return mScriptText; }
    void SetScriptText(std::string text) { mScriptText = std::move(text); }

    // Fills the controls from the members and runs the dialog modally.
    int DoModal();
    int exec() override;

    // The editing window; null until the dialog opens.
    CScintillaWnd* GetEditor() const { return mEditor; }

protected:
    // How a control follows the dialog when it is resized.
    enum class Anchor
    {
        TopLeft,
        AllSides,
        BottomCentre,
    };

    cPythonScriptDialog(const Layout& layout, QWidget* parent);

    // Places a control at units (dialog units) of the dialog's first size.
    void Place(QWidget* control, const QRect& units, Anchor anchor);

    // Opening, after the text is in the editor: the transition dialog fills
    // its target list here.
    virtual void OnInitTargets() {}
    // A control that comes between the name and the editor in the tab
    // order: the transition dialog's target list.
    virtual QWidget* ControlAfterName() const { return nullptr; }
    // OK, after the name and the text are read: the transition dialog reads
    // its target here.
    virtual void ReadTarget() {}
    // OK, after the name and the text passed their checks; false keeps the
    // dialog open without running the script.
    virtual bool CheckTarget() { return true; }

    // The editor's notifications, as the component numbers them.
    void OnNotify(int code, int margin, int position);

    void accept() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitDialog();
    void OnOK();
    void LayOut();
    void ShowScriptError(const QString& text);

    struct Placement
    {
        QPointer<QWidget> control;
        QRect units;
        Anchor anchor;
    };

    const char* mScriptTemplate;
    const char* mDefaultScriptName;
    QSize mUnitsSize;
    QRect mEditorUnits;
    std::vector<Placement> mPlacements;
    std::string mScriptName;
    std::string mScriptText;
    QPushButton* mOk = nullptr;
    QPushButton* mCancel = nullptr;
    QLineEdit* mNameEdit = nullptr;
    QFrame* mEditorFrame = nullptr;
    CScintillaWnd* mEditor = nullptr;
    bool mInitialised = false;
};
