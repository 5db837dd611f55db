// A bare Qt main window that opens and quits on its first paint: the peer of
// the editor's start-up.
#include "quitonfirstpaint.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QuitOnFirstPaint quitter;
    app.installEventFilter(&quitter);
    QMainWindow window;
    window.resize(1000, 700);
    window.show();
    return app.exec();
}
