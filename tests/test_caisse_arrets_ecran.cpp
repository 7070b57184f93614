// The cash-closing page against the real server, driven offscreen: lock, count, close and the
// print offer of the current tab; the managers' release of a lock left on another register;
// the history with its hidden columns, detail, reprint and cancellation; the closing and list
// documents read back.
#include "core/theme/app_theme.h"
#include "core/widgets/snack_bar.h"
#include "models/parametres/config_cave.h"
#include "screens/caisse/arret_pdf.h"
#include "screens/caisse/caisse_arrets_screen.h"
#include "screens/caisse/dialog_arret.h"
#include "screens/caisse/dialog_detail_arret.h"
#include "screens/caisse/en_cours_tab.h"
#include "screens/caisse/historique_arrets_pdf.h"
#include "screens/caisse/historique_arrets_tab.h"
#include "screens/dashboard/cadre_page.h"
#include "screens/dashboard/registre_pages.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/caisse/caisse_service.h"
#include "services/parametres/parametres_service.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/pdf_lu.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTableWidget>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using DonneesComptoir::valeur;

namespace {

// Every service and helper in this fixture goes through the one shared test database, so rows
// inserted with sql() are the ones the tabs read back.
DatabaseService &db() {
    return TestDatabase::service();
}

// Runs a raw statement with named bindings. The tests use it to seed rows and to set lock or
// author columns directly, bypassing the services under test.
QueryResult sql(const QString &texte, const QVariantMap &valeurs = {}) {
    return db().query(texte, valeurs);
}

// Gives the text of the last SnackBar child, or an empty string when none was shown. Taking the
// last lets the newest message win over older bars still alive.
QString snack(const QWidget *ecran) {
    const auto bars = ecran->findChildren<SnackBar *>();
    return bars.isEmpty() ? QString() : bars.last()->texte();
}

// The text of a PDF's first page as read back, amounts without their grouping spaces (the
// reader gives the narrow ones as a blank or as nothing, depending on the font).
QString texte(const QByteArray &pdf) {
    PdfLu lu(pdf);
    QString t = lu.texte(0);
    // The lookahead keeps the following three digits unconsumed, so chained groups collapse in one
    // pass: "1 234 567" becomes "1234567" and "12 000 FCFA" becomes "12000 FCFA", while "9 50" is
    // left as it is.
    static const QRegularExpression groupe(u"(\\d)[ \\x{202F}\\x{00A0}](?=\\d{3}\\b)"_s);
    t.replace(groupe, u"\\1"_s);
    return t;
}

// Inserts a closing row directly, with created_at and both period bounds set to the same
// timestamp, and returns its new id. Any amount the caller omits is stored as 0, and agent and
// notes as null, so arret(c, t, {{"net", 2000}}) stores a net of 2000 and zeros elsewhere.
int arret(int caisse, const QString &quand, const QVariantMap &autres = {}) {
    QVariantMap v{{u"c"_s, caisse}, {u"q"_s, quand}};
    // Caller values are merged over the register and the time, so keys in autres take precedence.
    v.insert(autres);
    return int(
        sql(u"INSERT INTO caisses_arrets (caisse_id, created_at, periode_debut, periode_fin, "
            "net_systeme, cnt_especes, sys_mobile, cnt_mobile, sys_virement, agent_texte, "
            "notes) VALUES (:c, :q, :q, :q, :net, :cnt, :mob, :cmob, :vir, :agent, :notes)"_s,
            [&] {
                // Defaults are added only for missing keys, so a value passed in autres is never
                // overwritten.
                QVariantMap p = v;
                for (const QString &k : {u"net"_s, u"cnt"_s, u"mob"_s, u"cmob"_s, u"vir"_s})
                    if (!p.contains(k))
                        p.insert(k, 0);
                if (!p.contains(u"agent"_s))
                    p.insert(u"agent"_s, QVariant());
                if (!p.contains(u"notes"_s))
                    p.insert(u"notes"_s, QVariant());
                return p;
            }())
            .lastInsertId);
}

} // namespace

// Qt Test runs these slots in order, with init() before each test row, so every test starts from
// an empty database, cleared settings and no captured print output. connecter() builds fresh
// services for a new session user, and brancher() reroutes a tab's document actions into offres
// and apercus, so no dialog or printer is involved. Tabs, screens and ServicesPartages receive
// these services, and each test creates them after the connecter call whose services they use.
class TestCaisseArretsEcran : public QObject {
    Q_OBJECT

    std::unique_ptr<AuthService> auth;
    // Replaced on every connecter call, and built over the same auth object as parametres.
    std::unique_ptr<CaisseService> service;
    std::unique_ptr<ParametresService> parametres;
    // The print offers answered: their titles and texts, and the documents previewed.
    QStringList offres;
    // Each preview or direct print appends its PDF bytes in order, so tests read the first or the
    // last to check the newest document.
    QList<QByteArray> apercus;
    // The answer every print offer returns. init puts it back to "apercu" before each test.
    QString reponse = u"apercu"_s;

