/*
 * Serves the supplier page: batched reads of active suppliers with their holdings, the newest
 * supply orders with their lines, packaging and paid amounts, and account entries with their
 * returns. Writes each run in one _db.transaction: the user's sub-right is checked through
 * GardeAcces first, inputs are validated with ValeursSaisies, then the supplier row is locked
 * through CompteFournisseur before balances, entries or packaging counts change. Reads are wrapped
 * in Diagnostic::lire and writes in repondre, which take the neutral answer and _dernierEchec for
 * failures. Child rows are fetched in one query per kind and attached to their parents by id
 * through grouper.
 */
#include "fournisseur_service.h"

#include "core/utils/diagnostic.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/database_service.h"
#include "services/base/modification_fiche.h"
#include "services/base/valeurs_saisies.h"
#include "services/fournisseurs/compte_fournisseur.h"
#include "services/stock/stock_emballages.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;
using Diagnostic::repondre;

namespace {

// Column sizes: a movement's reason (also the note of its returns), and a free text.
constexpr int kLongueurMotif = 255;
constexpr int kLongueurTexteLibre = 16383;

// "1,2,3" for an IN list: made of integers only, never of text from outside.
QString listeIds(const QList<int> &ids) {
    // Each id becomes its decimal text, so the IN list holds only digits and commas; an empty list
    // gives an empty string.
    QStringList parts;
    parts.reserve(ids.size());
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(u',');
}

// Buckets rows by the integer column cle, converting each with T::fromJson; order within a group
// follows the rows, so the query's ORDER BY decides it. An id absent from the rows has no bucket,
// and value() then gives an empty list.
template <typename T> QHash<int, QList<T>> grouper(const QList<Row> &rows, const QString &cle) {
    QHash<int, QList<T>> groupes;
    for (const Row &row : rows)
        groupes[static_cast<int>(RowReader::integer(row, cle))].append(T::fromJson(row));
    return groupes;
}

// The amount paid on each listed order: the "paiement" entries under "APPRO-<id>".
QHash<int, double> montantsPayes(DatabaseService &db, const QList<int> &ids) {
    // The quoted references are built from integers only. The 6 in mid(6) is the length of
    // "APPRO-", so "APPRO-42" yields 42; a reference whose rest is not an integer is skipped. An
    // order without payment has no entry.
    QStringList refs;
    refs.reserve(ids.size());
    for (int id : ids)
        refs << u"'APPRO-%1'"_s.arg(id);
    QHash<int, double> payes;
    const QueryResult r = db.query(u"SELECT ref_source, SUM(montant) AS montant_paye "
                                   "FROM fournisseur_transactions WHERE type = 'paiement' "
                                   "AND ref_source IN ("_s +
                                   refs.join(u',') + u") GROUP BY ref_source"_s);
    for (const Row &row : r.rows) {
        bool ok = false;
        const int id = RowReader::text(row, u"ref_source"_s).mid(6).toInt(&ok);
        if (ok)
            payes.insert(id, RowReader::real(row, u"montant_paye"_s));
    }
    return payes;
}

// LEFT JOINs keep an entry whose supplier or author row is gone, with an empty supplier name and a
// null agent name.
const QString kColonnesTransaction =
    u"SELECT t.id, t.fournisseur_id, COALESCE(f.nom, '') AS fournisseur_nom, t.type, "
    "t.montant, t.motif, t.ref_source, u.nom AS agent_nom, t.created_at "
    "FROM fournisseur_transactions t "
    "LEFT JOIN fournisseurs f ON f.id = t.fournisseur_id "
    "LEFT JOIN utilisateurs u ON u.id = t.cree_par "_s;

QList<FournisseurTransaction> transactions(const QueryResult &r) {
    QList<FournisseurTransaction> liste;
    liste.reserve(r.rows.size());
    for (const Row &row : r.rows)
        liste.append(FournisseurTransaction::fromJson(row));
    return liste;
}

} // namespace

