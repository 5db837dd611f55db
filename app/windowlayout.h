#pragma once

class QMainWindow;

// Where the main window was, how large, and how its panes, docks and
// toolbar were arranged, kept in the settings from one run to the next.

// Gives the window what the settings keep; on the first start (or when what
// they keep cannot be used) sizes it to two thirds of its screen, centred.
// Before the window is shown.
void RestoreWindowLayout(QMainWindow& window);

// Keeps the window's place, size, docks and splitter in the settings.
void SaveWindowLayout(const QMainWindow& window);
