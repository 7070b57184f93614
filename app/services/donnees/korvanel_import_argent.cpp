// The money phases of the legacy migration: till expenses, bank deposits, and the payments
// and packaging returns of customers, partner accounts and suppliers. They add movement
// rows only (balances came over with the accounts), each marked with its legacy key.
#include "services/donnees/korvanel_import_service.h"

#include "services/base/connexion.h"
#include "services/base/valeurs_saisies.h"

using namespace Qt::StringLiterals;

namespace {

// Text written into the notes or motif of every imported payment row; for a walk-in partner
// payment the buyer's name follows it.
const QString kMarqueur = u"Import KORVANEL"_s;
// Name of the partner account that receives payments from buyers who have no account of their own;
// `_obtenirCompteArchiveAffinite` finds it or creates it by this name.
const QString kArchive = u"Clients de passage soldés (import)"_s;

// Turns a size suffix into a packaging name, for example "12" gives "Emballage 12" and "Libs"
// gives "Emballage Libs". Customer, partner and supplier returns all build the name this way, so
// they resolve to the same packaging row.
QString nomEmballage(const QString &taille) {
    return u"Emballage "_s + taille;
}

// The day of a legacy date column, which the target tables cannot leave empty.
QString jourRequis(const QVariantMap &ligne, const QString &cle) {
    // Unlike the expense and bank phases, which skip a row whose date is unreadable, an unreadable
    // date here throws `SaisieRefusee`, naming the column and the text, so the row is refused. The
    // day returned is the one `_dateReelle` gives for the parsed text.
    const QString texte = KorvanelImportService::_str(ligne.value(cle));
    const std::optional<QString> jour = KorvanelImportService::_parseDateUS(texte);
    if (!jour)
        throw SaisieRefusee(cle + u" : date illisible « "_s + texte + u" »"_s);
    return KorvanelImportService::_dateReelle(cle, texte, *jour);
}

} // namespace

// The keys are built once, before the walk, with the prefix "dep", one per row. The lambda picks
// its key by row position `i`, so `refs` and `lignes` must stay in the same order.
ImportResult KorvanelImportService::_importerDepenses(const QVariantList &lignes) {
    const QStringList refs = _refs(u"dep"_s, lignes);
    return _parcours.phase(
        u"Dépenses"_s, lignes, _colonne(u"Designation"_s),
        [&](Connexion &cx, const QVariantMap &l, const QString &, int i) {
            const double montant = _dbl(l, u"Montant"_s);
            const QString texte = _str(l.value(u"Date"_s));
            const std::optional<QString> jour = _parseDateUS(texte);
            // A row counts as skipped when its amount is zero or negative, its date is unreadable,
            // or its key is already in `depenses`. The last test means a re-run of the same file
            // adds nothing twice. Short-circuiting keeps the lookup query from running on rows
            // that already failed.
            if (montant <= 0 || !jour || _dejaImporte(cx, u"depenses"_s, refs.at(i)))
                return Compte{0, 1};
            // Called only for its check; the stored date is `*jour` itself.
            _dateReelle(u"Date"_s, texte, *jour);
            // Reads the default register in share mode. It throws `Refus` when that register was
            // switched off during the run, or when this program has stored a closing on it, so the
            // expense cannot fall into a period that is already closed.
            _verifierCaisseSansArret(cx, _caisseDefautId, false);
            // `created_at` is capped by `LEAST(..., NOW())`, so a legacy day in the future is
            // stored at the current time. The type and payment mode are fixed as till cash.
            cx.query(u"INSERT INTO depenses (date, montant, description, categorie, type, "
                     "mode_reglement, caisse_id, created_at, ref_import) VALUES (:date, :montant, "
                     ":desc, :cat, 'caisse', 'especes', :caisse, "_s +
                         _auPlusTardMaintenant(u"created"_s) + u", :ref)"_s,
                     {{u"date"_s, *jour},
                      {u"montant"_s, montant},
                      {u"desc"_s, _str(l.value(u"Designation"_s))},
                      {u"cat"_s, _str(l.value(u"Categorie"_s))},
                      {u"caisse"_s, _caisseDefautId},
                      {u"created"_s, *jour + u" 00:00:00"_s},
                      {u"ref"_s, refs.at(i)}});
            return Compte{1, 0};
        });
}

