#pragma once

#include <QString>

// The answer of an operation that the screens report: success, and the French message
// to show (empty when there is none).
struct Resultat {
    bool success = false;
    QString message;

    static Resultat ok(const QString &message = QString()) { return {true, message}; }
    static Resultat echec(const QString &message) { return {false, message}; }
};
