/*
 * Drives DashboardScreen through navigation, page reuse, permission checks, the wide and narrow
 * layouts, the help sheet and the exit hook, against a test database and a clock the tests move.
 * Each test signs in a user of a role through its own AuthService, builds the shared services from
 * the composition plus that auth, the credentials and an optional backup service, then opens a
 * shown dashboard that reads HorlogeTest. init empties the database, recreates cave 1, a fresh
 * temporary root, the auth service and the clock. cleanup flushes deferred deletions before
 * dropping the backup and auth services the pages were given.
 */
#include "core/theme/app_theme.h"
#include "core/utils/mot_de_passe.h"
#include "core/widgets/ecran_en_construction.h"
#include "core/widgets/filigrane_background.h"
#include "platform/application_lifecycle.h"
#include "screens/aide/contact_screen.h"
#include "screens/dashboard/app_header.h"
#include "screens/dashboard/app_menu_bar.h"
#include "screens/dashboard/app_sidebar.h"
#include "screens/dashboard/cadre_page.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/statistiques/statistiques_screen.h"
#include "services/acces/auth_service.h"
#include "services/acces/credentials_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/donnees/sauvegarde_service.h"
#include "support/credentials_de_test.h"
#include "support/donnees_test.h"
#include "support/memory_secure_storage.h"
#include "support/test_database.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// Password of every test user; its hash is computed once in initTestCase and reused by connecter.
const QString kMotDePasse = QStringLiteral("secret1");

// The clock the dashboard reads, moved by the tests.
struct HorlogeTest {
    QDateTime depart = QDateTime(QDate(2025, 3, 14), QTime(9, 0));
    qint64 ms = 0;
    // Sets the offset from depart, not from the previous call: a(60.9) gives 60900 ms after 09:00,
    // and a(-3600) puts the clock an hour before depart.
    void a(double secondes) { ms = qRound64(secondes * 1000); }
    QDateTime operator()() const { return depart.addMSecs(ms); }
};

// Finds a descendant by object name and ends the whole run with qFatal when absent, so callers
// never dereference null.
template <typename T> T *enfant(const QObject *parent, const QString &nom) {
    T *w = parent->findChild<T *>(nom);
    if (!w)
        qFatal("no child %s", qPrintable(nom));
    return w;
}

// Replaced pages are deleted later; running the pending deletions first turns the tests' QPointers
// null before they are checked.
void vidanger() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

class TestDashboard : public QObject {
    Q_OBJECT

    QString hash;
    CredentialsDeTest secrets;
    // Must stay declared after secrets: members are built in declaration order, so the reference
    // binds to an already built object.
    CredentialsService &credentials = secrets.credentials;
    // Built once for the run, while auth, sauvegarde and racine are rebuilt for each test.
    std::unique_ptr<Services> composition;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<SauvegardeService> sauvegarde;
    std::unique_ptr<QTemporaryDir> racine;
    HorlogeTest horloge;

    // Signs in a user of `role` with his own permission list (NULL: the role's defaults).
    void connecter(const QString &role, const QString &permissions = QString()) {
        // Every login is u_ followed by the role; an empty permission list becomes no value, so
        // the role's defaults apply.
        const QString login = QStringLiteral("u_") + role;
        DonneesTest::utilisateur(
            {.login = login,
             .role = role,
             .hashMotDePasse = hash,
             .permissions = permissions.isEmpty() ? std::nullopt : std::optional(permissions)});
        if (!auth->connecter(login, kMotDePasse).success)
            qFatal("sign-in failed");
    }

    // The test's own auth, credentials and backup service replace the composition's; sauvegarde is
    // null unless preparerSauvegarde ran.
    ServicesPartages services() const {
        ServicesPartages s = composition->partages();
        s.auth = auth.get();
        s.credentials = &credentials;
        s.sauvegarde = sauvegarde.get();
        return s;
    }

