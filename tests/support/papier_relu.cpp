#include "papier_relu.h"

#include "core/utils/pdf/document_pdf.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

const QString kPoints = u"…"_s;

// `texte` drawn at 10 points in each face, one line each.
QByteArray reference(const QString &texte) {
    DocumentPdf doc;
    for (bool gras : {false, true}) {
        StyleTexte s;
        s.taille = 10;
        s.gras = gras;
        doc.texte(texte, s);
    }
    return doc.pdf();
}

} // namespace

QList<PapierRelu::Nom> PapierRelu::nom(const QString &stocke) {
    QList<Nom> noms;
    // Its first word, or the first eight letters of it: a line may break after it.
    const QString debut = stocke.left(8).section(u' ', 0, 0);
    for (int page = 0; page < _lu.pages(); ++page) {
        const QString t = _lu.texte(page);
        for (qsizetype i = t.indexOf(debut); i >= 0; i = t.indexOf(debut, i + 1)) {
            // The stored text against the printed one, blanks and line breaks aside.
            qsizetype a = i, k = 0;
            while (k < stocke.size() && a < t.size()) {
                if (stocke[k].isSpace())
                    ++k;
                else if (t[a].isSpace())
                    ++a;
                else if (t[a] == stocke[k])
                    ++a, ++k;
                else
                    break;
            }
            while (k < stocke.size() && stocke[k].isSpace())
                ++k;
            Nom n;
            n.page = page;
            n.entier = k == stocke.size();
            if (!n.entier) {
                while (a < t.size() && t[a].isSpace())
                    ++a;
                n.coupe = t.mid(a).startsWith(kPoints);
                if (n.coupe)
                    a += kPoints.size();
            }
            n.lu = t.mid(i, n.entier || n.coupe ? a - i : a - i + 12);
            // Its pieces, as the text layer separates them.
            for (qsizetype d = i; d < a;) {
                while (d < a && t[d].isSpace())
                    ++d;
                qsizetype f = d;
                while (f < a && !t[f].isSpace())
                    ++f;
                if (f > d)
                    n.morceaux.append(
                        {t.mid(d, f - d), _lu.document.getSelectionAtIndex(page, int(d), int(f - d))
                                              .boundingRectangle()});
                d = f;
            }
            noms.append(n);
            i = a > i ? a - 1 : i;
        }
    }
    return noms;
}

QList<PapierRelu::Chiffre> PapierRelu::chiffre(const QString &nombre) {
    QList<Chiffre> chiffres;
    for (int page = 0; page < _lu.pages(); ++page)
        for (const QRectF &r : _lu.cadresNombre(page, nombre))
            chiffres.append({page, r, taille(nombre, r)});
    return chiffres;
}

qreal PapierRelu::taille(const QString &texte, const QRectF &cadre) {
    return tailleLue(texte, cadre);
}

qreal tailleLue(const QString &texte, const QRectF &cadre) {
    static QHash<QString, qreal> references; // glyph height at 10 points
    if (!references.contains(texte)) {
        // The face a paper drew a text in is not told here: the larger of the two readings,
        // the faces' glyphs differing by a hair in height and the writer printing whole points.
        // A figure is found as the paper's is, its group separators read as they come.
        PdfLu ref(reference(texte));
        QList<QRectF> cadres = ref.cadresNombre(0, texte);
        const QString t = ref.texte(0);
        for (qsizetype i = t.indexOf(texte); i >= 0 && cadres.size() < 2;
             i = t.indexOf(texte, i + 1))
            cadres.append(
                ref.document.getSelectionAtIndex(0, int(i), int(texte.size())).boundingRectangle());
        qreal h = 0;
        for (const QRectF &r : cadres)
            if (r.height() > 0)
                h = h > 0 ? qMin(h, r.height()) : r.height();
        references.insert(texte, h);
    }
    const qreal h10 = references.value(texte);
    return h10 > 0 ? 10 * cadre.height() / h10 : 0;
}

ConfigCave caveDeTest(const QString &format) {
    ConfigCave c;
    c.nom = QStringLiteral("Cave du Port");
    c.adresse = QStringLiteral("Rue 12, Zone portuaire");
    c.ville = QStringLiteral("Cotonou");
    c.telephone = QStringLiteral("21 00 00 00");
    c.formatFacture = format;
    return c;
}
