// The history phases of the legacy migration: supplier orders with their lines, the sales
// history, defective-goods withdrawals and cash closings. They write history rows only:
// stock, packaging held and balances came over with the catalogue and accounts.
#include "services/donnees/korvanel_import_service.h"

#include "services/base/connexion.h"
#include "services/base/valeurs_saisies.h"
#include "services/stock/journal_stock.h"

using namespace Qt::StringLiterals;

namespace {

// Marker written into the notes of imported supplier orders and register closings; the closing's
// notes append the seller's name when there is one.
const QString kMarqueur = u"Import KORVANEL"_s;

// Groups rows by the trimmed text of column `cle`, keeping input order within each group; rows
// whose key is null or blank all fall into the group under the empty string.
QHash<QString, QVariantList> grouper(const QVariantList &lignes, const QString &cle) {
    QHash<QString, QVariantList> groupes;
    for (const QVariant &v : lignes)
        groupes[KorvanelImportService::_str(v.toMap().value(cle))] << v;
    return groupes;
}

// Turns a failed parse into a SaisieRefusee naming the column and raw text, then lets _dateReelle
// reject a date that parsed but cannot exist, such as month 13 or day 30 of February.
QString dateRequise(const QString &cle, const QString &texte, const std::optional<QString> &lue) {
    if (!lue)
        throw SaisieRefusee(cle + u" : date illisible « "_s + texte + u" »"_s);
    return KorvanelImportService::_dateReelle(cle, texte, *lue);
}

} // namespace

// Order lines from `achats` are joined to their order through `IdCommande` = the order's
// `IdOperation`, and each order's import ref is taken by index from `refs`, computed once for the
// whole list.
ImportResult KorvanelImportService::_importerCommandesFournisseur(const QVariantList &commandes,
                                                                  const QVariantList &achats) {
    const QHash<QString, QVariantList> lignesPar = grouper(achats, u"IdCommande"_s);
    const QStringList refs = _refs(u"cf"_s, commandes, u"IdOperation"_s);
    return _parcours.phase(
        u"Commandes fournisseur"_s, commandes, _colonne(u"NomF"_s),
        [&](Connexion &cx, const QVariantMap &l, const QString &nom, int i) {
            // An order with no supplier name, or whose ref is already in approvisionnements,
            // counts as one ignored row, which makes a rerun add only missing orders.
            if (nom.isEmpty() || _dejaImporte(cx, u"approvisionnements"_s, refs.at(i)))
                return Compte{0, 1};
            const QString texte = _str(l.value(u"DateOperation"_s));
            const QString jour = dateRequise(u"DateOperation"_s, texte, _parseDateUS(texte));
            // A supplier missing from the catalogue is created from its name alone and flagged to
            // be completed.
            const int fid = _obtenirOuCreerFournisseur(cx, nom);
            // The order is stored as received, with the parsed day as both delivery date and
            // creation date.
            const qint64 aid =
                cx.query(u"INSERT INTO approvisionnements (fournisseur_id, statut, montant_total, "
                         "notes, date_livraison, created_at, ref_import) VALUES (:fid, 'recu', "
                         ":montant, :notes, :date, :date, :ref)"_s,
                         {{u"fid"_s, fid},
                          {u"montant"_s, _dbl(l, u"TotalPaiement"_s)},
                          {u"notes"_s, kMarqueur},
                          {u"date"_s, jour},
                          {u"ref"_s, refs.at(i)}})
                    .lastInsertId;
            // An order whose id has no lines in `achats` is still stored, with no lines.
            for (const QVariant &v : lignesPar.value(_str(l.value(u"IdOperation"_s)))) {
                const QVariantMap a = v.toMap();
                const QString designation = _str(a.value(u"Désignation"_s));
                // A line whose designation matches no product name in tarifs is dropped without
                // counting it as ignored, unlike in the sales history.
                const std::optional<int> bid =
                    designation.isEmpty() ? std::nullopt : _produitIdParNom(cx, designation);
                if (!bid)
                    continue;
                // The same quantity fills both ordered and received quantity, so each line reads
                // as fully delivered.
                const double qte = _dbl(a, u"Quantité"_s);
                cx.query(u"INSERT INTO lignes_approvisionnement (appro_id, boisson_id, quantite, "
                         "qte_recue, prix_unitaire, montant) VALUES (:aid, :bid, :qte, :qte, :pu, "
                         ":montant)"_s,
                         {{u"aid"_s, aid},
                          {u"bid"_s, *bid},
                          {u"qte"_s, qte},
                          {u"pu"_s, _dbl(a, u"Prix_unitaire"_s)},
                          {u"montant"_s, _dbl(a, u"Prix_total"_s)}});
            }
            return Compte{1, 0};
        });
}

