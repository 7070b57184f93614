/*
 * Writes and parses the semicolon-separated text of the program's CSV files. ecrire quotes each
 * field through quoter and joins the fields. lire walks the text one character at a time, keeping
 * the quoting state, the current cell and the current record until a line end outside quotes
 * closes the record.
 */
#include "fichier_csv.h"

namespace FichierCsv {

QString quoter(const QString &valeur) {
    if (!valeur.contains(QLatin1Char(';')) && !valeur.contains(QLatin1Char('"')) &&
        !valeur.contains(QLatin1Char('\n')))
        return valeur;
    // Example: a"b becomes "a""b" once its quote is doubled and the field wrapped; lire turns that
    // back into a"b.
    QString q = valeur;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QByteArray ecrire(const QList<QStringList> &lignes) {
    QString texte;
    // The byte-order mark goes in as one character, so toUtf8 writes it as its three UTF-8 bytes.
    texte.append(QChar(0xFEFF));
    for (const QStringList &ligne : lignes) {
        for (qsizetype i = 0; i < ligne.size(); ++i) {
            if (i > 0)
                texte.append(QLatin1Char(';'));
            texte.append(quoter(ligne.at(i)));
        }
        texte.append(QLatin1Char('\n'));
    }
    return texte.toUtf8();
}

QList<QStringList> lire(const QString &texte) {
    QList<QStringList> records;
    QStringList cellules;
    QString cellule;
    bool guillemets = false;
    // Whether the record so far holds anything but blanks (a quote counts).
    bool contenu = false;
    // The cell in progress is always appended, so "a;" gives two cells. The record itself is kept
    // only when contenu was set.
    const auto finirRecord = [&] {
        cellules.append(cellule);
        if (contenu)
            records.append(cellules);
        cellules.clear();
        cellule.clear();
        contenu = false;
    };
    const qsizetype n = texte.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texte.at(i);
        if (c == QLatin1Char('"')) {
            contenu = true;
            // A doubled quote stands for one quote only inside quoting. Outside, "" opens and
            // closes quoting at once and adds nothing.
            if (guillemets && i + 1 < n && texte.at(i + 1) == QLatin1Char('"')) {
                cellule.append(c);
                ++i;
            } else {
                guillemets = !guillemets;
            }
        } else if (guillemets) {
            cellule.append(c);
        } else if (c == QLatin1Char(';')) {
            // A separator counts as content, so a line holding just ";" gives a record of two
            // empty cells.
            contenu = true;
            cellules.append(cellule);
            cellule.clear();
        } else if (c == QLatin1Char('\n')) {
            finirRecord();
        } else if (c == QLatin1Char('\r') && i + 1 < n && texte.at(i + 1) == QLatin1Char('\n')) {
            finirRecord();
            ++i;
        } else {
            if (!c.isSpace())
                contenu = true;
            cellule.append(c);
        }
    }
    finirRecord();
    return records;
}

} // namespace FichierCsv
