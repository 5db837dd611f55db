// The anchor of the start-up benchmark: a bare Qt window of the editor's
// size that quits once it has been painted, as the editor does when timed.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace
{
class CBareWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!mQuitting)
        {
            mQuitting = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }

private:
    bool mQuitting = false;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CBareWindow window;
    window.resize(1000, 700);
    window.show();
    return app.exec();
}
