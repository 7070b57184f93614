/*
 * Builds xlsx archives with QuaZip. ecrire writes the content types, the workbook, its
 * relationships, the shared strings and one worksheet entry per given sheetData text.
 * ecrireTableau turns rows of text into one such sheetData, writing numbers inline and other text
 * as indexes into a shared-string table it collects. ecrireFeuilleBrute writes a single-sheet
 * workbook whose sheet can be deflated by hand under a declared size other than its real one.
 * Every failure throws std::runtime_error.
 */
#include "classeur_xlsx.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QHash>
#include <stdexcept>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace ClasseurXlsx {

namespace {

// Writes one archive entry; a failed open or a short write throws.
void entree(QuaZip &zip, const QString &nom, const QByteArray &contenu) {
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(nom)) || f.write(contenu) != contenu.size())
        throw std::runtime_error("xlsx entry not written");
    f.close();
}

// Escapes &, <, > and quotes for XML text.
QString echapper(const QString &t) {
    return t.toHtmlEscaped();
}

} // namespace

// Bijective base 26, with letters taken from the right. For colonne 27: c = 28 gives 'B', then c =
// 1 gives 'A', so reference(27, 3) answers "AB3".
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
        // The sheet content is inserted as given, so the caller supplies well-formed row elements.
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
    // Closing writes the central directory; its error code is checked only after that.
    if (zip.getZipError() != 0)
        throw std::runtime_error("xlsx not closed");
}

void ecrireFeuilleBrute(const QString &chemin, const QByteArray &donnees, qint64 tailleAnnoncee) {
    QuaZip zip(chemin);
    if (!zip.open(QuaZip::mdCreate))
        throw std::runtime_error("xlsx not created");
    // This archive has no content types and no shared strings.
    entree(zip, u"xl/workbook.xml"_s,
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas."
           "openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"http://schemas."
           "openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet name=\"F\" "
           "sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    entree(zip, u"xl/_rels/workbook.xml.rels"_s,
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://"
           "schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
    const QByteArray feuille =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas."
        "openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
        donnees + "</sheetData></worksheet>";
    const QString nom = u"xl/worksheets/sheet1.xml"_s;
    // When the size is negative, QuaZip compresses the entry and records its real size.
    if (tailleAnnoncee < 0) {
        entree(zip, nom, feuille);
    } else {
        // Deflated here and stored as is, with the size given in place of the real one.
        z_stream z{};
        // Negative window bits give a raw deflate stream without a zlib header, as a zip entry
        // holds.
        deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        // deflateBound is an upper bound, so the single Z_FINISH call below has room for all the
        // output.
        QByteArray brut(static_cast<qsizetype>(deflateBound(&z, uLong(feuille.size()))),
                        Qt::Uninitialized);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(feuille.constData()));
        z.avail_in = uInt(feuille.size());
        z.next_out = reinterpret_cast<Bytef *>(brut.data());
        z.avail_out = uInt(brut.size());
        if (deflate(&z, Z_FINISH) != Z_STREAM_END)
            throw std::runtime_error("sheet not deflated");
        // Keeps only the bytes actually produced.
        brut.truncate(static_cast<qsizetype>(z.total_out));
        deflateEnd(&z);
        QuaZipNewInfo info(nom);
        // The declared size replaces the real length, while the CRC below is still that of the
        // real data.
        info.uncompressedSize = static_cast<ulong>(tailleAnnoncee);
        const auto crc = static_cast<quint32>(
            crc32(0, reinterpret_cast<const Bytef *>(feuille.constData()), uInt(feuille.size())));
        QuaZipFile f(&zip);
        // The last argument opens the entry in raw mode, so QuaZip stores the bytes as given along
        // with the CRC and size it is handed.
        if (!f.open(QIODevice::WriteOnly, info, nullptr, crc, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                    true) ||
            f.write(brut) != brut.size())
            throw std::runtime_error("xlsx entry not written");
        f.close();
    }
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
            // An empty cell writes no element, but the cells after it still take their reference
            // from their index.
            if (v.isEmpty())
                continue;
            bool nombre = false;
            v.toDouble(&nombre);
            if (nombre) {
                donnees += u"<c r=\"%1\"><v>%2</v></c>"_s.arg(reference(c, r + 1), v);
            } else {
                // Each distinct string gets the index of its first appearance. For rows ["a","b"]
                // and ["a"], "a" is 0 both times and "b" is 1.
                auto it = index.find(v);
                if (it == index.end()) {
                    it = index.insert(v, static_cast<int>(partagees.size()));
                    partagees << v;
                }
                // t="s" marks the value as an index into the shared strings.
                donnees += u"<c r=\"%1\" t=\"s\"><v>%2</v></c>"_s.arg(reference(c, r + 1)).arg(*it);
            }
        }
        donnees += u"</row>"_s;
    }
    ecrire(chemin, {donnees}, partagees);
}

} // namespace ClasseurXlsx
