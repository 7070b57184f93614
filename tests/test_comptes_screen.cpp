// The customer and partner account screens and their edit dialogs, offscreen against the real
// server: the filters and totals, create, edit (balance, deposit, holdings), delete refused
// and allowed, the right to manage accounts checked again at each change, and the ranking.
#include "core/theme/app_theme.h"
#include "core/utils/mot_de_passe.h"
#include "core/widgets/dialog_apercu_pdf.h"
#include "core/widgets/dialog_cadre.h"
#include "core/widgets/snack_bar.h"
#include "models/base/row_reader.h"
#include "screens/clients/affinite_screen.h"
#include "screens/clients/clients_screen.h"
#include "screens/clients/dialog_compte.h"
#include "screens/clients/performance_clients_screen.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/comptes/affinite_service.h"
#include "services/comptes/clients_service.h"
#include "support/donnees_test.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The password of every test user; initTestCase hashes it once, and connecter and
// droitVerifieAChaqueChangement sign in with it.
const QString kMotDePasse = u"secret1"_s;

DatabaseService &db() {
    return TestDatabase::service();
}

// Reads one whole row by id. The table name is concatenated into the query, so callers pass only
// the tests' own table names.
Row ligne(const QString &table, int id) {
    return db().query(u"SELECT * FROM "_s + table + u" WHERE id = :id"_s, {{u"id"_s, id}}).first();
}

// Reads a column as a number through RowReader, so a stored decimal such as 1250.6 can be compared
// with what a dialog wrote.
double colonne(const QString &table, int id, const QString &col) {
    return RowReader::real(ligne(table, id), col);
}

// Counts a table's rows through the COUNT aliased as n; used to show that a refused save added no
// extra customer.
int compterLignes(const QString &table) {
    return db().query(u"SELECT COUNT(*) AS n FROM "_s + table).first().value(u"n"_s).toInt();
}

// Writes a holding straight into the store, bypassing the screens; the customer and partner
// holding tables share the client_id column.
void detenir(const QString &table, int compte, int emballageId, double quantite) {
    db().query(u"INSERT INTO "_s + table +
                   u" (client_id, emballage_id, quantite) VALUES (:c, :e, :q)"_s,
               {{u"c"_s, compte}, {u"e"_s, emballageId}, {u"q"_s, quantite}});
}

// Maps type id to quantity for one account's holdings; QMap's key order lets the tests compare it
// with a literal map regardless of row order.
QMap<int, double> detentions(const QString &table, int compte) {
    QMap<int, double> out;
    for (const Row &r :
         db().query(u"SELECT emballage_id, quantite FROM "_s + table + u" WHERE client_id = :c"_s,
                    {{u"c"_s, compte}})
             .rows)
        out.insert(r.value(u"emballage_id"_s).toInt(), RowReader::real(r, u"quantite"_s));
    return out;
}

// Text of the last snack bar found under the widget, or an empty string when none has been shown
// yet.
QString dernierMessage(QWidget *w) {
    const QList<SnackBar *> s = w->findChildren<SnackBar *>();
    return s.isEmpty() ? QString() : s.last()->texte();
}

// Display text of one model cell, so rows and the totals row are checked as the user reads them.
QString cellule(ComptesScreen &s, int row, int col) {
    return s.model()->index(row, col).data().toString();
}

// Runs a dialog as the user would: `remplir` types, then the confirm button is pressed.
std::function<bool(QDialog &)> saisir(std::function<void(DialogCompte &)> remplir) {
    // The confirm button stays disabled until the dialog has loaded the holdings, so the fields
    // are filled only once it enables; if it never enables within qWaitFor's wait, the run counts
    // as not accepted. The cast holds because the screens hand a DialogCompte to executer.
    return [remplir](QDialog &d) {
        auto &dc = static_cast<DialogCompte &>(d);
        dc.show();
        if (!QTest::qWaitFor([&dc] { return dc.boutonConfirmer()->isEnabled(); }))
            return false;
        remplir(dc);
        QTest::mouseClick(dc.boutonConfirmer(), Qt::LeftButton);
        return dc.result() == QDialog::Accepted;
    };
}

} // namespace

class TestComptesScreen : public QObject {
    Q_OBJECT

    QString hash;
    // Built once over the test store and kept across tests; init() rereads auth from it each time.
    std::unique_ptr<Services> racine;
    // The composition root's own: the services check the rights of whoever it signed in.
    AuthService *auth = nullptr;
    // Ids of the two packaging types that init() recreates for each test after emptying the store.
    int casier = 0;
    int bouteille = 0;

