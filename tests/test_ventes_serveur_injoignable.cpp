// The sales pages when the database server goes away under a signed-in workstation: what the
// user was entering survives "Réessayer", and a read that failed is never offered as an empty
// list of customers, an account holding nothing, or holdings to blank on the next save.
#include "core/theme/material_icons.h"
#include "core/utils/etat_serveur.h"
#include "core/widgets/bandeau_serveur.h"
#include "korvanel_app.h"
#include "screens/clients/dialog_compte.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/retours/retour_boisson_screen.h"
#include "screens/vente/catalogue_vente_model.h"
#include "screens/vente/dialog_recherche_client_affinite.h"
#include "screens/vente/vente_screen.h"
#include "screens/versements/ecran_versement.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/comptes/affinite_service.h"
#include "services/comptes/clients_service.h"
#include "services/ventes/vente_service.h"
#include "support/jeu_de_donnees.h"
#include "support/test_database.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kMotDePasse = u"serveur123"_s;

// What the user enters on a page, and whether it is still there.
struct Saisie {
    std::function<void(QWidget *)> saisir;
    std::function<bool(QWidget *)> presente;
};

// The first product of a sale or return page's catalogue, put in its cart.
template <typename Ecran> void ajouterProduit(QWidget *page) {
    auto *e = qobject_cast<Ecran *>(page);
    QVERIFY(e);
    auto *modele = qobject_cast<CatalogueVenteModel *>(e->catalogue()->model());
    QVERIFY(modele && modele->rowCount() > 0);
    e->_selectionnerProduit(modele->produit(0));
    e->_ajouterLigne();
}

// Whether a visible list of the page shows `texte` as one of its rows.
bool listeMontre(QWidget *page, const QString &texte) {
    for (QAbstractItemView *v : page->findChildren<QAbstractItemView *>()) {
        if (!v->isVisible() || !v->model())
            continue;
        for (int r = 0; r < v->model()->rowCount(); ++r)
            if (v->model()->index(r, 0).data().toString() == texte)
                return true;
    }
    return false;
}

QStringList textesVisibles(QWidget *page) {
    QStringList textes;
    for (const QLabel *l : page->findChildren<QLabel *>())
        if (l->isVisible())
            textes << l->text();
    return textes;
}

} // namespace

Q_DECLARE_METATYPE(Saisie)
Q_DECLARE_METATYPE(std::function<QLineEdit *(QWidget *)>)

class TestVentesServeurInjoignable : public QObject {
    Q_OBJECT

    std::unique_ptr<Services> composition;
    QWidget *hote = nullptr;
    DashboardScreen *tableau = nullptr;

    static void couperServeur() { TestDatabase::couperServeur(); }
    static void retablirServeur() { TestDatabase::retablirServeur(); }

