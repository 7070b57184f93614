/*
 * Records, lists and deletes expenses of two types, "caisse" (tied to the user's register) and
 * "comptable". Listing goes through DatabaseService::query and becomes an empty list on any error.
 * Saving and deleting run inside resultatOperation and one database transaction, with rights
 * checked by GardeAcces and each refusal thrown as Refus. The peut* methods answer the same rights
 * questions for the interface from the AuthService alone, without a query.
 */
#include "depenses_service.h"

#include "core/utils/diagnostic.h"
#include "services/auth_service.h"
#include "services/caisse_service.h"
#include "services/codes_acces.h"
#include "services/database_service.h"
#include "services/garde_acces.h"
#include "services/resultat_operation.h"

using namespace Qt::StringLiterals;

namespace {

const QString kJour = u"yyyy-MM-dd"_s;
const QString kCaisse = u"caisse"_s;
const QString kComptable = u"comptable"_s;

// The role is trimmed and lower-cased, so " Admin " counts as "admin"; no role becomes an empty
// string and gives false.
bool estGestionnaire(const std::optional<QString> &role) {
    const QString r = role.value_or(QString()).trimmed().toLower();
    return r == u"super_admin"_s || r == u"admin"_s || r == u"gerant"_s;
}

} // namespace

DepensesService::DepensesService(DatabaseService &db, const AuthService &auth)
    : _db(db), _auth(auth) {}

QList<Depense> DepensesService::getDepenses(const QDate &du, const QDate &au, const QString &type) {
    // Any error is logged under the given prefix and the caller gets an empty list instead of an
    // exception.
    return Diagnostic::repondre(
        lcCaisse, "DepensesService.getDepenses error: ", QList<Depense>(), [&] {
            QString sql = u"SELECT id, date, description, categorie, beneficiaire, type, montant, "
                          "mode_reglement, piece_ref, cree_par FROM depenses "
                          "WHERE date >= :du AND date <= :au"_s;
            // Both bounds are inclusive and sent as yyyy-MM-dd text, so one day is listed by
            // passing the same date twice.
            QVariantMap valeurs{{u"du"_s, du.toString(kJour)}, {u"au"_s, au.toString(kJour)}};
            // "tous" turns the type filter off; any other value, even an unknown one, is matched
            // exactly.
            if (type != u"tous"_s) {
                sql += u" AND type = :type"_s;
                valeurs.insert(u"type"_s, type);
            }
            // Newest date first; creation time and then id break ties, so rows of one day keep a
            // stable order.
            const QueryResult r =
                _db.query(sql + u" ORDER BY date DESC, created_at DESC, id DESC"_s, valeurs);
            QList<Depense> liste;
            for (const Row &row : r.rows)
                liste.append(Depense::fromJson(row));
            return liste;
        });
}

bool DepensesService::peutDepenseCaisse() const {
    // A register expense needs both the sub-right and an assigned register, the same two
    // conditions saveDepense refuses on.
    return _auth.hasSousAccess(SousDroit::VenteDepensesCaisse) && _auth.caisseId().has_value();
}

bool DepensesService::peutDepenseComptable() const {
    return _auth.hasSousAccess(SousDroit::VenteDepensesComptables);
}

bool DepensesService::peutSaisir() const {
    // No register is required here, so a user holding only the register right can open the form,
    // and saveDepense then refuses the "caisse" type with its own message.
    return _auth.hasSousAccess(SousDroit::VenteDepensesCaisse) || peutDepenseComptable();
}

