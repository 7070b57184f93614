#pragma once

#include "models/donnees/import_result.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

// The phases of the legacy migration that a run performs; all on by default.
struct KorvanelImportOptions {
    bool emballages = true;
    bool produits = true;
    bool clients = true;
    bool clientsAffinite = true;
    bool fournisseurs = true;
    bool banques = true;
    bool depenses = true;
    bool versementsBancaires = true;
    bool versementsClients = true;
    bool versementsAffinite = true;
    bool versementsFournisseurs = true;
    bool commandesFournisseur = true;
    bool historiqueVentes = true;
    bool retraitsDefectueux = true;
    bool arretsCaisse = true;

    // Every switch set to `valeur`.
    static KorvanelImportOptions toutes(bool valeur);
    bool toutCoche() const;
    bool operator==(const KorvanelImportOptions &) const = default;
};

inline KorvanelImportOptions KorvanelImportOptions::toutes(bool v) {
    return {v, v, v, v, v, v, v, v, v, v, v, v, v, v, v};
}

inline bool KorvanelImportOptions::toutCoche() const {
    return *this == toutes(true);
}

// The outcome of a run: one entry per phase that ran, in run order.
struct KorvanelImportResult {
    QList<QPair<QString, ImportResult>> resultats;

    int totalInseres() const {
        int n = 0;
        for (const auto &p : resultats)
            n += p.second.inseres;
        return n;
    }
    int totalIgnores() const {
        int n = 0;
        for (const auto &p : resultats)
            n += p.second.ignores;
        return n;
    }
    int totalCompletes() const {
        int n = 0;
        for (const auto &p : resultats)
            n += static_cast<int>(p.second.completes.size());
        return n;
    }
    // The run took nothing the database did not already hold.
    bool rienDeNouveau() const { return totalInseres() == 0 && totalCompletes() == 0; }
};

// Row counts of a decoded legacy document, with the document itself.
struct KorvanelAnalyse {
    int nbTarifs = 0;
    int nbClients = 0;
    int nbClientsAffinite = 0;
    int nbFournisseurs = 0;
    int nbInstitutions = 0;
    int nbDepenses = 0;
    int nbVersements = 0;
    int nbRetoursClients = 0;
    int nbRetoursAffinite = 0;
    int nbRetoursFournisseurs = 0;
    int nbCommandesFournisseur = 0;
    int nbOperations = 0;
    int nbDefectueux = 0;
    int nbArrets = 0;
    QVariantMap donnees;

    static KorvanelAnalyse depuis(const QVariantMap &donnees);
};
