/*
 * Lays out the shop's header on a DocumentPdf from the struct's sizes and gaps. Static helpers
 * build the address line, the telephone line and a two-sided line table. ajouter writes a line
 * only when its field or helper gives text, so empty config fields leave neither a line nor its
 * gap.
 */
#include "entete_cave_pdf.h"

#include "core/utils/pdf/document_pdf.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

StyleTexte centre(qreal taille, bool gras = false) {
    StyleTexte s;
    s.taille = taille;
    s.gras = gras;
    s.alignement = Qt::AlignHCenter;
    s.couleur = Qt::black;
    s.espaceApres = 0;
    return s;
}

} // namespace

QString EnteteCavePdf::adresse(const ConfigCave &c) {
    if (c.adresse.isEmpty())
        return QString();
    // For example, "Rue 4" with town "Dakar" gives "Rue 4 - Dakar".
    return c.ville.isEmpty() ? c.adresse : c.adresse + u" - "_s + c.ville;
}

QString EnteteCavePdf::telephones(const ConfigCave &c) {
    QStringList numeros;
    // The order is fixed: the landline first, then the three mobiles. With only mobile2 set, the
    // result is that number alone, with no separator.
    for (const QString &n : {c.telephone, c.mobile1, c.mobile2, c.mobile3})
        if (!n.isEmpty())
            numeros << n;
    return numeros.join(u" - "_s);
}

void EnteteCavePdf::ajouter(DocumentPdf &doc, const ConfigCave &c) const {
    doc.texte(c.nom.toUpper(), centre(tailleNom, true));
    if (!c.enteteFacture.isEmpty())
        doc.espace(espaceEntete).texte(c.enteteFacture, centre(tailleLigne));
    if (const QString a = adresse(c); !a.isEmpty())
        doc.espace(espaceLigne).texte(a, centre(tailleLigne));
    if (const QString t = telephones(c); !t.isEmpty())
        doc.espace(espaceLigne).texte(t, centre(tailleLigne));
    doc.espace(espaceFilet).filet(1.5, Qt::black);
}

TablePdf EnteteCavePdf::ligneGaucheDroite(const CellulePdf &gauche, const CellulePdf &droite,
                                          qreal taille, qreal poidsGauche, qreal poidsDroite) {
    // A borderless table from libre(). Its right column is right-aligned, so the right cell ends
    // at the right edge of the writing area.
    TablePdf l = TablePdf::libre(taille);
    l.colonne(poidsGauche).colonne(poidsDroite, Qt::AlignRight);
    l.ligne({gauche, droite});
    return l;
}
