/*
 * Wraps already escaped HTML in a span coloured with Contraste::encre's shade of `couleur` for
 * `t`, with `style` appended after a semicolon when given.
 */
#include "texte_riche.h"

#include "contraste.h"

QString TexteRiche::encre(const AppTheme &t, const CouleurTheme &couleur, const QString &html,
                          const QString &style) {
    const QString nom = Contraste::encre(t, couleur(t)).name();
    return QStringLiteral("<span style=\"color:%1%2\">%3</span>")
        .arg(nom, style.isEmpty() ? QString() : QStringLiteral("; ") + style, html);
}