    std::unique_ptr<DashboardScreen> ouvrir(int largeur = 1280, int hauteur = 800) {
        auto d = std::make_unique<DashboardScreen>(
            services(), [] {}, false);
        // The lambda reads horloge at each call, so a later horloge.a moves the time the open
        // dashboard sees.
        d->setHorloge([this] { return horloge(); });
        d->resize(largeur, hauteur);
        d->show();
        // Geometry checks need the window exposed; a failure here stops the run.
        if (!QTest::qWaitForWindowExposed(d.get()))
            qFatal("dashboard not shown");
        return d;
    }

    // Makes a backup service whose dump tool exists or not.
    void preparerSauvegarde(bool outil) {
        EmplacementsSauvegarde e = TestDatabase::emplacementsSauvegarde(racine->path());
        // Points the dump tool at a path under the empty root, so the tool is always missing.
        if (!outil)
            e.outilDump = racine->filePath(QStringLiteral("absent/mariadb-dump"));
        sauvegarde =
            std::make_unique<SauvegardeService>(&credentials, TestDatabase::service(), *auth, e);
    }

    QString fichierAuto() const {
        return racine->filePath(QStringLiteral("backups/korvanel_auto.sql"));
    }

private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("KORVANEL-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("test_dashboard"));
        // Settings left by earlier runs would change what the dashboard restores; the light theme
        // is why the header offers Mode sombre.
        QSettings().clear();
        AppTheme::light().apply();
        TestDatabase::preparer(QStringLiteral("dashboard"));
        hash = MotDePasse::hacher(kMotDePasse);
        composition = std::make_unique<Services>(TestDatabase::service());
    }

    void init() {
        TestDatabase::vider();
        TestDatabase::service().query(
            QStringLiteral("INSERT INTO caves (id, nom) VALUES (1, 'Cave du Port')"));
        racine = std::make_unique<QTemporaryDir>();
        auth = std::make_unique<AuthService>(TestDatabase::service());
        sauvegarde.reset();
        // Back to 09:00 with no offset, so each test's seconds count from the same start.
        horloge = HorlogeTest();
    }

    void cleanup() {
        // Deferred deletions run while auth and sauvegarde still exist.
        vidanger();
        sauvegarde.reset();
        auth.reset();
    }

    // Navigations to page 1 tab 0 at the given seconds; the last one keeps the page built
    // by the first or builds it anew.
    void renewalFollowsTheSixtySecondRule_data() {
        QTest::addColumn<QList<double>>("secondes");
        // generation is generation(1) after the last navigation; garde tells whether the page
        // built by the first navigation is still the one shown.
        QTest::addColumn<int>("generation");
        QTest::addColumn<bool>("garde");
        QTest::newRow("30 s keeps") << QList<double>{0, 30} << 2 << true;
        QTest::newRow("60.9 s keeps") << QList<double>{0, 60.9} << 2 << true;
        // The boundary: 60.9 s still keeps the page, 61 s builds a new one.
        QTest::newRow("61 s renews") << QList<double>{0, 61} << 3 << false;
        // A clock moved back gives a negative gap, which keeps the page.
        QTest::newRow("clock set back") << QList<double>{0, -3600} << 2 << true;
        QTest::newRow("each within 60 s of the previous")
            << QList<double>{0, 50, 100, 150, 200} << 2 << true;
        // The gap counts from the previous navigation: 121.9 − 60.9 = 61 s renews even though 60.9
        // s kept.
        QTest::newRow("60.9 then 61 from the previous")
            << QList<double>{0, 60.9, 121.9} << 3 << false;
    }
    void renewalFollowsTheSixtySecondRule() {
        QFETCH(QList<double>, secondes);
        QFETCH(int, generation);
        QFETCH(bool, garde);
        connecter(QStringLiteral("admin"));
        auto d = ouvrir();
        // Page 1 has no visit yet: the first choice of it renews the page shown at start.
        QCOMPARE(d->clePageCourante(), QStringLiteral("nav_1_0_1"));
        // The start page carries generation 1 in its key; the first navigation to page 1 replaces
        // it and makes generation 2.
        QPointer<QWidget> initiale = d->pageAffichee();
        horloge.a(secondes.first());
        d->_naviguerVers(1, 0);
        QCOMPARE(d->clePageCourante(), QStringLiteral("nav_1_0_2"));
        QVERIFY(d->pageAffichee() != initiale);
        QPointer<QWidget> premiere = d->pageAffichee();
        for (qsizetype i = 1; i < secondes.size(); ++i) {
            horloge.a(secondes[i]);
            d->_naviguerVers(1, 0);
        }
        QCOMPARE(d->generation(1), generation);
        QCOMPARE(d->clePageCourante(), QStringLiteral("nav_1_0_%1").arg(generation));
        QCOMPARE(d->pageAffichee() == premiere.data(), garde);
        // Only after the deferred deletions can the pointers tell which pages were dropped.
        vidanger();
        QVERIFY(!initiale);
        QCOMPARE(!premiere.isNull(), garde);
    }

