#include "comptes_tiers.h"

#include "core/utils/au_centime.h"
#include "core/utils/meme_quantite.h"
#include "models/base/exception_message.h"
#include "models/comptes/client.h"
#include "services/base/database_service.h"
#include "services/base/modification_ligne.h"
#include "services/base/valeurs_saisies.h"
#include "services/stock/types_emballage.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The two tables of a kind of account; fixed names, never user input.
QString tableComptes(TypeCompte type) {
    return type == TypeCompte::Client ? u"clients"_s : u"clients_affinite"_s;
}

QString tableEmballages(TypeCompte type) {
    return type == TypeCompte::Client ? u"client_emballages"_s : u"client_affinite_emballages"_s;
}

// An account's holding of one packaging type, read and locked by its primary key, the account
// and the type: the row alone is locked, and a missing row locks only the gap where it would go.
// Every statement on one holding names that key, so that no plan walks the type's index
// through other accounts' rows of that type and locks them.
std::optional<double> detention(Connexion &cx, TypeCompte type, int id, int emballageId) {
    const QueryResult r =
        cx.query(u"SELECT quantite FROM "_s + tableEmballages(type) +
                     u" FORCE INDEX (PRIMARY) WHERE client_id = :id AND emballage_id = :eid "
                     "FOR UPDATE"_s,
                 {{u"id"_s, id}, {u"eid"_s, emballageId}});
    if (r.isEmpty())
        return std::nullopt;
    return RowReader::real(r.first(), u"quantite"_s);
}

// One upsert on the primary key makes the account's missing rows of these types, locks every
// row alone (an existing one exclusively at once, no shared lock to upgrade later) and adds
// each delta; `relire` answers the quantities stored afterwards in the same statement.
QMap<int, double> upsert(Connexion &cx, TypeCompte type, int id, const QMap<int, double> &deltas,
                         bool relire) {
    QMap<int, double> out;
    if (deltas.isEmpty())
        return out;
    QVariantMap valeurs{{u"id"_s, id}};
    QStringList lignes;
    int i = 0;
    for (auto it = deltas.cbegin(); it != deltas.cend(); ++it, ++i) {
        valeurs.insert(u"e%1"_s.arg(i), it.key());
        valeurs.insert(u"q%1"_s.arg(i), it.value());
        lignes << u"(:id, :e%1, :q%1)"_s.arg(i);
    }
    const QueryResult r =
        cx.query(u"INSERT INTO "_s + tableEmballages(type) +
                     u" (client_id, emballage_id, quantite) VALUES "_s + lignes.join(u", "_s) +
                     u" ON DUPLICATE KEY UPDATE quantite = quantite + VALUES(quantite)"_s +
                     (relire ? u" RETURNING emballage_id, quantite"_s : QString()),
                 valeurs);
    if (!relire)
        return out;
    for (const Row &row : r.rows)
        out.insert(static_cast<int>(RowReader::integer(row, u"emballage_id"_s)),
                   RowReader::real(row, u"quantite"_s));
    if (out.size() != deltas.size())
        throw std::runtime_error("ligne d'emballages détenus absente");
    return out;
}

bool change(const std::optional<MontantModifie> &m) {
    return m && auCentime(m->ancien) != auCentime(m->nouveau);
}

// An amount of the edit dialog, both its loaded and its typed value, as the column holds it.
std::optional<MontantModifie> montantVerifie(const std::optional<MontantModifie> &m,
                                             const QString &libelle) {
    if (!m)
        return std::nullopt;
    return MontantModifie{ValeursSaisies::montantSigne(m->ancien, libelle),
                          ValeursSaisies::montantSigne(m->nouveau, libelle)};
}

