// Payments on account against the real server: the mode rule, deposit refunds, packaging
// returned whole, as bare crates or paid, the checks that refuse a payment, the partner
// clean-up, the history and the cancellation that puts everything back exactly, once.
#include "core/utils/formatters.h"
#include "models/base/exception_message.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/comptes/affinite_service.h"
#include "services/comptes/historique_versements_service.h"
#include "services/comptes/versement_affinite_service.h"
#include "services/comptes/versement_client_service.h"
#include "services/comptes/versements_compte.h"
#include "support/changement_tenu.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

// Lets TypeCompte serve as a QTest data column.
Q_DECLARE_METATYPE(TypeCompte)

namespace {

// Shortcut to the shared test database, used for seeding and for reading back results.
DatabaseService &db() {
    return TestDatabase::service();
}

// Customer or partner account table.
QString tableCompte(TypeCompte t) {
    return t == TypeCompte::Client ? u"clients"_s : u"clients_affinite"_s;
}
// Table of what each account holds, by account kind.
QString tableDetention(TypeCompte t) {
    return t == TypeCompte::Client ? u"client_emballages"_s : u"client_affinite_emballages"_s;
}
// Payment table for the account kind.
QString tableVersements(TypeCompte t) {
    return t == TypeCompte::Client ? u"versements_client"_s : u"versements_affinite"_s;
}
// Packaging-line table of the payments for the account kind.
QString tableLignes(TypeCompte t) {
    return t == TypeCompte::Client ? u"versement_emballages"_s : u"versement_affinite_emballages"_s;
}

// Ids created by monde() for one case.
struct Monde {
    int caisse = 0;
    int caissier = 0;
    // Created but never signed in; cases use it as the user that holds the register's lock.
    int gerant = 0;
    int casier = 0;    // deposit 2 400
    int plastique = 0; // deposit 400
    int compte = 0;    // owes 50 000, deposit 10 000, holds 10 crates
};

// Records that `compte` holds `q` of `emballage` in the holdings table of kind `t`.
void detenir(TypeCompte t, int compte, int emballage, double q) {
    db().query(u"INSERT INTO "_s + tableDetention(t) +
                   u" (client_id, emballage_id, quantite) VALUES (:c, :e, :q)"_s,
               {{u"c"_s, compte}, {u"e"_s, emballage}, {u"q"_s, q}});
}

// A cashier who records payments and may see their history.
const QString kDroitsCaissier = u"[1, 11, 101, 105, 112]"_s;

// Signs `auth` in as a new account of its own.
int signer(AuthService &auth, const QString &nom, const QString &role, std::optional<int> caisse) {
    // Ends any session first. Only the cashier role gets the explicit rights list; every other
    // role is passed no list. Returns the new user's id.
    auth.deconnecter();
    return SessionTest::ouvrir(
        auth, {.nom = nom,
               .role = role,
               .permissions = role == u"caissier"_s ? std::optional(kDroitsCaissier) : std::nullopt,
               .caisseId = caisse});
}

// The cashier Koffi is signed in on `auth` at the register.
Monde monde(AuthService &auth, TypeCompte t) {
    // Builds the register, signs in Koffi (the name the lock refusal quotes), adds a manager, the
    // Casier at 2 400 and the Plastique at 400, and an account that owes 50 000, holds a 10 000
    // deposit and 10 crates.
    Monde m;
    m.caisse = DonneesTest::caisse({.nom = u"Comptoir"_s});
    m.caissier = signer(auth, u"Koffi"_s, u"caissier"_s, m.caisse);
    m.gerant = DonneesTest::utilisateur({.nom = u"Chef"_s, .role = u"gerant"_s});
    m.casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 2400});
    m.plastique = DonneesTest::emballage({.nom = u"Plastique"_s, .valeur = 400});
    const CompteTest c{.nom = u"Awa"_s, .solde = 50000, .consigne = 10000};
    m.compte = t == TypeCompte::Client ? DonneesTest::client(c) : DonneesTest::affinite(c);
    detenir(t, m.compte, m.casier, 10);
    return m;
}

// One Casier line at 2 400 with 10 held; `complet`, `plastique` and `paye` give how many come back
// whole, as bare crates or paid for.
LigneVersementEmballage ligne(const Monde &m, double complet, double plastique, double paye) {
    LigneVersementEmballage l;
    l.eid = m.casier;
    l.nom = u"Casier"_s;
    l.valeur = 2400;
    l.quantite = 10;
    l.qteComplet = complet;
    l.qtePlastique = plastique;
    l.qtePaye = paye;
    return l;
}

// A 20 000 cash payment on the account, with the bare-crate type read as the Plastique at 400.
NouveauVersement versement(const Monde &m) {
    NouveauVersement v;
    v.compteId = m.compte;
    v.montant = 20000;
    v.especes = 20000;
    v.plastique = {m.plastique, 400};
    return v;
}

// Quantity that `compte` holds of `emballage`, in the holdings of kind `t`.
double detenu(TypeCompte t, int compte, int emballage) {
    return reel(u"SELECT quantite FROM "_s + tableDetention(t) +
                    u" WHERE client_id = :c AND emballage_id = :e"_s,
                {{u"c"_s, compte}, {u"e"_s, emballage}});
}

// Shop stock of one packaging type.
double stock(int emballage) {
    return reel(u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :e"_s,
                {{u"e"_s, emballage}});
}

// The exact refusal for a packaging changed since the screen loaded, with the stored value
// formatted by Formatters::montant.
QString modifie(const QString &nom, double stocke) {
    return u"Emballage « "_s + nom +
           u" » modifié depuis le chargement de l'écran (valeur enregistrée : "_s +
           Formatters::montant(stocke) + u") : rechargez-le."_s;
}

QString plastiqueModifie(double stocke) {
    return modifie(u"Plastique"_s, stocke);
}

// The packaging types as stored.
QString emballages() {
    // One string of name, rounded value and " inactif" when inactive, in id order, such as "Casier
    // 2400, Plastique 400".
    return valeur(u"SELECT GROUP_CONCAT(CONCAT(nom, ' ', ROUND(valeur), IF(actif, '', ' inactif')) "
                  "ORDER BY id SEPARATOR ', ') FROM emballages"_s)
        .toString();
}

