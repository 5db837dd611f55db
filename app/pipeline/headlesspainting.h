#pragma once

#include <QtGlobal>

#include <memory>

class QGuiApplication;

// Lets pictures be painted where there may be no display. While it lives
// there is a Qt application, made here unless one exists, on the offscreen
// platform unless another was asked for; numbers stay in the C locale, and
// Qt's notes about its own set-up stay off the terminal.
class CHeadlessPainting
{
public:
    CHeadlessPainting();
    ~CHeadlessPainting();
    CHeadlessPainting(const CHeadlessPainting&) = delete;
    CHeadlessPainting& operator=(const CHeadlessPainting&) = delete;

private:
    std::unique_ptr<QGuiApplication> mApplication;
    QtMessageHandler mPreviousHandler = nullptr;
    // Where the messages kept went before this one lived: an enclosing
    // one's handler forwards to it again once this one is gone.
    QtMessageHandler mPreviousForward = nullptr;
};
