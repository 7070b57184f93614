/*
 * Builds the customer movement history as PDF bytes and names the file it is saved or printed
 * under. construireMouvementsPdf takes its page format from a name. It writes the shop header, the
 * title with the period, and the customer line with the balance. Then it adds one table row per
 * movement, summing the ordered and paid amounts as it goes, and ends with both totals.
 * nomFichierMouvements builds the name from the customer's name and the two days of the period.
 */
#include "mouvements_client_pdf.h"

#include "core/utils/formatters.h"
#include "core/utils/lecture.h"
#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/entete_cave_pdf.h"

using namespace Qt::StringLiterals;

namespace {

// Turns the stored type keys into printed labels; a key outside the three is printed as stored.
QString typeLisible(const QString &type) {
    if (type == u"vente"_s)
        return u"Vente"_s;
    if (type == u"versement"_s)
        return u"Versement"_s;
    if (type == u"retour"_s)
        return u"Retour"_s;
    return type;
}

// Zero and negative amounts give an empty cell, so a movement with nothing ordered shows a blank
// Commande cell rather than 0.
QString montantOuVide(double m) {
    return m > 0.0 ? Formatters::nombre(m) : QString();
}

} // namespace

// Example: a customer named "A b/c" gives the name part "A_bc", because the blank becomes "_" and
// the slash is dropped. The days follow in dd-MM-yyyy, separated by "_".
QString nomFichierMouvements(const QString &nomClient, const QDate &debut, const QDate &fin) {
    // A name must never carry a path or a character a file system refuses.
    QString nom;
    for (const QChar c : nomClient) {
        if (c.isSpace())
            nom += u'_';
        else if (c.isLetterOrNumber() || c == u'_' || c == u'-')
            nom += c;
    }
    return u"Mouvements_"_s + nom + u"_"_s + debut.toString(u"dd-MM-yyyy"_s) + u"_"_s +
           fin.toString(u"dd-MM-yyyy"_s);
}

QByteArray construireMouvementsPdf(const MouvementsClientPdfArgs &a, const QString &format) {
    FormatPdf f = FormatPdf::depuisNom(format);
    f.marges = QMarginsF(22, 22, 22, 22);
    // Formats at least as wide as A4 take the larger value of every "grand ?" choice below;
    // narrower ones take the smaller.
    const bool grand = f.auMoinsLarge(FormatPdf::largeurA4);
    DocumentPdf doc(f);
    doc.setNumerotation(false);
    doc.setTitre(u"Historique des mouvements"_s);

    EnteteCavePdf entete;
    entete.tailleNom = grand ? 18 : 14;
    entete.tailleLigne = grand ? 11 : 9;
    entete.ajouter(doc, a.config);

    const qreal tailleInfo = grand ? 10 : 8;
    doc.espace(5);
    doc.table(EnteteCavePdf::ligneGaucheDroite(
        CellulePdf::enTaille(u"HISTORIQUE DES MOUVEMENTS"_s, grand ? 11 : 9, true),
        CellulePdf::enTaille(u"Du "_s + a.debut.toString(u"dd/MM/yyyy"_s) + u" au "_s +
                                 a.fin.toString(u"dd/MM/yyyy"_s),
                             tailleInfo),
        grand ? 11 : 9));
    doc.espace(4);
    // The phone is added only when it is known, so a customer without one shows no empty "Tél."
    // label.
    QString client = u"Client : "_s + a.client.nom;
    if (!a.client.telephone.isEmpty())
        client += u"   Tél. : "_s + a.client.telephone;
    doc.table(EnteteCavePdf::ligneGaucheDroite(
        CellulePdf::enTaille(client, tailleInfo),
        CellulePdf::enTaille(
            u"Ardoise : "_s +
                (a.soldeLu ? Formatters::nombre(a.client.solde) + u" FCFA"_s : Lecture::tiret()),
            tailleInfo, true),
        tailleInfo, 2, 1));
    doc.espace(8);

    // Commande and Versement share the Type column's width. Description is the only column with no
    // fixed width.
    const qreal large = grand ? 62 : 52;
    TablePdf t;
    t.colonneFixe(grand ? 105 : 88, Qt::AlignHCenter)
        .colonneFixe(large, Qt::AlignHCenter)
        .colonne(1)
        .colonneFixe(large, Qt::AlignRight)
        .colonneFixe(large, Qt::AlignRight);
    StyleTablePdf &s = t.style();
    s.taillePolice = grand ? 9.5 : 8;
    s.marge = 4;
    s.texte = Qt::black;
    s.bordure = Qt::black;
    s.zebre = QColor();
    s.espaceAvant = 0;
    s.espaceApres = 0;
    // The heading row is printed once, at the top of the table only.
    QList<CellulePdf> titres;
    // Each heading is aligned like its column's values, so the amount headings sit right-aligned
    // over their figures.
    const QList<std::pair<QString, Qt::Alignment>> entetes{{u"Date et heure"_s, Qt::AlignHCenter},
                                                           {u"Type"_s, Qt::AlignHCenter},
                                                           {u"Description"_s, Qt::AlignLeft},
                                                           {u"Commande"_s, Qt::AlignRight},
                                                           {u"Versement"_s, Qt::AlignRight}};
    for (const auto &[h, al] : entetes)
        titres.append(CellulePdf(h).enGras().surFond(QColor(0xE0, 0xE0, 0xE0)).alignee(al));
    t.ligne(titres);
    // The totals are summed from the same rows that are printed, so they match the table even
    // where montantOuVide leaves a cell blank.
    double commande = 0.0;
    double verse = 0.0;
    for (const MouvementClient &m : a.mouvements) {
        commande += m.commande;
        verse += m.verse;
        t.ligne(QList<CellulePdf>{CellulePdf(m.createdAt.toString(u"dd/MM/yyyy HH:mm"_s)),
                                  CellulePdf(typeLisible(m.type)), CellulePdf(m.description),
                                  CellulePdf(montantOuVide(m.commande)).enGras(),
                                  CellulePdf(montantOuVide(m.verse)).enGras()});
    }
    doc.table(t);

    const qreal tailleTotal = grand ? 10 : 8.5;
    doc.espace(8);
    // The count on the left is the number of movements passed in, the same rows as the table.
    doc.table(EnteteCavePdf::ligneGaucheDroite(
        CellulePdf::enTaille(u"%1 mouvement(s)"_s.arg(a.mouvements.size()), grand ? 9 : 7.5),
        CellulePdf::enTaille(u"Total Commande : "_s + Formatters::nombre(commande) + u" FCFA"_s,
                             tailleTotal, true),
        tailleTotal));
    StyleTexte st;
    st.taille = tailleTotal;
    st.gras = true;
    st.alignement = Qt::AlignRight;
    st.couleur = Qt::black;
    st.espaceApres = 0;
    // Total Versement goes on its own right-aligned line below Total Commande, 3 units lower, in
    // the same size and weight.
    doc.espace(3).texte(u"Total Versement : "_s + Formatters::nombre(verse) + u" FCFA"_s, st);
    return doc.pdf();
}
