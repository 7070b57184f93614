/*
 * Fits EcranVersement to ordinary account customers: accounts, packaging lines, plastic
 * information and the save all go through the versementsClient service, and the balance panel
 * shows a single slate line.
 */
#include "screens/versements/versement_client_screen.h"

#include "core/theme/app_theme.h"
#include "core/utils/formatters.h"
#include "services/comptes/versement_client_service.h"

#include <QFrame>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

VersementClientScreen::VersementClientScreen(const ServicesPartages &services, QWidget *parent)
    : EcranVersement(services,
                     {u"Versement client"_s, u"Client"_s,
                      u"Sélectionnez un client pour commencer"_s, QString(), u"person_search"_s,
                      u"Versement enregistré"_s,
                      u"Saisissez un montant, une consigne ou des emballages à rendre"_s},
                     false, parent) {
    // Called here so that any virtual call made while building reaches these overrides.
    construire();
}

// A failed read returns nullopt with the service message in erreur; each client keeps its own type
// label from labelType().
std::optional<QList<CompteVersement>> VersementClientScreen::chargerComptes(QString &erreur) {
    const Reponse<QList<Client>> r = _services.versementsClient->getClients();
    if (!r.ok()) {
        erreur = r.message;
        return std::nullopt;
    }
    QList<CompteVersement> out;
    for (const Client &c : *r.valeur)
        out << CompteVersement{c.id,          c.nomComplet(), c.telephone, c.labelType(),
                               c.initiales(), c.solde,        c.consigne};
    return out;
}

Reponse<QList<LigneVersementEmballage>> VersementClientScreen::chargerLignes(int compteId) {
    return _services.versementsClient->getEmballagesClient(compteId);
}

Reponse<PlastiqueInfo> VersementClientScreen::chargerPlastique() {
    return _services.versementsClient->getPlastiqueInfo();
}

Resultat VersementClientScreen::enregistrer(const NouveauVersement &versement) {
    return _services.versementsClient->saveVersement(versement);
}

void VersementClientScreen::remplirSoldes(QVBoxLayout *panneau, const CompteVersement &c) {
    const double solde = c.solde;
    // A negative slate is not shown as a credit: it appears as it is, in the success colour like
    // zero, and only a positive slate uses the error colour.
    panneau->addWidget(
        ligneInfo(u"Ardoise actuelle"_s, Formatters::montant(solde),
                  [solde](const AppTheme &t) { return solde > 0 ? t.error : t.success; }));
}
