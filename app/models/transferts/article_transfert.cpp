/*
 * Reads one product or empty-packaging item offered by the transfer form. emballageId stays none
 * when emballage_id holds no number.
 */
#include "article_transfert.h"

ArticleTransfert ArticleTransfert::fromJson(const Row &row) {
    ArticleTransfert a;
    a.id = static_cast<int>(RowReader::integer(row, QStringLiteral("id")));
    a.nom = RowReader::text(row, QStringLiteral("nom"));
    a.reference = RowReader::text(row, QStringLiteral("reference"));
    a.unite = RowReader::text(row, QStringLiteral("unite"));
    a.stock = RowReader::real(row, QStringLiteral("stock"));
    a.emballageId = RowReader::intOrNone(row, QStringLiteral("emballage_id"));
    a.emballageNom = RowReader::text(row, QStringLiteral("emballage_nom"));
    return a;
}
