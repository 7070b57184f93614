/*
 * Builds two PDFs: one transfer note, and a list of several notes. genererBon picks the page
 * format and font sizes, then adds blocks to a DocumentPdf in order: cave header, title, number
 * and date, an optional cancellation line, the two parties, the framed lines table with its total
 * row, the full-packaging and carrier section, three signature columns and the legal mentions. The
 * helpers give DocumentPdf two functions per block: one for its height and one for its drawing.
 * Both rebuild the layout from the same inputs, so the measured height and the drawing agree.
 * genererListe puts each note on one table row and ends with a totals line.
 */
#include "transfert_pdf.h"

#include "core/utils/formatters.h"
#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/entete_cave_pdf.h"
#include "core/utils/pdf/mise_en_page_pdf.h"
#include "core/utils/pdf/pdf_font.h"

#include <QDateTime>
#include <QPainter>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

const QColor kNoir(Qt::black);
const QColor kGrisEntete(224, 224, 224);
const QColor kGrisTotal(238, 238, 238);
// Grey for every cell of a cancelled note in the list, except its status cell; red for the ANNULÉ
// line on a note.
const QColor kGrisAnnule(117, 117, 117);
const QColor kRougeAnnule(198, 40, 40);

// Font sizes in points, in field order: the cave's name, header lines, the note's title, table
// cells and section headings. genererBon uses {20,12,14,11,10} on pages at least A4 wide, else
// {16,10,12,9,8}.
struct Tailles {
    qreal nom, ligne, titre, cellule, rubrique;
};

// No date gives an empty text, so a note without createdAt shows an empty Date cell in the list.
QString dateHeure(const std::optional<QDateTime> &d) {
    return d ? d->toString(u"dd/MM/yyyy HH:mm"_s) : QString();
}

// espaceApres is 0, so the gaps between blocks are only those passed to doc.espace before each
// block.
StyleTexte style(qreal taille, bool gras = false, Qt::Alignment alignement = Qt::AlignHCenter,
                 const QColor &couleur = kNoir) {
    StyleTexte s;
    s.taille = taille;
    s.gras = gras;
    s.alignement = alignement;
    s.couleur = couleur;
    s.espaceApres = 0;
    return s;
}

// A table framed in thin black lines with a light grey bold header row.
TablePdf tableCadree(qreal taille, qreal marge) {
    // No space before or after, for the same reason as in style: callers place their own gaps.
    TablePdf t;
    StyleTablePdf &s = t.style();
    s.taillePolice = taille;
    s.marge = marge;
    s.texte = kNoir;
    s.fondEntete = kGrisEntete;
    s.texteEntete = kNoir;
    s.zebre = QColor();
    s.bordure = kNoir;
    s.epaisseurBordure = 0.5;
    s.espaceAvant = 0;
    s.espaceApres = 0;
    return t;
}

// A run of texts stacked in a column: each with its font, its gap above and a cap on its
// lines (0: none).
struct Morceau {
    QString texte;
    bool gras = false;
    qreal taille = 0;
    qreal avant = 0;
    int maxLignes = 0;
    qreal hauteurFixe = 0; // a box of that height instead of the text's own
};

struct Colonne {
    QList<Morceau> morceaux;
    Qt::Alignment alignement = Qt::AlignLeft;
    bool filetFinal = false; // a 0.5 pt rule under the column (signature line)
};

// One measured piece: its cut lines, its font, its top within the column and the height it takes.
struct Place {
    QList<MiseEnPagePdf::LigneTexte> lignes;
    QFont police;
    qreal y = 0;
    qreal hauteur = 0;
};

// Stacks the pieces downward: each adds its gap, then its height, which is the fixed box if set,
// else the cut lines' height. total is the column's height, plus 0.5 when a rule closes it.
QList<Place> mesurer(const MiseEnPagePdf &mp, const Colonne &c, qreal largeur, qreal &total) {
    QList<Place> places;
    qreal y = 0;
    for (const Morceau &m : c.morceaux) {
        Place p;
        p.police = mp.police(m.gras, m.taille);
        p.lignes = mp.couper(m.texte, p.police, largeur, m.maxLignes);
        y += m.avant;
        p.y = y;
        p.hauteur = m.hauteurFixe > 0 ? m.hauteurFixe : MiseEnPagePdf::hauteur(p.lignes);
        y += p.hauteur;
        places.append(p);
    }
    total = y + (c.filetFinal ? 0.5 : 0);
    return places;
}

