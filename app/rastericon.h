#pragma once

#include <QIcon>

// One of the program's own icons (resources/NAME.svg), drawn at build time at
// the sizes the toolbar and menus ask for, on plain and double-density
// screens: a raster icon needs no SVG renderer at start.
QIcon RasterIcon(const char* name);
// The program's own icon at every size a desktop asks for.
QIcon ProgramIcon();
