// Packaging sales against the real server: cash, credit with its advance mode, a partner
// account for a free name, change kept on account, the stock refused under lock, the
// history's filters, and a cancellation that reverses everything exactly once.
#include "core/utils/formatters.h"
#include "models/caisse/caisse_verrouillee_exception.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/ventes/vente_emballage_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/etat_base.h"
#include "support/session_test.h"
#include "support/test_database.h"
#include "support/type_supprime.h"

#include <QtTest>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

DatabaseService &db() {
    return TestDatabase::service();
}

struct Monde {
    int caisse = 0;
    int caissier = 0;
    int gerant = 0;
    int casier = 0;    // deposit 1 000, 10 in the shop
    int bouteille = 0; // deposit 100, 5 in the shop
    int client = 0;
};

// The cashier is signed in on `auth`.
Monde monde(AuthService &auth) {
    Monde m;
    m.caisse = DonneesTest::caisse();
    m.caissier = SessionTest::ouvrir(
        auth, {.nom = u"Koffi"_s, .prenom = u"Awa"_s, .role = u"caissier"_s, .caisseId = m.caisse});
    m.gerant = DonneesTest::utilisateur({.nom = u"Chef"_s, .role = u"gerant"_s});
    m.casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
    m.bouteille = DonneesTest::emballage({.nom = u"Bouteille"_s, .valeur = 100});
    db().query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) VALUES "
               "(:a, 10, 0), (:b, 5, 0)"_s,
               {{u"a"_s, m.casier}, {u"b"_s, m.bouteille}});
    m.client = DonneesTest::client({.nom = u"Bar Awa"_s, .solde = 1000});
    return m;
}

NouvelleVenteEmballage vente(const Monde &m, double casiers, double paye) {
    NouvelleVenteEmballage v;
    v.clientNom = u" Passant "_s;
    v.clientTel = u" 0700 "_s;
    v.lignes = {{m.casier, u"Casier"_s, 1000, casiers}};
    v.montantPaye = paye;
    return v;
}

double magasin(int emballageId) {
    return reel(u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :e"_s,
                {{u"e"_s, emballageId}});
}

Row ligneVente(int id) {
    return db().query(u"SELECT * FROM ventes_emballages WHERE id = :id"_s, {{u"id"_s, id}}).first();
}

double solde(const QString &table, int id) {
    return reel(u"SELECT solde FROM "_s + table + u" WHERE id = :id"_s, {{u"id"_s, id}});
}

} // namespace

class TestVenteEmballageService : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    VenteEmballageService service{TestDatabase::service(), auth};

    // Another user signs in on this workstation.
    int connecter(const QString &role) {
        auth.deconnecter();
        return SessionTest::ouvrir(auth, {.nom = u"Autre"_s, .role = role});
    }

