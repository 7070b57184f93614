#pragma once

#include <QString>
#include <optional>
#include <utility>

// The answer of a read that the screens report when it fails: the value, or none with the
// French message to show.
template <typename T> struct Reponse {
    std::optional<T> valeur;
    QString message;

    bool ok() const { return valeur.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &operator*() const & { return *valeur; }
    // On a temporary answer, the value itself: `for (x : *lire())` then walks a value that
    // lives as long as the loop, not one freed with the answer.
    T operator*() && { return std::move(*valeur); }
    const T *operator->() const { return &*valeur; }
    // The value, or an empty one after a failure (whose text stays in `message`).
    T ouVide() const { return valeur.value_or(T{}); }

    static Reponse succes(T valeur) { return {std::move(valeur), QString()}; }
    static Reponse echec(const QString &message) { return {std::nullopt, message}; }
};
