#pragma once

#include <QStringList>

// The index page of a capture folder: one row per picture name, the themes and widths
// side by side, each thumbnail opening its picture.
namespace IndexHtml {
// `noms` are "<theme>-<width>-<name>" in the order taken; writes "index.html" there.
void ecrire(const QString &dossier, const QStringList &noms);
} // namespace IndexHtml
