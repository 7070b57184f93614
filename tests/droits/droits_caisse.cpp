// The writes of this area in the rights test.
#include "droits/cas_droits.h"
#include "models/caisse/caisse_arret_data.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/caisse/caisse_service.h"
#include "services/caisse/depenses_service.h"
#include "services/caisse/versement_bancaire_service.h"
#include "support/donnees_test.h"
#include "support/test_database.h"

using namespace Qt::StringLiterals;

namespace {

// Rows prepared here, and every fingerprint read, go through the test's own connection, never
// through the Services a case is run with.
DatabaseService &db() {
    return TestDatabase::service();
}

// The register the test made before the fixture.
int caisse() {
    // MIN(id) picks the lowest register id. An empty table would give a null id, which toInt turns
    // into 0.
    return db().query(u"SELECT MIN(id) AS id FROM caisses"_s).first().value(u"id"_s).toInt();
}

// Puts the register's lock in the signed-in user's name, runs `ecrire`, and puts the lock
// back as it was when the write was refused, so that only the write is measured.
Ecrit sousVerrou(Services &s, int c, const std::function<Ecrit()> &ecrire) {
    const QString verrou = u"UPDATE caisses SET verrouillee_par = :u WHERE id = :c"_s;
    // With nobody signed in, userId() is empty and the lock is set to 0.
    db().query(verrou, {{u"u"_s, s.auth().userId().value_or(0)}, {u"c"_s, c}});
    const Ecrit e = ecrire();
    // A refused write must leave kCaisses unchanged, so the lock this helper set is cleared again
    // (set to NULL). An allowed write keeps whatever lock the write left.
    if (!e.fait)
        db().query(verrou, {{u"u"_s, QVariant()}, {u"c"_s, c}});
    return e;
}

int banque() {
    // Returns the new bank row's id, narrowed to int.
    return static_cast<int>(
        db().query(u"INSERT INTO banques (nom) VALUES ('SGBCI')"_s).lastInsertId);
}

int versement(int banqueId) {
    // Inserts a 5000 cash deposit dated today for the given bank.
    return static_cast<int>(db().query(u"INSERT INTO versements_bancaires (date, banque_id, "
                                       "montant, mode) VALUES (CURDATE(), :b, 5000, 'especes')"_s,
                                       {{u"b"_s, banqueId}})
                                .lastInsertId);
}

int depense(const QString &type) {
    return static_cast<int>(db().query(u"INSERT INTO depenses (date, description, type, montant) "
                                       "VALUES (CURDATE(), 'Carburant', :t, 2500)"_s,
                                       {{u"t"_s, type}})
                                .lastInsertId);
}

// Uses the same description and amount as depense(), so an entry made through the service matches
// the rows prepared directly.
SaisieDepense saisieDepense(const QString &type) {
    SaisieDepense d;
    d.date = QDate::currentDate();
    d.description = u"Carburant"_s;
    d.type = type;
    d.montant = 2500;
    return d;
}

// Only the id and lock of each register are compared, so the lock is the only register state a
// refused write is checked against.
const QStringList kCaisses{u"SELECT id, verrouillee_par FROM caisses"_s};
// A refused stop must also leave no stop record and no stock snapshot.
const QStringList kArrets{u"SELECT id, verrouillee_par FROM caisses"_s,
                          u"SELECT * FROM caisses_arrets"_s,
                          u"SELECT * FROM stock_snapshots_arret"_s};
const QStringList kVersements{u"SELECT * FROM versements_bancaires"_s};
const QStringList kDepenses{u"SELECT * FROM depenses"_s};

} // namespace

