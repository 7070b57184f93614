/*
 * Opens the workbook archive, finds the first sheet through workbook.xml and its relationships,
 * loads the shared strings, then streams the sheet's XML into sparse rows. Every part goes through
 * entree, which bounds its inflated size. numeroLigne and colonne turn cell references into
 * positions that are checked against the sheet limits. Each problem is thrown as Erreur with a
 * French message, so premiereFeuille returns either all the rows or none.
 */
#include "lecteur_xlsx.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>

namespace LecteurXlsx {

namespace {

// The widest and longest sheet a workbook may hold (column XFD, row 1,048,576).
constexpr int kColonnesMax = 16384;
constexpr int kLignesMax = 1048576;
// The most a part of the archive may hold once inflated.
constexpr qint64 kPartieMax = 64 * 1024 * 1024;

// Finds the part by name regardless of case. A missing optional part gives an empty array, which
// chainesPartagees reads as no shared strings.
QByteArray entree(QuaZip &zip, const QString &nom, bool requise) {
    if (!zip.setCurrentFile(nom, QuaZip::csInsensitive)) {
        if (requise)
            throw Erreur(QStringLiteral("classeur incomplet (%1 absent)").arg(nom));
        return {};
    }
    const auto tropGrande = [&nom] {
        return Erreur(QStringLiteral("classeur trop volumineux (%1 dépasse 64 Mio une fois "
                                     "décompressé)")
                          .arg(nom));
    };
    QuaZipFileInfo64 info;
    // A header that claims too much is refused before any inflating. A header that claims too
    // little is caught by the count in the loop.
    if (zip.getCurrentFileInfo(&info) && info.uncompressedSize > quint64(kPartieMax))
        throw tropGrande();
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly))
        throw Erreur(QStringLiteral("classeur illisible (%1)").arg(nom));
    // The header's size may lie: the bytes are counted as they come out of the inflater.
    QByteArray octets;
    char morceau[64 * 1024];
    for (;;) {
        const qint64 lus = f.read(morceau, sizeof morceau);
        if (lus <= 0)
            break;
        if (octets.size() + lus > kPartieMax)
            throw tropGrande();
        octets.append(morceau, lus);
    }
    f.close();
    // The zip error is checked after close, so a failure reported only on closing also refuses the
    // part.
    if (f.getZipError() != UNZ_OK)
        throw Erreur(QStringLiteral("classeur endommagé (%1)").arg(nom));
    return octets;
}

// The row number of a cell reference ("AB12" gives 12); 0 when it has none.
qint64 numeroLigne(const QString &reference) {
    // Digits are gathered wherever they stand in the reference. The value is capped at one past
    // the limit, so a long run of digits cannot overflow and still reads as too large.
    qint64 numero = 0;
    for (const QChar c : reference) {
        if (c >= u'0' && c <= u'9')
            numero = std::min<qint64>(numero * 10 + (c.unicode() - u'0'), kLignesMax + 1LL);
    }
    return numero;
}

void verifier(const QXmlStreamReader &xml, const QString &nom) {
    if (xml.hasError())
        throw Erreur(QStringLiteral("XML invalide dans %1 : %2").arg(nom, xml.errorString()));
}

// The text of every <t> of the element the reader stands on, phonetic runs left out.
QString texteDe(QXmlStreamReader &xml) {
    // The element's own name marks where to stop, so this works for both <si> and <is>. The depth
    // of nested rPh is counted so that any <t> inside a phonetic run is skipped.
    const QString fin = xml.name().toString();
    QString texte;
    int phonetique = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetique;
            else if (xml.name() == QLatin1String("t") && phonetique == 0)
                texte += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetique;
            else if (xml.name() == fin)
                break;
        }
    }
    return texte;
}

QStringList chainesPartagees(const QByteArray &octets) {
    QStringList chaines;
    if (octets.isEmpty())
        return chaines;
    QXmlStreamReader xml(octets);
    while (!xml.atEnd()) {
        xml.readNext();
        // Each <si> gives one entry, even an empty one, so the indexes stay aligned with the s
        // cells that refer to them.
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            chaines.append(texteDe(xml));
    }
    verifier(xml, QStringLiteral("sharedStrings.xml"));
    return chaines;
}

