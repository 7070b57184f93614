// The stock page against the real server: tabs per right, products created and edited
// through their forms, the super administrator's stock correction, the inventory driven
// from the screen and the current stock's filters.

#include "core/theme/app_theme.h"
#include "core/utils/mot_de_passe.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/champ_nombre.h"
#include "core/widgets/champ_texte.h"
#include "core/widgets/ecran_en_construction.h"
#include "core/widgets/entete_cases.h"
#include "core/widgets/snack_bar.h"
#include "models/base/row_reader.h"
#include "screens/stock/defectueux_tab.h"
#include "screens/stock/dialog_form_mouvement.h"
#include "screens/stock/dialog_saisie_inventaire.h"
#include "screens/stock/dialog_tracabilite.h"
#include "screens/stock/inventaires_tab.h"
#include "screens/stock/ligne_edition_produit.h"
#include "screens/stock/nouveau_produit_screen.h"
#include "screens/stock/stock_actuel_tab.h"
#include "screens/stock/stock_screen.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/parametres/parametres_service.h"
#include "support/donnees_test.h"
#include "support/etat_base.h"
#include "support/test_database.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The plain password of every test user; initTestCase hashes it once, and each user created by
// connecter stores that hash, so signing in with this text succeeds.
const QString kMotDePasse = u"secret1"_s;

// The shared test database service; every helper below reads through it, so assertions see the
// rows the screen itself wrote rather than the screen's cached lists.
DatabaseService &db() {
    return TestDatabase::service();
}

// Inserts one product through DonneesTest with the unit "unité" and returns its id; the minimum,
// category and standard price default to 0, "biere" and 0. For example, produit("Juste", 5, 5)
// gives a stock equal to its minimum, which the screen counts as an alert.
int produit(const QString &nom, double stock, double minimum = 0, const QString &cat = u"biere"_s,
            double pv = 0) {
    return DonneesTest::produit({.nom = nom,
                                 .categorie = cat,
                                 .unite = u"unité"_s,
                                 .stock = stock,
                                 .stockMinimum = minimum,
                                 .pvStandard = pv});
}

// Reads the product's stored row directly, bypassing the screen, so checks see what a save really
// wrote; first() expects the id to exist.
Row ligneProduit(int id) {
    return db().query(u"SELECT * FROM tarifs WHERE id = :id"_s, {{u"id"_s, id}}).first();
}

// The stored stock_actuel read as a real, so fractional figures such as 12.5 or 8.5 compare
// exactly.
double stock(int id) {
    return RowReader::real(ligneProduit(id), u"stock_actuel"_s);
}

// Every stock movement of one product in insertion order, so index 0 is the first movement
// recorded for it.
QList<Row> journal(int id) {
    return db()
        .query(u"SELECT * FROM mouvements_stock WHERE boisson_id = :id ORDER BY id"_s,
               {{u"id"_s, id}})
        .rows;
}

// The text of the last SnackBar found among the widget's descendants, or an empty string when
// there is none; tests compare against an empty string to prove a screen stayed silent.
QString snack(const QWidget *ecran) {
    const auto bars = ecran->findChildren<SnackBar *>();
    return bars.isEmpty() ? QString() : bars.last()->texte();
}

// The texts of the labels of `w` that the user sees, widgets on their way out left aside.
QStringList textesDe(QWidget *w) {
    // Deleted-later widgets (an editor just closed, a replaced view) would otherwise still be
    // found by findChildren and their old texts counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList textes;
    // isVisibleTo(w) is used instead of isVisible, so the check works even when w itself is not
    // shown on screen, while labels hidden inside w are still left out.
    for (const QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisibleTo(w))
            textes << l->text();
    return textes;
}

// The bar holds only the tabs the signed-in user may see, in bar order, so comparing this list
// checks both which tabs appear and their order.
QStringList labelsOnglets(const StockScreen &s) {
    QStringList l;
    for (int i = 0; i < s.onglets()->count(); ++i)
        l << s.onglets()->tabText(i);
    return l;
}

} // namespace

// The Qt Test fixture: each private slot is one test, and init and cleanup run around every one of
// them on an emptied database with nobody signed in.
class TestStockScreen : public QObject {
    Q_OBJECT

    QString hash;
    // Built once in initTestCase on the test database and kept for the whole run; only its sign-in
    // state is reset between tests.
    std::unique_ptr<Services> racine;
    // The composition root's own: its services act in the name of whoever signs in there.
    AuthService *auth = nullptr;

    // Creates the user u_<role> with the shared hash and signs it in. An empty permissions string
    // stores no permissions value at all (nullopt), not an empty list. A failed sign-in stops the
    // run with qFatal, because every later check depends on it.
    void connecter(const QString &role, const QString &permissions = QString()) {
        const QString login = u"u_"_s + role;
        DonneesTest::utilisateur(
            {.login = login,
             .role = role,
             .hashMotDePasse = hash,
             .permissions = permissions.isEmpty() ? std::nullopt : std::optional(permissions)});
        const Resultat r = auth->connecter(login, kMotDePasse);
        if (!r.success)
            qFatal("sign-in failed: %s", qPrintable(r.message));
    }

    // Each screen gets the root's shared services, with auth replaced by the fixture's signed-in
    // service. It is sized so that every table column is laid out, and confirmer answers yes, so
    // no modal question blocks a test; tests that count or read questions replace confirmer.
    std::unique_ptr<StockScreen> ecran(int onglet = 0) {
        ServicesPartages services = racine->partages();
        services.auth = auth;
        auto s = std::make_unique<StockScreen>(services, onglet);
        s->resize(1300, 800);
        s->confirmer = [](const DialogConfirmation::Question &) { return true; };
        return s;
    }

    // Two alerts (one out of stock), two in stock, four categories.
    void quatreProduits() {
        produit(u"Château"_s, 12, 2, u"vin"_s, 1500);
        // Stock equal to its minimum: an alert but not out of stock.
        produit(u"Eau minérale"_s, 5, 5, u"eau"_s);
        // Zero stock, a minimum of 0 and an empty category: counted both as an alert and as out of
        // stock, and sorted first because its category code is empty.
        produit(u"Vide"_s, 0, 0, u""_s);
        // A fractional stock above its minimum: counted as in stock.
        produit(u"Fanta"_s, 2.5, 1, u"jus"_s);
    }

private slots:
    // Runs once for the whole run: theme, a database prepared under its own name, a single hash of
    // the password, and the services root over that database.
    void initTestCase() {
        AppTheme::light().apply();
        TestDatabase::preparer(u"stock_screen"_s);
        hash = MotDePasse::hacher(kMotDePasse);
        racine = std::make_unique<Services>(db());
    }

    // Before each test: all tables emptied, cave 1 inserted again, auth rebound to the root's
    // service and signed out, so no user or row carries over from the previous test.
    void init() {
        TestDatabase::vider();
        db().query(u"INSERT INTO caves (id, nom) VALUES (1, 'Cave du Port')"_s);
        auth = &racine->auth();
        auth->deconnecter();
    }

