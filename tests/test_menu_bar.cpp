/*
 * Drives the dashboard's menu bar through real mouse, key and timer events against a test
 * database. Each test builds a Fenetre that places an AppMenuBar above a clickable page, usually
 * after signing in a freshly created user with a chosen role and permission list. It then checks
 * which menus and entries appear, where drop-downs open and close, which (page, tab) pair reaches
 * the navigation callback, and how the clock, cave chip and theme button behave. It also covers
 * the change-password dialog and sign-out with its automatic backup. init empties the database and
 * rebuilds the auth, temporary-folder and backup services before every test; services() hands
 * those per-test instances to each new bar. The helpers find widgets by object name and abort the
 * whole run with qFatal when an expected one is missing.
 */
#include "core/theme/app_theme.h"
#include "core/utils/mot_de_passe.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/champ_texte.h"
#include "core/widgets/snack_bar.h"
#include "screens/dashboard/app_menu_bar.h"
#include "screens/dashboard/dialog_changer_mot_de_passe.h"
#include "screens/dashboard/etiquette_menu.h"
#include "screens/dashboard/horloge.h"
#include "screens/dashboard/menu_deroulant.h"
#include "screens/dashboard/user_menu_button.h"
#include "services/acces/auth_service.h"
#include "services/acces/credentials_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/donnees/sauvegarde_service.h"
#include "support/credentials_de_test.h"
#include "support/donnees_test.h"
#include "support/memory_secure_storage.h"
#include "support/test_database.h"

#include <QAction>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

using Navigation = QPair<int, int>;

