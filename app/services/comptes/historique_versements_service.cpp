/*
 * Builds the payment history with one joined query per account kind, customers first and then
 * partners. Each payment's packaging rows are folded into a single entry keyed by payment id, and
 * the merged list is then ordered newest first. peutAnnuler only looks at data already in hand.
 * annulerVersement rechecks the right inside one database transaction, and
 * VersementsCompte::annuler then reverses the payment in the tables of its account kind.
 */
#include "historique_versements_service.h"

#include "core/utils/diagnostic.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/database_service.h"
#include "services/comptes/comptes_tiers.h"
#include "services/comptes/versements_compte.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

HistoriqueVersementsService::HistoriqueVersementsService(DatabaseService &db,
                                                         const AuthService &auth)
    : _db(db), _auth(auth) {}

namespace {

// The partner query also selects montant_avoir, which ajouterLignes subtracts from montant. The
// LEFT JOIN keeps a payment with no packaging line as one row with a null emballage_id. Ordering
// by payment id, then line id, keeps each payment's rows together and its lines in insertion
// order. DATE() drops the time, so both bound days count whole.
QString requete(bool affinite) {
    // Fixed table names; the days are bound. A payment is listed on the day its user picked,
    // the day the account holder paid.
    return affinite
               ? u"SELECT v.id, v.date_operation, v.montant, v.montant_avoir, v.consigne_rendue, "
                 "v.cree_par, v.statut, c.nom AS client_nom, l.emballage_id, l.type_retour, "
                 "l.quantite FROM versements_affinite v JOIN clients_affinite c "
                 "ON c.id = v.client_id LEFT JOIN versement_affinite_emballages l "
                 "ON l.versement_id = v.id WHERE DATE(v.date_operation) BETWEEN :du AND :au "
                 "AND v.statut <> 'annule' ORDER BY v.date_operation, v.id, l.id"_s
               : u"SELECT v.id, v.date_operation, v.montant, v.consigne_rendue, v.cree_par, "
                 "v.statut, c.nom AS client_nom, l.emballage_id, l.type_retour, l.quantite "
                 "FROM versements_client v JOIN clients c ON c.id = v.client_id "
                 "LEFT JOIN versement_emballages l ON l.versement_id = v.id "
                 "WHERE DATE(v.date_operation) BETWEEN :du AND :au AND v.statut <> 'annule' "
                 "ORDER BY v.date_operation, v.id, l.id"_s;
}

// Adds one joined row's quantity to the payment's breakdown for that packaging, under its return
// kind. Quantities add up: rows of 3 complet and then 2 plastique for one type give complet 3 and
// plastique 2.
void ajouterLigneEmballage(VersementHistorique &v, const Row &row) {
    const std::optional<qint64> eid = RowReader::integerOrNone(row, u"emballage_id"_s);
    // A payment without packaging lines comes back as one row with a null emballage_id, and that
    // row adds nothing.
    if (!eid)
        return;
    const double q = RowReader::real(row, u"quantite"_s);
    RepartitionEmballage &r = v.emballages[static_cast<int>(*eid)];
    // A null type_retour counts as complet. Any other unknown value adds to no column.
    const QString type = RowReader::text(row, u"type_retour"_s, u"complet"_s);
    if (type == u"complet"_s)
        r.complet += q;
    else if (type == u"plastique"_s)
        r.plastique += q;
    else if (type == u"paye"_s)
        r.paye += q;
}

} // namespace

