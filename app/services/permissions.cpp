#include "permissions.h"

#include "codes_acces.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Permissions {

namespace {

// Function statics, so other files' static initialisers may use the tables safely.
const QList<Droit> &tableModules() {
    static const QList<Droit> table = {
        {Page::Vente, u"Gestion de Vente"_s},
        {Page::Fournisseurs, u"Gestion Fournisseur"_s},
        {Page::Statistiques, u"Statistiques"_s},
        {Page::Parametres, u"Paramètres"_s},
        {Page::Stock, u"Stock"_s},
        {Page::Caisse, u"Caisse"_s},
        {Page::Donnees, u"Données"_s},
        {Page::Aide, u"Aide & Contact"_s},
        {Page::Transferts, u"Transferts"_s},
    };
    return table;
}

const QList<Droit> &tableSousPermissions() {
    static const QList<Droit> table = {
        // Vente
        {SousDroit::VenteEncaisser, u"Créer / encaisser une vente"_s},
        {SousDroit::VenteHistorique, u"Historique des ventes"_s},
        {SousDroit::VenteEtats, u"États de vente"_s},
        {SousDroit::VenteRetourBoisson, u"Retour boisson"_s},
        {SousDroit::VenteVersements, u"Versements clients & affinité"_s},
        {SousDroit::VenteDepensesCaisse, u"Dépenses caisse"_s},
        {SousDroit::VenteDepensesComptables, u"Dépenses comptables"_s},
        {SousDroit::VenteMouvementsClient, u"Historique des mouvements client"_s},
        {SousDroit::VentePerformanceClients, u"Performance des clients"_s},
        {SousDroit::VenteComptesClients, u"Comptes clients & Affinités"_s},
        {SousDroit::VenteEmballages, u"Vente d'emballages"_s},
        {SousDroit::VenteHistoriqueVersements, u"Historique des versements"_s},
        {SousDroit::VenteJournalRetours, u"Journal des retours"_s},
        // Fournisseurs
        {SousDroit::FournisseurCompte, u"Compte fournisseur (consulter)"_s},
        {SousDroit::FournisseurBonCommande, u"Faire un bon de commande"_s},
        {SousDroit::FournisseurHistoriqueCommandes, u"Réceptionner / Historique commandes"_s},
        {SousDroit::FournisseurVersements, u"Versements fournisseur"_s},
        {SousDroit::FournisseurEnregistrerCommande, u"Enregistrer une commande"_s},
        {SousDroit::FournisseurModifierCommande, u"Modifier commande"_s},
        {SousDroit::FournisseurNouveau, u"Nouveau fournisseur"_s},
        {SousDroit::FournisseurModifier, u"Modifier fournisseur"_s},
        {SousDroit::FournisseurSupprimer, u"Supprimer fournisseur"_s},
        {SousDroit::FournisseurReceptionner, u"Réceptionner commande"_s},
        {SousDroit::FournisseurAnnulerCommande, u"Annuler commande"_s},
        {SousDroit::FournisseurReprendreCommande, u"Reprendre commande"_s},
        {SousDroit::FournisseurImprimerCommandes, u"Imprimer (commandes)"_s},
        {SousDroit::FournisseurImprimerVersements, u"Imprimer (versements)"_s},
        // Paramètres
        {SousDroit::ParametresCave, u"Informations cave & comptes bancaires (consulter)"_s},
        {SousDroit::ParametresEmballages, u"Emballages"_s},
        {SousDroit::ParametresUtilisateurs, u"Utilisateurs (consulter)"_s},
        {SousDroit::ParametresImpression, u"Impression (format ticket)"_s},
        {SousDroit::ParametresVente, u"Paramètres de vente"_s},
        {SousDroit::ParametresCaisses, u"Caisse de vente (consulter)"_s},
        {SousDroit::ParametresNouvelUtilisateur, u"Nouvel utilisateur"_s},
        {SousDroit::ParametresModifierUtilisateur, u"Modifier utilisateur"_s},
        {SousDroit::ParametresSupprimerUtilisateur, u"Supprimer utilisateur"_s},
        {SousDroit::ParametresNouvelleCaisse, u"Nouvelle caisse"_s},
        {SousDroit::ParametresModifierCaisse, u"Modifier caisse"_s},
        {SousDroit::ParametresCaveInformations, u"Cave — Informations"_s},
        {SousDroit::ParametresCaveComptesBancaires, u"Cave — Comptes bancaires"_s},
        // Stock
        {SousDroit::StockActuel, u"Stock actuel (consulter)"_s},
        {SousDroit::StockRetraitDefectueux, u"Retrait défectueux"_s},
        {SousDroit::StockInventaire, u"Inventaire"_s},
        {SousDroit::StockMouvements, u"Mouvements"_s},
        {SousDroit::StockCompteEmballages, u"Compte emballages"_s},
        {SousDroit::StockFluxBoissons, u"Flux boissons"_s},
        {SousDroit::StockNouveauProduit, u"Nouveau produit"_s},
        {SousDroit::StockModifierProduit, u"Modifier produit"_s},
        {SousDroit::StockSupprimerProduit, u"Supprimer produit"_s},
        {SousDroit::StockImprimerListe, u"Imprimer la liste"_s},
        {SousDroit::StockSelectionMultiple, u"Sélection multiple"_s},
        {SousDroit::StockJournalRetraits, u"Journal des retraits"_s},
        // Caisse
        {SousDroit::CaisseVoir, u"Voir la caisse (KPIs)"_s},
        {SousDroit::CaisseArret, u"Faire l'arrêt de caisse"_s},
        {SousDroit::CaisseHistoriqueArrets, u"Historique des arrêts"_s},
        {SousDroit::CaisseVersementBancaire, u"Versement bancaire"_s},
        {SousDroit::CaisseRapportDuJour, u"Rapport du jour"_s},
        // Données
        {SousDroit::DonneesSauvegarde, u"Sauvegarde"_s},
        {SousDroit::DonneesExport, u"Export"_s},
        {SousDroit::DonneesImport, u"Import"_s},
        {SousDroit::DonneesNettoyage, u"Nettoyage"_s},
        {SousDroit::DonneesRestauration, u"Restauration"_s},
        {SousDroit::DonneesImportKorvanel, u"Import KORVANEL"_s},
        // Transferts
        {SousDroit::TransfertsDepots, u"Dépôts (consulter)"_s},
        {SousDroit::TransfertsCreerDepot, u"Création de dépôt"_s},
        {SousDroit::TransfertsModifierDepot, u"Modification de dépôt"_s},
        {SousDroit::TransfertsActiverDepot, u"Désactiver / réactiver un dépôt"_s},
        {SousDroit::TransfertsProduits, u"Transfert de produits"_s},
        {SousDroit::TransfertsEmballages, u"Transfert d'emballages vides"_s},
        {SousDroit::TransfertsReceptionProduits, u"Réception de produits"_s},
        {SousDroit::TransfertsReceptionEmballages, u"Réception d'emballages vides"_s},
        {SousDroit::TransfertsHistorique, u"Historique des transferts"_s},
        {SousDroit::TransfertsHistoriqueReceptions, u"Historique des réceptions"_s},
        {SousDroit::TransfertsAnnulerTransfert, u"Annulation de transfert"_s},
        {SousDroit::TransfertsAnnulerReception, u"Annulation de réception"_s},
        {SousDroit::TransfertsReimprimer, u"Réimpression des bons"_s},
        {SousDroit::TransfertsImprimerListe, u"Imprimer la liste"_s},
    };
    return table;
}

QList<int> codes(const QList<Droit> &droits, bool (*garder)(int)) {
    QList<int> out;
    for (const Droit &d : droits)
        if (garder(d.code))
            out.append(d.code);
    return out;
}

struct Defauts {
    QList<int> modules;
    QList<int> sousPermissions;
};

const QHash<QString, Defauts> &defauts() {
    static const QHash<QString, Defauts> table = [] {
        const Defauts admin{{Page::Vente, Page::Fournisseurs, Page::Statistiques, Page::Parametres,
                             Page::Stock, Page::Caisse, Page::Donnees, Page::Transferts},
                            codes(tableSousPermissions(), [](int) { return true; })};
        // The manager runs the shop but not its settings.
        const Defauts gerant{
            {Page::Vente, Page::Fournisseurs, Page::Statistiques, Page::Stock, Page::Caisse,
             Page::Donnees, Page::Transferts},
            codes(tableSousPermissions(), [](int c) { return c / 100 != Page::Parametres; })};
        const Defauts caissier{
            {Page::Vente, Page::Caisse},
            {SousDroit::VenteEncaisser, SousDroit::VenteHistorique, SousDroit::VenteRetourBoisson,
             SousDroit::VenteVersements, SousDroit::VenteDepensesCaisse, SousDroit::VenteEmballages,
             SousDroit::CaisseVoir, SousDroit::CaisseArret, SousDroit::CaisseRapportDuJour}};
        const Defauts comptable{{Page::Statistiques, Page::Caisse, Page::Donnees},
                                {SousDroit::VenteEtats, SousDroit::VenteDepensesComptables,
                                 SousDroit::VentePerformanceClients, SousDroit::VenteComptesClients,
                                 SousDroit::CaisseVoir, SousDroit::CaisseHistoriqueArrets,
                                 SousDroit::CaisseVersementBancaire, SousDroit::CaisseRapportDuJour,
                                 SousDroit::DonneesSauvegarde, SousDroit::DonneesExport,
                                 SousDroit::DonneesImport, SousDroit::DonneesRestauration,
                                 SousDroit::DonneesImportKorvanel}};
        return QHash<QString, Defauts>{{u"super_admin"_s, admin},
                                       {u"admin"_s, admin},
                                       {u"gerant"_s, gerant},
                                       {u"caissier"_s, caissier},
                                       {u"comptable"_s, comptable}};
    }();
    return table;
}

const Defauts &defautsDe(const QString &role) {
    static const Defauts aucun;
    const auto it = defauts().constFind(role);
    return it == defauts().cend() ? aucun : *it;
}

QString labelDans(const QList<Droit> &droits, int code) {
    const auto it = std::find_if(droits.cbegin(), droits.cend(),
                                 [code](const Droit &d) { return d.code == code; });
    return it == droits.cend() ? QString() : it->label;
}

} // namespace

const QList<Droit> &modules() {
    return tableModules();
}

const QList<Droit> &sousPermissions() {
    return tableSousPermissions();
}

QList<Droit> sousPermissionsDuModule(int module) {
    QList<Droit> out;
    for (const Droit &d : tableSousPermissions())
        if (d.code / 100 == module)
            out.append(d);
    return out;
}

QString labelModule(int module) {
    return labelDans(tableModules(), module);
}

QString labelSousPermission(int code) {
    return labelDans(tableSousPermissions(), code);
}

bool moduleToujoursOuvert(int module) {
    return module == Page::Commun || module == Page::Aide;
}

const QList<int> &modulesParDefaut(const QString &role) {
    return defautsDe(role).modules;
}

const QList<int> &sousPermissionsParDefaut(const QString &role) {
    return defautsDe(role).sousPermissions;
}

} // namespace Permissions
