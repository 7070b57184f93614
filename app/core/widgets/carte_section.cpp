#include "carte_section.h"

#include "core/theme/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CarteSection::CarteSection(const QString &titre, const QString &icone, const QColor &accent,
                           QWidget *parent)
    : QFrame(parent), _contenu(new QVBoxLayout), _resume(new QLabel) {
    setProperty("card", true);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    auto *entete = new QFrame(this);
    entete->setObjectName(QStringLiteral("enteteCarte"));
    QColor teinte = accent;
    teinte.setAlphaF(0.10);
    entete->setStyleSheet(QStringLiteral("QFrame#enteteCarte { background: %1; border: none; "
                                         "border-top-left-radius: 11px; "
                                         "border-top-right-radius: 11px; }")
                              .arg(teinte.name(QColor::HexArgb)));
    auto *ligne = new QHBoxLayout(entete);
    ligne->setContentsMargins(14, 10, 14, 10);
    ligne->setSpacing(8);
    auto *image = new QLabel(entete);
    image->setPixmap(MaterialIcons::pixmap(icone, accent, 20));
    auto *libelle = new QLabel(titre, entete);
    libelle->setStyleSheet(
        QStringLiteral("font-weight: 700; font-size: 10.5pt; color: %1;").arg(accent.name()));
    ligne->addWidget(image);
    ligne->addWidget(libelle, 1);
    _resume->setObjectName(QStringLiteral("resumeCarte"));
    _resume->setProperty("role", "muted");
    _resume->setVisible(false);
    ligne->addWidget(_resume);
    racine->addWidget(entete);

    _contenu->setContentsMargins(16, 14, 16, 16);
    _contenu->setSpacing(12);
    racine->addLayout(_contenu);
}

void CarteSection::setResume(const QString &texte) {
    _resume->setText(texte);
    _resume->setVisible(!texte.isEmpty());
}

QString CarteSection::resume() const {
    return _resume->text();
}
