/*
 * Builds the account PDFs: the customer or partner list, the credits and prepaid balances, the
 * packaging and deposits, and the customer performance report. LigneComptePdf::depuis flattens a
 * Client or ClientAffinite into one print row. lignesCredits and lignesEmballages keep only the
 * rows each document shows. Each builder picks its font sizes from the page size, then shrinks its
 * fixed column widths through facteurAjustement so a flexible column keeps a minimum width. It
 * fills the header, data and totals rows, writes the shop header, title row, table and footer, and
 * returns the PDF bytes.
 */
#include "comptes_pdf.h"

#include "core/utils/formatters.h"
#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/entete_cave_pdf.h"
#include "core/utils/pdf/table_pdf.h"
#include "models/comptes/client.h"
#include "models/comptes/client_affinite.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

const QColor kFondEntete(0xE0, 0xE0, 0xE0);
const QColor kFondTotaux(0xEE, 0xEE, 0xEE);
const QColor kFondEntetePerformance(189, 215, 199);

// nom and ligne size the shop header and title row, table and padding size the table, and compte
// sizes the closing count line.
struct Tailles {
    qreal nom, ligne, table, compte, marge, padding;
};

// Only the first entry per packaging id is kept, so later duplicates are ignored. Any positive
// quantity, even a duplicate's, marks the row as holding packaging.
template <typename Detention> void lireDetentions(LigneComptePdf &l, const QList<Detention> &rows) {
    for (const Detention &d : rows) {
        if (!l.detenus.contains(d.emballageId))
            l.detenus.insert(d.emballageId, d.quantite);
        if (d.quantite > 0)
            l.detientEmballage = true;
    }
}

QString montant(double v) {
    return Formatters::nombre(v);
}

// A zero quantity prints as an empty cell.
QString quantiteOuVide(double q) {
    return q == 0 ? QString() : Formatters::quantite(q);
}

QString ligneDate(const QDate &jour) {
    return u"Le "_s + jour.toString(u"dd/MM/yyyy"_s);
}

QString ligneCompte(qsizetype n) {
    return QString::number(n) + u" client(s)"_s;
}

// The black-bordered table of the lists: grey head, no zebra.
TablePdf tableNoire(qreal taille, qreal padding) {
    // The table font size and cell padding come from the caller, already scaled by the width
    // factor where the builder uses one.
    TablePdf t;
    StyleTablePdf &s = t.style();
    s.taillePolice = taille;
    s.marge = padding;
    s.texte = Qt::black;
    s.fondEntete = kFondEntete;
    s.texteEntete = Qt::black;
    s.zebre = QColor();
    s.bordure = Qt::black;
    s.epaisseurBordure = 0.5;
    s.espaceAvant = 0;
    s.espaceApres = 0;
    return t;
}

CellulePdf cellule(const QString &texte, Qt::Alignment a, bool gras = false) {
    CellulePdf c(texte);
    c.alignement = a;
    c.gras = gras;
    return c;
}

CellulePdf totaux(const QString &texte, Qt::Alignment a) {
    return cellule(texte, a, true).surFond(kFondTotaux);
}

qreal largeurUtile(const FormatPdf &f) {
    // The usable width is the page width in points minus the left and right margins.
    return f.taillePoints().width() - f.marges.left() - f.marges.right();
}

DocumentPdf document(const FormatPdf &f, const QString &titre) {
    DocumentPdf doc(f);
    // These documents carry no page numbers.
    doc.setNumerotation(false);
    doc.setTitre(titre);
    return doc;
}

// Header, title row and the space before the table.
void debut(DocumentPdf &doc, const ConfigCave &config, const Tailles &t, const QString &titre,
           const QString &droite) {
    EnteteCavePdf{t.nom, t.ligne}.ajouter(doc, config);
    doc.espace(5);
    doc.table(EnteteCavePdf::ligneGaucheDroite(cellule(titre, Qt::AlignLeft, true),
                                               CellulePdf(droite), t.ligne, 3, 1));
    doc.espace(8);
}

