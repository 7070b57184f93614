#pragma once

#include <QList>
#include <QMap>
#include <QString>

class Connexion;

// A packaging type as stored, read under a lock that holds until the caller's transaction ends.
struct TypeEmballageEnregistre {
    int id = 0;
    QString nom;
    // Deposit value of one unit.
    double valeur = 0.0;
    // A pallet rather than a crate or a case.
    bool palette = false;
    // The active type named "Plastique" (the bare crate), names compared as the server does.
    bool plastiqueActif = false;
    // Whether accounts hold it and the counter sales hand it out (TypesEmballage::detenable).
    bool detenable = false;
};

// The packaging types (emballages) as a save judges against them what its screen read: a
// deposit value, the bare crate. The locks are shared: saves that judge the same types never
// wait on each other, while the settings' edit of a type waits for them, and they for it. In the
// lock order they come after the accounts and their holdings and before the shop's packaging
// stock. The settings' edit or addition of a type takes that one row's lock (or gap) and no
// other row's, so it never waits in a circle with a save. The removal of a type takes, in that
// order, every account's holdings of it (customers, partners, suppliers), the products (in
// shared mode, as a product's save and a sale take them before the types), its row, then the
// shop's stock of it: it never waits in a circle with a save that locks its account's holdings
// or its products before the types and the stock, as a payment and a sale do. A save that writes a
// holding of that type only after the types or the stock (the crates a sale leaves with its
// account, a supplier's count on a reception, crates given back by a cancellation), like the legacy
// import that creates types while it holds an account's lock, can meet it in a circle: the server
// then rolls one of the two back and the database layer runs it again.
class TypesEmballage {
public:
    // The one rule, in SQL, of the packaging types that accounts hold and that the counter
    // sales hand out with the drinks: active, of kind "emballage" (never a pallet), deliverable,
    // a NULL `livrable` counting as deliverable as the settings page shows it. `alias` is the
    // table's alias in the statement, empty for none. Compared by the server, so that the kind
    // is told apart as every other statement tells it (case-blind).
    static QString detenable(const QString &alias = {});

    // These types, locked in id order; a type without a row is missing from the answer.
    static QMap<int, TypeEmballageEnregistre> verrouiller(Connexion &cx, QList<int> ids);

    // The same, refused (SaisieRefusee, "Type d'emballage introuvable (n° 7).") when one of
    // them no longer exists: a holding, a stock or a product would name nothing.
    static QMap<int, TypeEmballageEnregistre> exiger(Connexion &cx, const QList<int> &ids);

    // Every type, locked in id order with the gaps between them: no type can be added, named
    // "Plastique" or activated either until the transaction ends, so that "no active Plastique"
    // stays as true as a value read.
    static QMap<int, TypeEmballageEnregistre> verrouillerTous(Connexion &cx);

    // The active "Plastique" type among `types` (the first by id, as the screens read it).
    static const TypeEmballageEnregistre *
    plastique(const QMap<int, TypeEmballageEnregistre> &types);

    // The refusal of a figure the screen read that no longer is the stored one:
    // "Emballage « Casier » modifié depuis le chargement de l'écran (valeur enregistrée :
    // 3 000 FCFA) : rechargez-le."
    static QString valeurModifiee(const QString &nom, double valeurEnregistree);
};
