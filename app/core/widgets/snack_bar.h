#pragma once

#include <QColor>
#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;

// A message bar at the bottom of a screen, above the buttons it would otherwise hide,
// gone by itself after a few seconds.
class SnackBar : public QFrame {
    Q_OBJECT
public:
    // Shows `message` over `parent` on `couleur` for `dureeMs`.
    static SnackBar *afficher(QWidget *parent, const QString &message, const QColor &couleur,
                              int dureeMs = 4000);
    static SnackBar *erreur(QWidget *parent, const QString &message, int dureeMs = 4000);
    static SnackBar *succes(QWidget *parent, const QString &message, int dureeMs = 4000);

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
