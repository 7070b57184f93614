#pragma once

#include "screens/versements/ecran_versement.h"

// "Versement client": an account customer pays on the slate, takes back deposit and
// settles packaging.
class VersementClientScreen : public EcranVersement {
    Q_OBJECT
public:
    explicit VersementClientScreen(const ServicesPartages &services, QWidget *parent = nullptr);

protected:
    std::optional<QList<CompteVersement>> chargerComptes(QString &erreur) override;
    Reponse<QList<LigneVersementEmballage>> chargerLignes(int compteId) override;
    Reponse<PlastiqueInfo> chargerPlastique() override;
    Resultat enregistrer(const NouveauVersement &versement) override;
    void remplirSoldes(QVBoxLayout *panneau, const CompteVersement &c) override;
};
