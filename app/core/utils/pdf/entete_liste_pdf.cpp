#include "entete_liste_pdf.h"

#include "document_pdf.h"
#include "models/config_cave.h"

#include <QStringList>

namespace {

const QColor noir(Qt::black);

StyleTexte centre(qreal taille, bool gras = false) {
    StyleTexte s;
    s.taille = taille;
    s.gras = gras;
    s.alignement = Qt::AlignHCenter;
    s.couleur = noir;
    s.espaceApres = 0;
    return s;
}

} // namespace

void EnteteListePdf::cave(DocumentPdf &doc, const ConfigCave &c, qreal tailleNom,
                          qreal tailleLignes) {
    doc.texte(c.nom.toUpper(), centre(tailleNom, true));
    if (!c.enteteFacture.isEmpty())
        doc.espace(3).texte(c.enteteFacture, centre(tailleLignes));
    if (!c.adresse.isEmpty()) {
        QString adresse = c.adresse;
        if (!c.ville.isEmpty())
            adresse += QStringLiteral(" - ") + c.ville;
        doc.espace(2).texte(adresse, centre(tailleLignes));
    }
    QStringList telephones;
    for (const QString &n : {c.telephone, c.mobile1, c.mobile2, c.mobile3})
        if (!n.isEmpty())
            telephones << n;
    if (!telephones.isEmpty())
        doc.espace(2).texte(telephones.join(QStringLiteral(" - ")), centre(tailleLignes));
    doc.espace(5).filet(1.5, noir);
}

TablePdf EnteteListePdf::ligneTitre(const QString &titre, const QDateTime &quand, qreal tailleTitre,
                                    qreal tailleDate) {
    // A borderless table of two cells.
    TablePdf l;
    l.colonne(1).colonne(1, Qt::AlignRight);
    StyleTablePdf &s = l.style();
    s.bordures = StyleTablePdf::Bordures::Aucune;
    s.zebre = QColor();
    s.marge = 0;
    s.espaceAvant = 0;
    s.espaceApres = 0;
    s.texte = noir;
    s.taillePolice = tailleDate;
    CellulePdf cellule(titre);
    cellule.gras = true;
    cellule.taille = tailleTitre;
    l.ligne({cellule, CellulePdf(QStringLiteral("Imprimé le ") +
                                 quand.toString(QStringLiteral("dd/MM/yyyy HH:mm")))});
    return l;
}
