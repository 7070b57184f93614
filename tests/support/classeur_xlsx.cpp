#include "classeur_xlsx.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QHash>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace ClasseurXlsx {

namespace {

void entree(QuaZip &zip, const QString &nom, const QByteArray &contenu) {
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(nom)) || f.write(contenu) != contenu.size())
        throw std::runtime_error("xlsx entry not written");
    f.close();
}

QString echapper(const QString &t) {
    return t.toHtmlEscaped();
}

} // namespace

QString reference(int colonne, int ligne) {
    QString lettres;
    for (int c = colonne + 1; c > 0; c = (c - 1) / 26)
        lettres.prepend(QChar(u'A' + (c - 1) % 26));
    return lettres + QString::number(ligne);
}

void ecrire(const QString &chemin, const QStringList &feuilles, const QStringList &partagees) {
    QuaZip zip(chemin);
    if (!zip.open(QuaZip::mdCreate))
        throw std::runtime_error("xlsx not created");
    QString types = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                    "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"_s;
    QString sheets, rels;
    const int n = static_cast<int>(feuilles.size());
    for (int i = 0; i < n; ++i) {
        // The first sheet is stored last, so that the reader must follow the relationship.
        const QString fichier = u"worksheets/sheet%1.xml"_s.arg(n - i);
        sheets += u"<sheet name=\"Feuil%1\" sheetId=\"%1\" r:id=\"rId%1\"/>"_s.arg(i + 1);
        rels += u"<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/worksheet\" Target=\"%2\"/>"_s.arg(i + 1)
                    .arg(fichier);
        entree(zip, u"xl/"_s + fichier,
               (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://"
                "schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"_s +
                feuilles.at(i) + u"</sheetData></worksheet>"_s)
                   .toUtf8());
    }
    types += u"</Types>"_s;
    entree(zip, u"[Content_Types].xml"_s, types.toUtf8());
    entree(zip, u"xl/workbook.xml"_s,
           (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas."
            "openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"http://schemas."
            "openxmlformats.org/officeDocument/2006/relationships\"><sheets>"_s +
            sheets + u"</sheets></workbook>"_s)
               .toUtf8());
    entree(zip, u"xl/_rels/workbook.xml.rels"_s,
           (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://"
            "schemas.openxmlformats.org/package/2006/relationships\">"_s +
            rels + u"</Relationships>"_s)
               .toUtf8());
    QString sst =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas."
        "openxmlformats.org/spreadsheetml/2006/main\" count=\"%1\">"_s.arg(partagees.size());
    for (const QString &s : partagees)
        sst += u"<si><t xml:space=\"preserve\">"_s + echapper(s) + u"</t></si>"_s;
    sst += u"</sst>"_s;
    entree(zip, u"xl/sharedStrings.xml"_s, sst.toUtf8());
    zip.close();
    if (zip.getZipError() != 0)
        throw std::runtime_error("xlsx not closed");
}

void ecrireTableau(const QString &chemin, const QList<QStringList> &lignes) {
    QStringList partagees;
    QHash<QString, int> index;
    QString donnees;
    for (int r = 0; r < lignes.size(); ++r) {
        donnees += u"<row r=\"%1\">"_s.arg(r + 1);
        const QStringList &cellules = lignes.at(r);
        for (int c = 0; c < cellules.size(); ++c) {
            const QString &v = cellules.at(c);
            if (v.isEmpty())
                continue;
            bool nombre = false;
            v.toDouble(&nombre);
            if (nombre) {
                donnees += u"<c r=\"%1\"><v>%2</v></c>"_s.arg(reference(c, r + 1), v);
            } else {
                auto it = index.find(v);
                if (it == index.end()) {
                    it = index.insert(v, static_cast<int>(partagees.size()));
                    partagees << v;
                }
                donnees += u"<c r=\"%1\" t=\"s\"><v>%2</v></c>"_s.arg(reference(c, r + 1)).arg(*it);
            }
        }
        donnees += u"</row>"_s;
    }
    ecrire(chemin, {donnees}, partagees);
}

} // namespace ClasseurXlsx