    // Creates user u1 as a cashier with the given permission list and signs it in; a failed
    // QVERIFY here leaves only this helper, not the calling test.
    void connecter(const QString &permissions) {
        DonneesTest::utilisateur({.login = u"u1"_s,
                                  .role = u"caissier"_s,
                                  .hashMotDePasse = hash,
                                  .permissions = permissions});
        QVERIFY(auth->connecter(u"u1"_s, kMotDePasse).success);
    }

    // The root's shared services with auth set explicitly, so a screen checks the rights of the
    // user signed in through that same service.
    ServicesPartages services() {
        ServicesPartages s = racine->partages();
        s.auth = auth;
        return s;
    }

    // Every screen is built at the given width and 800 high, answers every confirmation yes and
    // gets an empty answer to the print choice, so no question blocks the test.
    template <typename Ecran> std::unique_ptr<Ecran> ecran(int largeur = 1280) {
        auto s = std::make_unique<Ecran>(services());
        s->resize(largeur, 800);
        s->confirmer = [](const DialogConfirmation::Question &) { return true; };
        s->choisirImpression = [](const QString &, const QString &) { return QString(); };
        return s;
    }

private slots:
    // The theme is applied before any widget exists, and the store is prepared before Services is
    // built over it.
    void initTestCase() {
        AppTheme::light().apply();
        TestDatabase::preparer(u"comptes_screen"_s);
        hash = MotDePasse::hacher(kMotDePasse);
        racine = std::make_unique<Services>(db());
    }

    // Each test starts from an empty store holding shop 1, signed out and back in with "[1, 110]";
    // droitVerifieAChaqueChangement shows that "[1]" alone is refused the account changes. The
    // second type is named just "Emballage", the case where a heading keeps the word.
    void init() {
        TestDatabase::vider();
        db().query(u"INSERT INTO caves (id, nom) VALUES (1, 'Cave du Port')"_s);
        auth = &racine->auth();
        auth->deconnecter();
        connecter(u"[1, 110]"_s);
        casier = DonneesTest::emballage({.nom = u"Emballage Casier 33cl"_s});
        bouteille = DonneesTest::emballage({.nom = u"Emballage"_s});
    }

    void cleanup() {
        // Deletions scheduled with deleteLater by this test's widgets run now, before the next
        // test empties the store.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auth->deconnecter();
    }

