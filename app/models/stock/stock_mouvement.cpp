/*
 * Reads one stock-journal row, taking type and reference from either of two column names, and
 * tells whether the movement added stock. createdAt is kept as the stored text, which grouping
 * copies onto withdrawals as is.
 */
#include "stock_mouvement.h"

using namespace Qt::StringLiterals;

StockMouvement StockMouvement::fromJson(const Row &row) {
    StockMouvement m;
    m.id = static_cast<int>(RowReader::integer(row, u"id"_s));
    m.produitNom = RowReader::text(row, u"produit_nom"_s);
    m.produitUnite = RowReader::text(row, u"produit_unite"_s, u"unité"_s);
    m.type = RowReader::text(RowReader::first(row, {u"type_mouvement"_s, u"type"_s}));
    m.quantite = RowReader::real(row, u"quantite"_s);
    m.prixUnitaire = RowReader::real(row, u"prix_unitaire"_s);
    m.montant = RowReader::real(row, u"montant"_s);
    m.stockAvant = RowReader::real(row, u"stock_avant"_s);
    m.stockApres = RowReader::real(row, u"stock_apres"_s);
    m.motif = RowReader::text(row, u"motif"_s);
    m.reference = RowReader::text(RowReader::first(row, {u"reference"_s, u"ref_source"_s}));
    m.userNom = RowReader::text(row, u"user_nom"_s);
    m.createdBy = RowReader::intOrNone(row, u"created_by"_s);
    // A missing status reads as "actif", so only rows marked "annule" count as cancelled.
    m.statut = RowReader::text(row, u"statut"_s, u"actif"_s);
    // Stays none on a withdrawal's first line. grouper then uses the line's own id as the
    // withdrawal key.
    m.retraitId = RowReader::intOrNone(row, u"retrait_id"_s);
    m.createdAt = RowReader::text(row, u"created_at"_s);
    return m;
}

bool StockMouvement::estEntree() const {
    // Only these two types count as entries; "ajustement" and "inventaire" never do, whatever
    // their quantity.
    return type == u"entree"_s || type == u"transfert_entree"_s;
}
