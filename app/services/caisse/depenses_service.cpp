/*
 * Records, lists and deletes expenses of two kinds: register expenses, tied to the user's assigned
 * register, and accounting expenses, which have none. The peut* methods read only the session's
 * rights, for the interface. saveDepense and supprimerDepense check the rights again inside their
 * transaction through GardeAcces. For register expenses they also ask CaisseService about the
 * register's state before writing. Input goes through ValeursSaisies before any transaction opens,
 * so malformed input never reaches the database.
 */
#include "depenses_service.h"

#include "core/utils/diagnostic.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/database_service.h"
#include "services/base/resultat_operation.h"
#include "services/base/valeurs_saisies.h"
#include "services/caisse/caisse_service.h"
#include "services/parametres/modes_paiement.h"

using namespace Qt::StringLiterals;

namespace {

// Expense dates are stored and filtered as day text in this form.
const QString kJour = u"yyyy-MM-dd"_s;
const QString kCaisse = u"caisse"_s;
const QString kComptable = u"comptable"_s;

// The modes an expense is paid in.
const QStringList kModes{u"especes"_s, u"mobile"_s, u"carte"_s, u"virement"_s, u"cheque"_s};

// Column sizes of depenses.
constexpr int kLongueurDescription = 255;
constexpr int kLongueurCategorie = 150;
constexpr int kLongueurBeneficiaire = 150;
constexpr int kLongueurPiece = 100;

// Trimmed, case-insensitive match on the three manager roles; an absent role is never a manager.
bool estGestionnaire(const std::optional<QString> &role) {
    const QString r = role.value_or(QString()).trimmed().toLower();
    return r == u"super_admin"_s || r == u"admin"_s || r == u"gerant"_s;
}

} // namespace

DepensesService::DepensesService(DatabaseService &db, const AuthService &auth)
    : _db(db), _auth(auth) {}

// Both days are inclusive. "tous" lists both kinds; any other value filters on exactly that type.
Reponse<QList<Depense>> DepensesService::getDepenses(const QDate &du, const QDate &au,
                                                     const QString &type) {
    return Diagnostic::lire(lcCaisse, "DepensesService.getDepenses error: ", [&] {
        QString sql = u"SELECT id, date, description, categorie, beneficiaire, type, montant, "
                      "mode_reglement, piece_ref, cree_par FROM depenses "
                      "WHERE date >= :du AND date <= :au"_s;
        QVariantMap valeurs{{u"du"_s, du.toString(kJour)}, {u"au"_s, au.toString(kJour)}};
        if (type != u"tous"_s) {
            sql += u" AND type = :type"_s;
            valeurs.insert(u"type"_s, type);
        }
        const QueryResult r =
            _db.query(sql + u" ORDER BY date DESC, created_at DESC, id DESC"_s, valeurs);
        QList<Depense> liste;
        for (const Row &row : r.rows)
            liste.append(Depense::fromJson(row));
        return liste;
    });
}

// A register expense also needs an assigned register, so a user with the right but no register can
// enter accounting expenses only.
bool DepensesService::peutDepenseCaisse() const {
    return _auth.hasSousAccess(SousDroit::VenteDepensesCaisse) && _auth.caisseId().has_value();
}

bool DepensesService::peutDepenseComptable() const {
    return _auth.hasSousAccess(SousDroit::VenteDepensesComptables);
}

// The form opens with the register right alone, even without a register; saveDepense then refuses
// a register expense.
bool DepensesService::peutSaisir() const {
    return _auth.hasSousAccess(SousDroit::VenteDepensesCaisse) || peutDepenseComptable();
}

