#pragma once

#include <QString>

class DocumentPdf;
struct ConfigCave;

// The shop's letterhead at the top of its documents: name in capitals, letterhead line,
// address and town, telephones, then a thick rule; all black and centred.
struct EspacesEntete {
    qreal avantEntete = 4; // before the letterhead line
    qreal avantLigne = 3;  // before the address and the telephones
    qreal avantFilet = 6;
};

void ajouterEnteteCave(DocumentPdf &doc, const ConfigCave &cave, qreal tailleNom, qreal tailleLigne,
                       const EspacesEntete &espaces = EspacesEntete());

// The shop's non-empty telephone numbers joined by " - ".
QString telephonesCave(const ConfigCave &cave);
