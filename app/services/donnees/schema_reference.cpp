/*
 * Holds the expected database schema as plain text, one "table.column type" line per column,
 * parses it once into a list sorted by table, and checks a backup's columns against it. colonnes()
 * turns kSchema into that static list. ecart() indexes the columns it is given by table name and
 * by table-plus-column key, then walks the reference list and reports the first gap in French. It
 * reports a missing table first, then a missing column or a type mismatch, and returns nothing
 * when all match. texte() writes any column list back in the same line format that colonnes()
 * reads. Tables or columns that appear only in the checked list are never reported.
 */
#include "schema_reference.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

// "table.colonne type", one column a line; a new migration changes it (the test that compares
// it with the migrations' schema prints the list to put here).
const char *const kSchema = R"(
approvisionnements.id int(11)
approvisionnements.fournisseur_id int(11)
approvisionnements.statut varchar(20)
approvisionnements.notes text
approvisionnements.date_commande date
approvisionnements.date_livraison date
approvisionnements.montant_total decimal(15,2)
approvisionnements.created_at datetime
approvisionnements.ref_import varchar(191)
appro_emballages.id int(11)
appro_emballages.appro_id int(11)
appro_emballages.emballage_id int(11)
appro_emballages.qte_envoyees decimal(15,3)
appro_emballages.qte_retournees decimal(15,3)
banques.id int(11)
banques.nom varchar(150)
banques.actif tinyint(1)
banques.created_at datetime
caisses.id int(11)
caisses.nom varchar(100)
caisses.actif tinyint(1)
caisses.verrouillee_par int(11)
caisses.verrouillee_depuis datetime
caisses.created_at datetime
caisses_arrets.id int(11)
caisses_arrets.periode_debut datetime(6)
caisses_arrets.periode_fin datetime(6)
caisses_arrets.nb_transactions int(11)
caisses_arrets.sys_especes decimal(15,2)
caisses_arrets.net_systeme decimal(15,2)
caisses_arrets.retours_especes decimal(15,2)
caisses_arrets.depenses_caisse decimal(15,2)
caisses_arrets.cnt_especes decimal(15,2)
caisses_arrets.ecart_especes decimal(15,2)
caisses_arrets.sys_mobile decimal(15,2)
caisses_arrets.cnt_mobile decimal(15,2)
caisses_arrets.ecart_mobile decimal(15,2)
caisses_arrets.sys_virement decimal(15,2)
caisses_arrets.sys_carte decimal(15,2)
caisses_arrets.cnt_carte decimal(15,2)
caisses_arrets.ecart_carte decimal(15,2)
caisses_arrets.sys_cheque decimal(15,2)
caisses_arrets.cnt_cheque decimal(15,2)
caisses_arrets.ecart_cheque decimal(15,2)
caisses_arrets.sys_credit decimal(15,2)
caisses_arrets.sys_ventes decimal(15,2)
caisses_arrets.sys_versements decimal(15,2)
caisses_arrets.paiement_emballage decimal(15,2)
caisses_arrets.vente_emballage decimal(15,2)
caisses_arrets.consignation decimal(15,2)
caisses_arrets.vers_compte decimal(15,2)
caisses_arrets.consigne_rendue decimal(15,2)
caisses_arrets.avoir_affinite decimal(15,2)
caisses_arrets.notes text
caisses_arrets.cree_par int(11)
caisses_arrets.caisse_id int(11)
caisses_arrets.agent_texte varchar(255)
caisses_arrets.caisse_texte varchar(150)
caisses_arrets.statut varchar(20)
caisses_arrets.created_at datetime(6)
caisses_arrets.ref_import varchar(191)
caves.id int(11)
caves.nom varchar(150)
caves.adresse varchar(255)
caves.ville varchar(100)
caves.pays varchar(100)
caves.telephone varchar(50)
caves.mobile1 varchar(50)
caves.mobile2 varchar(50)
caves.mobile3 varchar(50)
caves.email varchar(150)
caves.site_web varchar(255)
caves.devise varchar(20)
caves.rccm varchar(100)
caves.ifu varchar(100)
caves.num_autorisation varchar(100)
caves.taux_tva decimal(6,2)
caves.mentions_legales text
caves.entete_facture text
caves.regime_fiscal varchar(100)
caves.format_facture varchar(5)
caves.logo_url varchar(500)
caves.signataire varchar(150)
caves.remise_activee tinyint(1)
caves.remise_defaut_pct decimal(6,2)
caves.mobile_money_actif tinyint(1)
caves.carte_actif tinyint(1)
caves.virement_actif tinyint(1)
caves.cheque_actif tinyint(1)
caves.sauvegarde_poste_maitre varchar(255)
caves.created_at datetime
clients.id int(11)
clients.nom varchar(150)
clients.prenom varchar(150)
clients.telephone varchar(50)
clients.adresse varchar(255)
clients.type_client varchar(20)
clients.solde decimal(15,2)
clients.consigne decimal(15,2)
clients.actif tinyint(1)
clients.created_at datetime
clients.updated_at datetime
clients.import_a_completer tinyint(1)
clients_affinite.id int(11)
clients_affinite.nom varchar(150)
clients_affinite.telephone varchar(50)
clients_affinite.adresse varchar(255)
clients_affinite.solde decimal(15,2)
clients_affinite.consigne decimal(15,2)
clients_affinite.created_at datetime
client_affinite_emballages.id int(11)
client_affinite_emballages.client_id int(11)
client_affinite_emballages.emballage_id int(11)
client_affinite_emballages.quantite decimal(15,3)
client_affinite_emballages.qte_importee decimal(15,3)
client_emballages.id int(11)
client_emballages.client_id int(11)
client_emballages.emballage_id int(11)
client_emballages.quantite decimal(15,3)
client_emballages.qte_importee decimal(15,3)
comptes_bancaires.id int(11)
comptes_bancaires.banque_id int(11)
comptes_bancaires.intitule varchar(150)
comptes_bancaires.numero_compte varchar(100)
comptes_bancaires.actif tinyint(1)
comptes_bancaires.created_at datetime
db_version.version int(11)
depenses.id int(11)
depenses.date date
depenses.description varchar(255)
depenses.categorie varchar(150)
depenses.beneficiaire varchar(150)
depenses.type varchar(20)
depenses.montant decimal(15,2)
depenses.mode_reglement varchar(20)
depenses.piece_ref varchar(100)
depenses.cree_par int(11)
depenses.caisse_id int(11)
depenses.created_at datetime(6)
depenses.ref_import varchar(191)
depots.id int(11)
depots.nom varchar(150)
depots.ville varchar(100)
depots.telephone varchar(50)
depots.responsable varchar(150)
depots.notes text
depots.actif tinyint(1)
depots.created_at datetime
emballages.id int(11)
emballages.nom varchar(100)
emballages.type varchar(20)
emballages.valeur decimal(15,2)
emballages.actif tinyint(1)
emballages.livrable tinyint(1)
emballages.created_at datetime
folios.id int(11)
folios.client_id int(11)
folios.client_affinite_id int(11)
folios.client_nom_cache varchar(150)
folios.client_tel_cache varchar(50)
folios.cree_par int(11)
folios.caisse_id int(11)
folios.statut varchar(20)
folios.annule_par int(11)
folios.annule_at datetime
folios.montant_total decimal(15,2)
folios.remise decimal(15,2)
folios.montant_paye decimal(15,2)
folios.mode_paiement varchar(20)
folios.consignation decimal(15,2)
folios.vers_compte decimal(15,2)
folios.solde_utilise decimal(15,2)
folios.dette_reglee decimal(15,2)
folios.montant_especes decimal(15,2)
folios.montant_mobile decimal(15,2)
folios.montant_carte decimal(15,2)
folios.montant_virement decimal(15,2)
folios.montant_cheque decimal(15,2)
folios.date_fermeture datetime
folios.created_at datetime(6)
folios.ref_import varchar(191)
folio_emballages.id int(11)
folio_emballages.folio_id int(11)
folio_emballages.emballage_id int(11)
folio_emballages.qte_livree decimal(15,3)
folio_emballages.qte_rendue decimal(15,3)
folio_lignes.id int(11)
folio_lignes.folio_id int(11)
folio_lignes.boisson_id int(11)
folio_lignes.type varchar(20)
folio_lignes.description varchar(255)
folio_lignes.quantite decimal(15,3)
folio_lignes.prix_unitaire decimal(15,2)
folio_lignes.montant decimal(15,2)
fournisseurs.id int(11)
fournisseurs.nom varchar(150)
fournisseurs.contact varchar(150)
fournisseurs.telephone varchar(50)
fournisseurs.email varchar(150)
fournisseurs.adresse varchar(255)
fournisseurs.notes text
fournisseurs.solde_credit decimal(15,2)
fournisseurs.actif tinyint(1)
fournisseurs.created_at datetime
fournisseurs.import_a_completer tinyint(1)
fournisseur_emballages.id int(11)
fournisseur_emballages.fournisseur_id int(11)
fournisseur_emballages.emballage_id int(11)
fournisseur_emballages.qte_envoyees decimal(15,3)
fournisseur_emballages.qte_retournees decimal(15,3)
fournisseur_emballages.qte_importee decimal(15,3)
fournisseur_emballages.retournees_importees decimal(15,3)
fournisseur_transactions.id int(11)
fournisseur_transactions.fournisseur_id int(11)
fournisseur_transactions.type varchar(20)
fournisseur_transactions.montant decimal(15,2)
fournisseur_transactions.motif varchar(255)
fournisseur_transactions.ref_source varchar(60)
fournisseur_transactions.cree_par int(11)
fournisseur_transactions.created_at datetime
fournisseur_transactions.ref_import varchar(191)
inventaires.id int(11)
inventaires.statut varchar(20)
inventaires.notes text
inventaires.cree_par int(11)
inventaires.created_at datetime
inventaires.cloture_at datetime
inventaire_emballages.id int(11)
inventaire_emballages.emballage_id int(11)
inventaire_emballages.quantite_avant decimal(15,3)
inventaire_emballages.quantite_apres decimal(15,3)
inventaire_emballages.motif varchar(255)
inventaire_emballages.cree_par int(11)
inventaire_emballages.created_at datetime
lignes_approvisionnement.id int(11)
lignes_approvisionnement.appro_id int(11)
lignes_approvisionnement.boisson_id int(11)
lignes_approvisionnement.quantite decimal(15,3)
lignes_approvisionnement.qte_recue decimal(15,3)
lignes_approvisionnement.prix_unitaire decimal(15,2)
lignes_approvisionnement.montant decimal(15,2)
lignes_inventaire.id int(11)
lignes_inventaire.inventaire_id int(11)
lignes_inventaire.boisson_id int(11)
lignes_inventaire.stock_theorique decimal(15,3)
lignes_inventaire.stock_reel decimal(15,3)
lignes_inventaire.stock_au_comptage decimal(15,3)
lignes_inventaire.ecart decimal(15,3)
mouvements_stock.id int(11)
mouvements_stock.boisson_id int(11)
mouvements_stock.type_mouvement varchar(30)
mouvements_stock.quantite decimal(15,3)
mouvements_stock.prix_unitaire decimal(15,2)
mouvements_stock.montant decimal(15,2)
mouvements_stock.stock_avant decimal(15,3)
mouvements_stock.stock_apres decimal(15,3)
mouvements_stock.motif varchar(255)
mouvements_stock.reference varchar(100)
mouvements_stock.created_by int(11)
mouvements_stock.retrait_id int(11)
mouvements_stock.transfert_id int(11)
mouvements_stock.statut varchar(20)
mouvements_stock.created_at datetime
mouvements_stock.ref_import varchar(191)
operations_validees.id char(32)
operations_validees.created_at datetime
paiements.id int(11)
paiements.folio_id int(11)
paiements.montant decimal(15,2)
paiements.montant_paye decimal(15,2)
paiements.mode_reglement varchar(20)
paiements.created_at datetime(6)
retour_boisson.id int(11)
retour_boisson.client_id int(11)
retour_boisson.boisson_id int(11)
retour_boisson.emballage_id int(11)
retour_boisson.emballage_repris decimal(15,3)
retour_boisson.quantite decimal(15,3)
retour_boisson.prix_unitaire decimal(15,2)
retour_boisson.montant decimal(15,2)
retour_boisson.mode_remboursement varchar(20)
retour_boisson.montant_compte decimal(15,2)
retour_boisson.montant_especes decimal(15,2)
retour_boisson.montant_mobile decimal(15,2)
retour_boisson.montant_carte decimal(15,2)
retour_boisson.montant_virement decimal(15,2)
retour_boisson.montant_cheque decimal(15,2)
retour_boisson.notes text
retour_boisson.cree_par int(11)
retour_boisson.caisse_id int(11)
retour_boisson.retour_id int(11)
retour_boisson.statut varchar(20)
retour_boisson.created_at datetime(6)
retour_boisson.date_operation datetime(6)
retour_embf.id int(11)
retour_embf.fournisseur_id int(11)
retour_embf.transaction_id int(11)
retour_embf.emballage_id int(11)
retour_embf.quantite decimal(15,3)
retour_embf.valeur_unitaire decimal(15,2)
retour_embf.montant decimal(15,2)
retour_embf.notes varchar(255)
retour_embf.cree_par int(11)
retour_embf.created_at datetime
retour_embf.ref_import varchar(191)
stock_emballages.id int(11)
stock_emballages.emballage_id int(11)
stock_emballages.qte_magasin decimal(15,3)
stock_emballages.qte_affinite decimal(15,3)
stock_emballages.qte_importee decimal(15,3)
stock_snapshots_arret.id int(11)
stock_snapshots_arret.arret_id int(11)
stock_snapshots_arret.boisson_id int(11)
stock_snapshots_arret.stock_snapshot decimal(15,3)
tarifs.id int(11)
tarifs.nom varchar(150)
tarifs.reference varchar(60)
tarifs.categorie varchar(30)
tarifs.unite varchar(30)
tarifs.prix_achat decimal(15,2)
tarifs.stock_actuel decimal(15,3)
tarifs.stock_minimum decimal(15,3)
tarifs.pv_standard decimal(15,2)
tarifs.pv_special1 decimal(15,2)
tarifs.pv_special2 decimal(15,2)
tarifs.pv_special3 decimal(15,2)
tarifs.emballage_id int(11)
tarifs.vente_a_decouvert tinyint(1)
tarifs.actif tinyint(1)
tarifs.fournisseur_id int(11)
tarifs.origine varchar(50)
tarifs.created_at datetime
transferts.id int(11)
transferts.sens varchar(20)
transferts.nature varchar(20)
transferts.numero int(11)
transferts.depot_id int(11)
transferts.depot_nom_cache varchar(260)
transferts.bon_origine varchar(100)
transferts.notes text
transferts.cree_par int(11)
transferts.agent_nom_cache varchar(210)
transferts.created_at datetime
transferts.statut varchar(20)
transferts.annule_at datetime
transferts.annule_par int(11)
transferts.annule_agent_nom_cache varchar(210)
transfert_lignes.id int(11)
transfert_lignes.transfert_id int(11)
transfert_lignes.boisson_id int(11)
transfert_lignes.emballage_id int(11)
transfert_lignes.emballage_plein_id int(11)
transfert_lignes.designation_cache varchar(150)
transfert_lignes.reference_cache varchar(60)
transfert_lignes.unite_cache varchar(30)
transfert_lignes.quantite decimal(15,3)
transfert_sequences.sens varchar(20)
transfert_sequences.nature varchar(20)
utilisateurs.id int(11)
utilisateurs.nom varchar(100)
utilisateurs.prenom varchar(100)
utilisateurs.login varchar(100)
utilisateurs.mot_de_passe varchar(255)
utilisateurs.role varchar(20)
utilisateurs.caisse_id int(11)
utilisateurs.permissions text
utilisateurs.actif tinyint(1)
utilisateurs.derniere_connexion datetime
utilisateurs.tentatives_echouees int(11)
utilisateurs.verrouille_jusqu_a datetime
utilisateurs.created_at datetime
utilisateurs.changement_mdp_requis tinyint(1)
ventes_emballages.id int(11)
ventes_emballages.client_id int(11)
ventes_emballages.client_affinite_id int(11)
ventes_emballages.client_nom varchar(150)
ventes_emballages.client_tel varchar(50)
ventes_emballages.mode_paiement varchar(20)
ventes_emballages.mode_avance varchar(20)
ventes_emballages.montant_total decimal(15,2)
ventes_emballages.montant_paye decimal(15,2)
ventes_emballages.vers_compte decimal(15,2)
ventes_emballages.caissier_nom varchar(255)
ventes_emballages.cree_par int(11)
ventes_emballages.caisse_id int(11)
ventes_emballages.notes text
ventes_emballages.statut varchar(20)
ventes_emballages.created_at datetime(6)
ventes_emballages_lignes.id int(11)
ventes_emballages_lignes.vente_id int(11)
ventes_emballages_lignes.emballage_id int(11)
ventes_emballages_lignes.emballage_nom varchar(100)
ventes_emballages_lignes.quantite decimal(15,3)
ventes_emballages_lignes.prix_unitaire decimal(15,2)
ventes_emballages_lignes.montant decimal(15,2)
versements_affinite.id int(11)
versements_affinite.client_id int(11)
versements_affinite.montant decimal(15,2)
versements_affinite.montant_avoir decimal(15,2)
versements_affinite.consigne_rendue decimal(15,2)
versements_affinite.montant_emballages decimal(15,2)
versements_affinite.net_encaisse decimal(15,2)
versements_affinite.mode_paiement varchar(20)
versements_affinite.montant_especes decimal(15,2)
versements_affinite.montant_mobile decimal(15,2)
versements_affinite.montant_carte decimal(15,2)
versements_affinite.montant_virement decimal(15,2)
versements_affinite.montant_cheque decimal(15,2)
versements_affinite.notes text
versements_affinite.cree_par int(11)
versements_affinite.caisse_id int(11)
versements_affinite.statut varchar(20)
versements_affinite.created_at datetime(6)
versements_affinite.date_operation datetime(6)
versements_affinite.ref_import varchar(191)
versements_bancaires.id int(11)
versements_bancaires.date date
versements_bancaires.banque_id int(11)
versements_bancaires.compte_bancaire_id int(11)
versements_bancaires.montant decimal(15,2)
versements_bancaires.mode varchar(20)
versements_bancaires.reference varchar(255)
versements_bancaires.notes text
versements_bancaires.cree_par int(11)
versements_bancaires.caisse_id int(11)
versements_bancaires.created_at datetime(6)
versements_bancaires.ref_import varchar(191)
versements_client.id int(11)
versements_client.client_id int(11)
versements_client.montant decimal(15,2)
versements_client.consigne_rendue decimal(15,2)
versements_client.montant_emballages decimal(15,2)
versements_client.net_encaisse decimal(15,2)
versements_client.mode_paiement varchar(20)
versements_client.montant_especes decimal(15,2)
versements_client.montant_mobile decimal(15,2)
versements_client.montant_carte decimal(15,2)
versements_client.montant_virement decimal(15,2)
versements_client.montant_cheque decimal(15,2)
versements_client.notes text
versements_client.cree_par int(11)
versements_client.caisse_id int(11)
versements_client.statut varchar(20)
versements_client.created_at datetime(6)
versements_client.date_operation datetime(6)
versements_client.ref_import varchar(191)
versement_affinite_emballages.id int(11)
versement_affinite_emballages.versement_id int(11)
versement_affinite_emballages.emballage_id int(11)
versement_affinite_emballages.quantite decimal(15,3)
versement_affinite_emballages.valeur_unitaire decimal(15,2)
versement_affinite_emballages.montant decimal(15,2)
versement_affinite_emballages.type_retour varchar(20)
versement_affinite_emballages.plastique_id int(11)
versement_emballages.id int(11)
versement_emballages.versement_id int(11)
versement_emballages.emballage_id int(11)
versement_emballages.quantite decimal(15,3)
versement_emballages.valeur_unitaire decimal(15,2)
versement_emballages.montant decimal(15,2)
versement_emballages.type_retour varchar(20)
versement_emballages.plastique_id int(11)
)";