FournisseurService::FournisseurService(DatabaseService &db, const AuthService &auth)
    : _db(db), _auth(auth) {}

Reponse<DonneesFournisseurs> FournisseurService::getData() {
    return Diagnostic::lire(lcFournisseur, "✗ getData: ", [&] {
        DonneesFournisseurs d;
        // Only active suppliers, ordered by name then id so equal names keep a stable order.
        for (const Row &row : _db.query(u"SELECT id, nom, contact, telephone, email, adresse, "
                                        "notes, solde_credit FROM fournisseurs WHERE actif = 1 "
                                        "ORDER BY nom, id"_s)
                                  .rows)
            d.fournisseurs.append(Fournisseur::fromJson(row));
        if (!d.fournisseurs.isEmpty()) {
            // One query for every active supplier's holdings, named by their packaging type; each
            // supplier then takes its bucket, empty when it holds nothing.
            const auto balances = grouper<FournisseurEmballage>(
                _db.query(u"SELECT fe.fournisseur_id, fe.emballage_id, e.nom AS produit_nom, "
                          "fe.qte_envoyees, fe.qte_retournees FROM fournisseur_emballages fe "
                          "JOIN emballages e ON e.id = fe.emballage_id "
                          "JOIN fournisseurs f ON f.id = fe.fournisseur_id AND f.actif = 1 "
                          "ORDER BY fe.fournisseur_id, e.nom, fe.id"_s)
                    .rows,
                u"fournisseur_id"_s);
            for (Fournisseur &f : d.fournisseurs)
                f.emballages = balances.value(f.id);
        }

        // The 100 newest orders of any supplier, active or not, with id as tie-break between equal
        // creation times.
        const QueryResult appros = _db.query(
            u"SELECT a.id, a.fournisseur_id, COALESCE(f.nom, '') AS fournisseur_nom, a.statut, "
            "a.notes, a.date_commande, a.montant_total, a.date_livraison, a.created_at "
            "FROM approvisionnements a LEFT JOIN fournisseurs f ON f.id = a.fournisseur_id "
            "ORDER BY a.created_at DESC, a.id DESC LIMIT 100"_s);
        // Without orders the three per-order queries are skipped, so listeIds never builds an
        // empty IN list here.
        if (appros.isEmpty())
            return d;
        QList<int> ids;
        for (const Row &row : appros.rows)
            ids.append(static_cast<int>(RowReader::integer(row, u"id"_s)));
        const QString liste = listeIds(ids);
        const auto lignes = grouper<StockApproLigne>(
            _db.query(u"SELECT l.id, l.appro_id, l.boisson_id, l.quantite, l.qte_recue, "
                      "l.prix_unitaire, l.montant, COALESCE(t.nom, '') AS produit_nom, "
                      "COALESCE(t.unite, 'unité') AS produit_unite "
                      "FROM lignes_approvisionnement l LEFT JOIN tarifs t ON t.id = l.boisson_id "
                      "WHERE l.appro_id IN ("_s +
                      liste + u") ORDER BY l.appro_id, l.id"_s)
                .rows,
            u"appro_id"_s);
        const auto emballages = grouper<ApproEmballageLigne>(
            _db.query(u"SELECT ae.appro_id, ae.emballage_id, e.nom, ae.qte_envoyees, "
                      "ae.qte_retournees FROM appro_emballages ae "
                      "JOIN emballages e ON e.id = ae.emballage_id WHERE ae.appro_id IN ("_s +
                      liste + u") ORDER BY ae.appro_id, e.nom"_s)
                .rows,
            u"appro_id"_s);
        // value() gives 0 paid for an order without a paiement entry.
        const QHash<int, double> payes = montantsPayes(_db, ids);
        d.appros.reserve(appros.rows.size());
        for (const Row &row : appros.rows) {
            StockAppro a = StockAppro::fromJson(row);
            a.lignes = lignes.value(a.id);
            a.emballages = emballages.value(a.id);
            a.montantPaye = payes.value(a.id);
            d.appros.append(a);
        }
        return d;
    });
}

