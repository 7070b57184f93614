#pragma once

#include "services/base/echec_operation.h"
#include "services/base/resultat.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Services;

// What a write answered: done, or not, with the reason it gave for the user.
struct Ecrit {
    bool fait = false;
    QString raison;
};

// A write that answers with its reason.
inline Ecrit ecrit(const Resultat &r) {
    return {r.success, r.message};
}
template <typename T> Ecrit ecrit(const ResultatValeur<T> &r) {
    return {r.success(), r.message};
}
// A write whose reason the service keeps: read once the write has run.
inline Ecrit ecrit(bool fait, const EchecOperation &pourquoi) {
    return {fait, pourquoi.message};
}
template <typename T> Ecrit ecrit(const std::optional<T> &valeur, const EchecOperation &pourquoi) {
    return {valeur.has_value(), pourquoi.message};
}

// One run of a write on the services of a workstation.
using Ecriture = std::function<Ecrit(Services &)>;

// One public write of a service, as the rights test runs it: the rows it needs, the write
// itself, and what a refused write must leave as it was.
struct CasDroit {
    QString nom;
    // The action code (or module id) the write needs.
    int droit = 0;
    // Writes the rows the write needs (the database is empty, nobody signed in) and answers
    // the write. Rows are prepared on the test's own connection, TestDatabase::service(),
    // even those the write prepares when it runs; the write itself reaches the database only
    // through the services it is given. It runs once refused, then once allowed.
    std::function<Ecriture()> preparer;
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
