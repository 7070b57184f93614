/*
 * Builds a sale receipt as a PDF and offers it for preview or direct printing. genererRecuPdf runs
 * the section helpers in a fixed order on one DocumentPdf, each writing from where the previous
 * one stopped: shop header, sale block, line table, totals with packaging, then signature. Every
 * helper reads the same Tailles set, picked once from the resolved paper size, so A5 and A4 differ
 * only in sizes and spacings. The preview and print entry points both regenerate the bytes from
 * the sale data.
 */
#include "core/utils/recu_vente_pdf.h"

#include "core/utils/diagnostic.h"
#include "core/utils/formatters.h"
#include "core/utils/impression_pdf.h"
#include "core/utils/pdf/document_pdf.h"
#include "core/widgets/dialog_apercu_pdf.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Text sizes of the receipt, smaller on A5.
struct Tailles {
    qreal titre, entete, petit, normal, grand;
    // colNom and colQte are widths in points for the fixed packaging name and quantity columns of
    // the totals table; the others are spacings in points.
    qreal autourVente, apresFacture, apresTotal, colNom, colQte;
};

// Values are positional in field order, so on A5 colNom is 65 and colQte 36, against 90 and 50 on
// A4.
Tailles tailles(bool a5) {
    if (a5)
        return {16, 11, 9, 10, 11, 6, 5, 5, 65, 36};
    return {20, 13, 11, 12, 14, 8, 8, 7, 90, 50};
}

QString montant(double v) {
    return Formatters::nombre(v);
}

QString fcfa(double v) {
    return montant(v) + QStringLiteral(" FCFA");
}

// Unit price and line amount in the table: whole units followed by ",00".
QString montantTable(double v) {
    // Rounds before formatting, so 1249.6 is passed to Formatters::nombre as 1250 and then gets
    // ",00" appended.
    return montant(std::round(v)) + QStringLiteral(",00");
}

QString libelleMode(const QString &cle) {
    static const QMap<QString, QString> libelles{{"cash", QStringLiteral("Espèces")},
                                                 {"credit", QStringLiteral("Crédit")},
                                                 {"mobile", QStringLiteral("Mobile Money")},
                                                 {"carte", QStringLiteral("Carte")},
                                                 {"virement", QStringLiteral("Virement")}};
    // An unknown key is shown as it stands, so "cheque" prints as "cheque".
    return libelles.value(cle, cle);
}

// Black text with 1 point after, centred unless told otherwise.
StyleTexte style(qreal taille, bool gras = false, Qt::Alignment a = Qt::AlignHCenter) {
    StyleTexte s;
    s.taille = taille;
    s.gras = gras;
    s.alignement = a;
    s.couleur = Qt::black;
    s.espaceApres = 1;
    return s;
}

// colonnes becomes the cell's column span; the alignment is set on the cell, so it overrides the
// column's.
CellulePdf cellule(const QString &texte, qreal taille, bool gras = false,
                   Qt::Alignment a = Qt::AlignLeft, int colonnes = 1) {
    CellulePdf c(texte, colonnes);
    c.taille = taille;
    c.gras = gras;
    c.alignement = a;
    return c;
}

void entete(DocumentPdf &doc, const ConfigCave &cave, const Tailles &t) {
    doc.texte(cave.nom.toUpper(), style(t.titre, true));
    // A header text made only of blanks is skipped like an empty one.
    if (!cave.enteteFacture.trimmed().isEmpty())
        doc.texte(cave.enteteFacture, style(t.entete));
    if (!cave.adresse.trimmed().isEmpty())
        doc.texte(cave.adresse + (cave.ville.trimmed().isEmpty() ? QString() : " - " + cave.ville),
                  style(t.entete));
    QStringList tels;
    // Blank numbers are dropped, so the separator never doubles up.
    for (const QString &tel : {cave.telephone, cave.mobile1, cave.mobile2, cave.mobile3})
        if (!tel.trimmed().isEmpty())
            tels << tel;
    if (!tels.isEmpty())
        doc.texte(tels.join(QStringLiteral(" - ")), style(t.entete));
    doc.espace(6).filet(1.5);
}

void blocVente(DocumentPdf &doc, const RecuVenteData &d, const Tailles &t) {
    // A borderless two-column table with a 1 point cell margin: the left column carries
    // left-aligned facts and the right column right-aligned ones.
    TablePdf bloc = TablePdf::libre(t.normal, 1);
    bloc.colonne(1).colonne(1, Qt::AlignRight);
    bloc.ligne({cellule(QStringLiteral("Facture N° :  %1").arg(d.id), t.normal, true),
                cellule("Date :  " + d.createdAt.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                        t.normal, false, Qt::AlignRight)});
    // A fixed-height empty row used as a spacer; fixed rows never grow, so its height stays
    // t.apresFacture.
    bloc.ligne({cellule(QString(), 1), cellule(QString(), 1)}, t.apresFacture);
    bloc.ligne({cellule("Client :  " + d.clientNom, t.normal),
                cellule(d.clientTel.isEmpty() ? QString() : "Contact :  " + d.clientTel, t.normal,
                        false, Qt::AlignRight)});
    // The gap after the block is 4 points larger than the gap before it.
    doc.espace(t.autourVente).table(bloc).espace(t.autourVente + 4);
}