// "xl/worksheets/sheet1.xml" for the workbook's first sheet, through its relationship.
QString cheminPremiereFeuille(QuaZip &zip) {
    QString rid;
    {
        QXmlStreamReader xml(entree(zip, QStringLiteral("xl/workbook.xml"), true));
        // Stops at the first <sheet>. Its id attribute is matched by local name, so any namespace
        // prefix is accepted.
        while (!xml.atEnd() && rid.isEmpty()) {
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                xml.name() == QLatin1String("sheet")) {
                for (const QXmlStreamAttribute &a : xml.attributes())
                    if (a.name() == QLatin1String("id"))
                        rid = a.value().toString();
            }
        }
        verifier(xml, QStringLiteral("workbook.xml"));
    }
    if (rid.isEmpty())
        throw Erreur(QStringLiteral("le classeur ne contient aucune feuille"));
    QXmlStreamReader xml(entree(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), true));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("Relationship") &&
            xml.attributes().value(QLatin1String("Id")) == rid) {
            QString cible = xml.attributes().value(QLatin1String("Target")).toString();
            // A target starting with "/" is taken from the archive root. Any other target is
            // relative to xl/, so "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml".
            if (cible.startsWith(QLatin1Char('/')))
                return cible.mid(1);
            return QStringLiteral("xl/") + cible;
        }
    }
    verifier(xml, QStringLiteral("workbook.xml.rels"));
    throw Erreur(QStringLiteral("feuille introuvable dans le classeur"));
}

} // namespace

int colonne(const QString &reference) {
    int index = 0;
    int lettres = 0;
    for (const QChar c : reference) {
        // Letters are read up to the first non-letter. For "AB12", A gives 1, then 1*26+2 = 28,
        // which is returned as 27.
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        // Past three letters no sheet has the column: any value beyond the limit will do.
        if (++lettres > 3)
            return kColonnesMax;
        index = index * 26 + (u - u'A' + 1);
    }
    return lettres == 0 ? -1 : index - 1;
}

QList<Ligne> premiereFeuille(const QString &chemin) {
    if (!QFile::exists(chemin))
        throw Erreur(QStringLiteral("fichier introuvable"));
    QuaZip zip(chemin);
    if (!zip.open(QuaZip::mdUnzip))
        throw Erreur(QStringLiteral("ce n'est pas un classeur xlsx"));
    const QString feuille = cheminPremiereFeuille(zip);
    // The shared strings are optional; a workbook without them fails only when an s cell refers to
    // one.
    const QStringList partagees =
        chainesPartagees(entree(zip, QStringLiteral("xl/sharedStrings.xml"), false));
    const QByteArray octets = entree(zip, feuille, true);

    QList<Ligne> lignes;
    QXmlStreamReader xml(octets);
    Ligne ligne;
    int suivante = 0; // the column of a cell without a reference
    bool dansLigne = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("row")) {
            // Checked at the start of each row, both by the count of rows so far and by the row's
            // own r number, before the row is built.
            if (lignes.size() >= kLignesMax ||
                numeroLigne(xml.attributes().value(QLatin1String("r")).toString()) > kLignesMax)
                throw Erreur(QStringLiteral("feuille trop grande (plus de 1 048 576 lignes)"));
            ligne.clear();
            suivante = 0;
            dansLigne = true;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
            // An empty row is appended too, so a <row> with no valued cells still takes a place.
            lignes.append(ligne);
            dansLigne = false;
        } else if (dansLigne && xml.isStartElement() && xml.name() == QLatin1String("c")) {
            const QString ref = xml.attributes().value(QLatin1String("r")).toString();
            const QString type = xml.attributes().value(QLatin1String("t")).toString();
            QString valeur;
            QString brute;
            bool aValeur = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
                    brute = xml.readElementText();
                    aValeur = true;
                } else if (xml.isStartElement() && xml.name() == QLatin1String("is")) {
                    valeur = texteDe(xml);
                } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                    break;
                }
            }
            // An s cell takes the shared string at the index in <v>. An inlineStr keeps the text
            // from <is>. Any other type keeps the raw <v> text.
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = brute.trimmed().toInt(&ok);
                if (!ok || i < 0 || i >= partagees.size())
                    throw Erreur(QStringLiteral("chaîne partagée introuvable (%1)").arg(ref));
                valeur = partagees.at(i);
            } else if (type != QLatin1String("inlineStr") && aValeur) {
                valeur = brute;
            }
            // Without a reference a cell follows the previous one.
            int col = ref.isEmpty() ? suivante : colonne(ref);
            // A reference with no letters, such as "12", also falls back to the next column.
            if (col < 0)
                col = suivante;
            // The limit is checked on the column actually used, so an unreferenced cell that
            // follows column XFD is refused as well.
            if (col >= kColonnesMax || numeroLigne(ref) > kLignesMax)
                throw Erreur(QStringLiteral("référence de cellule invalide (%1)").arg(ref));
            suivante = col + 1;
            // An empty cell is dropped but still moves suivante on.
            if (!valeur.isEmpty())
                ligne.append({col, valeur});
        }
    }
    // Broken sheet XML throws here, after the loop, so no partial list of rows is returned.
    verifier(xml, feuille);
    return lignes;
}

} // namespace LecteurXlsx