namespace {

// Every user created here gets this password; initTestCase hashes it once into the fixture's hash.
const QString kMotDePasse = u"Secret-123"_s;

// findChild searches recursively by type and object name. A miss aborts the whole run instead of
// failing one test, so callers use the result without a null check.
template <typename T> T *enfant(const QObject *parent, const QString &nom) {
    T *w = parent->findChild<T *>(nom);
    if (!w)
        qFatal("no child %s", qPrintable(nom));
    return w;
}

// The one drop-down on screen, or none; closed ones may linger until deleted.
MenuDeroulant *listeOuverte(const QWidget &fenetre) {
    // findChildren also returns closed drop-downs still waiting for deletion, so only visible ones
    // are counted. A second visible one aborts the run.
    MenuDeroulant *ouverte = nullptr;
    for (MenuDeroulant *l : fenetre.findChildren<MenuDeroulant *>()) {
        if (!l->isVisible())
            continue;
        if (ouverte)
            qFatal("two drop-downs on screen");
        ouverte = l;
    }
    return ouverte;
}

// Returns the first visible widget named barriereMenu, or nullptr. The tests use it to check that
// the click-catching layer exists only while a drop-down is open.
QWidget *barriere(const QWidget &fenetre) {
    for (QWidget *b : fenetre.findChildren<QWidget *>(u"barriereMenu"_s))
        if (b->isVisible())
            return b;
    return nullptr;
}

// The entries come back in findChildren order, which is the order the contenu strings and entry
// counts rely on.
QList<QAbstractButton *> entrees(const MenuDeroulant &liste) {
    return liste.findChildren<QAbstractButton *>(u"entreeMenu"_s);
}

// The titles in the order of the bar.
QList<EtiquetteMenu *> etiquettes(const AppMenuBar &barre) {
    QList<EtiquetteMenu *> liste = barre.findChildren<EtiquetteMenu *>();
    // Sorting on x makes the list follow the bar's left-to-right layout rather than child order.
    std::sort(liste.begin(), liste.end(),
              [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
    return liste;
}

// Matches the exact title text. An unknown title ends the run, and qFatal does not return.
EtiquetteMenu *etiquette(const AppMenuBar &barre, const QString &texte) {
    for (EtiquetteMenu *e : barre.findChildren<EtiquetteMenu *>())
        if (e->text() == texte)
            return e;
    qFatal("no menu %s", qPrintable(texte));
}

// For example, with page 1 current and Stock open, this gives ["Gestion de Vente", "Stock"].
QStringList surlignees(const AppMenuBar &barre) {
    QStringList textes;
    for (const EtiquetteMenu *e : etiquettes(barre))
        if (e->surligne())
            textes << e->text();
    return textes;
}

// A real pointer's click lands on whatever lies on top at that place of the window.
void cliquerA(QWidget &fenetre, const QPoint &position) {
    // childAt returns the topmost child at that point, so a click over the page goes to the
    // barrier while it covers the page. A failing QVERIFY only leaves this helper.
    QWidget *cible = fenetre.childAt(position);
    QVERIFY(cible);
    // mapFrom converts the window point into the target's own coordinates, which mouseClick
    // expects.
    QTest::mouseClick(cible, Qt::LeftButton, {}, cible->mapFrom(&fenetre, position));
}

void survoler(QWidget *w) {
    // Processing events after the move lets the hover handling run before the caller inspects the
    // bar.
    QTest::mouseMove(w);
    QCoreApplication::processEvents();
}

// Collects the text of every SnackBar under the window, which is how the tests see user-facing
// messages.
QStringList messages(const QWidget &fenetre) {
    QStringList textes;
    for (const SnackBar *s : fenetre.findChildren<SnackBar *>())
        textes << s->texte();
    return textes;
}

// The bar over a page, laid out as the dashboard does in a wide window.
struct Fenetre {
    // Owns the layout, the bar and the page through Qt parenting, so all of them die with the
    // struct.
    QWidget hote;
    // Owned by hote; barreRetireeEmporteLeMenu deletes the bar itself and sets this to nullptr.
    AppMenuBar *barre = nullptr;
    QPushButton *page = nullptr;
    // Counts clicks that actually reach the page, which proves whether the barrier or the dialog
    // swallowed a click.
    int clicsPage = 0;

    // Default arguments give a light theme, no theme toggle and the wide 1280-pixel layout, which
    // every test here keeps.
    Fenetre(const ServicesPartages &services, int pageCourante, AppMenuBar::Navigation naviguer,
            std::function<void()> bascule = {}, bool isDark = false, int largeur = 1280) {
        auto *col = new QVBoxLayout(&hote);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        barre =
            new AppMenuBar(services, pageCourante, std::move(naviguer), std::move(bascule), isDark);
        page = new QPushButton(u"page"_s);
        page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The lambda captures this. That stays valid because the QWidget member makes Fenetre
        // neither copyable nor movable.
        QObject::connect(page, &QPushButton::clicked, [this] { ++clicsPage; });
        col->addWidget(barre);
        // Stretch 1 gives the page all the height left below the bar, so its centre lies under any
        // open drop-down's barrier.
        col->addWidget(page, 1);
        hote.resize(largeur, 600);
        hote.show();
        // Waiting for exposure makes geometry and mouse events real before the first click.
        if (!QTest::qWaitForWindowExposed(&hote))
            qFatal("window not exposed");
    }

    // Expects a closed bar: clicking the open menu's own title closes it instead.
    void ouvrir(const QString &menu) {
        QTest::mouseClick(etiquette(*barre, menu), Qt::LeftButton);
        if (!listeOuverte(hote))
            qFatal("menu %s did not open", qPrintable(menu));
    }

    // Each menu as "title: entry | entry", opened one by one.
    QStringList contenu() {
        QStringList lignes;
        for (EtiquetteMenu *e : etiquettes(*barre)) {
            // Each title is clicked twice, once to open and once to close, so the next title
            // starts from a closed bar rather than switching by hover.
            QTest::mouseClick(e, Qt::LeftButton);
            const MenuDeroulant *liste = listeOuverte(hote);
            if (!liste)
                qFatal("menu %s did not open", qPrintable(e->text()));
            QStringList textes;
            for (const QAbstractButton *b : entrees(*liste))
                textes << b->text();
            // For example: "Caisse: Arret de caisse | Rapport du jour".
            lignes << e->text() + u": "_s + textes.join(u" | "_s);
            QTest::mouseClick(e, Qt::LeftButton);
            if (listeOuverte(hote))
                qFatal("menu %s did not close", qPrintable(e->text()));
        }
        return lignes;
    }
};

} // namespace

// QtTest runs every private slot as a test, calling init before each. The members below hold the
// state those slots share.
class TestMenuBar : public QObject {
    Q_OBJECT

    DatabaseService &db = TestDatabase::service();
    // secrets must be declared before credentials, since members are initialised in declaration
    // order and credentials is a reference into secrets.
    CredentialsDeTest secrets;
    CredentialsService &credentials = secrets.credentials;
    QString hash; // bcrypt of kMotDePasse, made once: hashing is slow on purpose
    // Built once in initTestCase over db. Its partages() supplies the shared services that
    // services() then overrides.
    std::unique_ptr<Services> composition;
    std::unique_ptr<AuthService> auth;
    // A new folder per test holds logs, backup locations and scripts. Replacing it removes the
    // previous folder.
    std::unique_ptr<QTemporaryDir> racine;
    // Depends on auth and credentials, so it is rebuilt whenever auth is: in init, and again in
    // deconnexion with another dump tool.
    std::unique_ptr<SauvegardeService> sauvegarde;
    // Records every (page, tab) pair given to the navigation callback; cleared in init.
    QList<Navigation> navigations;

    // Starts from the composition's shared services and swaps in the per-test auth, credentials
    // and backup service. The returned pointers stay valid only until the next init.
    ServicesPartages services() {
        ServicesPartages s = composition->partages();
        s.auth = auth.get();
        s.credentials = &credentials;
        s.sauvegarde = sauvegarde.get();
        return s;
    }
    // The callback captures this and only records calls; it never changes pages.
    AppMenuBar::Navigation naviguer() {
        return [this](int page, int onglet) { navigations.append({page, onglet}); };
    }

    // Reuses the precomputed hash so that sign-in with kMotDePasse succeeds without paying the
    // hashing cost for each user.
    void ajouter(const QString &login, const QString &role, const QString &permissions) {
        DonneesTest::utilisateur({.login = login,
                                  .nom = u"Kossi"_s,
                                  .prenom = u"Ama"_s,
                                  .role = role,
                                  .hashMotDePasse = hash,
                                  .permissions = permissions});
    }
    void connecter(const QString &role, const QString &permissions = u"[]"_s) {
        // A random suffix gives a new login on each call, so one test can sign in twice, as
        // puceEtTheme does.
        const QString login = u"u_"_s + QString::number(QRandomGenerator::global()->generate());
        ajouter(login, role, permissions);
        const Resultat r = auth->connecter(login, kMotDePasse);
        // QVERIFY2 only returns from this helper, so a failed sign-in is recorded while the caller
        // keeps running.
        QVERIFY2(r.success, qPrintable(r.message));
    }
    // Reads the stored hash of the signed-in user. It dereferences userId(), so a user must be
    // signed in.
    QString hashStocke() {
        return db
            .query(u"SELECT mot_de_passe FROM utilisateurs WHERE id = :id"_s,
                   {{u"id"_s, *auth->userId()}})
            .first()
            .value(u"mot_de_passe"_s)
            .toString();
    }

    // A stand-in for the dump tool.
    QString faux(const QString &nom, const QByteArray &corps) {
        // Writes a shell script with the given body into the temporary folder. For example,
        // faux("dump-en-panne", "exit 1") yields a tool that always exits with code 1.
        const QString chemin = racine->filePath(nom);
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(chemin));
        f.write("#!/bin/sh\n" + corps + "\n");
        f.close();
        // The owner-execute bit is what lets the backup service run the script.
        QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        return chemin;
    }

    // Triggers the changer_mdp action directly instead of clicking its menu item, then hides the
    // popup so it is not left open over the dialog. The dialog is searched for anywhere under the
    // host window.
    DialogChangerMotDePasse *ouvrirDialogue(Fenetre &f) {
        auto *menu = enfant<UserMenuButton>(f.barre, u"menuUtilisateur"_s);
        QTest::mouseClick(menu, Qt::LeftButton);
        if (!menu->menu()->isVisible())
            qFatal("user menu did not open");
        enfant<QAction>(menu->menu(), u"changer_mdp"_s)->trigger();
        menu->menu()->hide();
        auto *dialogue = f.hote.findChild<DialogChangerMotDePasse *>();
        if (!dialogue || !dialogue->isVisible())
            qFatal("password dialog did not open");
        return dialogue;
    }
    // The three fields are found by object name; a missing one aborts the run.
    static void remplir(DialogChangerMotDePasse *d, const QString &ancien, const QString &nouveau,
                        const QString &confirmation) {
        enfant<ChampTexte>(d, u"ancien"_s)->setTexte(ancien);
        enfant<ChampTexte>(d, u"nouveau"_s)->setTexte(nouveau);
        enfant<ChampTexte>(d, u"confirmation"_s)->setTexte(confirmation);
    }
    static void modifier(DialogChangerMotDePasse *d) {
        // QPointer becomes null when a successful change destroys the dialog, so the wait below
        // never touches a deleted object.
        QPointer<DialogChangerMotDePasse> garde(d);
        QTest::mouseClick(enfant<BusyButton>(d, u"modifier"_s), Qt::LeftButton);
        // Waits up to 15 seconds until the dialog is gone or has finished saving. The final
        // processEvents lets queued UI updates land before the caller checks.
        QVERIFY(QTest::qWaitFor([&] { return !garde || !garde->enregistrement(); }, 15000));
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() {
        // Set before any service is created, in case settings or paths derive from these names.
        QCoreApplication::setOrganizationName(u"KORVANEL-tests"_s);
        QCoreApplication::setApplicationName(u"test_menu_bar"_s);
        TestDatabase::preparer(u"menu_bar"_s);
        // Hashed once here because each hash is deliberately slow; ajouter reuses it for every
        // user.
        hash = MotDePasse::hacher(kMotDePasse);
        composition = std::make_unique<Services>(db);
        AppTheme::light().apply();
    }

    void init() {
        // Each test starts from an empty database holding only cave 1, whose name the cave chip
        // shows.
        TestDatabase::vider();
        db.query(u"INSERT INTO caves (id, nom) VALUES (1, 'Cave du Port')"_s);
        auth = std::make_unique<AuthService>(db);
        racine = std::make_unique<QTemporaryDir>();
        QDir(racine->path()).mkpath(u"logs"_s);
        EmplacementsSauvegarde e = TestDatabase::emplacementsSauvegarde(racine->path());
        // This path lies in a subfolder that is never created, so by default sign-out finds no
        // dump tool, as in the "aucun" row of deconnexion.
        e.outilDump = racine->filePath(u"absent/mariadb-dump"_s);
        sauvegarde = std::make_unique<SauvegardeService>(&credentials, db, *auth, e);
        navigations.clear();
    }

    void adminVoitChaqueMenuEtChaqueEntree() {
        connecter(u"admin"_s);
        Fenetre f(services(), 1, naviguer());
        QStringList titres;
        QList<int> tailles;
        for (const QString &ligne : f.contenu()) {
            // Splits each "title: a | b" line. For example, "Caisse: Arret de caisse | Rapport du
            // jour | Versement bancaire" gives the title Caisse and a count of 3.
            titres << ligne.section(u": "_s, 0, 0);
            tailles << ligne.section(u": "_s, 1).split(u" | "_s).size();
        }
        QCOMPARE(titres, (QStringList{u"Gestion de Vente"_s, u"Gestion Fournisseur"_s, u"Stock"_s,
                                      u"Transferts"_s, u"Caisse"_s, u"Statistiques"_s, u"Données"_s,
                                      u"Paramètres"_s, u"Aide & Contact"_s}));
        // The entry counts of the nine menus an admin sees, in bar order.
        QCOMPARE(tailles, (QList<int>{14, 5, 7, 7, 3, 2, 5, 6, 3}));
        // The clock sits between the menus and the right-hand group.
        const int finMenus = etiquettes(*f.barre).last()->geometry().right();
        const QRect horloge = f.barre->horloge()->geometry();
        QVERIFY(horloge.isValid() && f.barre->horloge()->isVisible());
        // The clock must start right of the last title and end left of the cave chip. mapTo is
        // used because the chip may sit inside a group widget, so its own x is not in bar
        // coordinates.
        QVERIFY(horloge.left() > finMenus);
        QVERIFY(horloge.right() <
                enfant<QWidget>(f.barre, u"puceCave"_s)->mapTo(f.barre, QPoint()).x());
    }

    // Each row is a role, a permission list and the expected contenu lines. "[]" keeps the role's
    // own rights, while a non-empty list replaces them. The rows cover modules given without
    // codes, codes given without their module, and an unknown role. In each case the help menu
    // always remains.
    void menusSelonLesDroits_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<QStringList>("menus");
        const QString aide = u"Aide & Contact: Manuel d'utilisation | Nous contacter | À propos"_s;
        QTest::newRow("caissier, droits du rôle")
            << u"caissier"_s << u"[]"_s
            << QStringList{u"Gestion de Vente: Vendre | Vendre en ligne | Retour de boissons | "
                           u"Versement client | Versement Affinité | Gestion des dépenses caisse | "
                           u"Historique de vente | Vente d'emballages"_s,
                           u"Caisse: Arret de caisse | Rapport du jour"_s, aide};
        QTest::newRow("comptable, droits du rôle")
            << u"comptable"_s << u"[]"_s
            << QStringList{u"Caisse: Arret de caisse | Rapport du jour | Versement bancaire"_s,
                           u"Statistiques: KPIs | Rapport"_s,
                           u"Données: Sauvegarde | Restauration | Export Excel / CSV | "
                           u"Import CSV"_s,
                           aide};
        QTest::newRow("liste propre [1, 101]")
            << u"caissier"_s << u"[1, 101]"_s
            << QStringList{u"Gestion de Vente: Vendre | Vendre en ligne"_s, aide};
        QTest::newRow("modules 0 et 13 seuls") << u"admin"_s << u"[0, 13]"_s << QStringList{aide};
        QTest::newRow("module 1 sans code de ses entrées")
            << u"admin"_s << u"[1, 103, 1101]"_s << QStringList{aide};
        QTest::newRow("codes sans leur module")
            << u"admin"_s << u"[101, 1101, 1201]"_s << QStringList{aide};
        QTest::newRow("dépenses avec 107 seul")
            << u"caissier"_s << u"[1, 107]"_s
            << QStringList{u"Gestion de Vente: Gestion des dépenses caisse"_s, aide};
        QTest::newRow("arrêt de caisse avec 1103 seul")
            << u"caissier"_s << u"[11, 1103]"_s << QStringList{u"Caisse: Arret de caisse"_s, aide};
        QTest::newRow("statistiques sans code")
            << u"caissier"_s << u"[8]"_s << QStringList{u"Statistiques: KPIs | Rapport"_s, aide};
        QTest::newRow("restauration avec 1201, pas de migration avec 1206")
            << u"caissier"_s << u"[12, 1201, 1205, 1206]"_s
            << QStringList{u"Données: Sauvegarde | Restauration"_s, aide};
        QTest::newRow("rôle inconnu") << u"magasinier"_s << u"[]"_s << QStringList{aide};
    }
    void menusSelonLesDroits() {
        QFETCH(QString, role);
        QFETCH(QString, permissions);
        QFETCH(QStringList, menus);
        connecter(role, permissions);
        Fenetre f(services(), 1, naviguer());
        // The comparison is exact, so menus and entries must match in order, and menus that end up
        // empty must not appear at all.
        QCOMPARE(f.contenu(), menus);
        // Without any right the bar still has its clock and right-hand group.
        QVERIFY(f.barre->horloge()->isVisible());
        QVERIFY(enfant<QWidget>(f.barre, u"puceCave"_s)->isVisible());
        QVERIFY(enfant<QWidget>(f.barre, u"menuUtilisateur"_s)->isVisible());
        // Building the bar must not trigger any navigation.
        QVERIFY(navigations.isEmpty());
    }

    // Each row names a menu title, an entry text and the (page, tab) pair the click must send.
    void entreeNavigue_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("entree");
        QTest::addColumn<Navigation>("attendu");
        QTest::newRow("Vendre") << u"Gestion de Vente"_s << u"Vendre"_s << Navigation(1, 0);
        QTest::newRow("Journal des retours")
            << u"Gestion de Vente"_s << u"Journal des retours"_s << Navigation(1, 14);
        QTest::newRow("Vente d'emballages")
            << u"Gestion de Vente"_s << u"Vente d'emballages"_s << Navigation(1, 13);
        QTest::newRow("Historique des Versements")
            << u"Gestion Fournisseur"_s << u"Historique des Versements"_s << Navigation(2, 4);
        QTest::newRow("Journal des retraits")
            << u"Stock"_s << u"Journal des retraits"_s << Navigation(10, 6);
        QTest::newRow("Dépôts") << u"Transferts"_s << u"Dépôts"_s << Navigation(14, 0);
        QTest::newRow("Rapport du jour")
            << u"Caisse"_s << u"Rapport du jour"_s << Navigation(11, 2);
        QTest::newRow("Rapport") << u"Statistiques"_s << u"Rapport"_s << Navigation(8, 1);
        QTest::newRow("Import KORVANEL")
            << u"Données"_s << u"Import KORVANEL"_s << Navigation(12, 4);
        QTest::newRow("Caisse de vente")
            << u"Paramètres"_s << u"Caisse de vente"_s << Navigation(9, 5);
        QTest::newRow("À propos") << u"Aide & Contact"_s << u"À propos"_s << Navigation(13, 2);
    }
    void entreeNavigue() {
        QFETCH(QString, menu);
        QFETCH(QString, entree);
        QFETCH(Navigation, attendu);
        connecter(u"admin"_s);
        AppMenuBar *barre = nullptr;
        // Starts true, so the final check only passes if the callback ran and saw no open menu.
        bool ouvertPendantNavigation = true;
        // The callback reads barre, which is assigned right after construction; it only fires
        // later, once an entry is clicked.
        Fenetre f(services(), 1, [&](int page, int onglet) {
            navigations.append({page, onglet});
            ouvertPendantNavigation = barre->menuOuvert().has_value();
        });
        barre = f.barre;
        f.ouvrir(menu);
        QAbstractButton *choix = nullptr;
        // If several entries share the text, the last one wins; no match fails the QVERIFY below.
        for (QAbstractButton *b : entrees(*listeOuverte(f.hote)))
            if (b->text() == entree)
                choix = b;
        QVERIFY(choix);
        QTest::mouseClick(choix, Qt::LeftButton);
        QCOMPARE(navigations, QList<Navigation>{attendu});
        // The drop-down is closed before the navigation runs.
        QVERIFY(!ouvertPendantNavigation);
        QVERIFY(!listeOuverte(f.hote));
        QVERIFY(!barriere(f.hote));
        // The entry click must not pass through to the page underneath.
        QCOMPARE(f.clicsPage, 0);
    }

