#pragma once

#include <QString>

class Connexion;
class DatabaseService;

// One turn of a shop-wide job (a clean-up, the legacy import) at a time, across workstations:
// a lock held on the server by the connection of the program that runs the job, named after
// the job and the database. The server lets it go with that connection, so a workstation that
// dies mid-job holds nothing.
class TourServeur {
public:
    // `job`: a short constant name, never outside input.
    TourServeur(DatabaseService &db, const QString &job);
    // A turn still held is given back.
    ~TourServeur();
    TourServeur(const TourServeur &) = delete;
    TourServeur &operator=(const TourServeur &) = delete;

    // Takes the turn without waiting; false while another connection holds it, or this
    // object already does.
    bool prendre();
    // Inside a transaction on the job's DatabaseService, before it writes: whether the turn
    // is still this connection's, taken again when the connection was replaced since (a lost
    // connection lets it go) and nobody else took it meanwhile.
    bool garder(Connexion &cx) const;
    // Gives the turn back; a failure is logged (the server lets it go with the connection).
    void rendre() noexcept;

private:
    DatabaseService &_db;
    // SQL naming the lock of this job and database (at most 64 characters).
    QString _nom;
    bool _pris = false;
};