    void anotherPageInBetweenBuildsThePageAnew() {
        connecter(QStringLiteral("admin"));
        auto d = ouvrir();
        d->_naviguerVers(8, 0);
        QPointer<QWidget> stock = d->pageAffichee();
        // Page 8's key carries neither tab nor generation.
        QCOMPARE(d->clePageCourante(), QStringLiteral("nav_8_1"));

        // Another tab within 60 s: same page, handed the new tab.
        horloge.a(20);
        // Within 60 s on another tab of the same page, the widget is kept and only switches its
        // tab.
        d->_naviguerVers(8, 1);
        QCOMPARE(d->pageAffichee(), stock.data());
        QCOMPARE(qobject_cast<StatistiquesScreen *>(stock.data())->onglets()->currentIndex(), 1);
        QCOMPARE(d->clePageCourante(), QStringLiteral("nav_8_1"));

        // Another page, then back within 60 s: same key, but built anew.
        horloge.a(25);
        d->_naviguerVers(10, 0);
        horloge.a(30);
        // Five seconds after leaving, but another page came between, so page 8 is built again
        // while its key stays nav_8_1.
        d->_naviguerVers(8, 1);
        QCOMPARE(d->clePageCourante(), QStringLiteral("nav_8_1"));
        auto *nouvelle = qobject_cast<StatistiquesScreen *>(d->pageAffichee());
        QVERIFY(nouvelle && nouvelle != stock.data());
        QCOMPARE(nouvelle->onglets()->currentIndex(), 1);
        vidanger();
        QVERIFY(!stock);
    }

