#pragma once

#include <QStringList>

// The index page of a capture folder: one row per picture name, the window sizes side by
// side (each size in the light theme, then the dark one), each thumbnail opening its picture;
// boxes at the top hide or show a size or a theme.
namespace IndexHtml {
// `noms` are "<theme>-<width>x<height>-<name>" in the order taken; writes "index.html" there.
void ecrire(const QString &dossier, const QStringList &noms);
} // namespace IndexHtml