Resultat DepensesService::saveDepense(const SaisieDepense &s) {
    return resultatOperation(
        lcCaisse,
        "DepensesService.saveDepense error: ", u"Erreur lors de l'enregistrement de la dépense."_s,
        [&] {
            const bool caisse = s.type == kCaisse;
            // Only "caisse" and "comptable" are accepted, and the type is checked before any
            // right.
            if (!caisse && s.type != kComptable)
                throw Refus(u"Type de dépense inconnu : "_s + s.type);
            const int auteur =
                GardeAcces::exiger(_auth, caisse ? SousDroit::VenteDepensesCaisse
                                                 : SousDroit::VenteDepensesComptables);
            // An accounting expense never carries a register, so its caisse_id is stored as NULL.
            const std::optional<int> caisseId = caisse ? _auth.caisseId() : std::nullopt;
            if (caisse && !caisseId)
                throw Refus(u"Aucune caisse ne vous est attribuée : seule une dépense comptable "
                            "est possible."_s);
            // Every check runs before the transaction, so a refused entry opens no transaction.
            if (s.description.trimmed().isEmpty())
                throw Refus(u"La description est requise."_s);
            if (!s.date.isValid())
                throw Refus(u"La date de la dépense est invalide."_s);
            ValeursSaisies::montant(s.montant, u"Montant"_s);
            // Zero is refused as well as negative amounts.
            if (s.montant <= 0)
                throw Refus(u"Le montant doit être supérieur à 0."_s);
            _db.transaction([&](Connexion &cx) {
                // Under a shared lock of the register row: a closing waits for this expense,
                // and this expense is refused once a closing holds the register.
                CaisseService::verifierCaisseLibre(cx, caisseId);
                cx.query(u"INSERT INTO depenses (date, description, categorie, beneficiaire, "
                         "type, montant, mode_reglement, piece_ref, cree_par, caisse_id) VALUES "
                         "(:date, :desc, :cat, :benef, :type, :montant, :mode, :piece, :auteur, "
                         ":caisse)"_s,
                         {{u"date"_s, s.date.toString(kJour)},
                          {u"desc"_s, s.description.trimmed()},
                          {u"cat"_s, s.categorie.trimmed()},
                          {u"benef"_s, s.beneficiaire.trimmed()},
                          {u"type"_s, s.type},
                          {u"montant"_s, s.montant},
                          {u"mode"_s, s.modeReglement},
                          {u"piece"_s, s.pieceRef.trimmed()},
                          {u"auteur"_s, auteur},
                          {u"caisse"_s, caisseId ? QVariant(*caisseId) : QVariant()}});
            });
        });
}

Resultat DepensesService::supprimerDepense(int id) {
    return resultatOperation(
        lcCaisse, "DepensesService.supprimerDepense error: ",
        u"Erreur lors de la suppression de la dépense."_s, [&] {
            // Without a logged-in user nothing is read and no transaction starts.
            if (!_auth.userId())
                throw Refus(u"Aucun utilisateur connecté"_s);
            const int user = *_auth.userId();
            _db.transaction([&](Connexion &cx) {
                // FOR UPDATE locks the row until the end of the transaction, so a second deletion
                // of the same expense waits and then finds no row.
                const QueryResult r =
                    cx.query(u"SELECT type, caisse_id, cree_par, created_at FROM depenses "
                             "WHERE id = :id FOR UPDATE"_s,
                             {{u"id"_s, id}});
                if (r.isEmpty())
                    throw Refus(u"Cette dépense n'existe plus : la liste va être actualisée."_s);
                const Row &row = r.first();
                // A row without a type is treated as a register expense, so the register sub-right
                // is the one required.
                const bool caisse = RowReader::text(row, u"type"_s, kCaisse) == kCaisse;
                GardeAcces::exiger(_auth, caisse ? SousDroit::VenteDepensesCaisse
                                                 : SousDroit::VenteDepensesComptables);
                GardeAcces::exigerAuteurOuGestionnaire(
                    cx, user, RowReader::intOrNone(row, u"cree_par"_s),
                    u"Seul l'auteur de la dépense, un gérant ou un administrateur peut la "
                    "supprimer."_s);
                const std::optional<int> caisseId = RowReader::intOrNone(row, u"caisse_id"_s);
                // Only register expenses with a register are checked against closings; accounting
                // expenses skip both checks.
                if (caisse && caisseId) {
                    CaisseService::verifierCaisseLibre(cx, caisseId);
                    // A closing counts what its register recorded up to its own time.
                    const QueryResult arret = cx.query(
                        u"SELECT 1 FROM caisses_arrets WHERE caisse_id = :cid AND statut <> "
                        "'annule' AND created_at >= :quand LIMIT 1"_s,
                        {{u"cid"_s, *caisseId}, {u"quand"_s, row.value(u"created_at"_s)}});
                    // Any closing that is not cancelled and was created at or after the expense's
                    // own creation time has counted it.
                    if (!arret.isEmpty())
                        throw Refus(u"Cette dépense a déjà été comptée dans un arrêt de caisse : "
                                    "elle ne peut plus être supprimée."_s);
                }
                cx.query(u"DELETE FROM depenses WHERE id = :id"_s, {{u"id"_s, id}});
            });
        });
}

// Mirrors the checks of supprimerDepense for the interface, but takes the role from the
// AuthService instead of the database, and knows nothing of closings.
bool DepensesService::peutSupprimer(const Depense &d) const {
    if (!_auth.userId())
        return false;
    if (!_auth.hasSousAccess(d.estCaisse() ? SousDroit::VenteDepensesCaisse
                                           : SousDroit::VenteDepensesComptables))
        return false;
    // Without a recorded author only a manager role passes.
    return (d.creePar && *d.creePar == *_auth.userId()) || estGestionnaire(_auth.role());
}
