// The register's back-office pages and the settings when their reads fail because the
// database server cannot be reached, at opening or at a later refresh: none passes the
// failure off as "nothing", none offers to create what it could not read, and each reads
// again once the server answers.
#include "core/utils/etat_serveur.h"
#include "core/widgets/carte_section.h"
#include "core/widgets/snack_bar.h"
#include "screens/caisse/dialog_form_versement.h"
#include "screens/caisse/en_cours_tab.h"
#include "screens/caisse/historique_arrets_tab.h"
#include "screens/caisse/rapport_journalier_tab.h"
#include "screens/caisse/versement_bancaire_screen.h"
#include "screens/parametres/parametres_screen.h"
#include "screens/parametres/tabs/hotel_tab.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/caisse/caisse_service.h"
#include "services/caisse/rapport_journalier_service.h"
#include "services/caisse/versement_bancaire_service.h"
#include "services/parametres/parametres_service.h"
#include "support/coupure_apres_ecriture.h"
#include "support/donnees_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTabBar>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

DatabaseService &db() {
    return TestDatabase::service();
}

void couperServeur() {
    TestDatabase::couperServeur(db());
}
void retablirServeur() {
    TestDatabase::retablirServeur(db());
}

QString snack(const QWidget *ecran) {
    const auto bars = ecran->findChildren<SnackBar *>();
    return bars.isEmpty() ? QString() : bars.last()->texte();
}

// The texts of the labels the user sees in `w`, widgets on their way out left aside.
QStringList textesVisibles(QWidget *w) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList textes;
    for (const QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisibleTo(w) && !l->text().isEmpty())
            textes << l->text();
    return textes;
}

QAbstractButton *bouton(const QWidget *w, const QString &nom) {
    auto *b = w->findChild<QAbstractButton *>(nom);
    if (!b)
        qFatal("no button %s", qPrintable(nom));
    return b;
}

const QString kEchec = u"Chargement impossible : serveur injoignable."_s;

} // namespace

class TestCaisseParametresSansServeur : public QObject {
    Q_OBJECT

    std::unique_ptr<AuthService> auth;
    std::unique_ptr<ParametresService> parametres;

private slots:
    void initTestCase() { TestDatabase::preparer(u"caisse_parametres_sans_serveur"_s); }
    void init() {
        TestDatabase::vider();
        auth = std::make_unique<AuthService>(db());
        SessionTest::ouvrir(*auth, {.role = u"admin"_s});
        parametres = std::make_unique<ParametresService>(db(), *auth);
    }
    void cleanup() {
        retablirServeur();
        parametres.reset();
        auth.reset();
    }

