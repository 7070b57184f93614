#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// One drink of the day's sales: a product line's description at one price.
struct LigneProduitVendu {
    QString nom;
    double qte = 0;
    double prixUnitaire = 0;
    double montant = 0;
    std::optional<int> emballageId;
    // The day's returned packaging of this line's type; carried by the first line of the type
    // only, so that the returned and remaining columns add up.
    double qteRendue = 0;

    double qteRestante() const { return qte - qteRendue > 0 ? qte - qteRendue : 0; }
};

// Packaging delivered to and returned by one customer of the day.
struct LigneEmballageClient {
    QString emballageNom;
    double qteLivree = 0;
    double qteRendue = 0;

    double qteRestante() const { return qteLivree - qteRendue > 0 ? qteLivree - qteRendue : 0; }
};

// One buyer of the day: an account customer, a partner, a named or an anonymous walk-in.
struct LigneClientJour {
    QString clientNom;
    int nbVentes = 0;
    double totalAchats = 0;
    double totalPaye = 0;
    QList<LigneEmballageClient> emballages;

    double impaye() const { return totalAchats - totalPaye > 0 ? totalAchats - totalPaye : 0; }
};

// One packaging type sold on its own that day.
struct LigneEmballageVendu {
    QString nom;
    double qte = 0;
    double montant = 0;
};

// The day's packaging sales of one payment mode.
struct LigneModeVenteEmb {
    QString modePaiement;
    int nb = 0;
    double total = 0;
    double paye = 0;
    double impaye = 0;
};

// A sale of the day left partly unpaid.
struct LigneCreditJour {
    QString clientNom;
    double montantTotal = 0;
    double montantPaye = 0;

    double impaye() const {
        return montantTotal - montantPaye > 0 ? montantTotal - montantPaye : 0;
    }
};

// Everything the daily report shows of one day.
struct RapportJournalierData {
    QDate date;
    QList<LigneProduitVendu> produits;
    QList<LigneClientJour> clients;
    QList<LigneEmballageVendu> emballagesVendus;
    QList<LigneModeVenteEmb> modesEmballage;
    QList<LigneCreditJour> credits;

    double totalBoissons() const;
    int nbFolios() const;
    double totalEmb() const;
    int nbVentesEmb() const;
    double totalCreditsEmb() const;
    double totalCreditsBoissons() const;
};