// Same pattern with the prefix "vb". A row without an institution is also skipped, because the
// bank is found or created from that name.
ImportResult KorvanelImportService::_importerVersementsBancaires(const QVariantList &lignes) {
    const QStringList refs = _refs(u"vb"_s, lignes);
    return _parcours.phase(
        u"Versements bancaires"_s, lignes, _colonne(u"RefVersement"_s),
        [&](Connexion &cx, const QVariantMap &l, const QString &, int i) {
            const double montant = _dbl(l, u"Montant"_s);
            const QString texte = _str(l.value(u"DateVersement"_s));
            const std::optional<QString> jour = _parseDateUS(texte);
            const QString banque = _str(l.value(u"Institution"_s));
            if (montant <= 0 || !jour || banque.isEmpty() ||
                _dejaImporte(cx, u"versements_bancaires"_s, refs.at(i)))
                return Compte{0, 1};
            _dateReelle(u"DateVersement"_s, texte, *jour);
            const int bid = _obtenirOuCreerBanque(cx, banque);
            // Without a matching account, `compte_bancaire_id` is stored as NULL through an empty
            // QVariant.
            const std::optional<int> compte =
                _obtenirCompteBancaire(cx, _str(l.value(u"Compte"_s)));
            // `reference` keeps the legacy RefVersement text and `notes` keeps the cashier column.
            // The generated key goes to `ref_import` for the duplicate test.
            cx.query(u"INSERT INTO versements_bancaires (banque_id, compte_bancaire_id, montant, "
                     "date, reference, notes, mode, ref_import) VALUES (:bid, :cid, :montant, "
                     ":date, :ref, :notes, 'especes', :refimport)"_s,
                     {{u"bid"_s, bid},
                      {u"cid"_s, compte ? QVariant(*compte) : QVariant()},
                      {u"montant"_s, montant},
                      {u"date"_s, *jour},
                      {u"ref"_s, _str(l.value(u"RefVersement"_s))},
                      {u"notes"_s, _str(l.value(u"Caissier"_s))},
                      {u"refimport"_s, refs.at(i)}});
            return Compte{1, 0};
        });
}

// Reads the columns Emb12, Emb16, Emb24 and EmbLibs. A quantity of zero adds no line. Any other
// quantity adds one line priced at the packaging's current value: 3 units valued at 500 give a
// `montant` of 1500.
void KorvanelImportService::_importerEmballagesVersement(Connexion &cx, const QVariantMap &ligne,
                                                         const QString &table, qint64 versementId) {
    for (const QString &taille : {u"12"_s, u"16"_s, u"24"_s, u"Libs"_s}) {
        const double qte = _dbl(ligne, u"Emb"_s + taille);
        if (qte == 0)
            continue;
        const int emb = _obtenirOuCreerEmballage(cx, nomEmballage(taille), 0);
        const double valeur = _valeurEmballage(cx, emb);
        // `table` is versement_emballages or versement_affinite_emballages, named here.
        cx.query(u"INSERT INTO "_s + table +
                     u" (versement_id, emballage_id, quantite, valeur_unitaire, montant, "
                     "type_retour) VALUES (:vid, :emb, :qte, :val, :montant, 'complet')"_s,
                 {{u"vid"_s, versementId},
                  {u"emb"_s, emb},
                  {u"qte"_s, qte},
                  {u"val"_s, valeur},
                  {u"montant"_s, valeur * qte}});
    }
}

