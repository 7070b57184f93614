#pragma once

#include "screens/fournisseur/versements_pdf.h"

#include <QtGlobal>

class DocumentPdf;

// The foot of each page of the supplier payments list: a black rule, then "Total débits"
// and "Total paiements" (labels in the regular face, amounts in bold) at the left, and
// "Solde restant dû" over the balance at the right. The totals are those of the whole list.
struct PiedVersementsPdf {
    qreal tailleTotaux = 10;
    qreal tailleLibelleSolde = 9;
    qreal tailleSolde = 13;

    void ajouter(DocumentPdf &doc, const TotauxVersements &totaux) const;
};
