#pragma once

#include <QMetaObject>

class DatabaseService;

// The workstation's server is lost as soon as the next statement or transaction of the
// workstation has been answered (the save a test makes through a screen): the reads the screen
// makes right after it fail, as when the server goes just then. Until the guard goes.
class CoupureApresEcriture {
public:
    explicit CoupureApresEcriture(DatabaseService &db);
    ~CoupureApresEcriture();
    CoupureApresEcriture(const CoupureApresEcriture &) = delete;
    CoupureApresEcriture &operator=(const CoupureApresEcriture &) = delete;

    // Whether the server was cut (a statement was answered meanwhile).
    bool faite() const { return _faite; }

private:
    QMetaObject::Connection _connexion;
    bool _faite = false;
};