// The identity columns an account may be given, with how the dialog names them and what
// each column holds. The column names go into the statements: only these are accepted.
QVariantMap identiteVerifiee(const QVariantMap &identite) {
    struct Colonne {
        QString libelle;
        int longueur;
        bool requis;
    };
    static const QHash<QString, Colonne> colonnes{
        {u"nom"_s, {u"Nom"_s, 150, true}},
        {u"prenom"_s, {u"Prénom"_s, 150, false}},
        {u"telephone"_s, {u"Téléphone"_s, 50, false}},
        {u"adresse"_s, {u"Adresse"_s, 255, false}},
        {u"type_client"_s, {u"Type de client"_s, 20, true}},
    };
    QVariantMap out;
    for (auto it = identite.cbegin(); it != identite.cend(); ++it) {
        const auto c = colonnes.constFind(it.key());
        if (c == colonnes.cend())
            throw std::invalid_argument("colonne d'identité inconnue");
        const QString valeur = it.value().toString();
        out.insert(it.key(), c->requis
                                 ? ValeursSaisies::texteRequis(valeur, c->libelle, c->longueur)
                                 : ValeursSaisies::texte(valeur, c->libelle, c->longueur));
    }
    return out;
}

// An identity field of the stored row as the dialog shows it: a customer's name whole.
QString texteStocke(TypeCompte type, const Row &stocke, const QString &colonne) {
    if (type == TypeCompte::Affinite)
        return RowReader::text(stocke, colonne).trimmed();
    const Client c = Client::fromJson(stocke);
    if (colonne == u"nom"_s)
        return c.nomComplet();
    if (colonne == u"type_client"_s)
        return c.typeClient.trimmed();
    return RowReader::text(stocke, colonne).trimmed();
}

} // namespace

void ComptesTiers::verrouiller(Connexion &cx, TypeCompte type, int id) {
    // Lock order: the account before the supplier account, products, packaging stock and
    // number sequences.
    if (cx.query(u"SELECT id FROM "_s + tableComptes(type) + u" WHERE id = :id FOR UPDATE"_s,
                 {{u"id"_s, id}})
            .isEmpty())
        throw ExceptionMessage(u"Ce compte n'existe plus."_s);
}

SoldesCompte ComptesTiers::lireSoldes(Connexion &cx, TypeCompte type, int id) {
    // Lock order: the account first, as in verrouiller.
    const QueryResult r = cx.query(u"SELECT solde, consigne FROM "_s + tableComptes(type) +
                                       u" WHERE id = :id FOR UPDATE"_s,
                                   {{u"id"_s, id}});
    if (r.isEmpty())
        throw ExceptionMessage(u"Ce compte n'existe plus."_s);
    return {RowReader::real(r.first(), u"solde"_s), RowReader::real(r.first(), u"consigne"_s)};
}

QMap<int, double> ComptesTiers::detentionsVerrouillees(Connexion &cx, TypeCompte type, int id,
                                                       const QList<int> &emballageIds) {
    QMap<int, double> zeros;
    for (const int e : emballageIds)
        zeros.insert(e, 0.0);
    return upsert(cx, type, id, zeros, true);
}

void ComptesTiers::ajouterDetentions(Connexion &cx, TypeCompte type, int id,
                                     const QMap<int, double> &deltas) {
    QMap<int, double> nonNuls;
    for (auto it = deltas.cbegin(); it != deltas.cend(); ++it)
        if (it.value() != 0.0)
            nonNuls.insert(it.key(), it.value());
    upsert(cx, type, id, nonNuls, false);
}

std::optional<double> ComptesTiers::detentionVerrouillee(Connexion &cx, TypeCompte type, int id,
                                                         int emballageId) {
    return detention(cx, type, id, emballageId);
}

void ComptesTiers::mouvement(Connexion &cx, TypeCompte type, int id, double deltaSolde,
                             double deltaConsigne) {
    if (deltaSolde == 0.0 && deltaConsigne == 0.0)
        return;
    cx.query(u"UPDATE "_s + tableComptes(type) +
                 u" SET solde = solde + :ds, consigne = consigne + :dc WHERE id = :id"_s,
             {{u"ds"_s, deltaSolde}, {u"dc"_s, deltaConsigne}, {u"id"_s, id}});
}

