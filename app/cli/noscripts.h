#pragma once

#include <iosfwd>
#include <string>

// For --no-scripts: true when reading data, the bytes of the machine file
// named path, would run no script. Otherwise tells err how many scripts the
// bytes hold and which comes first, and returns false; nothing has been run
// either way. The bytes checked are the bytes that are then loaded: the file
// is never read a second time.
bool BytesRunNoScripts(const std::string& path, const std::string& data, std::ostream& err);
