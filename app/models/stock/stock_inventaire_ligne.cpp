/*
 * Reads an inventory line and derives the gap between the counted stock and the reference stock,
 * and the value of that gap at the average purchase price.
 */
#include "stock_inventaire_ligne.h"

using namespace Qt::StringLiterals;

StockInventaireLigne StockInventaireLigne::fromJson(const Row &row) {
    StockInventaireLigne l;
    l.id = static_cast<int>(RowReader::integer(row, u"id"_s));
    l.produitNom = RowReader::text(row, u"produit_nom"_s);
    l.produitUnite = RowReader::text(row, u"produit_unite"_s, u"unité"_s);
    l.stockTheorique =
        RowReader::real(RowReader::first(row, {u"stock_theorique"_s, u"qte_systeme"_s}));
    l.prixAchatMoyen = RowReader::real(row, u"prix_achat_moyen"_s);
    // Stays none when neither column holds a number, which marks the line as not counted.
    l.stockReel = RowReader::realOrNone(RowReader::first(row, {u"stock_reel"_s, u"qte_comptee"_s}));
    l.stockAuComptage = RowReader::realOrNone(row, u"stock_au_comptage"_s);
    return l;
}

std::optional<double> StockInventaireLigne::ecart() const {
    if (!stockReel)
        return std::nullopt;
    // Example: counted 18 against a reference of 20 gives -2; at a price of 500, valeurEcart gives
    // -1000.
    return *stockReel - stockDeReference();
}

double StockInventaireLigne::valeurEcart() const {
    // Checked first so an uncounted line gives a plain 0, never -0 from a negative price.
    const std::optional<double> e = ecart();
    return e ? *e * prixAchatMoyen : 0.0;
}
