#pragma once

#include <QLineEdit>

// An edit box for a value, parameter or threshold (a 32-bit float). It shows
// the number as the machine file writes it, and reads back a decimal number
// (optional sign, digits with an optional point and fraction, an optional
// exponent) with blanks or tabs around it allowed. Text left as it was shown
// reads back as the very value shown, so OK on an untouched field never
// changes a number, not even one the field cannot take typed (an infinity or
// a NaN read from a file).
class CNumberField : public QLineEdit
{
    Q_OBJECT

public:
    explicit CNumberField(QWidget* parent = nullptr);

    void SetValue(float value);
    // The number in the field. False for text that is not a number, or one
    // beyond the range of a float: the user has been asked for a number, the
    // field has the focus with its text selected, and value is unchanged.
    bool ReadValue(float& value);

    // The check and conversion alone, with no prompt.
    static bool ParseValue(const QString& text, float& value);

private:
    QString mShownText;
    float mShownValue = 0;
};
