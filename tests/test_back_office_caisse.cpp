// The register's back office against the real server: the day's report over a fixture day,
// and the bank deposits and expenses with their refusals (rights, author, register lock,
// an expense already counted by a closing, a row gone meanwhile).
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/caisse/caisse_service.h"
#include "services/caisse/depenses_service.h"
#include "services/caisse/rapport_journalier_service.h"
#include "services/caisse/versement_bancaire_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/poste_de_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

DatabaseService &db() {
    return TestDatabase::service();
}

qint64 inserer(const QString &sql, const QVariantMap &valeurs = {}) {
    return db().query(sql, valeurs).lastInsertId;
}

// A closed sale of the day with its buyer columns, totals and closing time.
int folio(const QString &fermeture, const QVariant &client, const QVariant &affinite,
          const QVariant &nomCache, double total, double paye, const QString &statut = u"ferme"_s) {
    return int(inserer(u"INSERT INTO folios (client_id, client_affinite_id, client_nom_cache, "
                       "statut, montant_total, montant_paye, date_fermeture, created_at) VALUES "
                       "(:c, :a, :n, :s, :t, :p, :f, :f)"_s,
                       {{u"c"_s, client},
                        {u"a"_s, affinite},
                        {u"n"_s, nomCache},
                        {u"s"_s, statut},
                        {u"t"_s, total},
                        {u"p"_s, paye},
                        {u"f"_s, fermeture}}));
}

void ligne(int folioId, int produitId, const QString &nom, double qte, double prix) {
    inserer(u"INSERT INTO folio_lignes (folio_id, boisson_id, type, description, quantite, "
            "prix_unitaire, montant) VALUES (:f, :p, 'boisson', :d, :q, :pu, :m)"_s,
            {{u"f"_s, folioId},
             {u"p"_s, produitId},
             {u"d"_s, nom},
             {u"q"_s, qte},
             {u"pu"_s, prix},
             {u"m"_s, qte * prix}});
}

void emballageFolio(int folioId, int emballageId, double livree, double rendue) {
    inserer(u"INSERT INTO folio_emballages (folio_id, emballage_id, qte_livree, qte_rendue) "
            "VALUES (:f, :e, :l, :r)"_s,
            {{u"f"_s, folioId}, {u"e"_s, emballageId}, {u"l"_s, livree}, {u"r"_s, rendue}});
}

} // namespace