Reponse<QList<FournisseurTransaction>>
FournisseurService::getTransactions(const PeriodeJours &periode) {
    return Diagnostic::lire(lcFournisseur, "✗ getTransactions: ", [&] {
        QStringList conditions;
        QVariantMap valeurs;
        // Bounds are bound as yyyy-MM-dd text; the start compared with >= takes its day from
        // midnight.
        if (periode.debut) {
            conditions << u"t.created_at >= :debut"_s;
            valeurs.insert(u"debut"_s, periode.debut->toString(u"yyyy-MM-dd"_s));
        }
        if (periode.fin) {
            // The whole last day: up to the next day's midnight, excluded.
            conditions << u"t.created_at < DATE_ADD(:fin, INTERVAL 1 DAY)"_s;
            valeurs.insert(u"fin"_s, periode.fin->toString(u"yyyy-MM-dd"_s));
        }
        // With neither bound, where stays empty and every entry is read.
        const QString where =
            conditions.isEmpty() ? QString() : u"WHERE "_s + conditions.join(u" AND "_s);
        QList<FournisseurTransaction> liste = transactions(_db.query(
            kColonnesTransaction + where + u" ORDER BY t.created_at DESC, t.id DESC"_s, valeurs));
        if (liste.isEmpty())
            return liste;
        // Every return of the loaded entries in one read, without a list of ids.
        const auto retours = grouper<RetourEmballageF>(
            _db.query(u"SELECT r.transaction_id, e.nom AS emballage_nom, r.quantite, "
                      "r.valeur_unitaire, r.montant FROM retour_embf r "
                      "JOIN emballages e ON e.id = r.emballage_id "
                      "JOIN fournisseur_transactions t ON t.id = r.transaction_id "_s +
                          where + u" ORDER BY r.id"_s,
                      valeurs)
                .rows,
            u"transaction_id"_s);
        // An entry without returns gets an empty list.
        for (FournisseurTransaction &t : liste)
            t.retours = retours.value(t.id);
        return liste;
    });
}

Reponse<QList<FournisseurTransaction>> FournisseurService::getHistorique(int fournisseurId) {
    return Diagnostic::lire(lcFournisseur, "✗ getHistorique: ", [&] {
        // Not filtered by actif, so a deactivated supplier's history is still read.
        return transactions(_db.query(kColonnesTransaction +
                                          u"WHERE t.fournisseur_id = :fid "
                                          "ORDER BY t.created_at DESC, t.id DESC"_s,
                                      {{u"fid"_s, fournisseurId}}));
    });
}

