// What the account stores and the payments on account refuse, whatever a screen hands them:
// numbers that are not numbers or do not fit their column, blank names, texts too long,
// unknown ids, days no closing counts. Each refusal names the field and writes nothing.
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/comptes/affinite_service.h"
#include "services/comptes/clients_service.h"
#include "services/comptes/historique_versements_service.h"
#include "services/comptes/versement_affinite_service.h"
#include "services/comptes/versement_client_service.h"
#include "support/donnees_test.h"
#include "support/empreinte_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Every case runs the same way: monde() empties the database, opens an admin session on a fresh
// till and seeds the rows, and an optional Preparation alters them. Then cas() fingerprints the
// listed tables, runs one Ecriture against the long-lived Comptoir services, and compares both the
// returned message and the fingerprint. Each Ecriture builder starts from a fixed customer,
// partner or payment and changes one value, so the expected message can name that one field. Two
// data-driven slots feed this flow: comptes for customer and partner records, and versements for
// payments and their cancellation, which also fingerprints the payment and stock tables.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfini = std::numeric_limits<double>::infinity();
// Ten thousand characters, above every text limit the expected messages quote here (50, 150 and
// 255).
const QString kLong(10000, u'x');

// The seeding helpers, the raw queries and the services all reach the database through this one
// TestDatabase service, so they read and write the same rows.
DatabaseService &db() {
    return TestDatabase::service();
}

// The rows every case starts from: a customer and a partner who both owe 5 000, hold a
// deposit of 1 000 and 10 crates.
struct Monde {
    // Row ids filled in by monde() from DonneesTest; they stay zero until then, and the till id
    // also scopes the admin session.
    int caisse = 0;
    int client = 0;
    int affinite = 0;
    int casier = 0;
    int plastique = 0;
};

// One of each service, all holding the same AuthService and so the same session. Members are built
// in declaration order, so auth must stay declared before the services that receive it at
// construction.
struct Comptoir {
    AuthService auth{db()};
    ClientsService clients{db(), auth};
    AffiniteService affinites{db(), auth};
    VersementClientService versementsClient{db(), auth};
    VersementAffiniteService versementsAffinite{db(), auth};
    HistoriqueVersementsService historique{db(), auth};
};

// Runs one write and answers the message of its refusal (empty when it was accepted).
using Ecriture = std::function<QString(Comptoir &, const Monde &)>;
// Changes the starting rows before the write, so that the change is not taken for its effect.
using Preparation = std::function<void(const Monde &)>;

// The one packaging line of the baseline payment: the Casier type at 2400 a unit, 10 units,
// matching the 10 crates monde() gives each account. Its quantity fields keep their defaults
// unless a case sets them.
LigneVersementEmballage casier(const Monde &m) {
    LigneVersementEmballage l;
    l.eid = m.casier;
    l.nom = u"Casier"_s;
    l.valeur = 2400;
    l.quantite = 10;
    return l;
}

// Baseline payment of 1000, all of it in cash, with the Plastique type at 400 and the Casier line.
// The account id is a parameter, so customer and partner cases share this one body.
NouveauVersement versement(const Monde &m, int compte) {
    NouveauVersement v;
    v.compteId = compte;
    v.montant = 1000;
    v.especes = 1000;
    v.plastique = {m.plastique, 400};
    v.lignes = {casier(m)};
    return v;
}

// A customer payment and a partner payment altered by `changer`.
Ecriture versementClient(std::function<void(NouveauVersement &, const Monde &)> changer) {
    // The lambda captures `changer` by value, so the Ecriture stays usable after the data slot
    // returns. It rebuilds the payment from the Monde it is given, because the ids change with
    // every case.
    return [changer](Comptoir &c, const Monde &m) {
        NouveauVersement v = versement(m, m.client);
        changer(v, m);
        return c.versementsClient.saveVersement(v).message;
    };
}
Ecriture versementAffinite(std::function<void(NouveauVersement &, const Monde &)> changer) {
    return [changer](Comptoir &c, const Monde &m) {
        NouveauVersement v = versement(m, m.affinite);
        changer(v, m);
        return c.versementsAffinite.saveVersement(v).message;
    };
}

// Builds a creation (no id), with an empty second text and both amounts passed as
// MontantModifie{0, value}. The edit cases below pass the seeded 5000 or 1000 as the first member
// instead.
Ecriture nouveauClient(const QString &nom, const QString &adresse, const QString &type,
                       double solde, double consigne) {
    return [=](Comptoir &c, const Monde &) {
        return c.clients
            .saveClient(std::nullopt, nom, u""_s, adresse, type, MontantModifie{0, solde},
                        MontantModifie{0, consigne})
            .message;
    };
}

} // namespace