// Sales come from the main operations plus the register's pending ones; the test on `i` below
// treats the last `enAttente.size()` entries of `operations` as the pending ones.
ImportResult KorvanelImportService::_importerHistoriqueVentes(const QVariantList &principales,
                                                              const QVariantList &lignesVente,
                                                              const QVariantList &enAttente) {
    const QVariantList operations =
        _avecEnAttente(principales, enAttente, _operationsEnAttente, u"IdOperation"_s);
    const QHash<QString, QVariantList> lignesPar = grouper(lignesVente, u"IdOperation"_s);
    const QStringList refs = _refs(u"hv"_s, operations, u"IdOperation"_s);
    // Label shown for a sale: client name then operation id, e.g. a name with id 123C2 gives "name
    // (123C2)".
    const auto cleVente = [](const QVariantMap &o) {
        return _str(o.value(u"NomClient"_s)) + u" ("_s + _str(o.value(u"IdOperation"_s)) + u")"_s;
    };
    return _parcours.phase(
        u"Historique de vente"_s, operations, cleVente,
        [&](Connexion &cx, const QVariantMap &o, const QString &, int i) {
            const QString cle = _str(o.value(u"IdOperation"_s));
            const QString nom = _str(o.value(u"NomClient"_s));
            const QVariantList lignes = lignesPar.value(cle);
            // An operation with no sale lines, or whose ref is already in folios, counts as one
            // ignored row.
            if (lignes.isEmpty() || _dejaImporte(cx, u"folios"_s, refs.at(i)))
                return Compte{0, 1};
            // Client resolution order: exact name in clients, else exact name in clients_affinite,
            // else the bare name kept in client_nom_cache; an empty name leaves all three null.
            QVariant clientId, affiniteId, nomCache;
            if (!nom.isEmpty()) {
                const QueryResult c = cx.query(u"SELECT id FROM clients WHERE nom = :nom LIMIT 1"_s,
                                               {{u"nom"_s, nom}});
                if (!c.isEmpty()) {
                    clientId = c.first().value(u"id"_s).toInt();
                } else {
                    const QueryResult a =
                        cx.query(u"SELECT id FROM clients_affinite WHERE nom = :nom LIMIT 1"_s,
                                 {{u"nom"_s, nom}});
                    if (!a.isEmpty())
                        affiniteId = a.first().value(u"id"_s).toInt();
                    else
                        nomCache = nom;
                }
            }
            // Any payment mode starting with "cr", case aside, is credit; every other value, empty
            // included, is cash.
            const bool credit = _str(o.value(u"ModePayement"_s)).toLower().startsWith(u"cr"_s);
            const QString mode = credit ? u"credit"_s : u"cash"_s;
            const QString date = _str(o.value(u"DateOperation"_s));
            // The time is whatever follows the first space of HeureOperation, e.g. "d 14:05:00"
            // gives 14:05:00; a value without a space gives midnight.
            const QString quand =
                dateRequise(u"DateOperation"_s, date,
                            _parseDateHeureUS(date, _str(o.value(u"HeureOperation"_s))));
            // The cash amount written below is the paid part for a credit sale and the full total
            // for a cash sale, e.g. total 100 paid 40 on credit stores 40 in cash.
            const double paye = _dbl(o, u"MontantPaye"_s);
            const double total = _dbl(o, u"TotalPaiement"_s);
            // An id ending in C plus digits picks that register, e.g. 123C2 goes to "Caisse 2",
            // created if missing; any other id goes to the run's default register.
            const std::optional<int> numero = _numeroCaisseDe(cle);
            const int caisse = numero ? _obtenirOuCreerCaisse(cx, *numero) : _caisseDefautId;
            _verifierCaisseSansArret(cx, caisse, false);
            // Only the pending operations, the last entries of the list, go through the check
            // against stored closings.
            if (i >= operations.size() - enAttente.size())
                _verifierApresArrets(cx, caisse, quand);
            // A legacy sale was closed when it was made: the daily report counts a sale by
            // its closing time.
            const qint64 fid =
                cx.query(u"INSERT INTO folios (client_id, client_affinite_id, client_nom_cache, "
                         "statut, montant_total, montant_paye, mode_paiement, montant_especes, "
                         "consignation, caisse_id, created_at, date_fermeture, ref_import) "
                         "VALUES (:cid, :caid, :cnom, 'ferme', :total, :paye, :mode, :especes, "
                         ":consig, :caisse, "_s +
                             _auPlusTardMaintenant(u"created"_s) + u", "_s +
                             _auPlusTardMaintenant(u"created"_s) + u", :ref)"_s,
                         {{u"cid"_s, clientId},
                          {u"caid"_s, affiniteId},
                          {u"cnom"_s, nomCache},
                          {u"total"_s, total},
                          {u"paye"_s, paye},
                          {u"mode"_s, mode},
                          {u"especes"_s, credit ? paye : total},
                          {u"consig"_s, _dbl(o, u"Consignation"_s)},
                          {u"caisse"_s, caisse},
                          {u"created"_s, quand},
                          {u"ref"_s, refs.at(i)}})
                    .lastInsertId;
            // The sale counts as imported; each line with an unknown product adds one ignored, so
            // three lines with one unknown give one imported and one ignored.
            Compte c{1, 0};
            for (const QVariant &v : lignes) {
                const QVariantMap lv = v.toMap();
                const QString designation = _str(lv.value(u"Désignation"_s));
                const std::optional<int> bid =
                    designation.isEmpty() ? std::nullopt : _produitIdParNom(cx, designation);
                if (!bid) {
                    ++c.ignores;
                    continue;
                }
                cx.query(u"INSERT INTO folio_lignes (folio_id, boisson_id, type, description, "
                         "quantite, prix_unitaire, montant) VALUES (:fid, :bid, 'boisson', :desc, "
                         ":qte, :pu, :mt)"_s,
                         {{u"fid"_s, fid},
                          {u"bid"_s, *bid},
                          {u"desc"_s, designation},
                          {u"qte"_s, _dbl(lv, u"Quantité"_s)},
                          {u"pu"_s, _dbl(lv, u"Prix_unitaire"_s)},
                          {u"mt"_s, _dbl(lv, u"Prix_total"_s)}});
            }
            // Packaging columns come in pairs, e.g. Emb12 delivered and Emb12R returned; a size
            // with both at zero writes no row, and a missing packaging is created as "Emballage
            // 12" with value 0.
            for (const QString &taille : {u"12"_s, u"16"_s, u"24"_s, u"Libs"_s}) {
                const double livree = _dbl(o, u"Emb"_s + taille);
                const double rendue = _dbl(o, u"Emb"_s + taille + u"R"_s);
                if (livree == 0 && rendue == 0)
                    continue;
                const QString nomEmb = u"Emballage "_s + taille;
                cx.query(u"INSERT INTO folio_emballages (folio_id, emballage_id, qte_livree, "
                         "qte_rendue) VALUES (:fid, :eid, :ql, :qr)"_s,
                         {{u"fid"_s, fid},
                          {u"eid"_s, _obtenirOuCreerEmballage(cx, nomEmb, 0)},
                          {u"ql"_s, livree},
                          {u"qr"_s, rendue}});
            }
            // A payment row is written only when something was paid, so an unpaid credit sale has
            // none.
            if (paye > 0)
                cx.query(
                    u"INSERT INTO paiements (folio_id, montant, montant_paye, mode_reglement) "
                    "VALUES (:fid, :total, :paye, :mode)"_s,
                    {{u"fid"_s, fid}, {u"total"_s, total}, {u"paye"_s, paye}, {u"mode"_s, mode}});
            return c;
        });
}

