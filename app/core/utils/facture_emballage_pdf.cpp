/*
 * Builds the PDF invoice of a packaging sale. depuisRecord copies a stored sale and the shop's
 * settings into FactureEmballageData. genererFactureEmballagePdf then lays out, in order, the
 * letterhead, the title block, the table of lines, and a foot holding the totals and the
 * signature. Text sizes depend on whether the shop's invoice format is A5. The foot is pushed to
 * the bottom of the page by an empty drawing that takes up whatever height is left over.
 */
#include "core/utils/facture_emballage_pdf.h"

#include "core/utils/formatters.h"
#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/entete_cave_pdf.h"
#include "core/utils/pdf/mise_en_page_pdf.h"
#include "models/base/row_reader.h"

#include <QMap>
#include <QStringList>

#include <algorithm>

namespace {

// Text sizes, smaller when the shop prints its invoices on A5.
struct Tailles {
    // Point sizes for the shop name, the letterhead lines, bold labels, plain text, small labels
    // and the bold total values.
    qreal nom, entete, gras, normal, petit, grandTotal;
};

Tailles tailles(bool a5) {
    // Every A5 size is smaller than its A4 counterpart, e.g. the shop name is 16 instead of 20.
    if (a5)
        return {16, 11, 10, 10, 9, 11};
    return {20, 13, 12, 12, 11, 14};
}

QString fcfa(double v) {
    return Formatters::nombre(v) + QStringLiteral(" FCFA");
}

StyleTexte style(qreal taille, bool gras = false, const QColor &couleur = Qt::black) {
    StyleTexte s;
    s.taille = taille;
    s.gras = gras;
    s.alignement = Qt::AlignHCenter;
    s.couleur = couleur;
    // Every style centres its text and leaves a space of 1 below it.
    s.espaceApres = 1;
    return s;
}

CellulePdf cellule(const QString &texte, qreal taille, bool gras = false,
                   Qt::Alignment a = Qt::AlignLeft) {
    CellulePdf c(texte);
    c.taille = taille;
    c.gras = gras;
    c.alignement = a;
    return c;
}

// The shop's letterhead, in the invoice's sizes, closed by its thick rule.
void entete(DocumentPdf &doc, const ConfigCave &cave, const Tailles &t) {
    EnteteCavePdf{t.nom, t.entete, 1, 1, 6}.ajouter(doc, cave);
}

void blocTitre(DocumentPdf &doc, const FactureEmballageData &d, const Tailles &t) {
    // The title and the cancelled mark use fixed sizes 11 and 13, which are the same on A4 and A5.
    doc.espace(6).texte(QStringLiteral("FACTURE DE VENTE EMBALLAGES"), style(11, true));
    if (d.annule)
        doc.texte(QStringLiteral("*** ANNULÉE ***"), style(13, true, QColor(0xF4, 0x43, 0x36)));
    TablePdf bloc = TablePdf::libre(t.normal, 1);
    // Two columns of equal weight: the invoice number and client on the left, the date and contact
    // on the right.
    bloc.colonne(1).colonne(1, Qt::AlignRight);
    bloc.ligne({cellule(QStringLiteral("Facture N° :  %1").arg(d.id), t.gras, true),
                cellule("Date :  " + d.date.toString(QStringLiteral("dd/MM/yyyy HH:mm")), t.normal,
                        false, Qt::AlignRight)});
    bloc.ligne({CellulePdf(), CellulePdf()}, 5);
    // A sale without a client name is printed as "Client de passage"; without a phone number, the
    // right-hand cell stays empty.
    bloc.ligne({cellule("Client :  " +
                            (d.client.isEmpty() ? QStringLiteral("Client de passage") : d.client),
                        t.normal),
                cellule(d.telephone.isEmpty() ? QString() : "Contact :  " + d.telephone, t.normal,
                        false, Qt::AlignRight)});
    doc.espace(5).table(bloc).espace(6);
}

void tableLignes(DocumentPdf &doc, const FactureEmballageData &d) {
    TablePdf table;
    StyleTablePdf &s = table.style();
    s.bordure = Qt::black;
    s.epaisseurBordure = 1;
    s.fondEntete = QColor(0xE0, 0xE0, 0xE0);
    s.texteEntete = Qt::black;
    s.texte = Qt::black;
    s.zebre = QColor();
    s.espaceAvant = 4;
    s.marge = 3;
    // Column weights 4, 1.5, 2 and 2 give the packaging name the largest share.
    table.colonne(4)
        .colonne(1.5, Qt::AlignHCenter)
        .colonne(2, Qt::AlignRight)
        .colonne(2, Qt::AlignRight);
    CellulePdf emb(QStringLiteral("Emballage"));
    emb.gras = true;
    CellulePdf qte(QStringLiteral("Quantité"));
    qte.gras = true;
    CellulePdf pu(QStringLiteral("P.U."));
    pu.gras = true;
    CellulePdf mt(QStringLiteral("Montant"));
    mt.gras = true;
    table.entete(QList<CellulePdf>{emb, qte, pu, mt});
    // Quantities go through Formatters::quantite and prices through Formatters::nombre, without
    // the " FCFA" suffix that the totals carry.
    for (const LigneFactureEmballage &l : d.lignes)
        table.ligne(QStringList{l.nom, Formatters::quantite(l.quantite),
                                Formatters::nombre(l.prixUnitaire), Formatters::nombre(l.montant)});
    doc.table(table);
}

// The totals, as (label, value, bold) rows.
QList<std::tuple<QString, QString, bool>> lignesTotaux(const FactureEmballageData &d) {
    // For example, with a total of 10 000, a payment of 12 000 and versCompte 1 500: reste is 0,
    // monnaie is 2 000 and rendu is 500. With a payment of 7 000: reste is 3 000, and monnaie and
    // rendu are both 0.
    const double reste = std::max(d.montantTotal - d.montantPaye, 0.0);
    const double monnaie = std::max(d.montantPaye - d.montantTotal, 0.0);
    const double rendu = std::max(monnaie - d.versCompte, 0.0);
    QList<std::tuple<QString, QString, bool>> r;
    r.append({QStringLiteral("Net à payer :"), fcfa(d.montantTotal), true});
    // A credit sale, or any sale paid short, shows the advance and what remains. Otherwise the
    // invoice shows the amount paid and the change, less any part sent to the account.
    if (d.mode == QLatin1String("credit") || reste > 0) {
        r.append({QStringLiteral("Avance payée :"), fcfa(d.montantPaye), false});
        r.append({QStringLiteral("Reste à payer :"), fcfa(reste), true});
    } else {
        r.append({QStringLiteral("Mt Payé :"), fcfa(d.montantPaye), false});
        r.append({QStringLiteral("Mt Rendu :"), fcfa(rendu), false});
        if (d.versCompte > 0)
            r.append({QStringLiteral("Vers compte :"), fcfa(d.versCompte), false});
    }
    return r;
}

// Totals and signature sit at the foot of the page: an empty block first takes whatever
// height the page has left beyond what they need.
void pied(DocumentPdf &doc, const FactureEmballageData &d, const Tailles &t) {
    const auto lignes = lignesTotaux(d);
    TablePdf totaux = TablePdf::libre(t.normal, 1);
    totaux.style().marge = 2.5;
    // The empty first column, weighted 1 against 0.6 and 0.6, pushes labels and values to the
    // right half of the page.
    totaux.colonne(1).colonne(0.6, Qt::AlignRight).colonne(0.6, Qt::AlignRight);
    for (const auto &[libelle, valeur, gras] : lignes)
        totaux.ligne({CellulePdf(), cellule(libelle, gras ? t.gras : t.petit, gras, Qt::AlignRight),
                      cellule(valeur, gras ? t.grandTotal : t.normal, gras, Qt::AlignRight)});
    totaux.ligne(
        {CellulePdf(),
         cellule("Mode : " + libelleModeFactureEmballage(d.mode), t.petit, false, Qt::AlignRight),
         CellulePdf()});

    // A caissier made only of spaces also falls back to the shop's signatory; depuisRecord covers
    // only the empty name.
    const QString nom = d.caissier.trimmed().isEmpty() ? d.config.signataire : d.caissier;
    TablePdf signature = TablePdf::libre(t.normal, 1);
    signature.colonne(2).colonne(1, Qt::AlignHCenter);
    signature.ligne(
        {CellulePdf(), cellule(QStringLiteral("La Caisse"), t.gras, true, Qt::AlignHCenter)});
    // The blank row of 28 leaves room for a handwritten signature, and the same 28 is counted in
    // hauteurPied.
    signature.ligne({CellulePdf(), CellulePdf()}, 28);
    if (!nom.trimmed().isEmpty())
        signature.ligne({CellulePdf(), cellule(nom, t.normal, false, Qt::AlignHCenter)});

    // Each totals row is at most its largest text plus its margins; the signature two text
    // lines and its blank; the rules and spaces between them.
    const qreal hauteurPied = (lignes.size() + 1) * (t.grandTotal * 1.35 + 5) +
                              2 * t.normal * 1.35 + 28 + 1.5 + 2 + 0.5 + 6 + 12;
    // The first callable sizes the empty block as the page's remaining height minus the foot,
    // never below zero, so on a page already too full the foot simply follows. The second callable
    // draws nothing.
    doc.dessin([hauteurPied](
                   const MiseEnPagePdf &mp) { return std::max(mp.restant() - hauteurPied, 0.0); },
               [](const MiseEnPagePdf &, const QRectF &) {
                   return DocumentPdf::Dessin([](QPainter &) {});
               });
    // The rules of 1.5 and 0.5 and the spaces of 2 and 6 are the ones summed in hauteurPied;
    // changing them here means changing that sum too.
    doc.filet(1.5).espace(2).table(totaux).filet(0.5).espace(6).table(signature);
}

} // namespace

