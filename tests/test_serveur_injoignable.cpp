// A workstation signed in over a realistic depot whose database server goes away: every page
// and tab says so through the main window's band, and no list passes its failed load off as a
// shop without data. When the server answers again, the band goes and the page is read again.
#include "core/theme/material_icons.h"
#include "core/utils/etat_serveur.h"
#include "core/widgets/bandeau_serveur.h"
#include "korvanel_app.h"
#include "screens/dashboard/dashboard_screen.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "support/jeu_de_donnees.h"
#include "support/parcours_pages.h"
#include "support/test_database.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kMotDePasse = u"serveur123"_s;
const QSize kEcranBoutique(1366, 768);

// The plain text of a label (rich text read as the user sees it).
QString texteLu(const QLabel *l) {
    if (l->textFormat() == Qt::PlainText || !Qt::mightBeRichText(l->text()))
        return l->text().simplified();
    QTextDocument d;
    d.setHtml(l->text());
    return d.toPlainText().simplified();
}

// What an empty list says when the server answered with no rows: with the server gone, none of
// these may show. The cart of a sale is the user's own, not read from the server; the backup
// files are read from this workstation's disk, so their list stays true without the server.
bool estTexteDeListeVide(const QString &texte) {
    if (texte.startsWith(u"Aucun produit dans le panier"_s) ||
        texte == u"Aucune sauvegarde trouvée"_s)
        return false;
    return texte.startsWith(u"Aucun"_s) || texte.startsWith(u"Aucune"_s);
}

} // namespace

class TestServeurInjoignable : public QObject {
    Q_OBJECT

    std::unique_ptr<Services> composition;

    static void couperServeur() { TestDatabase::couperServeur(); }
    static void retablirServeur() { TestDatabase::retablirServeur(); }

private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName(u"KORVANEL-tests"_s);
        QCoreApplication::setApplicationName(u"test_serveur_injoignable"_s);
        QSettings().clear();
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        MaterialIcons::charger();
        TestDatabase::preparer(u"serveur_injoignable"_s);
        JeuDeDonnees::charger(kMotDePasse);
        composition = std::make_unique<Services>(TestDatabase::service());
    }

    void cleanup() { retablirServeur(); }

    // Every page and tab opened while the server is gone shows the band, and none of its
    // lists shows its empty-list text.
    void chaquePageDitQueLeServeurManque() {
        QWidget hote;
        auto *l = new QVBoxLayout(&hote);
        l->setContentsMargins(0, 0, 0, 0);
        auto *app = new KorvanelApp(composition->partages(), false, nullptr, &hote);
        l->addWidget(app);
        hote.resize(kEcranBoutique);
        hote.show();
        QVERIFY(composition->auth().connecter(u"admin"_s, kMotDePasse).success);
        QTest::qWait(200);
        auto *tableau = qobject_cast<DashboardScreen *>(app->ecranCourant());
        QVERIFY(tableau);
        auto *bandeau = tableau->findChild<BandeauServeur *>();
        QVERIFY(bandeau);
        QVERIFY(!bandeau->isVisible());

        couperServeur();
        QStringList ecarts;
        int vues = 0;
        ParcoursPages::parcourir(*tableau, [&](const ParcoursPages::Vue &v) {
            v.montrer();
            QTest::qWait(100);
            ++vues;
            if (!bandeau->isVisible())
                ecarts << v.nom + u" : pas de bandeau"_s;
            QWidget *page = tableau->pageAffichee();
            if (!page)
                return;
            for (const QLabel *label : page->findChildren<QLabel *>()) {
                if (!label->isVisibleTo(tableau))
                    continue;
                const QString texte = texteLu(label);
                if (estTexteDeListeVide(texte))
                    ecarts << v.nom + u" : « "_s + texte + u" »"_s;
            }
        });
        QVERIFY2(vues > 20, "les pages n'ont pas été parcourues");
        ecarts.removeDuplicates();
        for (const QString &e : std::as_const(ecarts))
            qInfo().noquote() << e;
        QVERIFY2(ecarts.isEmpty(),
                 qPrintable(u"%1 écart(s), listés plus haut"_s.arg(ecarts.size())));

        // The server back, "Réessayer" hides the band and reads the page again.
        retablirServeur();
        const int generation = tableau->generation(tableau->pageCourante());
        QVERIFY(bandeau->isVisible());
        bandeau->boutonReessayer()->click();
        QTRY_VERIFY(!bandeau->isVisible());
        QCOMPARE(tableau->generation(tableau->pageCourante()), generation + 1);
        composition->auth().deconnecter();
    }

    // The server answers, but the suppliers' table is gone: the band names it instead of
    // calling the server lost, and stays while other reads succeed; once the table is back,
    // "Réessayer" hides it.
    void tableManquanteNommeeDansLeBandeau() {
        QWidget hote;
        auto *l = new QVBoxLayout(&hote);
        l->setContentsMargins(0, 0, 0, 0);
        auto *app = new KorvanelApp(composition->partages(), false, nullptr, &hote);
        l->addWidget(app);
        hote.resize(kEcranBoutique);
        hote.show();
        QVERIFY(composition->auth().connecter(u"admin"_s, kMotDePasse).success);
        QTest::qWait(200);
        auto *tableau = qobject_cast<DashboardScreen *>(app->ecranCourant());
        QVERIFY(tableau);
        auto *bandeau = tableau->findChild<BandeauServeur *>();
        QVERIFY(bandeau);
        QVERIFY(!bandeau->isVisible());

        const QString base = TestDatabase::base();
        TestDatabase::admin(u"RENAME TABLE fournisseurs TO fournisseurs_ailleurs"_s, base);
        bool remise = false;
        auto remettre = qScopeGuard([&] {
            if (!remise)
                TestDatabase::admin(u"RENAME TABLE fournisseurs_ailleurs TO fournisseurs"_s, base);
        });
        tableau->_naviguerVers(Page::Fournisseurs, 0);
        QTest::qWait(200);
        const auto texte = [bandeau] {
            return bandeau->findChild<QLabel *>(u"texteBandeauServeur"_s)->text();
        };
        QVERIFY(bandeau->isVisible());
        QCOMPARE(texte(), u"Base de données incomplète : la table « fournisseurs » manque."_s);
        tableau->_naviguerVers(Page::Vente, 0);
        QTest::qWait(200);
        QVERIFY(bandeau->isVisible());
        QCOMPARE(texte(), u"Base de données incomplète : la table « fournisseurs » manque."_s);

        TestDatabase::admin(u"RENAME TABLE fournisseurs_ailleurs TO fournisseurs"_s, base);
        remise = true;
        bandeau->boutonReessayer()->click();
        QTRY_VERIFY(!bandeau->isVisible());
        composition->auth().deconnecter();
    }
};

QTEST_MAIN(TestServeurInjoignable)
#include "test_serveur_injoignable.moc"