    // Swaps the document's three callbacks. Each print path here appends exactly one PDF to
    // apercus, and each offer or direct print appends one line to offres, which is what the size
    // checks count on.
    void brancher(ActionDocument &doc) {
        doc.choisir = [this](const QString &t, const QString &titre) {
            offres << titre + u": "_s + t;
            return reponse;
        };
        doc.montrerApercu = [this](const DocumentImprimable &d, const QByteArray &) {
            // The bytes passed in are ignored. The document is rebuilt from its own format and
            // orientation, so what gets checked is what the document itself produces.
            apercus << d.construire(d.format, d.paysage);
        };
        doc.imprimerDirectement = [this](const QByteArray &pdf, const QString &nom) {
            offres << u"imprime: "_s + nom;
            apercus << pdf;
        };
    }

    // auth is created first because the other two services are constructed over it. The returned
    // id is the one the tests compare with verrouillee_par and cree_par.
    int connecter(const QString &role, std::optional<int> caisse) {
        auth = std::make_unique<AuthService>(db());
        service = std::make_unique<CaisseService>(db(), *auth);
        parametres = std::make_unique<ParametresService>(db(), *auth);
        return SessionTest::ouvrir(
            *auth, {.nom = u"Diallo"_s, .prenom = u"Awa"_s, .role = role, .caisseId = caisse});
    }

private slots:
    // The organization and application names are set before any QSettings use, so init() and
    // colonnesMasquees read and clear the same store. The theme is applied once, so every size
    // check measures the same styling.
    void initTestCase() {
        QCoreApplication::setOrganizationName(u"korvanel-tests"_s);
        QCoreApplication::setApplicationName(u"caisse_arrets_ecran"_s);
        TestDatabase::preparer(u"caisse_arrets_ecran"_s);
        AppTheme::light().apply();
    }

    // Clearing QSettings drops column choices saved by an earlier test. Otherwise colonnesMasquees
    // and the history width checks would depend on test order.
    void init() {
        TestDatabase::vider();
        QSettings().clear();
        offres.clear();
        apercus.clear();
        reponse = u"apercu"_s;
    }

