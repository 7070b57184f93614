// The stock screen's pieces driven offscreen against the real server: the defective-goods
// basket, the one-product movement form, the inventory count entry, and the printed
// stock list read back.
#include "core/utils/lecture_nombre.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/snack_bar.h"
#include "models/stock/stock_inventaire.h"
#include "models/stock/stock_produit.h"
#include "screens/stock/defectueux_tab.h"
#include "screens/stock/dialog_form_mouvement.h"
#include "screens/stock/dialog_saisie_inventaire.h"
#include "screens/stock/format_quantite.h"
#include "screens/stock/saisie_inventaire_model.h"
#include "screens/stock/stock_liste_pdf.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/stock/stock_service.h"
#include "support/donnees_test.h"
#include "support/pdf_lu.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// Registers std::optional<double> with the meta-type system so it can be used as a QTest data
// column and read back with QFETCH in lectureNombre.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Every helper and test goes through this one shared service, so the rows read here are the same
// rows StockService writes.
DatabaseService &db() {
    return TestDatabase::service();
}

// Creates a product counted in "casier" and returns its id. The purchase price defaults to 500 and
// is the value the basket proposes as unit price when the product is picked; a price of 0 makes
// that proposal empty.
int produit(const QString &nom, double stock, double prixAchat = 500) {
    return DonneesTest::produit(
        {.nom = nom, .unite = u"casier"_s, .stock = stock, .prixAchat = prixAchat});
}

// Reads stock_actuel straight from the tarifs row, so checks see what was written and not what a
// service has cached; first() expects the id to exist.
double stock(int produitId) {
    return RowReader::real(
        db().query(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, produitId}})
            .first(),
        u"stock_actuel"_s);
}

// Every stock movement row in insertion order, so rows[0] is the first one written.
QList<Row> journal() {
    return db().query(u"SELECT * FROM mouvements_stock ORDER BY id"_s).rows;
}

// Fetches the product list fresh on each call, so it includes products created just before.
QList<StockProduit> produitsActifs(StockService &service) {
    return service.getData()->produits;
}

// Text of the last SnackBar child found under w, or an empty string when no bar was ever shown.
QString dernierMessage(QWidget *w) {
    const QList<SnackBar *> barres = w->findChildren<SnackBar *>();
    return barres.isEmpty() ? QString() : barres.last()->texte();
}

// The message shown under a field (in its bubble), empty when none.
QString messageSousChamp(QWidget *w) {
    // Only a visible bubble counts, so a hidden bubble left from an earlier message is ignored.
    for (const QLabel *bulle : w->findChildren<QLabel *>(u"bulleMessage"_s))
        if (!bulle->isHidden())
            return bulle->text();
    return QString();
}

// Adds the height of the box around a word on a page, used to measure the font size the shop name
// was printed at.
struct Lu : PdfLu {
    using PdfLu::PdfLu;
    qreal hauteur(int page, const QString &mot) { return cadre(page, mot).height(); }
};

// The basket driven the way a user does: click a product, type, add.
struct Panier {
    // Held by reference and not owned: the tab must outlive the Panier built on it.
    DefectueuxTab &tab;
    QTableWidget *liste() { return tab.findChild<QTableWidget *>(u"listeProduits"_s); }
    QLineEdit *champ(const QString &nom) { return tab.findChild<QLineEdit *>(nom); }
    // Finds the row by its first-column text and clicks that cell's centre, so the pick goes
    // through the same mouse path a user takes; fails the test when the product is filtered out of
    // the list.
    void choisir(const QString &nom) {
        QTableWidget *l = liste();
        for (int r = 0; r < l->rowCount(); ++r)
            if (l->item(r, 0)->text() == nom) {
                QTest::mouseClick(l->viewport(), Qt::LeftButton, {},
                                  l->visualItemRect(l->item(r, 0)).center());
                return;
            }
        QFAIL("product not listed");
    }
    // The pick comes first because it proposes a price and a quantity of 1; the typed values then
    // overwrite those. An empty price or reason still overwrites, leaving the field blank.
    void ajouter(const QString &nom, const QString &qte, const QString &prix = QString(),
                 const QString &motif = QString()) {
        choisir(nom);
        champ(u"quantite"_s)->setText(qte);
        champ(u"prix"_s)->setText(prix);
        champ(u"motif"_s)->setText(motif);
        tab.findChild<QPushButton *>(u"ajouter"_s)->click();
    }
    BusyButton *valider() { return tab.findChild<BusyButton *>(u"valider"_s); }
};