// `_avecEnAttente` drops the main rows whose IdRetour is in `_retoursEnAttente` and appends the
// pending list at the end. The last `enAttente.size()` rows are therefore the legacy's open
// period. The keys use IdRetour rather than position.
ImportResult KorvanelImportService::_importerVersementsClients(const QVariantList &principales,
                                                               const QVariantList &enAttente) {
    const QVariantList lignes =
        _avecEnAttente(principales, enAttente, _retoursEnAttente, u"IdRetour"_s);
    const QStringList refs = _refs(u"vc"_s, lignes, u"IdRetour"_s);
    return _parcours.phase(
        u"Versements clients"_s, lignes, _colonne(u"NomClient"_s),
        [&](Connexion &cx, const QVariantMap &l, const QString &nom, int i) {
            const double emballages = _dbl(l, u"Consignation"_s);
            const double especes = _dbl(l, u"Credit"_s);
            // Skipped when the name is empty, when there is no cash, no packaging value and no
            // packaging quantity, or when the key is already stored.
            if (nom.isEmpty() || (emballages == 0 && especes == 0 && !_aDesEmballages(l)) ||
                _dejaImporte(cx, u"versements_client"_s, refs.at(i)))
                return Compte{0, 1};
            const QString jour = jourRequis(l, u"DateRetour"_s);
            _verifierCaisseSansArret(cx, _caisseDefautId, false);
            // Only the appended open-period rows are checked against closings stored after their
            // day. Rows a legacy closing counted are handled later, when the register is closed.
            if (i >= lignes.size() - enAttente.size())
                _verifierApresArrets(cx, _caisseDefautId, jour);
            const int cid = _obtenirOuCreerClient(cx, nom);
            // `montant` is cash plus packaging value: Credit 2000 with Consignation 500 gives
            // 2500, with `net_encaisse` and `montant_especes` at 2000. `created_at` and
            // `date_operation` both take the day text.
            const qint64 id =
                cx.query(u"INSERT INTO versements_client (client_id, montant, consigne_rendue, "
                         "montant_emballages, net_encaisse, mode_paiement, montant_especes, notes, "
                         "caisse_id, created_at, date_operation, ref_import) VALUES (:cid, "
                         ":montant, 0, :embMontant, :net, 'especes', :net, :notes, :caisse, "_s +
                             _auPlusTardMaintenant(u"created"_s) + u", :created, :ref)"_s,
                         {{u"cid"_s, cid},
                          {u"montant"_s, especes + emballages},
                          {u"embMontant"_s, emballages},
                          {u"net"_s, especes},
                          {u"notes"_s, kMarqueur},
                          {u"caisse"_s, _caisseDefautId},
                          {u"created"_s, jour},
                          {u"ref"_s, refs.at(i)}})
                    .lastInsertId;
            // The packaging lines hang on the new payment through its `lastInsertId`.
            _importerEmballagesVersement(cx, l, u"versement_emballages"_s, id);
            return Compte{1, 0};
        });
}

// The id is cached in `_compteArchiveId` after the first call. Later payments of the run reuse it
// without a query.
int KorvanelImportService::_obtenirCompteArchiveAffinite(Connexion &cx) {
    if (_compteArchiveId)
        return *_compteArchiveId;
    const QueryResult r = cx.query(u"SELECT id FROM clients_affinite WHERE nom = :nom LIMIT 1"_s,
                                   {{u"nom"_s, kArchive}});
    _compteArchiveId =
        r.isEmpty()
            ? static_cast<int>(cx.query(u"INSERT INTO clients_affinite (nom) VALUES (:nom)"_s,
                                        {{u"nom"_s, kArchive}})
                                   .lastInsertId)
            : r.first().value(u"id"_s).toInt();
    return *_compteArchiveId;
}