// Columns side by side: each takes a share (`parts`, 0 for an equal share of what the
// fixed ones leave) with `ecart` points between them.
void colonnes(DocumentPdf &doc, const QList<Colonne> &cols, qreal ecart,
              const QList<qreal> &largeursFixes = {}) {
    // Removes the gaps from the zone width, then each fixed width, and splits the rest evenly
    // among the free columns. QList::value gives 0 past the list's end, so missing entries count
    // as free. qMax avoids dividing by zero when all are fixed. Example: a 555 pt zone, three free
    // columns, gap 24: (555 − 48) / 3 = 169 each.
    auto largeurs = [cols, ecart, largeursFixes](const MiseEnPagePdf &mp) {
        qreal reste = mp.zone().width() - ecart * (cols.size() - 1);
        int libres = 0;
        for (qsizetype i = 0; i < cols.size(); ++i) {
            if (largeursFixes.value(i) > 0)
                reste -= largeursFixes.value(i);
            else
                ++libres;
        }
        QList<qreal> l;
        for (qsizetype i = 0; i < cols.size(); ++i)
            l << (largeursFixes.value(i) > 0 ? largeursFixes.value(i) : reste / qMax(1, libres));
        return l;
    };
    // The block's height is that of its tallest column.
    auto hauteur = [cols, largeurs](const MiseEnPagePdf &mp) {
        const QList<qreal> l = largeurs(mp);
        qreal h = 0;
        for (qsizetype i = 0; i < cols.size(); ++i) {
            qreal t = 0;
            mesurer(mp, cols[i], l[i], t);
            h = qMax(h, t);
        }
        return h;
    };
    // Measures every column again with the same widths. It captures lines, widths and heights by
    // value, so the painting closure keeps its own copy.
    doc.dessin(hauteur, [cols, ecart, largeurs](const MiseEnPagePdf &mp, const QRectF &cadre) {
        const QList<qreal> l = largeurs(mp);
        QList<QList<Place>> toutes;
        QList<qreal> hauteurs;
        for (qsizetype i = 0; i < cols.size(); ++i) {
            qreal t = 0;
            toutes << mesurer(mp, cols[i], l[i], t);
            hauteurs << t;
        }
        return DocumentPdf::Dessin([=](QPainter &p) {
            qreal x = cadre.left();
            for (qsizetype i = 0; i < cols.size(); ++i) {
                for (const Place &pl : toutes[i])
                    MiseEnPagePdf::dessiner(p, pl.lignes, pl.police, kNoir,
                                            QRectF(x, cadre.top() + pl.y, l[i], pl.hauteur),
                                            cols[i].alignement);
                if (cols[i].filetFinal) {
                    // The 0.5 pt pen is centred on y, so drawing 0.25 above the total puts the
                    // rule's lower edge on the column's bottom.
                    const qreal y = cadre.top() + hauteurs[i] - 0.25;
                    p.setPen(QPen(kNoir, 0.5));
                    p.drawLine(QPointF(x, y), QPointF(x + l[i], y));
                }
                x += l[i] + ecart;
            }
        });
    });
}

// A label, then the value in bold 2 pt lower, cut to 2 lines, with a dash when empty. An optional
// phone line follows 1 pt lower. droite aligns the whole column to the right.
Colonne bloc(const QString &libelle, const QString &valeur, const Tailles &t, bool droite = false,
             const QString &telephones = QString()) {
    Colonne c;
    c.alignement = droite ? Qt::AlignRight : Qt::AlignLeft;
    c.morceaux << Morceau{libelle, false, t.cellule};
    c.morceaux << Morceau{valeur.isEmpty() ? u"—"_s : valeur, true, t.cellule, 2};
    if (!telephones.isEmpty())
        c.morceaux << Morceau{u"Tél. : "_s + telephones, false, t.cellule, 1};
    return c;
}

Colonne signature(const QString &libelle, const QString &nom, const Tailles &t) {
    Colonne c;
    c.morceaux << Morceau{libelle, false, t.cellule};
    // The name is cut to 2 lines inside a fixed box 2.6 cell sizes tall. The empty piece 24 pt
    // below is near zero in height and only pushes the rule down to leave room to sign. With cells
    // of 11: label + 4 + 28.6 + 24 + 0.001 + 0.5.
    c.morceaux << Morceau{nom, true, t.cellule, 4, 2, 2.6 * t.cellule};
    c.morceaux << Morceau{QString(), false, t.cellule, 24, 0, 0.001};
    c.filetFinal = true;
    return c;
}

