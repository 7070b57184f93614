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
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(480, 600);
    Quitter quitter;
    window.installEventFilter(&quitter);
    window.show();
    return app.exec();
}
