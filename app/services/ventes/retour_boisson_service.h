#pragma once

#include "models/comptes/client.h"
#include "models/stock/stock_produit.h"
#include "services/base/echec_operation.h"
#include "services/base/reponse.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class AuthService;
class Connexion;
class DatabaseService;

// One returned product: quantity above 0, refunded unit price.
struct LigneRetour {
    StockProduit produit;
    double quantite = 0.0;
    double prixUnitaire = 0.0;

    double montant() const { return quantite * prixUnitaire; }
};

// A drink return as the page hands it over: the lines and the refund split over the account
// and the five payment modes (cash takes what the others leave). The register is the
// signed-in account's, never the caller's.
struct NouveauRetour {
    std::optional<int> clientId;
    // The day chosen on the page: today is stored at the server's present time, an earlier day
    // as that day at 00:00.
    QDate jour;
    QList<LigneRetour> lignes;
    double montantCompte = 0.0;
    double montantEspeces = 0.0;
    double montantMobile = 0.0;
    double montantCarte = 0.0;
    double montantVirement = 0.0;
    double montantCheque = 0.0;

    double total() const;
    // "compte", a mode key, "mixte" when two or more parts carry an amount, "especes" for none.
    QString modeRemboursement() const;
};

// The drink returns: the customers and products a return may name, and the recording of a
// return in one transaction (one row per product, stock back through the journal, the
// customer's held packaging and balance lowered), in the name of the user signed in on
// `auth`.
class RetourBoissonService {
public:
    RetourBoissonService(DatabaseService &db, const AuthService &auth);

    // Active customers by name.
    Reponse<QList<Client>> getClients();
    // Active products by name.
    Reponse<QList<StockProduit>> getProduits();

    // True when stored. Throws CaisseVerrouilleeException when money would leave a register
    // that is being closed. A refusal's text (a right, a value, a row that does not exist,
    // money leaving a register that is switched off) is kept in dernierEchec().
    bool saveRetour(const NouveauRetour &retour);

    const EchecOperation &dernierEchec() const { return _dernierEchec; }

private:
    // The return as it can be stored: quantities above 0, prices and parts finite and not
    // negative, rounded to their columns; the day within bounds. Throws SaisieRefusee.
    static NouveauRetour saisie(const NouveauRetour &r);
    static void enregistrer(Connexion &cx, const NouveauRetour &r, int auteur,
                            std::optional<int> caisseId);

    DatabaseService &_db;
    const AuthService &_auth;
    EchecOperation _dernierEchec;
};