FactureEmballageData FactureEmballageData::depuisRecord(const VenteEmballageRecord &vente,
                                                        const ConfigCave &config) {
    FactureEmballageData d;
    d.id = vente.id;
    d.client = vente.clientNom;
    d.telephone = vente.clientTel;
    d.caissier = vente.caissierNom.isEmpty() ? config.signataire : vente.caissierNom;
    d.config = config;
    d.date =
        RowReader::dateTimeOrNone(QVariant(vente.createdAt)).value_or(QDateTime::currentDateTime());
    d.montantPaye = vente.montantPaye;
    d.montantTotal = vente.montantTotal;
    d.versCompte = vente.versCompte;
    for (const VenteEmballageRecordLigne &l : vente.lignes)
        d.lignes << LigneFactureEmballage{l.montant, l.emballageNom, l.prixUnitaire, l.quantite};
    d.mode = vente.modePaiement;
    d.annule = vente.estAnnule();
    return d;
}

QByteArray genererFactureEmballagePdf(const FactureEmballageData &data, const QString &format) {
    FormatPdf f = FormatPdf::depuisNom(format);
    // Margins are 20 on every side, whatever format is named.
    f.marges = QMarginsF(20, 20, 20, 20);
    // Text sizes follow the shop's invoice setting, not the `format` argument, so an A4 page can
    // carry A5 sizes.
    const Tailles t = tailles(data.config.formatFacture == QLatin1String("A5"));
    DocumentPdf doc(f);
    doc.setTitre(nomFactureEmballage(data.id));
    doc.setNumerotation(false);
    entete(doc, data.config, t);
    blocTitre(doc, data, t);
    tableLignes(doc, data);
    pied(doc, data, t);
    return doc.pdf();
}

QString nomFactureEmballage(int id) {
    return QStringLiteral("BonVenteEmb_%1").arg(id);
}

QString libelleModeFactureEmballage(const QString &cle) {
    static const QMap<QString, QString> libelles{{"especes", QStringLiteral("Espèces")},
                                                 {"mobile", QStringLiteral("Mobile Money")},
                                                 {"virement", QStringLiteral("Virement")},
                                                 {"cheque", QStringLiteral("Chèque")},
                                                 {"credit", QStringLiteral("Crédit")}};
    // An unknown key is printed as it stands, e.g. "carte" stays "carte".
    return libelles.value(cle, cle);
}
