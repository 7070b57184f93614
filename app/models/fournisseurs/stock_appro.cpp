/*
 * Reads a supply order with its nested product and packaging line rows, and answers questions
 * about its status by comparing the statut text.
 */
#include "stock_appro.h"

using namespace Qt::StringLiterals;

StockAppro StockAppro::fromJson(const Row &row) {
    StockAppro a;
    a.id = static_cast<int>(RowReader::integer(row, u"id"_s));
    a.fournisseurId = RowReader::intOrNone(row, u"fournisseur_id"_s);
    a.fournisseurNom = RowReader::text(row, u"fournisseur_nom"_s);
    // The order day picked by the user is used when present; otherwise the creation timestamp is
    // cut down to its day.
    a.dateCommande =
        RowReader::datePart(RowReader::first(row, {u"date_commande"_s, u"created_at"_s}));
    a.notes = RowReader::text(row, u"notes"_s);
    a.statut = RowReader::text(row, u"statut"_s, u"en_attente"_s);
    // montant_total is preferred over the older total_ht.
    a.montantTotal = RowReader::real(RowReader::first(row, {u"montant_total"_s, u"total_ht"_s}));
    a.montantPaye = RowReader::real(row, u"montant_paye"_s);
    for (const Row &ligne : RowReader::rows(row, u"lignes"_s))
        a.lignes.append(StockApproLigne::fromJson(ligne));
    for (const Row &ligne : RowReader::rows(row, u"emballages"_s))
        a.emballages.append(ApproEmballageLigne::fromJson(ligne));
    return a;
}

bool StockAppro::estAnnule() const {
    return statut == u"annule"_s;
}

bool StockAppro::estReceptionne() const {
    // A partial reception counts as received, so callers treat "recu" and "partiel" alike.
    return statut == u"recu"_s || statut == u"partiel"_s;
}