    void ouvertureEtFermeture() {
        connecter(u"admin"_s);
        Fenetre f(services(), 1, naviguer());
        AppMenuBar &barre = *f.barre;
        EtiquetteMenu *stock = etiquette(barre, u"Stock"_s);
        EtiquetteMenu *caisse = etiquette(barre, u"Caisse"_s);

        // Pointing opens nothing until a click has opened a first menu.
        survoler(stock);
        // menuOuvert() is empty while no menu is open; hovering alone must not fill it.
        QVERIFY(!barre.menuOuvert());

        f.ouvrir(u"Stock"_s);
        QCOMPARE(barre.menuOuvert(), 2);
        const MenuDeroulant *liste = listeOuverte(f.hote);
        // The drop-down's top-left must match the title's bottom-left. Its pos is compared in host
        // coordinates, which shows it is placed relative to the host window, not the bar.
        QCOMPARE(liste->pos(), stock->mapTo(&f.hote, QPoint(0, stock->height())));
        // Gestion de Vente stays highlighted because page 1 is current, next to the open title.
        QCOMPARE(surlignees(barre), (QStringList{u"Gestion de Vente"_s, u"Stock"_s}));
        // As wide as its widest entry.
        int large = 0;
        for (const QAbstractButton *b : entrees(*liste))
            large = qMax(large, b->sizeHint().width());
        // The list is exactly as wide as its widest entry's sizeHint, with no extra margin.
        QCOMPARE(liste->width(), large);

        // While one is open, pointing at another title switches to it.
        survoler(caisse);
        QCOMPARE(barre.menuOuvert(), 3);
        QCOMPARE(entrees(*listeOuverte(f.hote)).first()->text(), u"Arret de caisse"_s);
        QCOMPARE(surlignees(barre), (QStringList{u"Gestion de Vente"_s, u"Caisse"_s}));

        // The bar lies above the barrier: a click on the clock leaves the menu open.
        QTest::mouseClick(barre.horloge(), Qt::LeftButton);
        QCOMPARE(barre.menuOuvert(), 3);

        // A click on the open menu's title closes it.
        QTest::mouseClick(caisse, Qt::LeftButton);
        QVERIFY(!barre.menuOuvert());
        QVERIFY(!listeOuverte(f.hote));
        QCOMPARE(surlignees(barre), QStringList{u"Gestion de Vente"_s});

        // A click below the bar closes without navigating and never reaches the page.
        f.ouvrir(u"Stock"_s);
        const QPoint surLaPage = f.page->geometry().center();
        // At the page centre the topmost widget is the barrier, so the next click cannot reach the
        // page.
        QCOMPARE(f.hote.childAt(surLaPage), barriere(f.hote));
        cliquerA(f.hote, surLaPage);
        QVERIFY(!barre.menuOuvert());
        QVERIFY(!barriere(f.hote));
        QCOMPARE(f.clicsPage, 0);
        QVERIFY(navigations.isEmpty());
        // Once the barrier is gone, the same click reaches the page.
        cliquerA(f.hote, surLaPage);
        QCOMPARE(f.clicsPage, 1);

        // Escape closes too.
        f.ouvrir(u"Stock"_s);
        QTest::keyClick(&f.hote, Qt::Key_Escape);
        QVERIFY(!barre.menuOuvert());
    }

