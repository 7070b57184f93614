/*
 * Reads a price-list product with its stock, purchase price and sale prices, and picks the sale
 * price for a customer's price type.
 */
#include "stock_produit.h"

using namespace Qt::StringLiterals;

StockProduit StockProduit::fromJson(const Row &row) {
    StockProduit p;
    p.id = static_cast<int>(RowReader::integer(row, u"id"_s));
    p.nom = RowReader::text(row, u"nom"_s);
    p.categorie = RowReader::text(row, u"categorie"_s, u"autre"_s);
    p.unite = RowReader::text(row, u"unite"_s, u"unité"_s);
    p.prixAchat = RowReader::real(row, u"prix_achat"_s);
    p.stockActuel = RowReader::real(row, u"stock_actuel"_s);
    p.stockMinimum = RowReader::real(row, u"stock_minimum"_s);
    p.pvStandard = RowReader::real(row, u"pv_standard"_s);
    p.pvSpecial1 = RowReader::real(row, u"pv_special1"_s);
    p.pvSpecial2 = RowReader::real(row, u"pv_special2"_s);
    p.pvSpecial3 = RowReader::real(row, u"pv_special3"_s);
    p.emballageId = RowReader::intOrNone(row, u"emballage_id"_s);
    p.venteADecouvert = RowReader::flag(row, u"vente_a_decouvert"_s);
    return p;
}

double StockProduit::prixPourType(const QString &typeClient) const {
    // A special price of 0 or below counts as unset and falls back to the standard price. Example:
    // pvStandard 1000 and pvSpecial2 0 give 1000 for "ps2"; pvSpecial1 900 gives 900 for "ps1".
    const auto special = [this](double pv) { return pv > 0 ? pv : pvStandard; };
    if (typeClient == u"ps1"_s)
        return special(pvSpecial1);
    if (typeClient == u"ps2"_s)
        return special(pvSpecial2);
    if (typeClient == u"ps3"_s)
        return special(pvSpecial3);
    // Any other type, an empty one included, gets the standard price even when special prices are
    // set.
    return pvStandard;
}