bool FournisseurService::saveTransaction(int fournisseurId, const QString &type, double montant,
                                         const QString &motif, const QList<RetourVide> &retours) {
    return repondre(lcFournisseur, "✗ saveTransaction: ", false, _dernierEchec, [&] {
        _db.transaction([&](Connexion &cx) {
            // The right is checked before any validation or lock; its answer is the author id
            // stored on the entry and its returns.
            const int auteur = GardeAcces::exiger(cx, _auth, SousDroit::FournisseurCompte);
            // Type, amount and reason are all validated before the supplier row is locked.
            ValeursSaisies::valeurConnue(type, {u"debit"_s, u"paiement"_s}, u"Type de mouvement"_s);
            const double m = ValeursSaisies::montant(montant, u"Montant"_s);
            const QString raison = ValeursSaisies::texte(motif, u"Motif"_s, kLongueurMotif);
            // The supplier's account, the only account an entry moves.
            CompteFournisseur::verrouiller(cx, fournisseurId);
            QList<RetourVide> rendus;
            // rendus keeps only the positive counts, each checked to name an existing packaging
            // type before anything is written.
            for (const RetourVide &r : retours) {
                // An unreadable count is refused; a count of 0 or below is no return.
                const double q = ValeursSaisies::quantiteSignee(r.quantite, u"Quantité rendue"_s);
                if (q <= 0)
                    continue;
                ValeursSaisies::reference(cx, ValeursSaisies::Reference::Emballage, r.emballageId);
                rendus.append({r.emballageId, q});
            }
            // An empty refSource marks a hand-typed entry, tied to no order; the balance moves by
            // m, downward for a paiement.
            const qint64 entree =
                CompteFournisseur::ecrire(cx, {fournisseurId, type, m, raison, u""_s, auteur});
            // The type's stored name, read under its shared lock as the return is valued.
            QHash<int, QString> noms;
            // noms is keyed by type, so two lines of one type leave one name, yet each line is
            // still stored as its own return.
            for (const RetourVide &r : rendus)
                noms.insert(r.emballageId, CompteFournisseur::rendreEmballages(
                                               cx, fournisseurId, entree, r.emballageId, r.quantite,
                                               raison, auteur));
            // With no positive return, the stock is neither locked nor touched.
            if (noms.isEmpty())
                return;
            // The empties handed back leave the shop's stock, bounded by it, as a reception's
            // do: the supplier is credited with exactly what left. In the one lock order: the
            // account and its holdings above, the types (shared, held already), then the stock.
            StockEmballages::verrouiller(cx, noms.keys());
            // Each line, repeats of one type included, leaves the stock by its own quantity, under
            // the name read with its return.
            for (const RetourVide &r : rendus)
                StockEmballages::rendreAuFournisseur(cx, r.emballageId, noms.value(r.emballageId),
                                                     r.quantite);
        });
        // Reached only when the transaction body ran without throwing.
        return true;
    });
}