// The closing count line is black with no space after it.
StyleTexte styleCompte(qreal taille) {
    StyleTexte s;
    s.taille = taille;
    s.couleur = Qt::black;
    s.espaceApres = 0;
    return s;
}

} // namespace

LigneComptePdf LigneComptePdf::depuis(const Client &c) {
    LigneComptePdf l;
    l.nom = c.nomComplet();
    l.adresse = c.adresse;
    l.telephone = c.telephone;
    l.type = c.labelType();
    l.solde = c.solde;
    l.consigne = c.consigne;
    lireDetentions(l, c.emballages);
    return l;
}

// Partner rows leave type empty; only customer rows carry a price type.
LigneComptePdf LigneComptePdf::depuis(const ClientAffinite &c) {
    LigneComptePdf l;
    l.nom = c.nomComplet();
    l.adresse = c.adresse;
    l.telephone = c.telephone;
    l.solde = c.solde;
    l.consigne = c.consigne;
    lireDetentions(l, c.emballages);
    return l;
}

namespace ComptesPdf {

QString enteteEmballage(const QString &nom) {
    QString n = nom;
    // The replacement is case-sensitive, so "Emballage 33cl" becomes "Emb 33cl" but an all-caps
    // name is left as it is.
    return n.replace(u"Emballage"_s, u"Emb"_s).replace(u"emballage"_s, u"Emb"_s);
}

// Returns the factor applied to every fixed width. With a usable width of 555 and a minimum of 70,
// the room is 485: fixed widths summing to 400 keep 1, while a sum of 600 gives 485 / 600 ≈ 0.81.
// A non-positive room gives 0, and a non-positive sum gives 1.
qreal facteurAjustement(const QList<qreal> &fixes, qreal largeurUtile, qreal minimumFlexible) {
    const qreal somme = std::accumulate(fixes.begin(), fixes.end(), qreal(0));
    const qreal place = largeurUtile - minimumFlexible;
    if (somme <= place || somme <= 0)
        return 1;
    return std::max(place, qreal(0)) / somme;
}

QList<qreal> ajusterLargeurs(const QList<qreal> &fixes, qreal largeurUtile, qreal minimumFlexible) {
    const qreal k = facteurAjustement(fixes, largeurUtile, minimumFlexible);
    QList<qreal> out;
    for (qreal l : fixes)
        out << l * k;
    return out;
}

// 50 or 62 is the deposit column, 80 the narrowest client column, and 32 or 38 each packaging
// type, against the portrait budgets below. A5 turns landscape from 9 types (130 + 288 = 418 >
// 388), A4 from 11 (142 + 418 = 560 > 551).
bool paysageEmballages(int n, bool a5) {
    return a5 ? 50 + 80 + 32 * n > 388 : 62 + 80 + 38 * n > 551;
}

// The client column takes what the budget leaves after the deposit and packaging columns, kept
// between 80 and 220. For example, large portrait with 5 types gives 551 − 62 − 190 = 299, capped
// to 220.
qreal largeurClientEmballages(int n, bool large, bool paysage) {
    const qreal c = large ? 62 : 50;
    const qreal e = large ? 38 : 32;
    const qreal budget = paysage ? (large ? 798 : 562) : (large ? 551 : 388);
    return std::clamp(budget - c - n * e, qreal(80), qreal(220));
}

// The same margin is applied on all four sides.
FormatPdf format(const QString &nom, bool paysage, qreal marges) {
    FormatPdf f = FormatPdf::depuisNom(nom, paysage);
    f.marges = QMarginsF(marges, marges, marges, marges);
    return f;
}

// Only zero balances are dropped; both amounts owed and credit balances stay.
QList<LigneComptePdf> lignesCredits(const QList<LigneComptePdf> &lignes) {
    QList<LigneComptePdf> out;
    std::copy_if(lignes.begin(), lignes.end(), std::back_inserter(out),
                 [](const LigneComptePdf &l) { return l.solde != 0; });
    return out;
}

// A row stays if it has a positive deposit or holds any packaging.
QList<LigneComptePdf> lignesEmballages(const QList<LigneComptePdf> &lignes) {
    QList<LigneComptePdf> out;
    std::copy_if(lignes.begin(), lignes.end(), std::back_inserter(out),
                 [](const LigneComptePdf &l) { return l.consigne > 0 || l.detientEmballage; });
    return out;
}

QByteArray liste(Liste genre, const QList<LigneComptePdf> &lignes, const ConfigCave &config,
                 const QList<Emballage> &embs, const FormatPdf &f, const QDate &jour) {
    const bool large = f.auMoinsLarge(FormatPdf::hauteurA4);
    const bool clients = genre == Liste::Clients;
    // The partner list uses a larger title than the customer list at the same page size.
    const Tailles t =
        clients ? (large ? Tailles{16, 10, 8.5, 8.5, 20, 3} : Tailles{13, 8.5, 7.5, 7, 20, 3})
                : (large ? Tailles{20, 12, 8.5, 8.5, 20, 3} : Tailles{16, 10, 7.5, 7, 20, 3});
    // Adresse, Contact, Créance, one per packaging type, Consig., then Type for customers.
    QList<qreal> fixes{large ? 55.0 : 45.0, large ? 60.0 : 50.0, large ? 58.0 : 46.0};
    for (qsizetype i = 0; i < embs.size(); ++i)
        fixes << (large ? 30.0 : 26.0);
    fixes << (large ? 52.0 : 42.0);
    if (clients)
        fixes << (large ? 72.0 : 60.0);
    // The minimum kept for the client column, the one column without a fixed width.
    const qreal minimum = large ? 90 : 70;
    // The same factor also scales the font and padding, so text still fits once the columns are
    // narrowed.
    const qreal k = facteurAjustement(fixes, largeurUtile(f), minimum);
    const QList<qreal> w = ajusterLargeurs(fixes, largeurUtile(f), minimum);

    TablePdf table = tableNoire(t.table * k, t.padding * k);
    table.colonne(2.5);
    int col = 0;
    // Each call consumes the next width, so the calls below must follow the order in which fixes
    // was built.
    const auto fixe = [&](Qt::Alignment a) { table.colonneFixe(w[col++], a); };
    fixe(Qt::AlignHCenter);
    fixe(Qt::AlignHCenter);
    fixe(Qt::AlignRight);
    for (qsizetype i = 0; i < embs.size(); ++i)
        fixe(Qt::AlignHCenter);
    fixe(Qt::AlignRight);
    if (clients)
        fixe(Qt::AlignHCenter);

    QStringList tetes{u"Client"_s, u"Adresse"_s, u"Contact"_s, u"Créance"_s};
    for (const Emballage &e : embs)
        tetes << enteteEmballage(e.nom);
    tetes << u"Consig."_s;
    if (clients)
        tetes << u"Type"_s;
    QList<CellulePdf> entete;
    for (const QString &h : tetes)
        entete << CellulePdf(h).enGras();
    table.entete(entete);

    // One running total per packaging type, in the same order as the columns.
    QList<double> sommes(embs.size(), 0.0);
    double solde = 0, consigne = 0;
    for (const LigneComptePdf &l : lignes) {
        QList<CellulePdf> r{cellule(l.nom, Qt::AlignLeft, true), CellulePdf(l.adresse),
                            CellulePdf(l.telephone),
                            cellule(montant(l.solde), Qt::AlignRight, l.solde != 0)};
        for (qsizetype i = 0; i < embs.size(); ++i) {
            // An account with no entry for this type counts 0 and shows an empty cell.
            const double q = l.detenus.value(embs[i].id);
            sommes[i] += q;
            r << CellulePdf(quantiteOuVide(q));
        }
        r << CellulePdf(l.consigne == 0 ? QString() : montant(l.consigne));
        if (clients)
            r << CellulePdf(l.type);
        solde += l.solde;
        consigne += l.consigne;
        table.ligne(r);
    }
    // The totals row has one cell per column, empty except for the label, the balance, each
    // packaging sum and the deposit.
    QList<CellulePdf> tot{totaux(u"TOTAUX"_s, Qt::AlignLeft), totaux(QString(), Qt::AlignLeft),
                          totaux(QString(), Qt::AlignLeft), totaux(montant(solde), Qt::AlignRight)};
    for (double s : sommes)
        tot << totaux(Formatters::quantite(s), Qt::AlignHCenter);
    tot << totaux(montant(consigne), Qt::AlignRight);
    if (clients)
        tot << totaux(QString(), Qt::AlignHCenter);
    table.ligne(tot);

    const QString titre = clients ? u"LISTE DES CLIENTS"_s : u"LISTE DES CLIENTS AFFINITÉ"_s;
    DocumentPdf doc = document(f, titre);
    debut(doc, config, t, titre, ligneDate(jour));
    // The count is of the rows printed, not of the accounts on screen.
    doc.table(table).espace(6).texte(ligneCompte(lignes.size()), styleCompte(t.compte));
    return doc.pdf();
}

QByteArray credits(const QList<LigneComptePdf> &lignes, const ConfigCave &config,
                   const FormatPdf &f, const QDate &jour) {
    const bool large = f.auMoinsLarge(FormatPdf::largeurA4);
    const Tailles t = large ? Tailles{18, 11, 9.5, 9, 22, 4} : Tailles{14, 9, 8, 7.5, 22, 4};
    const qreal totauxTaille = large ? 10 : 8.5;
    const QList<qreal> w = ajusterLargeurs(
        {large ? 90.0 : 75.0, large ? 80.0 : 65.0, large ? 80.0 : 65.0}, largeurUtile(f), 80);
    TablePdf table = tableNoire(t.table, t.padding);
    table.colonne(3)
        .colonneFixe(w[0], Qt::AlignHCenter)
        .colonneFixe(w[1], Qt::AlignHCenter)
        .colonneFixe(w[2], Qt::AlignRight);
    table.entete(
        QList<CellulePdf>{CellulePdf(u"Client"_s).enGras(), CellulePdf(u"Contact"_s).enGras(),
                          CellulePdf(u"Type"_s).enGras(), CellulePdf(u"Solde"_s).enGras()});
    double du = 0, avoir = 0;
    // A positive balance is added to the amount owed; a negative one adds its absolute value to
    // the credit total. For example, +5000 and −2000 give 5000 owed and 2000 in credit.
    for (const LigneComptePdf &l : lignes) {
        (l.solde > 0 ? du : avoir) += l.solde > 0 ? l.solde : -l.solde;
        table.ligne(QList<CellulePdf>{cellule(l.nom, Qt::AlignLeft, true), CellulePdf(l.telephone),
                                      CellulePdf(l.type),
                                      cellule(montant(l.solde), Qt::AlignRight, true)});
    }
    const QString titre = u"ÉTAT DES CRÉDITS ET AVOIRS CLIENTS"_s;
    DocumentPdf doc = document(f, titre);
    debut(doc, config, t, titre, ligneDate(jour));
    doc.table(table).espace(8);
    CellulePdf compte(ligneCompte(lignes.size()));
    compte.taille = t.compte;
    doc.table(EnteteCavePdf::ligneGaucheDroite(
        compte, cellule(u"Total dû : "_s + montant(du) + u" FCFA"_s, Qt::AlignRight, true),
        totauxTaille));
    // The credit total line is printed only when at least one account is in credit.
    if (avoir > 0)
        doc.espace(3).table(EnteteCavePdf::ligneGaucheDroite(
            CellulePdf(),
            cellule(u"Total avoir : "_s + montant(avoir) + u" FCFA"_s, Qt::AlignRight, true),
            totauxTaille));
    return doc.pdf();
}

QByteArray emballages(const QList<LigneComptePdf> &lignes, const ConfigCave &config,
                      const QList<Emballage> &embs, const FormatPdf &f, const QDate &jour) {
    const QSizeF page = f.taillePoints();
    // A4 is 842 points on its long side and A5 595, so only A4 and larger take the bigger sizes.
    const bool large = std::max(page.width(), page.height()) > 700;
    // The orientation is read from the page itself and chooses the budget for the client column
    // width.
    const bool paysage = page.width() > page.height();
    const Tailles t = large ? Tailles{16, 10, 9, 8.5, 20, 3} : Tailles{13, 8.5, 7.5, 7, 20, 3};
    const qsizetype n = embs.size();
    QList<qreal> fixes{largeurClientEmballages(int(n), large, paysage)};
    for (qsizetype i = 0; i < n; ++i)
        fixes << (large ? 38.0 : 32.0);
    fixes << (large ? 62.0 : 50.0);
    // The budgets of A5 pass its margins: every column narrows alike to fit.
    const qreal k = facteurAjustement(fixes, largeurUtile(f), 0);
    const QList<qreal> w = ajusterLargeurs(fixes, largeurUtile(f), 0);

    TablePdf table = tableNoire(t.table * k, t.padding * k);
    table.colonneFixe(w[0], Qt::AlignLeft);
    for (qsizetype i = 0; i < n; ++i)
        table.colonneFixe(w[i + 1], Qt::AlignHCenter);
    // The last width is the deposit column, after the n packaging columns.
    table.colonneFixe(w[n + 1], Qt::AlignRight);
    QList<CellulePdf> entete{CellulePdf(u"Client"_s).enGras()};
    for (const Emballage &e : embs)
        entete << CellulePdf(enteteEmballage(e.nom)).enGras();
    entete << CellulePdf(u"Consig."_s).enGras();
    table.entete(entete);

    QList<double> sommes(n, 0.0);
    double consigne = 0;
    for (const LigneComptePdf &l : lignes) {
        QList<CellulePdf> r{cellule(l.nom, Qt::AlignLeft, true)};
        for (qsizetype i = 0; i < n; ++i) {
            const double q = l.detenus.value(embs[i].id);
            sommes[i] += q;
            r << CellulePdf(quantiteOuVide(q));
        }
        r << CellulePdf(l.consigne == 0 ? QString() : montant(l.consigne));
        consigne += l.consigne;
        table.ligne(r);
    }
    QList<CellulePdf> tot{totaux(u"TOTAUX"_s, Qt::AlignLeft)};
    for (double s : sommes)
        tot << totaux(Formatters::quantite(s), Qt::AlignHCenter);
    tot << totaux(montant(consigne), Qt::AlignRight);
    table.ligne(tot);

    const QString titre = u"ÉTAT DES EMBALLAGES ET CONSIGNATIONS"_s;
    DocumentPdf doc = document(f, titre);
    debut(doc, config, t, titre, ligneDate(jour));
    doc.table(table).espace(6).texte(ligneCompte(lignes.size()), styleCompte(t.compte));
    return doc.pdf();
}

QByteArray performance(const QList<PerformanceClient> &lignes, const ConfigCave &config,
                       const FormatPdf &f, const QDate &du, const QDate &au) {
    const bool large = f.auMoinsLarge(FormatPdf::hauteurA4);
    const Tailles t = large ? Tailles{18, 11, 9.5, 9, 22, 3} : Tailles{14, 9, 8, 7.5, 22, 3};
    const qreal periode = large ? 10 : 8;
    const qreal totauxTaille = large ? 10 : 8.5;
    const qreal m = large ? 70 : 58, r = large ? 65 : 54;
    // Eight widths go to the fixed columns: rank, phone, sales count, then two amount columns (m)
    // and three of width r. Client is the flexible column with an 80-point minimum.
    const QList<qreal> w = ajusterLargeurs(
        {large ? 32.0 : 26.0, large ? 64.0 : 52.0, large ? 48.0 : 38.0, m, m, r, r, r},
        largeurUtile(f), 80);

    TablePdf table = tableNoire(t.table, t.padding);
    table.style().repeterEntete = false;
    table.colonneFixe(w[0], Qt::AlignHCenter)
        .colonne(1)
        .colonneFixe(w[1], Qt::AlignHCenter)
        .colonneFixe(w[2], Qt::AlignHCenter);
    // Widths 3 to 7 go to Total achats, Payé, Reste période, Solde actuel and Panier moyen.
    for (int i = 3; i < 8; ++i)
        table.colonneFixe(w[i], Qt::AlignRight);
    // Printed once, at the top of the table only, on one line: a heading wider than its
    // column shrinks rather than wrap or lose a letter.
    QList<CellulePdf> entete;
    // Nine headings for eight fixed columns and the flexible client column.
    for (const QString &h : {u"Rang"_s, u"Client"_s, u"Téléphone"_s, u"Ventes"_s, u"Total achats"_s,
                             u"Payé"_s, u"Reste période"_s, u"Solde actuel"_s, u"Panier moyen"_s}) {
        CellulePdf c = CellulePdf(h).enGras().surFond(kFondEntetePerformance);
        c.maxLignes = 1;
        entete << c;
    }
    table.entete(entete);

    double total = 0, paye = 0;
    for (const PerformanceClient &p : lignes) {
        QList<CellulePdf> r{CellulePdf(QString::number(p.rang)),
                            cellule(p.nom, Qt::AlignLeft, true),
                            CellulePdf(p.telephone),
                            CellulePdf(QString::number(p.nbVentes)),
                            cellule(montant(p.montantTotal), Qt::AlignRight, true),
                            CellulePdf(montant(p.montantPaye)),
                            CellulePdf(montant(p.reste())),
                            CellulePdf(montant(p.solde)),
                            CellulePdf(montant(p.panierMoyen))};
        // Every cell is kept to one line.
        for (CellulePdf &c : r)
            c.maxLignes = 1;
        // A name too long is cut at its cell's edge; the figures are drawn whole, smaller.
        r[1].rogner = true;
        // Only the name cell is cut at its edge; the other cells keep their single line by
        // shrinking.
        table.ligne(r);
        total += p.montantTotal;
        paye += p.montantPaye;
    }

    const QString titre = u"PERFORMANCE DES CLIENTS"_s;
    DocumentPdf doc = document(f, titre);
    // Built by hand here instead of through debut, so the right-hand cell can show the period at
    // its own size.
    EnteteCavePdf{t.nom, t.ligne}.ajouter(doc, config);
    doc.espace(5);
    CellulePdf droite(u"Du "_s + du.toString(u"dd/MM/yyyy"_s) + u" au "_s +
                      au.toString(u"dd/MM/yyyy"_s));
    droite.taille = periode;
    doc.table(EnteteCavePdf::ligneGaucheDroite(cellule(titre, Qt::AlignLeft, true), droite, t.ligne,
                                               3, 2));
    doc.espace(8).table(table).espace(8);
    CellulePdf compte(ligneCompte(lignes.size()));
    compte.taille = t.compte;
    const QString espace(4, QChar(0x2003)); // about 20 points at these sizes
    // The footer gives the period's total, the amount paid and what remains (total − paid),
    // separated by the em spaces.
    doc.table(EnteteCavePdf::ligneGaucheDroite(compte,
                                               cellule(u"Total : "_s + montant(total) + u" FCFA"_s +
                                                           espace + u"Payé : "_s + montant(paye) +
                                                           u" FCFA"_s + espace + u"Reste : "_s +
                                                           montant(total - paye) + u" FCFA"_s,
                                                       Qt::AlignRight, true),
                                               totauxTaille, 1, 5));
    return doc.pdf();
}

} // namespace ComptesPdf
