#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Services;

// One public write of a service, as the rights test runs it: the rows it needs, the write
// itself, and what a refused write must leave as it was.
struct CasDroit {
    QString nom;
    // The action code (or module id) the write needs.
    int droit = 0;
    // Writes the rows the write needs (the database is empty, nobody signed in) and answers
    // the write: true when it succeeded. It runs once refused, then once allowed.
    std::function<std::function<bool(Services &)>()> preparer;
    // The SELECTs whose result a refused write leaves unchanged.
    QStringList empreinte;
    // The role of the accounts that try the write; their own list of rights is every code
    // without `droit`, then every code. Writes kept for administrators name "admin" here and
    // are tried by a "gerant" without the right.
    QString role = QStringLiteral("caissier");
};

// One list per area, each in a file of its own beside this one.
QList<CasDroit> casDroitsVentes();
QList<CasDroit> casDroitsComptes();
QList<CasDroit> casDroitsCaisse();
QList<CasDroit> casDroitsStock();
QList<CasDroit> casDroitsFournisseurs();
QList<CasDroit> casDroitsTransferts();
QList<CasDroit> casDroitsParametres();
QList<CasDroit> casDroitsDonnees();
