#pragma once

class QWidget;

// Shift+F10 opens the context menu of the widget with the keyboard focus in
// window, as the Menu key does.
void AddContextMenuKey(QWidget& window);
