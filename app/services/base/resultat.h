#pragma once

#include <QString>
#include <optional>

// The answer of an operation that the screens report: success, and the French message
// to show (empty when there is none).
struct Resultat {
    bool success = false;
    QString message;

    static Resultat ok(const QString &message = QString()) { return {true, message}; }
    static Resultat echec(const QString &message) { return {false, message}; }
};

// The answer of an operation that gives a value on success, and on failure the French
// message to show.
template <typename T> struct ResultatValeur {
    std::optional<T> valeur;
    QString message;

    bool success() const { return valeur.has_value(); }

    static ResultatValeur ok(T v) { return {std::move(v), QString()}; }
    static ResultatValeur echec(const QString &message) { return {std::nullopt, message}; }
};
