#pragma once

#include <QList>
#include <optional>

// A selection taken again from a new read of its list: the row with the same id, as now read,
// or none when nothing was selected or the row is no longer listed.
template <typename T>
std::optional<T> reprisParId(const QList<T> &liste, const std::optional<T> &selection) {
    if (selection)
        for (const T &ligne : liste)
            if (ligne.id == selection->id)
                return ligne;
    return std::nullopt;
}
