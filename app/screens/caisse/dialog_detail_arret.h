#pragma once

#include "core/widgets/dialog_cadre.h"
#include "models/caisse/arret_historique.h"

// One stored closing in full: who closed which register, the period, its system figures, the
// counts with their gaps worked out from the stored figures, and the notes; a closing of the
// old program says why it is never cancelled. It reads and changes nothing: "Réimprimer" and
// "Annuler cet arrêt" close it and leave the work to the history (choix()).
class DialogDetailArret : public DialogCadre {
    Q_OBJECT
public:
    enum class Choix { Aucun, Reimprimer, Annuler };

    DialogDetailArret(const ArretHistorique &arret, bool dernierActif, bool peutAnnuler,
                      QWidget *parent = nullptr);

    Choix choix() const { return _choix; }

private:
    Choix _choix = Choix::Aucun;
};
