/*
 * Operates dialogs through their child widgets, which Control finds by id. DialogScript owns a
 * list of steps and a ModalWatcher whose callback hands a new modal window to the next step. Fill,
 * InDialog and ExpectWarning build such steps as lambdas that hold copies of their arguments, so a
 * step can run long after the call that made it.
 */
#include "dialogdriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace gui
{
QWidget* Control(QWidget* dialog, int id)
{
    // A control's object name is its id in decimal, so id 1 looks for a child named "1". A miss is
    // reported without ending the function, and the caller gets null.
    auto* control = dialog->findChild<QWidget*>(QString::number(id));
    EXPECT_NE(control, nullptr) << "no control " << id << " in " << dialog->windowTitle().toStdString();
    return control;
}

void TypeInto(QWidget* dialog, int id, const QString& text)
{
    QWidget* control = Control(dialog, id);
    if (!control)
        return;
    QLineEdit* edit = qobject_cast<QLineEdit*>(control);
    // An editable combo box takes text through its inner line edit. One that is not editable has
    // none, so edit becomes null and the assertion below reports it.
    if (auto* combo = qobject_cast<QComboBox*>(control))
        edit = combo->lineEdit();
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    edit->selectAll();
    // Typing an empty text sends no keys, so it is this Delete that leaves the field empty.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void Pick(QWidget* dialog, int id, const QString& text)
{
    QWidget* control = Control(dialog, id);
    if (auto* combo = qobject_cast<QComboBox*>(control))
    {
        const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setFocus();
        combo->setCurrentIndex(index);
        return;
    }
    auto* list = qobject_cast<QListWidget*>(control);
    ASSERT_NE(list, nullptr) << id;
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    // The click goes to viewport coordinates, so the entry must be scrolled into view before its
    // rectangle is taken.
    list->scrollToItem(found.constFirst());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.constFirst()).center());
}

void Click(QWidget* dialog, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(Control(dialog, id));
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

QString TextOf(QWidget* dialog, int id)
{
    QWidget* control = Control(dialog, id);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    return QString();
}

QStringList EntriesOf(QWidget* dialog, int id)
{
    QStringList entries;
    QWidget* control = Control(dialog, id);
    if (auto* combo = qobject_cast<QComboBox*>(control))
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
    if (auto* list = qobject_cast<QListWidget*>(control))
        for (int i = 0; i < list->count(); ++i)
            entries << list->item(i)->text();
    return entries;
}

bool IsEnabled(QWidget* dialog, int id)
{
    QWidget* control = Control(dialog, id);
    return control && control->isEnabled();
}

DialogScript::DialogScript(std::vector<Step> steps) : mSteps(std::move(steps))
{
    mWatcher = std::make_unique<ModalWatcher>([this](QWidget* modal) {
        if (mNext < mSteps.size())
        {
            // mNext moves on before the step runs, because a step may open another window and
            // bring control back here: while step 0 is still running, the nested window gets step
            // 1.
            mSteps[mNext++](modal);
            return;
        }
        ADD_FAILURE() << "one window more than expected: " << modal->windowTitle().toStdString();
        // Qt ignores a close request on a message box that has no escape button, so a box is ended
        // through its first button instead.
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->buttons().constFirst()->click();
        else
            modal->close();
    });
}

DialogScript::~DialogScript()
{
    EXPECT_TRUE(Finished()) << "only " << mNext << " of " << mSteps.size() << " windows appeared";
}

const std::vector<SeenBox>& DialogScript::Seen() const
{
    return mWatcher->Seen();
}

DialogScript::Step Fill(std::vector<Field> typed, std::vector<Field> picked, int button)
{
    return [typed, picked, button](QWidget* dialog) {
        // Entries are picked before texts are typed, so a typed text stands even where a pick
        // changes the same field.
        for (const Field& field : picked)
            Pick(dialog, field.id, field.text);
        for (const Field& field : typed)
            TypeInto(dialog, field.id, field.text);
        Click(dialog, button);
    };
}

DialogScript::Step InDialog(const QString& caption, std::function<void(QWidget* dialog)> then)
{
    return [caption, then](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), caption.toStdString());
        then(dialog);
    };
}

DialogScript::Step ExpectWarning(const QString& caption, const QString& text)
{
    return [caption, text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
        {
            ADD_FAILURE() << "expected the box \"" << text.toStdString() << "\", saw "
                          << modal->windowTitle().toStdString();
            // The wrong window is closed as well as reported, or its modal loop would keep the
            // test waiting.
            modal->close();
            return;
        }
        EXPECT_EQ(box->windowTitle().toStdString(), caption.toStdString());
        EXPECT_EQ(box->text().toStdString(), text.toStdString());
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        PressButton(box, "OK");
    };
}
} // namespace gui
