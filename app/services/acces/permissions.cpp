/*
 * Builds every permission table from one catalogue of modules and their actions. Each table is
 * made once, on its first call, and kept for the program's life. The menu list, the flat action
 * list, the labels and listeComplete are all read off that catalogue. Fixed role lists live in two
 * places: defauts, keyed by the lower-cased role text and read by Droits::detient, and
 * permissionsDefautRole, keyed by the enum and used by the user editor. Droits::detient answers in
 * a fixed order: always-open modules first, then the user's own list, then the role's defaults.
 */
#include "permissions.h"

#include "services/acces/codes_acces.h"

#include <QHash>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Permissions {

namespace {

// Function statics, so other files' static initialisers may use the tables safely.

// The one table of modules and actions; the other tables are made from it.
const QList<ModuleCatalogue> &tableCatalogue() {
    // The order of the entries here is the editor's order. It is also the order of
    // sousPermissions() and listeComplete(), because both simply walk this list.
    static const QList<ModuleCatalogue> table = {
        {Page::Vente,
         u"Gestion de Vente"_s,
         u"shopping_cart"_s,
         {{SousDroit::VenteEncaisser, u"Créer / encaisser une vente"_s},
          {SousDroit::VenteHistorique, u"Historique des ventes"_s},
          {SousDroit::VenteEtats, u"États de vente"_s},
          {SousDroit::VenteRetourBoisson, u"Retour boisson"_s},
          {SousDroit::VenteJournalRetours, u"Journal des retours"_s},
          {SousDroit::VenteVersements, u"Versements clients & affinité"_s},
          {SousDroit::VenteDepensesCaisse, u"Dépenses caisse"_s},
          {SousDroit::VenteDepensesComptables, u"Dépenses comptables"_s},
          {SousDroit::VenteMouvementsClient, u"Historique des mouvements client"_s},
          {SousDroit::VentePerformanceClients, u"Performance des clients"_s},
          {SousDroit::VenteComptesClients, u"Comptes clients & Affinités"_s},
          {SousDroit::VenteEmballages, u"Vente d'emballages"_s},
          {SousDroit::VenteHistoriqueVersements, u"Historique des versements"_s}}},
        {Page::Fournisseurs,
         u"Gestion Fournisseur"_s,
         u"work"_s,
         {{SousDroit::FournisseurCompte, u"Compte fournisseur (consulter)"_s},
          {SousDroit::FournisseurNouveau, u"Nouveau fournisseur"_s},
          {SousDroit::FournisseurModifier, u"Modifier fournisseur"_s},
          {SousDroit::FournisseurSupprimer, u"Supprimer fournisseur"_s},
          {SousDroit::FournisseurBonCommande, u"Faire un bon de commande"_s},
          {SousDroit::FournisseurEnregistrerCommande, u"Enregistrer une commande"_s},
          {SousDroit::FournisseurHistoriqueCommandes, u"Réceptionner / Historique commandes"_s},
          {SousDroit::FournisseurReceptionner, u"Réceptionner commande"_s},
          {SousDroit::FournisseurAnnulerCommande, u"Annuler commande"_s},
          {SousDroit::FournisseurReprendreCommande, u"Reprendre commande"_s},
          {SousDroit::FournisseurModifierCommande, u"Modifier commande"_s},
          {SousDroit::FournisseurImprimerCommandes, u"Imprimer (commandes)"_s},
          {SousDroit::FournisseurVersements, u"Versements fournisseur"_s},
          {SousDroit::FournisseurImprimerVersements, u"Imprimer (versements)"_s}}},
        {Page::Statistiques, u"Statistiques"_s, u"bar_chart"_s, {}},
        {Page::Parametres,
         u"Paramètres"_s,
         u"settings"_s,
         {{SousDroit::ParametresCave, u"Informations cave & comptes bancaires (consulter)"_s},
          {SousDroit::ParametresCaveInformations, u"Cave — Informations"_s},
          {SousDroit::ParametresCaveComptesBancaires, u"Cave — Comptes bancaires"_s},
          {SousDroit::ParametresEmballages, u"Emballages"_s},
          {SousDroit::ParametresUtilisateurs, u"Utilisateurs (consulter)"_s},
          {SousDroit::ParametresNouvelUtilisateur, u"Nouvel utilisateur"_s},
          {SousDroit::ParametresModifierUtilisateur, u"Modifier utilisateur"_s},
          {SousDroit::ParametresSupprimerUtilisateur, u"Supprimer utilisateur"_s},
          {SousDroit::ParametresImpression, u"Impression (format ticket)"_s},
          {SousDroit::ParametresVente, u"Paramètres de vente"_s},
          {SousDroit::ParametresCaisses, u"Caisse de vente (consulter)"_s},
          {SousDroit::ParametresNouvelleCaisse, u"Nouvelle caisse"_s},
          {SousDroit::ParametresModifierCaisse, u"Modifier caisse"_s}}},
        {Page::Stock,
         u"Stock"_s,
         u"archive"_s,
         {{SousDroit::StockActuel, u"Stock actuel (consulter)"_s},
          {SousDroit::StockNouveauProduit, u"Nouveau produit"_s},
          {SousDroit::StockModifierProduit, u"Modifier produit"_s},
          {SousDroit::StockSupprimerProduit, u"Supprimer produit"_s},
          {SousDroit::StockImprimerListe, u"Imprimer la liste"_s},
          {SousDroit::StockSelectionMultiple, u"Sélection multiple"_s},
          {SousDroit::StockRetraitDefectueux, u"Retrait défectueux"_s},
          {SousDroit::StockJournalRetraits, u"Journal des retraits"_s},
          {SousDroit::StockInventaire, u"Inventaire"_s},
          {SousDroit::StockMouvements, u"Mouvements"_s},
          {SousDroit::StockCompteEmballages, u"Compte emballages"_s},
          {SousDroit::StockFluxBoissons, u"Flux boissons"_s}}},
        {Page::Transferts,
         u"Transferts"_s,
         u"local_shipping"_s,
         {{SousDroit::TransfertsDepots, u"Dépôts (consulter)"_s},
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
          {SousDroit::TransfertsImprimerListe, u"Imprimer la liste"_s}}},
        {Page::Caisse,
         u"Caisse"_s,
         u"point_of_sale"_s,
         {{SousDroit::CaisseVoir, u"Voir la caisse (KPIs)"_s},
          {SousDroit::CaisseArret, u"Faire l'arrêt de caisse"_s},
          {SousDroit::CaisseHistoriqueArrets, u"Historique des arrêts"_s},
          {SousDroit::CaisseVersementBancaire, u"Versement bancaire"_s},
          {SousDroit::CaisseRapportDuJour, u"Rapport du jour"_s}}},
        {Page::Donnees,
         u"Données"_s,
         u"storage"_s,
         {{SousDroit::DonneesSauvegarde, u"Sauvegarde"_s},
          {SousDroit::DonneesRestauration, u"Restauration"_s},
          {SousDroit::DonneesExport, u"Export"_s},
          {SousDroit::DonneesImport, u"Import"_s},
          {SousDroit::DonneesImportKorvanel, u"Import KORVANEL"_s},
          {SousDroit::DonneesNettoyage, u"Nettoyage"_s}}},
    };
    return table;
}

// This is a linear search over the eight catalogue entries. A module outside the catalogue, such
// as 0 or 13, gives nullptr.
const ModuleCatalogue *moduleDuCatalogue(int id) {
    const auto &table = tableCatalogue();
    const auto it = std::find_if(table.cbegin(), table.cend(),
                                 [id](const ModuleCatalogue &m) { return m.id == id; });
    // The pointer refers into the function-static table, so it stays valid for the rest of the
    // program.
    return it == table.cend() ? nullptr : &*it;
}

// Menu order, with the help module that everybody opens.
const QList<Droit> &tableModules() {
    // Every id in this list except 13 must exist in the catalogue, because the result of
    // moduleDuCatalogue is dereferenced without a check. Id 13 gets its label here, since the
    // catalogue has no entry for it.
    static const QList<Droit> table = [] {
        QList<Droit> t;
        for (int id : {1, 2, 8, 9, 10, 11, 12, 13, 14})
            t.append({id, id == 13 ? u"Aide & Contact"_s : moduleDuCatalogue(id)->label});
        return t;
    }();
    return table;
}

// Each module's actions are appended whole, so codes stay grouped by module in catalogue order.
const QList<Droit> &tableSousPermissions() {
    static const QList<Droit> table = [] {
        QList<Droit> t;
        for (const ModuleCatalogue &m : tableCatalogue())
            t.append(m.sousPermissions);
        return t;
    }();
    return table;
}

// Keeps the codes that the filter accepts, in their original order. The lambdas passed to it
// capture nothing, so they convert to this plain function pointer.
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

// What a role holds while the account has no list of its own.
const QHash<QString, Defauts> &defauts() {
    // Built inside a lambda so the static is filled exactly once. If two threads make the first
    // call at the same time, the language makes the second one wait for the first.
    static const QHash<QString, Defauts> table = [] {
        // The administrator gets every action code. Its module list leaves out 13, because modules
        // 0 and 13 are answered before any list is consulted.
        const Defauts admin{{1, 2, 8, 9, 10, 11, 12, 14},
                            codes(tableSousPermissions(), [](int) { return true; })};
        // The manager runs the shop but not its settings.
        const Defauts gerant{{1, 2, 8, 10, 11, 12, 14},
                             codes(tableSousPermissions(), [](int c) { return c / 100 != 9; })};
        const Defauts caissier{{1, 11}, {101, 102, 104, 105, 106, 111, 1101, 1102, 1105}};
        const Defauts comptable{
            {8, 11, 12},
            {103, 107, 109, 110, 1101, 1103, 1104, 1105, 1201, 1202, 1203, 1205, 1206}};
        return QHash<QString, Defauts>{{u"super_admin"_s, admin},
                                       {u"admin"_s, admin},
                                       {u"gerant"_s, gerant},
                                       {u"caissier"_s, caissier},
                                       {u"comptable"_s, comptable}};
    }();
    return table;
}

// The lookup is case-sensitive, so callers must pass the role already lower-cased, as detient
// does. An unknown role gets a reference to the static empty Defauts, so both of its lists are
// empty.
const Defauts &defautsDe(const QString &role) {
    static const Defauts aucun;
    const auto it = defauts().constFind(role);
    return it == defauts().cend() ? aucun : *it;
}

// Linear search; a code that is not in the list gives an empty QString.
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

// Returns a copy of the module's action list. The result is empty both for a module with no
// actions and for an id outside the catalogue.
QList<Droit> sousPermissionsDuModule(int module) {
    const ModuleCatalogue *m = moduleDuCatalogue(module);
    return m ? m->sousPermissions : QList<Droit>();
}

// Searches the menu list rather than the catalogue. That is why 13 gets "Aide & Contact" while 0
// gets an empty label.
QString labelModule(int module) {
    return labelDans(tableModules(), module);
}

QString labelSousPermission(int code) {
    return labelDans(tableSousPermissions(), code);
}

// Any other int, including negative ones, gives false.
bool moduleToujoursOuvert(int module) {
    return module == 0 || module == 13;
}

const QList<int> &modulesParDefaut(const QString &role) {
    return defautsDe(role).modules;
}

const QList<int> &sousPermissionsParDefaut(const QString &role) {
    return defautsDe(role).sousPermissions;
}

const QList<ModuleCatalogue> &catalogue() {
    return tableCatalogue();
}

// A module with no actions gives just its own id. An id outside the catalogue, such as 13, gives
// an empty list.
QList<int> tous(int module) {
    const ModuleCatalogue *m = moduleDuCatalogue(module);
    if (!m)
        return {};
    QList<int> out{m->id};
    for (const Droit &d : m->sousPermissions)
        out.append(d.code);
    return out;
}

const QList<int> &listeComplete() {
    // Concatenates tous() for each of the eight modules. This gives 85 ints: 8 module ids and 77
    // action codes.
    static const QList<int> liste = [] {
        QList<int> l;
        for (const ModuleCatalogue &m : tableCatalogue())
            l.append(tous(m.id));
        return l;
    }();
    return liste;
}

std::optional<int> prerequis(int code) {
    // The "consult" action that the actions of the same screen need.
    static const QHash<int, int> table = [] {
        QHash<int, int> t;
        const QList<QPair<int, QList<int>>> groupes = {
            {201, {207, 208, 209}}, {203, {210, 211, 212, 206, 213}},
            {204, {214}},           {1001, {1007, 1008, 1009, 1010, 1011}},
            {901, {929, 930}},      {903, {907, 908, 909}},
            {906, {910, 911}},
        };
        // Each dependent code maps to its base, and no base appears as a dependent, so the chain
        // is one level deep. For example, 208 gives 201, and 201 itself gives none. Because
        // QHash::insert replaces, a code listed in two groups would keep the later base.
        for (const auto &[base, codes] : groupes)
            for (int c : codes)
                t.insert(c, base);
        return t;
    }();
    const auto it = table.constFind(code);
    return it == table.cend() ? std::nullopt : std::optional<int>(*it);
}

// Unlike modulesParDefaut and sousPermissionsParDefaut, this returns a single list that mixes
// module ids and action codes. It builds a fresh list on each call.
QList<int> permissionsDefautRole(RoleUtilisateur role) {
    switch (role) {
    case RoleUtilisateur::admin:
        return listeComplete();
    // Every catalogue module except 9 is included, each followed by all of its actions.
    case RoleUtilisateur::gerant: {
        QList<int> l;
        for (const ModuleCatalogue &m : tableCatalogue())
            if (m.id != 9)
                l.append(tous(m.id));
        return l;
    }
    case RoleUtilisateur::caissier:
        return {1, 101, 102, 104, 105, 106, 11, 1101, 1102, 1105};
    case RoleUtilisateur::comptable:
        return {1,    103,  107, 109,  110,  8,    11,   1101, 1103,
                1104, 1105, 12,  1201, 1205, 1202, 1203, 1206};
    }
    // Reached only for a value outside the enumerators, for example one cast from an int; it
    // yields an empty list.
    return {};
}

// Example: code 104, an empty own list and role "Caissier" give "caissier". Since 104 is not below
// 100, the action defaults are searched, and they contain 104, so the answer is true.
bool Droits::detient(int code) const {
    // 0 and 13 are granted before anything else, even to a user with no role and an empty list.
    if (code < 100 && moduleToujoursOuvert(code))
        return true;
    // Any non-empty list fully replaces the role's defaults. A code missing from the list is
    // refused even when the role would grant it.
    if (!permissions.isEmpty())
        return permissions.contains(code);
    if (!role)
        return false;
    // Roles are stored with any casing, but the defaults table is keyed in lower case.
    const QString r = role->toLower();
    // Codes below 100 are module ids and are checked against the module defaults. All other codes
    // are checked against the action defaults.
    return code < 100 ? modulesParDefaut(r).contains(code)
                      : sousPermissionsParDefaut(r).contains(code);
}

// The role text is lower-cased before comparing, so any casing matches, and an absent role is
// never an administrator.
bool Droits::estAdministrateur() const {
    if (!role)
        return false;
    const QString r = role->toLower();
    return r == u"super_admin" || r == u"admin";
}

} // namespace Permissions
