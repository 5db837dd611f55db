/*
 * Strips blanks with one shared expression and matches the reserved words exactly, so case counts:
 * <State> is not reserved.
 */
#include "app/dialogs/statenames.h"

#include <QRegularExpression>

QString RemoveNameBlanks(QString name)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\r\\n\\v\\f]"));
    return name.remove(blanks);
}

bool IsReservedStateName(const QString& name)
{
    return name == "<states>" || name == "</states>" || name == "<state>" || name == "</state>";
}
