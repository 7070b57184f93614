/*
 * Builds the inventory report as PDF bytes, plus the small formatters that the inventory tab
 * reuses for its cards and detail sheet. construire writes a title, a grey line with start,
 * closing and author, an optional note, a rule, then one table row per inventory line. It ends
 * with a bold totals line whose counts and sums are gathered while the rows are written.
 */
#include "inventaire_pdf.h"

#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/pdf_font.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

namespace InventairePdf {

QString fmtQ(double q) {
    // Whole values print as an integer: 12.0 gives "12", while 12.5 takes the two-decimal branch
    // and gives "12.50".
    if (q == std::floor(q))
        return QString::number(static_cast<qint64>(q));
    return QString::number(q, 'f', 2);
}

QString fmtDate(const QString &texte) {
    QDateTime d = QDateTime::fromString(texte, Qt::ISODate);
    // The stored text may put a space between day and time instead of ISO's T. A bare day is read
    // last and set to midnight, so it shows 00:00.
    if (!d.isValid())
        d = QDateTime::fromString(texte, u"yyyy-MM-dd HH:mm:ss"_s);
    if (!d.isValid()) {
        const QDate j = QDate::fromString(texte, u"yyyy-MM-dd"_s);
        if (j.isValid())
            d = QDateTime(j, QTime(0, 0));
    }
    return d.isValid() ? d.toString(u"dd/MM/yyyy HH:mm"_s) : texte;
}

QString nf(double montant) {
    // Rounding comes before the cast, so 1234.5 becomes 1235, which is then grouped by thousands
    // the French way.
    return QLocale(QLocale::French).toString(static_cast<qint64>(std::round(montant)));
}

QString nomFichier(const StockInventaire &inv) {
    if (inv.dateDebut.size() < 10)
        return QString();
    // left(10) keeps only the yyyy-MM-dd head of the start stamp and drops any time part.
    return u"inventaire_%1_%2.pdf"_s.arg(inv.id).arg(inv.dateDebut.left(10));
}

QByteArray construire(const StockInventaire &inv) {
    FormatPdf f = FormatPdf::depuisNom(u"A4"_s, false);
    f.marges = QMarginsF(28, 28, 28, 28);
    DocumentPdf doc(f);
    doc.setPolices(loadPdfFont(false), loadPdfFont(true));
    doc.setNumerotation(false);
    doc.setTitre(u"Rapport d'inventaire"_s);
    doc.titre(u"Rapport d'inventaire %1"_s.arg(inv.id), Qt::AlignLeft, 14);
    doc.espace(4);
    StyleTexte gris;
    gris.taille = 9;
    gris.couleur = QColor(0x61, 0x61, 0x61);
    gris.espaceApres = 0;
    QString ligne = u"Début : "_s + fmtDate(inv.dateDebut);
    if (inv.clotureAt)
        ligne += u"  ·  Clôturé : "_s + fmtDate(*inv.clotureAt);
    if (!inv.createdByNom.isEmpty())
        ligne += u"  ·  Par : "_s + inv.createdByNom;
    doc.texte(ligne, gris);
    if (!inv.notes.isEmpty()) {
        gris.couleur = QColor(0x75, 0x75, 0x75);
        doc.espace(2).texte(u"Note : "_s + inv.notes, gris);
    }
    doc.espace(10).filet(0.5, QColor(0xBD, 0xBD, 0xBD)).espace(6);

    TablePdf t;
    // Seven columns, one per heading below: the name weighted 2.4, the unit centred, then five
    // right-aligned figures at 1.1 each.
    t.colonne(2.4).colonne(1, Qt::AlignHCenter);
    for (int i = 0; i < 5; ++i)
        t.colonne(1.1, Qt::AlignRight);
    StyleTablePdf &s = t.style();
    s.taillePolice = 9;
    s.marge = 5;
    s.texte = Qt::black;
    s.fondEntete = QColor(0x45, 0x5A, 0x64);
    s.texteEntete = Qt::white;
    s.zebre = QColor();
    s.bordure = Qt::black;
    s.epaisseurBordure = 1;
    s.espaceAvant = 0;
    QList<CellulePdf> tete;
    for (const QString &h : {u"Produit"_s, u"Unité"_s, u"Prix unit."_s, u"Val. système"_s,
                             u"Qté comptée"_s, u"Écart qté"_s, u"Écart montant"_s})
        tete << CellulePdf(h).enGras();
    t.entete(tete);
    const QString tiret = u"—"_s;
    int ecarts = 0;
    double valSysteme = 0, impact = 0;
    for (const StockInventaireLigne &l : inv.lignes) {
        // Lines without a positive average price show dashes for price, system value and gap
        // amount, but their stock times price still enters the system-value sum.
        const bool prix = l.prixAchatMoyen > 0;
        valSysteme += l.stockTheorique * l.prixAchatMoyen;
        QString qte = tiret, ecartQ = tiret, ecartM = tiret;
        // Only counted lines add to the gap count and the impact. A zero or positive gap gets a
        // leading "+", and a negative one keeps fmtQ's own minus, so a gap of -2 shows "-2" and 0
        // shows "+0".
        if (l.stockReel) {
            const double ecart = *l.ecart();
            if (ecart != 0)
                ++ecarts;
            impact += l.valeurEcart();
            qte = fmtQ(*l.stockReel);
            ecartQ = (ecart >= 0 ? u"+"_s : QString()) + fmtQ(ecart);
            if (prix)
                ecartM = (l.valeurEcart() >= 0 ? u"+"_s : QString()) + nf(l.valeurEcart());
        }
        t.ligne({CellulePdf(l.produitNom), CellulePdf(l.produitUnite),
                 CellulePdf(prix ? nf(l.prixAchatMoyen) : tiret),
                 CellulePdf(prix ? nf(l.stockTheorique * l.prixAchatMoyen) : tiret),
                 CellulePdf(qte), CellulePdf(ecartQ), CellulePdf(ecartM)});
    }
    doc.table(t);
    StyleTexte total;
    total.taille = 9;
    total.gras = true;
    total.couleur = Qt::black;
    // The three single arguments fill %1 to %3 in turn. The last call fills %4, %5 and %6 in one
    // pass, the middle one being the impact's sign.
    doc.espace(10).texte(u"Articles : %1  ·  Saisis : %2  ·  Écarts : %3  ·  Val. stock sys. : "
                         "%4 FCFA  ·  Impact écarts : %5%6 FCFA"_s.arg(inv.lignes.size())
                             .arg(inv.nbLignesSaisies())
                             .arg(ecarts)
                             .arg(nf(valSysteme), impact >= 0 ? u"+"_s : QString(), nf(impact)),
                         total);
    return doc.pdf();
}

} // namespace InventairePdf
