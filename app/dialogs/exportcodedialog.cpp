#include "app/dialogs/exportcodedialog.h"

#include "model/safesave.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>

#ifndef MALLOWICK_VERSION
#error "MALLOWICK_VERSION must name the program's version"
#endif

CExportCodeDialog::CExportCodeDialog(const cStateMachine& machine, const QString& documentName, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("exportcodedialog");
    setWindowTitle(tr("Export Code"));

    mCpp = new QRadioButton(tr("&C++17 header (.h)"), this);
    mCpp->setObjectName("cpp");
    mPython = new QRadioButton(tr("&Python module (.py)"), this);
    mPython->setObjectName("python");
    const std::string refusal = codeexport::CppRefusal(machine);
    if (refusal.empty())
    {
        mCpp->setChecked(true);
    }
    else
    {
        mCpp->setEnabled(false);
        // The sentence the command line gives, made one for the reader.
        QString reason = QString::fromStdString(refusal);
        reason[0] = reason[0].toUpper(); // never empty here
        mCpp->setToolTip(reason.replace(QStringLiteral(" (try --export-python)"), QString()) + ".");
        mPython->setChecked(true);
    }

    mClassName = new QLineEdit(QString::fromStdString(codeexport::ClassNameFor(documentName.toStdString())), this);
    mClassName->setObjectName("classname");
    auto* nameLabel = new QLabel(tr("Class &name:"), this);
    nameLabel->setBuddy(mClassName);
    mWithMain = new QCheckBox(tr("Add a &main that prints what --run prints"), this);
    mWithMain->setObjectName("withmain");
    mWithMain->setEnabled(mCpp->isChecked());
    connect(mCpp, &QRadioButton::toggled, mWithMain, &QCheckBox::setEnabled);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CExportCodeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CExportCodeDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mCpp);
    layout->addWidget(mWithMain);
    layout->addWidget(mPython);
    auto* form = new QFormLayout;
    form->addRow(nameLabel, mClassName);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

codeexport::eLanguage CExportCodeDialog::GetLanguage() const
{
    return mCpp->isChecked() ? codeexport::eLanguage::Cpp : codeexport::eLanguage::Python;
}

QString CExportCodeDialog::GetClassName() const
{
    return mClassName->text().trimmed();
}

bool CExportCodeDialog::GetWithMain() const
{
    return mCpp->isChecked() && mWithMain->isChecked();
}

void CExportCodeDialog::accept()
{
    if (GetClassName().isEmpty())
    {
        QMessageBox::warning(this, windowTitle(), tr("The code needs a class name."));
        mClassName->setFocus();
        return;
    }
    QDialog::accept();
}

bool ExportCode(const cStateMachine& machine, const QString& documentPath, const QString& title, QWidget* parent)
{
    const QFileInfo document(documentPath);
    const QString sourceName = documentPath.isEmpty() ? title : document.fileName();
    CExportCodeDialog choice(machine, sourceName, parent);
    if (choice.exec() != QDialog::Accepted)
        return false;
    const bool cpp = choice.GetLanguage() == codeexport::eLanguage::Cpp;

    codeexport::cExportOptions options;
    options.className = choice.GetClassName().toStdString();
    options.sourceName = sourceName.toStdString();
    options.version = MALLOWICK_VERSION;
    options.withMain = choice.GetWithMain();
    std::string code;
    std::string error;
    if (!codeexport::ExportMachine(machine, choice.GetLanguage(), options, code, error))
    {
        QString reason = QString::fromStdString(error);
        if (!reason.isEmpty())
            reason[0] = reason[0].toUpper();
        QMessageBox::warning(parent, QObject::tr("Export Code"), reason + ".");
        return false;
    }

    QFileDialog files(parent, QObject::tr("Export Code"));
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.setFileMode(QFileDialog::AnyFile);
    files.setNameFilter(cpp ? QObject::tr("C++ Headers (*.h)") : QObject::tr("Python Modules (*.py)"));
    const QString suffix = cpp ? QStringLiteral("h") : QStringLiteral("py");
    files.setDefaultSuffix(suffix);
    if (!documentPath.isEmpty())
        files.setDirectory(document.absolutePath());
    files.selectFile(choice.GetClassName() + "." + suffix);
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty())
        return false;
    const QString path = files.selectedFiles().constFirst();
    if (!SaveTextToFile(code, path.toStdString(), error))
    {
        QMessageBox::warning(parent, QObject::tr("Export Code"), QString::fromStdString(error));
        return false;
    }
    return true;
}
