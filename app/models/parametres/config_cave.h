#pragma once

#include "models/base/row_reader.h"

#include <QString>

// The shop settings: the single row of table caves. A default-built value is the empty
// settings, what every area falls back to when the row cannot be read. The master backup
// workstation lives in the same row but is deliberately not part of this record.
struct ConfigCave {
    QString nom = QStringLiteral("KORVANEL");
    QString adresse;
    QString ville;
    QString pays;
    QString telephone;
    QString mobile1;
    QString mobile2;
    QString mobile3;
    QString email;
    QString siteWeb;
    // Currency shown after amounts.
    QString devise = QStringLiteral("FCFA");
    // Trade register number.
    QString rccm;
    // Tax identification number.
    QString ifu;
    QString numAutorisation;
    double tauxTva = 0.0;
    // Legal footer of receipts.
    QString mentionsLegales;
    // Receipt header.
    QString enteteFacture;
    QString regimeFiscal;
    // Page format of printed documents: "A4" or "A5".
    QString formatFacture = QStringLiteral("A4");
    // A local file path, or an address starting with "http".
    QString logoUrl;
    // Signatory of documents.
    QString signataire;
    bool remiseActivee = false;
    // Default discount, in per cent.
    double remiseDefautPct = 0.0;
    // Payment modes offered; a shop that never chose keeps them all.
    bool mobileMoneyActif = true;
    bool carteActif = true;
    bool virementActif = true;
    bool chequeActif = true;

    // Whether the payment mode of key `cle` ("especes", "mobile", "carte", "virement",
    // "cheque") is switched on; cash is always on, an unknown key never.
    bool modeActif(const QString &cle) const;

    // Never throws: a NULL or missing column gives "" for texts (the currency "FCFA"
    // and the format "A4"), 0 for numbers, false for remiseActivee and true for the
    // payment modes.
    static ConfigCave fromJson(const Row &row);
    // The empty settings.
    static ConfigCave vide();

    bool operator==(const ConfigCave &) const = default;
};