void tableLignes(DocumentPdf &doc, const RecuVenteData &d, const Tailles &t) {
    TablePdf table;
    StyleTablePdf &s = table.style();
    s.taillePolice = t.normal;
    s.bordure = Qt::black;
    s.epaisseurBordure = 1;
    s.fondEntete = QColor(0xE0, 0xE0, 0xE0);
    s.texteEntete = Qt::black;
    s.texte = Qt::black;
    // An invalid colour turns zebra striping off.
    s.zebre = QColor();
    // No space before, so the table follows the sale block directly.
    s.espaceAvant = 0;
    s.marge = 3;
    table.colonne(4)
        .colonne(1.5, Qt::AlignHCenter)
        .colonne(2, Qt::AlignRight)
        .colonne(2, Qt::AlignRight);
    table.entete({cellule(QStringLiteral("Boisson"), t.normal, true),
                  cellule(QStringLiteral("Quantité"), t.normal, true, Qt::AlignHCenter),
                  cellule(QStringLiteral("PVUTTC"), t.normal, true, Qt::AlignRight),
                  cellule(QStringLiteral("Montant"), t.normal, true, Qt::AlignRight)});
    // Plain texts, so each cell takes its column's alignment: name left, quantity centred, amounts
    // right.
    for (const LigneVente &l : d.lignes)
        table.ligne(QStringList{l.produit.nom, Formatters::quantite(l.quantite),
                                montantTable(l.prixUnitaire), montantTable(l.montant())});
    doc.table(table);
}

// Left: packaging returned and remaining, then the deposit. Right: the amounts.
void totaux(DocumentPdf &doc, const RecuVenteData &d, const Tailles &t) {
    QList<QList<CellulePdf>> gauche;
    QList<VenteEmballage> mouvements;
    // Only packaging that was delivered or returned in this sale gets a row; the column titles are
    // added only if at least one does.
    for (const VenteEmballage &e : d.emballages)
        if (e.qteLivree > 0 || e.qteRendue > 0)
            mouvements << e;
    if (!mouvements.isEmpty()) {
        gauche << QList<CellulePdf>{
            cellule(QString(), t.petit),
            cellule(QStringLiteral("Rendu"), t.petit, false, Qt::AlignHCenter),
            cellule(QStringLiteral("Restant"), t.petit, false, Qt::AlignHCenter)};
        for (const VenteEmballage &e : mouvements) {
            QString nom = e.emballage.nom;
            // Both capitalisations are shortened, so "Emballage casier" becomes "Emb. casier".
            nom.replace(QStringLiteral("Emballage"), QStringLiteral("Emb."))
                .replace(QStringLiteral("emballage"), QStringLiteral("Emb."));
            CellulePdf c = cellule(nom + " :", t.petit);
            c.maxLignes = 1;
            c.rogner = true; // the name is cut to its cell
            gauche << QList<CellulePdf>{
                c, cellule(Formatters::quantite(e.qteRendue), t.normal, false, Qt::AlignHCenter),
                cellule(Formatters::quantite(std::max(e.qteLivree - e.qteRendue, 0.0)), t.normal,
                        false, Qt::AlignHCenter)};
        }
    }
    // The deposit row is always the last left row and spans the three left columns.
    gauche << QList<CellulePdf>{
        cellule("Consig :  " + fcfa(d.consignation), t.normal, false, Qt::AlignLeft, 3)};

    QList<QList<CellulePdf>> droite;
    auto rang = [&](const QString &libelle, qreal tl, bool gl, const QString &valeur, qreal tv,
                    bool gv) {
        droite << QList<CellulePdf>{cellule(libelle, tl, gl, Qt::AlignRight),
                                    cellule(valeur, tv, gv, Qt::AlignRight)};
    };
    if (d.soldeUtilise > 0)
        rang(QStringLiteral("Solde cpte :"), t.petit, false, "- " + fcfa(d.soldeUtilise), t.normal,
             false);
    if (d.detteReglee > 0)
        rang(QStringLiteral("Ardoise réglée :"), t.petit, false, "+ " + fcfa(d.detteReglee),
             t.normal, false);
    rang(QStringLiteral("Net à payer :"), t.normal, true, fcfa(d.netAPayer), t.grand, true);
    // A credit sale shows the advance and what is still owed instead of paid and change; owed is
    // floored at 0.
    if (d.modePaiement == QLatin1String("credit")) {
        rang(QStringLiteral("Avance payée :"), t.petit, false, fcfa(d.montantPaye), t.normal,
             false);
        rang(QStringLiteral("Reste à payer :"), t.petit, false,
             fcfa(std::max(d.netAPayer - d.montantPaye, 0.0)), t.normal, true);
    } else {
        rang(QStringLiteral("Mt Payé :"), t.petit, false, fcfa(d.montantPaye), t.normal, false);
        rang(QStringLiteral("Mt Rendu :"), t.petit, false, fcfa(d.montantRendu), t.normal, false);
        if (d.versCompte > 0)
            rang(QStringLiteral("Vrst cpte :"), t.petit, false, fcfa(d.versCompte), t.normal,
                 false);
    }
    // The mode row has an empty value cell so it still fills both right columns.
    rang("Mode : " + libelleMode(d.modePaiement), t.petit, false, QString(), t.petit, false);

    TablePdf table = TablePdf::libre(t.normal, 1);
    // Half of apresTotal as margin on each side puts apresTotal between the texts of two rows.
    table.style().marge = t.apresTotal / 2;
    // Six columns: packaging name, returned and remaining (fixed), a 0.6 spacer, then label and
    // amount.
    table.colonneFixe(t.colNom)
        .colonneFixe(t.colQte, Qt::AlignHCenter)
        .colonneFixe(t.colQte, Qt::AlignHCenter)
        .colonne(0.6)
        .colonne(1.1, Qt::AlignRight)
        .colonne(1.2, Qt::AlignRight);
    // Both sides are zipped row by row and the shorter one is padded: left with one empty cell
    // spanning three, right with two empty cells. With two packaging rows (4 left rows) and a cash
    // sale without balance use or account deposit (4 right rows), the table has 4 rows.
    const qsizetype n = std::max(gauche.size(), droite.size());
    for (qsizetype i = 0; i < n; ++i) {
        QList<CellulePdf> rangee =
            i < gauche.size() ? gauche.at(i) : QList<CellulePdf>{CellulePdf(QString(), 3)};
        // The spacer column's cell.
        rangee << CellulePdf();
        rangee << (i < droite.size() ? droite.at(i)
                                     : QList<CellulePdf>{CellulePdf(), CellulePdf()});
        table.ligne(rangee);
    }
    // The totals and the signature sit at the foot of the (last) page.
    doc.espace(8).ressort().filet(1.5).espace(2).table(table);
}