// The row under the lines: on the left the full packaging per name under its heading, on
// the right (an equal share, 16 pt apart) the carrier text.
struct SectionPleins {
    struct Texte {
        QList<MiseEnPagePdf::LigneTexte> lignes;
        QFont police;
        QRectF cadre; // relative to the section's top left
        Qt::Alignment alignement = Qt::AlignLeft;
    };
    QList<Texte> textes;
    qreal hauteur = 0;

    // Lays out every text once, so the height function and the drawing build identical sections.
    // Without notes the left side takes the full width. With notes, each side gets (width − 16) /
    // 2. Example: 555 gives 269.5, and the carrier text starts at 285.5.
    SectionPleins(const MiseEnPagePdf &mp, const QList<std::pair<QString, double>> &pleins,
                  const QString &notes, const Tailles &t, bool envoi, bool grand) {
        const qreal largeur = mp.zone().width();
        const qreal gauche = notes.isEmpty() ? largeur : (largeur - 16) / 2;
        auto ajouter = [&](const QString &texte, bool gras, qreal taille, qreal x, qreal y, qreal l,
                           Qt::Alignment a = Qt::AlignLeft) {
            Texte tx;
            tx.police = mp.police(gras, taille);
            tx.lignes = mp.couper(texte, tx.police, l);
            tx.cadre = QRectF(x, y, l, MiseEnPagePdf::hauteur(tx.lignes));
            tx.alignement = a;
            textes << tx;
            return tx.cadre.height();
        };
        qreal y = 0;
        if (!pleins.isEmpty()) {
            y += ajouter(u"EMBALLAGES PLEINS "_s + (envoi ? u"EXPÉDIÉS"_s : u"REÇUS"_s) +
                             u" AVEC LES PRODUITS"_s,
                         true, t.rubrique, 0, y, gauche);
            y += 4;
            // The name column is 160 or 110 pt, capped at half the left side. Example: a left side
            // of 269.5 on a large page gives min(160, 134.75) = 134.75. The quantity takes the
            // rest.
            const qreal largeurNom = qMin(grand ? 160.0 : 110.0, gauche / 2);
            for (const auto &[nom, qte] : pleins) {
                const qreal h1 = ajouter(nom + u" :"_s, false, t.cellule, 0, y, largeurNom);
                const qreal h2 = ajouter(Formatters::quantite(qte), true, t.cellule, largeurNom, y,
                                         gauche - largeurNom);
                // Each row moves down by the taller of its name and its quantity.
                y += qMax(h1, h2);
            }
        }
        qreal yd = 0;
        if (!notes.isEmpty()) {
            const qreal x = gauche + 16;
            yd += ajouter(u"Chauffeur / Transporteur :"_s, false, t.cellule, x, yd, gauche,
                          Qt::AlignRight);
            yd += 2;
            yd += ajouter(notes, false, t.cellule, x, yd, gauche, Qt::AlignRight);
        }
        // The section is as tall as its taller side.
        hauteur = qMax(y, yd);
    }

    void dessiner(QPainter &p, const QRectF &cadre) const {
        for (const Texte &tx : textes)
            MiseEnPagePdf::dessiner(p, tx.lignes, tx.police, kNoir,
                                    tx.cadre.translated(cadre.topLeft()), tx.alignement);
    }
};

} // namespace

// An explicit format wins. Otherwise the page is A5 only when formatFacture is exactly "A5", and
// A4 for any other value. Margins are always set to 20 pt.
FormatPdf TransfertPdf::_format(const ConfigCave &cave, const std::optional<FormatPdf> &format) {
    FormatPdf f =
        format ? *format : FormatPdf::depuisNom(cave.formatFacture == u"A5"_s ? u"A5"_s : u"A4"_s);
    f.marges = QMarginsF(20, 20, 20, 20);
    return f;
}

