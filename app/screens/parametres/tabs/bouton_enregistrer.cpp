/*
 * Keeps one save button in step with two flags: busy with its own label while a save runs,
 * otherwise labelled by whether anything changed and pressable only then.
 */
#include "bouton_enregistrer.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"

using namespace Qt::StringLiterals;

BoutonEnregistrer::BoutonEnregistrer(QWidget *parent)
    : BusyButton(u"Aucune modification"_s,
                 MaterialIcons::icone(u"save"_s, AppTheme::current().onPrimary, 18), parent) {
    setObjectName(u"enregistrer"_s);
    setFixedHeight(46);
    setAutoDefault(false);
    setEtat(false, false);
}

void BoutonEnregistrer::setEtat(bool enCours, bool modifie) {
    if (enCours) {
        setBusy(true, u"Enregistrement…"_s);
        // Returns before setEnabled, so while busy the enabled state is whatever setBusy leaves.
        return;
    }
    setBusy(false);
    setText(modifie ? u"Enregistrer les modifications"_s : u"Aucune modification"_s);
    setEnabled(modifie);
}
