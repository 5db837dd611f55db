#include "app/pipeline/headlesspainting.h"

#include <QGuiApplication>

#include <clocale>

namespace
{

QtMessageHandler gPreviousHandler = nullptr;

// Keeps what is worth a user's attention and drops Qt's notes on how it set
// itself up (a missing runtime folder, font fallbacks).
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if ((type == QtCriticalMsg || type == QtFatalMsg) && gPreviousHandler != nullptr)
        gPreviousHandler(type, context, message);
}

} // namespace

CHeadlessPainting::CHeadlessPainting()
{
    mPreviousForward = gPreviousHandler;
    mPreviousHandler = qInstallMessageHandler(FilterMessages);
    // Inside another one the filter is installed already, and forwards to
    // what was there before that one.
    if (mPreviousHandler != FilterMessages)
        gPreviousHandler = mPreviousHandler;
    if (QGuiApplication::instance() != nullptr)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application keeps these for its whole life.
    static int argc = 1;
    static char name[] = "mallowick";
    static char* argv[] = {name, nullptr};
    mApplication = std::make_unique<QGuiApplication>(argc, argv);
    // Making the application adopts the user's locale; DOT text and files
    // must not.
    std::setlocale(LC_NUMERIC, "C");
}

CHeadlessPainting::~CHeadlessPainting()
{
    mApplication.reset();
    qInstallMessageHandler(mPreviousHandler);
    gPreviousHandler = mPreviousForward;
}