Resultat DepensesService::saveDepense(const SaisieDepense &s) {
    return resultatOperation(
        lcCaisse,
        "DepensesService.saveDepense error: ", u"Erreur lors de l'enregistrement de la dépense."_s,
        [&] {
            // The type must be one of the two kinds; anything else is refused before any query.
            const bool caisse =
                ValeursSaisies::valeurConnue(s.type, {kCaisse, kComptable}, u"Type"_s) == kCaisse;
            const QString description = ValeursSaisies::texteRequis(s.description, u"Description"_s,
                                                                    kLongueurDescription, true);
            const QString categorie =
                ValeursSaisies::texte(s.categorie, u"Motif"_s, kLongueurCategorie);
            const QString beneficiaire =
                ValeursSaisies::texte(s.beneficiaire, u"Bénéficiaire"_s, kLongueurBeneficiaire);
            const QString piece =
                ValeursSaisies::texte(s.pieceRef, u"N° pièce / référence"_s, kLongueurPiece);
            // Used as a check only; the value stored is s.modeReglement itself.
            ValeursSaisies::valeurConnue(s.modeReglement, kModes, u"Mode de règlement"_s);
            const QString date =
                ValeursSaisies::dateOperation(s.date, u"Date de la dépense"_s).toString(kJour);
            const double montant = ValeursSaisies::montant(s.montant, u"Montant"_s);
            // Zero or a negative amount is refused, e.g. 0 gives "Montant : doit être supérieur à
            // 0.".
            if (montant <= 0)
                throw SaisieRefusee(u"Montant : doit être supérieur à 0."_s);
            _db.transaction([&](Connexion &cx) {
                // The right depends on the kind of expense. The user id returned here is stored as
                // cree_par, in place of the session's.
                const int auteur = GardeAcces::exiger(cx, _auth,
                                                      caisse ? SousDroit::VenteDepensesCaisse
                                                             : SousDroit::VenteDepensesComptables);
                // The mode is checked again inside the transaction, against its active state.
                ModesPaiement::exigerActif(cx, s.modeReglement);
                // An accounting expense stores a NULL register even when the user has one.
                const std::optional<int> caisseId = caisse ? _auth.caisseId() : std::nullopt;
                if (caisse && !caisseId)
                    throw Refus(u"Aucune caisse ne vous est attribuée : seule une dépense "
                                "comptable est possible."_s);
                ValeursSaisies::reference(cx, ValeursSaisies::Reference::Caisse, caisseId);
                // Under a shared lock of the register row: a closing waits for this expense,
                // and this expense is refused once a closing holds the register.
                CaisseService::verifierCaisseLibre(cx, caisseId, CaisseService::Ecriture::Nouvelle);
                cx.query(u"INSERT INTO depenses (date, description, categorie, beneficiaire, "
                         "type, montant, mode_reglement, piece_ref, cree_par, caisse_id) VALUES "
                         "(:date, :desc, :cat, :benef, :type, :montant, :mode, :piece, :auteur, "
                         ":caisse)"_s,
                         {{u"date"_s, date},
                          {u"desc"_s, description},
                          {u"cat"_s, categorie},
                          {u"benef"_s, beneficiaire},
                          {u"type"_s, s.type},
                          {u"montant"_s, montant},
                          {u"mode"_s, s.modeReglement},
                          {u"piece"_s, piece},
                          {u"auteur"_s, auteur},
                          {u"caisse"_s, caisseId ? QVariant(*caisseId) : QVariant()}});
            });
        });
}

Resultat DepensesService::supprimerDepense(int id) {
    return resultatOperation(
        lcCaisse, "DepensesService.supprimerDepense error: ",
        u"Erreur lors de la suppression de la dépense."_s, [&] {
            _db.transaction([&](Connexion &cx) {
                // Either expense right lets the row be read; the one of its kind is needed
                // to delete it.
                const int user = GardeAcces::exigerUnDe(
                    cx, _auth,
                    {SousDroit::VenteDepensesCaisse, SousDroit::VenteDepensesComptables});
                // Locks the row, so a concurrent delete of the same expense waits, then finds it
                // gone.
                const QueryResult r =
                    cx.query(u"SELECT type, caisse_id, cree_par, created_at FROM depenses "
                             "WHERE id = :id FOR UPDATE"_s,
                             {{u"id"_s, id}});
                if (r.isEmpty())
                    throw Refus(u"Cette dépense n'existe plus : la liste va être actualisée."_s);
                const Row &row = r.first();
                // A missing type reads as "caisse".
                const bool caisse = RowReader::text(row, u"type"_s, kCaisse) == kCaisse;
                GardeAcces::exiger(cx, _auth,
                                   caisse ? SousDroit::VenteDepensesCaisse
                                          : SousDroit::VenteDepensesComptables);
                GardeAcces::exigerAuteurOuGestionnaire(
                    cx, user, RowReader::intOrNone(row, u"cree_par"_s),
                    u"Seul l'auteur de la dépense, un gérant ou un administrateur peut la "
                    "supprimer."_s);
                const std::optional<int> caisseId = RowReader::intOrNone(row, u"caisse_id"_s);
                // The register checks run only for a register expense that has a register. An
                // accounting expense, or one with no caisse_id, is deleted without them.
                // verifierHorsArret receives the row's created_at and the wording for its refusal.
                if (caisse && caisseId) {
                    CaisseService::verifierCaisseLibre(cx, caisseId,
                                                       CaisseService::Ecriture::Annulation);
                    CaisseService::verifierHorsArret(cx, caisseId, row.value(u"created_at"_s),
                                                     u"Suppression"_s, u"cette dépense"_s);
                }
                cx.query(u"DELETE FROM depenses WHERE id = :id"_s, {{u"id"_s, id}});
            });
        });
}

// Interface-side mirror of supprimerDepense's rights checks. It does not look at the register's
// state, so a delete it allows can still be refused.
bool DepensesService::peutSupprimer(const Depense &d) const {
    if (!_auth.userId())
        return false;
    if (!_auth.hasSousAccess(d.estCaisse() ? SousDroit::VenteDepensesCaisse
                                           : SousDroit::VenteDepensesComptables))
        return false;
    // A null creePar matches no author, leaving managers only.
    return (d.creePar && *d.creePar == *_auth.userId()) || estGestionnaire(_auth.role());
}
