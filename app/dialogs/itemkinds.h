#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class cAction;
class cComparitor;
class cState;

// The words of the type boxes and the items they make: the six arithmetic
// action types and the six comparison operators, in the order the boxes
// list them. A word is matched exactly, letter case included.

const QStringList& ActionTypeTexts();
const QStringList& OperatorTexts();

// The action of the kind the type text names, on state with that parameter;
// null for a text that names no kind.
std::shared_ptr<cAction> CreateValueAction(const QString& typeText, const std::shared_ptr<cState>& state,
                                           float parameter);
// The comparator the operator text names; null for a text that names none.
std::unique_ptr<cComparitor> CreateComparitor(const QString& operatorText);

// The type text of an arithmetic action; empty for any other action.
QString ActionTypeText(const cAction& action);
