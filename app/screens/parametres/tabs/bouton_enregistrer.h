#pragma once

#include "core/widgets/busy_button.h"

// The save button of the settings forms: "Enregistrement…" while a save runs, "Enregistrer
// les modifications" when there are changes, "Aucune modification" otherwise; pressable
// only when there are changes and no save runs.
class BoutonEnregistrer : public BusyButton {
    Q_OBJECT
public:
    explicit BoutonEnregistrer(QWidget *parent = nullptr);
    void setEtat(bool enCours, bool modifie);
};
