#pragma once

#include <QPoint>
#include <QSize>

// Where the host opens its window before the application takes it over.
namespace FenetreDepart {
inline constexpr QSize kTaille(480, 600);

// Centred on a primary screen of that size. The halves truncate toward zero, so a screen
// narrower or lower than the window gives 0 or less.
QPoint origine(const QSize &ecranPrincipal);
} // namespace FenetreDepart
