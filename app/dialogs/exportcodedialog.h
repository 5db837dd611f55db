#pragma once

#include "model/codeexport/codeexport.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class cStateMachine;

// File > Export Code...: the language (a C++17 header or a Python module),
// the class name and, for C++, whether to add a main. The C++ choice is
// greyed, with the reason in its tooltip, for a machine with a scripted
// item.
class CExportCodeDialog : public QDialog
{
    Q_OBJECT

public:
    CExportCodeDialog(const cStateMachine& machine, const QString& documentName, QWidget* parent);

    codeexport::eLanguage GetLanguage() const;
    QString GetClassName() const;
    bool GetWithMain() const;

protected:
    void accept() override;

private:
    QRadioButton* mCpp = nullptr;
    QRadioButton* mPython = nullptr;
    QLineEdit* mClassName = nullptr;
    QCheckBox* mWithMain = nullptr;
};

// The whole command: the dialog, then the file to write, then the code
// written through the safe writer; a failure is shown in a box. True when a
// file was written. documentPath may be empty for an untitled machine, whose
// title then names the code.
bool ExportCode(const cStateMachine& machine, const QString& documentPath, const QString& title, QWidget* parent);
