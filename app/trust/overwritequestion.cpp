#include "app/trust/overwritequestion.h"

#include "model/messagetext.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

eOverwrite AskOverwriteChangedFile(QWidget* owner, const QString& path)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("OverwriteQuestion", text); };
    const QString name = QString::fromStdString(EscapeForMessage(QFileInfo(path).fileName().toStdString()));
    QMessageBox box(QMessageBox::Warning, tr("Mallowick"),
                    tr("The file %1 has been changed by another program since it was opened. Overwrite it?").arg(name),
                    QMessageBox::NoButton, owner);
    const QPushButton* overwrite = box.addButton(tr("&Overwrite"), QMessageBox::DestructiveRole);
    const QPushButton* saveAs = box.addButton(tr("Save &As\u2026"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == overwrite)
        return eOverwrite::Overwrite;
    if (box.clickedButton() == saveAs)
        return eOverwrite::SaveAs;
    return eOverwrite::Cancel;
}