// The count entry driven by hand: type in a line's cell, then click its check.
struct Comptage {
    DialogSaisieInventaire &d;
    // Tests name inventory lines by id; rangee maps the id to its current row, so display order
    // does not matter.
    QModelIndex cellule(int ligneId, int colonne) {
        return d.modele()->index(d.modele()->rangee(ligneId), colonne);
    }
    // Opens the editor on the count cell. It is looked up as an index widget, then as any line
    // edit under the viewport, where delegate editors are placed. selectAll makes typing replace
    // the old text, and an empty text becomes a Delete press that clears it.
    void taper(int ligneId, const QString &texte) {
        QTableView *t = d.table();
        const QModelIndex i = cellule(ligneId, SaisieInventaireModel::Compte);
        t->setCurrentIndex(i);
        t->edit(i);
        auto *editeur = qobject_cast<QLineEdit *>(t->indexWidget(i));
        if (!editeur)
            editeur = t->viewport()->findChild<QLineEdit *>();
        QVERIFY(editeur);
        editeur->selectAll();
        if (texte.isEmpty())
            QTest::keyClick(editeur, Qt::Key_Delete);
        else
            QTest::keyClicks(editeur, texte);
    }
    // Press and release at the centre of the line's check cell, as a click on that column.
    void cocher(int ligneId) {
        QTableView *t = d.table();
        const QRect r = t->visualRect(cellule(ligneId, SaisieInventaireModel::Saisir));
        QTest::mousePress(t->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, r.center());
    }
    void saisir(int ligneId, const QString &texte) {
        taper(ligneId, texte);
        cocher(ligneId);
    }
    // Displayed gap and count text of the line, read from the model by its row.
    QString ecart(int ligneId) { return d.modele()->ecart(d.modele()->rangee(ligneId)); }
    QString texte(int ligneId) { return d.modele()->texte(d.modele()->rangee(ligneId)); }
    // Background of the first column; an invalid QColor means no background is set.
    QColor fond(int ligneId) {
        return cellule(ligneId, 0).data(Qt::BackgroundRole).value<QColor>();
    }
};

} // namespace

class TestStockPieces : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    // Members are built in declaration order, so auth exists before the service takes it. Both
    // live for the whole run across all test functions.
    StockService service{TestDatabase::service(), auth};

