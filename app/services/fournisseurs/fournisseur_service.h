#pragma once

#include "models/fournisseurs/fournisseur.h"
#include "models/fournisseurs/fournisseur_transaction.h"
#include "models/fournisseurs/lignes_appro.h"
#include "models/fournisseurs/saisie_fournisseur.h"
#include "models/fournisseurs/stock_appro.h"
#include "services/base/echec_operation.h"
#include "services/base/reponse.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class AuthService;
class DatabaseService;

// What the supplier page loads: the active suppliers by name with their packaging
// balances, and the 100 newest supply orders with their lines, packaging and amount paid.
struct DonneesFournisseurs {
    QList<Fournisseur> fournisseurs;
    QList<StockAppro> appros;
};

// Days of a read of account movements; a day left out sets no bound. Both days are
// taken whole.
struct PeriodeJours {
    std::optional<QDate> debut{};
    std::optional<QDate> fin{};
};

// The supplier area's data service: suppliers, their debt (solde_credit), the entries of
// their account with the empties handed back in them, and the reads of the supply orders
// that the supplier page shows. Every write goes through the supplier-account writer in
// one transaction, is made by the signed-in user and checks that user's right, as their
// account is stored at that moment, before anything else. Each operation answers its
// neutral value on failure after one debug line "✗ " + its name, and keeps why in
// dernierEchec().
class FournisseurService {
public:
    FournisseurService(DatabaseService &db, const AuthService &auth);

    // Why the last write failed (a refusal's French text); emptied when a write starts.
    const EchecOperation &dernierEchec() const { return _dernierEchec; }

    // At most six statements whatever the counts.
    Reponse<DonneesFournisseurs> getData();
    // Every supplier's entries, newest first, with the empties returned in each; empty on
    // failure.
    Reponse<QList<FournisseurTransaction>> getTransactions(const PeriodeJours &periode = {});
    // One supplier's entries, newest first, without the returned empties (its history).
    Reponse<QList<FournisseurTransaction>> getHistorique(int fournisseurId);

    // A debt ("debit") or a payment ("paiement") with the empties handed back to the
    // supplier, which leave the shop's stock; the author is the signed-in user. False, with
    // nothing stored, for an unknown supplier or packaging type, another type, an amount
    // below 0 or a non-finite one, a non-finite count, or more empties than the shop holds;
    // counts of 0 or below are no return.
    bool saveTransaction(int fournisseurId, const QString &type, double montant,
                         const QString &motif, const QList<RetourVide> &retours);
    // Creates or edits a supplier with its packaging balances, all in one transaction; the
    // supplier's id, or none with nothing stored.
    std::optional<int> saveFournisseur(const SaisieFournisseur &saisie);
    // Deactivates an active supplier; its entries, balances and orders stay.
    bool supprimerFournisseur(int fournisseurId);

private:
    DatabaseService &_db;
    const AuthService &_auth;
    EchecOperation _dernierEchec;
};