// Everything a payment moves, to compare before and after.
QString etat() {
    // Nine sections joined by " | ": 0-3 count the four payment tables, 4-5 give each account's
    // balance and deposit, 6-7 the holdings and 8 the shop stock. Cases compare the sections a
    // payment or a cancellation should leave unchanged.
    QStringList n;
    for (const QString &t : {u"versements_client"_s, u"versements_affinite"_s,
                             u"versement_emballages"_s, u"versement_affinite_emballages"_s})
        n << QString::number(compter(t));
    for (const QString &sql :
         {u"SELECT GROUP_CONCAT(CONCAT(id, ':', solde, '/', consigne) ORDER BY id) FROM clients"_s,
          u"SELECT GROUP_CONCAT(CONCAT(id, ':', solde, '/', consigne) ORDER BY id) "
          "FROM clients_affinite"_s,
          u"SELECT GROUP_CONCAT(CONCAT(client_id, '/', emballage_id, ':', quantite + 0) "
          "ORDER BY client_id, emballage_id) FROM client_emballages"_s,
          u"SELECT GROUP_CONCAT(CONCAT(client_id, '/', emballage_id, ':', quantite + 0) "
          "ORDER BY client_id, emballage_id) FROM client_affinite_emballages"_s,
          u"SELECT GROUP_CONCAT(CONCAT(emballage_id, ':', qte_magasin + 0) "
          "ORDER BY emballage_id) FROM stock_emballages"_s})
        n << valeur(sql).toString();
    return n.join(u" | "_s);
}

} // namespace

// One auth is shared by the three services, so each one sees the session that monde() opens.
class TestVersementsService : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    VersementClientService clients{TestDatabase::service(), auth};
    VersementAffiniteService partenaires{TestDatabase::service(), auth};
    HistoriqueVersementsService historique{TestDatabase::service(), auth};

    // Builds the case's world on this fixture's auth.
    Monde monde(TypeCompte t) { return ::monde(auth, t); }

    // Saves through the service for the account kind.
    Resultat enregistrer(TypeCompte t, const NouveauVersement &v) {
        return t == TypeCompte::Client ? clients.saveVersement(v) : partenaires.saveVersement(v);
    }

    // Highest id in the kind's payment table, that is the payment just saved.
    int dernierId(TypeCompte t) {
        return static_cast<int>(reel(u"SELECT MAX(id) FROM "_s + tableVersements(t)));
    }

    // A history entry holding only the id and the kind, which is all the cancellations in these
    // cases are given.
    VersementHistorique historiqueDe(TypeCompte t, int id) {
        VersementHistorique h;
        h.id = id;
        h.estAffinite = t == TypeCompte::Affinite;
        return h;
    }

