#include "editorfixture.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace
{

const char* const kLight = "<states>\nRed\nGreen\n</states>\n<state>\nRed\n0\n<iterate_action>\nAdd\n1\n<trans>\n>=\n"
                           "Green\n3\n</state>\n<state>\nGreen\n0\n<enter_action>\nMultiply\n0\n<iterate_action>\n"
                           "Add\n1\n<trans>\n>=\nRed\n2\n</state>\n";

// What the command line writes for the same file and choices.
QByteArray ExportedByCommandLine(const QStringList& arguments)
{
    QProcess run;
    run.start(MALLOWICK_EXECUTABLE, arguments);
    if (!run.waitForFinished(30000) || run.exitCode() != 0)
        return "the command line failed: " + run.readAllStandardError();
    return run.readAllStandardOutput();
}

// What File > Export Code... showed and how it was answered.
struct cExportSeen
{
    bool cppEnabled = false;
    bool cppChecked = false;
    bool pythonChecked = false;
    QString cppTooltip;
    QString className;
    QString fileFilter;
};

} // namespace

class ExportCodeTest : public EditorTest
{
protected:
    // Runs the command through the menu; ticks "with main" when asked, then
    // answers the file dialog with path.
    cExportSeen ExportThroughTheMenu(bool withMain, const QString& path)
    {
        cExportSeen seen;
        gui::ModalWatcher watcher([&](QWidget* modal) {
            if (auto* files = qobject_cast<QFileDialog*>(modal))
            {
                seen.fileFilter = files->nameFilters().join(";;");
                gui::ChooseFile(files, path);
                return;
            }
            auto* cpp = modal->findChild<QRadioButton*>("cpp");
            auto* python = modal->findChild<QRadioButton*>("python");
            auto* name = modal->findChild<QLineEdit*>("classname");
            auto* main = modal->findChild<QCheckBox*>("withmain");
            auto* buttons = modal->findChild<QDialogButtonBox*>();
            ASSERT_TRUE(cpp && python && name && main && buttons) << modal->metaObject()->className();
            seen.cppEnabled = cpp->isEnabled();
            seen.cppChecked = cpp->isChecked();
            seen.pythonChecked = python->isChecked();
            seen.cppTooltip = cpp->toolTip();
            seen.className = name->text();
            if (withMain)
                QTest::mouseClick(main, Qt::LeftButton, {}, QPoint(4, main->height() / 2));
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        gui::ClickMenuItem(Frame(), "&File", "Export &Code...");
        gui::Settle();
        return seen;
    }
};

TEST_F(ExportCodeTest, AMachineWithoutScriptsIsExportedAsTheCommandLineExportsIt)
{
    const QString machine = WriteMachineFile("traffic-light.stm", kLight);
    Start({machine});
    const cExportSeen seen = ExportThroughTheMenu(true, PathOf("light.h"));
    EXPECT_TRUE(seen.cppEnabled);
    EXPECT_TRUE(seen.cppChecked);
    EXPECT_EQ(seen.cppTooltip, "");
    EXPECT_EQ(seen.className, "TrafficLight");
    EXPECT_EQ(seen.fileFilter, "C++ Headers (*.h)");
    EXPECT_EQ(ReadAll(PathOf("light.h")), ExportedByCommandLine({"--export-cpp", "-", machine, "--with-main"}));
}

TEST_F(ExportCodeTest, AScriptedMachineGreysCppWithTheReasonAndExportsPython)
{
    const QString machine = WriteMachineFile("worked-example.stm", kWorkedExample);
    Start({machine});
    const cExportSeen seen = ExportThroughTheMenu(false, PathOf("worked.py"));
    EXPECT_FALSE(seen.cppEnabled);
    EXPECT_TRUE(seen.pythonChecked);
    EXPECT_EQ(seen.cppTooltip, "Cannot export Busy's Python Scripted Action to C++: scripted items need Python.");
    EXPECT_EQ(seen.fileFilter, "Python Modules (*.py)");
    EXPECT_EQ(ReadAll(PathOf("worked.py")), ExportedByCommandLine({"--export-python", "-", machine}));
}
