#include "app/dialogs/numberfield.h"

#include "model/numbertext.h"

#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

namespace
{
const QRegularExpression& NumberPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[ \t]*([+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?)[ \t]*$)"));
    return pattern;
}
} // namespace

CNumberField::CNumberField(QWidget* parent) : QLineEdit(parent) {}

void CNumberField::SetValue(float value)
{
    mShownValue = value;
    mShownText = QString::fromStdString(FormatFileNumber(value));
    setText(mShownText);
}

bool CNumberField::ParseValue(const QString& text, float& value)
{
    const QRegularExpressionMatch match = NumberPattern().match(text);
    if (!match.hasMatch())
        return false;
    const std::string number = match.captured(1).toStdString();
    // from_chars reads the way the file does, whatever the user's locale.
    const char* begin = number.data() + (number.front() == '+' ? 1 : 0);
    const char* end = number.data() + number.size();
    double parsed = 0;
    const auto result = std::from_chars(begin, end, parsed);
    if (result.ptr != end)
        return false;
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too small for a double narrows to a zero; too large is refused below.
        if (!match.captured(1).contains(QStringLiteral("e-"), Qt::CaseInsensitive))
            return false;
        parsed = number.front() == '-' ? -0.0 : 0.0;
    }
    else if (result.ec != std::errc{})
    {
        return false;
    }
    // Beyond the largest float plus half its last step, narrowing gives an
    // infinity, which the file would then store.
    constexpr double kFloatLimit = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;
    if (std::abs(parsed) >= kFloatLimit)
        return false;
    value = static_cast<float>(parsed);
    return true;
}

bool CNumberField::ReadValue(float& value)
{
    if (text() == mShownText)
    {
        value = mShownValue;
        return true;
    }
    float parsed = 0;
    if (ParseValue(text(), parsed))
    {
        value = parsed;
        return true;
    }
    QMessageBox::warning(window(), QApplication::applicationName(), tr("Please enter a number."));
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return false;
}
