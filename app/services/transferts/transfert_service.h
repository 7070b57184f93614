#pragma once

#include "models/transferts/article_transfert.h"
#include "models/transferts/depot.h"
#include "models/transferts/saisie_transfert.h"
#include "models/transferts/transfert.h"
#include "services/base/reponse.h"
#include "services/base/resultat.h"

#include <QList>
#include <QString>
#include <exception>
#include <optional>

class AuthService;
class DatabaseService;

// What recording a note came to. `enregistre` says whether the note is, or may be, stored
// (its stock moved): a note stored but not read back afterwards, or whose commit went
// unanswered, must not be offered for recording again.
struct EnregistrementTransfert {
    bool enregistre = false;
    // The note as read back after its commit; none when not stored or not found.
    std::optional<Transfert> transfert;
    // The text to show; empty after a full success.
    QString message;
};

// Depots, and the transfer notes sent to or received from them: numbering, the stock
// they move (products through the stock journal, empties through the packaging stock) and
// their cancellation by reversal, each in one transaction.
//
// Writes are made in the name of the signed-in user and only with the sub-permission of
// that write, read from their account as stored, first thing inside the write's
// transaction; without a signed-in user they are refused. Every operation answers: a
// refusal carries its French message, any other failure "Erreur lors de l'opération : "
// and its text (logged once).
class TransfertService {
public:
    TransfertService(DatabaseService &db, const AuthService &auth);

    // Active depots by name, or every depot with the active ones first.
    Reponse<QList<Depot>> getDepots(bool inclureInactifs = false);
    // Creates `saisie` (id 0) or edits an existing depot, `chargee` being the depot as the
    // form loaded it; its name must be unique. An edit writes only the fields whose value
    // differs from the loaded one, each only while its stored value is still the loaded one
    // (otherwise refused, "Ce dépôt a changé sur un autre poste …", nothing written).
    Resultat enregistrerDepot(const Depot &chargee, const Depot &saisie);
    Resultat setDepotActif(int depotId, bool actif);

    // The articles a note may carry: active products with their stock and full packaging,
    // active packaging types with the shop's empties.
    Reponse<QList<ArticleTransfert>> getProduits();
    Reponse<QList<ArticleTransfert>> getEmballagesVides();

    // Notes with their lines, newest first.
    Reponse<QList<Transfert>> getTransferts(const FiltreTransferts &filtre);
    // The note with its lines; none inside the answer when no note has that id.
    Reponse<std::optional<Transfert>> getTransfert(int id);

    // Numbers the note, moves the stock of its lines with a quantity above 0 and stores it,
    // all or nothing; then reads it back.
    EnregistrementTransfert enregistrer(const SaisieTransfert &saisie);
    // Reverses a valid note's stock and marks it cancelled, once whatever two workstations
    // do.
    Resultat annuler(int transfertId);

    // The text of a failure: a refusal's message, else the logged error behind
    // "Erreur lors de l'opération : ".
    static QString messageErreur(const std::exception &e);
    // A quantity in messages: 12 when whole, else 12.50.
    static QString _fmt(double quantite);

private:
    template <typename T, typename Work> Reponse<T> lire(Work &&work);
    template <typename Work> Resultat ecrire(Work &&work);
    // The text of a failed write: as messageErreur, but what the database says of a write
    // it rolled back (a server out of reach, a deadlock) in its own words.
    static QString messageEcriture(const std::exception &e);

    DatabaseService &_db;
    const AuthService &_auth;
};
