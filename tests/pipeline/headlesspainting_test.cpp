/*
 * Checks that critical messages reach the message handler installed earlier, while one or two
 * CHeadlessPainting objects live and after both have ended.
 */
#include "app/pipeline/headlesspainting.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace
{
// Global because a Qt message handler is a plain function and can carry no state.
QStringList gCriticals;

void RecordCriticals(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg)
        gCriticals << message;
}
} // namespace

TEST(HeadlessPainting, ErrorsStillReachTheHandlerBeforeItWhileOneLivesInsideAnother)
{
    gCriticals.clear();
    // The handler belongs to the whole process, so the earlier one is kept and put back.
    const QtMessageHandler before = qInstallMessageHandler(RecordCriticals);
    {
        const CHeadlessPainting outer;
        {
            const CHeadlessPainting inner;
            qCritical("inside both");
        }
        qCritical("inside the outer one");
        qWarning("a note on the set-up");
    }
    qCritical("after both");
    qInstallMessageHandler(before);
    // The warning is missing because RecordCriticals keeps critical messages alone.
    EXPECT_EQ(gCriticals, QStringList({"inside both", "inside the outer one", "after both"}));
}