class TestBackOfficeCaisse : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestDatabase::preparer(u"back_office_caisse"_s); }
    void init() { TestDatabase::vider(); }

    // One fixture day: walk-ins, a customer, a partner, a cancelled sale, a sale of the day
    // before, two products of one packaging type, packaging sold on its own.
    void rapportDuJour() {
        const int casier = DonneesTest::emballage({.nom = u"Casier 12"_s});
        const int castel = DonneesTest::produit({.nom = u"Castel"_s, .emballageId = casier});
        const int flag = DonneesTest::produit({.nom = u"Flag"_s, .emballageId = casier});
        const int eau = DonneesTest::produit({.nom = u"Eau"_s});
        const int kone = DonneesTest::client({.nom = u"Koné"_s});
        const int bar = DonneesTest::affinite({.nom = u"Bar du Port"_s});

        // Koné pays 5 000 of 10 000: a credit.
        const int f1 = folio(u"2026-03-10 09:00:00"_s, kone, {}, {}, 10000, 5000);
        ligne(f1, castel, u"Castel"_s, 10, 1000);
        emballageFolio(f1, casier, 10, 4);
        // The partner pays in full: no credit.
        const int f2 = folio(u"2026-03-10 10:00:00"_s, {}, bar, u"ignored"_s, 3000, 3000);
        ligne(f2, flag, u"Flag"_s, 2, 1500);
        emballageFolio(f2, casier, 2, 3);
        // Two walk-ins without a name: one "Anonyme" buyer of two sales.
        const int f3 = folio(u"2026-03-10 11:00:00"_s, {}, {}, {}, 500, 500);
        ligne(f3, eau, u"Eau"_s, 1, 500);
        const int f4 = folio(u"2026-03-10 12:00:00"_s, {}, {}, u"  "_s, 500, 200);
        ligne(f4, eau, u"Eau"_s, 1, 500);
        // A cancelled sale and a sale of the day before count nowhere.
        const int f5 = folio(u"2026-03-10 13:00:00"_s, kone, {}, {}, 99000, 0, u"annule"_s);
        ligne(f5, castel, u"Castel"_s, 99, 1000);
        const int f6 = folio(u"2026-03-09 23:59:59"_s, kone, {}, {}, 7000, 0);
        ligne(f6, castel, u"Castel"_s, 7, 1000);
        // Packaging sold on its own: one paid, one half on credit, one of another day.
        const qint64 v1 = inserer(u"INSERT INTO ventes_emballages (mode_paiement, montant_total, "
                                  "montant_paye, created_at) VALUES ('especes', 2000, 2000, "
                                  "'2026-03-10 08:00:00')"_s);
        const qint64 v2 = inserer(u"INSERT INTO ventes_emballages (mode_paiement, montant_total, "
                                  "montant_paye, created_at) VALUES ('credit', 4000, 1000, "
                                  "'2026-03-10 15:00:00')"_s);
        inserer(u"INSERT INTO ventes_emballages (mode_paiement, montant_total, montant_paye, "
                "created_at) VALUES ('especes', 9000, 9000, '2026-03-11 08:00:00')"_s);
        for (const qint64 v : {v1, v2})
            inserer(u"INSERT INTO ventes_emballages_lignes (vente_id, emballage_id, "
                    "emballage_nom, quantite, montant) VALUES (:v, :e, 'Casier 12', 2, :m)"_s,
                    {{u"v"_s, v}, {u"e"_s, casier}, {u"m"_s, v == v1 ? 2000 : 4000}});

        RapportJournalierService service(db());
        const auto r = service.getRapport(QDate(2026, 3, 10));
        QVERIFY(r);
        QCOMPARE(r->date, QDate(2026, 3, 10));

        // Drinks: largest amount first; the 7 returned crates shown once, on Castel.
        QCOMPARE(r->produits.size(), 3);
        QCOMPARE(r->produits[0].nom, u"Castel"_s);
        QCOMPARE(r->produits[0].qte, 10.0);
        QCOMPARE(r->produits[0].qteRendue, 7.0);
        QCOMPARE(r->produits[0].qteRestante(), 3.0);
        QCOMPARE(r->produits[1].nom, u"Flag"_s);
        QCOMPARE(r->produits[1].qteRendue, 0.0);
        QCOMPARE(r->produits[2].nom, u"Eau"_s);
        QCOMPARE(r->produits[2].qte, 2.0);
        QCOMPARE(r->produits[2].qteRendue, 0.0);
        QCOMPARE(r->totalBoissons(), 14000.0);

        // Buyers: the partner's own name, both nameless walk-ins as one "Anonyme".
        QCOMPARE(r->clients.size(), 3);
        QCOMPARE(r->clients[0].clientNom, u"Koné"_s);
        QCOMPARE(r->clients[0].emballages.size(), 1);
        QCOMPARE(r->clients[0].emballages[0].qteLivree, 10.0);
        QCOMPARE(r->clients[0].emballages[0].qteRendue, 4.0);
        QCOMPARE(r->clients[1].clientNom, u"Bar du Port"_s);
        QCOMPARE(r->clients[1].emballages[0].qteRestante(), 0.0);
        QCOMPARE(r->clients[2].clientNom, u"Anonyme"_s);
        QCOMPARE(r->clients[2].nbVentes, 2);
        QCOMPARE(r->clients[2].totalAchats, 1000.0);
        QVERIFY(r->clients[2].emballages.isEmpty());
        QCOMPARE(r->nbFolios(), 4);

        // Packaging sales of the day only.
        QCOMPARE(r->emballagesVendus.size(), 1);
        QCOMPARE(r->emballagesVendus[0].qte, 4.0);
        QCOMPARE(r->totalEmb(), 6000.0);
        QCOMPARE(r->modesEmballage.size(), 2);
        QCOMPARE(r->modesEmballage[0].modePaiement, u"credit"_s);
        QCOMPARE(r->modesEmballage[0].impaye, 3000.0);
        QCOMPARE(r->nbVentesEmb(), 2);
        QCOMPARE(r->totalCreditsEmb(), 3000.0);

        // Credits: largest unpaid first; the partner who paid in full is not there.
        QCOMPARE(r->credits.size(), 2);
        QCOMPARE(r->credits[0].clientNom, u"Koné"_s);
        QCOMPARE(r->credits[0].impaye(), 5000.0);
        QCOMPARE(r->credits[1].clientNom, u"Anonyme"_s);
        QCOMPARE(r->totalCreditsBoissons(), 5300.0);

        // A day without sales is an empty report, not a failure.
        const auto vide = service.getRapport(QDate(2026, 3, 12));
        QVERIFY(vide);
        QVERIFY(vide->produits.isEmpty() && vide->clients.isEmpty() && vide->credits.isEmpty());
    }

    // The stock check of the page starts at the last closing that recorded stock.
    void verificationStockDepuisLeDernierArret() {
        const int p = DonneesTest::produit({.nom = u"Castel"_s, .stock = 40});
        DonneesTest::produit({.nom = u"Neuf"_s, .stock = 5});
        const qint64 arret = inserer(u"INSERT INTO caisses_arrets (periode_fin, created_at) "
                                     "VALUES (NOW() - INTERVAL 1 HOUR, NOW() - INTERVAL 1 HOUR)"_s);
        inserer(u"INSERT INTO stock_snapshots_arret (arret_id, boisson_id, stock_snapshot) VALUES "
                "(:a, :p, 52)"_s,
                {{u"a"_s, arret}, {u"p"_s, p}});
        const int f = DonneesTest::vente(
            QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s), {{p, 12, 1000}});
        Q_UNUSED(f);
        AuthService auth(db());
        CaisseService caisse(db(), auth);
        const QList<RapportStockLigne> lignes = *caisse.getRapportStockJournalier();
        QCOMPARE(lignes.size(), 2);
        QCOMPARE(lignes[0].nom, u"Castel"_s);
        QCOMPARE(lignes[0].stockArret, std::optional<double>(52));
        QCOMPARE(lignes[0].vendus, 12.0);
        QCOMPARE(lignes[0].stockActuel, 40.0);
        QCOMPARE(lignes[1].stockArret, std::optional<double>());
    }

    // Deposits: recorded in the user's name and register, corrected and deleted by their
    // recorder or a manager, refused without the right; a deposit gone is reported.
    void versements_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<bool>("auteur");
        QTest::addColumn<bool>("modifiable");
        QTest::newRow("recorder, cashier") << u"caissier"_s << u"[11, 1104]"_s << true << true;
        QTest::newRow("manager, not the recorder")
            << u"gerant"_s << u"[11, 1104]"_s << false << true;
        QTest::newRow("cashier, not the recorder")
            << u"caissier"_s << u"[11, 1104]"_s << false << false;
    }
    void versements() {
        QFETCH(QString, role);
        QFETCH(QString, permissions);
        QFETCH(bool, auteur);
        QFETCH(bool, modifiable);
        const qint64 banque = inserer(u"INSERT INTO banques (nom) VALUES ('SGBCI')"_s);
        const qint64 compte = inserer(
            u"INSERT INTO comptes_bancaires (banque_id, intitule, numero_compte, actif) VALUES "
            "(:b, 'Courant', 'CI-001', 0)"_s,
            {{u"b"_s, banque}});
        inserer(u"INSERT INTO banques (nom, actif) VALUES ('Fermée', 0)"_s);
        const int c = DonneesTest::caisse();
        AuthService auth(db());
        const int user = SessionTest::ouvrir(
            auth, {.nom = u"Yao"_s, .role = role, .permissions = permissions, .caisseId = c});
        VersementBancaireService service(db(), auth);

        // The inactive bank is not offered; the inactive account of an active one is.
        const QList<BanqueVersement> banques = *service.getBanques();
        QCOMPARE(banques.size(), 1);
        QCOMPARE(banques[0].comptes.size(), 1);
        QCOMPARE(banques[0].comptes[0].numeroCompte, u"CI-001"_s);

        const SaisieVersement saisie{
            QDate(2026, 3, 10),       int(banque), int(compte), 150000, u"cheque"_s,
            u" Reçu n°1 l'agence "_s, u""_s};
        QVERIFY(service.saveVersement(saisie).success);
        // Another recorder's deposit, on the same day.
        const int autre = DonneesTest::utilisateur({.nom = u"Autre"_s});
        inserer(u"INSERT INTO versements_bancaires (date, banque_id, montant, cree_par) VALUES "
                "('2026-03-10', :b, 500, :u)"_s,
                {{u"b"_s, banque}, {u"u"_s, autre}});
        QList<VersementBancaire> liste = *service.getVersements(
            std::nullopt, std::nullopt, QDate(2026, 3, 10), QDate(2026, 3, 10));
        QCOMPARE(liste.size(), 2);
        const VersementBancaire cible = auteur ? liste[1] : liste[0];
        QCOMPARE(liste[1].reference, u"Reçu n°1 l'agence"_s);
        QCOMPARE(liste[1].compteNumero, u"CI-001"_s);
        QCOMPARE(liste[1].agentNom, std::optional<QString>(u"Yao"_s));
        QCOMPARE(valeur(u"SELECT caisse_id FROM versements_bancaires WHERE cree_par = :u"_s,
                        {{u"u"_s, user}})
                     .toInt(),
                 c);
        QCOMPARE(service.peutModifier(cible), modifiable);

        SaisieVersement corrige = saisie;
        corrige.montant = 90000;
        corrige.compteBancaireId.reset();
        QCOMPARE(service.updateVersement(cible, corrige).success, modifiable);
        // Deleted as the list shows it once read again.
        VersementBancaire relu = cible;
        for (const VersementBancaire &v : *service.getVersements(
                 std::nullopt, std::nullopt, QDate(2026, 3, 10), QDate(2026, 3, 10)))
            if (v.id == cible.id)
                relu = v;
        QCOMPARE(relu.montant, modifiable ? 90000.0 : cible.montant);
        QCOMPARE(service.supprimerVersement(relu).success, modifiable);
        QCOMPARE(compter(u"versements_bancaires"_s), modifiable ? 1 : 2);
        if (modifiable) {
            // Gone: both the correction and a second delete say so.
            const Resultat r = service.updateVersement(relu, corrige);
            QVERIFY(!r.success);
            QVERIFY(r.message.contains(u"n'existe plus"_s));
            QVERIFY(service.supprimerVersement(relu).message.contains(u"n'existe plus"_s));
        }
        // Filters: by bank, by an account that has none.
        QCOMPARE(
            service.getVersements(int(banque), std::nullopt, QDate(2026, 3, 1), QDate(2026, 3, 31))
                ->size(),
            modifiable ? 1 : 2);
        QVERIFY(
            service
                .getVersements(int(banque), int(compte) + 99, QDate(2026, 3, 1), QDate(2026, 3, 31))
                ->isEmpty());
    }

    // A deposit is deleted as its list loaded it: a field changed on another workstation,
    // before or while the deletion runs (the deposit's row held meanwhile), keeps the deposit
    // as now stored, and the deletion says why. Left as loaded, it goes.
    void versementSupprimeCommeCharge_data() {
        QTest::addColumn<QString>("autrePoste"); // avant | pendant | rien
        // The other workstation's change, also the condition the kept deposit meets.
        QTest::addColumn<QString>("changement");
        const QList<std::pair<const char *, QString>> champs{
            {"amount", u"montant = 50000"_s},
            {"date", u"date = DATE_SUB(CURDATE(), INTERVAL 1 DAY)"_s},
            {"mode", u"mode = 'cheque'"_s},
            {"bank", u"banque_id = 2"_s},
            {"account", u"compte_bancaire_id = 10"_s}};
        for (const auto &[champ, changement] : champs) {
            QTest::addRow("%s changed before", champ) << u"avant"_s << changement;
            QTest::addRow("%s changed meanwhile", champ) << u"pendant"_s << changement;
        }
        QTest::newRow("unchanged") << u"rien"_s << QString();
    }
    void versementSupprimeCommeCharge() {
        QFETCH(QString, autrePoste);
        QFETCH(QString, changement);
        const bool supprime = autrePoste == u"rien"_s;
        db().query(u"INSERT INTO banques (id, nom) VALUES (1, 'SGBCI'), (2, 'BOA')"_s);
        db().query(u"INSERT INTO comptes_bancaires (id, banque_id, intitule) "
                   "VALUES (10, 1, 'Courant')"_s);
        AuthService auth(db());
        SessionTest::ouvrir(auth, {.role = u"gerant"_s, .caisseId = DonneesTest::caisse()});
        VersementBancaireService service(db(), auth);
        const SaisieVersement saisie{QDate::currentDate(), 1, std::nullopt, 5000};
        QVERIFY(service.saveVersement(saisie).success);
        const VersementBancaire charge =
            service.getVersements(std::nullopt, std::nullopt, saisie.date, saisie.date)->first();

        const QString autre =
            u"UPDATE versements_bancaires SET "_s + changement + u" WHERE id = :id"_s;
        Resultat r;
        if (autrePoste == u"avant"_s)
            db().query(autre, {{u"id"_s, charge.id}});
        if (autrePoste == u"pendant"_s) {
            ChangementTenu correction({autre}, {{u"id"_s, charge.id}});
            correction.pendant([&] { r = service.supprimerVersement(charge); });
        } else {
            r = service.supprimerVersement(charge);
        }

        QCOMPARE(r.success, supprime);
        QCOMPARE(r.message,
                 supprime ? QString()
                          : u"Ce versement a changé sur un autre poste depuis le chargement de la "
                            "liste : rien n'a été supprimé. Actualisez la liste et recommencez."_s);
        QCOMPARE(compter(u"versements_bancaires"_s), supprime ? 0 : 1);
        if (!supprime)
            QCOMPARE(
                valeur(u"SELECT COUNT(*) FROM versements_bancaires WHERE "_s + changement).toInt(),
                1);
    }

    void versementRefuse() {
        const qint64 banque = inserer(u"INSERT INTO banques (nom) VALUES ('SGBCI')"_s);
        AuthService auth(db());
        VersementBancaireService service(db(), auth);
        const SaisieVersement saisie{QDate(2026, 3, 10), int(banque), std::nullopt, 1000};
        // Nobody signed in, then a user without the deposits right.
        QVERIFY(!service.saveVersement(saisie).success);
        SessionTest::ouvrir(auth, {.role = u"caissier"_s, .permissions = u"[11, 1101]"_s});
        const Resultat r = service.saveVersement(saisie);
        QVERIFY(!r.success);
        QVERIFY(r.message.startsWith(u"Droit refusé"_s));
        // Amount 0 is refused even with the right.
        AuthService gerant(db());
        SessionTest::ouvrir(gerant, {.role = u"gerant"_s});
        VersementBancaireService parGerant(db(), gerant);
        QVERIFY(
            !parGerant.saveVersement({QDate(2026, 3, 10), int(banque), std::nullopt, 0}).success);
        QCOMPARE(compter(u"versements_bancaires"_s), 0);
    }

    // Expenses: the kind decides the right and the register; the lock and a closing that
    // counted it keep a till expense.
    void depenses() {
        const int c = DonneesTest::caisse();
        AuthService auth(db());
        const int user = SessionTest::ouvrir(auth, {.role = u"gerant"_s, .caisseId = c});
        DepensesService service(db(), auth);
        SaisieDepense caisse{QDate::currentDate(), u" Carburant l'aller "_s,
                             u"Transport"_s,       u""_s,
                             u"caisse"_s,          2500};
        QVERIFY(service.saveDepense(caisse).success);
        SaisieDepense comptable = caisse;
        comptable.type = u"comptable"_s;
        comptable.description = u"Loyer"_s;
        QVERIFY(service.saveDepense(comptable).success);
        QCOMPARE(reel(u"SELECT COUNT(*) FROM depenses WHERE type = 'caisse' AND caisse_id = :c "
                      "AND description = 'Carburant l''aller' AND beneficiaire = ''"_s,
                      {{u"c"_s, c}}),
                 1.0);
        QCOMPARE(reel(u"SELECT COUNT(*) FROM depenses WHERE type = 'comptable' AND caisse_id IS "
                      "NULL AND cree_par = :u"_s,
                      {{u"u"_s, user}}),
                 1.0);
        const QDate j = QDate::currentDate();
        QCOMPARE(service.getDepenses(j, j, u"tous"_s)->size(), 2);
        const QList<Depense> tills = *service.getDepenses(j, j, u"caisse"_s);
        QCOMPARE(tills.size(), 1);
        QVERIFY(tills[0].estCaisse());

        // The register being closed: a till expense is refused and kept, an accounting
        // one goes through.
        const int closer = DonneesTest::utilisateur({.nom = u"Koffi"_s});
        db().query(u"UPDATE caisses SET verrouillee_par = :u WHERE id = :c"_s,
                   {{u"u"_s, closer}, {u"c"_s, c}});
        const Resultat verrou = service.saveDepense(caisse);
        QVERIFY(!verrou.success);
        QCOMPARE(verrou.message,
                 u"Cette caisse est en cours de clôture par Koffi, veuillez patienter."_s);
        QVERIFY(service.saveDepense(comptable).success);
        QVERIFY(!service.supprimerDepense(tills[0].id).success);
        db().query(u"UPDATE caisses SET verrouillee_par = NULL WHERE id = :c"_s, {{u"c"_s, c}});

        // A stored closing counted it: it stays for good; once that closing is cancelled, it
        // may go.
        const qint64 arret =
            inserer(u"INSERT INTO caisses_arrets (caisse_id, created_at) VALUES (:c, NOW(6))"_s,
                    {{u"c"_s, c}});
        const Resultat compte = service.supprimerDepense(tills[0].id);
        QVERIFY(!compte.success);
        QVERIFY(compte.message.contains(u"arrêt de caisse"_s));
        db().query(u"UPDATE caisses_arrets SET statut = 'annule' WHERE id = :a"_s,
                   {{u"a"_s, arret}});
        QVERIFY(service.supprimerDepense(tills[0].id).success);
        // A second delete of the same row says it is gone.
        QVERIFY(!service.supprimerDepense(tills[0].id).success);
    }

    void depenseRefusee_data() {
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<bool>("aUneCaisse");
        QTest::addColumn<QString>("type");
        QTest::newRow("till without register") << u"[1, 106, 107]"_s << false << u"caisse"_s;
        QTest::newRow("till without 106") << u"[1, 107]"_s << true << u"caisse"_s;
        QTest::newRow("accounting without 107") << u"[1, 106]"_s << true << u"comptable"_s;
        QTest::newRow("unknown kind") << u"[1, 106, 107]"_s << true << u"autre"_s;
    }
    void depenseRefusee() {
        QFETCH(QString, permissions);
        QFETCH(bool, aUneCaisse);
        QFETCH(QString, type);
        const int c = DonneesTest::caisse();
        AuthService auth(db());
        SessionTest::ouvrir(auth, {.role = u"caissier"_s,
                                   .permissions = permissions,
                                   .caisseId = aUneCaisse ? std::optional<int>(c) : std::nullopt});
        DepensesService service(db(), auth);
        const Resultat r =
            service.saveDepense({QDate::currentDate(), u"Repas"_s, {}, {}, type, 1000});
        QVERIFY(!r.success);
        QVERIFY(!r.message.isEmpty());
        QCOMPARE(compter(u"depenses"_s), 0);
    }

    // Only its author or a manager deletes an expense.
    void suppressionParAutrui() {
        const int c = DonneesTest::caisse();
        const int autre = DonneesTest::utilisateur({.nom = u"Autre"_s});
        const qint64 id =
            inserer(u"INSERT INTO depenses (date, description, type, montant, cree_par) VALUES "
                    "(CURDATE(), 'Eau', 'comptable', 100, :u)"_s,
                    {{u"u"_s, autre}});
        AuthService auth(db());
        SessionTest::ouvrir(auth,
                            {.role = u"comptable"_s, .permissions = u"[1, 107]"_s, .caisseId = c});
        DepensesService service(db(), auth);
        const QList<Depense> liste =
            *service.getDepenses(QDate::currentDate(), QDate::currentDate(), u"tous"_s);
        QVERIFY(!service.peutSupprimer(liste[0]));
        const Resultat r = service.supprimerDepense(int(id));
        QVERIFY(!r.success);
        QVERIFY(r.message.startsWith(u"Seul l'auteur"_s));
        QCOMPARE(compter(u"depenses"_s), 1);
    }

    // An expense's deletion judges the row as it is stored when it deletes it: another
    // workstation holding the row (under its lock) deletes it, hands it to another author,
    // moves it before a stored closing, or corrects its amount; the deletion waits for it and
    // then refuses with the reason of the row's new state, or deletes the corrected row.
    void suppressionDepenseApresAutrePoste_data() {
        QTest::addColumn<QString>("changement");
        QTest::addColumn<QString>("refus"); // the refusal's start, empty: deleted
        QTest::newRow("deleted there")
            << u"DELETE FROM depenses WHERE id = :id"_s
            << u"Cette dépense n'existe plus : la liste va être actualisée."_s;
        QTest::newRow("handed to another author")
            << u"UPDATE depenses SET cree_par = :autre WHERE id = :id"_s
            << u"Seul l'auteur de la dépense"_s;
        QTest::newRow("moved before a stored closing")
            << u"UPDATE depenses SET created_at = NOW(6) - INTERVAL 2 HOUR WHERE id = :id"_s
            << u"Suppression impossible : l'arrêt de caisse du "_s;
        QTest::newRow("amount corrected")
            << u"UPDATE depenses SET montant = 3000 WHERE id = :id"_s << QString();
    }
    void suppressionDepenseApresAutrePoste() {
        QFETCH(QString, changement);
        QFETCH(QString, refus);
        const int c = DonneesTest::caisse();
        const int autre = DonneesTest::utilisateur({.nom = u"Autre"_s});
        inserer(u"INSERT INTO caisses_arrets (caisse_id, created_at) VALUES "
                "(:c, NOW() - INTERVAL 1 HOUR)"_s,
                {{u"c"_s, c}});
        AuthService auth(db());
        SessionTest::ouvrir(auth,
                            {.role = u"caissier"_s, .permissions = u"[1, 106]"_s, .caisseId = c});
        DepensesService service(db(), auth);
        const Resultat saisie = service.saveDepense(
            {QDate::currentDate(), u"Eau"_s, {}, {}, u"caisse"_s, 2500, u"especes"_s, {}});
        QVERIFY2(saisie.success, qPrintable(saisie.message));
        const int id = static_cast<int>(reel(u"SELECT MAX(id) FROM depenses"_s));

        ChangementTenu autrePoste(
            {u"SELECT id FROM depenses WHERE id = :id FOR UPDATE"_s, changement},
            {{u"id"_s, id}, {u"autre"_s, autre}});
        Resultat r;
        autrePoste.pendant([&] { r = service.supprimerDepense(id); });

        QCOMPARE(r.success, refus.isEmpty());
        QVERIFY2(r.message.startsWith(refus), qPrintable(r.message));
        QCOMPARE(compter(u"depenses"_s),
                 refus.isEmpty() || changement.startsWith(u"DELETE"_s) ? 0 : 1);
    }
};

QTEST_GUILESS_MAIN(TestBackOfficeCaisse)
#include "test_back_office_caisse.moc"
