#pragma once

#include "app/editing/editcommands.h"

#include <QString>

#include <optional>

// The action list an action folder of the state tree shows, by the folder's
// label; none for any other label.
std::optional<ActionListKind> FolderKind(const QString& label);
