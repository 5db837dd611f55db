#include "scripting/pythonscripting.h"
#include "tests/offscreensession.h"

#include <gtest/gtest.h>

#include <QApplication>

// One application object and one interpreter for all tests, as in the
// editor.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const OffscreenSession session;
    QApplication app(argc, argv);
    if (!RegisterPythonScripting())
        return 2;
    const int status = RUN_ALL_TESTS();
    UnregisterPythonScripting();
    return status;
}