void ComptesTiers::appliquerVente(Connexion &cx, TypeCompte type, int id, double versCompte,
                                  double consignation, double resteCredit, double detteReglee,
                                  double avoirUtilise) {
    const auto positif = [](double v) { return std::max(v, 0.0); };
    mouvement(cx, type, id,
              positif(resteCredit) - positif(versCompte) + positif(avoirUtilise) -
                  positif(detteReglee),
              positif(consignation));
}

void ComptesTiers::ajouterEmballage(Connexion &cx, TypeCompte type, int id, int emballageId,
                                    double delta) {
    // On the row detentionsVerrouillees made, by its key: no row inserted this late in the
    // lock order.
    const qint64 changees =
        cx.query(u"UPDATE "_s + tableEmballages(type) +
                     u" FORCE INDEX (PRIMARY) SET quantite = quantite + :q WHERE client_id = :id "
                     "AND emballage_id = :eid"_s,
                 {{u"q"_s, delta}, {u"id"_s, id}, {u"eid"_s, emballageId}})
            .affectedRows;
    // A delta that rounds to nothing changes no row: only a missing row is a fault.
    if (changees == 0 && !detention(cx, type, id, emballageId))
        throw std::logic_error("emballages détenus non préparés après le compte");
}

double ComptesTiers::retirerEmballageBorne(Connexion &cx, TypeCompte type, int id, int emballageId,
                                           double quantite) {
    // Lock order: the holding right after its account, which the caller has locked, on the
    // row the caller made with detentionsVerrouillees.
    const std::optional<double> avant = detention(cx, type, id, emballageId);
    if (!avant)
        return 0.0;
    cx.query(u"UPDATE "_s + tableEmballages(type) +
                 u" FORCE INDEX (PRIMARY) SET quantite = GREATEST(quantite - :q, 0) "
                 "WHERE client_id = :id AND emballage_id = :eid"_s,
             {{u"q"_s, quantite}, {u"id"_s, id}, {u"eid"_s, emballageId}});
    return *avant - std::max(*avant - quantite, 0.0);
}

void ComptesTiers::modifierEmballages(Connexion &cx, TypeCompte type, int id,
                                      const QMap<int, ValeurModifiee> &quantites) {
    // The account first, as every writer locks it, then its holdings, then the packaging types
    // they name (shared), as a payment takes them: a type removed meanwhile is waited for and
    // seen gone, never given a holding that points at nothing.
    verrouiller(cx, type, id);
    QList<int> changes;
    for (auto it = quantites.cbegin(); it != quantites.cend(); ++it)
        if (!memeQuantite(it->ancien, it->nouveau))
            changes << it.key();
    if (changes.isEmpty())
        return;
    // Made and locked by their key, as a sale or a payment does: another account's dialog or
    // sale, on the same types, neither waits on these rows nor holds one this save waits on.
    detentionsVerrouillees(cx, type, id, changes);
    // Refuses a type gone since the dialog loaded, naming it as every entry check does.
    const QMap<int, TypeEmballageEnregistre> types = TypesEmballage::exiger(cx, changes);
    const QString table = tableEmballages(type);
    for (const int emballageId : std::as_const(changes)) {
        const double charge = quantites.value(emballageId).ancien;
        const QString nom = types.value(emballageId).nom;
        // Below 0 is allowed: the dialog corrects what sales recorded.
        const double q = ValeursSaisies::quantiteSignee(quantites.value(emballageId).nouveau,
                                                        u"Quantité détenue (%1)"_s.arg(nom));
        ModificationLigne(table, {{u"client_id"_s, id}, {u"emballage_id"_s, emballageId}},
                          u"La quantité de %1 détenue par ce compte"_s.arg(nom))
            .parClePrimaire()
            .champ(u"quantite"_s, q,
                   [charge](const Row *stocke) {
                       return memeQuantite(stocke ? RowReader::real(*stocke, u"quantite"_s) : 0.0,
                                           charge);
                   })
            .appliquer(cx);
        // A count typed to 0 leaves no row, so the account reads as holding nothing. Only the
        // multiple-table form of DELETE takes an index's name, as the other statements do.
        if (q == 0.0)
            cx.query(u"DELETE d FROM "_s + table +
                         u" d FORCE INDEX (PRIMARY) WHERE d.client_id = :id AND "
                         "d.emballage_id = :eid"_s,
                     {{u"id"_s, id}, {u"eid"_s, emballageId}});
    }
}