    // Lock → count → close → print offer → history → detail → reprint → cancel.
    void parcoursComplet() {
        const int c = DonneesTest::caisse({.nom = u"Comptoir"_s});
        const int moi = connecter(u"admin"_s, c);
        // This folio's 10000 cash plus 2000 mobile is the 12000 net expected both in the closing
        // document and in the totals after the cancellation.
        sql(u"INSERT INTO folios (caisse_id, montant_especes, montant_mobile) "
            "VALUES (:c, 10000, 2000)"_s,
            {{u"c"_s, c}});
        EnCoursTab tab(*service, *parametres, *auth);
        brancher(tab.document());
        tab.resize(1280, 800);
        // Before any closing exists, the period starts at the beginning. There is also no closing
        // button until the register is locked.
        QCOMPARE(tab.findChild<QLabel *>(u"depuis"_s)->text(),
                 u"Aucun arrêt précédent — depuis le debut"_s);
        QCOMPARE(tab.findChild<QPushButton *>(u"bloquer"_s)->text(), u"Bloquer Comptoir"_s);
        QVERIFY(!tab.findChild<QPushButton *>(u"faireArret"_s));

        // Locking stores the session user in verrouillee_par.
        tab._bloquerCaisse();
        QVERIFY(tab.bloqueeParMoi());
        QCOMPARE(valeur(u"SELECT verrouillee_par FROM caisses"_s).toInt(), moi);
        // Lets the tab rebuild its view after the lock before its buttons are searched.
        QCoreApplication::processEvents();
        // Keeps the last match, because an older view can still be a child until its deferred
        // deletion.
        QPushButton *faire = nullptr;
        for (QPushButton *b : tab.findChildren<QPushButton *>(u"faireArret"_s))
            faire = b;
        QVERIFY(faire && faire->isEnabled());

        bool ouvert = false;
        // The hook receives the dialog instead of showing it. Counting "9 500" against 10000 of
        // cash gives -500, mobile 2000 against 2000 gives +0, and with no card sales the card gap
        // stays empty.
        tab.ouvrirDialogArret = [&](DialogArret &d) {
            ouvert = true;
            d.findChild<QLineEdit *>(u"especes"_s)->setText(u"9 500"_s);
            d.findChild<QLineEdit *>(u"mobile"_s)->setText(u"2000"_s);
            QCOMPARE(d.findChild<QLabel *>(u"ecart_especes"_s)->text(), u"-500\u00a0FCFA"_s);
            QCOMPARE(d.findChild<QLabel *>(u"ecart_mobile"_s)->text().left(2), u"+0"_s);
            QVERIFY(d.findChild<QLabel *>(u"ecart_carte"_s)->text().isEmpty());
            // The surrounding spaces are trimmed before storage, as the history's notes show
            // later.
            d.findChild<QPlainTextEdit *>(u"notes"_s)->setPlainText(u"  billet abîmé  "_s);
            // Only this confirmation records the closing. Without it, _faireLArret would leave the
            // table empty.
            d._confirmer();
        };
        tab._faireLArret();
        QVERIFY(ouvert);
        // One closing is recorded and the lock is released, so a confirmed closing also ends the
        // lock.
        QCOMPARE(valeur(u"SELECT COUNT(*) FROM caisses_arrets"_s).toInt(), 1);
        QVERIFY(valeur(u"SELECT verrouillee_par FROM caisses"_s).isNull());
        QVERIFY(!tab.bloqueeParMoi());
        QCOMPARE(snack(&tab), u"Arret de caisse enregistre"_s);
        QCOMPARE(offres.size(), 1);
        QVERIFY(offres.first().startsWith(u"Impression arrêt: Arrêt du "_s));
        QCOMPARE(apercus.size(), 1);
        // The net of 12000 is 10000 cash plus 2000 mobile, and the notes appear trimmed.
        const QString doc = texte(apercus.first());
        for (const QString &attendu :
             {u"ARRÊT DE CAISSE"_s, u"Agent : Awa Diallo"_s, u"RÉSUMÉ SYSTÈME"_s, u"NET SYSTEME"_s,
              u"12000 FCFA"_s, u"COMPTAGE PHYSIQUE"_s, u"-500 FCFA"_s, u"+0 FCFA"_s, u"NOTES"_s,
              u"billet abîmé"_s, u"Imprimé le "_s})
            QVERIFY2(doc.contains(attendu), qPrintable(attendu + u" dans "_s + doc));
        // Runs pending deleteLater calls, so the findChild below meets the rebuilt "depuis" label
        // rather than the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(tab.findChild<QLabel *>(u"depuis"_s)->text().startsWith(u"Depuis le "_s));

        HistoriqueArretsTab historique(*service, *parametres, *auth);
        brancher(historique.document());
        // The new history tab lists the closing just made, with its stored notes.
        QCOMPARE(historique.arrets().size(), 1);
        const ArretHistorique a = historique.arrets().first();
        QCOMPARE(a.notes, u"billet abîmé"_s);
        QStringList boutons;
        // The hook below captures this by reference, so setting it to Annuler later changes the
        // button clicked on the next _ouvrirDetail.
        DialogDetailArret::Choix choix = DialogDetailArret::Choix::Reimprimer;
        historique.ouvrirDialogDetail = [&](DialogDetailArret &d) {
            boutons.clear();
            for (QPushButton *b : d.findChildren<QPushButton *>())
                boutons << b->objectName();
            d.findChild<QPushButton *>(choix == DialogDetailArret::Choix::Reimprimer
                                           ? u"reimprimer"_s
                                           : u"annulerArret"_s)
                ->click();
        };
        historique._ouvrirDetail(a);
        // The admin who made the closing gets all three buttons, cancellation included.
        QCOMPARE(boutons, (QStringList{u"fermer"_s, u"annulerArret"_s, u"reimprimer"_s}));
        // The reprint adds a second document. It differs from the closing print in carrying cash
        // returns, the register and the period.
        QCOMPARE(apercus.size(), 2);
        const QString reimpression = texte(apercus.last());
        QVERIFY(reimpression.contains(u"Retours espèces"_s));
        QVERIFY(reimpression.contains(u"Agent : Diallo — Caisse : Comptoir"_s));
        QVERIFY(reimpression.contains(u"Période : "_s));

        // The list print adds a third document, offered with the count of closings in its title.
        historique._imprimerListe();
        QCOMPARE(apercus.size(), 3);
        QVERIFY(offres.last().startsWith(u"Impression: 1 arrêt(s) — "_s));
        const QString liste = texte(apercus.last());
        QVERIFY(liste.contains(u"HISTORIQUE ARRÊTS DE CAISSE"_s));
        QVERIFY(liste.contains(u"TOTAUX"_s));
        QCOMPARE(PdfLu(apercus.last()).taille(0).width() > 800, true);

        choix = DialogDetailArret::Choix::Annuler;
        QString question;
        // Answers yes and records the question's title and button, so the test can check the
        // wording the cancellation asks with.
        historique.confirmer = [&](const DialogConfirmation::Question &q) {
            question = q.titre + u" | "_s + q.oui;
            return true;
        };
        historique._ouvrirDetail(a);
        QCOMPARE(question, u"Annuler cet arrêt ? | Oui, annuler"_s);
        QCOMPARE(valeur(u"SELECT statut FROM caisses_arrets"_s).toString(), u"annule"_s);
        QCOMPARE(snack(&historique), u"Arrêt annulé."_s);
        // A cancelled closing drops out of the listed ones.
        QVERIFY(historique.arrets().isEmpty());
        // The cancelled period is open again.
        tab._charger();
        // After reloading, the folio is no longer covered by an active closing, so the sales are
        // again 10000 + 2000.
        QCOMPARE(tab.totaux()->ventes, 12000.0);
    }

