#include "filtre_chip.h"

FiltreChip::FiltreChip(const QColor &couleur, QWidget *parent)
    : QPushButton(parent), _couleur(couleur) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::toggled, this, &FiltreChip::appliquerStyle);
    appliquerStyle();
}

void FiltreChip::appliquerStyle() {
    QColor teinte = _couleur;
    teinte.setAlphaF(0.12);
    const QString fond = isChecked() ? _couleur.name() : teinte.name(QColor::HexArgb);
    const QString texte = isChecked() ? QStringLiteral("white") : _couleur.name();
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                 " border-radius: 14px; padding: 4px 12px; font-weight: 600; }")
                      .arg(fond, texte, _couleur.name()));
}
