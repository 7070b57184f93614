#pragma once

#include "core/utils/pdf/table_pdf.h"
#include "models/parametres/config_cave.h"

class DocumentPdf;

// The shop's header that the printed lists open with, centred, in black: the name in capitals
// and bold, the invoice header text, the address with its town, the telephone numbers, then a
// thick rule. Lines whose fields are empty are left out.
struct EnteteCavePdf {
    qreal tailleNom = 16;
    qreal tailleLigne = 10;
    qreal espaceEntete = 4; // above the invoice header text
    qreal espaceLigne = 3;  // above the address and the telephone lines
    qreal espaceFilet = 6;  // above the rule

    void ajouter(DocumentPdf &doc, const ConfigCave &config) const;
    // "adresse - ville", the address alone without a town, empty without an address.
    static QString adresse(const ConfigCave &config);
    // The non-empty numbers among telephone and the three mobiles, joined by " - ".
    static QString telephones(const ConfigCave &config);
    // One line with `gauche` at the left and `droite` at the right: a borderless table whose
    // two sides share the width in the proportion of their weights.
    static TablePdf ligneGaucheDroite(const CellulePdf &gauche, const CellulePdf &droite,
                                      qreal taille, qreal poidsGauche = 1, qreal poidsDroite = 1);
};
