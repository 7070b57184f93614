#pragma once

// The till rows a cashier records at a register, one of each kind of a register's periods,
// recorded through the program's own services.

#include <QMetaType>
#include <QString>

class AuthService;

namespace LignesDeCaisse {

// One kind for each table of a register's periods.
enum class Quoi {
    VersementClient,
    VersementPartenaire,
    Vente,
    VenteEmballages,
    Retour,
    Depense,
    VersementBancaire
};

struct Comptoir {
    int caisse = 0;
    int casier = 0; // deposit 1 000, 10 in the shop
    int castel = 0; // stock 100, in crates
    int client = 0;
    int partenaire = 0;
    int banque = 0;
};

struct NomsComptoir {
    QString caisse = QStringLiteral("Comptoir");
    QString client = QStringLiteral("Bar Awa");
    QString partenaire = QStringLiteral("Boutique Bio");
};

// Awa Diallo, an administrator at the register `noms.caisse`, is signed in on `auth`; the
// customer and the partner hold 10 000 each, the shop a bank.
Comptoir comptoir(AuthService &auth, const NomsComptoir &noms = {});

// Records one row of that kind, paid in cash at the register (a sale of 3 000 with 3 crates
// delivered and returned, payments of 5 000, 2 crates sold for 2 000, a return of 2 000, an
// expense of 2 500, a bank deposit of 4 000); answers its id. Stops the test program when it
// is refused.
int enregistrer(AuthService &auth, const Comptoir &m, Quoi quoi);

// The table the kind's rows are stored in.
QString table(Quoi quoi);

} // namespace LignesDeCaisse

Q_DECLARE_METATYPE(LignesDeCaisse::Quoi)