// An integer's display width is no part of its type: "int(11)" from one server is "int" from
// another.
QString typeNormalise(const QString &type) {
    // Compiled once because it is a function-local static. It is anchored at the start and lists
    // only integer types, so decimal(15,2), varchar(150) and datetime(6) keep their parentheses.
    // For those types the number is part of the type and a difference must still be reported.
    // "bigint(20)" cannot be caught by the shorter "int" branch, because "int" does not match at
    // position 0 of "bigint".
    static const QRegularExpression largeur(
        QStringLiteral("^(tinyint|smallint|mediumint|int|bigint)\\(\\d+\\)"));
    // Trimming and lowering come before the match, so the lowercase pattern also catches uppercase
    // input. For example, " INT(11) " becomes "int(11)" and then "int". Likewise "tinyint(4)" and
    // "tinyint(1)" both become "tinyint" and compare equal.
    return type.trimmed().toLower().replace(largeur, QStringLiteral("\\1"));
}

// Only the column name is lowered, so a backup column "ID" matches the reference "id", but table
// names must match exactly, case included. Both sides of the lookup in ecart() build their keys
// here, so they always agree on this form.
QString cle(const QString &table, const QString &colonne) {
    return table + QLatin1Char('.') + colonne.toLower();
}

} // namespace

// The lambda runs on the first call only, and later calls return a reference to the same static
// list. C++ guarantees that initialising a function-local static happens once, even if several
// threads call this together.
const QList<SchemaReference::Colonne> &SchemaReference::colonnes() {
    static const QList<Colonne> liste = [] {
        QList<Colonne> l;
        // The raw string begins and ends with a newline, which leaves empty pieces at both ends of
        // the split. SkipEmptyParts drops them, so no entry is built from an empty line.
        for (const QString &ligne :
             QString::fromUtf8(kSchema).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // Each line is cut at its first dot and its first space. For "banques.nom
            // varchar(150)", point is 7 and blanc is 11. That gives the table "banques", the name
            // mid(8, 3) = "nom" and the type "varchar(150)". The type is everything after the
            // first space, so a table name must hold no dot and a column name no space.
            const qsizetype point = ligne.indexOf(QLatin1Char('.'));
            const qsizetype blanc = ligne.indexOf(QLatin1Char(' '));
            l.append(
                {ligne.left(point), ligne.mid(point + 1, blanc - point - 1), ligne.mid(blanc + 1)});
        }
        // By table name, each table's columns in their order: the first gap found is the same
        // whatever order the list was written in.
        std::stable_sort(l.begin(), l.end(),
                         [](const Colonne &a, const Colonne &b) { return a.table < b.table; });
        // The sort compares UTF-16 code units, so "appro_emballages" comes before
        // "approvisionnements" because '_' is below 'v'. A table name that is a prefix of another
        // sorts first, so "caisses" comes before "caisses_arrets". Within one table the columns
        // stay in the order they were written.
        return l;
    }();
    return liste;
}

