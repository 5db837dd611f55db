// The anchor of the start-up benchmark: a bare Qt window of the editor's
// size that quits once it has been painted, as the editor does when timed.
// With --text it also draws one line of text, so that it loads the fonts as
// every window with a menu or a label does.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace
{
class CBareWindow : public QWidget
{
public:
    explicit CBareWindow(bool withText) : mWithText(withText) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (mWithText)
            painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Mallowick"));
        if (!mQuitting)
        {
            mQuitting = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }

private:
    bool mWithText;
    bool mQuitting = false;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CBareWindow window(app.arguments().contains(QStringLiteral("--text")));
    window.resize(1000, 700);
    window.show();
    return app.exec();
}
