#pragma once

#include <QString>
#include <QStringList>

class DocumentPdf;
class TablePdf;
struct ConfigCave;
struct EnteteCavePdf;

// What the till's printed lists share: the unnumbered document under the shop's heading, and
// the plain black table whose titles stand once, at the top.
namespace ListeCaissePdf {
void ouvrir(DocumentPdf &doc, const QString &titre, const EnteteCavePdf &entete,
            const ConfigCave &config);
// Black text and rules, no stripes, no gap above; the titles in bold on grey.
void preparer(TablePdf &table, qreal taillePolice, const QStringList &titres);
} // namespace ListeCaissePdf
