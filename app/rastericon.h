#pragma once

#include <QIcon>

// One of the program's own icons (resources/NAME.svg), drawn at build time at
// the sizes the toolbar and menus ask for, on plain and double-density
// screens: a raster icon needs no SVG renderer at start.
QIcon RasterIcon(const char* name);
// The program's own icon at every size a desktop asks for.
QIcon ProgramIcon();

// Reads the pictures of the program's own icons at the toolbar's and the
// menus' sizes, on the calling thread: run on another thread at start-up,
// the window's thread finds them read when it first paints its toolbar.
void ReadRasterIconsAhead();
