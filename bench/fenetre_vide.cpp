// The reference for the start-up time: a bare Qt program that shows an empty window of
// the sign-in window's size and ends once it has been drawn.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {
class Quitter : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // The first widget painted into the window: its first frame is being drawn.
        if (event->type() == QEvent::Paint && watched->isWidgetType() && !_fini) {
            _fini = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool _fini = false;
};
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(480, 600);
    Quitter quitter;
    app.installEventFilter(&quitter);
    window.show();
    return app.exec();
}
