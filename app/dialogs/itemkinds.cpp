/*
 * Pairs each type word and operator with a function that makes the matching object, in two tables
 * that feed both the choice lists and the Create functions. A word offered in a box therefore has
 * a maker, and a row added to a table appears in both places. ActionTypeText goes the other way,
 * from object to word, through its own chain of casts, so its words must be kept equal to those in
 * the action table.
 */
#include "app/dialogs/itemkinds.h"

#include "model/comparitor.h"
#include "model/valuebasedaction.h"

#include <functional>
#include <utility>
#include <vector>

namespace
{
using ActionMaker = std::function<std::shared_ptr<cAction>(const std::shared_ptr<cState>&, float)>;

// Each instantiation wraps the construction of one action class in the common ActionMaker
// signature, which lets different classes share one table.
template <typename Action>
ActionMaker Maker()
{
    return [](const std::shared_ptr<cState>& state, float parameter) {
        return std::make_shared<Action>(state, parameter);
    };
}

const std::vector<std::pair<QString, ActionMaker>>& ActionKinds()
{
    // The table is built on the first call and then kept, so the references handed out stay valid
    // between calls. Its row order becomes the order of the list.
    static const std::vector<std::pair<QString, ActionMaker>> kinds{
        {QStringLiteral("Add"), Maker<cAddAction>()},
        {QStringLiteral("Subtract"), Maker<cSubtractAction>()},
        {QStringLiteral("Inverse Subtract"), Maker<cInverseSubtractAction>()},
        {QStringLiteral("Divide"), Maker<cDivideAction>()},
        {QStringLiteral("Inverse Divide"), Maker<cInverseDivideAction>()},
        {QStringLiteral("Multiply"), Maker<cMultiplyAction>()},
    };
    return kinds;
}

using ComparitorMaker = std::unique_ptr<cComparitor> (*)();

template <typename Comparitor>
std::unique_ptr<cComparitor> MakeComparitor()
{
    return std::make_unique<Comparitor>();
}

const std::vector<std::pair<QString, ComparitorMaker>>& ComparitorKinds()
{
    static const std::vector<std::pair<QString, ComparitorMaker>> kinds{
        {QStringLiteral("<"), MakeComparitor<cLessThanComparitor>},
        {QStringLiteral("<="), MakeComparitor<cLessOrEqualComparitor>},
        {QStringLiteral("=="), MakeComparitor<cEqualComparitor>},
        {QStringLiteral("!="), MakeComparitor<cNotEqualComparitor>},
        {QStringLiteral(">="), MakeComparitor<cGreaterOrEqualComparitor>},
        {QStringLiteral(">"), MakeComparitor<cGreaterThanComparitor>},
    };
    return kinds;
}

// Reads only the first half of each pair, so it serves both tables although their maker types
// differ.
template <typename Kinds>
QStringList TextsOf(const Kinds& kinds)
{
    QStringList texts;
    for (const auto& kind : kinds)
        texts << kind.first;
    return texts;
}
} // namespace

const QStringList& ActionTypeTexts()
{
    static const QStringList texts = TextsOf(ActionKinds());
    return texts;
}

const QStringList& OperatorTexts()
{
    static const QStringList texts = TextsOf(ComparitorKinds());
    return texts;
}

std::shared_ptr<cAction> CreateValueAction(const QString& typeText, const std::shared_ptr<cState>& state,
                                           float parameter)
{
    // Whole texts are compared, so "Inverse Divide" does not stop at the "Divide" row, and
    // "divide" matches no row and gives null.
    for (const auto& [text, make] : ActionKinds())
        if (text == typeText)
            return make(state, parameter);
    return nullptr;
}

std::unique_ptr<cComparitor> CreateComparitor(const QString& operatorText)
{
    for (const auto& [text, make] : ComparitorKinds())
        if (text == operatorText)
            return make();
    return nullptr;
}

QString ActionTypeText(const cAction& action)
{
    // Tested in this order, as a kind derived from another would need.
    if (dynamic_cast<const cAddAction*>(&action))
        return QStringLiteral("Add");
    if (dynamic_cast<const cSubtractAction*>(&action))
        return QStringLiteral("Subtract");
    if (dynamic_cast<const cInverseSubtractAction*>(&action))
        return QStringLiteral("Inverse Subtract");
    if (dynamic_cast<const cMultiplyAction*>(&action))
        return QStringLiteral("Multiply");
    if (dynamic_cast<const cDivideAction*>(&action))
        return QStringLiteral("Divide");
    if (dynamic_cast<const cInverseDivideAction*>(&action))
        return QStringLiteral("Inverse Divide");
    // A kind added to the table but not to the casts above ends here, and its properties dialog
    // would open with an empty type box.
    return QString();
}
