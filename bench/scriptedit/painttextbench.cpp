// SetText of a 10,000-line script and the paint that first shows it, in the
// script editor's window (set up for Python) beside a bare QsciScintilla
// with QScintilla's own Python lexer (QsciLexerPython), given the same text
// and window size: both colour the script. The two sides alternate round by
// round (A B A B ...), each on a fresh window. Prints the ratio of each round
// (ours / bare), one a line; then, on standard error, the median ratio, its
// spread and the median times. For the record, the same against a bare
// component without any lexer, which shows what colouring costs.
//
//     scriptedit_paint_bench [--rounds N] [--lines N]
#include "scriptedit/scintillawnd.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <Qsci/qscilexerpython.h>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A script of classes with methods, comments, strings, numbers and braces: a
// text that every style of the Python lexer shows up in.
std::string LongScript(int lines)
{
    std::string text = "from ZEPHRAN import *\n\n";
    int line = 2;
    for (int block = 0; line < lines; ++block)
    {
        const std::string name = "Step" + std::to_string(block);
        const std::string parts[] = {
            "# " + name + " adds to its state until it reaches a limit\n",
            "class " + name + "(PythonScriptedAction):\n",
            "\t\"Counts towards " + std::to_string(block * 3) + "\"\n",
            "\tdef execute(self):\n",
            "\t\tvalue = self.state().value  # the current value\n",
            "\t\tif value < " + std::to_string(block) + ".5 and (value * 2) >= -1:\n",
            "\t\t\tself.state().value = value + 0.25\n",
            "\t\telse:\n",
            "\t\t\tself.state().value = [1, 2, 3][int(value) % 3]\n",
            "\n",
        };
        for (const std::string& part : parts)
        {
            if (line++ >= lines)
                break;
            text += part;
        }
    }
    return text;
}

constexpr QSize kWindowSize(800, 600);

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(at);
    const std::size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

// Shows the window, lets it settle, then times setting the text and the
// paint that follows.
double TimeFirstPaint(QWidget& window, QWidget& painted, const std::function<void()>& setText)
{
    window.resize(kWindowSize);
    window.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    setText();
    painted.repaint();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    window.hide();
    return seconds;
}

double Ours(const std::string& script)
{
    QWidget window;
    CScintillaWnd* editor = new CScintillaWnd(&window);
    editor->Create("Python Script Editor", QRect(QPoint(0, 0), kWindowSize), &window, 10000);
    editor->Init();
    return TimeFirstPaint(window, *editor->viewport(), [&] { editor->SetText(script); });
}

double Bare(const std::string& script)
{
    QWidget window;
    auto* editor = new QsciScintilla(&window);
    editor->setGeometry(QRect(QPoint(0, 0), kWindowSize));
    editor->setLexer(new QsciLexerPython(editor));
    return TimeFirstPaint(window, *editor->viewport(),
                          [&] { editor->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0ul, script.c_str()); });
}

double BareWithoutLexer(const std::string& script)
{
    QWidget window;
    auto* editor = new QsciScintilla(&window);
    editor->setGeometry(QRect(QPoint(0, 0), kWindowSize));
    return TimeFirstPaint(window, *editor->viewport(),
                          [&] { editor->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0ul, script.c_str()); });
}

int Option(int argc, char** argv, const char* name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::max(1, std::atoi(argv[i + 1]));
    return fallback;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = Option(argc, argv, "--rounds", 31);
    const std::string script = LongScript(Option(argc, argv, "--lines", 10000));

    // One untimed round each, so that neither side pays for first use of
    // the fonts and the component's code.
    Ours(script);
    Bare(script);

    std::vector<double> ours;
    std::vector<double> bare;
    std::vector<double> ratios;
    std::vector<double> plainRatios;
    for (int round = 0; round < rounds; ++round)
    {
        // Which side goes first alternates too.
        double a = 0;
        double b = 0;
        if (round % 2 == 0)
        {
            a = Ours(script);
            b = Bare(script);
        }
        else
        {
            b = Bare(script);
            a = Ours(script);
        }
        ours.push_back(a);
        bare.push_back(b);
        ratios.push_back(a / b);
        plainRatios.push_back(a / BareWithoutLexer(script));
        std::printf("%.4f\n", a / b);
    }
    std::fprintf(stderr,
                 "SetText + first paint, %zu bytes: median ratio %.3f (quartiles %.3f to %.3f, range %.3f to %.3f); "
                 "median %.2f ms vs %.2f ms\n",
                 script.size(), Median(ratios), Quantile(ratios, 0.25), Quantile(ratios, 0.75),
                 *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                 Median(ours) * 1e3, Median(bare) * 1e3);
    std::fprintf(stderr, "against a bare component without any lexer: median ratio %.3f\n", Median(plainRatios));
    return 0;
}
