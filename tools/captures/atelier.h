#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <functional>

class QWidget;

// Takes the pictures: the window as the user sees it, with the dialogs and pop-ups open
// over it laid at their places, written as PNG files into one folder.
class Atelier {
public:
    explicit Atelier(const QString &dossier);

    // What is on screen over `fenetre`: the window, then every other visible window of the
    // program (dialogs first, pop-ups last) at its place relative to it.
    static QImage composer(QWidget *fenetre);

    // Runs `action` (which may open a dialog and wait in it), waits until it has drawn
    // what it opens, takes the picture and closes whatever it opened. `attenteMs` leaves
    // slow content (a PDF page being rendered) the time to appear.
    QImage capturer(QWidget *fenetre, const std::function<void()> &action, int attenteMs = 250);

    // Saves under "<nom>.png"; the names taken are listed in order.
    void enregistrer(const QString &nom, const QImage &image);
    const QStringList &noms() const { return _noms; }
    const QString &dossier() const { return _dossier; }

    // Lets the event loop run for `ms` milliseconds.
    static void attendre(int ms);

private:
    QString _dossier;
    QStringList _noms;
};
