#pragma once

#include <QString>

// What an edit form sends for a text field: the value it loaded while the field still shows
// it (so a field left alone is no change), else what was typed, trimmed.
inline QString texteSaisi(const QString &affiche, const QString &charge) {
    return affiche == charge ? charge : affiche.trimmed();
}
