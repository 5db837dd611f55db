#pragma once

#include <QString>

// The rules a state's name follows, so that the machine file keeps it as one
// word: no blank of any kind the file separates words with, and none of the
// words that open and close the file's state blocks.

// The name with every space, tab, carriage return, line feed, vertical tab
// and form feed removed, wherever they stand.
QString RemoveNameBlanks(QString name);
// <states>, </states>, <state> and </state>.
bool IsReservedStateName(const QString& name);
