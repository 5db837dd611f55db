#include <QGuiApplication>

#include <gtest/gtest.h>

// Painting text needs the application's font database: one application for
// all tests, on the offscreen platform unless the caller chose another.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
