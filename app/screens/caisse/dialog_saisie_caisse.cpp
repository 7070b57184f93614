/*
 * Base for the till's entry dialogs. Its constructor keeps the frame open on outside clicks, sets
 * the minimum width, and installs a default date picker limited to 1 January 2020 through today.
 * Subclasses then call construireRacine, construireBoutonDate and ajouterBoutons from their own
 * constructors, and champ wraps each input with its label. The date lives in _date, starts as
 * today, and is changed through setDate, which also writes the button's text, so
 * construireBoutonDate must run before any setDate.
 */
#include "dialog_saisie_caisse.h"

#include "core/theme/material_icons.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/dialog_choix_date.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DialogSaisieCaisse::DialogSaisieCaisse(int largeur, QWidget *parent)
    : DialogCadre(parent), _date(QDate::currentDate()) {
    setFermeAuClicExterieur(false);
    setMinimumWidth(largeur);
    // The picker opens on the current date. An empty answer means it was dismissed, and the date
    // stays as it was.
    choisirDate = [this](const QDate &initial) {
        return DialogChoixDate::demander(this, initial, QDate(2020, 1, 1), QDate::currentDate());
    };
}

QWidget *DialogSaisieCaisse::champ(const QString &libelle, QWidget *contenu, QLabel *erreur) {
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto *l = new QLabel(libelle);
    l->setProperty("role", "fieldLabel");
    v->addWidget(l);
    v->addWidget(contenu);
    if (erreur)
        v->addWidget(erreur);
    // A field beside a taller one (with an error line) keeps its label and box at the top,
    // level with its neighbour's.
    v->addStretch(1);
    return w;
}

QVBoxLayout *DialogSaisieCaisse::construireRacine(const QString &titre, const QString &icone) {
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(24, 20, 24, 20);
    racine->setSpacing(12);
    racine->addLayout(enTete(titre, icone));
    return racine;
}

void DialogSaisieCaisse::construireBoutonDate() {
    _boutonDate = new QPushButton(
        MaterialIcons::icone(u"calendar_today"_s, MaterialIcons::Teinte::Accent, 18), QString());
    _boutonDate->setObjectName(u"date"_s);
    _boutonDate->setProperty("variant", "outlined");
    connect(_boutonDate, &QPushButton::clicked, this, [this] {
        if (const auto j = choisirDate(_date))
            setDate(*j);
    });
}

void DialogSaisieCaisse::ajouterBoutons(QVBoxLayout *racine,
                                        const std::function<void()> &sauvegarder) {
    // Until this runs, _annuler and _enregistrer are null, which is what subclasses check before
    // toggling them.
    _annuler = new QPushButton(u"Annuler"_s);
    _annuler->setObjectName(u"annuler"_s);
    _annuler->setProperty("variant", "text");
    connect(_annuler, &QPushButton::clicked, this, &QDialog::reject);
    _enregistrer = new BusyButton(
        u"Enregistrer"_s, MaterialIcons::icone(u"save"_s, MaterialIcons::Teinte::SurPrimaire));
    _enregistrer->setObjectName(u"enregistrer"_s);
    connect(_enregistrer, &QPushButton::clicked, this, sauvegarder);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(_annuler);
    boutons->addWidget(_enregistrer);
    racine->addLayout(boutons);
}

QPushButton *DialogSaisieCaisse::enregistrer() const {
    return _enregistrer;
}

void DialogSaisieCaisse::setDate(const QDate &d) {
    _date = d;
    _boutonDate->setText(d.toString(u"dd/MM/yyyy"_s));
}
