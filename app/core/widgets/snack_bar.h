#pragma once

#include "core/theme/app_theme.h"

#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;

// A message bar at the bottom of a screen, above the buttons it would otherwise hide and
// clear of the zones its screen keeps in view (see proteger), gone by itself after a few
// seconds. Its fill follows the theme, and its text takes the ink that reads on the fill.
class SnackBar : public QFrame {
    Q_OBJECT
public:
    enum class Genre { Erreur, Succes, Avertissement, Info };
    // The fill of each kind in a theme.
    static QColor couleur(Genre genre, const AppTheme &t);

    // Shows `message` over `parent` on `fond` for `dureeMs`.
    static SnackBar *afficher(QWidget *parent, const QString &message, const CouleurTheme &fond,
                              int dureeMs = 4000);
    static SnackBar *afficher(QWidget *parent, const QString &message, Genre genre,
                              int dureeMs = 4000);
    static SnackBar *erreur(QWidget *parent, const QString &message, int dureeMs = 4000);
    static SnackBar *succes(QWidget *parent, const QString &message, int dureeMs = 4000);
    static SnackBar *avertissement(QWidget *parent, const QString &message, int dureeMs = 4000);
    static SnackBar *info(QWidget *parent, const QString &message, int dureeMs = 4000);

    // A zone a snack bar never covers while it is in view, whatever screen above it shows the
    // bar: a screen's totals and its validate button, which the user reads as the message
    // comes.
    static void proteger(QWidget *zone);

    QString texte() const;
    // A text button at the right of the message (e.g. "Ouvrir le dossier").
    QPushButton *ajouterAction(const QString &texte, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit SnackBar(QWidget *parent);
    void placer();

    QLabel *_label;
    QList<QPushButton *> _actions;
};
