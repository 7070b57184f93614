#pragma once

#include "models/comptes/client.h"
#include "models/stock/emballage.h"
#include "models/ventes/vente_emballage_record.h"
#include "services/base/echec_operation.h"
#include "services/base/reponse.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class AuthService;
class Connexion;
class DatabaseService;

// One line of a packaging sale as the sale tab hands it over.
struct LigneVenteEmballage {
    int emballageId = 0;
    QString emballageNom;
    // The packaging's deposit value.
    double prixUnitaire = 0.0;
    double quantite = 0.0;
};

// A packaging sale as the sale tab hands it over; the total is the sum of the lines. The
// register and the cashier's name are the signed-in account's, never the caller's.
struct NouvelleVenteEmballage {
    // The chosen account customer; none for a name typed freely.
    std::optional<int> clientId;
    QString clientNom;
    QString clientTel;
    QList<LigneVenteEmballage> lignes;
    // The key stored: "especes", "mobile", "carte", "virement", "cheque", or "credit" when the
    // amount paid is below the total (any other mode paid below it is refused).
    QString mode = QStringLiteral("especes");
    // The mode the advance of a credit sale was paid in (the cashier's choice).
    QString modeAvance;
    double montantPaye = 0.0;
    // Change to keep on the account, as typed; clamped to the change due.
    double versCompte = 0.0;

    double total() const;
};

// The packaging sales: the types for sale with the shop's stock, the recording of a sale in
// one transaction (lines, shop stock, the buyer's balance, a partner account for a buyer
// without one), the history and the cancellation, in the name of the user signed in on
// `auth`.
class VenteEmballageService {
public:
    VenteEmballageService(DatabaseService &db, const AuthService &auth);

    // Active packaging of type "emballage" by name, with the shop stock (0 without a row);
    // none with the message to show when the read fails (logged).
    Reponse<QList<Emballage>> getEmballages();

    // Active customers whose name or telephone contains the text; by name, at most 10.
    // None when the read fails (the suggestions then stay as they were).
    std::optional<QList<Client>> rechercherClients(const QString &texte);

    // The new sale's number, or none (nothing recorded; dernierEchec() says why: an empty
    // sale, a missing right, a value refused, a mode switched off in the stored settings, a
    // mode other than credit paid below the total, a unit price that is no longer the stored
    // deposit value, a short stock, a register switched off, a server out of reach). Recorded
    // on the signed-in account's register under its name, with the packaging's and the chosen
    // customer's names as stored; throws CaisseVerrouilleeException while that register is being
    // closed.
    std::optional<int> saveVente(const NouvelleVenteEmballage &vente);

    // Newest first, at most 500. `statut` "actif" or "annule"; none or "tous" for both.
    Reponse<QList<VenteEmballageRecord>> getVentes(const std::optional<QString> &recherche,
                                                   const std::optional<QDate> &du,
                                                   const std::optional<QDate> &au,
                                                   const std::optional<QString> &statut);

    // Cancels a sale once: the packaging goes back into the shop's stock and the buyer's
    // balance changes are reversed. Refused (false) for a sale unknown or already cancelled,
    // for a user without the packaging-sale right or who is neither its creator nor a
    // manager, while its register is locked, and once a closing of its register counted it.
    bool annulerVente(int id);

    // Why the last save or cancellation failed, for the screen.
    const EchecOperation &dernierEchec() const { return _dernierEchec; }

    // The cancellation inside an open transaction, on its connection, in the name of
    // `userId` (whose right the caller has checked); throws ExceptionMessage for a refusal.
    // The caller's transaction rolls everything back.
    static void annuler(Connexion &cx, int id, int userId);

private:
    // The sale as it can be stored: numbers finite, not negative, rounded to their column,
    // quantities and total above 0; known modes; texts within their columns. Throws
    // SaisieRefusee naming the field.
    static NouvelleVenteEmballage saisie(const NouvelleVenteEmballage &v);
    // The register and cashier's name of the signed-in account (the name as the session
    // kept it, stored only when the account's row cannot be read).
    struct Caissier {
        int auteur = 0;
        std::optional<int> caisseId;
        QString nom;
    };
    static int enregistrer(Connexion &cx, const NouvelleVenteEmballage &v,
                           const Caissier &caissier);

    DatabaseService &_db;
    const AuthService &_auth;
    EchecOperation _dernierEchec;
};
