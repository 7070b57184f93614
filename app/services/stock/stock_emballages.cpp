#include "stock_emballages.h"

#include "core/utils/formatters.h"
#include "core/utils/meme_quantite.h"
#include "models/base/row_reader.h"
#include "services/base/connexion.h"
#include "services/base/refus.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The type's name for a refusal; its number when the type is gone.
QString nomEmballage(Connexion &cx, int emballageId) {
    const QueryResult r =
        cx.query(u"SELECT nom FROM emballages WHERE id = :eid"_s, {{u"eid"_s, emballageId}});
    return r.isEmpty() ? u"n° %1"_s.arg(emballageId) : RowReader::text(r.first(), u"nom"_s);
}

} // namespace

void StockEmballages::ajouterMagasin(Connexion &cx, int emballageId, double quantite) {
    cx.query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) "
             "VALUES (:eid, :q, 0) ON DUPLICATE KEY UPDATE qte_magasin = qte_magasin + "
             "VALUES(qte_magasin)"_s,
             {{u"eid"_s, emballageId}, {u"q"_s, quantite}});
}

void StockEmballages::verrouiller(Connexion &cx, QList<int> emballageIds) {
    std::sort(emballageIds.begin(), emballageIds.end());
    emballageIds.erase(std::unique(emballageIds.begin(), emballageIds.end()), emballageIds.end());
    // Row by row in id order, each by one upsert that takes the row's exclusive lock at once
    // (a missing row is created and locked, an existing one locked as it stands). An
    // INSERT IGNORE followed by a locking read would first take a shared lock on an existing
    // row, and two transactions upgrading theirs deadlock.
    for (int id : emballageIds)
        cx.query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) "
                 "VALUES (:eid, 0, 0) ON DUPLICATE KEY UPDATE qte_magasin = qte_magasin"_s,
                 {{u"eid"_s, id}});
}

double StockEmballages::lireMagasin(Connexion &cx, int emballageId) {
    const QueryResult r =
        cx.query(u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :eid FOR UPDATE"_s,
                 {{u"eid"_s, emballageId}});
    return r.isEmpty() ? 0.0 : RowReader::real(r.first(), u"qte_magasin"_s);
}

void StockEmballages::reprendreMagasin(Connexion &cx, int emballageId, double quantite) {
    if (quantite <= 0.0)
        return;
    const double magasin = lireMagasin(cx, emballageId);
    if (quantite > magasin && !memeQuantite(quantite, magasin))
        throw Refus(u"Annulation impossible : il ne reste que %1 emballage(s) vide(s) « %2 » au "
                    "magasin (%3 à reprendre)."_s.arg(Formatters::quantite(magasin),
                                                      nomEmballage(cx, emballageId),
                                                      Formatters::quantite(quantite)));
    ajouterMagasin(cx, emballageId, -quantite);
}

void StockEmballages::rendreAuFournisseur(Connexion &cx, int emballageId, const QString &nom,
                                          double quantite) {
    const double stock = lireMagasin(cx, emballageId);
    if (quantite > stock + 0.0005) {
        const QString enStock = stock > 0.0005 ? u"n'a que "_s + Formatters::quantite(stock) +
                                                     u" emballage(s) vide(s) « "_s + nom + u" »"_s
                                               : u"n'a aucun emballage vide « "_s + nom + u" »"_s;
        throw Refus(
            u"Le magasin "_s + enStock + u" en stock : "_s + Formatters::quantite(quantite) +
            (quantite >= 2 ? u" ne peuvent pas être rendus"_s : u" ne peut pas être rendu"_s) +
            u" au fournisseur."_s);
    }
    ajouterMagasin(cx, emballageId, -quantite);
}
