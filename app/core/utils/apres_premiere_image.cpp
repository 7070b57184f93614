#include "apres_premiere_image.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Watches the paint events of the whole program until one reaches the window or a widget
// inside it: the window's own frame is drawn by its children as much as by itself.
class Guetteur : public QObject {
public:
    Guetteur(QWidget *fenetre, std::function<void()> suite, int delaiMs)
        : QObject(fenetre), _fenetre(fenetre), _suite(std::move(suite)) {
        qApp->installEventFilter(this);
        QTimer::singleShot(delaiMs, this, [this] { lancer(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == _fenetre) {
            qApp->removeEventFilter(this);
            // After the frame is out, not inside its painting.
            QTimer::singleShot(0, this, [this] { lancer(); });
        }
        return false;
    }

private:
    void lancer() {
        if (!_suite)
            return;
        qApp->removeEventFilter(this);
        const std::function<void()> suite = std::move(_suite);
        _suite = nullptr;
        deleteLater();
        suite();
    }

    QWidget *_fenetre;
    std::function<void()> _suite;
};

} // namespace

void ApresPremiereImage::executer(QWidget *fenetre, std::function<void()> suite, int delaiMs) {
    new Guetteur(fenetre, std::move(suite), delaiMs);
}