// No id column is passed to _refs, so each withdrawal's ref is a hash of its whole row.
ImportResult KorvanelImportService::_importerRetraitsDefectueux(const QVariantList &lignes) {
    const QStringList refs = _refs(u"rd"_s, lignes);
    return _parcours.phase(
        u"Retraits défectueux"_s, lignes, _colonne(u"Désignation"_s),
        [&](Connexion &cx, const QVariantMap &l, const QString &designation, int i) {
            const std::optional<int> bid =
                designation.isEmpty() ? std::nullopt : _produitIdParNom(cx, designation);
            // A withdrawal whose product name is unknown or blank, or whose ref is already in
            // mouvements_stock, counts as one ignored row.
            if (!bid || _dejaImporte(cx, u"mouvements_stock"_s, refs.at(i)))
                return Compte{0, 1};
            const QString texte = _str(l.value(u"DateRetrait"_s));
            JournalStock::Ligne ligne;
            ligne.produitId = *bid;
            ligne.type = u"defectueux"_s;
            ligne.quantite = _dbl(l, u"Quantité"_s);
            ligne.motif = u"Retrait défectueux (import KORVANEL)"_s;
            // An unreadable or impossible withdrawal date throws instead of being skipped.
            ligne.createdAt = dateRequise(u"DateRetrait"_s, texte, _parseDateUS(texte));
            // The legacy stock was taken over as it stood: this is history, not a move.
            JournalStock::noterHistorique(cx, ligne, refs.at(i));
            return Compte{1, 0};
        });
}

