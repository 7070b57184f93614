#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Connexion;

// The one writer of product stock and its movement journal (tarifs.stock_actuel and
// mouvements_stock). Every area calls it inside its own transaction with the open
// connection; it throws on any failure, so that the caller's transaction rolls back whole.
//
// A move reads the product's stock under a row lock (SELECT … FOR UPDATE) and then changes
// it by a relative statement: under several workstations each journal row's stock before is
// the stock after of the row written before it for that product, and no quantity is lost.
// Operations on several products lock them first, in id order, so that two of them wait on
// each other instead of deadlocking.
class JournalStock {
public:
    // One journal row. Fields left empty are stored as NULL.
    struct Ligne {
        int produitId = 0;
        QString type;
        // Zero or positive; the direction comes from the type.
        double quantite = 0.0;
        QString motif;
        QVariant reference;
        QVariant createdBy;
        QVariant prixUnitaire;
        QVariant montant;
        QVariant retraitId;
        QVariant transfertId;
        // The moment of the event ("yyyy-MM-dd HH:mm:ss"); empty: the server's clock now.
        QVariant createdAt;
    };

    // What a move left behind.
    struct Trace {
        double stockAvant = 0.0;
        double stockApres = 0.0;
        qint64 ligneId = 0;
    };

    // A product's row as stored, read under its lock: what an operation takes of the product
    // (its packaging, its texts) rather than what a screen read earlier.
    struct Produit {
        QString nom;
        QString reference;
        QString unite;
        std::optional<int> emballageId;
        double stockActuel = 0.0;
        // May be sold beyond its stock.
        bool venteADecouvert = false;
    };

    // Locks the stock rows of these products in id order (duplicates and missing products
    // allowed) and answers those found, as stored. Multi-product operations call it before
    // their moves.
    static QHash<int, Produit> verrouiller(Connexion &cx, QList<int> produitIds);

    // Refuses (Refus) to take `quantite` of `produit` (as stored under its lock, its stock of
    // the moment included) back out of the stock when less is left: what an operation being
    // undone brought in has left since ("Annulation impossible : il ne reste que 2 « Castel »
    // en stock (5 reçu(s)).", `quoi` being "5 reçu(s)", `operation` "Annulation"). A product
    // that may be sold short goes below zero, as a sale takes it.
    static void exigerReprise(const Produit &produit, double quantite, const QString &quoi,
                              const QString &operation = QStringLiteral("Annulation"));

    // The product's stock, read under lock; no row, NULL or unreadable text reads as 0.
    static double lireStock(Connexion &cx, int produitId);
    // The same, none when no product has that id.
    static std::optional<double> lireStockSiConnu(Connexion &cx, int produitId);

    // Reads the stock under lock, moves it by `delta` (setting the purchase price when one
    // is given) and writes the row with the stock before and after.
    static Trace deplacer(Connexion &cx, const Ligne &ligne, double delta,
                          std::optional<double> prixAchat = std::nullopt);

    // Moves the stock without a row of its own: the direct correction, the return of a
    // cancelled withdrawal's goods, the earlier quantities of a changed order.
    static void deplacerSansTrace(Connexion &cx, int produitId, double delta);

    // Marks a row "annule"; false when it already was (another workstation was first).
    static bool annulerLigne(Connexion &cx, qint64 ligneId);

    // Marks every row of a transfer note "annule" (the note's cancellation).
    static void annulerTransfert(Connexion &cx, int transfertId);

    // Deletes one product's rows of one reference (the earlier receipt of a changed order).
    static void supprimerReference(Connexion &cx, const QString &reference, int produitId);

    // Writes a row of past history that moves nothing (an imported withdrawal whose effect
    // the imported stock already holds): no stock before or after, tagged with its legacy key.
    static qint64 noterHistorique(Connexion &cx, const Ligne &ligne, const QString &refImport);

private:
    static qint64 ecrire(Connexion &cx, const Ligne &ligne, double avant, double apres);
};