    void listeFiltresEtTotaux() {
        // Three customers, one made inactive below, so only Awa and Bah are listed until inactive
        // accounts are shown.
        const int awa = DonneesTest::client({.nom = u"Awa Kone"_s, .solde = 1500, .consigne = 300});
        const int bah = DonneesTest::client({.nom = u"Bah"_s, .solde = -500});
        const int zoe = DonneesTest::client({.nom = u"Zoe"_s});
        db().query(u"UPDATE clients SET type_client = 'ps2', adresse = 'Rue des Palmiers', "
                   "telephone = '0700' WHERE id = :id"_s,
                   {{u"id"_s, bah}});
        db().query(u"UPDATE clients SET actif = 0 WHERE id = :id"_s, {{u"id"_s, zoe}});
        detenir(u"client_emballages"_s, awa, casier, 4);

        auto s = ecran<ClientsScreen>();
        ComptesTableModel *m = s->model();
        QCOMPARE(m->nbFiltres(), 2);
        QCOMPARE(s->compteur(), u"2 client(s)"_s);
        // Name order: "Emballage" keeps its name, the other drops its leading word.
        QCOMPARE(m->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), u"Emballage"_s);
        QCOMPARE(m->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), u"Casier 33cl"_s);
        // Rows follow name order: Awa is row 0, holds 4 of the casier type in column 5 and none of
        // "Emballage", shown as "-", and has no address, shown as a dash. Bah is row 1.
        QCOMPARE(cellule(*s, 0, 5), u"4"_s);
        QCOMPARE(cellule(*s, 0, 4), u"-"_s);
        QCOMPARE(cellule(*s, 1, 1), u"Rue des Palmiers"_s);
        QCOMPARE(cellule(*s, 0, 1), u"—"_s);
        QCOMPARE(cellule(*s, 1, m->colonneType()), u"Prix Spécial 2"_s);
        // Totals row: the balances net of credits, "0" for a type nobody holds.
        QCOMPARE(cellule(*s, 2, 0), u"TOTAUX"_s);
        QCOMPARE(cellule(*s, 2, 2), u"2 clients"_s);
        // The net 1500 − 500 = 1000 is only checked to start with 1, leaving its group separator
        // free.
        QVERIFY(cellule(*s, 2, 3).startsWith(u"1"_s));
        QCOMPARE(cellule(*s, 2, 4), u"0"_s);

        // The search ignores case and outer spaces: "  PALMIERS " still matches Bah's address, and
        // "070" matches the phone.
        s->setRecherche(u"  PALMIERS "_s);
        QCOMPARE(m->nbFiltres(), 1);
        s->setRecherche(u"070"_s);
        QCOMPARE(m->nbFiltres(), 1);
        s->setRecherche(u"personne"_s);
        QCOMPARE(m->nbFiltres(), 0);
        QCOMPARE(s->compteur(), u"0 client(s)"_s);
        // With nothing listed, the print buttons are disabled and the empty-result label shows.
        QVERIFY(!s->boutonListe()->isEnabled());
        QVERIFY(!s->boutonCredit()->isEnabled());
        QVERIFY(!s->boutonEmballages()->isEnabled());
        QVERIFY(s->findChild<QLabel *>(u"aucunResultat"_s)->isVisibleTo(s.get()));
        s->setRecherche(QString());
        s->filtreType()->setCurrentIndex(s->filtreType()->findData(u"ps2"_s));
        QCOMPARE(m->nbFiltres(), 1);
        QVERIFY(s->boutonListe()->isEnabled());
        s->filtreType()->setCurrentIndex(0);
        // Showing inactive accounts brings Zoe back as the third row in name order, painted with a
        // fixed background.
        s->caseInactifs()->setChecked(true);
        QCOMPARE(m->nbFiltres(), 3);
        QCOMPARE(m->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFFEBEE));
    }

    // An alternate row's shade runs through all its cells, the drawn name's and the plain
    // ones alike, in both themes.
    void ombreDeLigneContinue_data() {
        QTest::addColumn<bool>("sombre");
        QTest::newRow("clair") << false;
        QTest::newRow("sombre") << true;
    }
    void ombreDeLigneContinue() {
        QFETCH(bool, sombre);
        (sombre ? AppTheme::dark() : AppTheme::light()).apply();
        DonneesTest::client({.nom = u"Awa"_s});
        DonneesTest::client({.nom = u"Bah"_s});
        auto s = ecran<ClientsScreen>();
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        QTableView *t = s->table();
        const QImage image = t->viewport()->grab().toImage();
        AppTheme::light().apply();
        // Near each cell's top right corner, clear of its text and of the row's bottom line.
        auto fond = [&](int row, int col) {
            return image.pixelColor(t->columnViewportPosition(col) + t->columnWidth(col) - 3,
                                    t->rowViewportPosition(row) + 4);
        };
        // Row 1 is the alternate row, so its background must differ from row 0's before the run of
        // equal cells means anything.
        QVERIFY(fond(1, 0) != fond(0, 0));
        // Every cell from column 1 up to, but not including, the type column must match the name
        // cell's shade.
        for (int col = 1; col < s->model()->colonneType(); ++col)
            QVERIFY2(fond(1, col) == fond(1, 0),
                     qPrintable(QString::number(col) + u" "_s + fond(1, col).name()));
    }

    // At the narrowest window the shop uses, each page fits: nothing asks for more width,
    // and the toolbar's controls stay whole inside the page without overlapping.
    void tientA900px_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("clients") << 0;
        QTest::newRow("affinité") << 1;
        QTest::newRow("performance") << 2;
    }
    void tientA900px() {
        QFETCH(int, page);
        DonneesTest::client({.nom = u"Awa Kone"_s, .solde = 1500});
        std::unique_ptr<QWidget> w;
        if (page == 0)
            w = ecran<ClientsScreen>(900);
        else if (page == 1)
            w = ecran<AffiniteScreen>(900);
        else
            w = std::make_unique<PerformanceClientsScreen>(services());
        w->resize(900, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY2(w->minimumSizeHint().width() <= 900,
                 qPrintable(QString::number(w->minimumSizeHint().width())));
        // The window must keep the 900 it was given, not grow to a larger minimum.
        QCOMPARE(w->width(), 900);
        QList<QRect> places;
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            // Hidden buttons, icon-only buttons without text and buttons hosted by the table are
            // not toolbar controls and are skipped.
            if (!b->isVisibleTo(w.get()) || b->text().isEmpty() ||
                qobject_cast<QTableView *>(b->parentWidget()))
                continue;
            const QRect r(b->mapTo(w.get(), QPoint(0, 0)), b->size());
            QVERIFY2(w->rect().contains(r), qPrintable(b->text()));
            // One pixel under the size hint is allowed for rounding; anything less would mean a
            // cut label. Each button is also checked against every earlier one for overlap.
            QVERIFY2(b->width() >= b->sizeHint().width() - 1, qPrintable(b->text()));
            for (const QRect &autre : places)
                QVERIFY2(!autre.intersects(r), qPrintable(b->text()));
            places << r;
        }
    }

    // The balance total reads whole in its column, even at 900 px where the table scrolls.
    void totalCreanceEntier() {
        DonneesTest::client({.nom = u"Romain Agossou"_s, .solde = 185000});
        DonneesTest::client({.nom = u"Bar Le Palmier"_s, .solde = -15000});
        auto s = ecran<ClientsScreen>(900);
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        ComptesTableModel *m = s->model();
        // The last row is the totals row, as its role confirms.
        const QModelIndex total = m->index(m->rowCount() - 1, m->colonneCreance());
        QVERIFY(total.data(ComptesTableModel::RoleTotaux).toBool());
        const QFont f = qvariant_cast<QFont>(total.data(Qt::FontRole)).resolve(s->table()->font());
        // The text's width in the cell's own font, resolved against the table font, plus 8 pixels
        // on each side.
        const int besoin = QFontMetrics(f).horizontalAdvance(total.data().toString()) + 2 * 8;
        // Retried because column widths settle only after the layout passes that follow showing
        // the screen.
        QTRY_VERIFY2(s->table()->columnWidth(m->colonneCreance()) >= besoin,
                     qPrintable(QString::number(besoin)));
    }

    // A long packaging name wraps in its heading and its column is never narrower than its
    // longest word, so the heading is not cut.
    void enteteEmballageLisible() {
        DonneesTest::emballage({.nom = u"Emballage Bouteilles consignées"_s});
        DonneesTest::client({.nom = u"Awa Kone"_s});
        auto s = ecran<ClientsScreen>(1600);
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        ComptesTableModel *m = s->model();
        int col = -1;
        // The column is found by its heading, which drops the leading "Emballage " word.
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole) == u"Bouteilles consignées"_s)
                col = c;
        QVERIFY(col >= 0);
        QVERIFY(m->headerData(col, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                Qt::TextWordWrap);
        QHeaderView *h = s->table()->horizontalHeader();
        QCOMPARE(h->textElideMode(), Qt::ElideNone);
        // A 9-point demibold copy of the header font measures the longest word; the section must
        // be at least that width plus 12 pixels.
        QFont f = h->font();
        f.setPointSizeF(9);
        f.setWeight(QFont::DemiBold);
        QVERIFY(h->sectionSize(col) >= QFontMetrics(f).horizontalAdvance(u"consignées"_s) + 12);
    }

    // The list documents open on the shop's paper with the A4/A5 choice, without an
    // orientation switch: each document decides its orientation for its columns.
    void apercuSansChoixOrientation() {
        DonneesTest::client({.nom = u"Awa Kone"_s, .solde = 1500});
        auto s = ecran<ClientsScreen>();
        // "apercu" makes the print action open the preview. The zero timer fires inside that modal
        // dialog's event loop, checks the dialog and closes it, so _imprimerListe returns. If no
        // modal widget is found, vu stays false and the test fails.
        s->choisirImpression = [](const QString &, const QString &) { return u"apercu"_s; };
        bool vu = false;
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<DialogApercuPdf *>(QApplication::activeModalWidget());
            if (!d)
                return;
            vu = true;
            // The lists open landscape, with the A5 choice visible and the orientation switch
            // hidden.
            QVERIFY(d->paysage());
            QVERIFY(d->findChild<QWidget *>(u"formatA5"_s)->isVisibleTo(d));
            QVERIFY(!d->findChild<QWidget *>(u"paysage"_s)->isVisibleTo(d));
            QCOMPARE(d->findChild<QPushButton *>(u"partager"_s)->text(), u"Enregistrer"_s);
            d->close();
        });
        s->_imprimerListe();
        QVERIFY(vu);
    }

    void largeurTable_data() {
        QTest::addColumn<int>("disponible");
        QTest::addColumn<int>("naturelle");
        QTest::addColumn<int>("dessinee");
        // A window narrower than the natural width keeps that width and scrolls; a wider one
        // stretches the table to fill it, up to 1600.
        QTest::newRow("étroite: défilement") << 900 << 1266 << 1266;
        QTest::newRow("élargie") << 1400 << 1266 << 1400;
        QTest::newRow("plafond") << 1900 << 1266 << 1600;
        // The natural widths follow the form checked below: 1266 is 954 + 6 × 52, and 1630 is 954
        // + 13 × 52. Since 1630 exceeds the 1600 cap, it is kept as is.
        QTest::newRow("plus de 12 types") << 1900 << 1630 << 1630;
    }
    void largeurTable() {
        QFETCH(int, disponible);
        QFETCH(int, naturelle);
        QFETCH(int, dessinee);
        QCOMPARE(ComptesTableModel::largeurDessinee(disponible, naturelle), dessinee);
        QCOMPARE(ComptesTableModel::largeurNaturelle(6, true), 954 + 6 * 52);
        QCOMPARE(ComptesTableModel::largeurNaturelle(6, false), 844 + 6 * 52);
    }

    void aucunClient() {
        // With no account stored, both screens show their empty label.
        auto s = ecran<ClientsScreen>();
        QVERIFY(s->findChild<QLabel *>(u"aucunCompte"_s)->isVisibleTo(s.get()));
        auto a = ecran<AffiniteScreen>();
        QCOMPARE(a->findChild<QLabel *>(u"aucunCompte"_s)->text(), u"Aucun client affinité"_s);
    }

    // The packaging types unread: the accounts are not listed as holding no packaging; the
    // page says why in place of the list, as for its accounts' own read, and counts nothing.
    void emballagesIllisibles_data() {
        QTest::addColumn<bool>("client");
        QTest::newRow("customers") << true;
        QTest::newRow("partners") << false;
    }
    void emballagesIllisibles() {
        QFETCH(bool, client);
        // The account and its holding exist, so only the failing read of the types can explain why
        // no list is shown.
        const int id = client ? DonneesTest::client({.nom = u"Awa"_s})
                              : DonneesTest::affinite({.nom = u"Bar"_s});
        detenir(client ? u"client_emballages"_s : u"client_affinite_emballages"_s, id, casier, 4);
        // Only the packaging types' read fails: the accounts' holdings are read without it.
        const QString base = TestDatabase::base();
        // Renaming a column of emballages makes the types query fail; the scope guard renames it
        // back when the test leaves, even after a failed check.
        TestDatabase::admin(u"ALTER TABLE emballages RENAME COLUMN livrable TO livrable_absente"_s,
                            base);
        auto remettre = qScopeGuard([&] {
            TestDatabase::admin(
                u"ALTER TABLE emballages RENAME COLUMN livrable_absente TO livrable"_s, base);
        });
        // The service's own message, read directly, is the text the screen must show.
        const QString echec = client ? racine->clients().getEmballages().message
                                     : racine->affinite().getEmballages().message;
        QVERIFY(!echec.isEmpty());

        std::unique_ptr<ComptesScreen> s;
        if (client)
            s = ecran<ClientsScreen>();
        else
            s = ecran<AffiniteScreen>();
        s->show();

        auto *aucun = s->findChild<QLabel *>(u"aucunCompte"_s);
        QVERIFY(aucun->isVisibleTo(s.get()));
        QCOMPARE(aucun->text(), echec);
        // Nothing is counted: the counter shows a dash and the model has loaded no account.
        QCOMPARE(s->compteur(), u"—"_s);
        QCOMPARE(s->model()->nbCharges(), 0);
    }

    void creerModifierSupprimerClient() {
        auto s = ecran<ClientsScreen>();
        s->executer = saisir([](DialogCompte &d) {
            QCOMPARE(d.windowTitle(), u"Nouveau client"_s);
            QCOMPARE(d.boutonConfirmer()->text(), u"Créer"_s);
            QCOMPARE(d.choixType()->currentData().toString(), u"standard"_s);
            // The name is typed with outer spaces, and the balance with a space between thousands,
            // which the dialog reads as 1250.
            d.champNom()->setText(u"  Awa Kone "_s);
            d.champSolde()->setText(u"1 250"_s);
            d.choixType()->setCurrentIndex(d.choixType()->findData(u"ps1"_s));
        });
        s->nouveau();
        QCOMPARE(dernierMessage(s.get()), u"Client ajouté"_s);
        QCOMPARE(s->model()->nbFiltres(), 1);
        const int id = s->model()->ligne(0)->id;
        QCOMPARE(colonne(u"clients"_s, id, u"solde"_s), 1250.0);
        QCOMPARE(RowReader::text(ligne(u"clients"_s, id), u"type_client"_s), u"ps1"_s);

        // A stored balance with decimals is shown rounded and left alone when untouched.
        db().query(u"UPDATE clients SET solde = 1250.6 WHERE id = :id"_s, {{u"id"_s, id}});
        detenir(u"client_emballages"_s, id, casier, 2.5);
        s->charger();
        s->executer = saisir([this](DialogCompte &d) {
            QCOMPARE(d.boutonConfirmer()->text(), u"Enregistrer"_s);
            // The stored 1250.6 shows rounded to 1251, and the held 2.5 shows with a decimal
            // comma.
            QCOMPARE(d.champSolde()->text(), u"1251"_s);
            QCOMPARE(d.champEmballage(casier)->text(), u"2,5"_s);
            d.champConsigne()->setText(u"3000"_s);
            // Clearing a holding field removes that type's row, so only the other type's 6
            // remains.
            d.champEmballage(casier)->clear();
            d.champEmballage(bouteille)->setText(u"6"_s);
        });
        s->modifier(id);
        QCOMPARE(dernierMessage(s.get()), u"Client mis à jour"_s);
        // The balance field was not edited, so the stored decimal value survives the save.
        QCOMPARE(colonne(u"clients"_s, id, u"solde"_s), 1250.6);
        QCOMPARE(colonne(u"clients"_s, id, u"consigne"_s), 3000.0);
        QCOMPARE(detentions(u"client_emballages"_s, id), (QMap<int, double>{{bouteille, 6}}));

        // Refused while something is pending, allowed once all is settled.
        s->supprimer(id);
        // Still owing 1250.6, with a deposit and 6 held, the account cannot be deleted: a message
        // other than success shows, and the row stays.
        QVERIFY(!dernierMessage(s.get()).isEmpty());
        QVERIFY(dernierMessage(s.get()) != u"Client supprimé"_s);
        QCOMPARE(s->model()->nbFiltres(), 1);
        s->executer = saisir([this](DialogCompte &d) {
            // A zero balance, an empty deposit and zero held settle everything, after which the
            // deletion succeeds and no account is left loaded.
            d.champSolde()->setText(u"0"_s);
            d.champConsigne()->clear();
            d.champEmballage(bouteille)->setText(u"0"_s);
        });
        s->modifier(id);
        QCOMPARE(colonne(u"clients"_s, id, u"solde"_s), 0.0);
        s->supprimer(id);
        QCOMPARE(dernierMessage(s.get()), u"Client supprimé"_s);
        QCOMPARE(s->model()->nbCharges(), 0);
    }

    void soldeModifieAilleurs() {
        const int id = DonneesTest::client({.nom = u"Awa"_s, .solde = 100});
        auto s = ecran<ClientsScreen>();
        s->executer = saisir([id](DialogCompte &d) {
            // Another workstation moves the balance while the dialog is open.
            db().query(u"UPDATE clients SET solde = 700 WHERE id = :id"_s, {{u"id"_s, id}});
            d.champSolde()->setText(u"50"_s);
        });
        s->modifier(id);
        QCOMPARE(colonne(u"clients"_s, id, u"solde"_s), 700.0);
        QVERIFY(dernierMessage(s.get()) != u"Client mis à jour"_s);
    }

    // A holding the store refuses is said in the dialog, which stays open with nothing
    // written; once corrected, the customer is created once, with its holdings.
    void emballageRefuseGardeLeDialogue() {
        auto s = ecran<ClientsScreen>();
        QString refus;
        s->executer = [&](QDialog &d) {
            auto &dc = static_cast<DialogCompte &>(d);
            dc.show();
            dc.champNom()->setText(u"Awa"_s);
            dc.champSolde()->setText(u"800"_s);
            // A quantity too large for the store: the dialog must reject it in its own snack bar,
            // stay open and keep confirm enabled, otherwise the run stops as not accepted.
            dc.champEmballage(casier)->setText(u"9999999999999"_s);
            QTest::mouseClick(dc.boutonConfirmer(), Qt::LeftButton);
            refus = dernierMessage(&dc);
            if (dc.result() == QDialog::Accepted || !dc.boutonConfirmer()->isEnabled())
                return false;
            dc.champEmballage(casier)->setText(u"3"_s);
            QTest::mouseClick(dc.boutonConfirmer(), Qt::LeftButton);
            return dc.result() == QDialog::Accepted;
        };
        s->nouveau();
        QCOMPARE(refus, u"Quantité détenue (Emballage Casier 33cl) : valeur trop grande."_s);
        QCOMPARE(dernierMessage(s.get()), u"Client ajouté"_s);
        // Only one customer row exists, so the refused attempt wrote nothing before the second
        // click created the account.
        QCOMPARE(compterLignes(u"clients"_s), 1);
        const int id = s->model()->ligne(0)->id;
        QCOMPARE(colonne(u"clients"_s, id, u"solde"_s), 800.0);
        QCOMPARE(detentions(u"client_emballages"_s, id), (QMap<int, double>{{casier, 3}}));
    }

    // Both kinds open their form as the program's framed card, over their page dimmed whole.
    void formulaireEncadreSurPageVoilee() {
        auto clients = ecran<ClientsScreen>();
        auto affinite = ecran<AffiniteScreen>();
        for (ComptesScreen *s : {static_cast<ComptesScreen *>(clients.get()),
                                 static_cast<ComptesScreen *>(affinite.get())}) {
            s->show();
            QVERIFY(QTest::qWaitForWindowExposed(s));
            QRect voile;
            // The executer only opens the dialog and records the dim layer's geometry, returning
            // false so nothing is saved; a dialog without a visible layer leaves an empty rect and
            // fails the comparison.
            s->executer = [&voile](QDialog &d) {
                d.show();
                if (auto *cadre = qobject_cast<DialogCadre *>(&d); cadre && cadre->voile())
                    voile = cadre->voile()->isVisible() ? cadre->voile()->geometry() : QRect();
                return false;
            };
            s->nouveau();
            QCOMPARE(voile, s->rect());
        }
    }

    void confirmerAttendLesEmballages() {
        const int id = DonneesTest::affinite({.nom = u"Partenaire"_s});
        detenir(u"client_affinite_emballages"_s, id, casier, 3);
        ClientAffinite c;
        c.id = id;
        c.nom = u"Partenaire"_s;
        // Built directly, without saisir, so the state before the holdings load can be checked.
        DialogCompte d(*racine->partages().affinite, {Emballage{casier, u"Casier"_s}}, c);
        QVERIFY(!d.boutonConfirmer()->isEnabled());
        d.sauvegarder(); // nothing: the holdings are not in yet
        QCOMPARE(detentions(u"client_affinite_emballages"_s, id).value(casier), 3.0);
        d.chargerEmballages();
        // Loading the holdings enables confirm and fills the field with the stored 3.
        QVERIFY(d.boutonConfirmer()->isEnabled());
        QCOMPARE(d.champEmballage(casier)->text(), u"3"_s);
    }

    void lectureDesChamps_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<double>("valeur");
        // Spaces separate thousands and a comma marks decimals; a dot-grouped value is unreadable
        // and, like an empty field, reads as 0; the minus sign is kept.
        QTest::newRow("blanc des milliers") << u"1 250"_s << 1250.0;
        QTest::newRow("virgule") << u"2,5"_s << 2.5;
        QTest::newRow("illisible") << u"1.250,5"_s << 0.0;
        QTest::newRow("vide") << u""_s << 0.0;
        QTest::newRow("négatif") << u"-300"_s << -300.0;
    }
    void lectureDesChamps() {
        QFETCH(QString, texte);
        QFETCH(double, valeur);
        QCOMPARE(DialogCompte::lire(texte), valeur);
    }

    void creerModifierSupprimerAffinite() {
        auto s = ecran<AffiniteScreen>();
        s->executer = saisir([this](DialogCompte &d) {
            QCOMPARE(d.windowTitle(), u"Nouveau client affinité"_s);
            // Partners have no type choice, so the dialog returns null for it.
            QVERIFY(!d.choixType());
            d.champNom()->setText(u"Boutique Centre"_s);
            d.champConsigne()->setText(u"500"_s);
            d.champEmballage(casier)->setText(u"2"_s);
        });
        s->nouveau();
        QCOMPARE(dernierMessage(s.get()), u"Client ajouté"_s);
        const int id = s->model()->ligne(0)->id;
        QCOMPARE(colonne(u"clients_affinite"_s, id, u"consigne"_s), 500.0);
        QCOMPARE(detentions(u"client_affinite_emballages"_s, id).value(casier), 2.0);
        QVERIFY(s->boutonListe()->isEnabled());

        // Refused with a deposit of 500 and 2 held: the account is still loaded.
        s->supprimer(id);
        QCOMPARE(s->model()->nbCharges(), 1);
        // The dialog shows the stored 500; clearing both fields settles the account, so the next
        // deletion succeeds.
        s->executer = saisir([this](DialogCompte &d) {
            QCOMPARE(d.champConsigne()->text(), u"500"_s);
            d.champConsigne()->clear();
            d.champEmballage(casier)->clear();
        });
        s->modifier(id);
        QCOMPARE(dernierMessage(s.get()), u"Client mis à jour"_s);
        s->supprimer(id);
        QCOMPARE(dernierMessage(s.get()), u"Client supprimé"_s);
        QCOMPARE(s->model()->nbCharges(), 0);
    }

    void droitVerifieAChaqueChangement() {
        const int id = DonneesTest::client({.nom = u"Awa"_s});
        // u2 has only "[1]": none of the three actions may even open a dialog, the account
        // remains, and the refusal message mentions the right.
        auth->deconnecter();
        DonneesTest::utilisateur({.login = u"u2"_s,
                                  .role = u"caissier"_s,
                                  .hashMotDePasse = hash,
                                  .permissions = u"[1]"_s});
        QVERIFY(auth->connecter(u"u2"_s, kMotDePasse).success);
        auto s = ecran<ClientsScreen>();
        bool ouvert = false;
        s->executer = [&ouvert](QDialog &) { return ouvert = true; };
        s->nouveau();
        s->modifier(id);
        s->supprimer(id);
        QVERIFY(!ouvert);
        QCOMPARE(s->model()->nbCharges(), 1);
        QVERIFY(dernierMessage(s.get()).contains(u"droit"_s));
    }

    void classement() {
        const int awa = DonneesTest::client({.nom = u"Awa"_s, .solde = 200});
        // Four sales today, each paid 500: the first, for Awa, totals 1000; the three others, with
        // no customer, total 2000, 3000 and 4000.
        for (int i = 0; i < 4; ++i) {
            const int f =
                DonneesTest::vente(QDate::currentDate().toString(u"yyyy-MM-dd 08:00:00"_s), {});
            db().query(u"UPDATE folios SET client_id = :c, montant_total = :t, montant_paye = :p "
                       "WHERE id = :id"_s,
                       {{u"c"_s, i == 0 ? QVariant(awa) : QVariant()},
                        {u"t"_s, 1000 * (i + 1)},
                        {u"p"_s, 500},
                        {u"id"_s, f}});
        }
        PerformanceClientsScreen s(services());
        s.resize(1280, 700);
        // Two lines, Awa and one for the sales with no customer. The general total is 1000 + 2000
        // + 3000 + 4000 = 10000, the remaining amount is 10000 − 4 × 500 = 8000, and the balance
        // total is Awa's 200.
        QCOMPARE(s.lignes().size(), 2);
        QCOMPARE(s._totalGeneral(), 10000.0);
        QCOMPARE(s._totalReste(), 8000.0);
        QCOMPARE(s._totalSolde(), 200.0);
        QVERIFY(s.boutonImprimer()->isEnabled());
        QVERIFY(s.textePied().contains(u"2 client(s) actif(s)"_s));
        QVERIFY(s.table()->model()->index(0, 0).data(Qt::DecorationRole).isValid());

        // A period long past holds none of today's sales: no line, printing disabled and zero
        // active customers.
        s.setPeriode(QDate(2021, 1, 1), QDate(2021, 1, 31));
        s._charger();
        QVERIFY(s.lignes().isEmpty());
        QVERIFY(!s.boutonImprimer()->isEnabled());
        QVERIFY(s.textePied().contains(u"0 client(s) actif(s)"_s));
    }
};

QTEST_MAIN(TestComptesScreen)
#include "test_comptes_screen.moc"
