#include "badge_compteur.h"

BadgeCompteur::BadgeCompteur(const QColor &couleur, QWidget *parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: 700; "
                                 "font-size: 11pt; border-radius: 10px; padding: 2px 6px;")
                      .arg(couleur.name()));
    hide();
}

void BadgeCompteur::setNombre(int nombre) {
    _nombre = nombre;
    setText(QString::number(nombre));
    setVisible(nombre > 0 || _montrerZero);
}

void BadgeCompteur::setMontrerZero(bool montrer) {
    _montrerZero = montrer;
    setNombre(_nombre);
}