    // The first choice of a page, as an administrator, from a fresh dashboard.
    void pagesFollowTheTable_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("onglet");
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QString>("cle");
        // genre is the class of the shown page, cle the expected key, titre the title of a
        // construction notice; an empty cle means the page has no key.
        QTest::addColumn<QString>("titre");
        // The sale page is built: no notice to read.
        QTest::newRow("sale") << 1 << 0 << "VenteScreen"
                              << "nav_1_0_2"
                              << "";
        // The sales history is built: no notice to read.
        QTest::newRow("sales history") << 1 << 9 << "HistoriqueVenteScreen"
                                       << "nav_1_9_2"
                                       << "";
        // The drink return and packaging sale pages are built: no notice to read.
        QTest::newRow("drink return, fixed") << 1 << 4 << "RetourBoissonScreen"
                                             << "nav_1_4"
                                             << "";
        // Like the sale page, packaging sale keys end with the generation, unlike the fixed 1/4.
        QTest::newRow("packaging sale") << 1 << 13 << "VenteEmballageScreen"
                                        << "nav_1_13_2"
                                        << "";
        // The payment pages are built: no notice to read.
        QTest::newRow("customer payment, fixed") << 1 << 5 << "VersementClientScreen"
                                                 << "nav_1_5"
                                                 << "";
        // Payment pages 1/5 and 1/6, like 1/4, keep a key with no generation.
        QTest::newRow("partner payment, fixed") << 1 << 6 << "VersementAffiniteScreen"
                                                << "nav_1_6"
                                                << "";
        // A page-1 tab past the known ones shows the construction notice titled after the module,
        // with no key.
        QTest::newRow("sales tab out of range") << 1 << 15 << "EcranEnConstruction"
                                                << ""
                                                << "Gestion de Vente";
        // The supplier page is built: no notice to read.
        QTest::newRow("suppliers") << 2 << 3 << "FournisseurScreen"
                                   << "nav_2_1"
                                   << "";
        // The stock page is built: no notice to read.
        QTest::newRow("stock") << 10 << 0 << "StockScreen"
                               << "nav_10_1"
                               << "";
        // The bank deposits page is built: no notice to read.
        QTest::newRow("bank deposit") << 11 << 1 << "VersementBancaireScreen"
                                      << "nav_11_1_1"
                                      << "";
        // The closings page is built: no notice to read.
        QTest::newRow("cash other tab") << 11 << 7 << "CaisseArretsScreen"
                                        << "nav_11_0_1"
                                        << "";
        // The help pages are built: no notice to read.
        QTest::newRow("help other tab") << 13 << 9 << "ManuelScreen"
                                        << ""
                                        << "";
        // Help pages have no key; 13/9, past the help tabs, still lands on the manual.
        QTest::newRow("contact") << 13 << 1 << "ContactScreen"
                                 << ""
                                 << "";
        // The transfers page is built: no notice to read.
        QTest::newRow("transfers") << 14 << 0 << "TransfertsScreen"
                                   << "nav_14_1"
                                   << "";
        // Page 0 shows no page at all.
        QTest::newRow("page 0: empty") << 0 << 0 << ""
                                       << ""
                                       << "";
        // Page 5 shows the restricted view even to an administrator.
        QTest::newRow("page 5: granted to nobody") << 5 << 0 << "AccesRestreint"
                                                   << ""
                                                   << "";
    }
    void pagesFollowTheTable() {
        QFETCH(int, page);
        QFETCH(int, onglet);
        QFETCH(QString, genre);
        QFETCH(QString, cle);
        QFETCH(QString, titre);
        connecter(QStringLiteral("admin"));
        auto d = ouvrir();
        QCOMPARE(d->genrePageCourante(), QStringLiteral("VenteScreen"));
        d->_naviguerVers(page, onglet);
        QCOMPARE(d->genrePageCourante(), genre);
        QCOMPARE(d->clePageCourante(), cle);
        // A page is shown exactly when the row names a class.
        QCOMPARE(d->pageAffichee() != nullptr, !genre.isEmpty());
        if (!titre.isEmpty()) {
            auto *notice = qobject_cast<EcranEnConstruction *>(d->pageAffichee());
            QVERIFY(notice);
            QCOMPARE(notice->titre(), titre);
        }
    }

    void fixedPagesAreNeverRenewedByTime_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("onglet");
        QTest::newRow("1/4") << 1 << 4;
        QTest::newRow("1/5") << 1 << 5;
        QTest::newRow("1/6") << 1 << 6;
        QTest::newRow("manual") << 13 << 0;
        QTest::newRow("about") << 13 << 2;
    }
    void fixedPagesAreNeverRenewedByTime() {
        QFETCH(int, page);
        QFETCH(int, onglet);
        connecter(QStringLiteral("admin"));
        auto d = ouvrir();
        d->_naviguerVers(page, onglet);
        QPointer<QWidget> avant = d->pageAffichee();
        const QString cle = d->clePageCourante();
        const int generation = d->generation(page);
        horloge.a(600);
        d->_naviguerVers(page, onglet);
        // Even 600 s later the generation still counts the visit, yet the same widget and key
        // stay.
        QCOMPARE(d->generation(page), generation + 1);
        QCOMPARE(d->clePageCourante(), cle);
        QCOMPARE(d->pageAffichee(), avant.data());
    }

    void userWithoutModuleOneSeesTheRestrictedView() {
        // The list has 11 but not 1, so the whole sales module is refused, including the start
        // page.
        connecter(QStringLiteral("caissier"), QStringLiteral("[11, 1101]"));
        auto d = ouvrir();
        QCOMPARE(d->genrePageCourante(), QStringLiteral("AccesRestreint"));
        QWidget *vue = d->pageAffichee();
        QCOMPARE(enfant<QLabel>(vue, QStringLiteral("titre"))->text(),
                 QStringLiteral("Accès restreint"));
        QCOMPARE(enfant<QLabel>(vue, QStringLiteral("texte"))->text(),
                 QStringLiteral("Votre rôle (Caissier) ne permet pas\nd'accéder à cette section."));
        auto *retour = enfant<QPushButton>(vue, QStringLiteral("retourVente"));
        QCOMPARE(retour->text(), QStringLiteral("Retour à Gestion de Vente"));
        QTest::mouseClick(retour, Qt::LeftButton);
        QCOMPARE(d->pageCourante(), 1);
        // The button counts as a visit of page 1, generation 2, but the page stays refused.
        QCOMPARE(d->generation(1), 2);
        QCOMPARE(d->genrePageCourante(), QStringLiteral("AccesRestreint"));

        // Every tab of a refused page is refused; help and allowed pages open.
        d->_naviguerVers(1, 9);
        QCOMPARE(d->genrePageCourante(), QStringLiteral("AccesRestreint"));
        d->_naviguerVers(13, 0);
        QCOMPARE(d->genrePageCourante(), QStringLiteral("ManuelScreen"));
        d->_naviguerVers(11, 0);
        QCOMPARE(d->genrePageCourante(), QStringLiteral("CaisseArretsScreen"));
    }

    void userWithoutSaleRightReachesTheOtherSalesPages() {
        // Module 1 is granted but its tab 0 is refused while tab 9 opens; width 650 gives the
        // narrow layout with its drawer.
        connecter(QStringLiteral("caissier"), QStringLiteral("[1, 102]"));
        auto d = ouvrir(650);
        QCOMPARE(d->genrePageCourante(), QStringLiteral("AccesRestreint"));
        d->_naviguerVers(1, 9);
        QCOMPARE(d->genrePageCourante(), QStringLiteral("HistoriqueVenteScreen"));
        // The drawer's sales entry opens tab 0, which the dashboard refuses.
        d->ouvrirDrawer();
        QTest::mouseClick(enfant<QAbstractButton>(d->sidebar(), QStringLiteral("entree_1")),
                          Qt::LeftButton);
        QCOMPARE(d->ongletCourant(), 0);
        QCOMPARE(d->genrePageCourante(), QStringLiteral("AccesRestreint"));
    }

    // Card width from the window width; the height rule: a fixed height capped by the area,
    // the area less the margins, or the help card's.
    void cardsFollowTheWindow_data() {
        // For a zone 900 tall, the help card is min(max(round(765), 700), 868) = 765 high at y 8;
        // a fixed height such as 900 becomes min(900, 852) = 852 and is centred.
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("onglet");
        QTest::addColumn<int>("largeurFenetre");
        QTest::addColumn<int>("hauteurFenetre");
        QTest::addColumn<int>("largeur");
        QTest::addColumn<QString>("hauteur");
        // The card is the window width less 48 up to a cap: 1000 gives 952 and 1280 gives 1232.
        QTest::newRow("sale, 1000") << 1 << 0 << 1000 << 800 << 952 << "900";
        QTest::newRow("sale, 1280") << 1 << 0 << 1280 << 1100 << 1232 << "900";
        // Sale stops at 1460 and expenses at 1600, as do sales history and movements at 1700.
        QTest::newRow("sale, 1600") << 1 << 0 << 1600 << 1000 << 1460 << "900";
        QTest::newRow("drink return, 1400") << 1 << 4 << 1400 << 800 << 1352 << "860";
        QTest::newRow("expenses, 1100") << 1 << 8 << 1100 << 900 << 1052 << "700";
        QTest::newRow("expenses, 1800") << 1 << 8 << 1800 << 900 << 1600 << "700";
        QTest::newRow("sales history, 1700") << 1 << 9 << 1700 << 900 << 1600 << "zone";
        QTest::newRow("movements, 1700") << 1 << 10 << 1700 << 900 << 1460 << "zone";
        QTest::newRow("payments history") << 1 << 7 << 1280 << 800 << 1232 << "zone";
        QTest::newRow("help, 1600") << 13 << 0 << 1600 << 1000 << 1360 << "aide";
        QTest::newRow("help, 1000") << 13 << 0 << 1000 << 800 << 952 << "aide";
    }
    void cardsFollowTheWindow() {
        QFETCH(int, page);
        QFETCH(int, onglet);
        QFETCH(int, largeurFenetre);
        QFETCH(int, hauteurFenetre);
        QFETCH(int, largeur);
        QFETCH(QString, hauteur);
        connecter(QStringLiteral("admin"));
        auto d = ouvrir(largeurFenetre, hauteurFenetre);
        d->_naviguerVers(page, onglet);
        const QSize zone = d->zonePage()->size();
        // The page area spans the whole window width.
        QCOMPARE(zone.width(), largeurFenetre);
        QWidget *carte = d->cadreAffiche()->carte();
        QVERIFY(carte);
        const QRect r = carte->geometry();
        QCOMPARE(r.width(), largeur);
        // Centred across: for 1000 wide, (1000 − 952) / 2 = 24.
        QCOMPARE(r.x(), (zone.width() - largeur) / 2);
        if (hauteur == QLatin1String("aide")) {
            QCOMPARE(r.y(), 8);
            QCOMPARE(r.height(), qMin(qMax(qRound(zone.height() * 0.85), 700), zone.height() - 32));
        } else if (hauteur == QLatin1String("zone")) {
            QCOMPARE(r.y(), 24);
            QCOMPARE(r.height(), zone.height() - 48);
        } else {
            QCOMPARE(r.height(), qMin(hauteur.toInt(), zone.height() - 48));
            QCOMPARE(r.y(), (zone.height() - r.height()) / 2);
        }
        // The page fills its card and the watermark lies over it.
        QCOMPARE(d->pageAffichee()->parentWidget(), carte);
        auto *filigrane = d->zonePage()->findChild<FiligraneBackground *>();
        QVERIFY(filigrane && filigrane->testAttribute(Qt::WA_TransparentForMouseEvents));
        // As the last child the watermark is drawn over the card, and it lets clicks through.
        QCOMPARE(d->zonePage()->children().last(), filigrane);
        QCOMPARE(filigrane->size(), zone);
    }

    void adaptiveWidthsClampToTheirBounds() {
        // The four cases fit the first argument less 48, held between the second and a cap of
        // 1600, or 1460 for the reduced form: 1300 − 48 = 1252 lies inside, 1000 − 48 = 952 rises
        // to 1200, and 2400 − 48 lands on the cap.
        QCOMPARE(CadrePage::largeurAdaptative(1000, 1200), 1200);
        QCOMPARE(CadrePage::largeurAdaptative(2400, 1200), 1600);
        QCOMPARE(CadrePage::largeurAdaptativeReduite(2400, 1200), 1460);
        QCOMPARE(CadrePage::largeurAdaptativeReduite(1300, 1100), 1252);
    }

    void layoutSwitchesAtSevenHundred() {
        connecter(QStringLiteral("admin"));
        auto d = ouvrir(700, 800);
        // 700 is still wide: menu bar, no sidebar; one pixel less switches to the header and a
        // closed drawer.
        QVERIFY(!d->estEtroit());
        QVERIFY(dynamic_cast<AppMenuBar *>(d->chrome()));
        QVERIFY(!d->sidebar());
        QPointer<QWidget> page = d->pageAffichee();

        d->resize(699, 800);
        QVERIFY(d->estEtroit());
        auto *header = qobject_cast<AppHeader *>(d->chrome());
        QVERIFY(header);
        QCOMPARE(header->titre(), QStringLiteral("Gestion de Vente"));
        QCOMPARE(enfant<QToolButton>(header, QStringLiteral("theme"))->toolTip(),
                 QStringLiteral("Mode sombre"));
        QVERIFY(d->sidebar());
        QVERIFY(!d->drawerOuvert());
        // A change of width renews no page.
        QCOMPARE(d->pageAffichee(), page.data());

        d->resize(700, 800);
        QVERIFY(dynamic_cast<AppMenuBar *>(d->chrome()));
        QCOMPARE(d->pageAffichee(), page.data());
    }

    void drawerOpensFromTheHeaderAndClosesOnNavigation() {
        connecter(QStringLiteral("admin"));
        auto d = ouvrir(600, 800);
        QTest::mouseClick(enfant<QToolButton>(d->chrome(), QStringLiteral("ouvrirMenu")),
                          Qt::LeftButton);
        QVERIFY(d->drawerOuvert());
        QWidget *drawer = enfant<QWidget>(d.get(), QStringLiteral("drawer"));
        // The drawer slides in, so its final 260-wide, full-height geometry is awaited.
        QTRY_COMPARE(drawer->geometry(), QRect(0, 0, 260, 800));
        QVERIFY(drawer->isVisible());

        QTest::mouseClick(enfant<QAbstractButton>(d->sidebar(), QStringLiteral("entree_10")),
                          Qt::LeftButton);
        QVERIFY(!d->drawerOuvert());
        QCOMPARE(d->pageCourante(), 10);
        QCOMPARE(d->ongletCourant(), 0);
        QCOMPARE(qobject_cast<AppHeader *>(d->chrome())->titre(), QStringLiteral("Stock"));
        // Hiding is awaited too, since the drawer closes as it slides out.
        QTRY_VERIFY(!drawer->isVisible());

        // The dimmed layer and the chevron close it too.
        d->ouvrirDrawer();
        // The point 500, 400 lies right of the 260-wide drawer, on the dimmed layer.
        QTest::mouseClick(enfant<QWidget>(d.get(), QStringLiteral("voileDrawer")), Qt::LeftButton,
                          {}, QPoint(500, 400));
        QVERIFY(!d->drawerOuvert());
        d->ouvrirDrawer();
        QTest::mouseClick(enfant<QToolButton>(d->sidebar(), QStringLiteral("fermerDrawer")),
                          Qt::LeftButton);
        QVERIFY(!d->drawerOuvert());
        QCOMPARE(d->pageCourante(), 10);
    }

    void sidebarMarksActiveAndRefusedEntries() {
        connecter(QStringLiteral("caissier"));
        auto d = ouvrir(600, 800);
        AppSidebar *s = d->sidebar();
        const auto entree = [s](int page) {
            return enfant<QAbstractButton>(s, QStringLiteral("entree_%1").arg(page));
        };
        for (int page : {1, 2, 10, 14, 11, 8, 12, 9}) {
            // A cashier with the role's defaults is granted only pages 1 and 11 among the
            // sidebar's entries.
            const bool autorise = page == 1 || page == 11;
            QCOMPARE(entree(page)->property("autorise").toBool(), autorise);
            QCOMPARE(entree(page)->property("actif").toBool(), page == 1);
            QCOMPARE(entree(page)->toolTip(),
                     autorise ? QString() : QStringLiteral("Accès restreint — Caissier"));
        }
        QCOMPARE(enfant<QLabel>(s, QStringLiteral("role"))->text(), QStringLiteral("Caissier"));

        // A refused entry does nothing, even when its page is the one shown.
        d->_naviguerVers(10);
        QCOMPARE(d->genrePageCourante(), QStringLiteral("AccesRestreint"));
        // A refused page shown marks its entry active all the same.
        QVERIFY(entree(10)->property("actif").toBool());
        d->ouvrirDrawer();
        QTest::mouseClick(entree(2), Qt::LeftButton);
        // A click on a refused entry neither navigates nor closes the drawer.
        QCOMPARE(d->pageCourante(), 10);
        QVERIFY(d->drawerOuvert());

        // Help has no sidebar entry, so none stays active.
        d->_naviguerVers(13);
        for (int page : {1, 2, 10, 14, 11, 8, 12, 9})
            QVERIFY(!entree(page)->property("actif").toBool());
    }

    void helpSheetPushesTheChosenScreen() {
        connecter(QStringLiteral("comptable"));
        auto d = ouvrir(600, 800);
        d->ouvrirDrawer();
        QTest::mouseClick(enfant<QAbstractButton>(d->sidebar(), QStringLiteral("aideContact")),
                          Qt::LeftButton);
        QWidget *feuille = enfant<QWidget>(d.get(), QStringLiteral("feuilleAide"));
        // A press above the sheet dismisses it and opens nothing.
        QTest::mouseClick(feuille, Qt::LeftButton, {}, QPoint(300, 50));
        vidanger();
        QVERIFY(!d->findChild<QWidget *>(QStringLiteral("feuilleAide")));
        QVERIFY(!d->findChild<QWidget *>(QStringLiteral("pageAide")));

        d->sidebar()->_showAideContact();
        feuille = enfant<QWidget>(d.get(), QStringLiteral("feuilleAide"));
        QTest::mouseClick(enfant<QAbstractButton>(feuille, QStringLiteral("choixContact")),
                          Qt::LeftButton);
        vidanger();
        QVERIFY(!d->findChild<QWidget *>(QStringLiteral("feuilleAide")));
        QWidget *pageAide = enfant<QWidget>(d.get(), QStringLiteral("pageAide"));
        QVERIFY(pageAide->isVisible());
        // The pushed help page covers the whole dashboard.
        QCOMPARE(pageAide->geometry(), d->rect());
        QVERIFY(pageAide->findChild<ContactScreen *>());
        // The dashboard stays where it was, drawer open, under the pushed page.
        QVERIFY(d->drawerOuvert());
        QCOMPARE(d->pageCourante(), 1);

        QTest::mouseClick(enfant<QToolButton>(pageAide, QStringLiteral("retour")), Qt::LeftButton);
        vidanger();
        // The return button removes the pushed page, gone once deferred deletions run.
        QVERIFY(!d->findChild<QWidget *>(QStringLiteral("pageAide")));
    }

    void exitHookWithoutDumpToolOnlyAllows() {
        connecter(QStringLiteral("admin"));
        preparerSauvegarde(false);
        auto d = ouvrir();
        std::optional<bool> reponse;
        ApplicationLifecycle::instance().demanderSortie([&](bool ok) { reponse = ok; });
        // With no dump tool the answer comes at once, and no backups folder is made.
        QCOMPARE(reponse, std::optional<bool>(true));
        QVERIFY(!QFileInfo::exists(racine->filePath(QStringLiteral("backups"))));
    }

    void exitHookBacksUpBeforeAllowing() {
        connecter(QStringLiteral("admin"));
        preparerSauvegarde(true);
        // A dashboard replaced by a new one goes after the new one registered its hook.
        auto ancien = ouvrir();
        auto d = ouvrir();
        // Destroying the old dashboard must not remove the hook the new one registered.
        ancien.reset();

        bool repondu = false, fichierAvant = false;
        ApplicationLifecycle::instance().demanderSortie([&](bool ok) {
            QVERIFY(ok);
            fichierAvant = QFileInfo::exists(fichierAuto());
            repondu = true;
        });
        // The answer arrives only when the dump has finished, so the file exists by then.
        QVERIFY(!repondu); // the answer waits for the dump
        QTRY_VERIFY_WITH_TIMEOUT(repondu, 60000);
        QVERIFY(fichierAvant);

        // Without a dashboard there is no hook: the exit is allowed at once, no backup.
        d.reset();
        QFile::remove(fichierAuto());
        std::optional<bool> reponse;
        ApplicationLifecycle::instance().demanderSortie([&](bool ok) { reponse = ok; });
        QCOMPARE(reponse, std::optional<bool>(true));
        QVERIFY(!sauvegarde->enCours()); // a dump would be running from now on
        QVERIFY(!QFileInfo::exists(fichierAuto()));
    }
};

QTEST_MAIN(TestDashboard)
#include "test_dashboard.moc"
