// The two sale screens driven as a cashier would, offscreen, against the real server: the
// stored sale, the stock and its journal, the account and the packaging it holds.
#include "core/theme/app_theme.h"
#include "core/utils/mot_de_passe.h"
#include "core/widgets/busy_button.h"
#include "screens/vente/dialog_recherche_client_affinite.h"
#include "screens/vente/reglement_vente.h"
#include "screens/vente/vente_ligne_screen.h"
#include "screens/vente/vente_screen.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/services.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/test_database.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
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
        composition = std::make_unique<Services>(DatabaseService::instance());
    }
    void init() {
        TestDatabase::vider();
        DatabaseService::instance().query(u"INSERT INTO caves (id, nom) VALUES (1, 'Cave')"_s);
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

    // Tab walks the payment fields in their order on screen and ends on "Encaisser";
    // Escape answers "no" to the dialogs a cashier meets at the counter.
    void clavier_tabulationEtEchap() {
        monde();
        ClientAffinite partenaire;
        partenaire.id = 1;
        partenaire.nom = u"Fatou"_s;
        QList<int> ventes;
        auto e = ouvrir<VenteLigneScreen>(&ventes);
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
        DialogRechercheClientAffinite recherche({partenaire}, e.get());
        echapDansLeDialogue();
        QCOMPARE(recherche.exec(), int(QDialog::Rejected));
        QVERIFY(!recherche.choisi());
    }

    // Both screens with a realistic cart at the three widths in both themes, written as
    // PNG files when KORVANEL_CAPTURES names a folder (for a look by eye).
    void captures() {
        const QString dossier = qEnvironmentVariable("KORVANEL_CAPTURES");
        if (dossier.isEmpty())
            QSKIP("KORVANEL_CAPTURES not set");
        monde();
        DonneesTest::client({.nom = u"Awa Traoré"_s, .solde = 2500});
        for (const bool sombre : {false, true}) {
            (sombre ? AppTheme::dark() : AppTheme::light()).apply();
            for (const int largeur : {900, 1280, 1600}) {
                QList<int> ventes;
                auto compte = ouvrir<VenteScreen>(&ventes);
                ajouter(*compte, u"castel"_s, u"4"_s);
                ajouter(*compte, u"eau"_s, u"2"_s);
                compte->_selectionnerClient(compte->_clientsFiltres().first());
                compte->panier().setConsignationActive(true);
                QTest::keyClicks(compte->champMontantPaye(), u"10000"_s);
                compte->resize(largeur, 860);
                QCoreApplication::processEvents();
                const QString suffixe =
                    QStringLiteral("_%1_%2.png").arg(largeur).arg(sombre ? "sombre" : "clair");
                compte->grab().save(dossier + "/vente_compte" + suffixe);
                compte->champClient()->clear();
                QTest::keyClicks(compte->champClient(), u"a"_s);
                compte->grab().save(dossier + "/vente_compte_suggestions" + suffixe);

                auto ligne = ouvrir<VenteLigneScreen>(&ventes);
                ajouter(*ligne, u"castel"_s, u"6"_s);
                ligne->choixMode()->setCurrentIndex(1);
                ligne->resize(largeur, 860);
                QCoreApplication::processEvents();
                ligne->grab().save(dossier + "/vente_ligne" + suffixe);
            }
        }
        AppTheme::light().apply();
    }
};

QTEST_MAIN(TestVenteScreen)
#include "test_vente_screen.moc"
