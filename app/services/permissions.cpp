/*
 * Holds the catalogue of modules and their action codes, and derives from it the menu list of
 * modules, the flat list of actions, the per-role defaults and the "consult first" prerequisites.
 * Every derived table is built once, on first use, from tableCatalogue. A user's rights are
 * decided by Droits::detient. It first lets modules 0 and 13 through. It then uses the account's
 * own code list when that list is not empty. Otherwise it falls back to the defaults of the
 * lower-cased role.
 */
#include "permissions.h"

#include <QHash>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Permissions {

namespace {

// Function statics, so other files' static initialisers may use the tables safely.

// The one table of modules and actions; the other tables are made from it.
const QList<ModuleCatalogue> &tableCatalogue() {
    // Module ids here are the page ids. Each action code is its module id times 100 plus a number,
    // so 1008 belongs to module 10 and 1008 / 100 gives 10. The list order is the order shown in
    // the editor, not numeric order: 113 comes after 104.
    static const QList<ModuleCatalogue> table = {
        {1,
         u"Gestion de Vente"_s,
         u"shopping_cart"_s,
         {{101, u"Créer / encaisser une vente"_s},
          {102, u"Historique des ventes"_s},
          {103, u"États de vente"_s},
          {104, u"Retour boisson"_s},
          {113, u"Journal des retours"_s},
          {105, u"Versements clients & affinité"_s},
          {106, u"Dépenses caisse"_s},
          {107, u"Dépenses comptables"_s},
          {108, u"Historique des mouvements client"_s},
          {109, u"Performance des clients"_s},
          {110, u"Comptes clients & Affinités"_s},
          {111, u"Vente d'emballages"_s},
          {112, u"Historique des versements"_s}}},
        {2,
         u"Gestion Fournisseur"_s,
         u"work"_s,
         {{201, u"Compte fournisseur (consulter)"_s},
          {207, u"Nouveau fournisseur"_s},
          {208, u"Modifier fournisseur"_s},
          {209, u"Supprimer fournisseur"_s},
          {202, u"Faire un bon de commande"_s},
          {205, u"Enregistrer une commande"_s},
          {203, u"Réceptionner / Historique commandes"_s},
          {210, u"Réceptionner commande"_s},
          {211, u"Annuler commande"_s},
          {212, u"Reprendre commande"_s},
          {206, u"Modifier commande"_s},
          {213, u"Imprimer (commandes)"_s},
          {204, u"Versements fournisseur"_s},
          {214, u"Imprimer (versements)"_s}}},
        {8, u"Statistiques"_s, u"bar_chart"_s, {}},
        {9,
         u"Paramètres"_s,
         u"settings"_s,
         {{901, u"Informations cave & comptes bancaires (consulter)"_s},
          {929, u"Cave — Informations"_s},
          {930, u"Cave — Comptes bancaires"_s},
          {902, u"Emballages"_s},
          {903, u"Utilisateurs (consulter)"_s},
          {907, u"Nouvel utilisateur"_s},
          {908, u"Modifier utilisateur"_s},
          {909, u"Supprimer utilisateur"_s},
          {904, u"Impression (format ticket)"_s},
          {905, u"Paramètres de vente"_s},
          {906, u"Caisse de vente (consulter)"_s},
          {910, u"Nouvelle caisse"_s},
          {911, u"Modifier caisse"_s}}},
        {10,
         u"Stock"_s,
         u"archive"_s,
         {{1001, u"Stock actuel (consulter)"_s},
          {1007, u"Nouveau produit"_s},
          {1008, u"Modifier produit"_s},
          {1009, u"Supprimer produit"_s},
          {1010, u"Imprimer la liste"_s},
          {1011, u"Sélection multiple"_s},
          {1002, u"Retrait défectueux"_s},
          {1012, u"Journal des retraits"_s},
          {1003, u"Inventaire"_s},
          {1004, u"Mouvements"_s},
          {1005, u"Compte emballages"_s},
          {1006, u"Flux boissons"_s}}},
        {14,
         u"Transferts"_s,
         u"local_shipping"_s,
         {{1401, u"Dépôts (consulter)"_s},
          {1402, u"Création de dépôt"_s},
          {1403, u"Modification de dépôt"_s},
          {1404, u"Désactiver / réactiver un dépôt"_s},
          {1405, u"Transfert de produits"_s},
          {1406, u"Transfert d'emballages vides"_s},
          {1407, u"Réception de produits"_s},
          {1408, u"Réception d'emballages vides"_s},
          {1409, u"Historique des transferts"_s},
          {1410, u"Historique des réceptions"_s},
          {1411, u"Annulation de transfert"_s},
          {1412, u"Annulation de réception"_s},
          {1413, u"Réimpression des bons"_s},
          {1414, u"Imprimer la liste"_s}}},
        {11,
         u"Caisse"_s,
         u"point_of_sale"_s,
         {{1101, u"Voir la caisse (KPIs)"_s},
          {1102, u"Faire l'arrêt de caisse"_s},
          {1103, u"Historique des arrêts"_s},
          {1104, u"Versement bancaire"_s},
          {1105, u"Rapport du jour"_s}}},
        {12,
         u"Données"_s,
         u"storage"_s,
         {{1201, u"Sauvegarde"_s},
          {1205, u"Restauration"_s},
          {1202, u"Export"_s},
          {1203, u"Import"_s},
          {1206, u"Import KORVANEL"_s},
          {1204, u"Nettoyage"_s}}},
    };
    return table;
}

// Linear search by module id. It returns a pointer into the static table, which stays valid for
// the life of the program. It returns nullptr for an id with no catalogue entry, such as 0 or 13.
const ModuleCatalogue *moduleDuCatalogue(int id) {
    const auto &table = tableCatalogue();
    const auto it = std::find_if(table.cbegin(), table.cend(),
                                 [id](const ModuleCatalogue &m) { return m.id == id; });
    return it == table.cend() ? nullptr : &*it;
}

// Menu order, with the help module that everybody opens.
const QList<Droit> &tableModules() {
    // Module 13 has no catalogue entry, so its label is written here. Every other id in the list
    // must exist in the catalogue, because moduleDuCatalogue(id) is dereferenced without a check.
    static const QList<Droit> table = [] {
        QList<Droit> t;
        for (int id : {1, 2, 8, 9, 10, 11, 12, 13, 14})
            t.append({id, id == 13 ? u"Aide & Contact"_s : moduleDuCatalogue(id)->label});
        return t;
    }();
    return table;
}

// The modules' action lists are concatenated in catalogue order. Module 8 adds nothing because it
// has no actions.
const QList<Droit> &tableSousPermissions() {
    static const QList<Droit> table = [] {
        QList<Droit> t;
        for (const ModuleCatalogue &m : tableCatalogue())
            t.append(m.sousPermissions);
        return t;
    }();
    return table;
}

// Keeps the codes for which garder returns true, in their original order. The predicate is a plain
// function pointer, so only captureless lambdas can be passed.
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
    // The role keys are lower-case. Callers must lower-case the role first, as Droits::detient
    // does. super_admin and admin share one set of defaults.
    static const QHash<QString, Defauts> table = [] {
        // The admin gets every catalogue module and every action code, through a predicate that
        // keeps all of them.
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

// An unknown role gets a static empty Defauts, so the returned reference never dangles. The lookup
// is exact and case-sensitive.
const Defauts &defautsDe(const QString &role) {
    static const Defauts aucun;
    const auto it = defauts().constFind(role);
    return it == defauts().cend() ? aucun : *it;
}

// Returns a null QString when no entry carries the code.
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

// Returns a copy of the module's actions. Both module 8 and an unknown id give an empty list.
QList<Droit> sousPermissionsDuModule(int module) {
    const ModuleCatalogue *m = moduleDuCatalogue(module);
    return m ? m->sousPermissions : QList<Droit>();
}

QString labelModule(int module) {
    return labelDans(tableModules(), module);
}

QString labelSousPermission(int code) {
    return labelDans(tableSousPermissions(), code);
}

// The check is on module ids only, so action codes never match here.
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

// Returns the module id followed by its action codes. For module 11 that is {11, 1101, 1102, 1103,
// 1104, 1105}. An id missing from the catalogue, 13 included, gives an empty list.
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
    // Built from tous() for every catalogue module, so module ids and action codes are
    // interleaved. Module 13 and module 0 are absent.
    static const QList<int> liste = [] {
        QList<int> l;
        for (const ModuleCatalogue &m : tableCatalogue())
            l.append(tous(m.id));
        return l;
    }();
    return liste;
}

// Maps an action to the consult action its screen needs, for example 1008 to 1001 and 930 to 901.
// Codes that belong to no group, such as 101, or that are themselves a base, such as 1001, get
// nullopt.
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
        for (const auto &[base, codes] : groupes)
            for (int c : codes)
                t.insert(c, base);
        return t;
    }();
    const auto it = table.constFind(code);
    return it == table.cend() ? std::nullopt : std::optional<int>(*it);
}

// Unlike the per-role defauts() table, these lists mix module ids and action codes. The gerant
// case takes every catalogue module except 9, together with its actions.
QList<int> permissionsDefautRole(RoleUtilisateur role) {
    switch (role) {
    case RoleUtilisateur::admin:
        return listeComplete();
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
    // Reached only for a value outside the enumerators.
    return {};
}

bool Droits::detient(int code) const {
    // The code < 100 test keeps action codes from ever being treated as always-open modules.
    if (code < 100 && moduleToujoursOuvert(code))
        return true;
    // A non-empty account list replaces the role defaults entirely, so a role default missing from
    // that list is refused. With no account list, a caissier asking for 1102 is granted, while the
    // same caissier asking for module 9 is refused.
    if (!permissions.isEmpty())
        return permissions.contains(code);
    if (!role)
        return false;
    const QString r = role->toLower();
    return code < 100 ? modulesParDefaut(r).contains(code)
                      : sousPermissionsParDefaut(r).contains(code);
}

// The comparison ignores case because the role is lower-cased first. No role means the user is not
// an administrator.
bool Droits::estAdministrateur() const {
    if (!role)
        return false;
    const QString r = role->toLower();
    return r == u"super_admin" || r == u"admin";
}

} // namespace Permissions
