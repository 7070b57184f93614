/*
 * Writes a supplier's account through the caller's open connection: the balance in
 * fournisseurs.solde_credit, its entries in fournisseur_transactions, packaging holdings in
 * fournisseur_emballages and valued returns in retour_embf. Balance and holding changes are
 * relative UPDATE statements, so concurrent writers add up. The two absolute setters, fixerSolde
 * and fixerEmballagesEnCours, only write while the stored value still matches what the caller
 * loaded. Reads that guide a later write (premiere, paye, the held count) take row locks with FOR
 * UPDATE. Those locks hold until the caller's transaction ends.
 */
#include "compte_fournisseur.h"

#include "core/utils/meme_quantite.h"
#include "models/base/row_reader.h"
#include "services/base/connexion.h"
#include "services/base/modification_ligne.h"
#include "services/base/refus.h"
#include "services/base/valeurs_saisies.h"
#include "services/stock/types_emballage.h"

#include <QMap>
#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

// The FOR UPDATE lock lasts until the caller's transaction ends; actif is not tested, so a
// deactivated supplier still passes and only an absent id throws.
void CompteFournisseur::verrouiller(Connexion &cx, int fournisseurId) {
    if (cx.query(u"SELECT id FROM fournisseurs WHERE id = :fid FOR UPDATE"_s,
                 {{u"fid"_s, fournisseurId}})
            .isEmpty())
        throw SaisieRefusee(u"Fournisseur introuvable (n° %1)."_s.arg(fournisseurId));
}

// The sign comes from the type: a "paiement" of 50 moves solde_credit by -50, any other type by
// +50. The balance moves before the entry is inserted, both through the same connection.
qint64 CompteFournisseur::ecrire(Connexion &cx, const Ecriture &e) {
    deplacerSolde(cx, e.fournisseurId, e.type == u"paiement"_s ? -e.montant : e.montant);
    return inscrire(cx, e);
}

// Inserts the entry as given, without touching the balance, and answers its auto-increment id; a
// null creePar variant binds as NULL.
qint64 CompteFournisseur::inscrire(Connexion &cx, const Ecriture &e) {
    return cx
        .query(u"INSERT INTO fournisseur_transactions (fournisseur_id, type, montant, motif, "
               "ref_source, cree_par) VALUES (:fid, :type, :montant, :motif, :ref, :uid)"_s,
               {{u"fid"_s, e.fournisseurId},
                {u"type"_s, e.type},
                {u"montant"_s, e.montant},
                {u"motif"_s, e.motif},
                {u"ref"_s, e.refSource},
                {u"uid"_s, e.creePar}})
        .lastInsertId;
}

// The addition happens inside the UPDATE rather than writing a computed total, so two transactions
// adding +10 and -4 leave +6 in all. An unknown id changes no row and raises nothing.
void CompteFournisseur::deplacerSolde(Connexion &cx, int fournisseurId, double delta) {
    cx.query(u"UPDATE fournisseurs SET solde_credit = solde_credit + :delta WHERE id = :fid"_s,
             {{u"delta"_s, delta}, {u"fid"_s, fournisseurId}});
}

std::optional<CompteFournisseur::Entree>
CompteFournisseur::premiere(Connexion &cx, const QString &refSource, const QString &type) {
    // ORDER BY id LIMIT 1 picks the oldest entry when several share the reference and type; FOR
    // UPDATE keeps it stable for a following modifierMontant or supprimer in the same transaction.
    const QueryResult r = cx.query(u"SELECT id, montant FROM fournisseur_transactions "
                                   "WHERE ref_source = :ref AND type = :type ORDER BY id LIMIT 1 "
                                   "FOR UPDATE"_s,
                                   {{u"ref"_s, refSource}, {u"type"_s, type}});
    if (r.isEmpty())
        return std::nullopt;
    return Entree{RowReader::integer(r.first(), u"id"_s), RowReader::real(r.first(), u"montant"_s)};
}

