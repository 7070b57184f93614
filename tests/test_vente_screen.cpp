// The two sale screens driven as a cashier would, offscreen, against the real server: the
// stored sale, the stock and its journal, the account and the packaging it holds.
#include "core/theme/app_theme.h"
#include "core/utils/etat_serveur.h"
#include "core/utils/formatters.h"
#include "core/utils/mot_de_passe.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/defilement_vertical.h"
#include "core/widgets/snack_bar.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/vente/catalogue_vente_model.h"
#include "screens/vente/dialog_recherche_client_affinite.h"
#include "screens/vente/panier_vente_model.h"
#include "screens/vente/reglement_vente.h"
#include "screens/vente/vente_ligne_screen.h"
#include "screens/vente/vente_screen.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "support/coupure_apres_ecriture.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/schema_incomplet.h"
#include "support/test_database.h"
#include "support/texte_visible.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

const QString kMotDePasse = u"secret1"_s;

struct Monde {
    int caisse = 0;
    int casier = 0;
    int castel = 0;
};

void cliquerLigne(QAbstractItemView *vue, int ligne, int colonne = 0) {
    const QRect r = vue->visualRect(vue->model()->index(ligne, colonne));
    QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, r.center());
}

// Picks the catalogue row of `nom`, types the quantity and presses Enter.
void ajouter(EcranVente &e, const QString &nom, const QString &qte) {
    e.champRecherche()->clear();
    QTest::keyClicks(e.champRecherche(), nom);
    cliquerLigne(e.catalogue(), 0);
    e.champQuantite()->selectAll();
    QTest::keyClicks(e.champQuantite(), qte);
    QTest::keyClick(e.champQuantite(), Qt::Key_Return);
}

} // namespace

class TestVenteScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<Services> composition;
    // The composition root's own: the services check the rights of whoever it signed in.
    AuthService *auth = nullptr;
    QString hash;

    Monde monde() {
        Monde m;
        m.caisse = DonneesTest::caisse();
        m.casier = DonneesTest::emballage({.nom = u"Casier 24"_s, .valeur = 1000});
        m.castel = DonneesTest::produit(
            {.nom = u"Castel"_s, .stock = 20, .pvStandard = 1000, .emballageId = m.casier});
        DonneesTest::produit({.nom = u"Eau minérale"_s, .stock = 5, .pvStandard = 300});
        DonneesTest::utilisateur({.login = u"caisse"_s,
                                  .nom = u"Diarra"_s,
                                  .hashMotDePasse = hash,
                                  .caisseId = m.caisse});
        if (const auto r = auth->connecter(u"caisse"_s, kMotDePasse); !r.success)
            qFatal("sign-in failed: %s", qPrintable(r.message));
        return m;
    }

    // The discount and every payment mode on: the sale footer at its tallest.
    static void toutLePied() {
        TestDatabase::service().query(
            u"UPDATE caves SET remise_activee = 1, mobile_money_actif = 1, carte_actif = 1, "
            "virement_actif = 1, cheque_actif = 1"_s);
    }

    ServicesPartages services() {
        ServicesPartages s = composition->partages();
        s.auth = auth;
        return s;
    }

    // Every dialog answered: packaging confirmation yes, no receipt.
    template <typename Ecran> std::unique_ptr<Ecran> ouvrir(QList<int> *ventes) {
        auto e = std::make_unique<Ecran>(services());
        e->confirmerEmballagesNonRendus = [](const QList<VenteEmballage> &) { return true; };
        e->choisirImpression = [ventes](int id) {
            ventes->append(id);
            return QString();
        };
        e->resize(1280, 860);
        e->show();
        QApplication::setActiveWindow(e.get());
        if (!QTest::qWaitForWindowActive(e.get()))
            qFatal("screen not shown");
        return e;
    }