std::optional<int> FournisseurService::saveFournisseur(const SaisieFournisseur &s) {
    return repondre(
        lcFournisseur, "✗ Erreur saveFournisseur: ", std::optional<int>(), _dernierEchec, [&] {
            const int id = _db.transaction([&](Connexion &cx) {
                // Creation and edit need different sub-rights, chosen by whether s.id is set.
                GardeAcces::exiger(cx, _auth,
                                   s.id ? SousDroit::FournisseurModifier
                                        : SousDroit::FournisseurNouveau);
                using ValeursSaisies::texte;
                // Validated once with their column lengths, then used both by the insert and by
                // the edit.
                const QVariantMap identite{
                    {u"nom"_s, ValeursSaisies::texteRequis(s.nom, u"Nom"_s, 150)},
                    {u"contact"_s, texte(s.contact, u"Contact"_s, 150)},
                    {u"tel"_s, texte(s.telephone, u"Téléphone"_s, 50)},
                    {u"email"_s, texte(s.email, u"Email"_s, 150)},
                    {u"adresse"_s, texte(s.adresse, u"Adresse"_s, 255)},
                    {u"notes"_s, texte(s.notes, u"Notes"_s, kLongueurTexteLibre)}};
                // Signed values, so a negative balance can be typed; the loaded balance passes the
                // same check as the typed one.
                const double saisi = ValeursSaisies::montantSigne(s.soldeSaisi, u"Crédit"_s);
                const double charge = ValeursSaisies::montantSigne(s.soldeCharge, u"Crédit"_s);
                // Every packaging key must name an existing type before any write.
                for (auto it = s.emballages.cbegin(); it != s.emballages.cend(); ++it)
                    ValeursSaisies::reference(cx, ValeursSaisies::Reference::Emballage, it.key());
                int fid = 0;
                // A new supplier gets the typed balance in its INSERT; no compare-and-set is
                // needed for a row that did not exist.
                if (!s.id) {
                    QVariantMap v = identite;
                    v.insert(u"solde"_s, saisi);
                    fid = static_cast<int>(
                        cx.query(u"INSERT INTO fournisseurs (nom, contact, telephone, email, "
                                 "adresse, notes, solde_credit) VALUES (:nom, :contact, :tel, "
                                 ":email, :adresse, :notes, :solde)"_s,
                                 v)
                            .lastInsertId);
                } else {
                    fid = *s.id;
                    // The supplier's account: its balance may be set below.
                    CompteFournisseur::verrouiller(cx, fid);
                    // With the loaded record, ModificationFiche works field by field against it;
                    // without one, the else branch overwrites every identity field.
                    if (s.charge) {
                        // Only the fields changed in the form, each while still as loaded.
                        Fournisseur saisi = *s.charge;
                        saisi.nom = identite.value(u"nom"_s).toString();
                        saisi.contact = identite.value(u"contact"_s).toString();
                        saisi.telephone = identite.value(u"tel"_s).toString();
                        saisi.email = identite.value(u"email"_s).toString();
                        saisi.adresse = identite.value(u"adresse"_s).toString();
                        saisi.notes = identite.value(u"notes"_s).toString();
                        ModificationFiche<Fournisseur>(u"fournisseurs"_s, fid, u"Ce fournisseur"_s,
                                                       *s.charge, saisi)
                            .champ(u"nom"_s, &Fournisseur::nom)
                            .champ(u"contact"_s, &Fournisseur::contact)
                            .champ(u"telephone"_s, &Fournisseur::telephone)
                            .champ(u"email"_s, &Fournisseur::email)
                            .champ(u"adresse"_s, &Fournisseur::adresse)
                            .champ(u"notes"_s, &Fournisseur::notes)
                            .appliquer(cx);
                    } else {
                        QVariantMap v = identite;
                        v.insert(u"id"_s, fid);
                        cx.query(u"UPDATE fournisseurs SET nom = :nom, contact = :contact, "
                                 "telephone = :tel, email = :email, adresse = :adresse, "
                                 "notes = :notes WHERE id = :id"_s,
                                 v);
                    }
                    // Written only when the typed balance differs from the loaded one, through
                    // fixerSolde's compare-and-set, so an untouched balance never conflicts with
                    // another workstation's movement.
                    if (saisi != charge)
                        CompteFournisseur::fixerSolde(cx, fid, charge, saisi);
                }
                // On creation every typed count is written against a loaded 0; on edit only counts
                // that differ from their loaded value, a type missing from emballagesCharges
                // counting as loaded 0.
                for (auto it = s.emballages.cbegin(); it != s.emballages.cend(); ++it) {
                    // An edit leaves a count typed back to its loaded value alone.
                    const int charge = s.id ? s.emballagesCharges.value(it.key()) : 0;
                    if (!s.id || charge != it.value())
                        CompteFournisseur::fixerEmballagesEnCours(cx, fid, it.key(), charge,
                                                                  it.value());
                }
                return fid;
            });
            // Logged only once the transaction has returned its id.
            Diagnostic::ligne(lcFournisseur, s.id ? u"✓ Fournisseur modifié: ID=%1"_s.arg(id)
                                                  : u"✓ Fournisseur créé avec ID: %1"_s.arg(id));
            return std::optional<int>(id);
        });
}

bool FournisseurService::supprimerFournisseur(int fournisseurId) {
    return repondre(lcFournisseur, "✗ supprimerFournisseur: ", false, _dernierEchec, [&] {
        _db.transaction([&](Connexion &cx) {
            GardeAcces::exiger(cx, _auth, SousDroit::FournisseurSupprimer);
            // Held until the end: a second deactivation waits, then finds it inactive.
            CompteFournisseur::verrouiller(cx, fournisseurId);
            ValeursSaisies::reference(cx, ValeursSaisies::Reference::Fournisseur, fournisseurId,
                                      true);
            // Only the flag changes; getData then leaves the supplier out while its rows stay
            // stored.
            cx.query(u"UPDATE fournisseurs SET actif = 0 WHERE id = :id"_s,
                     {{u"id"_s, fournisseurId}});
        });
        return true;
    });
}
