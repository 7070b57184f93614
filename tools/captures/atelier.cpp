#include "atelier.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

QList<QWidget *> fenetresVisibles() {
    QList<QWidget *> liste;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::ToolTip)
            liste.append(w);
    return liste;
}

// How many windows lie under this one in its chain of parents.
int profondeur(const QWidget *w) {
    int n = 0;
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        n += p->isWindow() ? 1 : 0;
    return n;
}

bool estPopup(const QWidget *w) {
    return (w->windowType() & Qt::Popup) == Qt::Popup;
}

} // namespace

Atelier::Atelier(const QString &dossier) : _dossier(dossier) {
    QDir().mkpath(dossier);
}

void Atelier::attendre(int ms) {
    QEventLoop boucle;
    QTimer::singleShot(ms, &boucle, &QEventLoop::quit);
    boucle.exec();
}

QImage Atelier::composer(QWidget *fenetre) {
    QImage image = fenetre->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QList<QWidget *> dessus;
    for (QWidget *w : fenetresVisibles())
        if (w != fenetre)
            dessus.append(w);
    // A dialog over the window it was opened from, pop-ups over everything.
    std::stable_sort(dessus.begin(), dessus.end(), [](QWidget *a, QWidget *b) {
        if (estPopup(a) != estPopup(b))
            return !estPopup(a);
        return profondeur(a) < profondeur(b);
    });
    QPainter p(&image);
    const QPoint origine = fenetre->mapToGlobal(QPoint(0, 0));
    for (QWidget *w : dessus) {
        const QPoint coin = w->mapToGlobal(QPoint(0, 0)) - origine;
        p.save();
        p.translate(coin);
        if (!w->mask().isEmpty())
            p.setClipRegion(w->mask());
        p.drawPixmap(0, 0, w->grab());
        p.restore();
    }
    return image;
}

QImage Atelier::capturer(QWidget *fenetre, const std::function<void()> &action, int attenteMs) {
    QList<QPointer<QWidget>> avant;
    for (QWidget *w : fenetresVisibles())
        avant.append(w);
    const auto nouvelles = [&avant] {
        QList<QWidget *> liste;
        for (QWidget *w : fenetresVisibles()) {
            bool ancienne = false;
            for (const QPointer<QWidget> &a : avant)
                ancienne = ancienne || a == w;
            if (!ancienne)
                liste.append(w);
        }
        return liste;
    };
    // A wait the user cannot dismiss: what it waits for comes next.
    const auto occupe = [&nouvelles] {
        for (QWidget *w : nouvelles())
            if (w->objectName() == QLatin1String("dialogAttente"))
                return true;
        return false;
    };

    enum class Etape { Attente, Fermeture } etape = Etape::Attente;
    QImage image;
    bool actionFinie = false;
    QEventLoop boucle;
    QElapsedTimer chrono, calme;
    chrono.start();
    // The action may open a dialog and wait in it: the picture is taken from inside that
    // wait, once what it opened has settled, and closing it lets the action return.
    QTimer veille;
    veille.setInterval(20);
    QObject::connect(&veille, &QTimer::timeout, &boucle, [&] {
        if (etape == Etape::Attente) {
            if (occupe() && chrono.elapsed() < 20000)
                return;
            if (nouvelles().isEmpty() && !actionFinie && chrono.elapsed() < 5000)
                return;
            veille.stop();
            attendre(attenteMs);
            image = composer(fenetre);
            etape = Etape::Fermeture;
            calme.start();
            veille.start();
            return;
        }
        // The last opened first: a dialog opened from another goes before it.
        QList<QWidget *> ouvertes = nouvelles();
        std::reverse(ouvertes.begin(), ouvertes.end());
        for (QWidget *w : ouvertes) {
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            else
                w->hide();
        }
        if (!ouvertes.isEmpty())
            calme.start();
        // A flow may go on after its dialog closed (another step, a message): it is over
        // once nothing new has opened for a while.
        if (actionFinie && calme.elapsed() > 300)
            boucle.quit();
    });
    veille.start();
    QTimer::singleShot(0, &boucle, [&] {
        action();
        actionFinie = true;
    });
    boucle.exec();
    return image;
}

void Atelier::enregistrer(const QString &nom, const QImage &image) {
    // Opaque: what is on screen has no transparency.
    image.convertToFormat(QImage::Format_RGB32)
        .save(QDir(_dossier).filePath(nom + QStringLiteral(".png")));
    _noms.append(nom);
}