    // A cashier without a register of their own: a lock left by someone else on one register
    // is shown, and released by a manager after a confirmation.
    void vueGlobaleEtLiberation() {
        // Two active registers and one inactive one: only the active two are listed.
        const int a = DonneesTest::caisse({.nom = u"Caisse A"_s});
        const int b = DonneesTest::caisse({.nom = u"Caisse B"_s});
        DonneesTest::caisse({.nom = u"Fermée"_s, .actif = false});
        const int autre = DonneesTest::utilisateur({.nom = u"Koffi"_s});
        // Another user's lock is set directly in the table, as if it came from another
        // workstation.
        sql(u"UPDATE caisses SET verrouillee_par = :u, verrouillee_depuis = NOW() WHERE id = :c"_s,
            {{u"u"_s, autre}, {u"c"_s, b}});
        // A manager with no register of their own gets the overview of all registers.
        connecter(u"gerant"_s, std::nullopt);
        EnCoursTab tab(*service, *parametres, *auth);
        tab.resize(1280, 800);
        QCOMPARE(tab.caissesActives().size(), 2);
        QVERIFY(tab.findChild<QWidget *>(u"vueGlobale"_s));
        QVERIFY(tab.findChild<QPushButton *>(u"carteCaisse_%1"_s.arg(a)));
        // Register a is not locked, so it has no release button.
        QVERIFY(!tab.findChild<QPushButton *>(u"liberer_%1"_s.arg(a)));
        QString question;
        tab.confirmer = [&](const DialogConfirmation::Question &q) {
            question = q.texte;
            return true;
        };
        // The confirmation text names the user holding the lock. After the yes, the lock column is
        // null.
        tab.findChild<QPushButton *>(u"liberer_%1"_s.arg(b))->click();
        QVERIFY(question.contains(u"Koffi"_s));
        QVERIFY(
            valeur(u"SELECT verrouillee_par FROM caisses WHERE id = :c"_s, {{u"c"_s, b}}).isNull());

        // Locking one register then going back to the overview releases it.
        tab._selectionnerCaisse(a);
        QVERIFY(tab.findChild<QPushButton *>(u"vueGlobaleBouton"_s));
        tab._bloquerCaisse();
        QVERIFY(tab.bloqueeParMoi());
        tab._selectionnerCaisse(std::nullopt);
        QVERIFY(
            valeur(u"SELECT verrouillee_par FROM caisses WHERE id = :c"_s, {{u"c"_s, a}}).isNull());
    }

    // Leaving the page while locked releases the lock; "Historique" only with its right.
    void pageEtOnglets() {
        const int c = DonneesTest::caisse({.nom = u"Comptoir"_s});
        connecter(u"caissier"_s, c);
        // Holds raw pointers to the fixture's services. It is refilled after the second connecter,
        // because that call replaces the objects it pointed to.
        ServicesPartages partages;
        partages.auth = auth.get();
        partages.parametres = parametres.get();
        partages.caisse = service.get();
        {
            CaisseArretsScreen ecran(partages);
            // A cashier gets only the current tab. The admin below also gets "Historique".
            QCOMPARE(ecran.onglets()->count(), 1);
            auto *tab = qobject_cast<EnCoursTab *>(ecran.contenu());
            QVERIFY(tab);
            tab->_bloquerCaisse();
            QVERIFY(!valeur(u"SELECT verrouillee_par FROM caisses"_s).isNull());
        }
        QVERIFY(valeur(u"SELECT verrouillee_par FROM caisses"_s).isNull());
        connecter(u"admin"_s, c);
        partages.auth = auth.get();
        partages.parametres = parametres.get();
        partages.caisse = service.get();
        CaisseArretsScreen ecran(partages);
        QCOMPARE(ecran.onglets()->count(), 2);
        auto *tab = qobject_cast<EnCoursTab *>(ecran.contenu());
        tab->_bloquerCaisse();
        // Switching to the history while locked releases the lock.
        ecran.onglets()->setCurrentIndex(1);
        QVERIFY(qobject_cast<HistoriqueArretsTab *>(ecran.contenu()));
        QVERIFY(valeur(u"SELECT verrouillee_par FROM caisses"_s).isNull());
    }

