#pragma once

#include "screens/versements/ecran_versement.h"

// "Versement Affinité": the same for a partner account, which may also be paid back its
// credit; settled accounts are removed by the save.
class VersementAffiniteScreen : public EcranVersement {
    Q_OBJECT
public:
    explicit VersementAffiniteScreen(const ServicesPartages &services, QWidget *parent = nullptr);

protected:
    std::optional<QList<CompteVersement>> chargerComptes(QString &erreur) override;
    Reponse<QList<LigneVersementEmballage>> chargerLignes(int compteId) override;
    Reponse<PlastiqueInfo> chargerPlastique() override;
    Resultat enregistrer(const NouveauVersement &versement) override;
    void remplirSoldes(QVBoxLayout *panneau, const CompteVersement &c) override;
    QWidget *noticePanneau() override;
};