private slots:
    // Prepares the test database once for the whole class.
    void initTestCase() { TestDatabase::preparer(u"stock_pieces"_s); }
    // Runs before every test function: empties the tables and opens an admin session, so each test
    // starts with no products and no movements.
    void init() {
        TestDatabase::vider();
        SessionTest::ouvrir(auth, {.role = u"admin"_s});
    }

    // texte uses a dot and keeps at most one decimal (2.46 gives 2.5) with no grouping. groupe
    // uses a comma, keeps two decimals and groups thousands with a narrow no-break space (1234.5
    // gives 1 234,5).
    void quantiteTexte_data() {
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("groupe");
        QTest::newRow("entier") << 12.0 << u"12"_s << u"12"_s;
        QTest::newRow("demi") << 2.5 << u"2.5"_s << u"2,5"_s;
        QTest::newRow("négatif") << -3.0 << u"-3"_s << u"-3"_s;
        QTest::newRow("arrondi") << 2.46 << u"2.5"_s << u"2,46"_s;
        QTest::newRow("milliers") << 1234.5 << u"1234.5"_s << u"1\u202F234,5"_s;
    }
    void quantiteTexte() {
        QFETCH(double, quantite);
        QFETCH(QString, texte);
        QFETCH(QString, groupe);
        QCOMPARE(FormatQuantite::texte(quantite), texte);
        QCOMPARE(FormatQuantite::groupe(quantite), groupe);
    }

    // Accepted: a comma decimal, surrounding blanks, and spaces or no-break spaces between digit
    // groups. An empty optional means refused: empty text, letters, two separators, or "inf".
    void lectureNombre_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<std::optional<double>>("lu");
        QTest::newRow("virgule") << u" 12,5 "_s << std::optional<double>(12.5);
        QTest::newRow("blancs") << u"1 500"_s << std::optional<double>(1500);
        QTest::newRow("insécables") << u"1\u202F500\u00A0000"_s << std::optional<double>(1500000);
        QTest::newRow("négatif") << u"-3"_s << std::optional<double>(-3);
        QTest::newRow("vide") << QString() << std::optional<double>();
        QTest::newRow("lettres") << u"12a"_s << std::optional<double>();
        QTest::newRow("deux points") << u"1.2.3"_s << std::optional<double>();
        QTest::newRow("infini") << u"inf"_s << std::optional<double>();
    }
    void lectureNombre() {
        QFETCH(QString, texte);
        QFETCH(std::optional<double>, lu);
        QCOMPARE(LectureNombre::lire(texte), lu);
    }

    // ---- defective-goods basket ----

    void panierEnregistreUnRetrait() {
        // Castel has a purchase price of 650, so it gets a proposed price; Flag has a price of 0,
        // so it gets none.
        const int castel = produit(u"Castel"_s, 20, 650);
        const int flag = produit(u"Flag"_s, 4, 0);
        // Null until the tab exists. The callback is built before t but only runs on validation,
        // after tab is set.
        DefectueuxTab *tab = nullptr;
        bool verrouille = false;
        QList<LigneRetrait> recu;
        // The callback records the basket it receives, converts each line for the service and
        // returns the save's result; the tab relies on that result.
        DefectueuxTab t(produitsActifs(service), [&](const QList<LigneRetrait> &panier) {
            // While the withdrawal is written the basket cannot be touched.
            verrouille = tab->isSaving() &&
                         !tab->findChild<QTableWidget *>(u"panier"_s)->isEnabled() &&
                         !tab->findChild<QLineEdit *>(u"quantite"_s)->isEnabled() &&
                         !tab->findChild<BusyButton *>(u"valider"_s)->isEnabled();
            recu = panier;
            QList<LigneRetraitDefectueux> lignes;
            for (const LigneRetrait &l : panier)
                lignes << l.versLigneRetraitDefectueux();
            return service.saveRetraitDefectueux(lignes);
        });
        tab = &t;
        Panier p{t};
        // With nothing picked and an empty basket, neither adding nor validating is allowed.
        QVERIFY(!p.valider()->isEnabled());
        QVERIFY(!t.findChild<QPushButton *>(u"ajouter"_s)->isEnabled());

        // The pick proposes the purchase price and a quantity of 1.
        p.choisir(u"Castel"_s);
        QCOMPARE(p.champ(u"prix"_s)->text(), u"650"_s);
        QCOMPARE(p.champ(u"quantite"_s)->text(), u"1"_s);
        p.choisir(u"Flag"_s);
        QCOMPARE(p.champ(u"prix"_s)->text(), QString());

        // The same product twice makes one line: quantities add up, the last price holds,
        // a later empty reason keeps the first.
        p.ajouter(u"Castel"_s, u"2"_s, u"500"_s, u"Casse"_s);
        p.ajouter(u"Castel"_s, u"3"_s, u"600"_s, QString());
        p.ajouter(u"Flag"_s, u"1,5"_s);
        // Worked example: Castel 2 + 3 = 5 units at the last price of 600 gives a loss of 3000.
        // Flag 1.5 units with no price loses 0, so the total is 3000 over 2 lines.
        QCOMPARE(t.panier().size(), 2);
        QCOMPARE(t.panier()[0].quantite, 5.0);
        QCOMPARE(t.panier()[0].prixUnitaire, 600.0);
        QCOMPARE(t.panier()[0].motif, u"Casse"_s);
        QCOMPARE(t.panier()[1].perte(), 0.0);
        QCOMPARE(t.totalPerte(), 3000.0);
        QCOMPARE(p.valider()->text(), u"Valider (2)"_s);
        // The total is grouped with a narrow no-break space.
        QVERIFY(t.findChild<QLabel *>(u"total"_s)->text().contains(u"3\u202F000"_s));

        // The click runs the callback synchronously, so the lock it recorded and the cleared
        // basket can be checked right after.
        p.valider()->click();
        QVERIFY(verrouille);
        QCOMPARE(recu.size(), 2);
        QVERIFY(t.panier().isEmpty());
        QVERIFY(!t.isSaving());
        // Stock drops by the withdrawn quantities: 20 − 5 = 15 and 4 − 1.5 = 2.5.
        QCOMPARE(stock(castel), 15.0);
        QCOMPARE(stock(flag), 2.5);
        // One movement per basket line. The first carries the amount, 5 × 600 = 3000. The second's
        // retrait_id points at the first row's id, which links the lines of one withdrawal.
        const QList<Row> rows = journal();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(RowReader::text(rows[0], u"type_mouvement"_s), u"defectueux"_s);
        QCOMPARE(RowReader::real(rows[0], u"montant"_s), 3000.0);
        QCOMPARE(RowReader::text(rows[1], u"motif"_s), QString());
        QCOMPARE(RowReader::integer(rows[1], u"retrait_id"_s),
                 RowReader::integer(rows[0], u"id"_s));
    }

    void panierGardeSiEchec() {
        const int castel = produit(u"Castel"_s, 20);
        int appels = 0;
        // A failing save: the callback is counted and writes nothing.
        DefectueuxTab t(produitsActifs(service), [&](const QList<LigneRetrait> &) {
            ++appels;
            return false;
        });
        Panier p{t};
        p.ajouter(u"Castel"_s, u"2"_s);
        p.valider()->click();
        QCOMPARE(appels, 1);
        // On failure the basket is kept and validation is allowed again, so the user can retry;
        // the stock is untouched.
        QCOMPARE(t.panier().size(), 1);
        QVERIFY(p.valider()->isEnabled());
        QCOMPARE(stock(castel), 20.0);
    }

    void panierSaisie_data() {
        // A quantity of 0 in the data marks a refused entry; prixLu is the unit price expected
        // once the price is read.
        QTest::addColumn<QString>("qte");
        QTest::addColumn<QString>("prix");
        QTest::addColumn<double>("quantite"); // 0: refused
        QTest::addColumn<double>("prixLu");
        QTest::addColumn<QString>("message");
        QTest::newRow("virgule") << u"1,5"_s << u"500"_s << 1.5 << 500.0 << QString();
        // Plain spaces inside the digits are read as grouping on both fields, so "1 000" is 1000.
        QTest::newRow("milliers") << u"1 000"_s << u"1 000"_s << 1000.0 << 1000.0 << QString();
        QTest::newRow("insécable") << u"2"_s << u"1\u202F500"_s << 2.0 << 1500.0 << QString();
        QTest::newRow("zéro") << u"0"_s << u"500"_s << 0.0 << 0.0 << u"Quantité invalide"_s;
        QTest::newRow("négatif") << u"-2"_s << u"500"_s << 0.0 << 0.0 << u"Quantité invalide"_s;
        QTest::newRow("vide") << QString() << u"500"_s << 0.0 << 0.0 << u"Quantité invalide"_s;
        QTest::newRow("prix illisible") << u"1"_s << u"5.0.0"_s << 0.0 << 0.0 << u"Prix invalide"_s;
        QTest::newRow("prix négatif")
            << u"1"_s << u"-500"_s << 0.0 << 0.0 << u"Le prix ne peut pas être négatif"_s;
        QTest::newRow("prix à trois décimales")
            << u"1"_s << u"12,345"_s << 0.0 << 0.0 << u"2 décimales au plus"_s;
        // Twenty digits is refused as too large rather than read as a huge double.
        QTest::newRow("quantité de 20 chiffres")
            << u"12345678901234567890"_s << u"500"_s << 0.0 << 0.0 << u"Nombre trop grand"_s;
        // An empty price is accepted and reads as 0.
        QTest::newRow("sans prix") << u"1"_s << QString() << 1.0 << 0.0 << QString();
    }
    void panierSaisie() {
        QFETCH(QString, qte);
        QFETCH(QString, prix);
        QFETCH(double, quantite);
        QFETCH(double, prixLu);
        QFETCH(QString, message);
        produit(u"Castel"_s, 20);
        DefectueuxTab t(produitsActifs(service), [](const QList<LigneRetrait> &) { return true; });
        Panier p{t};
        p.choisir(u"Castel"_s);
        p.champ(u"prix"_s)->setText(prix);
        p.ajouter(u"Castel"_s, qte, prix);
        // Column limits and prices are refused under their field; the rest in a snack bar.
        const QString vu = dernierMessage(&t).isEmpty() ? messageSousChamp(&t) : dernierMessage(&t);
        QCOMPARE(vu, message);
        // Any refusal leaves the basket empty, whatever message explained it.
        if (quantite == 0) {
            QVERIFY(t.panier().isEmpty());
            return;
        }
        QCOMPARE(t.panier().size(), 1);
        QCOMPARE(t.panier()[0].quantite, quantite);
        QCOMPARE(t.panier()[0].prixUnitaire, prixLu);
    }

    void panierQuantitesEtRecherche() {
        produit(u"Castel Beer"_s, 20);
        produit(u"Eau minérale"_s, 5);
        produit(u"Château Margaux"_s, 0);
        DefectueuxTab t(produitsActifs(service), [](const QList<LigneRetrait> &) { return true; });
        Panier p{t};

        // The search is trimmed and ignores case.
        auto *recherche = t.findChildren<QLineEdit *>().constFirst();
        // Trimmed and lowered, "eau" matches "Eau minérale" and also "Château Margaux", hence 2
        // rows.
        recherche->setText(u"  EAU "_s);
        QCOMPARE(p.liste()->rowCount(), 2);
        recherche->setText(u"zzz"_s);
        QCOMPARE(p.liste()->rowCount(), 0);
        recherche->clear();
        // Cleared, all three return, including the product with no stock.
        QCOMPARE(p.liste()->rowCount(), 3);

        p.ajouter(u"Eau minérale"_s, u"1"_s, u"100"_s);
        auto *cellule = t.findChild<QLineEdit *>(u"quantitePanier"_s);
        // Relies on child order: the first tool button lowers the quantity, the second raises it.
        auto boutons = cellule->parentWidget()->findChildren<QToolButton *>();
        QToolButton *moins = boutons[0];
        QToolButton *plus = boutons[1];
        moins->click(); // never below 1, never out of the basket
        QCOMPARE(t.panier()[0].quantite, 1.0);
        plus->click();
        plus->click();
        // 1 + 1 + 1 = 3, shown without decimals.
        QCOMPARE(t.panier()[0].quantite, 3.0);
        QCOMPARE(cellule->text(), u"3"_s);

        // Typed in the cell: applied at once when readable, put back when left empty.
        cellule->setFocus();
        // Ctrl+A selects the cell's text so the keys replace it. Each keystroke is applied, so 2.5
        // × 100 gives a loss of 250.
        QTest::keyClick(cellule, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(cellule, u"2,5"_s);
        QCOMPARE(t.panier()[0].quantite, 2.5);
        QCOMPARE(t.totalPerte(), 250.0);
        // Left empty, the cell is restored to the current quantity, formatted with a dot.
        cellule->clear();
        emit cellule->editingFinished();
        QCOMPARE(cellule->text(), u"2.5"_s);

        // A reload keeps the basket.
        t.setProduits(produitsActifs(service), QString());
        QCOMPARE(t.panier().size(), 1);

        // The line's remove button empties it.
        QTableWidget *panier = t.findChild<QTableWidget *>(u"panier"_s);
        // Column 5 of the basket row holds the line's remove button.
        panier->cellWidget(0, 5)->findChild<QToolButton *>()->click();
        // QTRY polls while events are processed, so these checks hold even if the removal happens
        // after the click returns.
        QTRY_VERIFY(t.panier().isEmpty());
        QTRY_COMPARE(panier->rowCount(), 0);
        QVERIFY(!p.valider()->isEnabled());
        // An empty basket shows no total at all, not a zero.
        QCOMPARE(t.findChild<QLabel *>(u"total"_s)->text(), QString());
    }

    // ---- one-product movement form ----

    void formMouvement_data() {
        // A withdrawal of 0 means the save callback never runs and the dialog is rejected; the
        // reason is stored trimmed, and a blank one is refused.
        QTest::addColumn<QString>("qte");
        QTest::addColumn<QString>("motif");
        QTest::addColumn<double>("retire"); // 0: nothing saved
        QTest::newRow("virgule") << u"1,5"_s << u"Casse"_s << 1.5;
        QTest::newRow("entier") << u"3"_s << u"  Fuite "_s << 3.0;
        QTest::newRow("zéro") << u"0"_s << u"Casse"_s << 0.0;
        QTest::newRow("négatif") << u"-2"_s << u"Casse"_s << 0.0;
        QTest::newRow("lettres") << u"abc"_s << u"Casse"_s << 0.0;
        QTest::newRow("motif blanc") << u"2"_s << u"   "_s << 0.0;
    }
    void formMouvement() {
        QFETCH(QString, qte);
        QFETCH(QString, motif);
        QFETCH(double, retire);
        const int id = produit(u"Castel"_s, 10);
        int appels = 0;
        // The dialog's callback writes a defectueux movement for this product and reports whether
        // the service returned a new id.
        DialogFormMouvement d(produitsActifs(service).first(), [&](double q, const QString &m) {
            ++appels;
            return service.saveMouvement(m, id, u"defectueux"_s, q).has_value();
        });
        // The unit appears in parentheses in the quantity placeholder.
        QCOMPARE(d.champQuantite()->placeholderText(), u"Quantité (casier) *"_s);
        d.show();
        d.champQuantite()->setText(qte);
        d.champMotif()->setPlainText(motif);
        d.boutonEnregistrer()->click();
        // A save happens only for valid input, and only then is the dialog accepted; the stock
        // falls by exactly the withdrawn amount, 10 − 0 when refused.
        QCOMPARE(appels, retire > 0 ? 1 : 0);
        QCOMPARE(d.result(), retire > 0 ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(stock(id), 10.0 - retire);
        if (retire > 0) {
            const Row r = journal().first();
            QCOMPARE(RowReader::text(r, u"type_mouvement"_s), u"defectueux"_s);
            QCOMPARE(RowReader::text(r, u"motif"_s), motif.trimmed());
            QCOMPARE(RowReader::real(r, u"quantite"_s), retire);
        }
    }

    // A product with no unit gives a placeholder without parentheses, and the callback always
    // fails.
    void formMouvementEchec() {
        StockProduit p;
        p.nom = u"Sans unité"_s;
        p.unite.clear();
        DialogFormMouvement d(p, [](double, const QString &) { return false; });
        QCOMPARE(d.champQuantite()->placeholderText(), u"Quantité *"_s);
        d.show();
        d.champQuantite()->setText(u"2"_s);
        d.champMotif()->setPlainText(u"Casse"_s);
        d.boutonEnregistrer()->click();
        // Still open with what was typed, and told why.
        QVERIFY(d.isVisible());
        QCOMPARE(dernierMessage(&d), u"Erreur"_s);
        QCOMPARE(d.champQuantite()->text(), u"2"_s);
        QVERIFY(d.boutonEnregistrer()->isEnabled());
    }

    // ---- inventory count entry ----

    void saisieInventaire() {
        const int castel = produit(u"Castel"_s, 10);
        const int flag = produit(u"Flag"_s, 10);
        produit(u"Guinness"_s, 4);
        // Opening an inventory makes one line per product, in creation order: Castel, Flag,
        // Guinness.
        QVERIFY(service.creerInventaire());
        StockInventaire inv = service.getData()->inventaires.first();
        QCOMPARE(inv.lignes.size(), 3);
        const int lCastel = inv.lignes[0].id, lFlag = inv.lignes[1].id,
                  lGuinness = inv.lignes[2].id;
        // Guinness is counted at 4 before the dialog opens, and the inventory is re-read so the
        // copy given to the dialog carries that count.
        QVERIFY(service.majLigneInventaire(lGuinness, 4));
        inv = service.getData()->inventaires.first();
        // 2 Flag sold at the counter since the opening: they are not missing.
        db().query(u"UPDATE tarifs SET stock_actuel = 8 WHERE id = :id"_s, {{u"id"_s, flag}});

        DialogSaisieInventaire d(inv, service);
        // Gives the table room so that every cell clicked by position is on screen.
        d.resize(600, 640);
        d.show();
        // The editor and mouse events need a shown, exposed window.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        Comptage c{d};
        // Counts ligneSaisie emissions, one per count actually saved.
        QSignalSpy saisies(&d, &DialogSaisieInventaire::ligneSaisie);
        // A line counted earlier opens with its count and a green background.
        QCOMPARE(c.texte(lGuinness), u"4"_s);
        // 4 counted against 4 in stock gives "+0". A line not counted yet shows "—" and has no
        // background.
        QCOMPARE(c.ecart(lGuinness), u"+0"_s);
        QVERIFY(c.fond(lGuinness).isValid());
        QCOMPARE(c.ecart(lCastel), u"—"_s);
        QVERIFY(!c.fond(lCastel).isValid());

        // Unreadable counts save nothing.
        c.saisir(lCastel, QString());
        c.saisir(lCastel, u"1.2.3"_s);
        QCOMPARE(saisies.count(), 0);
        QVERIFY(!c.fond(lCastel).isValid());

        c.saisir(lCastel, u"12,5"_s);
        c.saisir(lFlag, u"7"_s);
        QCOMPARE(saisies.count(), 2);
        // Castel: 12.5 counted − 10 = +2.5. Flag: 7 counted − 8 now in stock = −1, and its tooltip
        // gives that stock of 8, not the 10 at opening.
        QCOMPARE(c.ecart(lCastel), u"+2.5"_s);
        QCOMPARE(c.ecart(lFlag), u"-1"_s);
        QCOMPARE(c.cellule(lFlag, SaisieInventaireModel::Ecart).data(Qt::ToolTipRole),
                 QVariant(u"Stock au moment du comptage : 8"_s));
        QVERIFY(c.fond(lFlag).isValid());
        QCOMPARE(d.inventaire().lignes[0].stockReel, std::optional<double>(12.5));
        // The two new counts plus the earlier Guinness make 3 lines entered.
        QCOMPARE(d.inventaire().nbLignesSaisies(), 3);
        // The count and the gap are stored on the inventory lines in the database as well.
        const QList<Row> lignes = db().query(u"SELECT * FROM lignes_inventaire ORDER BY id"_s).rows;
        QCOMPARE(RowReader::real(lignes[0], u"stock_reel"_s), 12.5);
        QCOMPARE(RowReader::real(lignes[1], u"ecart"_s), -1.0);
        QCOMPARE(stock(castel), 10.0); // counting moves no stock
        // A successful count shows no snack bar.
        QVERIFY(dernierMessage(&d).isEmpty());
    }

    void saisieInventaireEchec() {
        produit(u"Castel"_s, 10);
        QVERIFY(service.creerInventaire());
        const StockInventaire inv = service.getData()->inventaires.first();
        const int ligne = inv.lignes[0].id;
        DialogSaisieInventaire d(inv, service);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        Comptage c{d};
        // Cancelled from another workstation meanwhile: the line is gone.
        QVERIFY(service.annulerInventaire(inv.id));
        c.saisir(ligne, u"8"_s);
        // The failure names the missing line's id.
        QCOMPARE(dernierMessage(&d), u"Ligne d'inventaire introuvable (n° %1)."_s.arg(ligne));
        // After the failure the dialog's copy keeps the count unset and no background, yet the
        // typed "8" stays in the cell and row 0 is no longer saving.
        QVERIFY(!d.inventaire().lignes[0].stockReel);
        QVERIFY(!c.fond(ligne).isValid());
        QCOMPARE(c.texte(ligne), u"8"_s);
        QVERIFY(!d.modele()->isSaving(0));
    }

    // ---- printed stock list ----

    void criteres() {
        // The three flags appear as "Alerte stock", "Rupture totale" and "En stock", in that
        // order. The search is quoted, and parts are joined by a bullet with two spaces on each
        // side.
        QCOMPARE(criteresListeStock(u"eau"_s, QString(), true, false, false),
                 u"Recherche: \"eau\"  •  Alerte stock"_s);
        QCOMPARE(criteresListeStock(QString(), u"Bière"_s, true, true, true),
                 u"Catégorie: Bière  •  Alerte stock  •  Rupture totale  •  En stock"_s);
        // No criteria give an empty string, which means no filter line is printed.
        QCOMPARE(criteresListeStock(QString(), QString(), false, false, false), QString());
    }

    void listeStockPdf_data() {
        // Expected page size in points and font size of the shop name for each format name.
        // Lowercase "a5" is not recognised and prints as A4 with the larger name.
        QTest::addColumn<QString>("format");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<qreal>("tailleNom");
        QTest::newRow("A4") << u"A4"_s << QSizeF(595.28, 841.89) << 18.0;
        QTest::newRow("A5") << u"A5"_s << QSizeF(419.53, 595.28) << 14.0;
        QTest::newRow("a5 minuscule") << u"a5"_s << QSizeF(595.28, 841.89) << 18.0;
    }
    void listeStockPdf() {
        QFETCH(QString, format);
        QFETCH(QSizeF, page);
        ListeStockPdfArgs a;
        a.config.nom = u"Cave Ouaga"_s;
        a.config.enteteFacture = u"Dépôt de boissons"_s;
        a.config.adresse = u"Avenue Kwame"_s;
        a.config.ville = u"Ouagadougou"_s;
        a.config.telephone = u"25 30 00 00"_s;
        a.config.mobile2 = u"70 00 00 00"_s;
        // Packaging id 7 is given a label, so only the product whose emballageId is 7 shows one.
        a.emballages = {Emballage{7, u"Casier 24"_s}};
        a.criteres = criteresListeStock(u"eau"_s, QString(), true, false, false);
        a.imprimeLe = QDateTime(QDate(2026, 3, 5), QTime(9, 7));
        StockProduit casier;
        casier.nom = u"Eau Lafi"_s;
        casier.categorie = u"eau"_s;
        casier.emballageId = 7;
        casier.stockActuel = 2.5;
        casier.pvStandard = 1500;
        casier.pvSpecial1 = 1450;
        a.produits << casier;
        // 80 more products push the list past one page, so the heading repeat can be checked.
        for (int i = 0; i < 80; ++i) {
            StockProduit p;
            // Zero-padded names keep one name from being a prefix of another, so "Boisson 01"
            // never matches inside "Boisson 13".
            p.nom = u"Boisson %1"_s.arg(i, 2, 10, QLatin1Char('0'));
            // Odd numbers are "jus" and even ones "autre", giving both categories across the
            // pages.
            p.categorie = i % 2 ? u"jus"_s : u"autre"_s;
            p.stockActuel = i;
            p.pvStandard = 100 * i;
            a.produits << p;
        }

        // false asks for portrait; the landscape test passes true.
        Lu lu(construireListeStockPdf(a, format, false));
        QCOMPARE(lu.document.status(), QPdfDocument::Status::Ready);
        QVERIFY(lu.document.pageCount() >= 2);
        // toSize rounds, so 595.28 × 841.89 compares as 595 × 842.
        QCOMPARE(lu.document.pagePointSize(0).toSize(), page.toSize());
        const QString p1 = lu.texte(0);
        QVERIFY2(p1.contains(u"CAVE OUAGA"_s), qPrintable(p1));
        QVERIFY(p1.contains(u"Dépôt de boissons"_s));
        QVERIFY(p1.contains(u"Avenue Kwame - Ouagadougou"_s));
        QVERIFY(p1.contains(u"25 30 00 00 - 70 00 00 00"_s));
        QVERIFY(p1.contains(u"STOCK ACTUEL"_s));
        QVERIFY(p1.contains(u"Imprimé le 05/03/2026 09:07"_s));
        // The reader collapses the double blanks around the bullet.
        QVERIFY(p1.simplified().contains(u"Filtres: Recherche: \"eau\" • Alerte stock"_s));
        // Every page repeats the column heads; no page numbers.
        QString tout;
        for (int i = 0; i < lu.document.pageCount(); ++i) {
            const QString t = lu.texte(i);
            for (const QString &c : {u"Désignation"_s, u"Emballage"_s, u"Catégorie"_s, u"Stock"_s,
                                     u"Prix V."_s, u"Sp. 1"_s, u"Sp. 2"_s, u"Sp. 3"_s})
                QVERIFY2(t.contains(c), qPrintable(c));
            QVERIFY(!t.contains(u"Page "_s));
            tout += t;
        }
        // One row in column order: packaging, category, stock, grouped prices, "—" for none.
        QString lignes = tout;
        lignes.replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' ');
        lignes = lignes.simplified();
        // Rows print the packaging label, or "Jetable" when there is none, then the capitalised
        // category, the stock as texte and grouped prices. A zero or missing price prints "—":
        // Boisson 00 has pvStandard 0, and Boisson 13 has 1300 printed as "1 300".
        QVERIFY(lignes.contains(u"Eau Lafi Casier 24 Eau 2.5 1 500 1 450 — —"_s));
        QVERIFY(lignes.contains(u"Boisson 00 Jetable autre 0 — — — —"_s));
        QVERIFY(lignes.contains(u"Boisson 13 Jetable Jus 13 1 300 — — —"_s));
        // Prices carry no currency.
        QVERIFY(!tout.contains(u"FCFA"_s));
        for (int i = 0; i < 80; ++i)
            QVERIFY(tout.contains(u"Boisson %1"_s.arg(i, 2, 10, QLatin1Char('0'))));
        // The shop's name shrinks with the page: capitals stand about 0.72 of the size.
        QFETCH(qreal, tailleNom);
        // With the 1-point tolerance, an A4 name at 18 should measure about 12.9 points high, an
        // A5 name at 14 about 10.0.
        const qreal h = lu.hauteur(0, u"CAVE OUAGA"_s);
        QVERIFY2(qAbs(h - 0.717 * tailleNom) < 1, qPrintable(QString::number(h)));
    }

    // The large sizes go with pages as wide as A4 portrait, whatever their id: A5 turned
    // landscape is one of them.
    void listeStockPdfPaysage_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<qreal>("tailleNom");
        // A5 turned landscape is 595.28 points wide like A4 portrait, so it gets the 18-point
        // name.
        QTest::newRow("A5 paysage") << u"A5"_s << QSizeF(595.28, 419.53) << 18.0;
        QTest::newRow("A4 paysage") << u"A4"_s << QSizeF(841.89, 595.28) << 18.0;
    }
    void listeStockPdfPaysage() {
        QFETCH(QString, format);
        QFETCH(QSizeF, page);
        QFETCH(qreal, tailleNom);
        ListeStockPdfArgs a;
        a.config.nom = u"Cave Ouaga"_s;
        StockProduit p;
        p.nom = u"Castel"_s;
        a.produits << p;
        // Only a name and one product are needed; true asks for landscape.
        Lu lu(construireListeStockPdf(a, format, true));
        QCOMPARE(lu.document.pagePointSize(0).toSize(), page.toSize());
        const qreal h = lu.hauteur(0, u"CAVE OUAGA"_s);
        QVERIFY2(qAbs(h - 0.717 * tailleNom) < 1, qPrintable(QString::number(h)));
    }

    void listeStockPdfSansFiltre() {
        // No criteria and no shop configuration given.
        ListeStockPdfArgs a;
        StockProduit p;
        p.nom = u"Castel"_s;
        a.produits << p;
        Lu lu(construireListeStockPdf(a, u"A4"_s, false));
        // With no criteria the filter line is left out, and with no shop name configured the
        // heading falls back to a fixed name.
        QVERIFY(!lu.texte(0).contains(u"Filtres"_s));
        QVERIFY(lu.texte(0).contains(u"KORVANEL"_s));
    }
};

// Generates main, which builds the application object and runs every private slot as a test; the
// moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestStockPieces)
#include "test_stock_pieces.moc"