SoldesCompte ComptesTiers::modifierSoldes(Connexion &cx, TypeCompte type, int id,
                                          const std::optional<MontantModifie> &soldeSaisi,
                                          const std::optional<MontantModifie> &consigneSaisie) {
    ModificationLigne ligne(tableComptes(type), {{u"id"_s, id}}, u"Ce compte"_s);
    ligne.messageConflit(
        u"Le solde ou la consigne de ce compte a changé sur un autre poste pendant la "
        "modification. Fermez la fiche, rechargez la liste et recommencez."_s);
    const auto montant = [&](const std::optional<MontantModifie> &saisi, const QString &colonne,
                             const QString &libelle) {
        const std::optional<MontantModifie> m = montantVerifie(saisi, libelle);
        if (!change(m))
            return;
        ligne.champ(colonne, m->nouveau, [colonne, ancien = m->ancien](const Row *stocke) {
            return stocke && auCentime(RowReader::real(*stocke, colonne)) == auCentime(ancien);
        });
    };
    montant(soldeSaisi, u"solde"_s, u"Créance"_s);
    montant(consigneSaisie, u"consigne"_s, u"Consigné"_s);
    // Lock order: the account first, as in verrouiller.
    const Row apres = ligne.appliquer(cx);
    return {RowReader::real(apres, u"solde"_s), RowReader::real(apres, u"consigne"_s)};
}

std::pair<int, SoldesCompte> ComptesTiers::enregistrer(Connexion &cx, TypeCompte type,
                                                       std::optional<int> id,
                                                       const SaisieCompte &saisie) {
    const QString table = tableComptes(type);
    QVariantMap typees;
    for (auto it = saisie.identite.cbegin(); it != saisie.identite.cend(); ++it)
        typees.insert(it.key(), it->nouveau);
    QVariantMap valeurs = identiteVerifiee(typees);
    if (!id) {
        // A customer's name is kept whole in the name column.
        if (type == TypeCompte::Client && valeurs.contains(u"nom"_s))
            valeurs.insert(u"prenom"_s, QString(u""_s));
        const auto saisi = [](const std::optional<MontantModifie> &m, const QString &libelle) {
            return m ? ValeursSaisies::montantSigne(m->nouveau, libelle) : 0.0;
        };
        SoldesCompte s{saisi(saisie.solde, u"Créance"_s), saisi(saisie.consigne, u"Consigné"_s)};
        valeurs.insert(u"solde"_s, s.solde);
        valeurs.insert(u"consigne"_s, s.consigne);
        const QStringList colonnes = valeurs.keys();
        const qint64 nouveau =
            cx.query(u"INSERT INTO "_s + table + u" ("_s + colonnes.join(u", "_s) +
                         u") VALUES (:"_s + colonnes.join(u", :"_s) + u")"_s,
                     valeurs)
                .lastInsertId;
        if (nouveau <= 0)
            throw std::runtime_error("aucun id pour le nouveau compte");
        modifierEmballages(cx, type, static_cast<int>(nouveau), saisie.emballages);
        return {static_cast<int>(nouveau), s};
    }
    ModificationLigne ligne(table, {{u"id"_s, *id}}, u"Ce compte"_s);
    bool identiteChangee = false;
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it) {
        const QString colonne = it.key();
        const std::optional<QString> ancien = saisie.identite.value(colonne).ancien;
        if (ancien && ancien->trimmed() == it.value().toString())
            continue;
        identiteChangee = true;
        ligne.champ(colonne, it.value(), [type, colonne, ancien](const Row *stocke) {
            return stocke && (!ancien || texteStocke(type, *stocke, colonne) == ancien->trimmed());
        });
        if (type == TypeCompte::Client && colonne == u"nom"_s)
            ligne.champ(u"prenom"_s, QString(u""_s), [](const Row *) { return true; });
    }
    // Lock order: the account first, then its holdings.
    ligne.appliquer(cx);
    // Only customers keep the time of their last edit.
    if (identiteChangee && type == TypeCompte::Client)
        cx.query(u"UPDATE clients SET updated_at = NOW() WHERE id = :id"_s, {{u"id"_s, *id}});
    const SoldesCompte s = modifierSoldes(cx, type, *id, saisie.solde, saisie.consigne);
    modifierEmballages(cx, type, *id, saisie.emballages);
    return {*id, s};
}

