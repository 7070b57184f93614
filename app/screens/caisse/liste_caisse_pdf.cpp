/*
 * Shared helpers for the till's printed lists. ouvrir sets up an unnumbered, titled document under
 * the shop heading. preparer styles a table and appends its title row as an ordinary row.
 */
#include "liste_caisse_pdf.h"

#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/entete_cave_pdf.h"
#include "models/parametres/config_cave.h"

namespace ListeCaissePdf {

void ouvrir(DocumentPdf &doc, const QString &titre, const EnteteCavePdf &entete,
            const ConfigCave &config) {
    doc.setNumerotation(false);
    doc.setTitre(titre);
    entete.ajouter(doc, config);
}

// Call this before adding any data row, because the title row is appended to the table as its next
// line.
void preparer(TablePdf &table, qreal taillePolice, const QStringList &titres) {
    StyleTablePdf &s = table.style();
    s.taillePolice = taillePolice;
    s.marge = 4;
    s.texte = Qt::black;
    s.bordure = Qt::black;
    s.zebre = QColor();
    s.espaceAvant = 0;
    // The heading row is printed once, at the top of the table only.
    QList<CellulePdf> ligne;
    for (const QString &h : titres)
        ligne.append(CellulePdf(h).enGras().surFond(QColor(0xE0, 0xE0, 0xE0)));
    table.ligne(ligne);
}

} // namespace ListeCaissePdf