    // A list refreshed while the server is gone says so, not that the period is empty; once
    // it answers again, the same button reads the list anew.
    void actualiserSansServeur_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("vide");
        QTest::newRow("versements") << u"versements"_s << u"Aucun versement sur cette periode"_s;
        QTest::newRow("arrets") << u"arrets"_s << u"Aucun arret sur cette periode"_s;
    }
    void actualiserSansServeur() {
        QFETCH(QString, page);
        QFETCH(QString, vide);
        VersementBancaireService versements(db(), *auth);
        CaisseService caisse(db(), *auth);
        std::unique_ptr<QWidget> ecran;
        if (page == u"versements"_s) {
            auto *v = new VersementBancaireScreen(versements, *parametres);
            v->_init();
            ecran.reset(v);
        } else {
            ecran = std::make_unique<HistoriqueArretsTab>(caisse, *parametres, *auth);
        }
        ecran->resize(1100, 700);
        ecran->show();
        QVERIFY(textesVisibles(ecran.get()).contains(vide));

        couperServeur();
        bouton(ecran.get(), u"actualiser"_s)->click();
        QVERIFY(EtatServeur::instance().injoignable());
        QStringList textes = textesVisibles(ecran.get());
        QVERIFY2(textes.contains(kEchec), qPrintable(textes.join(u" | "_s)));
        QVERIFY(!textes.contains(vide));
        if (auto *v = qobject_cast<VersementBancaireScreen *>(ecran.get()))
            QCOMPARE(v->total()->text(), u"—"_s);

        retablirServeur();
        bouton(ecran.get(), u"actualiser"_s)->click();
        textes = textesVisibles(ecran.get());
        QVERIFY2(textes.contains(vide), qPrintable(textes.join(u" | "_s)));
        QVERIFY(!textes.contains(kEchec));
    }

    // Banks that exist but could not be read are not "no bank": the new deposit says the
    // load failed rather than asking to create one, and opens once the server answers.
    void banquesIllisibles() {
        db().query(u"INSERT INTO banques (nom) VALUES ('SGBCI')"_s);
        VersementBancaireService service(db(), *auth);
        couperServeur();
        VersementBancaireScreen ecran(service, *parametres);
        ecran._init();
        int banquesOffertes = -1;
        ecran.executerFormulaire = [&](DialogFormVersement &f) {
            banquesOffertes = f.choixBanque()->count();
            return false;
        };
        ecran._ouvrirFormulaire();
        QCOMPARE(banquesOffertes, -1);
        QCOMPARE(snack(&ecran), kEchec);

        retablirServeur();
        ecran._ouvrirFormulaire();
        QCOMPARE(banquesOffertes, 1);
        QCOMPARE(ecran.choixBanque()->count(), 2); // "Toutes" and the bank
    }

    // Without a register of their own, a user sees every active one: registers that could
    // not be read are not "no register" (whose text sends them to create one).
    void caissesIllisibles() {
        const int c = DonneesTest::caisse({.nom = u"Comptoir"_s});
        CaisseService caisse(db(), *auth);
        couperServeur();
        EnCoursTab tab(caisse, *parametres, *auth);
        QStringList textes = textesVisibles(&tab);
        QVERIFY2(textes.contains(kEchec), qPrintable(textes.join(u" | "_s)));
        for (const QString &t : std::as_const(textes))
            QVERIFY2(!t.startsWith(u"Aucune caisse"_s), qPrintable(t));

        retablirServeur();
        bouton(&tab, u"actualiser"_s)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(tab.caissesActives().size(), 1);
        QVERIFY(tab.findChild<QWidget *>(u"carteCaisse_%1"_s.arg(c)));
    }

    // The current register's totals that could not be read say why, under the tab's own
    // message: a missing table is told apart from a lost server. "Reessayer" reads them again.
    void totauxIllisibles_data() {
        QTest::addColumn<QString>("table"); // empty: the server stopped
        QTest::addColumn<QString>("raison");
        QTest::newRow("server stopped") << QString() << kEchec;
        QTest::newRow("sales table missing")
            << u"folios"_s << u"Base de données incomplète : la table « folios » manque."_s;
    }
    void totauxIllisibles() {
        QFETCH(QString, table);
        QFETCH(QString, raison);
        const int c = DonneesTest::caisse({.nom = u"Comptoir"_s});
        auth = std::make_unique<AuthService>(db());
        SessionTest::ouvrir(*auth, {.role = u"admin"_s, .caisseId = c});
        CaisseService caisse(db(), *auth);
        const QString base = TestDatabase::base();
        if (table.isEmpty())
            couperServeur();
        else
            TestDatabase::admin(u"RENAME TABLE `%1` TO `%1_absente`"_s.arg(table), base);
        bool remise = table.isEmpty();
        const auto remettre = [&] {
            if (!remise)
                TestDatabase::admin(u"RENAME TABLE `%1_absente` TO `%1`"_s.arg(table), base);
            remise = true;
        };
        auto garde = qScopeGuard(remettre);
        EnCoursTab tab(caisse, *parametres, *auth);
        tab.resize(900, 600);
        tab.show();
        const QStringList textes = textesVisibles(&tab);
        QVERIFY2(textes.contains(u"Impossible de charger les donnees"_s) && textes.contains(raison),
                 qPrintable(textes.join(u" | "_s)));
        QVERIFY(tab.findChild<QLabel *>(u"raisonEchec"_s)->wordWrap());

        retablirServeur();
        remettre();
        bouton(&tab, u"reessayer"_s)->click();
        QVERIFY(tab.totaux());
        QVERIFY(!textesVisibles(&tab).contains(raison));
    }

    // Without a register of their own, a user sees a card per register: one whose totals
    // could not be read says "Indisponible", and its tooltip says why (a missing table is
    // not a lost server).
    void totauxIllisiblesParCaisse() {
        const int c = DonneesTest::caisse({.nom = u"Comptoir"_s});
        CaisseService caisse(db(), *auth);
        const QString base = TestDatabase::base();
        TestDatabase::admin(u"RENAME TABLE folios TO folios_absente"_s, base);
        auto remettre = qScopeGuard(
            [&] { TestDatabase::admin(u"RENAME TABLE folios_absente TO folios"_s, base); });
        EnCoursTab tab(caisse, *parametres, *auth);
        tab.resize(900, 600);
        tab.show();
        auto *carte = tab.findChild<QWidget *>(u"carteCaisse_%1"_s.arg(c));
        QVERIFY(carte);
        const QLabel *indisponible = nullptr;
        for (const QLabel *l : carte->findChildren<QLabel *>())
            if (l->text() == u"Indisponible"_s)
                indisponible = l;
        QVERIFY(indisponible);
        QCOMPARE(indisponible->toolTip(),
                 u"Base de données incomplète : la table « folios » manque."_s);
    }

    // The daily report failed whole with the server: trying again reads its stock check
    // too, which would otherwise show no product at all.
    void rapportRelu() {
        DonneesTest::produit({.nom = u"Castel"_s});
        CaisseService caisse(db(), *auth);
        RapportJournalierService service(db());
        couperServeur();
        RapportJournalierTab tab(service, caisse, *parametres, *auth);
        tab.show();
        QTRY_VERIFY(textesVisibles(&tab).contains(u"Impossible de charger les données"_s));
        QVERIFY(!tab.data());

        retablirServeur();
        bouton(&tab, u"reessayer"_s)->click();
        QVERIFY(tab.data());
        QCOMPARE(tab.cartes().size(), 5);
        QCOMPARE(tab.cartes().last()->resume(), u"Depuis le dernier arrêt — 1 produit(s)"_s);
    }

    // Settings that could not be read show no form to fill with blanks (a save would write
    // them over the real ones) and no list to fill with duplicates; the next tab shown reads
    // them again.
    void parametresIllisibles() {
        DonneesTest::emballage({.nom = u"Casier 12"_s});
        couperServeur();
        ParametresScreen ecran(*auth, *parametres, ParametresScreen::OngletCave);
        ecran.resize(1100, 700);
        ecran.show();
        QCOMPARE(ecran.contenuOnglet()->objectName(), u"chargementImpossible"_s);
        QVERIFY(textesVisibles(&ecran).contains(kEchec));
        ecran.onglets()->setCurrentIndex(ParametresScreen::OngletEmballages);
        QCOMPARE(ecran.contenuOnglet()->objectName(), u"chargementImpossible"_s);
        for (const QString &t : textesVisibles(&ecran))
            QVERIFY2(!t.startsWith(u"Aucun"_s), qPrintable(t));

        retablirServeur();
        ecran.onglets()->setCurrentIndex(ParametresScreen::OngletCave);
        QVERIFY(qobject_cast<HotelTab *>(ecran.contenuOnglet()));
        QCOMPARE(ecran.emballages().size(), 1);
    }

    // A save stored, then the server lost before the page reads back what it stored: the
    // page says it could not read the settings instead of showing the tab with what it held
    // before (or with blank settings).
    void relectureApresEnregistrement_data() {
        QTest::addColumn<int>("onglet");
        QTest::newRow("register") << int(ParametresScreen::OngletCaisses);
        QTest::newRow("shop details") << int(ParametresScreen::OngletCave);
        QTest::newRow("packaging") << int(ParametresScreen::OngletEmballages);
        QTest::newRow("users") << int(ParametresScreen::OngletUtilisateurs);
    }
    void relectureApresEnregistrement() {
        QFETCH(int, onglet);
        const int c = DonneesTest::caisse({.nom = u"Comptoir"_s});
        const int e = DonneesTest::emballage({.nom = u"Casier"_s});
        const int u = DonneesTest::utilisateur({.nom = u"Koffi"_s});
        ParametresScreen ecran(*auth, *parametres, onglet);
        ecran.resize(1100, 700);
        ecran.show();
        QVERIFY(ecran.contenuOnglet()->objectName() != u"chargementImpossible"_s);

        QString stocke;
        {
            CoupureApresEcriture coupure(db());
            // The record as the tab loaded it, renamed "Annexe" and saved through the page.
            const auto renommer = [](const auto &chargee, const auto &sauver) {
                auto saisie = chargee;
                saisie.nom = u"Annexe"_s;
                const Resultat r = sauver(chargee, saisie);
                QVERIFY2(r.success, qPrintable(r.message));
            };
            if (onglet == ParametresScreen::OngletCaisses) {
                renommer(ecran.caisses().first(), [&](const Caisse &c, const Caisse &s) {
                    return ecran._sauvegarderCaisse(c, s);
                });
                stocke = u"SELECT nom FROM caisses WHERE id = %1"_s.arg(c);
            } else if (onglet == ParametresScreen::OngletEmballages) {
                renommer(ecran.emballages().first(), [&](const Emballage &c, const Emballage &s) {
                    return ecran._sauvegarderEmballage(c, s);
                });
                stocke = u"SELECT nom FROM emballages WHERE id = %1"_s.arg(e);
            } else if (onglet == ParametresScreen::OngletUtilisateurs) {
                Utilisateur chargee;
                for (const Utilisateur &x : ecran.utilisateurs())
                    if (x.id == u)
                        chargee = x;
                QCOMPARE(chargee.id, u);
                renommer(chargee, [&](const Utilisateur &c, const Utilisateur &s) {
                    return ecran._sauvegarderUtilisateur(c, s, std::nullopt);
                });
                stocke = u"SELECT nom FROM utilisateurs WHERE id = %1"_s.arg(u);
            } else {
                renommer(ecran.config(), [&](const ConfigCave &c, const ConfigCave &s) {
                    return ecran._sauvegarderConfig(SaisieConfigCave::Groupe::Identite, c, s);
                });
                stocke = u"SELECT nom FROM caves"_s;
            }
            QVERIFY(coupure.faite());
        }
        QCOMPARE(ecran.contenuOnglet()->objectName(), u"chargementImpossible"_s);
        QTRY_VERIFY(textesVisibles(&ecran).contains(kEchec));

        retablirServeur();
        QCOMPARE(db().query(stocke).first().first().toString(), u"Annexe"_s);
    }

    // A settings form holding unsaved edits keeps the page when the server is tried again;
    // saved, it no longer holds any.
    void saisieGardee() {
        ParametresScreen ecran(*auth, *parametres, ParametresScreen::OngletImpression);
        QVERIFY(!ecran.property("saisieEnCours").toBool());
        auto *entete = ecran.contenuOnglet()->findChild<QPlainTextEdit *>();
        QVERIFY(entete);
        entete->setPlainText(u"Merci de votre visite"_s);
        QVERIFY(ecran.property("saisieEnCours").toBool());
        bouton(ecran.contenuOnglet(), u"enregistrer"_s)->click();
        QVERIFY(!ecran.property("saisieEnCours").toBool());
        // Another tab leaves the edits behind.
        entete->setPlainText(u"À bientôt"_s);
        ecran.onglets()->setCurrentIndex(0);
        QVERIFY(!ecran.property("saisieEnCours").toBool());
    }
};

QTEST_MAIN(TestCaisseParametresSansServeur)
#include "test_caisse_parametres_sans_serveur.moc"
