/*
 * Builds the printed closing history as PDF bytes: the shop header, a title line with the period
 * and print time, then one eleven-column table holding a header row, one row per closing and a
 * totals row. Each row's system and counted totals come from totalSysteme and totalCompte, the
 * same functions the on-screen history uses, so the paper and the screen agree. `grand` chooses
 * the A4 page and its larger font sizes over A5.
 */
#include "historique_arrets_pdf.h"

#include "core/utils/formatters.h"
#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/entete_cave_pdf.h"
#include "core/utils/pdf/entete_liste_pdf.h"
#include "core/utils/pdf/format_pdf.h"

using namespace Qt::StringLiterals;

namespace {

// Zero and positive gaps get a "+" so every gap shows its direction; a negative value gets no
// prefix from here.
QString signe(double ecart) {
    return (ecart >= 0 ? u"+"_s : QString()) + Formatters::nombre(ecart);
}

} // namespace

// The net system figure plus the system side of mobile, card, transfer and cheque; sysEspeces is
// not one of the terms.
double HistoriqueArretsPdf::totalSysteme(const ArretHistorique &a) {
    return a.netSysteme + a.sysMobile + a.sysCarte + a.sysVirement + a.sysCheque;
}

// Example: 100 counted cash, 50 counted mobile, the rest zero and 30 of transfers in the system
// gives 180.
double HistoriqueArretsPdf::totalCompte(const ArretHistorique &a) {
    // Transfers never pass through the till: they stand on both sides, as in the global gap.
    return a.cntEspeces + a.cntMobile + a.cntCarte + a.cntCheque + a.sysVirement;
}

QByteArray HistoriqueArretsPdf::liste(const QList<ArretHistorique> &arrets, const QDate &du,
                                      const QDate &au, const ConfigCave &cave, bool grand,
                                      const QDateTime &imprimeLe) {
    // Point sizes for the shop name, the text lines and the table: 20/12/9 on A4, 15/10/8 on A5.
    const qreal tailleNom = grand ? 20 : 15;
    const qreal tailleLignes = grand ? 12 : 10;
    const qreal tailleTable = grand ? 9 : 8;
    FormatPdf format = FormatPdf::depuisNom(grand ? u"A4"_s : u"A5"_s, true);
    format.marges = QMarginsF(20, 20, 20, 20);
    DocumentPdf doc(format);
    doc.setTitre(u"HISTORIQUE ARRÊTS DE CAISSE"_s);

    EnteteListePdf::cave(doc, cave, tailleNom, tailleLignes);
    CellulePdf titre(u"HISTORIQUE ARRÊTS DE CAISSE"_s);
    titre.gras = true;
    titre.taille = tailleLignes + 1;
    CellulePdf periode(u"Du "_s + du.toString(u"dd/MM/yyyy"_s) + u" au "_s +
                       au.toString(u"dd/MM/yyyy"_s) + u"  |  Imprimé le "_s +
                       imprimeLe.toString(u"dd/MM/yyyy HH:mm"_s));
    periode.taille = tailleLignes - 1;
    // The title goes on the left and the period with its print time on the right of a single line,
    // 5 points below the shop header.
    doc.espace(5).table(EnteteCavePdf::ligneGaucheDroite(titre, periode, tailleLignes, 1, 1.4));

    TablePdf t;
    // Eleven columns, matching the eleven titles: a fixed 80 for the date, eight equal
    // right-aligned amount columns, then agent and register centred.
    t.colonneFixe(80);
    for (int i = 0; i < 8; ++i)
        t.colonne(1, Qt::AlignRight);
    t.colonne(1, Qt::AlignHCenter).colonne(1, Qt::AlignHCenter);
    StyleTablePdf &s = t.style();
    s.taillePolice = tailleTable;
    s.marge = 4;
    s.bordure = Qt::black;
    s.epaisseurBordure = 0.5;
    s.texte = Qt::black;
    s.zebre = QColor();
    s.espaceAvant = 8;
    // The header is an ordinary first row: it is printed once, not on every page.
    QList<CellulePdf> entete;
    const QStringList titres{u"Date arrêt"_s, u"Net Système"_s, u"Mt Caisse"_s, u"Ecart"_s,
                             u"Espèces"_s,    u"Mobile"_s,      u"Carte"_s,     u"Virement"_s,
                             u"Chèque"_s,     u"Agent"_s,       u"Caisse"_s};
    for (const QString &x : titres)
        entete << CellulePdf(x).enGras().surFond(QColor(0xE0, 0xE0, 0xE0));
    // Only the date title is forced to the left.
    entete[0].alignement = Qt::AlignLeft;
    t.ligne(entete);

    // The per-mode sums add the system amounts of each closing, not what was counted; only `cnt`
    // gathers the counted side.
    double sys = 0, cnt = 0, ecart = 0, esp = 0, mob = 0, car = 0, vir = 0, chq = 0;
    // A missing, empty or whitespace-only name prints "-".
    const auto nom = [](const std::optional<QString> &n) {
        return n && !n->trimmed().isEmpty() ? *n : u"-"_s;
    };
    for (const ArretHistorique &a : arrets) {
        const double ts = totalSysteme(a), tc = totalCompte(a);
        sys += ts;
        cnt += tc;
        ecart += a.ecartGlobal();
        esp += a.sysEspeces;
        mob += a.sysMobile;
        car += a.sysCarte;
        vir += a.sysVirement;
        chq += a.sysCheque;
        t.ligne({CellulePdf(a.createdAt.toString(u"dd/MM/yyyy HH:mm"_s)),
                 CellulePdf(Formatters::nombre(ts)).enGras(), CellulePdf(Formatters::nombre(tc)),
                 CellulePdf(signe(a.ecartGlobal())).enGras(),
                 CellulePdf(Formatters::nombre(a.sysEspeces)),
                 CellulePdf(Formatters::nombre(a.sysMobile)),
                 CellulePdf(Formatters::nombre(a.sysCarte)),
                 CellulePdf(Formatters::nombre(a.sysVirement)),
                 CellulePdf(Formatters::nombre(a.sysCheque)), CellulePdf(nom(a.agentNom)),
                 CellulePdf(nom(a.caisseNom))});
    }
    const QColor gris(0xEE, 0xEE, 0xEE);
    // Eleven cells to match the columns; agent and register have no total and stay blank.
    QList<CellulePdf> totaux{CellulePdf(u"TOTAUX"_s),
                             CellulePdf(Formatters::nombre(sys)),
                             CellulePdf(Formatters::nombre(cnt)),
                             CellulePdf(signe(ecart)),
                             CellulePdf(Formatters::nombre(esp)),
                             CellulePdf(Formatters::nombre(mob)),
                             CellulePdf(Formatters::nombre(car)),
                             CellulePdf(Formatters::nombre(vir)),
                             CellulePdf(Formatters::nombre(chq)),
                             CellulePdf(),
                             CellulePdf()};
    // Each cell is replaced by its bold, grey-backed copy.
    for (CellulePdf &c : totaux)
        c = c.enGras().surFond(gris);
    t.ligne(totaux);
    doc.table(t);
    return doc.pdf();
}