    QWidget *ouvrir(int onglet) {
        tableau->_naviguerVers(Page::Vente, onglet);
        QTest::qWait(100);
        return tableau->pageAffichee();
    }

private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName(u"KORVANEL-tests"_s);
        QCoreApplication::setApplicationName(u"test_ventes_serveur_injoignable"_s);
        QSettings().clear();
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        MaterialIcons::charger();
        TestDatabase::preparer(u"ventes_serveur_injoignable"_s);
        JeuDeDonnees::charger(kMotDePasse);
        composition = std::make_unique<Services>(TestDatabase::service());
        hote = new QWidget;
        auto *l = new QVBoxLayout(hote);
        l->setContentsMargins(0, 0, 0, 0);
        auto *app = new KorvanelApp(composition->partages(), false, nullptr, hote);
        l->addWidget(app);
        hote->resize(1366, 768);
        hote->show();
        QVERIFY(composition->auth().connecter(u"admin"_s, kMotDePasse).success);
        QTest::qWait(200);
        tableau = qobject_cast<DashboardScreen *>(app->ecranCourant());
        QVERIFY(tableau);
    }

    void cleanupTestCase() {
        composition->auth().deconnecter();
        delete hote;
    }

    void cleanup() {
        retablirServeur();
        // The state follows the next statement: one that reaches the server ends the band.
        composition->partages().vente->getProduits();
        QVERIFY(!EtatServeur::instance().injoignable());
    }

    // A page holding the user's unsaved entry is not built anew when the server answers
    // "Réessayer" again: the cart or the payment under way is still there.
    void saisieGardeeParReessayer_data() {
        QTest::addColumn<int>("onglet");
        QTest::addColumn<Saisie>("saisie");
        QTest::newRow("vente client")
            << 0 << Saisie{ajouterProduit<VenteScreen>, [](QWidget *p) {
                               return !qobject_cast<EcranVente *>(p)->panier().estVide();
                           }};
        QTest::newRow("vente en ligne")
            << 1 << Saisie{ajouterProduit<EcranVente>, [](QWidget *p) {
                               return !qobject_cast<EcranVente *>(p)->panier().estVide();
                           }};
        QTest::newRow("retour de boissons")
            << 4 << Saisie{ajouterProduit<RetourBoissonScreen>, [](QWidget *p) {
                               return !qobject_cast<RetourBoissonScreen *>(p)->panier().isEmpty();
                           }};
        const auto choisirCompte = [](QWidget *p) {
            auto *e = qobject_cast<EcranVersement *>(p);
            QVERIFY(e && !e->comptes().isEmpty());
            e->_selectionnerCompte(e->comptes().first());
        };
        const auto compteChoisi = [](QWidget *p) {
            return qobject_cast<EcranVersement *>(p)->compte().has_value();
        };
        QTest::newRow("versement client") << 5 << Saisie{choisirCompte, compteChoisi};
        QTest::newRow("versement affinité") << 6 << Saisie{choisirCompte, compteChoisi};
    }
    void saisieGardeeParReessayer() {
        QFETCH(int, onglet);
        QFETCH(Saisie, saisie);
        QPointer<QWidget> page = ouvrir(onglet);
        QVERIFY(page);
        saisie.saisir(page);
        QVERIFY(saisie.presente(page));
        QVERIFY(page->property("saisieEnCours").toBool());

        couperServeur();
        composition->partages().vente->getProduits();
        auto *bandeau = tableau->findChild<BandeauServeur *>();
        QTRY_VERIFY(bandeau->isVisible());
        retablirServeur();
        const int generation = tableau->generation(Page::Vente);
        bandeau->boutonReessayer()->click();
        QTRY_VERIFY(!bandeau->isVisible());
        QCOMPARE(tableau->generation(Page::Vente), generation);
        QCOMPARE(tableau->pageAffichee(), page.data());
        QVERIFY(saisie.presente(page));
    }

    // With the server gone, the customer or account pickers say that the list could not be
    // read (in the words of that read's failure) instead of offering nothing, as if the shop
    // had no customer.
    void comptesIllisiblesDitsAuChoix_data() {
        QTest::addColumn<int>("onglet");
        QTest::addColumn<std::function<QLineEdit *(QWidget *)>>("champ");
        QTest::addColumn<QString>("attendu");
        const QString perdu = EtatServeur::texteChargementImpossible();
        QTest::newRow("vente client") << 0 << std::function<QLineEdit *(QWidget *)>([](QWidget *p) {
            return qobject_cast<VenteScreen *>(p)->champClient();
        }) << perdu;
        QTest::newRow("retour de boissons")
            << 4 << std::function<QLineEdit *(QWidget *)>([](QWidget *p) {
                   return qobject_cast<RetourBoissonScreen *>(p)->champClient();
               })
            << perdu;
        const std::function<QLineEdit *(QWidget *)> compte = [](QWidget *p) {
            return qobject_cast<EcranVersement *>(p)->champCompte();
        };
        QTest::newRow("versement client") << 5 << compte << u"Impossible de charger les clients."_s;
        QTest::newRow("versement affinité")
            << 6 << compte << u"Impossible de charger les clients affinité."_s;
    }
    void comptesIllisiblesDitsAuChoix() {
        QFETCH(int, onglet);
        QFETCH(std::function<QLineEdit *(QWidget *)>, champ);
        QFETCH(QString, attendu);
        ouvrir(onglet == 0 ? 1 : 0); // the page is built anew on its next visit
        couperServeur();
        QWidget *page = ouvrir(onglet);
        QVERIFY(page);
        QLineEdit *e = champ(page);
        QVERIFY(e);
        e->setFocus();
        QTest::keyClicks(e, u"a"_s);
        QTRY_VERIFY(listeMontre(page, attendu));
    }

    // The partner search of the walk-in sale, over a list that could not be read.
    void rechercheAffiniteIllisibleDitePourquoi() {
        couperServeur();
        const auto lus = composition->partages().affinite->getClients();
        QVERIFY(!lus.ok());
        const DialogRechercheClientAffinite d(lus.ouVide(), lus.message);
        QStringList textes;
        for (const QLabel *l : d.findChildren<QLabel *>())
            textes << l->text();
        QVERIFY2(textes.contains(EtatServeur::texteChargementImpossible()),
                 qPrintable(textes.join(u" | "_s)));
        QVERIFY(!textes.contains(u"Aucun résultat"_s));
    }

    // An account picked once the server is gone: its packaging is said unread, not none.
    void emballagesDuCompteIllisibles() {
        ouvrir(0);
        auto *e = qobject_cast<EcranVersement *>(ouvrir(5));
        QVERIFY(e && !e->comptes().isEmpty());
        couperServeur();
        e->_selectionnerCompte(e->comptes().first());
        // The panel's rows show once the event loop runs.
        QTRY_VERIFY2(textesVisibles(e).contains(EtatServeur::texteChargementImpossible()),
                     qPrintable(textesVisibles(e).join(u" | "_s)));
        QVERIFY(!textesVisibles(e).contains(u"Aucun emballage en compte"_s));
    }

    // The edit form of an account whose holdings could not be read keeps its save closed:
    // blank fields would be written over what the customer holds.
    void compteSansEmballagesLusNeSEnregistrePas() {
        ClientsService &clients = *composition->partages().clients;
        const QList<Client> liste = clients.getClients().ouVide();
        const QList<Emballage> emballages = clients.getEmballages().ouVide();
        QVERIFY(!liste.isEmpty() && !emballages.isEmpty());
        DialogCompte d(clients, emballages, liste.first());
        QVERIFY(!d.boutonConfirmer()->isEnabled());
        couperServeur();
        d.chargerEmballages();
        QVERIFY(!d.boutonConfirmer()->isEnabled());
        QVERIFY(!d.chargementEmb());
        QStringList textes;
        for (const QLabel *l : d.findChildren<QLabel *>())
            textes << l->text();
        QVERIFY2(textes.contains(EtatServeur::texteChargementImpossible()),
                 qPrintable(textes.join(u" | "_s)));
    }
};

QTEST_MAIN(TestVentesServeurInjoignable)
#include "test_ventes_serveur_injoignable.moc"