// Only the entry's amount changes; any balance difference has to be moved separately with
// deplacerSolde.
void CompteFournisseur::modifierMontant(Connexion &cx, qint64 entreeId, double montant) {
    cx.query(u"UPDATE fournisseur_transactions SET montant = :montant WHERE id = :id"_s,
             {{u"montant"_s, montant}, {u"id"_s, entreeId}});
}

// Removes the entry alone; the balance it moved stays as it is.
void CompteFournisseur::supprimer(Connexion &cx, qint64 entreeId) {
    cx.query(u"DELETE FROM fournisseur_transactions WHERE id = :id"_s, {{u"id"_s, entreeId}});
}

double CompteFournisseur::net(Connexion &cx, const QString &refSource) {
    // Debits count positive and every other type negative: a debit of 100 and a paiement of 30
    // under one reference give 70. COALESCE makes an empty set 0, so the aggregate always yields
    // one row for first().
    return RowReader::real(
        cx.query(u"SELECT COALESCE(SUM(CASE WHEN type='debit' THEN montant ELSE -montant END), 0) "
                 "AS net FROM fournisseur_transactions WHERE ref_source = :ref"_s,
                 {{u"ref"_s, refSource}})
            .first(),
        u"net"_s);
}

double CompteFournisseur::paye(Connexion &cx, const QString &refSource) {
    // Only paiement entries are summed, a reference with none giving 0; FOR UPDATE locks the
    // summed rows.
    return RowReader::real(
        cx.query(u"SELECT COALESCE(SUM(montant), 0) AS paye FROM fournisseur_transactions "
                 "WHERE ref_source = :ref AND type = 'paiement' FOR UPDATE"_s,
                 {{u"ref"_s, refSource}})
            .first(),
        u"paye"_s);
}

void CompteFournisseur::ajouterEmballages(Connexion &cx, int fournisseurId, int emballageId,
                                          double envoyees, double retournees) {
    // Upsert on the supplier and packaging pair: the first movement creates the row with these
    // counts, any later one adds both counts to the stored ones.
    cx.query(u"INSERT INTO fournisseur_emballages (fournisseur_id, emballage_id, qte_envoyees, "
             "qte_retournees) VALUES (:fid, :eid, :envo, :retn) ON DUPLICATE KEY UPDATE "
             "qte_envoyees = qte_envoyees + :envo, qte_retournees = qte_retournees + :retn"_s,
             {{u"fid"_s, fournisseurId},
              {u"eid"_s, emballageId},
              {u"envo"_s, envoyees},
              {u"retn"_s, retournees}});
}

void CompteFournisseur::retirerEmballages(Connexion &cx, int fournisseurId, int emballageId,
                                          double envoyees, double retournees) {
    // The SET list holds only the nonzero counts, so a 0 leaves its column untouched and two zeros
    // write nothing. GREATEST clamps at 0: 3 held less 5 taken stores 0. A missing row is not
    // created.
    QStringList colonnes;
    QVariantMap valeurs{{u"fid"_s, fournisseurId}, {u"eid"_s, emballageId}};
    if (envoyees != 0.0) {
        colonnes << u"qte_envoyees = GREATEST(qte_envoyees - :envo, 0)"_s;
        valeurs.insert(u"envo"_s, envoyees);
    }
    if (retournees != 0.0) {
        colonnes << u"qte_retournees = GREATEST(qte_retournees - :retn, 0)"_s;
        valeurs.insert(u"retn"_s, retournees);
    }
    if (colonnes.isEmpty())
        return;
    cx.query(u"UPDATE fournisseur_emballages SET "_s + colonnes.join(u", "_s) +
                 u" WHERE fournisseur_id = :fid AND emballage_id = :eid"_s,
             valeurs);
}

