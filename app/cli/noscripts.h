#pragma once

#include <iosfwd>
#include <string>

// For --no-scripts: true when reading the machine file at path would run no
// script (also when it cannot be read: the load that follows says why).
// Otherwise tells err how many scripts the file holds and which comes first,
// and returns false; nothing has been run either way.
bool FileRunsNoScripts(const std::string& path, std::ostream& err);
