/*
 * Builds the head of the printed lists: the shop's block through EnteteCavePdf with tighter gaps,
 * and a title line through its two-sided table.
 */
#include "entete_liste_pdf.h"

#include "entete_cave_pdf.h"

void EnteteListePdf::cave(DocumentPdf &doc, const ConfigCave &c, qreal tailleNom,
                          qreal tailleLignes) {
    // Aggregate init fills tailleNom and tailleLigne in declaration order. The three gaps are then
    // set below the struct's defaults.
    EnteteCavePdf entete{tailleNom, tailleLignes};
    entete.espaceEntete = 3;
    entete.espaceLigne = 2;
    entete.espaceFilet = 5;
    entete.ajouter(doc, c);
}

TablePdf EnteteListePdf::ligneTitre(const QString &titre, const QDateTime &quand, qreal tailleTitre,
                                    qreal tailleDate) {
    CellulePdf cellule(titre);
    cellule.gras = true;
    cellule.taille = tailleTitre;
    return EnteteCavePdf::ligneGaucheDroite(
        cellule,
        CellulePdf(QStringLiteral("Imprimé le ") +
                   quand.toString(QStringLiteral("dd/MM/yyyy HH:mm"))),
        tailleDate);
}