private slots:
    void initTestCase() { TestDatabase::preparer(u"versements_service"_s); }
    // Each case signs its cashier in with its world (monde).
    void init() { TestDatabase::vider(); }

    // Rows shared by the cases that run once for each account kind.
    void comptes_data() {
        QTest::addColumn<TypeCompte>("type");
        QTest::newRow("client") << TypeCompte::Client;
        QTest::newRow("affinite") << TypeCompte::Affinite;
    }

    // The mode stored follows the amounts above 0 in the five modes.
    void modes_data() {
        // `parts` are cash, mobile, card, transfer and cheque, in that order.
        QTest::addColumn<QList<double>>("parts");
        QTest::addColumn<QString>("mode");
        // With nothing in any mode the payment is still stored as cash.
        QTest::newRow("none") << QList<double>{0, 0, 0, 0, 0} << u"especes"_s;
        QTest::newRow("cash") << QList<double>{20000, 0, 0, 0, 0} << u"especes"_s;
        QTest::newRow("cheque only") << QList<double>{0, 0, 0, 0, 20000} << u"cheque"_s;
        QTest::newRow("two modes") << QList<double>{5000, 15000, 0, 0, 0} << u"mixte"_s;
    }
    void modes() {
        QFETCH(QList<double>, parts);
        QFETCH(QString, mode);
        const Monde m = monde(TypeCompte::Client);
        NouveauVersement v = versement(m);
        v.especes = parts[0];
        v.mobile = parts[1];
        v.carte = parts[2];
        v.virement = parts[3];
        v.cheque = parts[4];
        QVERIFY(clients.saveVersement(v).success);
        const Row r = db().query(u"SELECT * FROM versements_client"_s).first();
        QCOMPARE(RowReader::text(r, u"mode_paiement"_s), mode);
        QCOMPARE(RowReader::real(r, u"montant_cheque"_s), parts[4]);
        QCOMPARE(RowReader::real(r, u"montant_mobile"_s), parts[1]);
        QCOMPARE(RowReader::text(r, u"statut"_s), u"actif"_s);
        QCOMPARE(RowReader::integer(r, u"cree_par"_s), m.caissier);
        QCOMPARE(RowReader::integer(r, u"caisse_id"_s), m.caisse);
        // The amount is 20 000 in every row, so the balance goes from 50 000 to 30 000.
        QCOMPARE(reel(u"SELECT solde FROM clients"_s), 30000.0);
    }

    // A deposit refund alone: cash mode, a negative net, the deposit lowered.
    void consigneSeule_data() { comptes_data(); }
    void consigneSeule() {
        QFETCH(TypeCompte, type);
        const Monde m = monde(type);
        NouveauVersement v = versement(m);
        // No amount, only a 4 000 deposit refund.
        v.montant = 0;
        v.especes = 0;
        v.consigneRendue = 4000;
        QVERIFY(enregistrer(type, v).success);
        const Row r = db().query(u"SELECT * FROM "_s + tableVersements(type)).first();
        QCOMPARE(RowReader::text(r, u"mode_paiement"_s), u"especes"_s);
        QCOMPARE(RowReader::real(r, u"net_encaisse"_s), -4000.0);
        // Deposit 10 000 - 4 000; the balance is untouched.
        QCOMPARE(reel(u"SELECT consigne FROM "_s + tableCompte(type)), 6000.0);
        QCOMPARE(reel(u"SELECT solde FROM "_s + tableCompte(type)), 50000.0);
    }

    // One line returned in the three ways: three rows in order, the crates back into the
    // shop, the bare crates into the Plastique stock, the charges in the amount.
    void retours_data() { comptes_data(); }
    void retours() {
        QFETCH(TypeCompte, type);
        const Monde m = monde(type);
        NouveauVersement v = versement(m);
        // Two whole crates, one bare crate and one paid crate.
        v.lignes = {ligne(m, 2, 1, 1)};
        // Charges: 1 × (2 400 - 400) + 1 × 2 400 = 4 400, to split with the 20 000.
        v.especes = 14400;
        // 14 400 + 10 000 = 24 400, the 20 000 plus the 4 400 charged.
        v.mobile = 10000;
        // A partner with a credit of 1 000 has it paid back.
        const double soldeAvant = type == TypeCompte::Affinite ? -1000 : 50000;
        if (type == TypeCompte::Affinite) {
            db().query(u"UPDATE clients_affinite SET solde = -1000"_s);
            v.avoirRembourse = 1000;
            // The credit read on the screen matches the one stored, so the refund is accepted.
            v.avoirLu = 1000;
        }
        QVERIFY(enregistrer(type, v).success);

        const QueryResult lignes =
            db().query(u"SELECT type_retour, quantite, montant, "
                       "valeur_unitaire, emballage_id, plastique_id FROM "_s +
                       tableLignes(type) + u" ORDER BY id"_s);
        QCOMPARE(lignes.rows.size(), 3);
        const QStringList types{u"complet"_s, u"plastique"_s, u"paye"_s};
        // A whole crate costs 0, a bare one 2 400 - 400, a paid one 2 400.
        const QList<double> montants{0, 2000, 2400};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(RowReader::text(lignes.rows[i], u"type_retour"_s), types[i]);
            QCOMPARE(RowReader::real(lignes.rows[i], u"montant"_s), montants[i]);
            QCOMPARE(RowReader::real(lignes.rows[i], u"valeur_unitaire"_s), 2400.0);
            QCOMPARE(RowReader::integer(lignes.rows[i], u"emballage_id"_s), m.casier);
            // The bare crates' row keeps the type whose stock took them.
            QCOMPARE(RowReader::intOrNone(lignes.rows[i], u"plastique_id"_s),
                     i == 1 ? std::optional<int>(m.plastique) : std::nullopt);
        }
        const Row r = db().query(u"SELECT * FROM "_s + tableVersements(type)).first();
        QCOMPARE(RowReader::real(r, u"montant_emballages"_s), 4400.0);
        QCOMPARE(RowReader::text(r, u"mode_paiement"_s), u"mixte"_s);
        const double avoir = type == TypeCompte::Affinite ? 1000 : 0;
        QCOMPARE(RowReader::real(r, u"net_encaisse"_s), 24400.0 - avoir);
        // Holding 10 - 4 = 6; the 2 whole crates go to Casier's stock and the bare one to
        // Plastique's.
        QCOMPARE(detenu(type, m.compte, m.casier), 6.0);
        QCOMPARE(stock(m.casier), 2.0);
        QCOMPARE(stock(m.plastique), 1.0);
        // Customer: 50 000 - 20 000. Partner: -1 000 - 20 000 + 1 000 refunded = -20 000.
        QCOMPARE(reel(u"SELECT solde FROM "_s + tableCompte(type)), soldeAvant - 20000 + avoir);
    }

    // Without an active Plastique packaging a bare crate is charged its full value and
    // moves no stock.
    void sansPlastique() {
        const Monde m = monde(TypeCompte::Client);
        // The Plastique is made inactive, and the payment carries no bare-crate type.
        db().query(u"UPDATE emballages SET actif = 0 WHERE id = :p"_s, {{u"p"_s, m.plastique}});
        NouveauVersement v = versement(m);
        v.plastique = {};
        v.lignes = {ligne(m, 0, 2, 0)};
        v.especes = 24800;
        QVERIFY(clients.saveVersement(v).success);
        // Two bare crates at full value: 2 × 2 400 = 4 800, hence 24 800 in cash.
        QCOMPARE(reel(u"SELECT montant FROM versement_emballages"_s), 4800.0);
        // No type took them: 0, which a cancellation tells from the rows older than the column.
        QCOMPARE(valeur(u"SELECT plastique_id FROM versement_emballages"_s).toInt(), 0);
        QVERIFY(!valeur(u"SELECT plastique_id FROM versement_emballages"_s).isNull());
        // Holding 10 - 2 = 8, and no stock row is created.
        QCOMPARE(detenu(TypeCompte::Client, m.compte, m.casier), 8.0);
        QCOMPARE(compter(u"stock_emballages"_s), 0);
    }

    // Every refusal writes nothing and says why.
    void refus_data() {
        // Each refusal runs for both account kinds; `message` is a fragment the refusal must
        // contain.
        QTest::addColumn<TypeCompte>("type");
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("message");
        for (const TypeCompte t : {TypeCompte::Client, TypeCompte::Affinite}) {
            const char *n = t == TypeCompte::Client ? "client " : "affinite ";
            const auto row = [&](const char *cas, const QString &message) {
                QTest::newRow((QByteArray(n) + cas).constData())
                    << t << QString::fromLatin1(cas) << message;
            };
            row("negative amount", u"Montant : valeur négative refusée."_s);
            row("negative mode", u"Mobile : valeur négative refusée."_s);
            row("negative quantity", u"Plastiques (Casier) : valeur négative refusée."_s);
            row("split above total", u"dépasse le montant à répartir"_s);
            row("modes without total", u"doivent rester à 0"_s);
            row("more than held", u"supérieure à ce que le compte détient"_s);
            row("deposit above held", u"dépasse la consigne détenue"_s);
            row("register locked", u"en cours de clôture par Koffi"_s);
            row("account gone", u"introuvable"_s);
            // The screen sent no crate type while the Plastique at 400 is active.
            row("bare crate read as none", plastiqueModifie(400));
        }
    }
    void refus() {
        QFETCH(TypeCompte, type);
        QFETCH(QString, cas);
        QFETCH(QString, message);
        const Monde m = monde(type);
        NouveauVersement v = versement(m);
        if (cas == u"negative amount"_s) {
            v.montant = -100;
            v.especes = 0;
            // The negative amount comes with a 100 deposit refund.
            v.consigneRendue = 100;
        } else if (cas == u"negative mode"_s) {
            v.mobile = -500;
        } else if (cas == u"negative quantity"_s) {
            v.lignes = {ligne(m, 2, -1, 0)};
        } else if (cas == u"split above total"_s) {
            v.mobile = 1; // 20 001 for 20 000
        } else if (cas == u"modes without total"_s) {
            v.montant = 0;
            v.especes = 0;
            // Mobile carries 500 while the amount is 0, beside a line with one whole crate.
            v.mobile = 500;
            v.lignes = {ligne(m, 1, 0, 0)};
        } else if (cas == u"more than held"_s) {
            // 6 whole + 5 paid = 11, more than the 10 held.
            v.lignes = {ligne(m, 6, 0, 0), ligne(m, 0, 0, 5)};
            v.especes = 20000 + 5 * 2400;
        } else if (cas == u"deposit above held"_s) {
            // 10 001.5, above the 10 000 deposit held.
            v.consigneRendue = 10000.5 + 1;
        } else if (cas == u"register locked"_s) {
            // The register is locked by Koffi himself, whom the message names.
            db().query(u"UPDATE caisses SET verrouillee_par = :u"_s, {{u"u"_s, m.caissier}});
        } else if (cas == u"account gone"_s) {
            db().query(u"DELETE FROM "_s + tableCompte(type));
        } else if (cas == u"bare crate read as none"_s) {
            // The crate's read failed on the screen, which took it for none.
            v.plastique = {};
            // One bare crate charged at full value, with cash to match.
            v.lignes = {ligne(m, 0, 1, 0)};
            v.especes = 20000 + 2400;
        }
        // Snapshot of everything a payment moves, compared after the refusal.
        const QString avant = etat();
        const Resultat r = enregistrer(type, v);
        QVERIFY(!r.success);
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        QCOMPARE(etat(), avant);
        // No stock row is created either.
        QCOMPARE(compter(u"stock_emballages"_s), 0);
    }

    // Another workstation changes a packaging type while the payment is saved, its change held
    // under the row's lock until the save waits on it: a figure the screen read with the
    // account's packaging that moved refuses the payment, nothing written and the other's
    // figure kept; a change that enters no figure of the payment lets it through as before.
    void figuresTenues_data() {
        // `refus` is the exact message expected, empty when the save succeeds; `stockes` is
        // emballages() afterwards.
        QTest::addColumn<TypeCompte>("type");
        QTest::addColumn<QStringList>("instructions");
        // The screen read no crate: none was active.
        QTest::addColumn<bool>("sansPlastique");
        QTest::addColumn<QString>("refus");
        QTest::addColumn<QString>("stockes");
        for (const TypeCompte t : {TypeCompte::Client, TypeCompte::Affinite}) {
            const char *n = t == TypeCompte::Client ? "client " : "affinite ";
            const auto row = [&](const char *cas, const QStringList &instructions,
                                 bool sansPlastique, const QString &refus, const QString &stockes) {
                QTest::newRow((QByteArray(n) + cas).constData())
                    << t << instructions << sansPlastique << refus << stockes;
            };
            // Casier's value changes, and Casier enters the deposit charge.
            row("deposit value", {u"UPDATE emballages SET valeur = 3300 WHERE nom = 'Casier'"_s},
                false, modifie(u"Casier"_s, 3300), u"Casier 3300, Plastique 400, Bouteille 100"_s);
            row("crate value", {u"UPDATE emballages SET valeur = 1000 WHERE nom = 'Plastique'"_s},
                false, plastiqueModifie(1000), u"Casier 2400, Plastique 1000, Bouteille 100"_s);
            row("crate withdrawn", {u"UPDATE emballages SET actif = 0 WHERE nom = 'Plastique'"_s},
                false,
                u"Emballage « Plastique » modifié depuis le chargement de l'écran (plus aucun "
                "emballage « Plastique » actif) : rechargez-le."_s,
                u"Casier 2400, Plastique 400 inactif, Bouteille 100"_s);
            // The Plastique was inactive when read and comes back active.
            row("crate put back", {u"UPDATE emballages SET actif = 1 WHERE nom = 'Plastique'"_s},
                true, plastiqueModifie(400), u"Casier 2400, Plastique 400, Bouteille 100"_s);
            // Another "Plastique" at the same value takes the place of the one read: the id,
            // not only the value, is judged, or the crates would go to the inactive one.
            row("crate replaced at the same value",
                {u"UPDATE emballages SET actif = 0 WHERE nom = 'Plastique'"_s,
                 u"INSERT INTO emballages (nom, type, valeur, actif, livrable) "
                 "VALUES ('Plastique', 'emballage', 400, 1, 1)"_s},
                false,
                u"Emballage « Plastique » modifié depuis le chargement de l'écran (un autre "
                "emballage « Plastique » est actif) : rechargez-le."_s,
                u"Casier 2400, Plastique 400 inactif, Bouteille 100, Plastique 400"_s);
            // Bouteille's value changes, and no figure of this payment uses Bouteille.
            row("another type", {u"UPDATE emballages SET valeur = 150 WHERE nom = 'Bouteille'"_s},
                false, QString(), u"Casier 2400, Plastique 400, Bouteille 150"_s);
        }
    }
    void figuresTenues() {
        QFETCH(TypeCompte, type);
        QFETCH(QStringList, instructions);
        QFETCH(bool, sansPlastique);
        QFETCH(QString, refus);
        QFETCH(QString, stockes);
        const Monde m = monde(type);
        // A third type that the payment never uses.
        DonneesTest::emballage({.nom = u"Bouteille"_s, .valeur = 100});
        NouveauVersement v = versement(m);
        // One crate returned each way.
        v.lignes = {ligne(m, 1, 1, 1)};
        // Charges: a bare crate at 2 400 less the crate's value, a paid one at 2 400.
        v.especes = 20000 + (sansPlastique ? 4800 : 4400);
        if (sansPlastique) {
            db().query(u"UPDATE emballages SET actif = 0 WHERE nom = 'Plastique'"_s);
            v.plastique = {};
        }
        const QString avant = etat();

        // The save runs inside pendant, so that it meets the other workstation's held change.
        ChangementTenu changement(instructions);
        Resultat r;
        changement.pendant([&] { r = enregistrer(type, v); });
        QCOMPARE(r.message, refus);
        QCOMPARE(r.success, refus.isEmpty());
        // The other workstation's change is stored whether or not the payment went through.
        QCOMPARE(emballages(), stockes);
        if (!r.success) {
            QCOMPARE(etat(), avant);
            return;
        }
        QCOMPARE(reel(u"SELECT montant_emballages FROM "_s + tableVersements(type)), 4400.0);
        // Holding 10 - 3 = 7; one crate each goes to Casier's and Plastique's stock.
        QCOMPARE(detenu(type, m.compte, m.casier), 7.0);
        QCOMPARE(stock(m.casier), 1.0);
        QCOMPARE(stock(m.plastique), 1.0);
    }

    // The split may reach the total to the cent, and nothing to record is refused before
    // the register is even asked.
    void limites() {
        const Monde m = monde(TypeCompte::Client);
        // The register is locked, yet the empty payment is refused for being empty.
        db().query(u"UPDATE caisses SET verrouillee_par = :u"_s, {{u"u"_s, m.gerant}});
        NouveauVersement vide = versement(m);
        vide.montant = 0;
        vide.especes = 0;
        // A line with zero in every way counts as nothing to record.
        vide.lignes = {ligne(m, 0, 0, 0)};
        const Resultat r = clients.saveVersement(vide);
        QVERIFY(!r.success);
        QVERIFY(r.message.startsWith(u"Saisissez un montant"_s));
        db().query(u"UPDATE caisses SET verrouillee_par = NULL"_s);

        NouveauVersement v = versement(m);
        // The split totals 20 000.005, above 20 000 by under a cent, and is accepted.
        v.especes = 19999.995;
        v.mobile = 0.01;
        v.consigneRendue = 10000;
        // The whole deposit and all 10 crates come back, leaving both at 0.
        v.lignes = {ligne(m, 10, 0, 0)};
        QVERIFY(clients.saveVersement(v).success);
        QCOMPARE(reel(u"SELECT consigne FROM clients"_s), 0.0);
        QCOMPARE(detenu(TypeCompte::Client, m.compte, m.casier), 0.0);
    }

    // Today is the server's present moment; a past day is that day at 00:00 for the account,
    // while the payment is recorded, and counted by the till, now.
    void date_data() {
        QTest::addColumn<TypeCompte>("type");
        // Runs for each account kind, with a different past day.
        QTest::addColumn<int>("joursAvant"); // the day picked for the second payment
        QTest::newRow("client, three days back") << TypeCompte::Client << 3;
        QTest::newRow("affinite, yesterday") << TypeCompte::Affinite << 1;
    }
    void date() {
        QFETCH(TypeCompte, type);
        QFETCH(int, joursAvant);
        const QString table = tableVersements(type);
        const Monde m = monde(type);
        NouveauVersement v = versement(m);
        v.jour = QDate::currentDate();
        QVERIFY(enregistrer(type, v).success);
        v.jour = QDate::currentDate().addDays(-joursAvant);
        QVERIFY(enregistrer(type, v).success);
        // The first payment, dated today, takes the server's present moment, within a minute.
        QVERIFY(reel(u"SELECT ABS(TIMESTAMPDIFF(SECOND, date_operation, NOW())) FROM "_s + table +
                     u" ORDER BY id LIMIT 1"_s) < 60);
        // The second payment takes midnight of the day picked.
        QCOMPARE(valeur(u"SELECT date_operation FROM "_s + table + u" ORDER BY id DESC LIMIT 1"_s)
                     .toString()
                     .left(19),
                 v.jour->toString(u"yyyy-MM-dd"_s) + u" 00:00:00"_s);
        // Both rows were created within a minute of now.
        QCOMPARE(reel(u"SELECT COUNT(*) FROM "_s + table +
                      u" WHERE ABS(TIMESTAMPDIFF(SECOND, created_at, NOW())) < 60"_s),
                 2.0);
    }

    // The clean-up after a partner payment removes settled accounts that nothing refers
    // to; the paying account stays while its payment names it, so do credits.
    void nettoyage() {
        const Monde m = monde(TypeCompte::Affinite);
        // Soldé: no balance and no holdings; Avoir: a credit of 500; Détient: holds one crate.
        const int solde = DonneesTest::affinite({.nom = u"Soldé"_s});
        const int avoir = DonneesTest::affinite({.nom = u"Avoir"_s, .solde = -500});
        const int detient = DonneesTest::affinite({.nom = u"Détient"_s});
        detenir(TypeCompte::Affinite, detient, m.casier, 1);
        NouveauVersement v = versement(m);
        v.montant = 50000;
        v.especes = 50000;
        v.consigneRendue = 10000;
        // The payer settles everything: the full 50 000, the whole deposit and all 10 crates.
        v.lignes = {ligne(m, 10, 0, 0)};
        QVERIFY(partenaires.saveVersement(v).success);
        QList<int> restants;
        const QList<ClientAffinite> comptes = partenaires.getClients().valeur.value();
        for (const ClientAffinite &c : comptes)
            restants << c.id;
        std::sort(restants.begin(), restants.end());
        // Only Soldé is removed; the settled payer stays because its payment names it.
        QCOMPARE(restants, (QList<int>{m.compte, avoir, detient}));
        QVERIFY(!restants.contains(solde));
    }

    // The loaders: the bare crate kept out of the customer's lines, kept in a partner's.
    void chargement() {
        const Monde m = monde(TypeCompte::Client);
        // The customer also holds 3 Plastique, which its lines leave out.
        detenir(TypeCompte::Client, m.compte, m.plastique, 3);
        const int p = DonneesTest::affinite({.nom = u"Partenaire"_s});
        detenir(TypeCompte::Affinite, p, m.plastique, 3);
        // The partner's zero holding of Casier is not listed.
        detenir(TypeCompte::Affinite, p, m.casier, 0);
        const QList<LigneVersementEmballage> lc = *clients.getEmballagesClient(m.compte);
        QCOMPARE(lc.size(), 1);
        QCOMPARE(lc.first().nom, u"Casier"_s);
        QCOMPARE(lc.first().quantite, 10.0);
        QCOMPARE(lc.first().valeur, 2400.0);
        const QList<LigneVersementAffinite> la = *partenaires.getEmballagesClient(p);
        QCOMPARE(la.size(), 1);
        QCOMPARE(la.first().eid, m.plastique);
        QCOMPARE(clients.getPlastiqueInfo()->id, m.plastique);
        QCOMPARE(partenaires.getPlastiqueInfo()->valeur, 400.0);
        // The world holds one customer.
        QCOMPARE(clients.getClients().valeur->size(), 1);
    }

    // A cancellation gives back balance, deposit, holdings and shop stock exactly, even
    // when the holding's row has gone meanwhile.
    void annulation_data() { comptes_data(); }
    void annulation() {
        QFETCH(TypeCompte, type);
        const Monde m = monde(type);
        // Stock already in the shop, so that the reversal is seen against it.
        db().query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) "
                   "VALUES (:a, 5, 0), (:b, 7, 0)"_s,
                   {{u"a"_s, m.casier}, {u"b"_s, m.plastique}});
        NouveauVersement v = versement(m);
        // 3 whole, 1 bare and 6 paid crates, all 10 held.
        v.lignes = {ligne(m, 3, 1, 6)};
        v.consigneRendue = 2500;
        // 20 000 + 1 bare crate at 2 000 + 6 paid at 2 400.
        v.especes = 20000 + 2000 + 6 * 2400;
        if (type == TypeCompte::Affinite) {
            db().query(u"UPDATE clients_affinite SET solde = -700"_s);
            v.avoirRembourse = 700;
            v.avoirLu = 700;
        }
        // Sections 4 onward; the counts are left out because the payment and line rows stay after
        // the cancellation.
        const QString avant = etat().section(u" | "_s, 4);
        QVERIFY(enregistrer(type, v).success);
        QCOMPARE(detenu(type, m.compte, m.casier), 0.0);
        // The holding row is deleted, so the cancellation must create it again.
        db().query(u"DELETE FROM "_s + tableDetention(type));

        const Resultat r = historique.annulerVersement(historiqueDe(type, dernierId(type)));
        QVERIFY2(r.success, qPrintable(r.message));
        QCOMPARE(etat().section(u" | "_s, 4), avant);
        QCOMPARE(valeur(u"SELECT statut FROM "_s + tableVersements(type)).toString(), u"annule"_s);
        // The line rows stay as they were.
        QCOMPARE(compter(tableLignes(type)), 3);
        // A cancelled payment is not listed.
        QVERIFY(historique
                    .getVersements(QDateTime::currentDateTime().addDays(-1),
                                   QDateTime::currentDateTime())
                    .valeur->isEmpty());
    }

    // The shop's packaging a cancellation takes back has left since (sold, handed back) or its
    // type was removed on another workstation, which holds its change under the row's lock
    // until the cancellation waits on it: refused, nothing written, the payment still standing;
    // with nothing changed the cancellation goes through. 3 crates returned whole, 3 as bare
    // crates, or all 10 paid.
    void annulationSansLesVides_data() {
        QTest::addColumn<TypeCompte>("type");
        QTest::addColumn<QString>("retour");
        QTest::addColumn<QString>("autre"); // on the packaging type :e
        // `refus` is empty when the cancellation must succeed; `stockFinal` is the stock of the
        // returned type afterwards.
        QTest::addColumn<QString>("refus"); // %1: the type's id
        QTest::addColumn<double>("stockFinal");
        // %1 is what is left in the shop, %2 the packaging's name.
        const QString reste = u"Annulation impossible : il ne reste que %1 emballage(s) vide(s) "
                              "« %2 » au magasin (3 à reprendre)."_s;
        const QString sortis =
            u"UPDATE stock_emballages SET qte_magasin = qte_magasin - %1 WHERE emballage_id = :e"_s;
        for (const TypeCompte t : {TypeCompte::Client, TypeCompte::Affinite}) {
            const char *n = t == TypeCompte::Client ? "client " : "affinite ";
            const auto row = [&](const char *cas, const QString &retour, const QString &autre,
                                 const QString &refus, double stockFinal) {
                QTest::newRow((QByteArray(n) + cas).constData())
                    << t << retour << autre << refus << stockFinal;
            };
            // Three whole crates went in, and the other workstation takes 3 out: 0 left of the 3
            // needed.
            row("crates left", u"complet"_s, sortis.arg(3), reste.arg(0).arg(u"Casier"_s), 0);
            // Taking 1 out leaves 2, still short of 3.
            row("one crate left", u"complet"_s, sortis.arg(1), reste.arg(2).arg(u"Casier"_s), 2);
            row("bare crates left", u"plastique"_s, sortis.arg(3), reste.arg(0).arg(u"Plastique"_s),
                0);
            // Paid crates move no stock, but their packaging type is deleted.
            row("type removed", u"paye"_s, u"DELETE FROM emballages WHERE id = :e"_s,
                u"Annulation impossible : l'emballage n° %1 de ce versement n'existe plus."_s, 0);
            // No change: the 3 crates come back out of the shop, leaving 0.
            row("crates still there", u"complet"_s, QString(), QString(), 0);
            row("bare crates still there", u"plastique"_s, QString(), QString(), 0);
        }
    }
    void annulationSansLesVides() {
        QFETCH(TypeCompte, type);
        QFETCH(QString, retour);
        QFETCH(QString, autre);
        QFETCH(QString, refus);
        QFETCH(double, stockFinal);
        const Monde m = monde(type);
        NouveauVersement v = versement(m);
        if (retour == u"complet"_s) {
            v.lignes = {ligne(m, 3, 0, 0)};
        } else if (retour == u"plastique"_s) {
            v.lignes = {ligne(m, 0, 3, 0)};
            v.especes += 3 * 2000;
        } else {
            v.lignes = {ligne(m, 0, 0, 10)};
            v.especes += 10 * 2400;
        }
        QVERIFY(enregistrer(type, v).success);
        // Type whose shop stock the returned crates entered.
        const int e = retour == u"plastique"_s ? m.plastique : m.casier;
        const QString avant = etat();

        // With no statement the change does nothing; `:e` is bound to the returned type.
        ChangementTenu changement(autre.isEmpty() ? QStringList() : QStringList{autre},
                                  {{u"e"_s, e}});
        Resultat r;
        changement.pendant(
            [&] { r = historique.annulerVersement(historiqueDe(type, dernierId(type))); });
        // Only the type-removed message still has a %1 to fill.
        const QString attendu = refus.contains(u"%1"_s) ? refus.arg(e) : refus;
        QCOMPARE(r.message, attendu);
        QCOMPARE(r.success, refus.isEmpty());
        QCOMPARE(stock(e), stockFinal);
        if (!r.success) {
            QCOMPARE(valeur(u"SELECT statut FROM "_s + tableVersements(type)).toString(),
                     u"actif"_s);
            // Only the other workstation's change moved.
            if (retour != u"paye"_s)
                QCOMPARE(etat().section(u" | "_s, 0, 7), avant.section(u" | "_s, 0, 7));
            else
                QCOMPARE(etat(), avant);
            return;
        }
        // The holding is back to the 10 crates held.
        QCOMPARE(detenu(type, m.compte, m.casier), 10.0);
    }

    // The bare crates come back out of the stock of the type that took them, whatever became
    // of the "Plastique" type since; a line recorded before that type was kept takes them from
    // the active "Plastique", as it always did; crates that no type took move no stock.
    // 3 bare crates; Plastique B, when made, is active at 400 with 5 in the shop.
    void annulationDesPlastiques_data() {
        QTest::addColumn<TypeCompte>("type");
        QTest::addColumn<QString>("cas");
        // Stock of the Plastique that took the crates; `stockB` is the new Plastique's stock,
        // checked only when one is made.
        QTest::addColumn<double>("stockA"); // the Plastique that took them, afterwards
        QTest::addColumn<double>("stockB");
        for (const TypeCompte t : {TypeCompte::Client, TypeCompte::Affinite}) {
            const char *n = t == TypeCompte::Client ? "client " : "affinite ";
            const auto row = [&](const char *cas, double a, double b) {
                QTest::newRow((QByteArray(n) + cas).constData())
                    << t << QString::fromLatin1(cas) << a << b;
            };
            // A took 3, B replaces it: A goes back to 0 and B keeps its 5.
            row("replaced", 0, 5);
            row("made inactive", 0, -1);
            // With no type recorded, the crates come out of the active B: 5 - 3 = 2, and A keeps
            // 3.
            row("line older than the column", 3, 2);
            // A was inactive at the save, so no type took them: A stays at 0 and B at 5.
            row("none took them", 0, 5);
        }
    }
    void annulationDesPlastiques() {
        QFETCH(TypeCompte, type);
        QFETCH(QString, cas);
        QFETCH(double, stockA);
        QFETCH(double, stockB);
        const Monde m = monde(type);
        const QVariantMap a{{u"a"_s, m.plastique}};
        NouveauVersement v = versement(m);
        v.lignes = {ligne(m, 0, 3, 0)};
        v.especes += 3 * 2000;
        if (cas == u"none took them"_s) {
            db().query(u"UPDATE emballages SET actif = 0 WHERE id = :a"_s, a);
            v.plastique = {};
            // With no crate type, each bare crate costs the full 2 400: 3 × 2 000 + 3 × 400.
            v.especes += 3 * 400;
        }
        QVERIFY(enregistrer(type, v).success);
        if (cas == u"line older than the column"_s)
            db().query(u"UPDATE "_s + tableLignes(type) + u" SET plastique_id = NULL"_s);
        // A is inactive in every case from here on.
        db().query(u"UPDATE emballages SET actif = 0 WHERE id = :a"_s, a);
        int b = 0;
        if (cas != u"made inactive"_s) {
            b = DonneesTest::emballage({.nom = u"Plastique"_s, .valeur = 400});
            db().query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) "
                       "VALUES (:b, 5, 0)"_s,
                       {{u"b"_s, b}});
        }

        const Resultat r = historique.annulerVersement(historiqueDe(type, dernierId(type)));
        QVERIFY2(r.success, qPrintable(r.message));
        QCOMPARE(stock(m.plastique), stockA);
        if (b)
            QCOMPARE(stock(b), stockB);
        QCOMPARE(detenu(type, m.compte, m.casier), 10.0);
    }

    // A mode switched off in the shop's settings is refused with what it carries, whatever the
    // screen offered (its settings read may have failed); cash is always taken.
    void modesDesactives_data() {
        QTest::addColumn<TypeCompte>("type");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("refus");
        const QString refus = u"Le mode de paiement « Chèque » est désactivé dans les paramètres "
                              "de la cave : rechargez l'écran et choisissez un autre mode."_s;
        QTest::newRow("client, cheque") << TypeCompte::Client << u"cheque"_s << refus;
        QTest::newRow("affinite, cheque") << TypeCompte::Affinite << u"cheque"_s << refus;
        QTest::newRow("client, cash") << TypeCompte::Client << u"especes"_s << QString();
        QTest::newRow("client, mobile") << TypeCompte::Client << u"mobile"_s << QString();
    }
    void modesDesactives() {
        QFETCH(TypeCompte, type);
        QFETCH(QString, mode);
        QFETCH(QString, refus);
        const Monde m = monde(type);
        db().query(u"UPDATE caves SET cheque_actif = 0"_s);
        NouveauVersement v = versement(m);
        // Only the chosen mode carries the 1 000.
        v.especes = mode == u"especes"_s ? 1000 : 0;
        v.mobile = mode == u"mobile"_s ? 1000 : 0;
        v.cheque = mode == u"cheque"_s ? 1000 : 0;
        v.montant = 1000;
        const QString avant = etat();
        const Resultat r = enregistrer(type, v);
        QCOMPARE(r.message, refus);
        QCOMPARE(r.success, refus.isEmpty());
        if (!r.success)
            QCOMPARE(etat(), avant);
        else
            QCOMPARE(valeur(u"SELECT mode_paiement FROM "_s + tableVersements(type)).toString(),
                     mode);
    }

    // Who may cancel, and when.
    void annulationRefusee_data() {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<bool>("accepte");
        QTest::newRow("creator") << u"creator"_s << true;
        QTest::newRow("manager") << u"manager"_s << true;
        QTest::newRow("other cashier") << u"other cashier"_s << false;
        QTest::newRow("register locked") << u"register locked"_s << false;
        QTest::newRow("already cancelled") << u"already cancelled"_s << false;
    }
    void annulationRefusee() {
        QFETCH(QString, cas);
        QFETCH(bool, accepte);
        const Monde m = monde(TypeCompte::Client);
        // Koffi records the payment, so he is its creator.
        QVERIFY(clients.saveVersement(versement(m)).success);
        const VersementHistorique h =
            historiqueDe(TypeCompte::Client, dernierId(TypeCompte::Client));
        if (cas == u"manager"_s)
            signer(auth, u"Chef"_s, u"gerant"_s, std::nullopt);
        else if (cas == u"other cashier"_s)
            signer(auth, u"Ama"_s, u"caissier"_s, m.caisse);
        else if (cas == u"register locked"_s)
            db().query(u"UPDATE caisses SET verrouillee_par = :u"_s, {{u"u"_s, m.gerant}});
        else if (cas == u"already cancelled"_s)
            QVERIFY(historique.annulerVersement(h).success);
        // The balance is read just before this cancellation; an accepted one gives the 20 000
        // back.
        const double solde = reel(u"SELECT solde FROM clients"_s);
        const Resultat r = historique.annulerVersement(h);
        QCOMPARE(r.success, accepte);
        QCOMPARE(reel(u"SELECT solde FROM clients"_s), solde + (accepte ? 20000 : 0));
        if (!accepte)
            QVERIFY(!r.message.isEmpty());
    }

    // Two workstations cancel the same payment at once: it is reversed once.
    void doubleAnnulation() {
        const Monde m = monde(TypeCompte::Client);
        NouveauVersement v = versement(m);
        v.lignes = {ligne(m, 4, 0, 0)};
        QVERIFY(clients.saveVersement(v).success);
        const int id = dernierId(TypeCompte::Client);
        std::atomic<int> reussies = 0, refusees = 0;
        QString erreur;
        // Each thread opens its own connection and transaction. A refusal, raised as
        // ExceptionMessage, rolls back; any other exception is kept in `erreur`.
        auto poste = [&] {
            try {
                auto cx = autrePoste();
                cx->query(u"START TRANSACTION"_s);
                try {
                    VersementsCompte::annuler(*cx, TypeCompte::Client, id, m.caissier);
                    cx->query(u"COMMIT"_s);
                    ++reussies;
                } catch (const ExceptionMessage &) {
                    cx->query(u"ROLLBACK"_s);
                    ++refusees;
                }
            } catch (const std::exception &e) {
                erreur = QString::fromUtf8(e.what());
            }
        };
        std::thread a(poste), b(poste);
        a.join();
        b.join();
        QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
        QCOMPARE(reussies.load(), 1);
        QCOMPARE(refusees.load(), 1);
        // One reversal only: balance 30 000 to 50 000, holding 6 to 10, and the 4 crates back out
        // of the shop.
        QCOMPARE(reel(u"SELECT solde FROM clients"_s), 50000.0);
        QCOMPARE(detenu(TypeCompte::Client, m.compte, m.casier), 10.0);
        QCOMPARE(stock(m.casier), 0.0);
    }

    // The merged history: both kinds with the same id, the partner's amount less its
    // credit, the packaging per way of return, the period and the order.
    void historiqueFusionne() {
        const Monde m = monde(TypeCompte::Client);
        const int p = DonneesTest::affinite({.nom = u"Partenaire"_s, .solde = -2500});
        detenir(TypeCompte::Affinite, p, m.casier, 4);
        NouveauVersement v = versement(m);
        v.lignes = {ligne(m, 2, 1, 0)};
        // 20 000 plus one bare crate at 2 000.
        v.especes = 22000;
        QVERIFY(clients.saveVersement(v).success);
        NouveauVersement w = versement(m);
        w.compteId = p;
        w.montant = 10000;
        w.especes = 10000;
        w.avoirRembourse = 2500;
        w.avoirLu = 2500;
        w.jour = QDate::currentDate().addDays(-2);
        QVERIFY(partenaires.saveVersement(w).success);
        NouveauVersement ancien = versement(m);
        // Forty days back, outside the thirty days (2 592 000 s) read below.
        ancien.jour = QDate::currentDate().addDays(-40);
        QVERIFY(clients.saveVersement(ancien).success);

        const QDateTime fin = QDateTime::currentDateTime();
        const QList<VersementHistorique> l = historique.getVersements(fin.addSecs(-2592000), fin)
                                                 .valeur.value_or(QList<VersementHistorique>());
        QCOMPARE(l.size(), 2);
        // Each kind's table numbers on its own, so both payments share an id; the customer's, made
        // today, comes first.
        QCOMPARE(l[0].id, l[1].id);
        QVERIFY(!l[0].estAffinite);
        QCOMPARE(l[0].clientNom, u"Awa"_s);
        QCOMPARE(l[0].emballages.value(m.casier).complet, 2.0);
        QCOMPARE(l[0].emballages.value(m.casier).plastique, 1.0);
        QCOMPARE(l[0].creePar, std::optional<int>(m.caissier));
        QVERIFY(l[1].estAffinite);
        // 10 000 less the 2 500 credit paid back.
        QCOMPARE(l[1].montant, 7500.0);
        QVERIFY(l[1].emballages.isEmpty());
        // A start after the end lists nothing.
        QVERIFY(historique.getVersements(fin, fin.addDays(-1)).valeur->isEmpty());
        // The two types: Casier and Plastique.
        QCOMPARE(historique.getTypesEmballages()->size(), 2);
    }

    // 0 stands for none.
    void droits_data() {
        QTest::addColumn<int>("creePar");
        QTest::addColumn<int>("userId");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("peut");
        QTest::newRow("creator") << 4 << 4 << u"caissier"_s << true;
        QTest::newRow("other") << 4 << 5 << u"caissier"_s << false;
        QTest::newRow("no creator") << 0 << 5 << u"comptable"_s << false;
        // The role matches whatever its case.
        QTest::newRow("no creator, manager") << 0 << 5 << u"GERANT"_s << true;
        QTest::newRow("nobody signed in") << 0 << 0 << u""_s << false;
    }
    void droits() {
        QFETCH(int, creePar);
        QFETCH(int, userId);
        QFETCH(QString, role);
        QFETCH(bool, peut);
        // Turns 0 into no value.
        const auto aucun = [](int v) { return v ? std::optional<int>(v) : std::nullopt; };
        VersementHistorique v;
        v.creePar = aucun(creePar);
        QCOMPARE(HistoriqueVersementsService::peutAnnuler(v, aucun(userId), role), peut);
    }
};

// The service tests need no GUI application.
QTEST_GUILESS_MAIN(TestVersementsService)
#include "test_versements_service.moc"
