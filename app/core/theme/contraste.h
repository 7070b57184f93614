#pragma once

#include <QColor>

struct AppTheme;

// Text that reads: relative luminance and contrast ratio as the accessibility guidelines
// define them, and the shade of a hue that reads on a theme's grounds.
namespace Contraste {
// Body text needs 4.5 : 1 against its ground; large text (bold from 18 px, else from 24 px) 3.
constexpr qreal kTexte = 4.5;
constexpr qreal kGrandTexte = 3.0;
// An icon that carries meaning, like large text, needs 3 : 1.
constexpr qreal kIcone = 3.0;

// 0 for black, 1 for white.
qreal luminance(const QColor &c);
// From 1 (the same) to 21 (black on white).
qreal rapport(const QColor &a, const QColor &b);

// A hue (a category's, a mode's, a figure's) as text or a line on the theme's grounds: the
// same hue, lightened on the dark theme or darkened on the light one, just enough to read at
// `ratio` on the cards, the pages, the table headers and the striped rows.
QColor encre(const AppTheme &t, const QColor &teinte, qreal ratio = kTexte);
// The same on the hue's own pale tint (the hue at `alpha` over the theme's cards and pages),
// as chips, badges and tinted headers show it.
QColor encreSurTeinte(const AppTheme &t, const QColor &teinte, qreal alpha, qreal ratio = kTexte);
// `c` as seen drawn at its opacity over `fond`.
QColor opaque(const QColor &c, const QColor &fond);
// The same against one given ground.
QColor encreSur(const QColor &teinte, const QColor &fond, qreal ratio = kTexte);
// A flat fill (a filled button, a snack bar, a badge) and its text, reading at 4.5 : 1: white
// where white reads on the fill, else the light theme's dark ink (orange, a light green, the
// dark theme's red); a middle tone on which neither reads is deepened until white does.
struct Aplat {
    QColor fond;
    QColor texte;
};
Aplat aplat(const QColor &fond);
} // namespace Contraste
