#pragma once

#include <QString>

#include <string>

// File names are bytes; the toolkit's strings are Unicode and turn bytes that
// are not UTF-8 into U+FFFD, which names another file. These tell such names
// apart so that the window never opens or saves the wrong file.

// True when the bytes of name survive the trip through a QString.
bool NameIsUnicode(const std::string& name);

// True when path, as the toolkit spells it, may stand for a file whose real
// name is not UTF-8: its folder holds such a name that the toolkit shows as
// path's. Opening path would then open another file, or none.
bool NameStandsForAnother(const QString& path);
