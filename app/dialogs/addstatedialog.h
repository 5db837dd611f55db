#pragma once

#include "app/dialogs/dialogframe.h"

#include <string>

class CNumberField;
class QLineEdit;
class cStateMachine;

// Asks for a new state's name and initial value. The name must keep its
// state apart from every other of the machine; the opener adds the state.
class CAddStateDialog : public CDialogFrame
{
    Q_OBJECT

public:
    CAddStateDialog(const cStateMachine& machine, QWidget* parent);

    // After OK: the name without blanks, and the initial value.
    const std::string& GetName() const { return mName; }
    float GetInitialValue() const { return mInitialValue; }

private:
    void OnOK() override;

    const cStateMachine& mMachine;
    QLineEdit* mNameEdit;
    CNumberField* mValueEdit;
    std::string mName;
    float mInitialValue = 0;
};
