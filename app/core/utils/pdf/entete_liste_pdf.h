#pragma once

#include "table_pdf.h"

#include <QDateTime>
#include <QString>

class DocumentPdf;
struct ConfigCave;

// The head that every printed list of the shop starts with, in black: the shop's block
// centred (name in capitals and bold, the invoice header text, address and town, the
// telephone numbers, then a 1.5-point rule), and the list's title line.
namespace EnteteListePdf {
// The shop's block; the lines that have nothing to say are left out.
void cave(DocumentPdf &doc, const ConfigCave &config, qreal tailleNom, qreal tailleLignes);
// The title in bold at the left and "Imprimé le dd/MM/yyyy HH:mm" at the right, on one line.
TablePdf ligneTitre(const QString &titre, const QDateTime &quand, qreal tailleTitre,
                    qreal tailleDate);
} // namespace EnteteListePdf