void signature(DocumentPdf &doc, const RecuVenteData &d, const Tailles &t) {
    // Falls back to the shop's configured signatory when no cashier name is set.
    const QString nom = d.caissier.trimmed().isEmpty() ? d.cave.signataire : d.caissier;
    TablePdf bloc = TablePdf::libre(t.normal, 1);
    bloc.colonne(2).colonne(1, Qt::AlignHCenter);
    bloc.ligne(
        {CellulePdf(), cellule(QStringLiteral("La Caisse"), t.normal, true, Qt::AlignHCenter)});
    // A 28 point empty row leaves room for the handwritten signature.
    bloc.ligne({CellulePdf(), CellulePdf()}, 28);
    // The name row is left out when both names are blank.
    if (!nom.trimmed().isEmpty())
        bloc.ligne({CellulePdf(), cellule(nom, t.normal, false, Qt::AlignHCenter)});
    doc.filet(0.5).espace(6).table(bloc);
}

} // namespace

FormatPdf formatRecu(const RecuVenteData &data) {
    FormatPdf f;
    // Exactly "A5": the receipt keeps A4 for any other spelling.
    f.taille = data.cave.formatFacture == QLatin1String("A5") ? QPageSize::A5 : QPageSize::A4;
    return f;
}

QByteArray genererRecuPdf(const RecuVenteData &data) {
    FormatPdf format = formatRecu(data);
    // Margins are set here only, so formatRecu alone yields a FormatPdf with its default margins.
    format.marges = QMarginsF(20, 20, 20, 20);
    const Tailles t = tailles(format.taille == QPageSize::A5);
    DocumentPdf doc(format);
    // The sections write at the pen position, so their order below is the order on the page.
    doc.setTitre(nomRecuVente(data));
    entete(doc, data.cave, t);
    blocVente(doc, data, t);
    tableLignes(doc, data, t);
    totaux(doc, data, t);
    signature(doc, data, t);
    return doc.pdf();
}

QString nomRecuVente(const RecuVenteData &data) {
    // Built from the sale id; serves as the PDF title and the file name.
    return QStringLiteral("Recu_Vente_%1").arg(data.id);
}

void apercuRecuVente(QWidget *parent, const RecuVenteData &data) {
    // The shop's format only: the receipt is always portrait on its configured paper.
    OptionsApercu options;
    options.choixFormat = false;
    options.choixOrientation = false;
    options.copie = OptionsApercu::Copie::Enregistrer;
    options.taille = QSize(900, 700);
    // The lambda holds its own copy of data, so it stays valid as long as the preview keeps it;
    // its two arguments are ignored.
    ouvrirApercuPdf(
        parent, [data](const QString &, bool) { return genererRecuPdf(data); },
        QStringLiteral("Aperçu — Vente %1").arg(data.id), formatRecu(data).nom(),
        nomRecuVente(data), false, options);
}

void imprimerRecuVente(QWidget *parent, const RecuVenteData &data) {
    // A std::exception from generation or printing is logged and swallowed, so nothing is printed
    // and the caller is not told.
    try {
        imprimerDirect(parent, genererRecuPdf(data), nomRecuVente(data));
    } catch (const std::exception &e) {
        qCWarning(lcImpression) << "imprimerRecuVente error:" << e.what();
    }
}
