// A bare Qt main window of the editor's size holding one line of text, that
// opens and quits on its first paint: the peer of the editor's start-up. The
// text makes it load the fonts, as every window with a menu or a label does.
#include "quitonfirstpaint.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QuitOnFirstPaint quitter;
    app.installEventFilter(&quitter);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Mallowick"), &window));
    window.resize(1000, 700);
    window.show();
    return app.exec();
}