    void navigationVenueDAilleurs() {
        connecter(u"admin"_s);
        // Page 10 is current, the page that Stock's entries navigate to.
        Fenetre f(services(), 10, naviguer());
        f.ouvrir(u"Caisse"_s);
        // Simulates the dashboard switching to page 11, which Caisse's entries lead to.
        f.barre->setPageCourante(11);
        // Closed once the current frame is out, not in the middle of the dashboard's change.
        QCOMPARE(f.barre->menuOuvert(), 3);
        QTRY_VERIFY(!f.barre->menuOuvert());
        QVERIFY(!listeOuverte(f.hote));
        // Page 11 highlights Caisse, and page 13 highlights Aide & Contact, whose entries navigate
        // there.
        QCOMPARE(surlignees(*f.barre), QStringList{u"Caisse"_s});
        f.barre->setPageCourante(13);
        QCOMPARE(surlignees(*f.barre), QStringList{u"Aide & Contact"_s});
    }

    void barreRetireeEmporteLeMenu() {
        connecter(u"admin"_s);
        Fenetre f(services(), 1, naviguer());
        f.ouvrir(u"Données"_s);
        QVERIFY(barriere(f.hote));
        // Hiding the bar must close its drop-down, remove the barrier and stop the clock.
        f.barre->hide();
        QVERIFY(!listeOuverte(f.hote));
        QVERIFY(!barriere(f.hote));
        QVERIFY(!f.barre->horloge()->actif());
        f.barre->show();
        f.ouvrir(u"Données"_s);
        delete f.barre;
        f.barre = nullptr;
        // Flushes pending deleteLater calls, so widgets scheduled for deletion are really gone
        // before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Nothing the bar put under the host may outlive the bar.
        QVERIFY(f.hote.findChildren<MenuDeroulant *>().isEmpty());
        QVERIFY(f.hote.findChildren<QWidget *>(u"barriereMenu"_s).isEmpty());
    }

