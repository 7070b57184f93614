#pragma once

#include <QColor>
#include <QFrame>

class QLabel;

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit SnackBar(QWidget *parent);
    void placer();

    QLabel *_label;
};
