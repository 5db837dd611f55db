// The editor's start-up, ending at its first painted window: the same
// start-up as the program's (script engine, document, main frame and views,
// a new machine), quitting the way the bare Qt peer quits.
#include "quitonfirstpaint.h"

#include "app/mallowickapp.h"

int main(int argc, char** argv)
{
    CMallowickApp app(argc, argv);
    QuitOnFirstPaint quitter;
    app.installEventFilter(&quitter);
    if (!app.InitInstance({}))
        return 1;
    const int status = app.exec();
    app.ExitInstance();
    return status;
}