// There is no pending list here, so no check against later closings is made, only the register
// check.
ImportResult KorvanelImportService::_importerVersementsAffinite(const QVariantList &lignes) {
    const QStringList refs = _refs(u"va"_s, lignes);
    return _parcours.phase(
        u"Versements affinité"_s, lignes, _colonne(u"NomClient"_s),
        [&](Connexion &cx, const QVariantMap &l, const QString &nom, int i) {
            const double emballages = _dbl(l, u"Consignation"_s);
            const double especes = _dbl(l, u"Credit"_s);
            if (nom.isEmpty() || (emballages == 0 && especes == 0 && !_aDesEmballages(l)) ||
                _dejaImporte(cx, u"versements_affinite"_s, refs.at(i)))
                return Compte{0, 1};
            const QString jour = jourRequis(l, u"DateRetour"_s);
            _verifierCaisseSansArret(cx, _caisseDefautId, false);
            // The account is looked up by exact name and never created here.
            const QueryResult compte = cx.query(
                u"SELECT id FROM clients_affinite WHERE nom = :nom LIMIT 1"_s, {{u"nom"_s, nom}});
            // A walk-in buyer's payment has no account of its own: it goes to the archive.
            const int cid = compte.isEmpty() ? _obtenirCompteArchiveAffinite(cx)
                                             : compte.first().value(u"id"_s).toInt();
            // For an archived payment the buyer's name follows the marker, since the account
            // itself does not name the buyer.
            const QString notes = compte.isEmpty() ? kMarqueur + u" — "_s + nom : kMarqueur;
            const qint64 id =
                cx.query(u"INSERT INTO versements_affinite (client_id, montant, montant_avoir, "
                         "consigne_rendue, montant_emballages, net_encaisse, mode_paiement, "
                         "montant_especes, notes, caisse_id, created_at, date_operation, "
                         "ref_import) VALUES (:cid, :montant, 0, 0, :embMontant, :net, 'especes', "
                         ":net, :notes, :caisse, "_s +
                             _auPlusTardMaintenant(u"created"_s) + u", :created, :ref)"_s,
                         {{u"cid"_s, cid},
                          {u"montant"_s, especes + emballages},
                          {u"embMontant"_s, emballages},
                          {u"net"_s, especes},
                          {u"notes"_s, notes},
                          {u"caisse"_s, _caisseDefautId},
                          {u"created"_s, jour},
                          {u"ref"_s, refs.at(i)}})
                    .lastInsertId;
            _importerEmballagesVersement(cx, l, u"versement_affinite_emballages"_s, id);
            return Compte{1, 0};
        });
}

// The same key is written to both `fournisseur_transactions` and `retour_embf`, so a row is
// skipped when either table already holds it. No register is involved, so no till check is made.
ImportResult KorvanelImportService::_importerVersementsFournisseurs(const QVariantList &lignes) {
    const QStringList refs = _refs(u"vf"_s, lignes);
    return _parcours.phase(
        u"Versements fournisseurs"_s, lignes, _colonne(u"NomF"_s),
        [&](Connexion &cx, const QVariantMap &l, const QString &nom, int i) {
            const double montant = _dbl(l, u"Versement"_s);
            if (nom.isEmpty() || (montant == 0 && !_aDesEmballages(l)) ||
                _dejaImporte(cx, u"fournisseur_transactions"_s, refs.at(i)) ||
                _dejaImporte(cx, u"retour_embf"_s, refs.at(i)))
                return Compte{0, 1};
            const QString jour = jourRequis(l, u"DateRetour"_s);
            const int fid = _obtenirOuCreerFournisseur(cx, nom);
            // `tid` stays a null QVariant unless the amount is positive. Packaging returns are
            // then stored without a transaction.
            QVariant tid;
            if (montant > 0)
                tid = cx.query(u"INSERT INTO fournisseur_transactions (fournisseur_id, type, "
                               "montant, motif, created_at, ref_import) VALUES (:fid, 'paiement', "
                               ":montant, :motif, :created, :ref)"_s,
                               {{u"fid"_s, fid},
                                {u"montant"_s, montant},
                                {u"motif"_s, kMarqueur},
                                {u"created"_s, jour},
                                {u"ref"_s, refs.at(i)}})
                          .lastInsertId;
            // Each non-zero size adds a return line for the supplier, linked to the payment when
            // one was stored, with the same key and date.
            for (const QString &taille : {u"12"_s, u"16"_s, u"24"_s, u"Libs"_s}) {
                const double qte = _dbl(l, u"Emb"_s + taille);
                if (qte == 0)
                    continue;
                const int emb = _obtenirOuCreerEmballage(cx, nomEmballage(taille), 0);
                const double valeur = _valeurEmballage(cx, emb);
                cx.query(u"INSERT INTO retour_embf (fournisseur_id, transaction_id, emballage_id, "
                         "quantite, valeur_unitaire, montant, notes, created_at, ref_import) "
                         "VALUES (:fid, :tid, :emb, :qte, :val, :montant, :notes, :created, "
                         ":ref)"_s,
                         {{u"fid"_s, fid},
                          {u"tid"_s, tid},
                          {u"emb"_s, emb},
                          {u"qte"_s, qte},
                          {u"val"_s, valeur},
                          {u"montant"_s, valeur * qte},
                          {u"notes"_s, kMarqueur},
                          {u"created"_s, jour},
                          {u"ref"_s, refs.at(i)}});
            }
            return Compte{1, 0};
        });
}
