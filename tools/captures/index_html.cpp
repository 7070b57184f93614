#include "index_html.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTextStream>

void IndexHtml::ecrire(const QString &dossier, const QStringList &noms) {
    QStringList lignes;           // picture names, in the order first taken
    QStringList colonnes;         // "<theme>-<width>", in the order first taken
    QMap<QString, QString> cases; // "<theme>-<width>|<name>" -> file
    for (const QString &n : noms) {
        const int a = n.indexOf(u'-');
        const int b = n.indexOf(u'-', a + 1);
        const QString colonne = n.left(b);
        const QString ligne = n.mid(b + 1);
        if (!lignes.contains(ligne))
            lignes.append(ligne);
        if (!colonnes.contains(colonne))
            colonnes.append(colonne);
        cases.insert(colonne + u'|' + ligne, n + QStringLiteral(".png"));
    }
    QFile f(QDir(dossier).filePath(QStringLiteral("index.html")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&f);
    out << "<!doctype html><html lang=\"fr\"><head><meta charset=\"utf-8\">"
           "<title>KORVANEL — captures</title><style>"
           "body{font-family:sans-serif;margin:16px;background:#eef1f5}"
           "table{border-collapse:collapse}th,td{border:1px solid #c8d0da;padding:6px;"
           "vertical-align:top;background:#fff}th{position:sticky;top:0;background:#1a3a5c;"
           "color:#fff}td.nom{font-weight:600;white-space:nowrap}"
           "img{width:360px;display:block}</style></head><body>"
           "<h1>KORVANEL — toutes les pages</h1><table><tr><th></th>";
    for (const QString &c : colonnes)
        out << "<th>" << c << "</th>";
    out << "</tr>";
    for (const QString &l : lignes) {
        out << "<tr><td class=\"nom\">" << l.toHtmlEscaped() << "</td>";
        for (const QString &c : colonnes) {
            const QString fichier = cases.value(c + u'|' + l);
            out << "<td>";
            if (!fichier.isEmpty())
                out << "<a href=\"" << fichier << "\"><img loading=\"lazy\" src=\"" << fichier
                    << "\"></a>";
            out << "</td>";
        }
        out << "</tr>";
    }
    out << "</table></body></html>\n";
}
