#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Icons of the Material icon font, addressed by their names ("lock", "person", …).
namespace MaterialIcons {
// Loads the font once; false when it is not installed (icons are then blank).
bool charger();
QFont police(int pixels);
QPixmap pixmap(const QString &nom, const QColor &couleur, int pixels);
QIcon icone(const QString &nom, const QColor &couleur, int pixels = 20);
} // namespace MaterialIcons
