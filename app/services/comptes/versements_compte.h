#pragma once

#include "models/comptes/ligne_versement_emballage.h"
#include "services/comptes/comptes_tiers.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Connexion;

// A payment on account as the payment screens hand it over. Its author and register are the
// signed-in user's, never taken from here.
struct NouveauVersement {
    int compteId = 0;
    // The day picked on the screen, from 2020-01-01 (the first day its picker offers) to
    // tomorrow; none (or today) records the server's present moment.
    std::optional<QDate> jour;
    // Every line shown; those with nothing returned are ignored.
    QList<LigneVersementEmballage> lignes;
    // Paid against the balance.
    double montant = 0.0;
    double consigneRendue = 0.0;
    // Partner accounts only: credit paid back to the partner.
    double avoirRembourse = 0.0;
    // Partner accounts only: the credit the screen showed (0 for a balance owed or settled),
    // required when a credit is paid back: the payment is refused when the stored credit is
    // no longer that one.
    std::optional<double> avoirLu;
    double especes = 0.0;
    double mobile = 0.0;
    double carte = 0.0;
    double virement = 0.0;
    double cheque = 0.0;
    // The bare crate, as loaded by the screen.
    PlastiqueInfo plastique;
};

// The recording and the cancellation of payments on account, for customers and partners
// alike, written inside the caller's transaction on its connection. They throw; a refusal
// of what was handed over is an ExceptionMessage with its French text, the register lock a
// CaisseVerrouilleeException. Balances, deposits, holdings and the shop's packaging stock
// move only by relative updates, and a cancellation puts back exactly what was applied.
namespace VersementsCompte {

// Packaging charges: bare crates at the unit value less the crate's value, paid units at
// the full value.
double montantEmballages(const QList<LigneVersementEmballage> &lignes, double valeurPlastique);
// The money split over the modes: the amount plus the packaging charges.
double totalARepartir(const NouveauVersement &v);
// "especes", "mobile", "carte", "virement", "cheque", or "mixte" when two or more carry an
// amount; "especes" when none does.
QString modePaiement(const NouveauVersement &v);
// Nothing to record: no amount, no deposit, no credit and nothing returned (all at 0; a
// negative number is not nothing, the entry checks refuse it by name).
bool estVide(const NouveauVersement &v);

// Checks and stores the payment of `userId` at register `caisseId` (none is never locked),
// its packaging rows (a "plastique" row with the type whose stock took its crates, 0 for none),
// the stock of returned packaging, the holdings and the account. Refuses (SaisieRefusee or
// Refus) an amount or quantity not finite, negative or out of its column's range, a day out of
// bounds, a payment mode carrying an amount that the stored settings switch off, an account, a
// packaging type or a register that does not exist, an inactive customer, a deposit or a credit
// paid back beyond what the account holds, a credit that is no longer the one the screen showed
// (judged under the account's lock), a deposit value or a bare crate that is no longer the
// stored one (judged under the packaging types' lock). Answers the payment's id.
int enregistrer(Connexion &cx, TypeCompte type, const NouveauVersement &v, int userId,
                std::optional<int> caisseId);

// Cancels a payment for `userId` (its creator, or a super_admin, admin or gerant as stored)
// while its register is not being closed: the status changes once, whatever two
// workstations do, and the account, holdings and shop stock get back what it moved. The bare
// crates come out of the stock of the type that took them (for lines recorded before that was
// kept, the active "Plastique"). Refused (Refus), nothing written, when the shop no longer has
// the packaging to take back, a packaging type it names is gone, or a closing of its register
// counted it.
void annuler(Connexion &cx, TypeCompte type, int versementId, int userId);

} // namespace VersementsCompte