QByteArray TransfertPdf::genererBon(const Transfert &tr, const ConfigCave &cave,
                                    const std::optional<FormatPdf> &format) {
    const FormatPdf f = _format(cave, format);
    const bool grand = f.auMoinsLarge(FormatPdf::largeurA4);
    const Tailles t = grand ? Tailles{20, 12, 14, 11, 10} : Tailles{16, 10, 12, 9, 8};
    const bool envoi = tr.estEnvoi();

    DocumentPdf doc(f);
    doc.setPolices(loadPdfFont(false), loadPdfFont(true));
    doc.setNumerotation(false);
    doc.setTitre(tr.numeroBon());

    EnteteCavePdf{t.nom, t.ligne}.ajouter(doc, cave);
    doc.espace(6).texte(tr.titreBon(), style(t.titre, true));
    // A note without createdAt shows the time of printing.
    const QString quand =
        dateHeure(tr.createdAt ? tr.createdAt : std::optional(QDateTime::currentDateTime()));
    doc.espace(3).texte(u"N° "_s + tr.numeroBon() + u"  —  "_s + quand, style(t.ligne));
    // The date and the agent are added to the cancellation line only when known.
    if (tr.estAnnule()) {
        QString annule = u"ANNULÉ"_s;
        if (tr.annuleAt)
            annule += u" le "_s + dateHeure(tr.annuleAt);
        if (!tr.annuleAgentNomCache.isEmpty())
            annule += u" par "_s + tr.annuleAgentNomCache;
        doc.espace(4).texte(annule, style(t.ligne, true, Qt::AlignHCenter, kRougeAnnule));
    }

    // The two parties.
    doc.espace(8);
    // When sending, the cave is the sender and the depot the recipient. On a reception, the depot
    // is the source and the right column holds the received note's number, shown as a dash when
    // empty.
    if (envoi)
        colonnes(doc,
                 {bloc(u"Expéditeur :"_s, cave.nom, t, false, EnteteCavePdf::telephones(cave)),
                  bloc(u"Destinataire :"_s, tr.depotNomCache, t, true, tr.depotTelephone)},
                 16);
    else
        colonnes(doc,
                 {bloc(u"Reçu de :"_s, tr.depotNomCache, t, false, tr.depotTelephone),
                  bloc(u"Bon d'origine N° :"_s, tr.bonOrigine, t, true)},
                 16);

    // The lines.
    TablePdf lignes = tableCadree(t.cellule, 4);
    // Unit and quantity have fixed widths (160/80 on large pages, 120/60 otherwise); the
    // designation takes what is left.
    lignes.colonne(1)
        .colonneFixe(grand ? 160 : 120, Qt::AlignHCenter)
        .colonneFixe(grand ? 80 : 60, Qt::AlignHCenter);
    lignes.entete(QStringList{tr.estProduits() ? u"Produit"_s : u"Emballage vide"_s, u"Unité"_s,
                              u"Quantité"_s});
    for (const TransfertLigne &l : tr.lignes)
        lignes.ligne(QStringList{l.designation, l.unite, Formatters::quantite(l.quantite)});
    const qsizetype n = tr.lignes.size();
    // Counts lines, not quantities; "s" appears from 2 on, so 0 or 1 reads "article".
    lignes.ligne(
        {CellulePdf(u"TOTAL  ("_s + QString::number(n) + u" article"_s + (n >= 2 ? u"s"_s : u""_s) +
                    u")"_s)
             .enGras()
             .surFond(kGrisTotal),
         CellulePdf().surFond(kGrisTotal),
         CellulePdf(Formatters::quantite(tr.totalQuantite())).enGras().surFond(kGrisTotal)});
    doc.espace(10).table(lignes);

    // Full packaging that left with the drinks, and the carrier.
    const QList<std::pair<QString, double>> pleins =
        tr.estProduits() ? tr.emballagesPleins() : QList<std::pair<QString, double>>();
    // The section is left out entirely when it has nothing to show.
    if (!pleins.isEmpty() || !tr.notes.isEmpty())
        doc.espace(10).dessin(
            [=](const MiseEnPagePdf &mp) {
                return SectionPleins(mp, pleins, tr.notes, t, envoi, grand).hauteur;
            },
            [=](const MiseEnPagePdf &mp, const QRectF &cadre) {
                const SectionPleins s(mp, pleins, tr.notes, t, envoi, grand);
                // The section is copied into the painting closure together with its frame.
                return DocumentPdf::Dessin([s, cadre](QPainter &p) { s.dessiner(p, cadre); });
            });

    doc.espace(28);
    // Three signatures 24 pt apart. The left one falls back to the cave's name when the agent's
    // name is empty. The carrier's is left blank.
    colonnes(doc,
             {signature(envoi ? u"Expéditeur"_s : u"Reçu par"_s,
                        tr.agentNomCache.isEmpty() ? cave.nom : tr.agentNomCache, t),
              signature(u"Transporteur"_s, QString(), t),
              signature(envoi ? u"Réceptionnaire"_s : u"Livré par"_s, tr.depotNomCache, t)},
             24);

    // The legal mentions, under a rule, appear only when the cave has some.
    if (!cave.mentionsLegales.isEmpty())
        doc.espace(16).filet(0.5, kNoir).espace(4).texte(cave.mentionsLegales, style(t.rubrique));
    return doc.pdf();
}