    // The rows check the 24-hour clock and zero padding: 21:05:07 stays 21:05:07, and midnight
    // reads 00:00:00.
    void horlogeAffiche_data() {
        QTest::addColumn<QTime>("heure");
        QTest::addColumn<QString>("texte");
        QTest::newRow("matin") << QTime(9, 5, 7) << u"09:05:07"_s;
        QTest::newRow("soir") << QTime(21, 5, 7) << u"21:05:07"_s;
        QTest::newRow("minuit") << QTime(0, 0, 0) << u"00:00:00"_s;
    }
    void horlogeAffiche() {
        QFETCH(QTime, heure);
        QFETCH(QString, texte);
        Horloge horloge;
        // The injected source fixes the time read. The label is already correct right after
        // show(), before any tick.
        horloge.setSource([&] { return QDateTime(QDate(2025, 3, 14), heure); });
        horloge.show();
        QCOMPARE(enfant<QLabel>(&horloge, u"texteHorloge"_s)->text(), texte);
    }

    void horlogeAvanceChaqueSeconde() {
        connecter(u"caissier"_s);
        Fenetre f(services(), 1, naviguer());
        Horloge *horloge = f.barre->horloge();
        // The source starts half a second before the hour. Once it changes, the label must read
        // 09:00:00 within 1500 ms, which requires at least one read per second.
        QDateTime maintenant(QDate(2025, 3, 14), QTime(8, 59, 58, 500));
        int lectures = 0;
        horloge->setSource([&] {
            ++lectures;
            return maintenant;
        });
        const QLabel *texte = enfant<QLabel>(horloge, u"texteHorloge"_s);
        QCOMPARE(texte->text(), u"08:59:58"_s);
        maintenant = QDateTime(QDate(2025, 3, 14), QTime(9, 0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(texte->text(), u"09:00:00"_s, 1500);
        // QFontInfo reports the font actually resolved, so this checks the seven-segment family is
        // really in use, not merely requested.
        QCOMPARE(QFontInfo(texte->font()).family(), Horloge::familleSeptSegments());
        QVERIFY(!Horloge::familleSeptSegments().isEmpty());
        // Off screen, it stops reading the time.
        f.barre->hide();
        const int avant = lectures;
        // 1.3 seconds is longer than one tick, so any read while hidden would raise the count.
        QTest::qWait(1300);
        QCOMPARE(lectures, avant);
    }

    void puceEtTheme_data() {
        QTest::addColumn<QVariant>("nomCave");
        QTest::addColumn<bool>("sombre");
        QTest::addColumn<QString>("puce");
        // A null name shows the application's default label, while an empty name is shown as an
        // empty chip, with no fallback.
        QTest::newRow("nom de la cave, thème clair")
            << QVariant(u"Cave du Port"_s) << false << u"Cave du Port"_s;
        QTest::newRow("sans nom, thème sombre") << QVariant() << true << u"KORVANEL"_s;
        QTest::newRow("nom vide") << QVariant(u""_s) << false << u""_s;
    }
    void puceEtTheme() {
        QFETCH(QVariant, nomCave);
        QFETCH(bool, sombre);
        QFETCH(QString, puce);
        db.query(u"UPDATE caves SET nom = :nom"_s, {{u"nom"_s, nomCave}});
        connecter(u"caissier"_s);
        int bascules = 0;
        Fenetre f(
            services(), 1, naviguer(), [&] { ++bascules; }, sombre);
        auto *nom = enfant<QLabel>(f.barre, u"nomCave"_s);
        QCOMPARE(nom->text(), puce);
        auto *theme = enfant<QToolButton>(f.barre, u"basculerTheme"_s);
        // The tooltip names the theme the button switches to.
        QCOMPARE(theme->toolTip(), sombre ? u"Mode clair"_s : u"Mode sombre"_s);
        QTest::mouseClick(theme, Qt::LeftButton);
        QCOMPARE(bascules, 1);
        auto *cloche = enfant<QToolButton>(f.barre, u"notifications"_s);
        // The bell is enabled, yet clicking it navigates nowhere.
        QVERIFY(cloche->isEnabled());
        QTest::mouseClick(cloche, Qt::LeftButton);
        QVERIFY(navigations.isEmpty());
        // The chip follows the signed-in user.
        db.query(u"UPDATE caves SET nom = 'Dépôt Nord'"_s);
        // Signing in a new user updates the existing label without rebuilding the bar.
        connecter(u"caissier"_s);
        QCOMPARE(nom->text(), u"Dépôt Nord"_s);
    }

    void controlesDuMotDePasse_data() {
        QTest::addColumn<QString>("ancien");
        QTest::addColumn<QString>("nouveau");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QStringList>("erreurs");
        // Errors follow the field order ancien, nouveau, confirmation; "" means no error. The rows
        // show that length is counted before any trimming and that the confirmation comparison is
        // case-sensitive. For example, six spaces pass the length check, but a five-space
        // confirmation does not match them.
        QTest::newRow("tout vide")
            << u""_s << u""_s << u""_s << QStringList{u"Requis"_s, u"Requis"_s, u"Requis"_s};
        QTest::newRow("5 caractères") << kMotDePasse << u"abcde"_s << u"abcde"_s
                                      << QStringList{u""_s, u"Minimum 6 caractères"_s, u""_s};
        QTest::newRow("confirmation à la casse près")
            << kMotDePasse << u"Nouveau1"_s << u"nouveau1"_s
            << QStringList{u""_s, u""_s, u"Les mots de passe ne correspondent pas"_s};
        QTest::newRow("ancien vide, espaces non retirés")
            << u""_s << u"      "_s << u"     "_s
            << QStringList{u"Requis"_s, u""_s, u"Les mots de passe ne correspondent pas"_s};
    }
    void controlesDuMotDePasse() {
        QFETCH(QString, ancien);
        QFETCH(QString, nouveau);
        QFETCH(QString, confirmation);
        QFETCH(QStringList, erreurs);
        connecter(u"caissier"_s);
        const QString avant = hashStocke();
        Fenetre f(services(), 1, naviguer());
        DialogChangerMotDePasse *d = ouvrirDialogue(f);
        remplir(d, ancien, nouveau, confirmation);
        modifier(d);
        QStringList vues;
        for (const char *nom : {"ancien", "nouveau", "confirmation"})
            vues << enfant<ChampTexte>(d, QString::fromLatin1(nom))->erreur();
        QCOMPARE(vues, erreurs);
        // Failed local checks keep the dialog open, leave the stored hash unchanged and post no
        // message.
        QVERIFY(d->isVisible());
        QCOMPARE(hashStocke(), avant);
        QVERIFY(messages(f.hote).isEmpty());
    }

    void ancienMotDePasseIncorrect() {
        connecter(u"caissier"_s);
        const QString avant = hashStocke();
        Fenetre f(services(), 1, naviguer());
        DialogChangerMotDePasse *d = ouvrirDialogue(f);
        // Six characters, spaces included, pass the dialog's own checks.
        remplir(d, u"mauvais"_s, u"ab cd "_s, u"ab cd "_s);
        modifier(d);
        QCOMPARE(messages(f.hote), QStringList{u"Mot de passe actuel incorrect"_s});
        QVERIFY(d->isVisible());
        QCOMPARE(enfant<ChampTexte>(d, u"ancien"_s)->texte(), u"mauvais"_s);
        QCOMPARE(enfant<ChampTexte>(d, u"nouveau"_s)->texte(), u"ab cd "_s);
        // After the failed attempt both buttons are enabled again and the typed text is kept.
        QVERIFY(enfant<BusyButton>(d, u"modifier"_s)->isEnabled());
        QVERIFY(enfant<QPushButton>(d, u"annuler"_s)->isEnabled());
        QCOMPARE(hashStocke(), avant);
    }

    void changementReussi_data() {
        QTest::addColumn<bool>("annonce");
        QTest::newRow("barre de menus: message") << true;
        QTest::newRow("en-tête étroit: rien") << false;
    }
    void changementReussi() {
        QFETCH(bool, annonce);
        connecter(u"caissier"_s);
        Fenetre f(services(), 1, naviguer());
        // Decides whether the user menu posts a message after a successful change; the data rows
        // try both settings.
        enfant<UserMenuButton>(f.barre, u"menuUtilisateur"_s)->setAnnonceChangementMdp(annonce);
        QPointer<DialogChangerMotDePasse> d = ouvrirDialogue(f);
        remplir(d, kMotDePasse, u" nouveau "_s, u" nouveau "_s);
        modifier(d);
        // A successful change closes and destroys the dialog.
        QTRY_VERIFY(!d);
        // The new password is stored with its surrounding spaces, so exactly " nouveau " verifies
        // against the new hash.
        QVERIFY(MotDePasse::verifier(u" nouveau "_s, hashStocke()));
        QVERIFY(hashStocke().startsWith(u"$2a$10$"_s));
        QCOMPARE(messages(f.hote),
                 annonce ? QStringList{u"Mot de passe modifié"_s} : QStringList());
    }

    void oeilPartageEtFermetures() {
        connecter(u"caissier"_s);
        Fenetre f(services(), 1, naviguer());
        QPointer<DialogChangerMotDePasse> d = ouvrirDialogue(f);
        auto *ancien = enfant<ChampTexte>(d, u"ancien"_s);
        auto *nouveau = enfant<ChampTexte>(d, u"nouveau"_s);
        auto *confirmation = enfant<ChampTexte>(d, u"confirmation"_s);
        // The current-password field has no eye action; its text stays masked.
        QVERIFY(!ancien->findChild<QAction *>(u"oeil"_s));
        QCOMPARE(ancien->edit()->echoMode(), QLineEdit::Password);
        // The new and confirmation fields share one visibility state: either eye toggles both
        // together.
        enfant<QAction>(nouveau, u"oeil"_s)->trigger();
        QCOMPARE(nouveau->edit()->echoMode(), QLineEdit::Normal);
        QCOMPARE(confirmation->edit()->echoMode(), QLineEdit::Normal);
        enfant<QAction>(confirmation, u"oeil"_s)->trigger();
        QCOMPARE(nouveau->edit()->echoMode(), QLineEdit::Password);
        QCOMPARE(confirmation->edit()->echoMode(), QLineEdit::Password);
        QCOMPARE(ancien->edit()->echoMode(), QLineEdit::Password);

        QTest::mouseClick(enfant<QPushButton>(d, u"annuler"_s), Qt::LeftButton);
        QTRY_VERIFY(!d);
        // A click outside closes it as well.
        d = ouvrirDialogue(f);
        // A click outside closes the dialog and is consumed, so the page never sees it.
        QTest::mouseClick(f.page, Qt::LeftButton);
        QTRY_VERIFY(!d);
        QCOMPARE(f.clicsPage, 0);
    }

    void deconnexion_data() {
        QTest::addColumn<QString>("outil");
        QTest::addColumn<bool>("fichier");
        QTest::addColumn<QString>("message");
        // The rows cover no dump tool at its path, the test database's real dump tool, and a
        // script that exits with code 1. fichier says whether the automatic backup file must exist
        // when sign-out is announced.
        QTest::newRow("poste sans outil de dump: sortie immédiate")
            << u"aucun"_s << false << QString();
        QTest::newRow("poste serveur: sauvegarde puis sortie") << u"réel"_s << true << QString();
        QTest::newRow("sauvegarde en échec: sortie quand même")
            << u"en panne"_s << false
            << u"La sauvegarde automatique a échoué : Échec mysqldump (code 1)"_s;
    }
    void deconnexion() {
        QFETCH(QString, outil);
        QFETCH(bool, fichier);
        QFETCH(QString, message);
        EmplacementsSauvegarde e = sauvegarde->emplacements();
        if (outil == u"réel"_s)
            e.outilDump = TestDatabase::emplacementsSauvegarde(racine->path()).outilDump;
        else if (outil == u"en panne"_s)
            e.outilDump = faux(u"dump-en-panne"_s, "exit 1");
        // Rebuilt so that the chosen dump-tool path takes effect for this test.
        sauvegarde = std::make_unique<SauvegardeService>(&credentials, db, *auth, e);
        const QString automatique = e.dossierSauvegardes + u"/korvanel_auto.sql"_s;
        connecter(u"caissier"_s);
        Fenetre f(services(), 1, naviguer());

        std::optional<bool> fichierALaSortie;
        int notifications = 0;
        // Records, at the moment the sign-out is announced, whether the automatic backup file
        // already exists. this is the context object for the connection.
        connect(auth.get(), &AuthService::changed, this, [&] {
            ++notifications;
            fichierALaSortie = QFileInfo::exists(automatique);
        });
        auto *menu = enfant<UserMenuButton>(f.barre, u"menuUtilisateur"_s);
        QTest::mouseClick(menu, Qt::LeftButton);
        QAction *sortir = enfant<QAction>(menu->menu(), u"deconnexion"_s);
        sortir->trigger();
        if (outil == u"aucun"_s)
            QVERIFY(!auth->userId()); // at once, nothing to wait for
        // A second choice while the backup runs makes no second sign-out.
        sortir->trigger();
        // A real dump can be slow, hence the 60-second limit.
        QVERIFY(QTest::qWaitFor([&] { return !auth->userId(); }, 60000));
        // A second sign-out would follow a second backup: none may be running.
        QTRY_VERIFY_WITH_TIMEOUT(!sauvegarde->enCours(), 60000);
        QCoreApplication::processEvents();
        // Exactly one change notification, even though the sign-out was chosen twice.
        QCOMPARE(notifications, 1);
        // fichierALaSortie stays empty if no notification came, which fails this comparison.
        QCOMPARE(fichierALaSortie, std::optional<bool>(fichier));
        QCOMPARE(messages(f.hote), message.isEmpty() ? QStringList() : QStringList{message});
    }
};

// Generates main, which creates the application and runs every private slot. The moc include is
// needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestMenuBar)
#include "test_menu_bar.moc"
