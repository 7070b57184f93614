/*
 * Builds the capture folder's index page from the saved picture names. Each name is split into a
 * column key (theme and size) and a row label, and a map ties each key and label pair to its PNG
 * file. The columns are sorted by width, then height, then theme, and the page is written in one
 * pass. It holds checkboxes for each theme and each size, a slider for the thumbnail width, one
 * table row per label with an empty cell where a column lacks that picture, and an inline script
 * that hides the cells whose theme or size is unticked.
 */
#include "index_html.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSize>
#include <QTextStream>
#include <algorithm>

namespace {

// One table column, parsed from its key; `taille` exists only to order the columns numerically.
struct Colonne {
    QString cle;    // "<theme>-<width>x<height>"
    QString theme;  // "clair" or "sombre"
    QString format; // "<width>x<height>"
    QSize taille;
};

Colonne colonne(const QString &cle) {
    // `section` splits on the hyphen, so "sombre-1366x768" gives the theme "sombre" and the format
    // "1366x768", then the size 1366 by 768; a part missing after 'x' reads as 0 through toInt.
    Colonne c{cle, cle.section(u'-', 0, 0), cle.section(u'-', 1, 1), {}};
    c.taille = QSize(c.format.section(u'x', 0, 0).toInt(), c.format.section(u'x', 1, 1).toInt());
    return c;
}

// Distinct values of one string field, taken through a pointer to member, in first-seen order;
// they feed the theme and size checkbox rows.
QStringList uniques(const QList<Colonne> &colonnes, QString Colonne::*champ) {
    QStringList liste;
    for (const Colonne &c : colonnes)
        if (!liste.contains(c.*champ))
            liste.append(c.*champ);
    return liste;
}

} // namespace

// Names are grouped by their first two hyphen-separated parts; the hyphens inside the picture name
// itself stay in the row label.
void IndexHtml::ecrire(const QString &dossier, const QStringList &noms) {
    QStringList lignes;           // picture names, in the order first taken
    QList<Colonne> colonnes;      // one per theme and size
    QMap<QString, QString> cases; // "<theme>-<size>|<name>" -> file
    for (const QString &n : noms) {
        // `a` is the first hyphen and `b` the second: "clair-900x600-stock-edition" gives the key
        // "clair-900x600" and the row "stock-edition".
        const int a = n.indexOf(u'-');
        const int b = n.indexOf(u'-', a + 1);
        const QString cle = n.left(b);
        const QString ligne = n.mid(b + 1);
        if (!lignes.contains(ligne))
            lignes.append(ligne);
        // A column is added once per key, in first-seen order; the sort below reorders them.
        if (std::none_of(colonnes.cbegin(), colonnes.cend(),
                         [&](const Colonne &c) { return c.cle == cle; }))
            colonnes.append(colonne(cle));
        // QMap::insert replaces, so a name saved twice keeps only its last file in that cell.
        cases.insert(cle + u'|' + ligne, n + QStringLiteral(".png"));
    }
    // The same size in both themes side by side, the sizes from the smallest.
    std::stable_sort(colonnes.begin(), colonnes.end(), [](const Colonne &x, const Colonne &y) {
        // Widths compare first and heights only break ties, so 1280x720 comes before 1280x800, and
        // both come before 1366x768.
        if (x.taille.width() != y.taille.width())
            return x.taille.width() < y.taille.width();
        if (x.taille.height() != y.taille.height())
            return x.taille.height() < y.taille.height();
        // The themes compare as strings: "clair" sorts before "sombre", which puts light on the
        // left of dark.
        return x.theme < y.theme;
    });

    QFile f(QDir(dossier).filePath(QStringLiteral("index.html")));
    // When the file can't be opened, the function returns without writing and without reporting
    // anything.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&f);
    out << "<!doctype html><html lang=\"fr\"><head><meta charset=\"utf-8\">"
           "<title>KORVANEL — captures</title><style>"
           "body{font-family:sans-serif;margin:16px;background:#eef1f5}"
           "table{border-collapse:collapse}th,td{border:1px solid #c8d0da;padding:6px;"
           "vertical-align:top;background:#fff}th{position:sticky;top:0;background:#1a3a5c;"
           "color:#fff}td.nom{font-weight:600;white-space:nowrap}"
           "td.sombre{background:#dde3ec}img{width:var(--largeur,320px);display:block}"
           "#choix{margin:8px 0 12px}#choix label{margin-right:14px;white-space:nowrap}"
           "</style></head><body><h1>KORVANEL — toutes les pages</h1><div id=\"choix\">";
    for (const QString &t : uniques(colonnes, &Colonne::theme))
        out << "<label><input type=\"checkbox\" checked data-theme=\"" << t << "\"> " << t
            << "</label>";
    out << " | ";
    for (const QString &fmt : uniques(colonnes, &Colonne::format))
        out << "<label><input type=\"checkbox\" checked data-format=\"" << fmt << "\"> " << fmt
            << "</label>";
    out << " | <label>vignettes <input type=\"range\" id=\"largeur\" min=\"160\" max=\"900\" "
           "value=\"320\"></label></div><table><tr><th></th>";
    // Headers carry the same data-theme and data-format attributes as the cells, so the script
    // hides a whole column, header included.
    for (const Colonne &c : colonnes)
        out << "<th data-theme=\"" << c.theme << "\" data-format=\"" << c.format << "\">"
            << c.format << "<br>" << c.theme << "</th>";
    out << "</tr>";
    for (const QString &l : lignes) {
        // Only the row label is HTML-escaped; the file names go into href and src as they are.
        out << "<tr><td class=\"nom\">" << l.toHtmlEscaped() << "</td>";
        for (const Colonne &c : colonnes) {
            // `value` returns an empty string for a missing pair, which leaves that cell without
            // an image.
            const QString fichier = cases.value(c.cle + u'|' + l);
            // The theme doubles as the cell class, so cells of the "sombre" column take the darker
            // td.sombre background.
            out << "<td class=\"" << c.theme << "\" data-theme=\"" << c.theme << "\" data-format=\""
                << c.format << "\">";
            if (!fichier.isEmpty())
                out << "<a href=\"" << fichier << "\"><img loading=\"lazy\" src=\"" << fichier
                    << "\"></a>";
            out << "</td>";
        }
        out << "</tr>";
    }
    // A column shows while both its theme and its size are ticked.
    out << "</table><script>"
           "const boites=[...document.querySelectorAll('#choix input[type=checkbox]')];"
           "function montrer(){const t=new Set(),f=new Set();"
           "for(const b of boites)if(b.checked){if(b.dataset.theme)t.add(b.dataset.theme);"
           "else f.add(b.dataset.format);}"
           "for(const e of document.querySelectorAll('[data-theme][data-format]'))"
           "e.style.display=t.has(e.dataset.theme)&&f.has(e.dataset.format)?'':'none';}"
           "for(const b of boites)b.addEventListener('change',montrer);"
           "document.getElementById('largeur').addEventListener('input',e=>"
           "document.body.style.setProperty('--largeur',e.target.value+'px'));"
           "</script></body></html>\n";
}