void CompteFournisseur::fixerSolde(Connexion &cx, int fournisseurId, double ancien,
                                   double nouveau) {
    // Compare-and-set: the row changes only while the stored balance equals ancien cast to
    // DECIMAL(15,2), matching the column's two decimals; any other outcome than one affected row
    // throws Refus and nothing is written.
    if (cx.query(u"UPDATE fournisseurs SET solde_credit = :nouveau "
                 "WHERE id = :fid AND solde_credit = CAST(:ancien AS DECIMAL(15,2))"_s,
                 {{u"nouveau"_s, nouveau}, {u"ancien"_s, ancien}, {u"fid"_s, fournisseurId}})
            .affectedRows != 1)
        throw Refus(u"Le solde du fournisseur %1 a changé sur un autre poste"_s.arg(fournisseurId));
}

QString CompteFournisseur::rendreEmballages(Connexion &cx, int fournisseurId, qint64 entreeId,
                                            int emballageId, double quantite, const QString &motif,
                                            const QVariant &creePar) {
    // Order matters: the returned count is raised first, locking the holding row, then the type is
    // read, then the return is stored. The amount is rounded to cents: 3 empties at 0.125 give
    // round(37.5)/100 = 0.38. An empty motif stores a default note.
    ajouterEmballages(cx, fournisseurId, emballageId, 0, quantite);
    // The type as stored, under its shared lock, after the supplier's holding in the one lock
    // order: its deposit value of the moment, not the transaction's first view of it, and a type
    // removed meanwhile refuses the return rather than leave a count that names nothing.
    const TypeEmballageEnregistre stocke =
        TypesEmballage::exiger(cx, {emballageId}).value(emballageId);
    const double valeur = stocke.valeur;
    cx.query(u"INSERT INTO retour_embf (fournisseur_id, transaction_id, emballage_id, quantite, "
             "valeur_unitaire, montant, notes, cree_par) VALUES (:fid, :tid, :eid, :qte, "
             ":valeur, :montant, :notes, :uid)"_s,
             {{u"fid"_s, fournisseurId},
              {u"tid"_s, entreeId},
              {u"eid"_s, emballageId},
              {u"qte"_s, quantite},
              {u"valeur"_s, valeur},
              {u"montant"_s, std::round(quantite * valeur * 100.0) / 100.0},
              {u"notes"_s, motif.isEmpty() ? u"Retour emballages au paiement"_s : motif},
              {u"uid"_s, creePar}});
    return stocke.nom;
}

void CompteFournisseur::fixerEmballagesEnCours(Connexion &cx, int fournisseurId, int emballageId,
                                               int charge, int enCours) {
    // Stores qte_envoyees as retournees + enCours, so sent less returned equals enCours while
    // qte_retournees stays: 4 returned and 6 wanted in use store 10 sent.
    const QVariantMap cle{{u"fournisseur_id"_s, fournisseurId}, {u"emballage_id"_s, emballageId}};
    // The returned count the new one is set against, read under the lock the check keeps.
    const QueryResult r = cx.query(u"SELECT qte_retournees FROM fournisseur_emballages WHERE "
                                   "fournisseur_id = :fournisseur_id AND emballage_id = "
                                   ":emballage_id FOR UPDATE"_s,
                                   cle);
    // No holding row yet counts as 0 returned.
    const double retournees = r.isEmpty() ? 0.0 : RowReader::real(r.first(), u"qte_retournees"_s);
    // The type, under its shared lock after the holding in the one lock order: one removed
    // meanwhile is refused rather than given a count that names nothing.
    TypesEmballage::exiger(cx, {emballageId});
    // The check receives the stored row, or null when there is none, and compares its held units
    // (sent less returned) with charge through memeQuantite; a missing row counts as 0 held, so a
    // form that loaded 0 passes.
    ModificationLigne(u"fournisseur_emballages"_s, cle,
                      u"Le nombre d'emballages en cours chez ce fournisseur"_s)
        .creerSiAbsente()
        .champ(u"qte_envoyees"_s, retournees + enCours,
               [charge](const Row *stocke) {
                   const double stockes = stocke ? RowReader::real(*stocke, u"qte_envoyees"_s) -
                                                       RowReader::real(*stocke, u"qte_retournees"_s)
                                                 : 0.0;
                   return memeQuantite(stockes, charge);
               })
        .appliquer(cx);
}
