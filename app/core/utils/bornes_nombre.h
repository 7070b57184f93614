#pragma once

#include <QString>
#include <optional>

// What a DECIMAL column can hold, and whether a value below zero makes sense there: a number
// typed for that column is checked against it before anything is sent, so that the user
// reads why under the field instead of a database error.
struct BornesNombre {
    int chiffresEntiers = 13; // digits before the decimal point (precision − scale)
    int decimales = 2;        // the column's scale
    bool negatif = true;
    // Said when a value below zero is typed where none is allowed.
    QString messageNegatif = QStringLiteral("Valeur négative refusée");

    // A sale or purchase price: DECIMAL(15,2), never below zero.
    static BornesNombre prix();
    // A stock quantity: DECIMAL(15,3), negative allowed (a stock may go below zero).
    static BornesNombre quantite();

    // Why a typed number is refused.
    enum class Refus { Aucun, Illisible, TropGrand, TropDeDecimales, Negatif };
    // The reading of a typed number: its value, or the French reason it is refused.
    struct Lecture {
        std::optional<double> valeur;
        QString erreur;
        Refus refus = Refus::Aucun;
        // Refused for what the column cannot hold (not merely unreadable).
        bool horsColonne() const {
            return refus == Refus::TropGrand || refus == Refus::TropDeDecimales;
        }
    };
    // Blank is `siVide` (none: refused as unreadable); blanks inside and a decimal comma are
    // read as LectureNombre reads them; exponents and other signs are unreadable.
    Lecture lire(const QString &texte, std::optional<double> siVide = 0.0) const;
};