void ComptesTiers::supprimer(Connexion &cx, TypeCompte type, int id) {
    // Lock order: the account first, then its holdings.
    const QueryResult r = cx.query(u"SELECT solde, consigne FROM "_s + tableComptes(type) +
                                       u" WHERE id = :id FOR UPDATE"_s,
                                   {{u"id"_s, id}});
    if (r.isEmpty())
        return;
    const bool soldes = auCentime(RowReader::real(r.first(), u"solde"_s)) != 0.0 ||
                        auCentime(RowReader::real(r.first(), u"consigne"_s)) != 0.0;
    // Locking the holdings keeps a sale from adding packaging while the account goes.
    const bool detient = !cx.query(u"SELECT id FROM "_s + tableEmballages(type) +
                                       u" WHERE client_id = :id AND quantite <> 0 FOR UPDATE"_s,
                                   {{u"id"_s, id}})
                              .isEmpty();
    if (soldes || detient)
        throw ExceptionMessage(u"Suppression impossible : le solde, la consigne et les "
                               "emballages de ce compte doivent être à zéro."_s);
    cx.query(u"DELETE FROM "_s + tableEmballages(type) + u" WHERE client_id = :id"_s,
             {{u"id"_s, id}});
    cx.query(u"DELETE FROM "_s + tableComptes(type) + u" WHERE id = :id"_s, {{u"id"_s, id}});
}

QList<Emballage> ComptesTiers::emballagesDetenables(DatabaseService &db) {
    QList<Emballage> out;
    for (const Row &row : db.query(u"SELECT * FROM emballages WHERE "_s +
                                   TypesEmballage::detenable() + u" ORDER BY nom"_s)
                              .rows)
        out << Emballage::fromJson(row);
    return out;
}

QMap<int, double> ComptesTiers::emballagesDetenus(DatabaseService &db, TypeCompte type, int id) {
    QMap<int, double> out;
    for (const Row &row : db.query(u"SELECT emballage_id, quantite FROM "_s +
                                       tableEmballages(type) + u" WHERE client_id = :id"_s,
                                   {{u"id"_s, id}})
                              .rows)
        out.insert(static_cast<int>(RowReader::requiredInt(row, u"emballage_id"_s)),
                   RowReader::real(row, u"quantite"_s));
    return out;
}

QList<Row> ComptesTiers::toutesLesDetentions(DatabaseService &db, TypeCompte type) {
    // The quantity may be NULL: GROUP_CONCAT would drop the whole pair, hence the IFNULL.
    return db
        .query(u"SELECT d.client_id, GROUP_CONCAT(d.emballage_id, ':', IFNULL(d.quantite, '') "
               "ORDER BY d.id SEPARATOR ';') AS detentions FROM "_s +
               tableEmballages(type) +
               u" d JOIN emballages e ON e.id = d.emballage_id "
               "WHERE e.actif = 1 AND e.type = 'emballage' GROUP BY d.client_id"_s)
        .rows;
}