    // In its card the page grows with its figures up to the area. On a laptop's window every
    // figure shows whole, "NET SYSTEME" the last, without scrolling, even with the line that
    // tells another workstation is closing the register; on a tall screen the card leaves the
    // rest of the area.
    void carteSansVide_data() {
        QTest::addColumn<int>("largeur");
        QTest::addColumn<int>("hauteur");
        // The window less the program's menu bar.
        QTest::newRow("1366x768") << 1366 << 768 - 44;
        // Each laptop row subtracts the menu bar from the window height. The tall row keeps its
        // full height.
        QTest::newRow("1280x720") << 1280 << 720 - 44;
        QTest::newRow("écran haut") << 1366 << 1400;
    }
    void carteSansVide() {
        QFETCH(int, largeur);
        QFETCH(int, hauteur);
        const int c = DonneesTest::caisse({.nom = u"Comptoir"_s});
        // The register is locked by another user, so the "verrouAutre" line shows and takes some
        // of the height.
        const int autre = DonneesTest::utilisateur({.login = u"koffi"_s, .nom = u"Mensah"_s});
        sql(u"UPDATE caisses SET verrouillee_par = :u, verrouillee_depuis = NOW() WHERE id = :c"_s,
            {{u"u"_s, autre}, {u"c"_s, c}});
        connecter(u"caissier"_s, c);
        ServicesPartages partages;
        partages.auth = auth.get();
        partages.parametres = parametres.get();
        partages.caisse = service.get();
        // The screen is framed as the dashboard frames it, with the width callback returning the
        // row's width.
        PageEncadree cadre(new CaisseArretsScreen(partages), RegistrePages::trouver(11, 0)->cadre,
                           [largeur] { return largeur; });
        cadre.resize(largeur, hauteur);
        cadre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cadre));
        QVERIFY(cadre.findChild<QLabel *>(u"verrouAutre"_s));
        // The height the card can fill: the frame height less its margin above and below.
        const int zone = hauteur - 2 * CadrePage::kMarge;
        // The tab rebuilds its view on its first sizing: the one shown counts.
        const auto entiere = [&] {
            for (auto *d : cadre.findChildren<QScrollArea *>(u"vueCaisse"_s))
                if (d->isVisible() && d->verticalScrollBar()->maximum() == 0)
                    for (auto *k : d->findChildren<QFrame *>(u"kpi"_s))
                        if (k->accessibleName() == u"NET SYSTEME"_s)
                            return k->visibleRegion().boundingRect() == k->rect();
            return false;
        };
        QTRY_VERIFY(entiere());
        // Only on the tall screen must the card stop short of the area.
        if (hauteur > 1000)
            QVERIFY(cadre.carte()->height() < zone);
    }

    // The overview in a dialog the size of a laptop's: each register's card shows its name,
    // figures and lock whole, the manager's "Libérer" included.
    void cartesVueGlobaleEntieres() {
        // The long name pushes the card's width requirement.
        DonneesTest::caisse({.nom = u"Caisse principale du dépôt"_s});
        const int b = DonneesTest::caisse({.nom = u"Caisse B"_s});
        const int autre = DonneesTest::utilisateur({.nom = u"Koffi"_s});
        sql(u"UPDATE caisses SET verrouillee_par = :u, verrouillee_depuis = NOW() WHERE id = :c"_s,
            {{u"u"_s, autre}, {u"c"_s, b}});
        connecter(u"gerant"_s, std::nullopt);
        EnCoursTab tab(*service, *parametres, *auth);
        // This is the dialog size the comment above the test refers to.
        tab.resize(1000, 460);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        const auto cartes = [&] {
            QList<QPushButton *> r;
            for (QPushButton *p : tab.findChildren<QPushButton *>())
                if (p->objectName().startsWith(u"carteCaisse_"_s) && p->isVisible())
                    r << p;
            return r;
        };
        // Waits until both active registers' cards are visible.
        QTRY_COMPARE(cartes().size(), 2);
        for (QPushButton *carte : cartes()) {
            // Each card must be at least as wide as its layout asks, and each child at least its
            // own size hint. On failure the message names the card and the widget class.
            QVERIFY(carte->width() >= carte->layout()->totalSizeHint().width());
            for (QWidget *w : carte->findChildren<QWidget *>())
                QVERIFY2(w->width() >= w->sizeHint().width(),
                         qPrintable(carte->objectName() + u" "_s + w->metaObject()->className()));
        }
        // The locked register's release button must be visible, not just present.
        QVERIFY(tab.findChild<QPushButton *>(u"liberer_%1"_s.arg(b))->isVisible());
    }

    // The history on a 1280x720 window: the page takes the area's height, and the columns
    // give up their spare room rather than cut the last ones behind a scroll; at 900 px it
    // scrolls, each column still as wide as its header.
    void historiqueALaPlace_data() {
        QTest::addColumn<int>("largeur");
        QTest::addColumn<bool>("defile");
        QTest::newRow("1280x720") << 1280 << false;
        QTest::newRow("900x600") << 900 << true;
    }
    void historiqueALaPlace() {
        QFETCH(int, largeur);
        QFETCH(bool, defile);
        const int c = DonneesTest::caisse({.nom = u"Comptoir"_s});
        // The tab gets no period here, so these two closings dated a day ago must fall within the
        // one it starts with.
        const QString hier =
            QDateTime::currentDateTime().addDays(-1).toString(u"yyyy-MM-dd HH:mm:ss"_s);
        arret(c, hier, {{u"net"_s, 534500}, {u"cnt"_s, 534500}, {u"agent"_s, u"Mensah"_s}});
        arret(c, hier, {{u"net"_s, 364000}, {u"mob"_s, 56000}, {u"agent"_s, u"Dossou"_s}});
        connecter(u"admin"_s, c);
        ServicesPartages partages;
        partages.auth = auth.get();
        partages.parametres = parametres.get();
        partages.caisse = service.get();
        auto *ecran = new CaisseArretsScreen(partages);
        PageEncadree cadre(ecran, RegistrePages::trouver(11, 0)->cadre,
                           [largeur] { return largeur; });
        // 720 or 600 less the menu bar, as in carteSansVide.
        const int hauteur = (largeur > 1000 ? 720 : 600) - 44;
        cadre.resize(largeur, hauteur);
        // Opens the history tab before the first show, so the first layout is the history's.
        ecran->onglets()->setCurrentIndex(1);
        cadre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cadre));
        auto *tab = qobject_cast<HistoriqueArretsTab *>(ecran->contenu());
        QVERIFY(tab);
        // Both seeded closings must be listed.
        QTRY_COMPARE(tab->arrets().size(), 2);
        // The card fills the area's height: the frame height less its two margins.
        QTRY_COMPARE(cadre.carte()->height(), hauteur - 2 * CadrePage::kMarge);
        QTableWidget *t = tab->table();
        // A horizontal scroll appears only in the 900 px row.
        QTRY_COMPARE(t->horizontalScrollBar()->maximum() > 0, defile);
        // Headers are measured in bold. Every titled column must be wider than its title's advance
        // in that font.
        QFont gras = t->horizontalHeader()->font();
        gras.setBold(true);
        for (int col = 0; col < HistoriqueArretsTab::NbColonnes; ++col) {
            const QTableWidgetItem *titre = t->horizontalHeaderItem(col);
            // Columns without a title have no width to check.
            if (!titre || titre->text().isEmpty())
                continue;
            QVERIFY2(t->columnWidth(col) > QFontMetrics(gras).horizontalAdvance(titre->text()),
                     qPrintable(titre->text()));
        }
    }

    // At 900 px the history's filters wrap rather than cut the dates and the buttons.
    void filtresEntiersA900() {
        connecter(u"admin"_s, std::nullopt);
        HistoriqueArretsTab tab(*service, *parametres, *auth);
        // The width the tab gets inside a 900 px frame, once the frame's margins are taken off.
        tab.resize(900 - 2 * CadrePage::kMarge, 500);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        for (const QString &nom :
             {u"du"_s, u"au"_s, u"actualiser"_s, u"imprimerListe"_s, u"colonnes"_s}) {
            auto *b = tab.findChild<QPushButton *>(nom);
            QVERIFY(b);
            // Maps each button into the tab's coordinates. It must keep its size hint and end
            // inside the tab's width, so wrapping rather than clipping is what passes.
            const QRect r(b->mapTo(&tab, QPoint(0, 0)), b->size());
            QVERIFY2(b->width() >= b->sizeHint().width() && r.right() < tab.width(),
                     qPrintable(nom));
        }
    }

    void colonnesMasquees() {
        connecter(u"admin"_s, std::nullopt);
        // The stored list holds a duplicate and an unknown key. Loading keeps "mobile" once and
        // drops "inconnue".
        QSettings().setValue(QLatin1String(HistoriqueArretsTab::kCleColonnes),
                             QStringList{u"mobile"_s, u"mobile"_s, u"inconnue"_s});
        HistoriqueArretsTab tab(*service, *parametres, *auth);
        QCOMPARE(tab.colonnesMasquees(), QStringList{u"mobile"_s});
        QVERIFY(tab.table()->isColumnHidden(HistoriqueArretsTab::ColMobile));
        // Hiding "agent" and showing "mobile" rewrites the saved list to just "agent".
        tab._setColonneVisible(u"agent"_s, false);
        tab._setColonneVisible(u"mobile"_s, true);
        QCOMPARE(QSettings().value(QLatin1String(HistoriqueArretsTab::kCleColonnes)).toStringList(),
                 QStringList{u"agent"_s});
        // The footer hides the same columns as the table, so totals stay under their rows.
        QVERIFY(tab.pied()->isColumnHidden(HistoriqueArretsTab::ColAgent));
        QVERIFY(!tab.table()->isColumnHidden(HistoriqueArretsTab::ColMobile));
        // With six more columns hidden, the table width is pinned to a fixed figure, so a width
        // change in any remaining column shows up here.
        for (const QString &cle :
             {u"especes"_s, u"mobile"_s, u"carte"_s, u"virement"_s, u"cheque"_s, u"caisse"_s})
            tab._setColonneVisible(cle, false);
        QCOMPARE(tab._tableWidth(), 548);
    }

    // The newest active closing of each register among those listed, and who may cancel.
    void dernierActifEtDroits() {
        const int a = DonneesTest::caisse({.nom = u"A"_s});
        const int b = DonneesTest::caisse({.nom = u"B"_s});
        // Two closings on register a an hour apart and one on b, all inside the period set below.
        const int a1 = arret(a, u"2026-01-10 08:00:00"_s);
        const int a2 = arret(a, u"2026-01-10 09:00:00"_s);
        const int b1 = arret(b, u"2026-01-10 10:00:00"_s);
        connecter(u"caissier"_s, std::nullopt);
        HistoriqueArretsTab tab(*service, *parametres, *auth);
        tab.setPeriode(QDate(2026, 1, 1), QDate(2026, 1, 31));
        tab._charger();
        // A cashier with no register of their own still lists every register's closings.
        QCOMPARE(tab.arrets().size(), 3);
        QHash<int, bool> dernier;
        for (const ArretHistorique &x : tab.arrets())
            dernier.insert(x.id, tab._estDernierActif(x));
        // Only the newest active closing of each register counts as last: a2 for a and b1 for b,
        // not a1.
        QCOMPARE(dernier.value(a1), false);
        QCOMPARE(dernier.value(a2), true);
        QCOMPARE(dernier.value(b1), true);
        // A cashier who did not make it sees no cancellation.
        QStringList boutons;
        tab.ouvrirDialogDetail = [&](DialogDetailArret &d) {
            for (QPushButton *x : d.findChildren<QPushButton *>())
                boutons << x->objectName();
        };
        // These rows have no author, so this cashier did not make the closing and gets no cancel
        // button.
        tab._ouvrirDetail(tab.arrets().first());
        QCOMPARE(boutons, (QStringList{u"fermer"_s, u"reimprimer"_s}));
    }

    // A closing of the old program, newest of its register, as the legacy import stores it (its
    // legacy reference, or, from a run before that reference was kept, its marker and no
    // author): its detail says it is never cancelled and offers no cancellation, and the
    // history's cancellation is refused with that reason all the same. This program's closing
    // after it is cancelled as ever. The register then expects what its drawer holds.
    void arretDeLAncienLogiciel_data() {
        QTest::addColumn<QString>("origine"); // "reference", "marqueur", "programme"
        QTest::newRow("the old program's closing") << u"reference"_s;
        QTest::newRow("one an earlier run stored without its reference") << u"marqueur"_s;
        QTest::newRow("this program's closing after it") << u"programme"_s;
    }
    void arretDeLAncienLogiciel() {
        QFETCH(QString, origine);
        const QString refus = u"Cette clôture vient de l'ancien logiciel : elle ne s'annule pas."_s;
        const int c = DonneesTest::caisse({.nom = u"Caisse 1"_s});
        const int moi = connecter(u"admin"_s, c);
        // A legacy sale, counted by the old program's closing.
        sql(u"INSERT INTO folios (caisse_id, montant_especes, created_at, ref_import) "
            "VALUES (:c, 2000, '2026-01-10 07:00:00', 'hv:A1C1')"_s,
            {{u"c"_s, c}});
        // The notes hold the import marker. The row has no cree_par, so it has no author in any
        // case.
        const int ancien = arret(c, u"2026-01-10 08:00:00"_s,
                                 {{u"net"_s, 2000},
                                  {u"cnt"_s, 2000},
                                  {u"agent"_s, u"Moussa"_s},
                                  {u"notes"_s, u"Import KORVANEL — Vendeur: Moussa"_s}});
        // The "marqueur" case keeps only the notes marker, with no import reference.
        if (origine != u"marqueur"_s)
            sql(u"UPDATE caisses_arrets SET ref_import = 'ac:01/10/2026' WHERE id = :id"_s,
                {{u"id"_s, ancien}});
        // cible is the closing the test tries to cancel. tient is the cash the register should
        // then expect.
        int cible = ancien;
        double tient = 0;
        if (origine == u"programme"_s) {
            // A sale and a closing both made by the session user after the old closing. Cancelling
            // that closing leaves the 3000 sale uncovered, hence tient = 3000.
            sql(u"INSERT INTO folios (caisse_id, cree_par, montant_especes, created_at) "
                "VALUES (:c, :u, 3000, '2026-01-10 09:00:00')"_s,
                {{u"c"_s, c}, {u"u"_s, moi}});
            cible = arret(c, u"2026-01-10 10:00:00"_s, {{u"net"_s, 3000}, {u"cnt"_s, 3000}});
            sql(u"UPDATE caisses_arrets SET cree_par = :u WHERE id = :id"_s,
                {{u"u"_s, moi}, {u"id"_s, cible}});
            tient = 3000;
        }
        HistoriqueArretsTab tab(*service, *parametres, *auth);
        tab.setPeriode(QDate(2026, 1, 1), QDate(2026, 1, 31));
        // Reloads the tab and finds the closing by id, aborting the run if it is missing. It
        // returns the closing with its buttons' names, followed by the text of the
        // "arretDefinitif" label when the detail shows one.
        const auto detail = [&](int id) {
            tab._charger();
            std::optional<ArretHistorique> a;
            for (const ArretHistorique &x : tab.arrets())
                if (x.id == id)
                    a = x;
            if (!a)
                qFatal("arrêt %d absent de l'historique", id);
            QStringList vu;
            tab.ouvrirDialogDetail = [&](DialogDetailArret &d) {
                for (QPushButton *b : d.findChildren<QPushButton *>())
                    vu << b->objectName();
                if (const QLabel *l = d.findChild<QLabel *>(u"arretDefinitif"_s))
                    vu << l->text();
            };
            tab._ouvrirDetail(*a);
            return std::pair(*a, vu);
        };
        const auto [a, vu] = detail(cible);
        // Whichever closing is targeted is the newest active one of its register.
        QVERIFY(tab._estDernierActif(a));
        tab.confirmer = [](const DialogConfirmation::Question &) { return true; };
        // Calls the cancellation directly, as the history would, so the refusal is checked outside
        // the detail dialog as well.
        tab._confirmerAnnulation(a);
        const QString statut =
            valeur(u"SELECT statut FROM caisses_arrets WHERE id = :id"_s, {{u"id"_s, cible}})
                .toString();
        if (origine == u"programme"_s) {
            QCOMPARE(vu, (QStringList{u"fermer"_s, u"annulerArret"_s, u"reimprimer"_s}));
            QCOMPARE(snack(&tab), u"Arrêt annulé."_s);
            QCOMPARE(statut, u"annule"_s);
            // The old program's closing, newest again, is not offered.
            QCOMPARE(detail(ancien).second, (QStringList{u"fermer"_s, u"reimprimer"_s, refus}));
        } else {
            QCOMPARE(vu, (QStringList{u"fermer"_s, u"reimprimer"_s, refus}));
            QCOMPARE(snack(&tab), refus);
            QCOMPARE(statut, u"actif"_s);
        }
        // Exactly one cancellation, and only in the "programme" row.
        QCOMPARE(valeur(u"SELECT COUNT(*) FROM caisses_arrets WHERE statut = 'annule'"_s).toInt(),
                 origine == u"programme"_s ? 1 : 0);
        // In the legacy rows nothing follows the old closing, so the expected cash is 0. In the
        // "programme" row the cancelled closing leaves the 3000 sale.
        QCOMPARE(service->getCaisseArret(c)->netEspeces(), tient);
    }

    // The detail's gaps come from the stored figures: cash against the expected net cash.
    void detailEcarts() {
        ArretHistorique a;
        a.id = 7;
        // A net of 10000 with 12000 system cash and 10000 counted gives a cash gap of +0. That
        // holds only if cash is compared with the 10000 net, not the 12000. Mobile 400 counted
        // against 500 gives -100.
        a.netSysteme = 10000;
        a.sysEspeces = 12000;
        a.cntEspeces = 10000;
        a.sysMobile = 500;
        a.cntMobile = 400;
        a.agentNom = u"Koffi"_s;
        DialogDetailArret d(a, true, false);
        QStringList ecarts;
        for (QLabel *l : d.findChildren<QLabel *>(u"ecart"_s))
            ecarts << l->text().replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' ');
        QCOMPARE(ecarts, (QStringList{u"+0 FCFA"_s, u"-100 FCFA"_s, u"+0 FCFA"_s, u"+0 FCFA"_s}));
        QVERIFY(d.findChild<QWidget *>(u"puceAgent"_s));
        // No register name means no register chip, and empty notes mean no notes label.
        QVERIFY(!d.findChild<QWidget *>(u"puceCaisse"_s));
        QVERIFY(!d.findChild<QPushButton *>(u"annulerArret"_s));
        QVERIFY(!d.findChild<QLabel *>(u"notes"_s));
    }

    // The detail takes its content's height within the window it opens over: whole on a
    // tall window, the window's height less its margins on a laptop's, never a few lines.
    void detailALaHauteurDeLaFenetre_data() {
        QTest::addColumn<int>("hauteur");
        QTest::newRow("1280x720") << 720;
        QTest::newRow("écran haut") << 1400;
    }
    void detailALaHauteurDeLaFenetre() {
        QFETCH(int, hauteur);
        ArretHistorique a;
        a.id = 2;
        a.netSysteme = 364000;
        a.sysEspeces = 298500;
        a.cntEspeces = 297000;
        a.sysMobile = 56000;
        a.cntMobile = 56000;
        a.agentNom = u"Dossou"_s;
        a.caisseNom = u"Comptoir"_s;
        a.notes = u"Billet de 10 000 manquant, signalé au gérant."_s;
        QWidget fenetre;
        fenetre.resize(1280, hauteur);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        DialogDetailArret d(a, true, false, &fenetre);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto *defile = d.findChild<QScrollArea *>();
        QVERIFY(defile);
        // Either the content fits without scrolling, or the dialog is the window height less 48.
        // QTRY waits for the layout to settle.
        QTRY_VERIFY(defile->verticalScrollBar()->maximum() == 0 || d.height() == hauteur - 48);
        // In either case the dialog never exceeds the window it opens over.
        QVERIFY(d.height() <= hauteur);
        if (hauteur > 1000)
            QCOMPARE(defile->verticalScrollBar()->maximum(), 0);
    }

    void documentArret_data() {
        QTest::addColumn<bool>("grand");
        QTest::addColumn<double>("largeur");
        // grand selects the A4 document. Otherwise the A5 width is expected.
        QTest::newRow("A4") << true << 595.0;
        QTest::newRow("A5") << false << 419.0;
    }
    void documentArret() {
        QFETCH(bool, grand);
        QFETCH(double, largeur);
        ArretSnapshot s;
        // 5000 of folio cash plus 10000 of transfers gives the 15000 net. The 5000 counted against
        // 5000 expected gives +0.
        s.data.folioEspeces = 5000;
        s.data.virement = 10000;
        s.especes = 5000;
        s.date = QDateTime(QDate(2026, 3, 2), QTime(18, 5));
        ConfigCave cave;
        cave.nom = u"Cave Test"_s;
        cave.ville = u"Lomé"_s;
        const QByteArray pdf = ArretPdf::arret(s, cave, grand);
        PdfLu lu(pdf);
        QCOMPARE(lu.pages(), 1);
        QCOMPARE(qRound(lu.taille(0).width()), qRound(largeur + (grand ? 0.28 : 0.53)));
        const QString t = texte(pdf);
        QVERIFY(t.contains(u"CAVE TEST"_s));
        QVERIFY(!t.contains(u"Lomé"_s)); // no address: no address line
        // No agent was set, so the agent line shows a dash.
        QVERIFY(t.contains(u"Agent : -"_s));
        QVERIFY(t.contains(u"Date : 02/03/2026 18:05"_s));
        QVERIFY(t.contains(u"+0 FCFA"_s));
        // Without notes the NOTES section is left out.
        QVERIFY(!t.contains(u"NOTES"_s));
        QVERIFY(t.contains(u"15000 FCFA"_s)); // the net total, transfers included
    }

    void listeUneLigne() {
        ArretHistorique a;
        a.createdAt = QDateTime(QDate(2026, 3, 2), QTime(18, 5));
        a.netSysteme = 3000;
        a.cntEspeces = 3000;
        // 3000 of net plus 1000 of transfers gives 4000 on both the system and the counted side,
        // each appearing in the row and in the totals.
        a.sysVirement = 1000;
        a.sysEspeces = 3500;
        const QString t = texte(HistoriqueArretsPdf::liste({a}, QDate(2026, 3, 1),
                                                           QDate(2026, 3, 31), ConfigCave(), true));
        // The period line comes from the two dates passed, not from the rows.
        QVERIFY(t.contains(u"Du 01/03/2026 au 31/03/2026"_s));
        QVERIFY(t.contains(u"02/03/2026 18:05"_s));
        QCOMPARE(t.count(u"3500"_s), 2); // the row and the totals
        QCOMPARE(t.count(u"4000"_s), 4); // system and counted totals, transfers on both sides
        QVERIFY(t.contains(u"+0"_s));
        QCOMPARE(t.count(u"-"_s) >= 2, true);
    }
};

// Creates the application and runs every private slot in declaration order, with init() before
// each row.
QTEST_MAIN(TestCaisseArretsEcran)
#include "test_caisse_arrets_ecran.moc"