// Appends one account kind's payments to liste. The query gives one row per packaging line, so
// index maps a payment id to its position in liste. The first row of a payment builds the entry,
// and every row, the first one included, adds its packaging line. Ids are only unique within one
// table, so each call keeps its own index, and a customer and a partner payment sharing an id stay
// separate entries.
void HistoriqueVersementsService::ajouterLignes(QList<VersementHistorique> &liste, bool affinite,
                                                const QString &du, const QString &au) {
    QHash<int, qsizetype> index;
    // Read once per call, so every payment in this call without a readable date_operation gets the
    // same fallback time.
    const QDateTime maintenant = QDateTime::currentDateTime();
    for (const Row &row : _db.query(requete(affinite), {{u"du"_s, du}, {u"au"_s, au}}).rows) {
        const int id = static_cast<int>(RowReader::integer(row, u"id"_s));
        auto it = index.constFind(id);
        if (it == index.cend()) {
            VersementHistorique v;
            v.id = id;
            v.createdAt = RowReader::dateTimeOrNone(row, u"date_operation"_s).value_or(maintenant);
            v.clientNom = RowReader::text(row, u"client_nom"_s);
            v.estAffinite = affinite;
            // For partners the listed amount is net of the credit paid back: montant 50 with
            // montant_avoir 20 shows 30.
            v.montant = RowReader::real(row, u"montant"_s) -
                        (affinite ? RowReader::real(row, u"montant_avoir"_s) : 0.0);
            v.consigneRendue = RowReader::real(row, u"consigne_rendue"_s);
            v.creePar = RowReader::intOrNone(row, u"cree_par"_s);
            v.statut = RowReader::text(row, u"statut"_s, u"actif"_s);
            liste << v;
            // liste may already hold the other kind's payments, so the position is taken from
            // liste's size and not from a local counter.
            it = index.insert(id, liste.size() - 1);
        }
        ajouterLigneEmballage(liste[*it], row);
    }
}

Reponse<QList<VersementHistorique>>
HistoriqueVersementsService::getVersements(const QDateTime &debut, const QDateTime &fin) {
    return Diagnostic::repondre(
        lcVente, "HistoriqueVersementsService.getVersements error: ",
        Reponse<QList<VersementHistorique>>::echec(u"Impossible de charger les versements."_s),
        [&] {
            // Only the calendar days of the bounds are kept, so any time of day in debut or fin is
            // ignored.
            const QString du = debut.date().toString(u"yyyy-MM-dd"_s);
            const QString au = fin.date().toString(u"yyyy-MM-dd"_s);
            QList<VersementHistorique> liste;
            ajouterLignes(liste, false, du, au);
            ajouterLignes(liste, true, du, au);
            // The sort compares times only and is stable. Payments with the same date_operation
            // keep their query order: customers before partners, and by id within each kind.
            std::stable_sort(liste.begin(), liste.end(),
                             [](const VersementHistorique &a, const VersementHistorique &b) {
                                 return a.createdAt > b.createdAt;
                             });
            return Reponse<QList<VersementHistorique>>::succes(liste);
        });
}

Reponse<QList<Emballage>> HistoriqueVersementsService::getTypesEmballages() {
    return Diagnostic::lire(lcVente, "HistoriqueVersementsService.getTypesEmballages error: ", [&] {
        return ComptesTiers::emballagesDetenables(_db);
    });
}

bool HistoriqueVersementsService::peutAnnuler(const VersementHistorique &versement,
                                              std::optional<int> userId,
                                              const std::optional<QString> &role) {
    // Both ids must be present and equal. With no user id, or a payment whose creator is unknown,
    // only the role can allow it.
    if (userId && versement.creePar == userId)
        return true;
    // The role is compared without case. A missing role becomes an empty string, which matches
    // none of the three.
    const QString r = role.value_or(QString()).toLower();
    return r == u"super_admin"_s || r == u"admin"_s || r == u"gerant"_s;
}

Resultat HistoriqueVersementsService::annulerVersement(const VersementHistorique &versement) {
    return Diagnostic::repondreRefus(
        lcVente,
        versement.estAffinite ? "annulerVersementAffinite error: "
                              : "annulerVersementClient error: ",
        Resultat::echec(u"Erreur lors de l'annulation"_s),
        [](const QString &m) { return Resultat::echec(m); },
        [&] {
            // The right is checked on the transaction's own connection. The user id it returns is
            // what annuler checks authorship against, so a stale caller-side check cannot stand in
            // for it.
            _db.transaction([&](Connexion &cx) {
                const int userId =
                    GardeAcces::exiger(cx, _auth, SousDroit::VenteHistoriqueVersements);
                // The account kind selects the payment and line tables that annuler reads, locks
                // and updates.
                VersementsCompte::annuler(
                    cx, versement.estAffinite ? TypeCompte::Affinite : TypeCompte::Client,
                    versement.id, userId);
            });
            return Resultat::ok();
        });
}
