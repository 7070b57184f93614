/*
 * Reads an inventory with its nested line rows, and counts the lines that already hold a count.
 */
#include "stock_inventaire.h"

using namespace Qt::StringLiterals;

StockInventaire StockInventaire::fromJson(const Row &row) {
    StockInventaire inv;
    inv.id = static_cast<int>(RowReader::integer(row, u"id"_s));
    inv.statut = RowReader::text(row, u"statut"_s, u"en_cours"_s);
    // The creation timestamp wins over date_debut, and is cut to its day.
    inv.dateDebut = RowReader::datePart(RowReader::first(row, {u"created_at"_s, u"date_debut"_s}));
    inv.clotureAt = RowReader::textOrNone(row, u"cloture_at"_s);
    inv.notes = RowReader::text(row, u"notes"_s);
    inv.createdByNom = RowReader::text(row, u"created_by_nom"_s);
    for (const Row &ligne : RowReader::rows(row, u"lignes"_s))
        inv.lignes.append(StockInventaireLigne::fromJson(ligne));
    return inv;
}

int StockInventaire::nbLignesSaisies() const {
    int n = 0;
    for (const StockInventaireLigne &l : lignes) {
        // A saved count of 0 still counts; only a line with no stockReel is skipped.
        if (l.stockReel)
            ++n;
    }
    return n;
}

bool StockInventaire::estEnCours() const {
    return statut == u"en_cours"_s;
}