private slots:
    void initTestCase() { TestDatabase::preparer(u"vente_emballage"_s); }
    void init() { TestDatabase::vider(); }

    void typesForSaleWithShopStock() {
        monde(auth);
        DonneesTest::emballage({.nom = u"Palette"_s, .type = u"palette"_s, .valeur = 5000});
        DonneesTest::emballage({.nom = u"Ancien"_s, .valeur = 10, .actif = false});
        const int sansStock = DonneesTest::emballage({.nom = u"Caisse bois"_s, .valeur = 50});
        const QList<Emballage> e = *service.getEmballages();
        QCOMPARE(e.size(), 3);
        QCOMPARE(e.at(0).nom, u"Bouteille"_s);
        QCOMPARE(e.at(0).stockMagasin, 5.0);
        QCOMPARE(e.at(1).id, sansStock);
        QCOMPARE(e.at(1).stockMagasin, 0.0);
    }

    void cashSaleToAPasserBy() {
        const Monde m = monde(auth);
        NouvelleVenteEmballage v = vente(m, 2, 2000);
        v.mode = u"mobile"_s;
        v.modeAvance = u"mobile"_s;
        const auto id = service.saveVente(v);
        QVERIFY(id);
        const Row r = ligneVente(*id);
        QCOMPARE(r.value(u"mode_paiement"_s).toString(), u"mobile"_s);
        QVERIFY(r.value(u"mode_avance"_s).isNull());
        QVERIFY(r.value(u"client_affinite_id"_s).isNull());
        QCOMPARE(r.value(u"client_nom"_s).toString(), u"Passant"_s);
        QCOMPARE(r.value(u"client_tel"_s).toString(), u"0700"_s);
        QCOMPARE(r.value(u"caissier_nom"_s).toString(), u"Awa Koffi"_s);
        QCOMPARE(r.value(u"statut"_s).toString(), u"actif"_s);
        QCOMPARE(RowReader::real(r, u"montant_total"_s), 2000.0);
        QVERIFY(valeur(u"SELECT TIMESTAMPDIFF(SECOND, created_at, NOW(6)) < 60 FROM "
                       "ventes_emballages"_s)
                    .toBool());
        QCOMPARE(magasin(m.casier), 8.0);
        QCOMPARE(compter(u"ventes_emballages_lignes"_s), 1);
        QCOMPARE(compter(u"clients_affinite"_s), 0);
    }

    // A partial payment is stored as credit; the advance keeps the mode it was paid in, and
    // a free name gets a partner account of its own each time.
    void creditWithAdvanceCreatesAPartnerAccount() {
        const Monde m = monde(auth);
        NouvelleVenteEmballage v = vente(m, 3, 1000);
        v.mode = u"credit"_s;
        v.modeAvance = u"mobile"_s;
        const auto id = service.saveVente(v);
        QVERIFY(id);
        const Row r = ligneVente(*id);
        QCOMPARE(r.value(u"mode_paiement"_s).toString(), u"credit"_s);
        QCOMPARE(r.value(u"mode_avance"_s).toString(), u"mobile"_s);
        const int aid = r.value(u"client_affinite_id"_s).toInt();
        QVERIFY(aid > 0);
        QCOMPARE(solde(u"clients_affinite"_s, aid), 2000.0);
        QCOMPARE(valeur(u"SELECT nom FROM clients_affinite WHERE id = :id"_s, {{u"id"_s, aid}})
                     .toString(),
                 u"Passant"_s);
        QVERIFY(service.saveVente(v));
        QCOMPARE(compter(u"clients_affinite"_s), 2);

        // Nothing paid: no advance mode.
        NouvelleVenteEmballage rien = vente(m, 1, 0);
        rien.mode = u"credit"_s;
        rien.modeAvance = u"mobile"_s;
        const auto id2 = service.saveVente(rien);
        QVERIFY(id2);
        QVERIFY(ligneVente(*id2).value(u"mode_avance"_s).isNull());
    }

    void creditAndChangeOnACustomersAccount_data() {
        QTest::addColumn<double>("paye");
        QTest::addColumn<double>("versCompte");
        QTest::addColumn<double>("garde");
        QTest::addColumn<double>("soldeApres");
        QTest::newRow("rest due") << 500.0 << 0.0 << 0.0 << 2500.0;
        QTest::newRow("change kept, clamped") << 3000.0 << 5000.0 << 1000.0 << 0.0;
        QTest::newRow("change handed back") << 3000.0 << 0.0 << 0.0 << 1000.0;
    }
    void creditAndChangeOnACustomersAccount() {
        QFETCH(double, paye);
        QFETCH(double, versCompte);
        QFETCH(double, garde);
        QFETCH(double, soldeApres);
        const Monde m = monde(auth);
        NouvelleVenteEmballage v = vente(m, 2, paye);
        v.clientId = m.client;
        v.clientNom = u"Bar Awa"_s;
        v.mode = paye < 2000 ? u"credit"_s : u"especes"_s;
        v.versCompte = versCompte;
        const auto id = service.saveVente(v);
        QVERIFY(id);
        QCOMPARE(RowReader::real(ligneVente(*id), u"vers_compte"_s), garde);
        QCOMPARE(solde(u"clients"_s, m.client), soldeApres);
        QCOMPARE(compter(u"clients_affinite"_s), 0);
    }

    // The stock is read under lock at the save; a short type refuses the whole sale.
    void shortStockRefusesTheSale() {
        const Monde m = monde(auth);
        NouvelleVenteEmballage v = vente(m, 2, 2600);
        v.lignes << LigneVenteEmballage{m.bouteille, u"Bouteille"_s, 100, 6};
        QVERIFY(!service.saveVente(v));
        QCOMPARE(service.dernierEchec().message, u"Stock insuffisant pour Bouteille (dispo: 5)"_s);
        QCOMPARE(compter(u"ventes_emballages"_s), 0);
        QCOMPARE(magasin(m.casier), 10.0);
        // A type without a stock row has none to sell.
        const int neuf = DonneesTest::emballage({.nom = u"Neuf"_s, .valeur = 10});
        NouvelleVenteEmballage n = vente(m, 1, 10);
        n.lignes = {{neuf, u"Neuf"_s, 10, 1}};
        QVERIFY(!service.saveVente(n));
        QVERIFY(service.dernierEchec().message.startsWith(u"Stock insuffisant pour Neuf"_s));
    }

    void refusedBeforeWriting_data() {
        QTest::addColumn<int>("cas");
        QTest::newRow("total 0") << 0;
        QTest::newRow("negative paid") << 1;
        QTest::newRow("unknown mode") << 2;
        QTest::newRow("negative quantity") << 3;
    }
    void refusedBeforeWriting() {
        QFETCH(int, cas);
        const Monde m = monde(auth);
        NouvelleVenteEmballage v = vente(m, 1, 1000);
        if (cas == 0)
            v.lignes.first().prixUnitaire = 0;
        if (cas == 1)
            v.montantPaye = -5;
        if (cas == 2)
            v.mode = u"troc"_s;
        if (cas == 3)
            v.lignes << LigneVenteEmballage{m.bouteille, u"Bouteille"_s, 100, -1};
        QVERIFY(!service.saveVente(v));
        QCOMPARE(compter(u"ventes_emballages"_s), 0);
        QCOMPARE(magasin(m.casier), 10.0);
    }

    // Another workstation changes what the tab read while the sale is saved, its change held
    // under the row's lock until the save waits on it: a unit price that is no longer the
    // deposit value refuses the sale, nothing written and the other's value kept; the names of
    // the packaging and of the customer are stored as they are now.
    void figuresTenues_data() {
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("refus");
        QTest::addColumn<QString>("stocke");
        QTest::newRow("deposit value")
            << u"UPDATE emballages SET valeur = 1500 WHERE nom = 'Casier'"_s
            << u"Emballage « Casier » modifié depuis le chargement de l'écran (valeur "
               "enregistrée : "_s +
                   Formatters::montant(1500) + u") : rechargez-le."_s
            << QString();
        QTest::newRow("packaging renamed")
            << u"UPDATE emballages SET nom = 'Casier 12' WHERE nom = 'Casier'"_s << QString()
            << u"Casier 12 × 2 à 1000 = 2000 pour Bar Awa (0700)"_s;
        QTest::newRow("customer renamed")
            << u"UPDATE clients SET nom = 'Bar Awa & Fils', telephone = '0701'"_s << QString()
            << u"Casier × 2 à 1000 = 2000 pour Bar Awa & Fils (0701)"_s;
        QTest::newRow("another type")
            << u"UPDATE emballages SET valeur = 150 WHERE nom = 'Bouteille'"_s << QString()
            << u"Casier × 2 à 1000 = 2000 pour Bar Awa (0700)"_s;
    }
    void figuresTenues() {
        QFETCH(QString, instruction);
        QFETCH(QString, refus);
        QFETCH(QString, stocke);
        const Monde m = monde(auth);
        db().query(u"UPDATE clients SET telephone = '0700'"_s);
        // The tab's sale on credit to the customer, as it read them.
        NouvelleVenteEmballage v = vente(m, 2, 0);
        v.clientId = m.client;
        v.clientNom = u"Bar Awa"_s;
        v.clientTel = u"0700"_s;
        v.mode = u"credit"_s;

        ChangementTenu changement({instruction});
        std::optional<int> id;
        changement.pendant([&] { id = service.saveVente(v); });
        QCOMPARE(service.dernierEchec().message, refus);
        QCOMPARE(id.has_value(), refus.isEmpty());
        if (!id) {
            QCOMPARE(compter(u"ventes_emballages"_s), 0);
            QCOMPARE(magasin(m.casier), 10.0);
            QCOMPARE(solde(u"clients"_s, m.client), 1000.0);
            QCOMPARE(reel(u"SELECT valeur FROM emballages WHERE id = :e"_s, {{u"e"_s, m.casier}}),
                     1500.0);
            return;
        }
        QCOMPARE(valeur(u"SELECT CONCAT(l.emballage_nom, ' × ', ROUND(l.quantite), ' à ', "
                        "ROUND(l.prix_unitaire), ' = ', ROUND(v.montant_total), ' pour ', "
                        "v.client_nom, ' (', v.client_tel, ')') FROM ventes_emballages v JOIN "
                        "ventes_emballages_lignes l ON l.vente_id = v.id"_s)
                     .toString(),
                 stocke);
        QCOMPARE(magasin(m.casier), 8.0);
        QCOMPARE(solde(u"clients"_s, m.client), 3000.0);
    }

    // The cashier was renamed on another workstation after signing in here: the sale keeps the
    // name as the account is stored, not as the session kept it.
    void cashierNameAsStored() {
        const Monde m = monde(auth);
        QCOMPARE(auth.userNomComplet(), u"Awa Koffi"_s);
        db().query(u"UPDATE utilisateurs SET prenom = 'Awa', nom = 'Koffi-Diallo' WHERE id = :u"_s,
                   {{u"u"_s, m.caissier}});
        QVERIFY(service.saveVente(vente(m, 1, 1000)));
        QCOMPARE(valeur(u"SELECT caissier_nom FROM ventes_emballages"_s).toString(),
                 u"Awa Koffi-Diallo"_s);
    }

    void lockedRegisterThrows() {
        const Monde m = monde(auth);
        db().query(u"UPDATE caisses SET verrouillee_par = :u WHERE id = :c"_s,
                   {{u"u"_s, m.gerant}, {u"c"_s, m.caisse}});
        QVERIFY_THROWS_EXCEPTION(CaisseVerrouilleeException, service.saveVente(vente(m, 1, 1000)));
        QCOMPARE(compter(u"ventes_emballages"_s), 0);
    }

    // Cancelling gives back exactly what was taken and reverses both balance moves, once.
    void cancellationIsExactAndOnce() {
        const Monde m = monde(auth);
        NouvelleVenteEmballage v = vente(m, 10, 3000);
        v.lignes << LigneVenteEmballage{m.bouteille, u"Bouteille"_s, 100, 5};
        v.mode = u"credit"_s;
        const auto credit = service.saveVente(v);
        QVERIFY(credit);
        const int aid = ligneVente(*credit).value(u"client_affinite_id"_s).toInt();
        QCOMPARE(solde(u"clients_affinite"_s, aid), 7500.0);
        QCOMPARE(magasin(m.casier), 0.0);
        // Stock added meanwhile stays.
        db().query(u"UPDATE stock_emballages SET qte_magasin = qte_magasin + 4 WHERE "
                   "emballage_id = :e"_s,
                   {{u"e"_s, m.casier}});
        QVERIFY(service.annulerVente(*credit));
        QCOMPARE(magasin(m.casier), 14.0);
        QCOMPARE(magasin(m.bouteille), 5.0);
        QCOMPARE(solde(u"clients_affinite"_s, aid), 0.0);
        QCOMPARE(ligneVente(*credit).value(u"statut"_s).toString(), u"annule"_s);
        QVERIFY(!service.annulerVente(*credit));
        QCOMPARE(service.dernierEchec().message, u"Cette vente est déjà annulée."_s);
        QCOMPARE(magasin(m.casier), 14.0);
        QVERIFY(!service.annulerVente(999999));

        // Change kept on a customer's account comes back off it.
        NouvelleVenteEmballage g = vente(m, 1, 1500);
        g.clientId = m.client;
        g.versCompte = 500;
        const auto garde = service.saveVente(g);
        QVERIFY(garde);
        QCOMPARE(solde(u"clients"_s, m.client), 500.0);
        connecter(u"gerant"_s);
        QVERIFY(service.annulerVente(*garde));
        QCOMPARE(solde(u"clients"_s, m.client), 1000.0);
    }

    // The account a sale moved is removed on another workstation while the sale is being
    // cancelled: a sale whose balance move must go back to it stays, refused as a payment's
    // cancellation is; a sale paid in full cancels as before.
    void cancellationOfARemovedAccount_data() {
        QTest::addColumn<bool>("client"); // a customer's sale; else a partner's
        QTest::addColumn<double>("paye");
        QTest::addColumn<double>("garde");
        QTest::addColumn<bool>("annulee");
        QTest::newRow("partner on credit") << false << 1000.0 << 0.0 << false;
        QTest::newRow("customer on credit") << true << 1000.0 << 0.0 << false;
        QTest::newRow("change kept by the customer") << true << 3000.0 << 500.0 << false;
        QTest::newRow("customer paid in full") << true << 2000.0 << 0.0 << true;
    }

    void cancellationOfARemovedAccount() {
        QFETCH(bool, client);
        QFETCH(double, paye);
        QFETCH(double, garde);
        QFETCH(bool, annulee);
        const Monde m = monde(auth);
        NouvelleVenteEmballage v = vente(m, 2, paye);
        if (client)
            v.clientId = m.client;
        v.mode = paye < 2000 ? u"credit"_s : u"especes"_s;
        v.versCompte = garde;
        const auto id = service.saveVente(v);
        QVERIFY(id);
        const QString table = client ? u"clients"_s : u"clients_affinite"_s;
        const int compte =
            client ? m.client : ligneVente(*id).value(u"client_affinite_id"_s).toInt();

        bool ok = !annulee;
        ChangementTenu suppression({u"DELETE FROM "_s + table + u" WHERE id = :id"_s},
                                   {{u"id"_s, compte}});
        suppression.pendant([&] { ok = service.annulerVente(*id); });

        QCOMPARE(ok, annulee);
        QCOMPARE(ligneVente(*id).value(u"statut"_s).toString(), annulee ? u"annule"_s : u"actif"_s);
        QCOMPARE(magasin(m.casier), annulee ? 10.0 : 8.0);
        if (!annulee)
            QCOMPARE(service.dernierEchec().message, u"Ce compte n'existe plus."_s);
    }

    // The crates a cancelled sale puts back go to a packaging type removed since the sale (the
    // shop had none left, nobody held any), before the cancellation or while it runs on
    // another workstation: refused naming the type, nothing written, rather than a stock row
    // of a type that no longer exists. The type still there, the crates go back.
    void cancellationOfARemovedType_data() { lignesTypeSupprime(); }
    void cancellationOfARemovedType() {
        QFETCH(bool, avant);
        QFETCH(bool, pendant);
        const Monde m = monde(auth);
        const auto id = service.saveVente(vente(m, 10, 10000));
        QVERIFY(id);
        QCOMPARE(magasin(m.casier), 0.0);
        const QString suppression = u"DELETE FROM emballages WHERE id = :e"_s;
        if (avant)
            db().query(suppression, {{u"e"_s, m.casier}});
        const QString empreinte =
            EtatBase::empreinte({u"SELECT id, statut FROM ventes_emballages"_s,
                                 u"SELECT emballage_id, qte_magasin FROM stock_emballages"_s});

        bool ok = false;
        ChangementTenu autre({pendant ? suppression : u"SELECT 1"_s}, {{u"e"_s, m.casier}});
        autre.pendant([&] { ok = service.annulerVente(*id); });

        const bool supprime = avant || pendant;
        QCOMPARE(ok, !supprime);
        if (!supprime) {
            QCOMPARE(magasin(m.casier), 10.0);
            return;
        }
        QCOMPARE(service.dernierEchec().message,
                 u"Annulation impossible : le type d'emballage « Casier » a été supprimé depuis "
                 "la vente."_s);
        QCOMPARE(EtatBase::empreinte({u"SELECT id, statut FROM ventes_emballages"_s,
                                      u"SELECT emballage_id, qte_magasin FROM stock_emballages"_s}),
                 empreinte);
    }

    // The till counts a sale in any mode but credit for its whole total in that mode: such a
    // sale names a mode that the stored settings switched off after the tab read them, paid
    // or not, or is paid below its total: refused naming the mode or both amounts, nothing
    // written. A credit sale's advance is judged in the mode it was paid in, and a sale paid
    // in full in a mode still on goes through.
    void paymentModeAndAmountPaid_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("modeAvance");
        QTest::addColumn<double>("paye");
        QTest::addColumn<QString>("refus"); // empty: recorded
        const QString carte = u"Le mode de paiement « Carte » est désactivé dans les paramètres "
                              "de la cave : rechargez l'écran et choisissez un autre mode."_s;
        QTest::newRow("paid by card") << u"carte"_s << u"carte"_s << 2000.0 << carte;
        QTest::newRow("advance by card") << u"credit"_s << u"carte"_s << 500.0 << carte;
        QTest::newRow("credit without advance") << u"credit"_s << u"carte"_s << 0.0 << QString();
        QTest::newRow("paid by mobile money") << u"mobile"_s << u"mobile"_s << 2000.0 << QString();
        QTest::newRow("paid in cash") << u"especes"_s << u"especes"_s << 2000.0 << QString();
        QTest::newRow("card, nothing paid") << u"carte"_s << QString() << 0.0 << carte;
        QTest::newRow("cheque, nothing paid")
            << u"cheque"_s << QString() << 0.0
            << u"Montant payé (%1) inférieur au total (%2) : une vente payée en partie est une "
               "vente à crédit."_s.arg(Formatters::montant(0), Formatters::montant(2000));
        QTest::newRow("cash, part paid")
            << u"especes"_s << QString() << 1500.0
            << u"Montant payé (%1) inférieur au total (%2) : une vente payée en partie est une "
               "vente à crédit."_s.arg(Formatters::montant(1500), Formatters::montant(2000));
        QTest::newRow("cheque paid in full") << u"cheque"_s << QString() << 2000.0 << QString();
        QTest::newRow("credit, part paid by mobile money")
            << u"credit"_s << u"mobile"_s << 500.0 << QString();
    }
    void paymentModeAndAmountPaid() {
        QFETCH(QString, mode);
        QFETCH(QString, modeAvance);
        QFETCH(double, paye);
        QFETCH(QString, refus);
        const Monde m = monde(auth);
        db().query(u"UPDATE caves SET carte_actif = 0, mobile_money_actif = 1"_s);
        NouvelleVenteEmballage v = vente(m, 2, paye);
        v.mode = mode;
        v.modeAvance = modeAvance;
        const auto id = service.saveVente(v);
        QCOMPARE(service.dernierEchec().message, refus);
        QCOMPARE(id.has_value(), refus.isEmpty());
        QCOMPARE(compter(u"ventes_emballages"_s), refus.isEmpty() ? 1 : 0);
        QCOMPARE(magasin(m.casier), refus.isEmpty() ? 8.0 : 10.0);
    }

    void cancellationRights() {
        const Monde m = monde(auth);
        const auto id = service.saveVente(vente(m, 1, 1000));
        QVERIFY(id);
        connecter(u"caissier"_s);
        QVERIFY(!service.annulerVente(*id));
        QCOMPARE(service.dernierEchec().message,
                 u"Vous n'avez pas le droit d'annuler cette vente."_s);
        db().query(u"UPDATE caisses SET verrouillee_par = :u WHERE id = :c"_s,
                   {{u"u"_s, m.gerant}, {u"c"_s, m.caisse}});
        connecter(u"gerant"_s);
        QVERIFY(!service.annulerVente(*id));
        QVERIFY(
            service.dernierEchec().message.startsWith(u"Cette caisse est en cours de clôture"_s));
        QCOMPARE(magasin(m.casier), 9.0);
        db().query(u"UPDATE caisses SET verrouillee_par = NULL"_s);
        QVERIFY(service.annulerVente(*id));
    }

    // Two workstations cancel the same sale at once: it is reversed once.
    void concurrentCancellationAppliesOnce() {
        const Monde m = monde(auth);
        const auto id = service.saveVente(vente(m, 2, 2000));
        QVERIFY(id);
        std::atomic<int> reussies = 0;
        std::atomic<int> refusees = 0;
        const auto poste = [&] {
            auto cx = autrePoste();
            cx->query(u"START TRANSACTION"_s);
            try {
                VenteEmballageService::annuler(*cx, *id, m.caissier);
                cx->query(u"COMMIT"_s);
                ++reussies;
            } catch (const ExceptionMessage &) {
                cx->query(u"ROLLBACK"_s);
                ++refusees;
            }
        };
        std::thread a(poste), b(poste);
        a.join();
        b.join();
        QCOMPARE(reussies.load(), 1);
        QCOMPARE(refusees.load(), 1);
        QCOMPARE(magasin(m.casier), 10.0);
    }

    void historyFilters() {
        // The sales read, which must answer here.
        const auto lues = [&](auto &&...a) { return *service.getVentes(a...); };
        const Monde m = monde(auth);
        NouvelleVenteEmballage a = vente(m, 1, 1000);
        a.clientNom = u"Chez 100% O'Neil_\\"_s;
        const auto idA = service.saveVente(a);
        NouvelleVenteEmballage b = vente(m, 2, 2200);
        b.clientNom = u"Chez 1000 Oneil"_s;
        b.lignes << LigneVenteEmballage{m.bouteille, u"Bouteille"_s, 100, 2};
        const auto idB = service.saveVente(b);
        // The last instant of a day belongs to it; the next midnight does not.
        const auto idC = service.saveVente(vente(m, 1, 1000));
        QVERIFY(idA && idB && idC);
        db().query(u"UPDATE ventes_emballages SET created_at = '2024-03-01 23:59:59.999999' "
                   "WHERE id = :id"_s,
                   {{u"id"_s, *idA}});
        db().query(
            u"UPDATE ventes_emballages SET created_at = '2024-03-02 00:00:00' WHERE id = :id"_s,
            {{u"id"_s, *idC}});
        QVERIFY(service.annulerVente(*idB));

        QList<VenteEmballageRecord> tous =
            lues(std::nullopt, std::nullopt, std::nullopt, u"tous"_s);
        QCOMPARE(tous.size(), 3);
        QCOMPARE(tous.first().id, *idB);
        QCOMPARE(tous.first().lignes.size(), 2);
        QCOMPARE(tous.first().lignes.at(1).emballageNom, u"Bouteille"_s);
        QCOMPARE(tous.last().lignes.size(), 1);
        for (const QString &motif : {u"100%"_s, u"O'Neil_"_s, u"_\\"_s}) {
            const auto r = lues(motif, std::nullopt, std::nullopt, std::nullopt);
            QCOMPARE(r.size(), 1);
            QCOMPARE(r.first().id, *idA);
        }
        QCOMPARE(lues(u"chez"_s, std::nullopt, std::nullopt, u"annule"_s).size(), 1);
        const auto premierMars =
            lues(std::nullopt, QDate(2024, 3, 1), QDate(2024, 3, 1), std::nullopt);
        QCOMPARE(premierMars.size(), 1);
        QCOMPARE(premierMars.first().id, *idA);
        const auto deuxMars =
            lues(std::nullopt, QDate(2024, 3, 2), QDate(2024, 3, 2), std::nullopt);
        QCOMPARE(deuxMars.size(), 1);
        QCOMPARE(deuxMars.first().id, *idC);
        QCOMPARE(lues(std::nullopt, QDate(2024, 3, 2), std::nullopt, std::nullopt).first().id,
                 *idB);
        QVERIFY(lues(u"personne"_s, std::nullopt, std::nullopt, std::nullopt).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestVenteEmballageService)
#include "test_vente_emballage_service.moc"