// QTest data columns and QFETCH need these std::function types registered as metatypes.
Q_DECLARE_METATYPE(Ecriture)
Q_DECLARE_METATYPE(Preparation)

class TestSaisiesComptes : public QObject {
    Q_OBJECT

    std::unique_ptr<Comptoir> _comptoir;

    // vider runs first so that no row from a previous case survives. The session is closed and
    // reopened so that it refers to this case's till rather than the previous one's.
    Monde monde() {
        TestDatabase::vider();
        Monde m;
        m.caisse = DonneesTest::caisse();
        _comptoir->auth.deconnecter();
        SessionTest::ouvrir(_comptoir->auth, {.role = u"admin"_s, .caisseId = m.caisse});
        m.casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 2400});
        m.plastique = DonneesTest::emballage({.nom = u"Plastique"_s, .valeur = 400});
        const CompteTest compte{.nom = u"Awa"_s, .solde = 5000, .consigne = 1000};
        m.client = DonneesTest::client(compte);
        m.affinite = DonneesTest::affinite(compte);
        // Gives both the customer and the partner 10 Casier crates, each in its own holdings
        // table. The id is chosen by comparing the table name, so renaming one entry also means
        // changing the ternary.
        for (const QString &table : {u"client_emballages"_s, u"client_affinite_emballages"_s})
            db().query(u"INSERT INTO "_s + table +
                           u" (client_id, emballage_id, quantite) VALUES (:c, :e, 10)"_s,
                       {{u"c"_s, table == u"client_emballages"_s ? m.client : m.affinite},
                        {u"e"_s, m.casier}});
        return m;
    }

    // The order of steps matters. The preparation runs before the fingerprint, so its change is
    // part of the baseline and not blamed on the write. A failed QCOMPARE returns from the
    // function, so when the message differs the tables are not checked.
    void cas(const Ecriture &ecriture, QString message, const QStringList &tables,
             const Preparation &preparer = {}) {
        const Monde m = monde();
        if (preparer)
            preparer(m);
        // Needed because the customer id is known only after seeding: with m.client equal to 3,
        // "Client inactif (n° {client})." becomes "Client inactif (n° 3).".
        message.replace(u"{client}"_s, QString::number(m.client));
        const QString avant = empreinteTables(tables);
        QCOMPARE(ecriture(*_comptoir, m), message);
        QCOMPARE(empreinteTables(tables), avant);
    }

    // The two account tables and their two holdings tables; versements appends the payment and
    // stock tables to this list.
    static QStringList tablesComptes() {
        return {u"SELECT * FROM clients"_s, u"SELECT * FROM clients_affinite"_s,
                u"SELECT * FROM client_emballages"_s,
                u"SELECT * FROM client_affinite_emballages"_s};
    }

