#pragma once

#include "screens/versements/ecran_versement.h"

// "Versement client": an account customer pays on the slate, takes back deposit and
// settles packaging; the bare crate is read at each pick.
class VersementClientScreen : public EcranVersement {
    Q_OBJECT
public:
    explicit VersementClientScreen(const ServicesPartages &services, QWidget *parent = nullptr);

protected:
    std::optional<QList<CompteVersement>> chargerComptes(QString &erreur) override;
    Reponse<QList<LigneVersementEmballage>> chargerLignes(int compteId) override;
    PlastiqueInfo chargerPlastique() override;
    bool plastiqueAuChoix() const override { return true; }
    Resultat enregistrer(const NouveauVersement &versement) override;
    void remplirSoldes(QVBoxLayout *panneau, const CompteVersement &c) override;
};
