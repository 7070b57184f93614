/*
 * Lists, records, corrects and deletes bank deposits, and offers the banks with their accounts to
 * choose from. Entered values are checked in verifierValeurs before any transaction opens. Each
 * write then runs in one transaction that checks the deposits right through GardeAcces, then the
 * payment mode, then locks the bank and account for sharing. Correction and deletion also lock the
 * deposit's own row to read its recorder, and then ModificationFiche compares the stored fields
 * with the copy the form or list loaded. peutModifier repeats the right-and-author rule from the
 * in-memory session for the screen.
 */
#include "versement_bancaire_service.h"

#include "core/utils/diagnostic.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/database_service.h"
#include "services/base/modification_fiche.h"
#include "services/base/resultat_operation.h"
#include "services/base/valeurs_saisies.h"
#include "services/parametres/modes_paiement.h"

using namespace Qt::StringLiterals;

namespace {

// The one format used to write dates into SQL and to parse the checked date back in
// updateVersement.
const QString kJour = u"yyyy-MM-dd"_s;
const QString kRefusAuteur =
    u"Seul l'auteur du versement, un gérant ou un administrateur peut le modifier ou le "
    "supprimer."_s;

// Compared after trimming and lowercasing; an absent role becomes an empty string and is never a
// manager.
bool estGestionnaire(const std::optional<QString> &role) {
    const QString r = role.value_or(QString()).trimmed().toLower();
    return r == u"super_admin"_s || r == u"admin"_s || r == u"gerant"_s;
}

// An absent id becomes a null QVariant, so the column receives NULL.
QVariant ouNull(std::optional<int> v) {
    return v ? QVariant(*v) : QVariant();
}

// The modes a deposit is carried in.
const QStringList kModes{u"especes"_s, u"mobile"_s, u"carte"_s, u"cheque"_s, u"virement"_s};

// Column sizes of versements_bancaires (notes is a TEXT: at most 4 bytes a character).
constexpr int kLongueurReference = 255;
// 16000 characters at 4 bytes each is 64000 bytes, within a TEXT column's 65535.
constexpr int kLongueurNotes = 16000;

// What a deposit stores, checked: each refusal names its field.
struct VersementVerifie {
    QString date;
    double montant = 0;
    QString reference;
    QString notes;
};

// Checks date, amount, mode, reference and notes in that order, so only the first failing field is
// reported. The mode is checked here against kModes only; whether it is switched on is checked
// later, inside the transaction.
VersementVerifie verifierValeurs(const SaisieVersement &s) {
    VersementVerifie v;
    v.date = ValeursSaisies::dateOperation(s.date, u"Date du versement"_s).toString(kJour);
    v.montant = ValeursSaisies::montant(s.montant, u"Montant"_s);
    // Zero and negative amounts are refused here; 0.01 passes.
    if (v.montant <= 0)
        throw SaisieRefusee(u"Montant : doit être supérieur à 0."_s);
    ValeursSaisies::valeurConnue(s.mode, kModes, u"Mode"_s);
    v.reference = ValeursSaisies::texte(s.reference, u"Référence"_s, kLongueurReference);
    v.notes = ValeursSaisies::texte(s.notes, u"Notes"_s, kLongueurNotes);
    return v;
}

// Inside the write's transaction: an active bank, and an account of that bank when one is
// given, both read under a shared lock held until the write ends, so that their removal on
// another workstation waits for the deposit and then finds it naming them. The bank and its
// account come before the deposit's own row in the lock order.
void verifierBanque(Connexion &cx, const SaisieVersement &s) {
    // The bank is checked and share-locked first. With no account given the check ends here.
    ValeursSaisies::referenceVerrouillee(cx, ValeursSaisies::Reference::Banque, s.banqueId, true);
    if (!s.compteBancaireId)
        return;
    const QueryResult c =
        cx.query(u"SELECT banque_id FROM comptes_bancaires WHERE id = :id LOCK IN SHARE MODE"_s,
                 {{u"id"_s, *s.compteBancaireId}});
    // An account id that no longer exists is refused with its number.
    if (c.isEmpty())
        throw SaisieRefusee(u"Compte bancaire introuvable (n° %1)."_s.arg(*s.compteBancaireId));
    // An account of another bank is refused; e.g. an account of bank 2 sent with bank 3 chosen.
    if (RowReader::integer(c.first(), u"banque_id"_s) != s.banqueId)
        throw SaisieRefusee(u"Compte bancaire : ce compte n'appartient pas à la banque choisie."_s);
}

// The recorder of a deposit, read under lock; throws when the deposit is gone.
std::optional<int> auteurVerrouille(Connexion &cx, int id) {
    // FOR UPDATE holds the row until the transaction ends, so two corrections or deletions of one
    // deposit run one after the other.
    const QueryResult r = cx.query(
        u"SELECT cree_par FROM versements_bancaires WHERE id = :id FOR UPDATE"_s, {{u"id"_s, id}});
    if (r.isEmpty())
        throw Refus(u"Ce versement n'existe plus : la liste va être actualisée."_s);
    // A null cree_par gives none, which leaves the author check to the manager rule.
    return RowReader::intOrNone(r.first(), u"cree_par"_s);
}

} // namespace