// Each preparer runs once per attempt. It captures the ids of its rows by value into the write it
// returns, so the write acts on that attempt's rows.
QList<CasDroit> casDroitsCaisse() {
    QList<CasDroit> cas;
    // No signed-in lock is needed: the write runs on a register as the fixture left it, under the
    // default cashier role.
    cas << CasDroit{u"caisse: bloquer"_s, SousDroit::CaisseArret,
                    [] {
                        const int c = caisse();
                        return [c](Services &s) { return ecrit(s.caisse().bloquerCaisse(c)); };
                    },
                    kCaisses};
    cas << CasDroit{u"caisse: débloquer son blocage"_s, SousDroit::CaisseArret,
                    [] {
                        const int c = caisse();
                        return [c](Services &s) {
                            return sousVerrou(s, c,
                                              [&] { return ecrit(s.caisse().debloquerCaisse(c)); });
                        };
                    },
                    kCaisses};
    cas << CasDroit{
        u"caisse: lever le blocage d'un autre"_s, SousDroit::CaisseArret,
        [] {
            const int c = caisse();
            // The lock is put in the name of another user made for the case, so the forced release
            // concerns a lock the manager who tries it does not hold.
            db().query(u"UPDATE caisses SET verrouillee_par = :u WHERE id = :c"_s,
                       {{u"u"_s, DonneesTest::utilisateur({.nom = u"Koffi"_s})}, {u"c"_s, c}});
            return [c](Services &s) { return ecrit(s.caisse().forcerDeblocageCaisse(c)); };
        },
        kCaisses, u"gerant"_s};
    cas << CasDroit{u"caisse: faire l'arrêt"_s, SousDroit::CaisseArret,
                    [] {
                        const int c = caisse();
                        // A product with stock is prepared, and kArrets also watches
                        // stock_snapshots_arret.
                        DonneesTest::produit({.nom = u"Castel"_s, .stock = 10});
                        return [c](Services &s) {
                            return sousVerrou(s, c, [&] {
                                // The stop is called with empty stop data, zero amounts and an
                                // empty note, under the lock that sousVerrou sets.
                                return ecrit(s.caisse().fermerCaisseArret(
                                    c, u"Caisse 1"_s, CaisseArretData{}, 0, 0, 0, 0, QString()));
                            });
                        };
                    },
                    kArrets};
    cas << CasDroit{u"caisse: annuler un arrêt"_s, SousDroit::CaisseHistoriqueArrets,
                    [] {
                        // The stop row is inserted directly. Cancelling it needs
                        // CaisseHistoriqueArrets, not CaisseArret.
                        const int a = static_cast<int>(
                            db().query(u"INSERT INTO caisses_arrets (caisse_id, created_at) "
                                       "VALUES (:c, NOW())"_s,
                                       {{u"c"_s, caisse()}})
                                .lastInsertId);
                        return [a](Services &s) { return ecrit(s.caisse().annulerArret(a)); };
                    },
                    kArrets, u"gerant"_s};
    cas << CasDroit{u"caisse: versement bancaire"_s, SousDroit::CaisseVersementBancaire,
                    [] {
                        // Only the bank is prepared; the deposit row is made by the write itself,
                        // so a refused run must leave versements_bancaires as it was.
                        const int b = banque();
                        return [b](Services &s) {
                            return ecrit(s.versementsBancaires().saveVersement(
                                {.date = QDate::currentDate(), .banqueId = b, .montant = 5000}));
                        };
                    },
                    kVersements};
    cas << CasDroit{
        u"caisse: modifier un versement"_s, SousDroit::CaisseVersementBancaire,
        [] {
            const int b = banque();
            const int v = versement(b);
            VersementBancaire charge;
            charge.id = v;
            charge.date = QDate::currentDate();
            charge.banqueId = b;
            charge.montant = 5000;
            // `charge` mirrors the row as inserted (5000) and is passed as the row's loaded state,
            // next to the new values (9000).
            return [charge, b](Services &s) {
                return ecrit(s.versementsBancaires().updateVersement(
                    charge, {.date = QDate::currentDate(), .banqueId = b, .montant = 9000}));
            };
        },
        kVersements, u"gerant"_s};
    cas << CasDroit{u"caisse: supprimer un versement"_s, SousDroit::CaisseVersementBancaire,
                    [] {
                        const int b = banque();
                        VersementBancaire charge;
                        charge.id = versement(b);
                        charge.date = QDate::currentDate();
                        charge.banqueId = b;
                        charge.montant = 5000;
                        return [charge](Services &s) {
                            return ecrit(s.versementsBancaires().supprimerVersement(charge));
                        };
                    },
                    kVersements, u"gerant"_s};
    // Cash expenses and accounting expenses each need their own right, so the two cases differ
    // only in the type passed to saveDepense.
    cas << CasDroit{u"caisse: dépense de caisse"_s, SousDroit::VenteDepensesCaisse,
                    [] {
                        return [](Services &s) {
                            return ecrit(s.depenses().saveDepense(saisieDepense(u"caisse"_s)));
                        };
                    },
                    kDepenses};
    cas << CasDroit{u"caisse: dépense comptable"_s, SousDroit::VenteDepensesComptables,
                    [] {
                        return [](Services &s) {
                            return ecrit(s.depenses().saveDepense(saisieDepense(u"comptable"_s)));
                        };
                    },
                    kDepenses};
    cas << CasDroit{u"caisse: supprimer une dépense de caisse"_s, SousDroit::VenteDepensesCaisse,
                    [] {
                        // The same supprimerDepense call is tried for both types. Which right it
                        // needs follows the type of the row it deletes.
                        const int d = depense(u"caisse"_s);
                        return [d](Services &s) { return ecrit(s.depenses().supprimerDepense(d)); };
                    },
                    kDepenses, u"gerant"_s};
    cas << CasDroit{u"caisse: supprimer une dépense comptable"_s,
                    SousDroit::VenteDepensesComptables,
                    [] {
                        const int d = depense(u"comptable"_s);
                        return [d](Services &s) { return ecrit(s.depenses().supprimerDepense(d)); };
                    },
                    kDepenses, u"gerant"_s};
    return cas;
}