private slots:
    // The database is prepared before Comptoir is created, so its services are built on the
    // prepared service.
    void initTestCase() {
        TestDatabase::preparer(u"saisies_comptes"_s);
        _comptoir = std::make_unique<Comptoir>();
    }
    // Destroys the services before the test case ends.
    void cleanupTestCase() { _comptoir.reset(); }

    // These rows have no Preparation column, so comptes passes cas() its empty default.
    void comptes_data() {
        QTest::addColumn<Ecriture>("ecriture");
        QTest::addColumn<QString>("message");
        const auto row = [](const char *nom, Ecriture e, const QString &message) {
            QTest::newRow(nom) << e << message;
        };
        row("new customer, balance NaN", nouveauClient(u"Awa"_s, u""_s, u"standard"_s, kNaN, 0),
            u"Créance : nombre invalide."_s);
        row("new customer, deposit +infinity",
            nouveauClient(u"Awa"_s, u""_s, u"standard"_s, 0, kInfini),
            u"Consigné : nombre invalide."_s);
        // The value is negative yet expected to be refused as too large, so the limit is on its
        // size, not only on the upper side.
        row("new customer, balance beyond the column",
            nouveauClient(u"Awa"_s, u""_s, u"standard"_s, -1e15, 0),
            u"Créance : valeur trop grande."_s);
        // Three spaces are expected to count as no name at all.
        row("new customer, blank name", nouveauClient(u"   "_s, u""_s, u"standard"_s, 0, 0),
            u"Nom requis."_s);
        row("new customer, 10 000-character name", nouveauClient(kLong, u""_s, u"standard"_s, 0, 0),
            u"Nom : texte trop long (150 caractères au plus)."_s);
        row("new customer, 10 000-character address",
            nouveauClient(u"Awa"_s, kLong, u"standard"_s, 0, 0),
            u"Adresse : texte trop long (255 caractères au plus)."_s);
        row("new customer, unknown price type", nouveauClient(u"Awa"_s, u""_s, u"vip"_s, 0, 0),
            u"Type de client : valeur « vip » inconnue."_s);
        // Edits name the seeded customer and pass the seeded balance of 5000 as the first member
        // of the pair.
        row(
            "edited balance NaN",
            [](Comptoir &c, const Monde &m) {
                return c.clients
                    .saveClient(m.client, u"Awa"_s, u""_s, u""_s, u"standard"_s,
                                MontantModifie{5000, kNaN}, std::nullopt)
                    .message;
            },
            u"Créance : nombre invalide."_s);
        // 9999 is an id that no seeded row receives here. The same value stands for an unknown id
        // in the cases below.
        row(
            "edit of an unknown customer",
            [](Comptoir &c, const Monde &) {
                return c.clients
                    .saveClient(9999, u"Awa"_s, u""_s, u""_s, u"standard"_s, std::nullopt,
                                std::nullopt)
                    .message;
            },
            u"Client introuvable (n° 9999)."_s);
        // Holdings map a packaging id to a pair whose second member is the new count.
        row(
            "holdings NaN",
            [](Comptoir &c, const Monde &m) {
                return c.clients.saveClientEmballages(m.client, {{m.casier, {0, kNaN}}}).message;
            },
            u"Quantité détenue (Casier) : nombre invalide."_s);
        row(
            "holdings beyond the column",
            [](Comptoir &c, const Monde &m) {
                return c.clients.saveClientEmballages(m.client, {{m.casier, {0, 1e12}}}).message;
            },
            u"Quantité détenue (Casier) : valeur trop grande."_s);
        row(
            "holdings of an unknown customer",
            [](Comptoir &c, const Monde &m) {
                return c.clients.saveClientEmballages(9999, {{m.casier, {0, 2}}}).message;
            },
            u"Client introuvable (n° 9999)."_s);
        row(
            "holdings of an unknown packaging type",
            [](Comptoir &c, const Monde &m) {
                return c.clients.saveClientEmballages(m.client, {{9999, {0, 2}}}).message;
            },
            u"Type d'emballage introuvable (n° 9999)."_s);
        row(
            "removal of an unknown customer",
            [](Comptoir &c, const Monde &) { return c.clients.supprimerClient(9999).message; },
            u"Client introuvable (n° 9999)."_s);
        row(
            "partner, blank name",
            [](Comptoir &c, const Monde &) {
                return c.affinites
                    .saveClient(std::nullopt, u""_s, u""_s, u""_s, std::nullopt, std::nullopt)
                    .message;
            },
            u"Nom requis."_s);
        row(
            "partner, deposit -infinity",
            [](Comptoir &c, const Monde &m) {
                return c.affinites
                    .saveClient(m.affinite, u"Awa"_s, u""_s, u""_s, std::nullopt,
                                MontantModifie{1000, -kInfini})
                    .message;
            },
            u"Consigné : nombre invalide."_s);
        row(
            "partner holdings, unknown partner",
            [](Comptoir &c, const Monde &m) {
                return c.affinites.saveClientEmballages(9999, {{m.casier, {0, 2}}}).message;
            },
            u"Client affinité introuvable (n° 9999)."_s);
        // creerClientVente is tested as a boolean. On failure the message comes from
        // dernierEchec(); on success the case yields an empty string, which then fails the
        // comparison.
        row(
            "walk-in creation, blank name",
            [](Comptoir &c, const Monde &) {
                return c.affinites.creerClientVente(u"  "_s, u""_s)
                           ? QString()
                           : c.affinites.dernierEchec().message;
            },
            u"Nom requis."_s);
        row(
            "walk-in creation, 10 000-character telephone",
            [](Comptoir &c, const Monde &) {
                return c.affinites.creerClientVente(u"Bar"_s, kLong)
                           ? QString()
                           : c.affinites.dernierEchec().message;
            },
            u"Téléphone : texte trop long (50 caractères au plus)."_s);
    }
    // No preparation column here, so cas() gets the empty default.
    void comptes() {
        QFETCH(Ecriture, ecriture);
        QFETCH(QString, message);
        cas(ecriture, message, tablesComptes());
    }

    // Adds a third column for the Preparation that runs before the fingerprint.
    void versements_data() {
        QTest::addColumn<Ecriture>("ecriture");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Preparation>("preparer");
        const auto row = [](const char *nom, Ecriture e, const QString &message,
                            const Preparation &preparer = {}) {
            QTest::newRow(nom) << e << message << preparer;
        };
        // A customer payment in which only the day changes.
        const auto jour = [](QDate d) {
            return versementClient([d](NouveauVersement &v, const Monde &) { v.jour = d; });
        };
        row("amount NaN",
            versementClient([](NouveauVersement &v, const Monde &) { v.montant = kNaN; }),
            u"Montant : nombre invalide."_s);
        row("amount beyond the column",
            versementClient([](NouveauVersement &v, const Monde &) { v.montant = 1e15; }),
            u"Montant : valeur trop grande."_s);
        row("packaging quantity NaN", versementClient([](NouveauVersement &v, const Monde &) {
                v.lignes[0].qteComplet = kNaN;
            }),
            u"Complets (Casier) : nombre invalide."_s);
        row("packaging quantity beyond the column",
            versementClient([](NouveauVersement &v, const Monde &) { v.lignes[0].qtePaye = 1e13; }),
            u"Payés (Casier) : valeur trop grande."_s);
        row("packaging value NaN", versementAffinite([](NouveauVersement &v, const Monde &) {
                v.lignes[0].valeur = kNaN;
            }),
            u"Valeur (Casier) : nombre invalide."_s);
        row("mode +infinity",
            versementClient([](NouveauVersement &v, const Monde &) { v.mobile = kInfini; }),
            u"Mobile : nombre invalide."_s);
        row("negative deposit refund",
            versementClient([](NouveauVersement &v, const Monde &) { v.consigneRendue = -500; }),
            u"Remboursement consigne : valeur négative refusée."_s);
        row("credit refund NaN",
            versementAffinite([](NouveauVersement &v, const Monde &) { v.avoirRembourse = kNaN; }),
            u"Avoir remboursé : nombre invalide."_s);
        // The four date rows bracket the accepted range from both sides: 1800, 1900 and 2019-12-31
        // below it, 2999 above it.
        row("dated 1800", jour(QDate(1800, 1, 1)), u"Date hors limites."_s);
        row("dated 1900", jour(QDate(1900, 1, 1)), u"Date hors limites."_s);
        row("dated before the picker's first day", jour(QDate(2019, 12, 31)),
            u"Date hors limites."_s);
        row("dated 2999", jour(QDate(2999, 1, 1)), u"Date hors limites."_s);
        row("unknown customer",
            versementClient([](NouveauVersement &v, const Monde &) { v.compteId = 9999; }),
            u"Client introuvable (n° 9999)."_s);
        // The payment is left as built; only the preparation differs, marking the customer
        // inactive before the fingerprint is taken.
        row("inactive customer", versementClient([](NouveauVersement &, const Monde &) {}),
            u"Client inactif (n° {client})."_s, [](const Monde &m) {
                db().query(u"UPDATE clients SET actif = 0 WHERE id = :id"_s, {{u"id"_s, m.client}});
            });
        row("unknown partner",
            versementAffinite([](NouveauVersement &v, const Monde &) { v.compteId = 9999; }),
            u"Client affinité introuvable (n° 9999)."_s);
        // Besides the unknown id, the line gets one full crate.
        row("unknown packaging type", versementClient([](NouveauVersement &v, const Monde &) {
                v.lignes[0].eid = 9999;
                v.lignes[0].qteComplet = 1;
            }),
            u"Type d'emballage introuvable (n° 9999)."_s);
        // The plastique entry points at the Casier type, the line carries one bare crate and cash
        // rises to 3000. The expected refusal reports this mismatch as the Plastique type having
        // changed since the screen loaded.
        row("bare crate that is not the Plastique type",
            versementClient([](NouveauVersement &v, const Monde &m) {
                v.plastique.id = m.casier;
                v.lignes[0].qtePlastique = 1;
                v.especes = 3000;
            }),
            u"Emballage « Plastique » modifié depuis le chargement de l'écran (un autre emballage "
            "« Plastique » est actif) : rechargez-le."_s);
        row(
            "cancellation of an unknown payment",
            [](Comptoir &c, const Monde &) {
                // Only the id is set; every other field keeps its default.
                VersementHistorique h;
                h.id = 9999;
                return c.historique.annulerVersement(h).message;
            },
            u"Ce versement n'existe plus."_s);
    }
    // Checks the account tables together with both payment tables, both payment-packaging tables
    // and stock_emballages.
    void versements() {
        QFETCH(Ecriture, ecriture);
        QFETCH(QString, message);
        QFETCH(Preparation, preparer);
        cas(ecriture, message,
            tablesComptes() + QStringList{u"SELECT * FROM versements_client"_s,
                                          u"SELECT * FROM versements_affinite"_s,
                                          u"SELECT * FROM versement_emballages"_s,
                                          u"SELECT * FROM versement_affinite_emballages"_s,
                                          u"SELECT * FROM stock_emballages"_s},
            preparer);
    }
};

// Runs the tests without a GUI application. The .moc include is needed because the Q_OBJECT class
// is defined in this .cpp.
QTEST_GUILESS_MAIN(TestSaisiesComptes)
#include "test_saisies_comptes.moc"