VersementBancaireService::VersementBancaireService(DatabaseService &db, const AuthService &auth)
    : _db(db), _auth(auth) {}

Reponse<QList<VersementBancaire>>
VersementBancaireService::getVersements(std::optional<int> banqueId,
                                        std::optional<int> compteBancaireId, const QDate &du,
                                        const QDate &au) {
    // Each optional filter adds its condition and its bound value together; dates are inclusive at
    // both ends.
    return Diagnostic::lire(lcCaisse, "VersementBancaireService.getVersements error: ", [&] {
        QString where = u"v.date >= :du AND v.date <= :au"_s;
        QVariantMap valeurs{{u"du"_s, du.toString(kJour)}, {u"au"_s, au.toString(kJour)}};
        if (banqueId) {
            where += u" AND v.banque_id = :bid"_s;
            valeurs.insert(u"bid"_s, *banqueId);
        }
        if (compteBancaireId) {
            where += u" AND v.compte_bancaire_id = :cid"_s;
            valeurs.insert(u"cid"_s, *compteBancaireId);
        }
        // LEFT JOINs keep a deposit whose bank, account or recorder row is gone; bank and account
        // names then read empty.
        const QueryResult r =
            _db.query(u"SELECT v.id, v.date, v.banque_id, v.compte_bancaire_id, v.montant, v.mode, "
                      "v.reference, v.notes, v.cree_par, COALESCE(b.nom, '') AS banque_nom, "
                      "COALESCE(cb.intitule, '') AS intitule, COALESCE(cb.numero_compte, '') AS "
                      "numero_compte, u.nom AS agent_nom FROM versements_bancaires v "
                      "LEFT JOIN banques b ON b.id = v.banque_id "
                      "LEFT JOIN comptes_bancaires cb ON cb.id = v.compte_bancaire_id "
                      "LEFT JOIN utilisateurs u ON u.id = v.cree_par WHERE "_s +
                          where + u" ORDER BY v.date DESC, v.id DESC"_s,
                      valeurs);
        QList<VersementBancaire> liste;
        for (const Row &row : r.rows)
            liste.append(VersementBancaire::fromJson(row));
        return liste;
    });
}

// Only active banks are read. Accounts come in one read, ordered by bank, label and id, and are
// matched to each bank by scanning the whole list, which keeps that order inside each bank.
Reponse<QList<BanqueVersement>> VersementBancaireService::getBanques() {
    return Diagnostic::lire(lcCaisse, "VersementBancaireService.getBanques error: ", [&] {
        const QueryResult banques =
            _db.query(u"SELECT id, nom FROM banques WHERE actif = 1 ORDER BY nom"_s);
        // Every account in one read, whatever its own active flag, in label order.
        const QueryResult comptes =
            _db.query(u"SELECT cb.id, cb.banque_id, cb.numero_compte FROM comptes_bancaires "
                      "cb JOIN banques b ON b.id = cb.banque_id AND b.actif = 1 "
                      "ORDER BY cb.banque_id, cb.intitule, cb.id"_s);
        QList<BanqueVersement> liste;
        for (const Row &row : banques.rows) {
            BanqueVersement b;
            b.id = int(RowReader::requiredInt(row, u"id"_s));
            b.nom = RowReader::text(row, u"nom"_s);
            for (const Row &c : comptes.rows)
                if (RowReader::integer(c, u"banque_id"_s) == b.id)
                    b.comptes.append({int(RowReader::requiredInt(c, u"id"_s)),
                                      RowReader::text(c, u"numero_compte"_s)});
            liste.append(b);
        }
        return liste;
    });
}

// Bad input fails before a transaction is opened. Inside it, the id GardeAcces returns becomes
// cree_par, and the bank and account are locked before the new row is written, in the same lock
// order as corrections.
Resultat VersementBancaireService::saveVersement(const SaisieVersement &s) {
    return resultatOperation(
        lcCaisse, "VersementBancaireService.saveVersement error: ",
        u"Erreur lors de l'enregistrement du versement."_s, [&] {
            const VersementVerifie v = verifierValeurs(s);
            _db.transaction([&](Connexion &cx) {
                const int auteur =
                    GardeAcces::exiger(cx, _auth, SousDroit::CaisseVersementBancaire);
                ModesPaiement::exigerActif(cx, s.mode);
                verifierBanque(cx, s);
                ValeursSaisies::reference(cx, ValeursSaisies::Reference::Caisse, _auth.caisseId());
                cx.query(u"INSERT INTO versements_bancaires (date, banque_id, "
                         "compte_bancaire_id, montant, mode, reference, notes, cree_par, "
                         "caisse_id) VALUES (:date, :bid, :cid, :montant, :mode, :ref, :notes, "
                         ":auteur, :caisse)"_s,
                         {{u"date"_s, v.date},
                          {u"bid"_s, s.banqueId},
                          {u"cid"_s, ouNull(s.compteBancaireId)},
                          {u"montant"_s, v.montant},
                          {u"mode"_s, s.mode},
                          {u"ref"_s, v.reference},
                          {u"notes"_s, v.notes},
                          {u"auteur"_s, auteur},
                          {u"caisse"_s, ouNull(_auth.caisseId())}});
            });
        });
}