QByteArray TransfertPdf::genererListe(const ConfigCave &cave, const FormatPdf &format,
                                      const QString &periode, const QString &titre,
                                      const QList<Transfert> &transferts) {
    FormatPdf f = format;
    f.marges = QMarginsF(20, 20, 20, 20);
    // The direction comes from the first note and sets the party column's heading and whether the
    // origin column appears. An empty list is treated as sending.
    const bool envoi = transferts.isEmpty() || transferts.first().estEnvoi();

    DocumentPdf doc(f);
    doc.setPolices(loadPdfFont(false), loadPdfFont(true));
    doc.setNumerotation(false);
    doc.setTitre(titre);
    EnteteCavePdf{16, 10}.ajouter(doc, cave);

    // Title on the left, period on the right.
    TablePdf ligneTitre = tableCadree(10, 0);
    // A table without borders puts the bold 12 pt title on the left and the period on the right.
    ligneTitre.style().bordures = StyleTablePdf::Bordures::Aucune;
    ligneTitre.colonne(1).colonne(1, Qt::AlignRight);
    CellulePdf cTitre(titre);
    cTitre.gras = true;
    cTitre.taille = 12;
    ligneTitre.ligne({cTitre, CellulePdf(periode)});
    doc.espace(4).table(ligneTitre);

    TablePdf table = tableCadree(9, 3);
    // Fixed widths go to the date (84), the number (72), the origin note (70, receptions only),
    // the quantity (50) and the status (48). The party and article columns share the rest. The
    // headings are appended in the same order as the columns.
    table.colonneFixe(84).colonneFixe(72).colonne(2);
    QStringList entetes{u"Date"_s, u"N° bon"_s, envoi ? u"Destinataire"_s : u"Provenance"_s};
    if (!envoi) {
        table.colonneFixe(70);
        entetes << u"Bon d'origine"_s;
    }
    table.colonne(3).colonneFixe(50, Qt::AlignRight).colonneFixe(48, Qt::AlignHCenter);
    entetes << u"Articles"_s << u"Qté"_s << u"Statut"_s;
    table.entete(entetes);

    int valides = 0;
    int annules = 0;
    double quantite = 0;
    for (const Transfert &tr : transferts) {
        QStringList articles;
        for (const TransfertLigne &l : tr.lignes)
            articles << l.designation + u" × "_s + Formatters::quantite(l.quantite);
        QStringList textes{dateHeure(tr.createdAt), tr.numeroBon(), tr.depotNomCache};
        if (!envoi)
            textes << tr.bonOrigine;
        textes << articles.join(u", "_s) << Formatters::quantite(tr.totalQuantite());
        QList<CellulePdf> cellules;
        for (const QString &texte : textes) {
            CellulePdf c(texte);
            // Cancelled notes are greyed and struck through; their status cell is added
            // afterwards, unstyled.
            if (tr.estAnnule()) {
                c.couleur = kGrisAnnule;
                c.barre = true;
            }
            cellules << c;
        }
        cellules << CellulePdf(tr.estAnnule() ? u"Annulé"_s : u"Validé"_s);
        table.ligne(cellules);
        // Only validated notes add to the quantity. Example: validated notes of 12 and 8 and one
        // cancelled note of 5 give "2 bon(s) validé(s)", a quantity of 20 and "1 annulé(s)".
        if (tr.estAnnule()) {
            ++annules;
        } else {
            ++valides;
            quantite += tr.totalQuantite();
        }
    }
    doc.espace(8).table(table);

    QString totaux = QString::number(valides) + u" bon(s) validé(s) — "_s +
                     Formatters::quantite(quantite) + u" unité(s)"_s;
    if (annules > 0)
        totaux += u" — "_s + QString::number(annules) + u" annulé(s)"_s;
    doc.espace(8).texte(totaux, style(10, true, Qt::AlignLeft));
    return doc.pdf();
}