private slots:
    void initTestCase() {
        AppTheme::light().apply();
        TestDatabase::preparer(u"vente_screen"_s);
        hash = MotDePasse::hacher(kMotDePasse);
        composition = std::make_unique<Services>(TestDatabase::service());
    }
    void init() {
        TestDatabase::vider();
        TestDatabase::service().query(u"INSERT INTO caves (id, nom) VALUES (1, 'Cave')"_s);
        auth = &composition->auth();
        auth->deconnecter();
    }
    void cleanup() { auth->deconnecter(); }

    void venteClientACompte_credit() {
        const Monde m = monde();
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        QList<int> ventes;
        auto e = ouvrir<VenteScreen>(&ventes);
        QVERIFY(!e->boutonEncaisser()->isEnabled());

        ajouter(*e, u"cast"_s, u"3"_s);
        QCOMPARE(e->panier().lignes().size(), 1);
        // No customer yet.
        e->_encaisser();
        QCOMPARE(e->dernierMessage(), u"Veuillez sélectionner un client"_s);

        QTest::keyClicks(e->champClient(), u"aw"_s);
        QVERIFY(e->suggestions());
        cliquerLigne(e->suggestions(), 0);
        QVERIFY(!e->suggestions());
        QCOMPARE(e->client()->id, awa);

        e->choixMode()->setCurrentIndex(1); // credit
        QTest::keyClicks(e->champMontantPaye(), u"1000"_s);
        QCOMPARE(e->reglement().resteAPayer(), 2000.0);
        QVERIFY(e->boutonEncaisser()->isEnabled());
        QTest::mouseClick(e->boutonEncaisser(), Qt::LeftButton);

        QCOMPARE(ventes.size(), 1);
        const int id = ventes.first();
        QCOMPARE(valeur(u"SELECT client_id FROM folios WHERE id = :id"_s, {{u"id"_s, id}}).toInt(),
                 awa);
        QCOMPARE(reel(u"SELECT montant_paye FROM folios WHERE id = :id"_s, {{u"id"_s, id}}),
                 1000.0);
        QCOMPARE(valeur(u"SELECT mode_paiement FROM folios WHERE id = :id"_s, {{u"id"_s, id}})
                     .toString(),
                 u"credit"_s);
        QCOMPARE(reel(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, m.castel}}),
                 17.0);
        QCOMPARE(compter(u"mouvements_stock"_s), 1);
        QCOMPARE(reel(u"SELECT solde FROM clients WHERE id = :id"_s, {{u"id"_s, awa}}), 2000.0);
        QCOMPARE(
            reel(u"SELECT quantite FROM client_emballages WHERE client_id = :c"_s, {{u"c"_s, awa}}),
            3.0);
        QCOMPARE(reel(u"SELECT qte_livree FROM folio_emballages WHERE folio_id = :id"_s,
                      {{u"id"_s, id}}),
                 3.0);
        // Reset for the next sale, in the same mode; the catalogue shows the new stock.
        QVERIFY(e->panier().estVide());
        QVERIFY(!e->client());
        QCOMPARE(e->reglement().mode(), u"credit"_s);
        QCOMPARE(e->panier().produits().first().stockActuel, 17.0);
    }

    void ventePassant_nouveauPartenaireACredit() {
        const Monde m = monde();
        QList<int> ventes;
        auto e = ouvrir<VenteLigneScreen>(&ventes);
        QCOMPARE(e->champNom()->text(), u"Ordinaire"_s);
        QCOMPARE(e->champContact()->text(), u"non fourni"_s);
        ajouter(*e, u"castel"_s, u"2"_s);
        e->choixMode()->setCurrentIndex(1);

        // A credit sale needs a real name.
        e->_encaisser();
        QCOMPARE(e->dernierMessage(), u"Veuillez saisir un vrai nom de client"_s);
        QVERIFY(ventes.isEmpty());

        e->champNom()->setFocus();
        QCOMPARE(e->champNom()->text(), QString());
        QTest::keyClicks(e->champNom(), u"Fatou"_s);
        e->champContact()->setFocus();
        QTest::keyClicks(e->champContact(), u"70 00 11 22"_s);
        e->champMontantPaye()->setFocus();
        QTest::keyClicks(e->champMontantPaye(), u"500"_s);
        QTest::mouseClick(e->boutonEncaisser(), Qt::LeftButton);

        QCOMPARE(ventes.size(), 1);
        const int partenaire =
            valeur(u"SELECT id FROM clients_affinite WHERE nom = 'Fatou'"_s).toInt();
        QVERIFY(partenaire > 0);
        const int id = ventes.first();
        QCOMPARE(valeur(u"SELECT client_affinite_id FROM folios WHERE id = :id"_s, {{u"id"_s, id}})
                     .toInt(),
                 partenaire);
        QCOMPARE(valeur(u"SELECT client_tel_cache FROM folios WHERE id = :id"_s, {{u"id"_s, id}})
                     .toString(),
                 u"70 00 11 22"_s);
        QCOMPARE(reel(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, m.castel}}),
                 18.0);
        QCOMPARE(
            reel(u"SELECT solde FROM clients_affinite WHERE id = :id"_s, {{u"id"_s, partenaire}}),
            1500.0);
        QCOMPARE(reel(u"SELECT quantite FROM client_affinite_emballages WHERE client_id = :c"_s,
                      {{u"c"_s, partenaire}}),
                 2.0);
        // Reset: the walk-in defaults again.
        QCOMPARE(e->champNom()->text(), u"Ordinaire"_s);
        QCOMPARE(e->champContact()->text(), u"non fourni"_s);

        // The same name again is refused once the screen knows nothing of the account.
        ajouter(*e, u"castel"_s, u"1"_s);
        e->champNom()->setFocus();
        QTest::keyClicks(e->champNom(), u"Fatou"_s);
        e->champMontantPaye()->setFocus();
        e->_encaisser();
        QCOMPARE(e->dernierMessage(),
                 u"Un client \"Fatou\" existe déjà — choisissez un autre nom"_s);
    }

    // The packaging types, the sale settings, or both (the server lost right after the
    // catalogue's read) could not be read when the screen loaded: the header says which and
    // why, and no sale is recorded until they are read, never as a sale without packaging or
    // discount. Read at the next "Encaisser", the packaging rows follow the cart and the cashier
    // checks the sale before it goes through.
    void emballagesIllisibles_data() {
        QTest::addColumn<bool>("typesIllisibles");
        QTest::addColumn<bool>("configIllisible");
        QTest::newRow("packaging types unread") << true << false;
        QTest::newRow("sale settings unread") << false << true;
        QTest::newRow("both, the server lost after the catalogue") << true << true;
    }
    void emballagesIllisibles() {
        QFETCH(bool, typesIllisibles);
        QFETCH(bool, configIllisible);
        monde();
        QList<int> ventes;
        std::unique_ptr<VenteLigneScreen> e;
        QLabel *zone = nullptr;
        {
            auto retablir = qScopeGuard([] { TestDatabase::retablirServeur(); });
            SchemaIncomplet types(u"emballages"_s, u"livrable"_s);
            SchemaIncomplet parametres(u"caves"_s);
            std::optional<CoupureApresEcriture> coupure;
            if (typesIllisibles && configIllisible)
                coupure.emplace(TestDatabase::service());
            else if (typesIllisibles)
                types.cacher();
            else
                parametres.cacher();
            e = ouvrir<VenteLigneScreen>(&ventes);
            if (coupure)
                QVERIFY(coupure->faite());
            zone = e->findChild<QLabel *>(u"lecturesIllisibles"_s);
            QVERIFY(zone && zone->isVisible());
            QCOMPARE(zone->text().startsWith(u"Types d'emballage non lus : "_s), typesIllisibles);
            QCOMPARE(zone->text().contains(u"Paramètres de vente non lus : "_s), configIllisible);
            if (coupure)
                QVERIFY2(zone->text().startsWith(u"Types d'emballage non lus : "_s +
                                                 EtatServeur::texteChargementImpossible()),
                         qPrintable(zone->text()));
            ajouter(*e, u"castel"_s, u"3"_s);
            e->champMontantPaye()->setFocus();
            QTest::keyClicks(e->champMontantPaye(), u"3000"_s);
            e->_encaisser();
            QCOMPARE(e->dernierMessage(), zone->text());
            QVERIFY(ventes.isEmpty());
        }
        e->_encaisser();
        QVERIFY(e->echecEmballages().isEmpty() && e->echecConfig().isEmpty());
        QVERIFY(!zone->isVisible());
        QVERIFY(ventes.isEmpty());
        QCOMPARE(compter(u"folios"_s), 0);
        QCOMPARE(e->panier().lignes().size(), 1);
        QCOMPARE(e->panier().emballages().size(), 1);
        QCOMPARE(e->panier().emballages().first().qteLivree, 3.0);

        e->panier().setRendusAuto(true);
        e->_encaisser();
        QCOMPARE(ventes.size(), 1);
        QCOMPARE(reel(u"SELECT qte_livree FROM folio_emballages"_s), 3.0);
    }

    // The slate included was settled on another workstation meanwhile: the sale is refused
    // with the stored balance, the cart stays, and the customer's balance is read again, so
    // that no slate is offered any more.
    void ardoiseRegleeAilleurs() {
        monde();
        DonneesTest::client({.nom = u"Awa"_s, .solde = 3000});
        QList<int> ventes;
        auto e = ouvrir<VenteScreen>(&ventes);
        ajouter(*e, u"eau"_s, u"2"_s);
        QTest::keyClicks(e->champClient(), u"aw"_s);
        cliquerLigne(e->suggestions(), 0);
        QCheckBox *ardoise = nullptr;
        for (QCheckBox *c : e->findChildren<QCheckBox *>())
            if (c->text().startsWith(u"Inclure cette ardoise"_s))
                ardoise = c;
        QVERIFY(ardoise && ardoise->isVisible());
        ardoise->click();
        QCOMPARE(e->reglement().netARegler(), 3600.0);
        e->champMontantPaye()->setFocus();
        QTest::keyClicks(e->champMontantPaye(), u"3600"_s);
        TestDatabase::service().query(u"UPDATE clients SET solde = 0"_s);

        e->_encaisser();

        QVERIFY(ventes.isEmpty());
        QCOMPARE(compter(u"folios"_s), 0);
        QCOMPARE(e->dernierMessage(), u"Le solde de ce compte a changé sur un autre poste depuis "
                                      "le chargement de l'écran : il est maintenant à "_s +
                                          Formatters::montant(0) + u"."_s);
        QCOMPARE(e->panier().lignes().size(), 1);
        QCOMPARE(e->client()->solde, 0.0);
        QVERIFY(!e->reglement().inclureArdoise());
        QVERIFY(!ardoise->isVisible());
        QCOMPARE(e->reglement().netARegler(), 600.0);
    }

    // The sale screen offers a packaging type, and the sale expects its rows, by one rule: a
    // NULL `livrable` counts as deliverable, as the settings page shows it, and the kind is
    // compared as the server compares it. 3 Castel on credit go out with their 3 crates.
    void typeEmballageOffert_data() {
        QTest::addColumn<QString>("type"); // how the crate's row is stored
        QTest::newRow("livrable NULL") << u"UPDATE emballages SET livrable = NULL"_s;
        QTest::newRow("kind in capitals") << u"UPDATE emballages SET type = 'Emballage'"_s;
    }
    void typeEmballageOffert() {
        QFETCH(QString, type);
        monde();
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        TestDatabase::service().query(type);
        QList<int> ventes;
        auto e = ouvrir<VenteScreen>(&ventes);
        QCOMPARE(e->panier().emballages().size(), 1);
        ajouter(*e, u"cast"_s, u"3"_s);
        QTest::keyClicks(e->champClient(), u"aw"_s);
        cliquerLigne(e->suggestions(), 0);
        e->choixMode()->setCurrentIndex(1); // credit

        e->_encaisser();

        QVERIFY2(ventes.size() == 1, qPrintable(e->dernierMessage()));
        QCOMPARE(reel(u"SELECT qte_livree FROM folio_emballages"_s), 3.0);
        QCOMPARE(
            reel(u"SELECT quantite FROM client_emballages WHERE client_id = :c"_s, {{u"c"_s, awa}}),
            3.0);
    }

    // A refused sale (here, Castel sold on another workstation meanwhile) reads again what it
    // was judged against and keeps what the cashier gave it: the crates returned or the
    // automatic return, the deposit box and a deposit typed, a discount typed over the
    // default. The customer's balance shown is the one now stored.
    // The packaging types unread on the reload (the sale refused for that very read): their
    // rows go from the screen until the next "Encaisser" reads them, and come back with the
    // crates the cashier typed as returned, never at 0 (which would charge crates handed back).
    void refusGardeLaSaisie_data() {
        QTest::addColumn<bool>("rendusAuto");
        QTest::addColumn<bool>("typesIllisibles");
        QTest::newRow("crates returned and deposit typed") << false << false;
        QTest::newRow("automatic return, deposit worked out") << true << false;
        QTest::newRow("crates returned, packaging types unread on the reload") << false << true;
    }
    void refusGardeLaSaisie() {
        QFETCH(bool, rendusAuto);
        QFETCH(bool, typesIllisibles);
        const Monde m = monde();
        TestDatabase::service().query(
            u"UPDATE caves SET remise_activee = 1, remise_defaut_pct = 10"_s);
        const int awa = DonneesTest::client({.nom = u"Awa"_s, .solde = 500});
        QList<int> ventes;
        auto e = ouvrir<VenteScreen>(&ventes);
        ajouter(*e, u"cast"_s, u"3"_s);
        QTest::keyClicks(e->champClient(), u"aw"_s);
        cliquerLigne(e->suggestions(), 0);
        e->choixMode()->setCurrentIndex(1); // credit
        QCheckBox *consignation = nullptr;
        QCheckBox *rendus = nullptr;
        for (QCheckBox *c : e->findChildren<QCheckBox *>()) {
            if (c->text() == u"Consignation :"_s)
                consignation = c;
            if (c->text() == u"Emballages Rendus :"_s)
                rendus = c;
        }
        auto *rendu = e->findChild<QLineEdit *>(u"rendu_%1"_s.arg(m.casier));
        auto *depot = e->findChild<QLineEdit *>(u"consignation"_s);
        auto *remise = e->findChild<QLineEdit *>(u"remisePct"_s);
        QVERIFY(consignation && rendus && rendu && depot && remise);
        QCOMPARE(remise->text(), u"10"_s);
        const auto saisir = [](QLineEdit *champ, const QString &texte) {
            champ->setFocus();
            champ->selectAll();
            QTest::keyClicks(champ, texte);
        };
        if (rendusAuto) {
            rendus->click();
            consignation->click();
        } else {
            saisir(rendu, u"1"_s);
            consignation->click();
            QCOMPARE(depot->text(), u"2000"_s);
            saisir(depot, u"1500"_s);
        }
        saisir(remise, u"5"_s);
        e->champRecherche()->setFocus();
        // The packaging cells are made again with each read: looked up each time.
        const auto etat = [&] {
            return QStringList{e->findChild<QLineEdit *>(u"rendu_%1"_s.arg(m.casier))->text(),
                               depot->text(),
                               remise->text(),
                               e->panier().renduTexte(m.casier),
                               e->panier().consignationTexte(),
                               e->reglement().remisePctTexte(),
                               e->reglement().remiseFcfaTexte()};
        };
        const QStringList avant = etat();
        QCOMPARE(avant.at(2), u"5"_s);
        TestDatabase::service().query(u"UPDATE tarifs SET stock_actuel = 2 WHERE id = :id"_s,
                                      {{u"id"_s, m.castel}});
        TestDatabase::service().query(u"UPDATE clients SET solde = 2000 WHERE id = :id"_s,
                                      {{u"id"_s, awa}});
        SchemaIncomplet livrable(u"emballages"_s, u"livrable"_s);
        if (typesIllisibles)
            livrable.cacher();

        e->_encaisser();

        QVERIFY(ventes.isEmpty());
        if (typesIllisibles) {
            QCOMPARE(e->dernierMessage(), u"Erreur lors de l'enregistrement"_s);
            QVERIFY(!e->echecEmballages().isEmpty());
            QVERIFY(e->panier().emballages().isEmpty());
            QVERIFY(!e->findChild<QLineEdit *>(u"rendu_%1"_s.arg(m.casier)));
            livrable.remettre();
            e->_encaisser();
            QVERIFY(ventes.isEmpty());
            QCOMPARE(e->dernierMessage(), u"Emballages et paramètres de vente lus : vérifiez la "
                                          "vente, puis encaissez."_s);
            QCOMPARE(e->panier().emballagesNonRendus().first().qteRendue, 1.0);
        } else {
            QCOMPARE(e->dernierMessage(),
                     u"Stock insuffisant pour « Castel » : disponible 2, demandé 3."_s);
        }
        QCOMPARE(etat(), avant);
        QCOMPARE(rendus->isChecked(), rendusAuto);
        QCOMPARE(e->panier().rendusAuto(), rendusAuto);
        QVERIFY(consignation->isChecked());
        QVERIFY(e->panier().consignationActive());
        QCOMPARE(e->client()->solde, 2000.0);
        QCOMPARE(e->reglement().soldeCompte(), std::optional<double>(2000.0));
    }

    // A discount typed for one customer is not the next one's: once a sale is stored, the
    // discount is back to the settings' default, or to none.
    void remiseRevientAuDepart_data() {
        QTest::addColumn<int>("defaut");
        QTest::newRow("no default discount") << 0;
        QTest::newRow("default discount of 10 %") << 10;
    }
    void remiseRevientAuDepart() {
        QFETCH(int, defaut);
        monde();
        TestDatabase::service().query(
            u"UPDATE caves SET remise_activee = 1, remise_defaut_pct = :d"_s, {{u"d"_s, defaut}});
        QList<int> ventes;
        auto e = ouvrir<VenteLigneScreen>(&ventes);
        ajouter(*e, u"eau"_s, u"2"_s);
        auto *remise = e->findChild<QLineEdit *>(u"remisePct"_s);
        QVERIFY(remise);
        remise->setFocus();
        remise->selectAll();
        QTest::keyClicks(remise, u"50"_s);
        e->champMontantPaye()->setFocus();
        QTest::keyClicks(e->champMontantPaye(), u"300"_s);
        QCOMPARE(e->reglement().netARegler(), 300.0);
        e->_encaisser();
        QVERIFY2(ventes.size() == 1, qPrintable(e->dernierMessage()));
        QCOMPARE(reel(u"SELECT remise FROM folios"_s), 300.0);

        const QString attendu = QString::number(defaut);
        QCOMPARE(remise->text(), attendu);
        QCOMPARE(e->reglement().remisePctTexte(), attendu);
        ajouter(*e, u"eau"_s, u"1"_s);
        QCOMPARE(e->reglement().remiseMontant(), 300.0 * defaut / 100);
    }

    // A walk-in sale that creates its partner account and is refused leaves no account
    // behind: the cashier's retry under the same name goes through, to one account.
    void ventePassant_refuseePuisReprise() {
        const Monde m = monde();
        QList<int> ventes;
        auto e = ouvrir<VenteLigneScreen>(&ventes);
        ajouter(*e, u"castel"_s, u"3"_s);
        e->choixMode()->setCurrentIndex(1);
        e->champNom()->setFocus();
        QTest::keyClicks(e->champNom(), u"Fatou"_s);
        e->champMontantPaye()->setFocus();
        QTest::keyClicks(e->champMontantPaye(), u"500"_s);
        TestDatabase::service().query(u"UPDATE tarifs SET stock_actuel = 2 WHERE id = :id"_s,
                                      {{u"id"_s, m.castel}});

        e->_encaisser();

        QVERIFY(ventes.isEmpty());
        QCOMPARE(e->dernierMessage(),
                 u"Stock insuffisant pour « Castel » : disponible 2, demandé 3."_s);
        QCOMPARE(compter(u"clients_affinite"_s), 0);
        QCOMPARE(e->champNom()->text(), u"Fatou"_s);

        TestDatabase::service().query(u"UPDATE tarifs SET stock_actuel = 20 WHERE id = :id"_s,
                                      {{u"id"_s, m.castel}});
        e->_encaisser();

        QVERIFY2(ventes.size() == 1, qPrintable(e->dernierMessage()));
        QCOMPARE(compter(u"clients_affinite"_s), 1);
        QCOMPARE(valeur(u"SELECT client_affinite_id FROM folios"_s).toInt(),
                 valeur(u"SELECT id FROM clients_affinite WHERE nom = 'Fatou'"_s).toInt());
        QCOMPARE(reel(u"SELECT solde FROM clients_affinite"_s), 2500.0);
    }

    void ventePassant_ordinaireAuComptant() {
        monde();
        QList<int> ventes;
        auto e = ouvrir<VenteLigneScreen>(&ventes);
        ajouter(*e, u"eau"_s, u"2"_s);
        ajouter(*e, u"eau"_s, u"9"_s); // beyond the stock of 5
        QCOMPARE(e->dernierMessage(), u"Stock insuffisant : disponible 3, demandé 9"_s);
        e->champMontantPaye()->setFocus();
        QTest::keyClicks(e->champMontantPaye(), u"1000"_s);
        QCOMPARE(e->reglement().montantRendu(), 400.0);
        e->_encaisser();
        QCOMPARE(ventes.size(), 1);
        QCOMPARE(compter(u"clients_affinite"_s), 0);
        QCOMPARE(valeur(u"SELECT client_nom_cache FROM folios"_s).toString(), u"Ordinaire"_s);
    }

    // Tab walks the payment fields in their order on screen and ends on "Encaisser", whether
    // the change due stands under the split or beside it; Escape answers "no" to the dialogs
    // a cashier meets at the counter.
    void clavier_tabulationEtEchap_data() {
        QTest::addColumn<int>("largeur");
        QTest::newRow("change due beside the split") << 1280;
        QTest::newRow("change due under the split") << 1000;
    }
    void clavier_tabulationEtEchap() {
        QFETCH(int, largeur);
        monde();
        ClientAffinite partenaire;
        partenaire.id = 1;
        partenaire.nom = u"Fatou"_s;
        QList<int> ventes;
        auto e = ouvrir<VenteLigneScreen>(&ventes);
        e->resize(largeur, e->height());
        ajouter(*e, u"castel"_s, u"2"_s);
        QCOMPARE(e->panier().lignes().size(), 1); // Enter added the line
        // An amount handed over opens the split over the payment modes.
        e->champMontantPaye()->setFocus();
        QTest::keyClicks(e->champMontantPaye(), u"5000"_s);

        QList<QWidget *> attendus;
        for (const QString &cle : ReglementVente::moyens())
            if (QWidget *w = e->champMoyen(cle); w && w->isVisibleTo(e.get()) && w->isEnabled())
                attendus << w;
        QLineEdit *versCompte = e->findChild<QLineEdit *>(u"versCompte"_s);
        if (versCompte && versCompte->isVisibleTo(e.get()) && versCompte->isEnabled())
            attendus << versCompte;
        attendus << e->boutonEncaisser();
        QVERIFY(attendus.size() > 2);
        QList<QWidget *> parcourus;
        for (int i = 0; i < attendus.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            parcourus << QApplication::focusWidget();
        }
        QCOMPARE(parcourus, attendus);

        const auto echapDansLeDialogue = [] {
            QTimer::singleShot(0, [] {
                if (QWidget *d = QApplication::activeModalWidget())
                    QTest::keyClick(d, Qt::Key_Escape);
            });
        };
        auto apres = std::make_unique<VenteLigneScreen>(services());
        echapDansLeDialogue();
        QCOMPARE(apres->choisirImpression(12), QString());
        DialogRechercheClientAffinite recherche({partenaire}, QString(), e.get());
        echapDansLeDialogue();
        QCOMPARE(recherche.exec(), int(QDialog::Rejected));
        QVERIFY(!recherche.choisi());
    }

    // A cashier's laptop: in the dashboard's window, in both themes, an account that owes
    // 12 500 FCFA with the debt included, eight cart lines (one of 120), the deposit on and the
    // amount handed over split over every payment mode. On the laptops' 1366×768 and 1280×720
    // (and on larger windows) nothing scrolls: six cart lines, the totals, every payment field,
    // the change due and "Encaisser" are all on screen, whole. On a narrow window the footer
    // gives way (it scrolls): the six lines and "Encaisser" stay, and the amount handed over
    // once the window has the height for it.
    void portable_data() {
        QTest::addColumn<int>("largeur");
        QTest::addColumn<int>("hauteur");
        QTest::addColumn<int>("onglet");
        QTest::addColumn<bool>("sombre");
        QTest::addColumn<bool>("toutEnVue");
        QTest::addColumn<bool>("payeEnVue");
        for (const bool sombre : {false, true})
            for (const int onglet : {0, 1})
                for (const QSize taille : {QSize(1366, 768), QSize(1280, 720)})
                    QTest::addRow("%s %dx%d %s", onglet == 0 ? "compte" : "passage", taille.width(),
                                  taille.height(), sombre ? "sombre" : "clair")
                        << taille.width() << taille.height() << onglet << sombre << true << true;
        QTest::newRow("compte 1280x800") << 1280 << 800 << 0 << false << true << true;
        QTest::newRow("passage 1600x900") << 1600 << 900 << 1 << false << true << true;
        QTest::newRow("compte 900x600") << 900 << 600 << 0 << false << false << false;
        QTest::newRow("passage 900x700") << 900 << 700 << 1 << false << false << true;
    }
    void portable() {
        QFETCH(int, largeur);
        QFETCH(int, hauteur);
        QFETCH(int, onglet);
        QFETCH(bool, sombre);
        QFETCH(bool, toutEnVue);
        QFETCH(bool, payeEnVue);
        monde();
        toutLePied();
        for (int i = 1; i <= 7; ++i)
            DonneesTest::produit({.nom = u"Pils %1"_s.arg(i), .stock = 500, .pvStandard = 800});
        DonneesTest::client({.nom = u"Awa"_s, .solde = 12500});
        DonneesTest::affinite({.nom = u"Fatou"_s, .solde = 12500});
        (sombre ? AppTheme::dark() : AppTheme::light()).apply();
        const auto theme = qScopeGuard([] { AppTheme::light().apply(); });
        DashboardScreen d(
            services(), [] {}, sombre);
        d.resize(largeur, hauteur);
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d._naviguerVers(1, onglet);
        auto *e = qobject_cast<EcranVente *>(d.pageAffichee());
        QVERIFY(e);
        e->confirmerEmballagesNonRendus = [](const QList<VenteEmballage> &) { return true; };
        for (int i = 1; i <= 7; ++i)
            ajouter(*e, u"Pils %1"_s.arg(i), i == 1 ? u"120"_s : u"2"_s);
        ajouter(*e, u"castel"_s, u"4"_s);
        QCOMPARE(e->panier().lignes().size(), 8);
        if (auto *compte = qobject_cast<VenteScreen *>(e))
            compte->_selectionnerClient(compte->_clientsFiltres().first());
        else if (auto *passage = qobject_cast<VenteLigneScreen *>(e))
            passage->_selectionnerClientAffinite(passage->clientsAffinite().first());
        for (QCheckBox *c : e->findChildren<QCheckBox *>())
            if (c->isVisible() && (c->text().startsWith(u"Inclure cette ardoise"_s) ||
                                   c->text() == u"Consignation :"_s))
                c->setChecked(true);
        QCOMPARE(e->reglement().detteIncluse(), 12500.0);
        QVERIFY(e->reglement().consignationSaisie() > 0);
        e->champMontantPaye()->setFocus();
        QTest::keyClicks(e->champMontantPaye(), u"400000"_s);
        QLineEdit *mobile = e->champMoyen(u"mobile"_s);
        mobile->setFocus();
        mobile->selectAll();
        QTest::keyClicks(mobile, u"20000"_s);
        QVERIFY(e->reglement().montantRendu() > 0);
        // The footer's band settles over a few rounds (its rows shown, then the room it gets).
        QRect pied;
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(50);
            const QRect g = e->defilementFooter()->geometry();
            if (i > 1 && g == pied)
                break;
            pied = g;
        }

        QTableView *v = e->vuePanier();
        const int sixieme = v->visualRect(v->model()->index(5, 0)).bottom();
        QVERIFY2(sixieme < v->viewport()->height(),
                 qPrintable(u"row 6 ends at %1, cart %2 high"_s.arg(sixieme).arg(
                     v->viewport()->height())));
        QHeaderView *entete = v->horizontalHeader();
        for (int c = 0; c < v->model()->columnCount(); ++c)
            QVERIFY2(entete->sectionSize(c) >= entete->sectionSizeHint(c),
                     qPrintable(v->model()->headerData(c, Qt::Horizontal).toString()));

        // Wholly on screen: inside the window and not cut by the band that scrolls.
        const auto enVue = [&d](const QWidget *w) {
            const QRect r(w->mapTo(&d, QPoint(0, 0)), w->size());
            return w->isVisible() && d.rect().contains(r) &&
                   w->visibleRegion().boundingRect() == w->rect();
        };
        const auto libelle = [e](const QString &texte) {
            for (QLabel *l : e->findChildren<QLabel *>())
                if (l->text() == texte && l->isVisible())
                    return l;
            return static_cast<QLabel *>(nullptr);
        };
        QVERIFY(enVue(e->boutonEncaisser()));
        QVERIFY(!payeEnVue || enVue(e->champMontantPaye()));
        QVERIFY(TexteVisible::entier(e->champMontantPaye()));
        if (toutEnVue) {
            QCOMPARE(e->defilementFooter()->verticalScrollBar()->maximum(), 0);
            // A label's row holds its amount or its field.
            QStringList rangees{u"Total Boisson"_s,  u"Remise"_s,
                                u"Consignation"_s,   u"Ardoise incluse"_s,
                                u"Total à régler"_s, u"Le client a payé"_s,
                                u"Vous lui devez"_s, onglet == 0 ? u"Vers compte"_s : u"Avoir"_s,
                                u"Montant rendu"_s};
            for (const QString &cle : ReglementVente::moyens())
                rangees << ReglementVente::libelleMoyen(cle);
            for (const QString &texte : std::as_const(rangees)) {
                QLabel *l = libelle(texte);
                QVERIFY2(l, qPrintable(texte));
                QVERIFY2(enVue(l->parentWidget()), qPrintable(texte));
                QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(texte));
            }
            for (const QString &cle : ReglementVente::moyens())
                QVERIFY2(TexteVisible::entier(e->champMoyen(cle)), qPrintable(cle));
            // The account's debt, offered for the payment, reads whole in the client's column.
            for (QCheckBox *c : e->findChildren<QCheckBox *>())
                if (c->isVisible() && c->text().startsWith(u"Inclure cette ardoise"_s))
                    QVERIFY2(c->width() >= c->sizeHint().width(), qPrintable(c->text()));
        }
        // "Le client a payé" whole, and clear of its field.
        const QLabel *paye = libelle(u"Le client a payé"_s);
        QVERIFY(paye);
        QVERIFY(paye->width() >= paye->sizeHint().width());
        QVERIFY(paye->mapTo(&d, QPoint(paye->width(), 0)).x() <=
                e->champMontantPaye()->mapTo(&d, QPoint(0, 0)).x());

        const QModelIndex qte = v->model()->index(0, PanierVenteModel::Quantite);
        v->edit(qte);
        auto *champ = v->findChild<QLineEdit *>(u"quantitePanier"_s);
        QVERIFY(champ);
        QCOMPARE(champ->text(), u"120"_s);
        QVERIFY(TexteVisible::entier(champ));
        champ->setText(u"9999,99"_s);
        const bool large = TexteVisible::entier(champ);
        // Escape drops the typed text, before the screen goes.
        QTest::keyClick(champ, Qt::Key_Escape);
        QVERIFY(large);
    }

    // An error at "Encaisser" on a laptop's screen, both sale screens, both themes, with the
    // footer at its tallest (a debt included, the deposit on, every payment mode): the snack
    // bar that tells it leaves "Total à régler" with its amount, the change due and
    // "Encaisser" in view.
    void snackBarLaisseLesTotauxEnVue_data() {
        QTest::addColumn<int>("largeur");
        QTest::addColumn<int>("hauteur");
        QTest::addColumn<int>("onglet");
        QTest::addColumn<bool>("sombre");
        for (const bool sombre : {false, true})
            for (const QSize taille : {QSize(1366, 768), QSize(1280, 720)})
                for (const int onglet : {0, 1})
                    QTest::addRow("%s %dx%d %s", onglet ? "passage" : "compte", taille.width(),
                                  taille.height(), sombre ? "sombre" : "clair")
                        << taille.width() << taille.height() << onglet << sombre;
    }
    void snackBarLaisseLesTotauxEnVue() {
        QFETCH(int, largeur);
        QFETCH(int, hauteur);
        QFETCH(int, onglet);
        QFETCH(bool, sombre);
        monde();
        DonneesTest::client({.nom = u"Awa Traoré"_s, .solde = 12500});
        toutLePied();
        for (int i = 1; i <= 6; ++i)
            DonneesTest::produit({.nom = u"Pils %1"_s.arg(i), .stock = 500, .pvStandard = 800});
        AppTheme::of(sombre).apply();
        DashboardScreen d(
            services(), [] {}, sombre);
        d.resize(largeur, hauteur);
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d._naviguerVers(1, onglet);
        auto *e = qobject_cast<EcranVente *>(d.pageAffichee());
        QVERIFY(e);
        if (auto *compte = qobject_cast<VenteScreen *>(e)) {
            compte->_selectionnerClient(compte->_clientsFiltres().first());
            e->reglement().setInclureArdoise(true);
        }
        // Everything at once, "Encaisser" before the screen has laid out the lines and the
        // footer they grow.
        auto *catalogue = qobject_cast<CatalogueVenteModel *>(e->catalogue()->model());
        for (int ligne = 0; ligne < catalogue->rowCount(); ++ligne) {
            e->_selectionnerProduit(catalogue->produit(ligne));
            e->champQuantite()->setText(u"2"_s);
            e->_ajouterLigne();
        }
        e->panier().setConsignationActive(true);
        e->champMontantPaye()->setText(u"1000"_s);
        e->_encaisser();
        QTest::qWait(200);
        auto *bar = e->findChild<SnackBar *>();
        QVERIFY(bar);
        QCOMPARE(bar->texte(), e->dernierMessage());
        const QRect message(bar->mapTo(&d, QPoint()), bar->size());
        QVERIFY(d.rect().contains(message));

        // Each label's row holds its amount beside it.
        QList<const QWidget *> enVue{e->boutonEncaisser()};
        for (const QLabel *l : e->findChildren<QLabel *>())
            if (l->isVisible() &&
                (l->text() == u"Total à régler"_s || l->text() == u"Vous lui devez"_s ||
                 l->text() == u"Montant rendu"_s))
                enVue << l->parentWidget();
        QVERIFY(enVue.size() >= 2);
        for (const QWidget *w : std::as_const(enVue)) {
            if (w->visibleRegion().isEmpty())
                continue;
            const QRect r(w->mapTo(&d, QPoint()), w->size());
            QVERIFY2(!message.intersects(r),
                     qPrintable(u"message %1,%2 %3x%4 over %5,%6 %7x%8"_s.arg(message.x())
                                    .arg(message.y())
                                    .arg(message.width())
                                    .arg(message.height())
                                    .arg(r.x())
                                    .arg(r.y())
                                    .arg(r.width())
                                    .arg(r.height())));
        }
        AppTheme::light().apply();
    }

    // Both screens with a realistic cart in the dashboard, from a small window to a large one
    // (a laptop's 1280×720 and 1366×768 among them), in both themes, written as PNG files
    // when KORVANEL_CAPTURES names a folder (for a look by eye).
    void captures() {
        const QString dossier = qEnvironmentVariable("KORVANEL_CAPTURES");
        if (dossier.isEmpty())
            QSKIP("KORVANEL_CAPTURES not set");
        monde();
        DonneesTest::client({.nom = u"Awa Traoré"_s, .solde = 2500});
        toutLePied();
        for (int i = 1; i <= 5; ++i)
            DonneesTest::produit({.nom = u"Pils %1"_s.arg(i), .stock = 500, .pvStandard = 800});
        for (const bool sombre : {false, true}) {
            (sombre ? AppTheme::dark() : AppTheme::light()).apply();
            for (const QSize taille :
                 {QSize(900, 700), QSize(1280, 720), QSize(1366, 768), QSize(1600, 900)}) {
                DashboardScreen d(
                    services(), [] {}, sombre);
                d.resize(taille);
                d.show();
                QApplication::setActiveWindow(&d);
                QVERIFY(QTest::qWaitForWindowActive(&d));
                const QString suffixe = u"_%1x%2_%3.png"_s.arg(taille.width())
                                            .arg(taille.height())
                                            .arg(sombre ? u"sombre"_s : u"clair"_s);
                d._naviguerVers(1, 0);
                auto *compte = qobject_cast<VenteScreen *>(d.pageAffichee());
                QVERIFY(compte);
                compte->confirmerEmballagesNonRendus = [](const QList<VenteEmballage> &) {
                    return true;
                };
                ajouter(*compte, u"castel"_s, u"4"_s);
                ajouter(*compte, u"eau"_s, u"2"_s);
                for (int i = 1; i <= 5; ++i)
                    ajouter(*compte, u"Pils %1"_s.arg(i), i == 1 ? u"120"_s : u"3"_s);
                compte->_selectionnerClient(compte->_clientsFiltres().first());
                compte->panier().setConsignationActive(true);
                compte->champMontantPaye()->setFocus();
                QTest::keyClicks(compte->champMontantPaye(), u"200000"_s);
                // The window as drawn, once its layout has settled: grab() paints a scrolled
                // band over its neighbours.
                const auto photo = [&d, &dossier, &suffixe](const QString &nom) {
                    QTest::qWait(50);
                    d.screen()->grabWindow(d.winId()).save(dossier + nom + suffixe);
                };
                photo(u"/vente_compte"_s);
                QScrollBar *barre = compte->defilementFooter()->verticalScrollBar();
                barre->setValue(barre->maximum());
                photo(u"/vente_compte_pied"_s);
                compte->champClient()->clear();
                QTest::keyClicks(compte->champClient(), u"a"_s);
                photo(u"/vente_compte_suggestions"_s);

                d._naviguerVers(1, 1);
                auto *ligne = qobject_cast<VenteLigneScreen *>(d.pageAffichee());
                QVERIFY(ligne);
                ajouter(*ligne, u"castel"_s, u"6"_s);
                ligne->choixMode()->setCurrentIndex(1);
                photo(u"/vente_ligne"_s);
            }
        }
        AppTheme::light().apply();
    }
};

QTEST_MAIN(TestVenteScreen)
#include "test_vente_screen.moc"