// Returns the first difference found, or nullopt when every reference column exists with a
// matching type. The order of the presentes list does not matter, because it is only used to fill
// the set and the hash. The order of the checks comes entirely from colonnes().
std::optional<QString> SchemaReference::ecart(const QList<Colonne> &presentes) {
    // The names of the tables the backup holds, used by the first pass to tell a missing table
    // apart from a missing column.
    QSet<QString> tables;
    // Maps each table-plus-lowered-column key, built by cle(), to the type exactly as the backup
    // gave it.
    QHash<QString, QString> types;
    for (const Colonne &c : presentes) {
        tables.insert(c.table);
        // If the same table and column appear twice, insert replaces the earlier type, so only the
        // last one is checked.
        types.insert(cle(c.table, c.nom), c.type);
    }
    // Every missing table first: a file of a few tables is told by the first it lacks.
    for (const Colonne &c : colonnes())
        if (!tables.contains(c.table))
            return QStringLiteral("la sauvegarde ne contient pas la table « %1 »").arg(c.table);
    // This pass runs only once every reference table is present, so every gap left here is a
    // column that is missing or has the wrong type. Columns are checked in colonnes() order, so
    // the message names the first mismatch in the alphabetically first table that has one.
    for (const Colonne &c : colonnes()) {
        const auto trouvee = types.constFind(cle(c.table, c.nom));
        // A column missing from a table that exists is reported before any type is compared for
        // it.
        if (trouvee == types.cend())
            return QStringLiteral("la sauvegarde ne contient pas la colonne « %1.%2 »")
                .arg(c.table, c.nom);
        // Both types are normalised before the comparison, but the message shows them as written.
        // For example, a backup "INT(10)" against the reference "int(11)" gives "int" on both
        // sides and passes. A backup "varchar(100)" against the reference "varchar(150)" stays
        // different and is reported with both raw types.
        if (typeNormalise(*trouvee) != typeNormalise(c.type))
            return QStringLiteral("la colonne « %1.%2 » de la sauvegarde est de type « %3 » au "
                                  "lieu de « %4 »")
                .arg(c.table, c.nom, *trouvee, c.type);
    }
    // Reached only when both passes find nothing, and extra columns in the backup do not prevent
    // it. With an empty presentes list this line is never reached: the first pass returns at once
    // and names "appro_emballages", the first reference table after sorting.
    return std::nullopt;
}

// The list is taken by value, so the sort changes only this copy and never the caller's list. It
// uses the same stable sort by table as colonnes(), so a list shaped like the reference list comes
// out in the same order.
QString SchemaReference::texte(QList<Colonne> liste) {
    std::stable_sort(liste.begin(), liste.end(),
                     [](const Colonne &a, const Colonne &b) { return a.table < b.table; });
    QString t;
    for (const Colonne &c : liste)
        t += c.table + QLatin1Char('.') + c.nom + QLatin1Char(' ') + c.type + QLatin1Char('\n');
    // An empty list gives an empty string. Because every line ends with a newline, the text splits
    // back into as many lines as there are columns once SkipEmptyParts drops the final empty
    // piece.
    return t;
}
