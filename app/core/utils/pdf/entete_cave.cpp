/*
 * Appends the shop's letterhead to a DocumentPdf as centred black lines in call order: name in
 * capitals and bold, letterhead text, address, telephones (each skipped when empty), then a
 * 1.5-point rule.
 */
#include "entete_cave.h"

#include "document_pdf.h"
#include "models/config_cave.h"

#include <QStringList>

namespace {

// No space after a line, so the gaps between lines come only from the espace() calls and
// EspacesEntete alone sets them.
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

QString telephonesCave(const ConfigCave &c) {
    QStringList telephones;
    for (const QString &n : {c.telephone, c.mobile1, c.mobile2, c.mobile3})
        if (!n.isEmpty())
            telephones << n;
    return telephones.join(QStringLiteral(" - "));
}

void ajouterEnteteCave(DocumentPdf &doc, const ConfigCave &c, qreal tailleNom, qreal tailleLigne,
                       const EspacesEntete &e) {
    doc.texte(c.nom.toUpper(), centre(tailleNom, true));
    if (!c.enteteFacture.isEmpty())
        doc.espace(e.avantEntete).texte(c.enteteFacture, centre(tailleLigne));
    if (!c.adresse.isEmpty()) {
        QString adresse = c.adresse;
        // A town is printed only when there is an address to join it to.
        if (!c.ville.isEmpty())
            adresse += QStringLiteral(" - ") + c.ville;
        doc.espace(e.avantLigne).texte(adresse, centre(tailleLigne));
    }
    const QString telephones = telephonesCave(c);
    if (!telephones.isEmpty())
        doc.espace(e.avantLigne).texte(telephones, centre(tailleLigne));
    doc.espace(e.avantFilet).filet(1.5, Qt::black);
}