// saisi starts as a copy of charge, and only the seven editable fields are overwritten; cree_par
// and caisse_id are not among the champ calls, so they are never written.
Resultat VersementBancaireService::updateVersement(const VersementBancaire &charge,
                                                   const SaisieVersement &s) {
    return resultatOperation(
        lcCaisse, "VersementBancaireService.updateVersement error: ",
        u"Erreur lors de la modification du versement."_s, [&] {
            const VersementVerifie v = verifierValeurs(s);
            VersementBancaire saisi = charge;
            saisi.date = QDate::fromString(v.date, kJour);
            saisi.banqueId = s.banqueId;
            saisi.compteBancaireId = s.compteBancaireId;
            saisi.montant = v.montant;
            saisi.mode = s.mode;
            saisi.reference = v.reference;
            saisi.notes = v.notes;
            _db.transaction([&](Connexion &cx) {
                // Unlike saveVersement, a mode is checked as switched on only when it differs from
                // the loaded one.
                const int user = GardeAcces::exiger(cx, _auth, SousDroit::CaisseVersementBancaire);
                // A mode kept as recorded is no new choice: a deposit made by cheque stays
                // correctable once cheques are switched off.
                if (saisi.mode != charge.mode)
                    ModesPaiement::exigerActif(cx, saisi.mode);
                // Bank and account are locked before the deposit row, the same order saveVersement
                // uses.
                verifierBanque(cx, s);
                // The author rule runs against the recorder stored under lock, not against
                // charge.creePar.
                GardeAcces::exigerAuteurOuGestionnaire(cx, user, auteurVerrouille(cx, charge.id),
                                                       kRefusAuteur);
                // Only what the form changed, each while still as it loaded it: a correction
                // made on another workstation meanwhile is never put back.
                ModificationFiche<VersementBancaire>(u"versements_bancaires"_s, charge.id,
                                                     u"Ce versement"_s, charge, saisi)
                    .champ(u"date"_s, &VersementBancaire::date,
                           [](const QDate &d) { return QVariant(d.toString(kJour)); })
                    .champ(u"banque_id"_s, &VersementBancaire::banqueId)
                    .champ(u"compte_bancaire_id"_s, &VersementBancaire::compteBancaireId)
                    .champ(u"montant"_s, &VersementBancaire::montant)
                    .champ(u"mode"_s, &VersementBancaire::mode)
                    .champ(u"reference"_s, &VersementBancaire::reference)
                    .champ(u"notes"_s, &VersementBancaire::notes)
                    .appliquer(cx);
            });
        });
}

// The loaded copy is passed as both old and new, so no field is written. Each inchange field must
// still hold its loaded value, and a difference refuses the deletion with nothing deleted.
Resultat VersementBancaireService::supprimerVersement(const VersementBancaire &charge) {
    return resultatOperation(
        lcCaisse, "VersementBancaireService.supprimerVersement error: ",
        u"Erreur lors de la suppression du versement."_s, [&] {
            _db.transaction([&](Connexion &cx) {
                const int user = GardeAcces::exiger(cx, _auth, SousDroit::CaisseVersementBancaire);
                GardeAcces::exigerAuteurOuGestionnaire(cx, user, auteurVerrouille(cx, charge.id),
                                                       kRefusAuteur);
                // The deposit the user chose to delete is the one the list showed: one
                // corrected meanwhile on another workstation is another decision.
                ModificationFiche<VersementBancaire>(u"versements_bancaires"_s, charge.id,
                                                     u"Ce versement"_s, charge, charge)
                    .inchange(&VersementBancaire::date)
                    .inchange(&VersementBancaire::banqueId)
                    .inchange(&VersementBancaire::compteBancaireId)
                    .inchange(&VersementBancaire::montant)
                    .inchange(&VersementBancaire::mode)
                    .inchange(&VersementBancaire::reference)
                    .inchange(&VersementBancaire::notes)
                    .avantSuppression()
                    .appliquer(cx);
                // Runs only after the right, the author and the unchanged checks passed, in the
                // same transaction as those checks.
                cx.query(u"DELETE FROM versements_bancaires WHERE id = :id"_s,
                         {{u"id"_s, charge.id}});
            });
        });
}

// Works from the session only: the user must be signed in and hold the right. A deposit with no
// recorder can then be changed only by a manager.
bool VersementBancaireService::peutModifier(const VersementBancaire &v) const {
    if (!_auth.userId() || !_auth.hasSousAccess(SousDroit::CaisseVersementBancaire))
        return false;
    return (v.creePar && *v.creePar == *_auth.userId()) || estGestionnaire(_auth.role());
}