// Each closing goes to the run's default register; its ref is a hash of the row, as no id column
// is given.
ImportResult KorvanelImportService::_importerArretsCaisse(const QVariantList &lignes) {
    const QStringList refs = _refs(u"ac"_s, lignes);
    return _parcours.phase(
        u"Arrêts de caisse"_s, lignes, _colonne(u"Date_Arret"_s),
        [&](Connexion &cx, const QVariantMap &l, const QString &texte, int i) {
            // An unreadable closing date skips the row before the register lock is taken.
            const std::optional<QString> jour = _parseDateUS(texte);
            if (!jour)
                return Compte{0, 1};
            // The register's lock first: every read after it sees what committed while it
            // waited, a sale saved on another workstation among them.
            _verifierCaisseSansArret(cx, _caisseDefautId, true);
            // The duplicate check comes after the lock so that a closing stored by another
            // workstation meanwhile is seen.
            if (_dejaImporte(cx, u"caisses_arrets"_s, refs.at(i)))
                return Compte{0, 1};
            // Called only for its check: an impossible date throws, and the returned text is not
            // needed.
            _dateReelle(u"Date_Arret"_s, texte, *jour);
            const double final = _dbl(l, u"Mt_Final"_s);
            const double compte = _dbl(l, u"Mt_Caisse"_s);
            const QString vendeur = _str(l.value(u"Vendeur"_s));
            // The closing time is worked out from the day's bounds computed in importer for this
            // register and the register's open starts.
            const QString moment = _momentArret(cx, _caisseDefautId, *jour, _bornes.value(*jour),
                                                _ouvertes.value(_numeroCaisse), u"cet arrêt"_s);
            // Counted minus final gives the gap, e.g. 95 counted against 100 final stores -5;
            // final fills both net and system cash, returns add paid credits and returned
            // deposits, mobile and transfer are zero, and the period starts and ends at the day's
            // midnight.
            cx.query(
                u"INSERT INTO caisses_arrets (periode_debut, periode_fin, net_systeme, "
                "cnt_especes, sys_especes, depenses_caisse, retours_especes, ecart_especes, "
                "sys_mobile, sys_virement, cnt_mobile, notes, agent_texte, caisse_id, "
                "created_at, ref_import) VALUES (:periode, :periode, :net, :cnt, :net, :dep, "
                ":ret, :ecart, 0, 0, 0, :notes, :agent, :caisse, :created, :ref)"_s,
                {{u"periode"_s, *jour + u" 00:00:00"_s},
                 {u"net"_s, final},
                 {u"cnt"_s, compte},
                 {u"dep"_s, _dbl(l, u"Mt_Depenses"_s)},
                 {u"ret"_s, _dbl(l, u"Mt_AvoirsPayes"_s) + _dbl(l, u"Mt_RetourConsignation"_s)},
                 {u"ecart"_s, compte - final},
                 {u"notes"_s,
                  vendeur.isEmpty() ? kMarqueur : kMarqueur + u" — Vendeur: "_s + vendeur},
                 {u"agent"_s, vendeur.isEmpty() ? QVariant() : QVariant(vendeur)},
                 {u"caisse"_s, _caisseDefautId},
                 {u"created"_s, moment},
                 {u"ref"_s, refs.at(i)}});
            return Compte{1, 0};
        });
}