    // Pending deleteLater calls from the test's widgets are flushed first, so they run while the
    // services and the session they use still exist.
    void cleanup() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auth->deconnecter();
    }

    // Each row gives the permission list, the tab asked for at construction, the labels expected
    // in the bar and the bar position expected to be current.
    void tabsFollowTheRights_data() {
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<int>("ongletInitial");
        QTest::addColumn<QStringList>("onglets");
        QTest::addColumn<int>("selection");
        QTest::newRow("none granted: Stock alone")
            << u"[12]"_s << 3 << QStringList{u"Stock"_s} << 0;
        // The requested tab 6 is the last of the two visible tabs, so it ends up at bar position
        // 1.
        QTest::newRow("1004 and 1012, tab 6")
            << u"[10, 1004, 1012]"_s << 6 << QStringList{u"Mouvements"_s, u"Journal des retraits"_s}
            << 1;
        // A hidden tab requested at construction falls back to the first visible tab, bar position
        // 0.
        QTest::newRow("1004 and 1012, hidden tab 0")
            << u"[10, 1004, 1012]"_s << 0 << QStringList{u"Mouvements"_s, u"Journal des retraits"_s}
            << 0;
        // With every tab visible, tab number and bar position coincide: tab 2 is Inventaire at
        // position 2.
        QTest::newRow("every tab") << u"[10, 1001, 1002, 1003, 1004, 1005, 1006, 1012]"_s << 2
                                   << QStringList{u"Stock"_s,
                                                  u"Retrait défectueux"_s,
                                                  u"Inventaire"_s,
                                                  u"Mouvements"_s,
                                                  u"Compte Emballage"_s,
                                                  u"Flux boissons"_s,
                                                  u"Journal des retraits"_s}
                                   << 2;
    }
    void tabsFollowTheRights() {
        QFETCH(QString, permissions);
        QFETCH(int, ongletInitial);
        QFETCH(QStringList, onglets);
        QFETCH(int, selection);
        connecter(u"gerant"_s, permissions);
        auto s = ecran(ongletInitial);
        QCOMPARE(labelsOnglets(*s), onglets);
        QCOMPARE(s->onglets()->currentIndex(), selection);
        // A later tab request moves to a visible tab and ignores a hidden one.
        s->setOnglet(s->tabsVisibles().last());
        // tabsVisibles() yields the screen's tab numbers, not bar positions; its last entry must
        // land on the bar's last position.
        QCOMPARE(s->onglets()->currentIndex(), onglets.size() - 1);
        // 42 matches no tab, so the current index must not move.
        s->setOnglet(42);
        QCOMPARE(s->onglets()->currentIndex(), onglets.size() - 1);
    }

    // The red badge counts alerts on tab 0; creating an inventory gives the badge at bar position
    // 2 a count of 1 and shows a creation message.
    void badgesCountAlertsAndOpenInventories() {
        connecter(u"admin"_s);
        produit(u"Zéro"_s, 0, 0);  // 0 at a minimum of 0: alert
        produit(u"Juste"_s, 5, 5); // at its minimum: alert
        produit(u"Large"_s, 9, 2);
        auto s = ecran();
        QCOMPARE(s->nbAlertes(), 2);
        auto *badge = qobject_cast<QLabel *>(s->onglets()->tabButton(0, QTabBar::RightSide));
        QVERIFY(badge);
        QCOMPARE(badge->text(), u"2"_s);
        // Called directly, without any dialog; confirmer already answers yes.
        s->_creerInventaire();
        QCOMPARE(s->nbEnCours(), 1);
        auto *orange = qobject_cast<QLabel *>(s->onglets()->tabButton(2, QTabBar::RightSide));
        QCOMPARE(orange->text(), u"1"_s);
        QCOMPARE(snack(s.get()), u"Inventaire créé — saisissez les quantités comptées"_s);
    }

    // "unite" is the unit stored, or for a refused price the message under its field.
    void newProductFormReadsAndSaves_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("prix");
        QTest::addColumn<bool>("emballage");
        QTest::addColumn<bool>("enregistre");
        QTest::addColumn<double>("pvAttendu");
        QTest::addColumn<QString>("unite");
        // The form's own message when nothing is saved.
        QTest::addColumn<QString>("refus");
        // Blanks around the name are trimmed before storing, and a comma is read as the decimal
        // point: "2,5" becomes 2.5.
        QTest::newRow("comma decimal")
            << u"  Castel  "_s << u"2,5"_s << false << true << 2.5 << u"unité"_s << QString();
        // Choosing the packaging stores its name "Casier 24" as the unit; the grouping blank in "1
        // 500" is dropped, giving 1500.
        QTest::newRow("grouping blanks")
            << u"Flag"_s << u"1 500"_s << true << true << 1500.0 << u"Casier 24"_s << QString();
        // The narrow no-break space, which the table itself uses for grouping, is accepted in the
        // same way as an ordinary blank.
        QTest::newRow("narrow no-break blank") << u"Guinness"_s << u"1\u202F500"_s << false << true
                                               << 1500.0 << u"unité"_s << QString();
        // An empty price field is stored as 0, not refused.
        QTest::newRow("empty is 0")
            << u"Eau"_s << u""_s << false << true << 0.0 << u"unité"_s << QString();
        // The field refuses these itself: nothing reaches the service.
        QTest::newRow("negative price refused")
            << u"Avoir"_s << u"-3"_s << false << false << 0.0
            << u"Le prix ne peut pas être négatif"_s << QString();
        // Twenty digits are refused as too large before anything reaches the service.
        QTest::newRow("20 digits refused") << u"Avoir"_s << u"12345678901234567890"_s << false
                                           << false << 0.0 << u"Nombre trop grand"_s << QString();
        QTest::newRow("letters refused")
            << u"Coca"_s << u"abc"_s << false << false << 0.0 << u"Nombre invalide"_s << QString();
        // A point and a comma together are refused instead of being read one way or the other.
        QTest::newRow("point and comma refused") << u"Fanta"_s << u"1.2,5"_s << false << false
                                                 << 0.0 << u"Nombre invalide"_s << QString();
        // The price is valid here, so the refusal comes from the form's own snack and not from a
        // field; the unit column is left empty.
        QTest::newRow("blank name refused") << u"   "_s << u"100"_s << false << false << 0.0
                                            << QString() << u"La désignation est obligatoire"_s;
    }
    void newProductFormReadsAndSaves() {
        QFETCH(QString, nom);
        QFETCH(QString, prix);
        QFETCH(bool, emballage);
        QFETCH(bool, enregistre);
        QFETCH(double, pvAttendu);
        QFETCH(QString, unite);
        connecter(u"admin"_s);
        // This packaging row is the one that emballage_id must reference when the combo's second
        // entry is chosen.
        const int casier = static_cast<int>(
            db().query(u"INSERT INTO emballages (nom, type, valeur) VALUES ('Casier 24', "
                       "'emballage', 1000)"_s)
                .lastInsertId);
        auto s = ecran();
        // The form saves through the screen's _saveProduit, so a created product shows up in the
        // screen's list and message, not only in the database.
        NouveauProduitScreen form(s->emballages(), QString(),
                                  [&](const SaisieProduit &p) { return s->_saveProduit(p); });
        // ferme records the flag of fermer; it stays false if the form closes without creating or
        // does not close at all.
        bool ferme = false;
        connect(&form, &NouveauProduitScreen::fermer, &form, [&](bool cree) { ferme = cree; });
        form.findChild<ChampTexte *>(u"designation"_s)->setTexte(nom);
        form.findChild<ChampNombre *>(u"pv"_s)->setTexte(prix);
        // A special price is typed in every row, so each save must also store 1250.68.
        form.findChild<ChampNombre *>(u"pv1"_s)->setTexte(u"1250,68"_s);
        if (emballage)
            form.findChild<QComboBox *>(u"emballage"_s)->setCurrentIndex(1);
        QTest::mouseClick(form.findChild<QPushButton *>(u"creer"_s), Qt::LeftButton);

        const QList<Row> rows = db().query(u"SELECT * FROM tarifs"_s).rows;
        QCOMPARE(ferme, enregistre);
        QCOMPARE(rows.size(), enregistre ? 1 : 0);
        // For refused rows, refus is the form's snack; when it is empty the refusal must instead
        // sit under the price field, with the text given in the unite column.
        if (!enregistre) {
            QFETCH(QString, refus);
            QCOMPARE(snack(&form), refus);
            if (refus.isEmpty())
                QCOMPARE(form.findChild<ChampNombre *>(u"pv"_s)->erreur(), unite);
            return;
        }
        const Row &r = rows.first();
        QCOMPARE(RowReader::text(r, u"nom"_s), nom.trimmed());
        // The form's category is left untouched, so its default "biere" is stored.
        QCOMPARE(RowReader::text(r, u"categorie"_s), u"biere"_s);
        QCOMPARE(RowReader::real(r, u"pv_standard"_s), pvAttendu);
        QCOMPARE(RowReader::real(r, u"pv_special1"_s), 1250.68);
        QCOMPARE(RowReader::real(r, u"stock_actuel"_s), 0.0);
        QCOMPARE(RowReader::text(r, u"unite"_s), unite);
        QCOMPARE(RowReader::intOrNone(r, u"emballage_id"_s),
                 emballage ? std::optional<int>(casier) : std::nullopt);
        QCOMPARE(snack(s.get()), u"Boisson créée"_s);
        QCOMPARE(s->produits().size(), 1);
    }

    // The toolbar button opens a modal dialog, so the check runs from a zero-delay timer that
    // fires inside the dialog's loop: it finds the visible QDialog holding the form, checks its
    // size and validates.
    void newProductDialogFromTheToolbar() {
        connecter(u"admin"_s);
        auto s = ecran();
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        bool vu = false;
        QTimer::singleShot(0, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *f = w->findChild<NouveauProduitScreen *>();
                    f && qobject_cast<QDialog *>(w) && w->isVisible()) {
                    vu = true;
                    QCOMPARE(w->size(), QSize(640, 560));
                    f->findChild<ChampTexte *>(u"designation"_s)->setTexte(u"Tonic"_s);
                    f->_valider();
                }
        });
        // click() returns only once the dialog's loop has ended; vu then proves that the timer
        // actually found the form.
        s->stockActuelTab()->findChild<QPushButton *>(u"nouveauProduit"_s)->click();
        QVERIFY(vu);
        QCOMPARE(s->produits().size(), 1);
        QCOMPARE(s->produits().first().nom, u"Tonic"_s);
        QCOMPARE(snack(s.get()), u"Boisson créée"_s);
    }

    // The packaging types unread: the Stock tab does not list its products as holding none;
    // it says why in place of its rows. The new product form shows the failure where the types
    // are offered and creates nothing: the product would be stored without its packaging.
    void emballagesIllisibles() {
        connecter(u"admin"_s);
        // A product that uses the packaging, so a Stock tab that is empty afterwards shows the
        // failure was not hidden as "no products".
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        DonneesTest::produit({.nom = u"Castel"_s, .stock = 5, .emballageId = casier});
        // panne is kept alive until the end of the test; from here on, the service's read of the
        // packaging types reports a failure, and its message echec is the text the screens must
        // show.
        const auto panne = EtatBase::lectureEntiereEnPanne(u"emballages"_s);
        const QString echec = racine->parametres().getEmballages().message;
        QVERIFY(!echec.isEmpty());
        auto s = ecran();
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        StockActuelTab *tab = s->stockActuelTab();
        // No rows at all rather than products listed without their packaging.
        QCOMPARE(tab->table()->model()->rowCount(), 0);
        QVERIFY(textesDe(tab).contains(echec));

        QStringList textes;
        QString refus;
        // The same timer technique as the toolbar test; the dialog is closed with its own button,
        // since a refused validation leaves it open.
        QTimer::singleShot(0, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *f = w->findChild<NouveauProduitScreen *>();
                    f && qobject_cast<QDialog *>(w) && w->isVisible()) {
                    textes = textesDe(f);
                    f->findChild<ChampTexte *>(u"designation"_s)->setTexte(u"Tonic"_s);
                    f->_valider();
                    refus = snack(f);
                    f->findChild<QToolButton *>(u"fermer"_s)->click();
                }
        });
        tab->findChild<QPushButton *>(u"nouveauProduit"_s)->click();
        // The form prefixes the service's message both in its packaging area and in its refusal.
        const QString attendu = u"Emballages non lus : "_s + echec;
        QVERIFY2(textes.contains(attendu), qPrintable(textes.join(u" | "_s)));
        QCOMPARE(refus, attendu);
        // Only the Castel row created before remains: Tonic was not stored.
        QCOMPARE(db().query(u"SELECT id FROM tarifs"_s).rows.size(), 1);
    }

    // The edit row with the keyboard: Enter in any of its fields saves it; an empty name and
    // numbers its columns cannot hold are refused under their fields, and nothing is sent.
    void editRowEnterSavesAndRefusesUnderTheFields() {
        connecter(u"admin"_s);
        const int id = produit(u"Castel"_s, 10, 2, u"biere"_s, 1000);
        auto s = ecran();
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        StockActuelTab *tab = s->stockActuelTab();
        // The line edit of the edit row's numeric column n, found by its object name champ_<n>,
        // where n is a LigneEditionProduit column value.
        const auto champ = [tab](int n) {
            return tab->table()->findChild<ChampNombre *>(u"champ_%1"_s.arg(n))->edit();
        };
        // Replaces a field's content through real key events, so the field's own key handling and
        // validation run just as they do for a user.
        const auto retaper = [](QLineEdit *e, const QString &texte) {
            e->setFocus();
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Backspace);
            QTest::keyClicks(e, texte);
        };

        // Opening the editor also sets saisieEnCours on the screen, which the next line checks.
        tab->_startEditing(s->produits().first());
        // A row being edited keeps the page when the server comes back, until it is saved.
        QVERIFY(s->property("saisieEnCours").toBool());
        retaper(champ(LigneEditionProduit::Prix), u"1200"_s);
        // Return in the price field saves the whole row, closes the editor and clears
        // saisieEnCours.
        QTest::keyClick(champ(LigneEditionProduit::Prix), Qt::Key_Return);
        QVERIFY(!tab->editingId());
        QVERIFY(!s->property("saisieEnCours").toBool());
        QCOMPARE(RowReader::real(ligneProduit(id), u"pv_standard"_s), 1200.0);
        // Deletes the closed editor's widgets, so the next findChild gets the new editor's fields
        // and not the old ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        tab->_startEditing(s->produits().first());
        auto *nom = tab->table()->findChild<QLineEdit *>(u"editNom"_s);
        retaper(nom, QString());
        // Keypad Enter also submits; with an empty name the row stays open and the stored name is
        // unchanged.
        QTest::keyClick(nom, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(tab->editingId(), std::optional<int>(id));
        QCOMPARE(tab->edition()->erreurNom(), u"La désignation est obligatoire"_s);
        QCOMPARE(RowReader::text(ligneProduit(id), u"nom"_s), u"Castel"_s);

        // Typing a name clears its error at once, before any new save attempt.
        QTest::keyClicks(nom, u"Castel Beer"_s);
        QCOMPARE(tab->edition()->erreurNom(), QString());
        // Two figures the columns cannot hold, then Return: neither they nor the new name reach
        // the database.
        retaper(champ(LigneEditionProduit::Min), u"12345678901234567890"_s);
        retaper(champ(LigneEditionProduit::Special1), u"-250"_s);
        QTest::keyClick(champ(LigneEditionProduit::Special1), Qt::Key_Return);
        QCOMPARE(tab->editingId(), std::optional<int>(id));
        const auto erreur = [tab](int n) {
            return tab->table()->findChild<ChampNombre *>(u"champ_%1"_s.arg(n))->erreur();
        };
        QCOMPARE(erreur(LigneEditionProduit::Min), u"Nombre trop grand"_s);
        QCOMPARE(erreur(LigneEditionProduit::Special1), u"Le prix ne peut pas être négatif"_s);
        const Row r = ligneProduit(id);
        QCOMPARE(RowReader::text(r, u"nom"_s), u"Castel"_s);
        QCOMPARE(RowReader::real(r, u"stock_minimum"_s), 2.0);
        QCOMPARE(RowReader::real(r, u"pv_special1"_s), 0.0);
        QCOMPARE(snack(s.get()), u"Boisson modifiée"_s); // from the first save only
    }

    // A manager edits a row: the stock is shown, never written, and untouched fields
    // keep what is stored (a category outside the list, a price with cents, the unit).
    void editingARowSavesOnlyWhatChanged() {
        connecter(u"gerant"_s);
        // The category "autre" is outside the list and the price has cents; unit and special price
        // 2 are then set directly in SQL, outside the form's defaults.
        const int id = produit(u"Castel"_s, 10, 2, u"autre"_s, 1250.68);
        db().query(u"UPDATE tarifs SET unite = 'bouteille', pv_special2 = 300 WHERE id = :id"_s,
                   {{u"id"_s, id}});
        auto s = ecran();
        StockActuelTab *tab = s->stockActuelTab();
        tab->_startEditing(s->produits().first());
        // Column 1 of row 0 now holds an editor widget; for a manager the stock appears only as
        // the read-only label stockLecture, with no numeric field.
        QVERIFY(tab->table()->indexWidget(tab->table()->model()->index(0, 1)));
        QVERIFY(tab->table()->findChild<QLabel *>(u"stockLecture"_s));
        // The stored price is shown with a point and not rounded, so saving without touching it
        // writes back the same 1250.68.
        QCOMPARE(tab->edition()->texte(LigneEditionProduit::Prix), u"1250.68"_s);

        // Saving with nothing changed still closes the editor and shows the "modified" message,
        // and every stored value stays as it was.
        tab->_saveEditing(id);
        QVERIFY(!tab->editingId());
        Row r = ligneProduit(id);
        QCOMPARE(RowReader::text(r, u"categorie"_s), u"autre"_s);
        QCOMPARE(RowReader::real(r, u"pv_standard"_s), 1250.68);
        QCOMPARE(RowReader::text(r, u"unite"_s), u"bouteille"_s);
        QCOMPARE(snack(s.get()), u"Boisson modifiée"_s);

        // Real changes: name, category, a price with a decimal comma, an emptied price.
        tab->_startEditing(s->produits().first());
        LigneEditionProduit *e = tab->edition();
        e->setNom(u"  Castel Beer "_s);
        e->setCategorie(u"vin"_s);
        // "1 300,5" loses its grouping blank and takes its comma as a decimal point, giving
        // 1300.5; the emptied special price 2 is stored as 0.
        e->setTexte(LigneEditionProduit::Prix, u"1 300,5"_s);
        e->setTexte(LigneEditionProduit::Special2, QString());
        tab->_saveEditing(id);
        r = ligneProduit(id);
        QCOMPARE(RowReader::text(r, u"nom"_s), u"Castel Beer"_s);
        QCOMPARE(RowReader::text(r, u"categorie"_s), u"vin"_s);
        QCOMPARE(RowReader::real(r, u"pv_standard"_s), 1300.5);
        QCOMPARE(RowReader::real(r, u"pv_special2"_s), 0.0);
        // No stock change and no movement row: a manager's edit never writes the stock.
        QCOMPARE(stock(id), 10.0);
        QVERIFY(journal(id).isEmpty());

        // An unreadable figure is refused under its field and the editor stays open.
        tab->_startEditing(s->produits().first());
        // Removes the previous editor's widgets, so the field lookups below find only the new
        // row's.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tab->edition()->setTexte(LigneEditionProduit::Min, u"douze"_s);
        tab->_saveEditing(id);
        QCOMPARE(tab->editingId(), std::optional<int>(id));
        // The field found as champ_0 is the one expected to hold the Min error.
        QCOMPARE(tab->table()->findChild<ChampNombre *>(u"champ_0"_s)->erreur(),
                 u"Nombre invalide"_s);
        // The refused "douze" left the stored minimum at 2.
        QCOMPARE(RowReader::real(ligneProduit(id), u"stock_minimum"_s), 2.0);
        // The row's own buttons: cancel closes the editor, the tick saves.
        QTest::mouseClick(tab->table()->findChild<QToolButton *>(u"annuler"_s), Qt::LeftButton);
        QVERIFY(!tab->editingId());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tab->_startEditing(s->produits().first());
        tab->edition()->setTexte(LigneEditionProduit::Min, u"4"_s);
        // The tick button saves like Enter does: the editor closes and the minimum becomes 4.
        QTest::mouseClick(tab->table()->findChild<QToolButton *>(u"enregistrer"_s), Qt::LeftButton);
        QVERIFY(!tab->editingId());
        QCOMPARE(RowReader::real(ligneProduit(id), u"stock_minimum"_s), 4.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tab->_startEditing(s->produits().first());
        // An empty name saves nothing and says nothing.
        tab->edition()->setTexte(LigneEditionProduit::Min, u"3"_s);
        // A blank name blocks the valid minimum of 3 too, so the stored value stays 4.
        tab->edition()->setNom(u"  "_s);
        tab->_saveEditing(id);
        QCOMPARE(tab->editingId(), std::optional<int>(id));
        QCOMPARE(RowReader::real(ligneProduit(id), u"stock_minimum"_s), 4.0);
    }

    // Each row gives the typed stock, the answer to the traceability question (true traced, false
    // direct, no value dismissed), the final stock and the journal row expected.
    void superAdminCorrectsTheStock_data() {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<std::optional<bool>>("reponse");
        QTest::addColumn<double>("stockFinal");
        QTest::addColumn<QString>("typeJournal"); // empty: no journal row
        QTest::addColumn<double>("quantiteJournal");
        // From 10 to 8, traced: one "sortie" row of 2.
        QTest::newRow("traced down")
            << u"8"_s << std::optional<bool>(true) << 8.0 << u"sortie"_s << 2.0;
        // From 10 to "12,5", traced: one "entree" row of 2.5.
        QTest::newRow("traced up")
            << u"12,5"_s << std::optional<bool>(true) << 12.5 << u"entree"_s << 2.5;
        QTest::newRow("direct") << u"8"_s << std::optional<bool>(false) << 8.0 << QString() << 0.0;
        // An emptied stock field is read as 0 and, with a direct answer, stored without any
        // journal row.
        QTest::newRow("emptied: direct to 0")
            << u""_s << std::optional<bool>(false) << 0.0 << QString() << 0.0;
        // A dismissed question stores nothing: the stock stays at 10.
        QTest::newRow("question dismissed")
            << u"8"_s << std::optional<bool>() << 10.0 << QString() << 0.0;
        // Typing the stored figure asks nothing and writes nothing.
        QTest::newRow("same figure, no question")
            << u"10"_s << std::optional<bool>() << 10.0 << QString() << 0.0;
    }
    void superAdminCorrectsTheStock() {
        QFETCH(QString, saisie);
        QFETCH(std::optional<bool>, reponse);
        QFETCH(double, stockFinal);
        QFETCH(QString, typeJournal);
        QFETCH(double, quantiteJournal);
        connecter(u"super_admin"_s);
        const int id = produit(u"Castel"_s, 10, 2);
        auto s = ecran();
        StockActuelTab *tab = s->stockActuelTab();
        int questions = 0;
        // Replaces the traceability dialog: counts each time it is asked and returns the row's
        // answer.
        tab->demanderTracabilite = [&] {
            ++questions;
            return reponse;
        };
        tab->_startEditing(s->produits().first());
        // A super administrator's edit row has a stock field (champ_5), which the manager's row
        // lacks.
        QVERIFY(tab->table()->findChild<ChampNombre *>(u"champ_5"_s));
        // A sale elsewhere meanwhile stays in the stock: the correction is a difference.
        tab->edition()->setTexte(LigneEditionProduit::Stock, saisie);
        tab->_saveEditing(id);

        // Among these rows only the literal "10" equals the stored stock; the empty field differs
        // from it, so it is asked about too.
        const bool demande = saisie != u"10";
        QCOMPARE(questions, demande ? 1 : 0);
        QCOMPARE(stock(id), stockFinal);
        const QList<Row> j = journal(id);
        QCOMPARE(j.size(), typeJournal.isEmpty() ? 0 : 1);
        if (!typeJournal.isEmpty()) {
            QCOMPARE(RowReader::text(j[0], u"type_mouvement"_s), typeJournal);
            QCOMPARE(RowReader::real(j[0], u"quantite"_s), quantiteJournal);
            QCOMPARE(RowReader::text(j[0], u"motif"_s),
                     u"Correction manuelle du stock (Super-Admin)"_s);
            QCOMPARE(RowReader::real(j[0], u"stock_avant"_s), 10.0);
            QCOMPARE(RowReader::real(j[0], u"stock_apres"_s), stockFinal);
            // The movement row records the signed-in super administrator as its author.
            QCOMPARE(RowReader::intOrNone(j[0], u"created_by"_s), auth->userId());
        }
        // A dismissed question leaves the editor open and nothing stored.
        QCOMPARE(tab->editingId().has_value(), demande && !reponse);
    }

    // Each way out of the traceability dialog maps to choix(): "tracable" to true, "directe" to
    // false, and a reject to no value.
    void correctionQuestionAnswers_data() {
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<std::optional<bool>>("reponse");
        QTest::newRow("traced") << u"tracable"_s << std::optional<bool>(true);
        QTest::newRow("direct") << u"directe"_s << std::optional<bool>(false);
        QTest::newRow("closed") << QString() << std::optional<bool>();
    }
    void correctionQuestionAnswers() {
        QFETCH(QString, bouton);
        QFETCH(std::optional<bool>, reponse);
        // The dialog is never executed; clicking a button or calling reject() is enough to set its
        // choice.
        DialogTracabilite d;
        if (bouton.isEmpty())
            d.reject();
        else
            d.findChild<QPushButton *>(bouton)->click();
        QCOMPARE(d.choix(), reponse);
    }

    // The correction is a difference from the figure seen when editing began: opened at 10 and
    // typed 12 gives +2, so after the stock drops to 7 elsewhere, the save gives 7 + 2 = 9 and not
    // 12.
    void correctionIsAddedToTheStockOfTheMoment() {
        connecter(u"super_admin"_s);
        const int id = produit(u"Castel"_s, 10);
        auto s = ecran();
        StockActuelTab *tab = s->stockActuelTab();
        tab->demanderTracabilite = [] { return std::optional<bool>(false); };
        tab->_startEditing(s->produits().first());
        tab->edition()->setTexte(LigneEditionProduit::Stock, u"12"_s);
        // A sale made elsewhere after the editor opened, written directly in the database.
        db().query(u"UPDATE tarifs SET stock_actuel = stock_actuel - 3 WHERE id = :id"_s,
                   {{u"id"_s, id}});
        tab->_saveEditing(id);
        QCOMPARE(stock(id), 9.0);
    }

    // The name and the stock both change, while the movement table is missing during the save: the
    // product fields are saved and the stock correction fails.
    void failedCorrectionIsReported() {
        connecter(u"super_admin"_s);
        const int id = produit(u"Castel"_s, 10);
        auto s = ecran();
        StockActuelTab *tab = s->stockActuelTab();
        tab->demanderTracabilite = [] { return std::optional<bool>(true); };
        tab->_startEditing(s->produits().first());
        tab->edition()->setNom(u"Castel 65"_s);
        tab->edition()->setTexte(LigneEditionProduit::Stock, u"8"_s);
        // The table is renamed back right after the save, so later queries and the retry find it.
        db().query(u"RENAME TABLE mouvements_stock TO mouvements_absents"_s);
        tab->_saveEditing(id);
        db().query(u"RENAME TABLE mouvements_absents TO mouvements_stock"_s);
        // The table gone is named: nothing of the correction is stored.
        QCOMPARE(snack(s.get()), u"Boisson enregistrée, mais la correction du stock a échoué "
                                 "(Base de données incomplète : la table « mouvements_stock » "
                                 "manque. Rien n'a été enregistré.)"_s);
        // The name was saved even though the correction failed.
        QCOMPARE(RowReader::text(ligneProduit(id), u"nom"_s), u"Castel 65"_s);
        QCOMPARE(stock(id), 10.0);
        // Still open with the typed figure: a second try applies it.
        QCOMPARE(tab->editingId(), std::optional<int>(id));
        // The editor still holds the typed 8; with the table back, the same save now takes the
        // stock from 10 to 8.
        tab->_saveEditing(id);
        QCOMPARE(stock(id), 8.0);
        QCOMPARE(snack(s.get()), u"Boisson modifiée"_s);
    }

    // A reload that fails shows its failure in place of the lists and counts nothing: no
    // product or inventory of the previous load, no alert chip or badge, and no close asked
    // on the strength of counts that may have changed.
    void failedReloadCountsNothing() {
        connecter(u"admin"_s);
        quatreProduits();
        auto s = ecran();
        s->_creerInventaire();
        // Before the failure: the alert chip is visible because quatreProduits includes alerts,
        // and the badges on tabs 0 and 2 are visible because an inventory is open.
        auto *tab = s->findChild<StockActuelTab *>();
        QVERIFY(tab);
        QVERIFY(tab->findChild<QPushButton *>(u"chipAlerte"_s)->isVisibleTo(tab));
        const auto badge = [&](int onglet) {
            return s->onglets()->tabButton(onglet, QTabBar::RightSide)->isVisibleTo(s.get());
        };
        QVERIFY(badge(0) && badge(2));

        // A copy taken before the failure; closing it later must be refused, not trusted.
        const StockInventaire ouvert = s->inventaires().first();
        TestDatabase::couperServeur(db());
        // The server is restored when the test leaves, including the early return of a failed
        // QCOMPARE, so later tests get a working database.
        auto retablir = qScopeGuard([] { TestDatabase::retablirServeur(db()); });
        s->_charger(true);
        const QString echec = u"Chargement impossible : serveur injoignable."_s;
        QVERIFY(s->produits().isEmpty() && s->inventaires().isEmpty());
        QVERIFY(textesDe(tab).contains(echec));
        QVERIFY(!tab->findChild<QPushButton *>(u"chipAlerte"_s)->isVisibleTo(tab));
        QVERIFY(!tab->findChild<QPushButton *>(u"chipRupture"_s)->isVisibleTo(tab));
        QVERIFY(!badge(0) && !badge(2));
        s->onglets()->setCurrentIndex(2);
        auto *inventaires = s->findChild<InventairesTab *>();
        // Instead of the stale inventory's progress such as "0/4 articles", the tab shows "—" and
        // the failure text.
        const QStringList textes = textesDe(inventaires);
        QVERIFY2(textes.contains(u"—"_s) && textes.contains(echec) &&
                     !textes.contains(u"0/4 articles"_s),
                 qPrintable(textes.join(u" | "_s)));
        // Inventories that could not be read may hold one under way: none is offered to create.
        for (const QPushButton *b : inventaires->findChildren<QPushButton *>())
            QVERIFY2(!b->isVisibleTo(inventaires) || !b->text().contains(u"nventaire"_s),
                     qPrintable(b->text()));
        // Counts questions, to prove the refused close below asks nothing.
        int questions = 0;
        s->confirmer = [&](const DialogConfirmation::Question &) {
            ++questions;
            return true;
        };
        // Closing the copy from before the failure is refused with the load failure as its
        // message.
        s->_cloturerInventaire(ouvert);
        QCOMPARE(questions, 0);
        QCOMPARE(snack(s.get()), echec);
    }

    // Open an inventory, count two lines through the count dialog, close it.
    void inventoryIsCountedAndClosed() {
        connecter(u"admin"_s);
        const int a = produit(u"Castel"_s, 10);
        const int b = produit(u"Flag"_s, 4);
        const int c = produit(u"Beaufort"_s, 7);
        // Opens directly on tab 2.
        auto s = ecran(2);
        QStringList questions;
        // Records every question as "title | text", so the close question's wording can be
        // checked.
        s->confirmer = [&](const DialogConfirmation::Question &q) {
            questions << q.titre + u" | "_s + q.texte;
            return true;
        };
        s->_creerInventaire();
        QCOMPARE(s->inventaires().size(), 1);
        const StockInventaire inv = s->inventaires().first();
        QCOMPARE(inv.lignes.size(), 3);

        // Counts: Castel 12.5 (typed with a comma), Flag 1; Beaufort left uncounted.
        s->executer = [&](QDialog &d) {
            // Replaces the modal dialog's loop: for each line to count, it types a figure in that
            // line's field, clicks that line's own button, and then reports the dialog as
            // accepted.
            auto &saisie = dynamic_cast<DialogSaisieInventaire &>(d);
            for (const StockInventaireLigne &l : inv.lignes) {
                if (l.produitNom == u"Beaufort")
                    continue;
                // "12,5" is typed with a comma and must be stored as 12.5.
                saisie.champ(l.id)->setText(l.produitNom == u"Castel" ? u"12,5"_s : u"1"_s);
                QTest::mouseClick(saisie.boutonSaisir(l.id), Qt::LeftButton);
            }
            return int(QDialog::Accepted);
        };
        s->_showSaisieInventaire(inv);
        // Only the two lines counted are reported as entered; Beaufort has no count.
        QCOMPARE(s->inventaires().first().nbLignesSaisies(), 2);

        s->_cloturerInventaire(s->inventaires().first());
        // The question names the number of lines counted, 2 here, not the inventory's 3 lines.
        QCOMPARE(questions.last(), u"Clôturer l'inventaire ? | 2 articles saisis.\nLes écarts "
                                   "seront appliqués au stock."_s);
        QCOMPARE(snack(s.get()), u"Inventaire clôturé — stock mis à jour"_s);
        // Counted lines take the counted figures (10 to 12.5, 4 to 1), while uncounted Beaufort
        // keeps 7 and gets no movement row.
        QCOMPARE(stock(a), 12.5);
        QCOMPARE(stock(b), 1.0);
        QCOMPARE(stock(c), 7.0);
        QCOMPARE(journal(a).size(), 1);
        QCOMPARE(RowReader::text(journal(a)[0], u"type_mouvement"_s), u"inventaire"_s);
        QCOMPARE(RowReader::real(journal(b)[0], u"stock_apres"_s), 1.0);
        QVERIFY(journal(c).isEmpty());
        QCOMPARE(s->nbEnCours(), 0);

        // A second close of the same inventory fails and says why.
        s->_cloturerInventaire(s->inventaires().first());
        QCOMPARE(snack(s.get()),
                 u"Cet inventaire n'est plus en cours (n° %1)."_s.arg(s->inventaires().first().id));
    }

    void inventoryQuestionsAndRefusals() {
        connecter(u"admin"_s);
        auto s = ecran();
        int questions = 0;
        s->confirmer = [&](const DialogConfirmation::Question &) {
            ++questions;
            return true;
        };
        // With no product in stock, the creation is refused before any question is asked.
        s->_creerInventaire();
        QCOMPARE(questions, 0);
        QCOMPARE(snack(s.get()), u"Aucun produit en stock pour créer un inventaire"_s);

        produit(u"Castel"_s, 3);
        // A reload is needed so the screen knows the product added after it was built.
        s->_charger();
        s->_creerInventaire();
        StockInventaire inv = s->inventaires().first();
        QString texte;
        s->confirmer = [&](const DialogConfirmation::Question &q) {
            texte = q.texte;
            return true;
        };
        // The count is set on a local copy that is then passed to the close; the question's first
        // line uses the singular for one article.
        inv.lignes[0].stockReel = 3;
        s->_cloturerInventaire(inv);
        QCOMPARE(texte.section(u'\n', 0, 0), u"1 article saisi."_s);
        // A new inventory is created and then cancelled, leaving none open.
        s->_creerInventaire();
        const StockInventaire annule = s->inventaires().first();
        s->_annulerInventaire(annule);
        QCOMPARE(snack(s.get()), u"Inventaire annulé"_s);
        QCOMPARE(s->nbEnCours(), 0);
    }

    void defectiveBasketAndItsCancellation() {
        connecter(u"admin"_s);
        const int id = produit(u"Castel"_s, 10);
        auto s = ecran(1);
        QVERIFY(s->defectueuxTab());
        LigneRetrait l;
        l.produitId = id;
        l.nom = u"Castel"_s;
        l.quantite = 2;
        l.prixUnitaire = 650;
        // A zero-quantity line inside the batch: the stock still drops by exactly 2, from 10 to 8.
        LigneRetrait vide = l;
        vide.quantite = 0;
        QVERIFY(s->_retirerProduitsBatch({l, vide}));
        QCOMPARE(stock(id), 8.0);
        // The screen's own list shows the new stock as well, not only the database.
        QCOMPARE(s->produits().first().stockActuel, 8.0);
        QCOMPARE(snack(s.get()), u"Retrait enregistré"_s);
        const Row premier = journal(id)[0];
        // The withdrawal id is the first journal row's retrait_id, or that row's own id when it
        // has none.
        const int retrait = RowReader::intOrNone(premier, u"retrait_id"_s)
                                .value_or(static_cast<int>(RowReader::integer(premier, u"id"_s)));
        QVERIFY(s->_annulerRetrait(retrait));
        QCOMPARE(stock(id), 10.0);
        // A second cancellation is refused, with a message saying the withdrawal is already
        // cancelled.
        QVERIFY(!s->_annulerRetrait(retrait));
        QCOMPARE(snack(s.get()), u"Ce retrait est déjà annulé."_s);
    }

    void filtersAndChips_data() {
        // Criteres is filled in its declared order: the alert, out-of-stock and in-stock flags,
        // then a category code, then a search text.
        QTest::addColumn<ProduitsStockFiltre::Criteres>("criteres");
        QTest::addColumn<QStringList>("noms");
        using C = ProduitsStockFiltre::Criteres;
        // The screen's order: category code, then name.
        QTest::newRow("none") << C{}
                              << QStringList{u"Vide"_s, u"Eau minérale"_s, u"Fanta"_s,
                                             u"Château"_s};
        // The alert filter keeps Vide (0 at a minimum of 0) and Eau minérale (5 at a minimum of
        // 5).
        QTest::newRow("alert") << C{true, false, false, {}, {}}
                               << QStringList{u"Vide"_s, u"Eau minérale"_s};
        QTest::newRow("rupture") << C{false, true, false, {}, {}} << QStringList{u"Vide"_s};
        QTest::newRow("in stock") << C{false, false, true, {}, {}}
                                  << QStringList{u"Fanta"_s, u"Château"_s};
        // Combined flags must all hold, and no product is both in alert and in stock.
        QTest::newRow("alert and in stock") << C{true, false, true, {}, {}} << QStringList{};
        QTest::newRow("category") << C{false, false, false, u"eau"_s, {}}
                                  << QStringList{u"Eau minérale"_s};
        // The search is a substring match that ignores case: "EAU" also matches the "eau" inside
        // "Château".
        QTest::newRow("search ignores case")
            << C{false, false, false, {}, u"EAU"_s} << QStringList{u"Eau minérale"_s, u"Château"_s};
        // The search text is not trimmed: with its leading blank, " min" matches only "Eau
        // minérale".
        QTest::newRow("leading blank kept")
            << C{false, false, false, {}, u" min"_s} << QStringList{u"Eau minérale"_s};
    }
    // The chips and the count label describe the whole list whatever the filter, while printing is
    // enabled only when the filter leaves at least one product.
    void filtersAndChips() {
        QFETCH(ProduitsStockFiltre::Criteres, criteres);
        QFETCH(QStringList, noms);
        connecter(u"admin"_s);
        quatreProduits();
        auto s = ecran();
        StockActuelTab *tab = s->stockActuelTab();
        tab->setCriteres(criteres);
        QStringList vus;
        for (const StockProduit &p : tab->_filtres())
            vus << p.nom;
        QCOMPARE(vus, noms);
        QCOMPARE(tab->findChild<QPushButton *>(u"imprimer"_s)->isEnabled(), !noms.isEmpty());
        QCOMPARE(tab->findChild<QPushButton *>(u"chipAlerte"_s)->text(), u"2 alertes"_s);
        QCOMPARE(tab->findChild<QPushButton *>(u"chipRupture"_s)->text(), u"1 rupture"_s);
        QCOMPARE(tab->findChild<QPushButton *>(u"chipEnStock"_s)->text(), u"2 en stock"_s);
        QCOMPARE(tab->findChild<QLabel *>(u"nbBoissons"_s)->text(), u"4 boissons"_s);
    }

    // The print question shows the count and the filters in force; a cancelled one reads
    // nothing and prints nothing.
    void printQuestionNamesTheFilters_data() {
        QTest::addColumn<ProduitsStockFiltre::Criteres>("criteres");
        QTest::addColumn<QString>("texte");
        using C = ProduitsStockFiltre::Criteres;
        QTest::newRow("no filter") << C{} << u"4 boissons"_s;
        // Only Eau minérale matches both filters; the filters are listed after the count line,
        // separated by "  •  ".
        QTest::newRow("search and alert") << C{true, false, false, {}, u"eau"_s}
                                          << u"1 boisson\nRecherche: \"eau\"  •  Alerte stock"_s;
        // The category appears under its display label "Vin", not its code "vin".
        QTest::newRow("category") << C{false, false, false, u"vin"_s, {}}
                                  << u"1 boisson\nCatégorie: Vin"_s;
    }
    void printQuestionNamesTheFilters() {
        QFETCH(ProduitsStockFiltre::Criteres, criteres);
        QFETCH(QString, texte);
        connecter(u"admin"_s);
        quatreProduits();
        auto s = ecran();
        StockActuelTab *tab = s->stockActuelTab();
        tab->setCriteres(criteres);
        QString vu;
        // Replaces the print choice: it records the question text and returns no choice, so the
        // print stops after the question.
        tab->document().choisir = [&](const QString &t, const QString &) {
            vu = t;
            return QString();
        };
        tab->_imprimerListe();
        QCOMPARE(vu, texte);
    }

    void tableCellsAndSellShort() {
        connecter(u"admin"_s);
        produit(u"Château"_s, 12, 2, u"vin"_s, 1500);
        produit(u"Fanta"_s, 2.5, 1, u"autre"_s);
        // A negative stock is stored and shown as it is.
        produit(u"Vide"_s, -3, 0, u""_s);
        auto s = ecran();
        StockActuelTab *tab = s->stockActuelTab();
        QAbstractItemModel *m = tab->table()->model();
        const auto cell = [m](int r, int c) { return m->index(r, c).data().toString(); };
        // Rows in the screen's order: "" Vide, "autre" Fanta, "vin" Château.
        QCOMPARE(cell(2, 2), u"Jetable"_s);
        // Château in row 2: category label "Vin", stock "12" with no decimals, and a price grouped
        // with a narrow no-break space followed by FCFA.
        QCOMPARE(cell(2, 3), u"Vin"_s);
        QCOMPARE(cell(2, 4), u"12"_s);
        QCOMPARE(cell(2, 5), u"1\u202F500\u00A0FCFA"_s);
        QCOMPARE(cell(2, 6), u"—"_s);
        // A category outside the list is shown by its code "autre"; a fractional stock shows as
        // "2.5".
        QCOMPARE(cell(1, 3), u"autre"_s);
        QCOMPARE(cell(1, 4), u"2.5"_s);
        // An empty category shows "—"; the negative stock shows "-3".
        QCOMPARE(cell(0, 3), u"—"_s);
        QCOMPARE(cell(0, 4), u"-3"_s);

        // The tab reports whether every product may be sold short, the screen sets them all, and
        // unsetting the first clears both the overall state and that row's box in column 9.
        QVERIFY(!tab->_tousDecouvert());
        s->_tousDecouvert(true);
        QVERIFY(tab->_tousDecouvert());
        s->_toggleDecouvert(s->produits().first().id, false);
        QVERIFY(!tab->_tousDecouvert());
        QCOMPARE(m->index(0, 9).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    }

    // Bulk deactivation asks once for all, then once per product; a refusal keeps it.
    void selectionIsDeactivatedOneByOne() {
        connecter(u"admin"_s);
        const int a = produit(u"A"_s, 1);
        const int b = produit(u"B"_s, 1);
        produit(u"C"_s, 1);
        auto s = ecran();
        StockActuelTab *tab = s->stockActuelTab();
        QStringList titres;
        // The screen asks once per product and accepts only the question whose text names "A" in
        // quotes, so B's deactivation is refused.
        s->confirmer = [&](const DialogConfirmation::Question &q) {
            titres << q.titre;
            return q.texte.contains(u"\"A\""_s);
        };
        // The tab's question covers the whole selection; its first text line is recorded.
        tab->confirmer = [&](const DialogConfirmation::Question &q) {
            titres << q.texte.section(u'\n', 0, 0);
            return true;
        };
        tab->_toggleModeSelection();
        tab->_toggleSelection(a, true);
        tab->_toggleSelection(b, true);
        tab->_confirmerSupprimerSelection();
        // Order: the bulk question from the tab first, then one question per product from the
        // screen.
        QCOMPARE(titres, (QStringList{u"Supprimer 2 boissons sélectionnées ?"_s,
                                      u"Supprimer ce produit ?"_s, u"Supprimer ce produit ?"_s}));
        // Only A is deactivated; B stays active after its refusal.
        QCOMPARE(RowReader::integer(ligneProduit(a), u"actif"_s), 0);
        QCOMPARE(RowReader::integer(ligneProduit(b), u"actif"_s), 1);
        // The selection is emptied while selection mode stays on, and the screen's list drops to 2
        // products.
        QVERIFY(tab->selection().isEmpty());
        QVERIFY(tab->modeSelection());
        QCOMPARE(s->produits().size(), 2);
    }

    void toolbarFollowsTheRights_data() {
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<QStringList>("visibles");
        QTest::addColumn<bool>("actions");
        // Each row gives the permission list, the toolbar buttons expected to be visible, and
        // whether the row's pencil opens the editor.
        QTest::newRow("consult only") << u"[10, 1001]"_s << QStringList{} << false;
        QTest::newRow("everything")
            << u"[10, 1001, 1007, 1008, 1009, 1010, 1011]"_s
            << QStringList{u"nouveauProduit"_s, u"imprimer"_s, u"selection"_s} << true;
        QTest::newRow("print and select")
            << u"[10, 1001, 1010, 1011]"_s << QStringList{u"imprimer"_s, u"selection"_s} << false;
    }
    void toolbarFollowsTheRights() {
        QFETCH(QString, permissions);
        QFETCH(QStringList, visibles);
        QFETCH(bool, actions);
        connecter(u"gerant"_s, permissions);
        produit(u"Castel"_s, 3);
        auto s = ecran();
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        StockActuelTab *tab = s->stockActuelTab();
        for (const QString &nom : {u"nouveauProduit"_s, u"imprimer"_s, u"selection"_s})
            QCOMPARE(tab->findChild<QPushButton *>(nom)->isVisible(), visibles.contains(nom));
        // The row actions are painted: a click on the pencil opens the editor or nothing.
        QTableView *t = tab->table();
        // The row actions are painted icons in column 10, not widgets, so the test clicks the
        // point 17 pixels left of the cell's centre, where it expects the pencil.
        const QRect r = t->visualRect(t->model()->index(0, 10));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                          QPoint(r.center().x() - 17, r.center().y()));
        QCOMPARE(tab->editingId().has_value(), actions);
    }

    void selectAllAndHeaderBox() {
        connecter(u"admin"_s);
        const int a = produit(u"Eau 1"_s, 1, 0, u"eau"_s);
        const int b = produit(u"Eau 2"_s, 1, 0, u"eau"_s);
        const int c = produit(u"Vin"_s, 1, 0, u"vin"_s);
        auto s = ecran();
        StockActuelTab *tab = s->stockActuelTab();
        tab->_toggleModeSelection();
        // C is selected before the filter is set, so it lies outside the filtered products.
        tab->_toggleSelection(c, true);
        ProduitsStockFiltre::Criteres eau;
        eau.categorie = u"eau"_s;
        tab->setCriteres(eau);
        // The button replaces the selection by the filtered products.
        tab->findChild<QPushButton *>(u"toutSelectionner"_s)->click();
        // The button drops C and selects exactly the filtered A and B.
        QCOMPARE(tab->selection(), (QList<int>{a, b}));
        // The selection becomes {B, C}.
        tab->_toggleSelection(c, true);
        tab->_toggleSelection(a, false);
        // The header box only removes or adds the filtered ones.
        auto *entete = qobject_cast<EnteteCases *>(tab->table()->horizontalHeader());
        // The header box is unchecked because not every filtered product is selected.
        QVERIFY(!entete->caseCochee(0));
        // Checking the box adds the filtered A and B and keeps C, which lies outside the filter.
        emit entete->caseBasculee(0, true);
        QCOMPARE(QSet<int>(tab->selection().cbegin(), tab->selection().cend()),
                 (QSet<int>{a, b, c}));
        QVERIFY(entete->caseCochee(0));
        // Unchecking removes only the filtered A and B, leaving C.
        emit entete->caseBasculee(0, false);
        QCOMPARE(tab->selection(), QList<int>{c});
        // Leaving selection mode empties the selection; entering it closes the editor.
        tab->_toggleModeSelection();
        QVERIFY(tab->selection().isEmpty());
        // Entering selection mode while a row is being edited closes the editor.
        tab->_startEditing(s->produits().first());
        tab->_toggleModeSelection();
        QVERIFY(!tab->editingId());
    }

    void oneProductDefectiveForm() {
        connecter(u"admin"_s);
        const int id = produit(u"Castel"_s, 10);
        auto s = ecran();
        bool ouvert = true;
        QString erreurFormulaire;
        // Replaces the modal dialog's loop: it fills the quantity "1,5" and the reason, then saves
        // while the movement table is missing.
        s->executer = [&](QDialog &d) {
            auto &f = dynamic_cast<DialogFormMouvement &>(d);
            f.champQuantite()->setText(u"1,5"_s);
            f.champMotif()->setPlainText(u"Casse"_s);
            // The journal cannot be written: the save fails and the form stays open.
            db().query(u"RENAME TABLE mouvements_stock TO mouvements_absents"_s);
            f.boutonEnregistrer()->click();
            db().query(u"RENAME TABLE mouvements_absents TO mouvements_stock"_s);
            // The form counts as still open when it is visible or was not accepted.
            ouvert = f.isVisible() || f.result() != QDialog::Accepted;
            erreurFormulaire = snack(&f);
            return f.result();
        };
        s->_showFormDefectueux(s->produits().first());
        QVERIFY(ouvert);
        // The form says it once; the screen does not repeat it.
        QCOMPARE(erreurFormulaire, u"Erreur"_s);
        QCOMPARE(snack(s.get()), QString());
        QCOMPARE(stock(id), 10.0);

        // The same product again, now with the table in place.
        const int autre = id;
        s->executer = [&](QDialog &d) {
            auto &f = dynamic_cast<DialogFormMouvement &>(d);
            f.champQuantite()->setText(u"1,5"_s);
            f.champMotif()->setPlainText(u"Casse"_s);
            f.boutonEnregistrer()->click();
            return f.result();
        };
        s->_showFormDefectueux(s->produits().first());
        // 10 − 1.5 = 8.5, and the failed first attempt left no movement row, so exactly one
        // "defectueux" row exists.
        QCOMPARE(stock(autre), 8.5);
        const QList<Row> j = journal(autre);
        QCOMPARE(j.size(), 1);
        QCOMPARE(RowReader::text(j[0], u"type_mouvement"_s), u"defectueux"_s);
        QCOMPARE(RowReader::text(j[0], u"motif"_s), u"Casse"_s);
        QCOMPARE(snack(s.get()), u"Retrait défectueux enregistré"_s);
    }
};

// Runs every private slot in declaration order, with init and cleanup around each, inside a
// QApplication, since the tests build widgets.
QTEST_MAIN(TestStockScreen)
#include "test_stock_screen.moc"
