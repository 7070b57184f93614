// The printouts' shop header against the real server: each document reads the shop settings
// when it is printed; when that read fails it prints nothing (no preview, no job, no file) and
// its screen says why, and once the settings answer again it prints with their header.
#include "core/theme/app_theme.h"
#include "core/utils/bon_commande_pdf.h"
#include "core/utils/facture_emballage_pdf.h"
#include "core/utils/recu_vente_pdf.h"
#include "core/widgets/action_document.h"
#include "core/widgets/snack_bar.h"
#include "platform/platform_registry.h"
#include "screens/caisse/arret_snapshot.h"
#include "screens/caisse/en_cours_tab.h"
#include "screens/caisse/historique_arrets_tab.h"
#include "screens/caisse/rapport_journalier_tab.h"
#include "screens/caisse/versement_bancaire_screen.h"
#include "screens/emballages/historique_ventes_emballage_tab.h"
#include "screens/fournisseur/fournisseur_screen.h"
#include "screens/historique_ventes/historique_vente_screen.h"
#include "screens/stock/flux_boissons_tab.h"
#include "screens/stock/stock_actuel_tab.h"
#include "screens/stock/stock_screen.h"
#include "screens/transferts/transfert_commun.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/ventes/vente_service.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/fake_url_launcher.h"
#include "support/pdf_lu.h"
#include "support/schema_incomplet.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

// Every query in this file goes through this one test database, including the rows seeded directly
// for sales and bank deposits.
DatabaseService &db() {
    return TestDatabase::service();
}

// Removes all whitespace and case-folds, so a header still matches when PDF text extraction splits
// or joins words; "Cave du Port" becomes "caveduport". It is applied both to the extracted text
// and to each expected string.
QString compact(QString texte) {
    texte.removeIf([](QChar c) { return c.isSpace(); });
    return texte.toCaseFolded();
}

QString toutLeTexte(const QByteArray &pdf) {
    return PdfLu(pdf).toutLeTexte();
}

// Returns the text of the most recently created SnackBar under the screen, or an empty string when
// there is none, so a missing message fails the prefix check with an empty text printed.
QString dernierSnack(const QWidget *ecran) {
    const auto bars = ecran->findChildren<SnackBar *>();
    return bars.isEmpty() ? QString() : bars.last()->texte();
}

// One printout as its screen offers it: `lancer` asks for it as the user would, and every
// document that reaches a preview, a printer or a file lands in `*sorties`.
struct Impression {
    // Owns the screen; the `lancer` closures hold raw pointers into it, so `lancer` must never be
    // called after `ecran` is reset or destroyed.
    std::unique_ptr<QWidget> ecran;
    std::function<void()> lancer;
    // Shared rather than held by value so that the hooks installed on the screen keep writing to
    // the same list after the Impression is returned from `preparer`.
    std::shared_ptr<QList<QByteArray>> sorties = std::make_shared<QList<QByteArray>>();
    // Set only for the saved report; it keeps the temporary folder alive for as long as the
    // Impression, because the launch closure captures only the folder's path.
    std::shared_ptr<QTemporaryDir> dossier;
};

// Previews and prints land in `sorties`; the question answers "imprimer".
void capturer(ActionDocument &action, const std::shared_ptr<QList<QByteArray>> &sorties) {
    action.choisir = [](const QString &, const QString &) { return u"imprimer"_s; };
    // The preview hook ignores the bytes it is given and rebuilds the document with its own format
    // and orientation, so the capture is the document as that hook would render it.
    action.montrerApercu = [sorties](const DocumentImprimable &d, const QByteArray &) {
        *sorties << d.construire(d.format, d.paysage);
    };
    action.imprimerDirectement = [sorties](const QByteArray &pdf, const QString &) {
        *sorties << pdf;
    };
}

} // namespace

class TestImpressionEntetes : public QObject {
    Q_OBJECT

    std::unique_ptr<Services> composition;
    AuthService *auth = nullptr;
    FakeUrlLauncher lanceur;
    int caisse = 0;

    // Copies the composition's shared services and swaps in the AuthService pointer that `init`
    // sets, so every screen acts as the logged-in admin.
    ServicesPartages services() {
        ServicesPartages s = composition->partages();
        s.auth = auth;
        return s;
    }

    // Shows the screen at a fixed size and aborts the whole run if it is never exposed; ownership
    // is released to the caller, which hands it straight to `Impression::ecran`.
    template <typename W> W *montrer(std::unique_ptr<W> w) {
        w->resize(1280, 800);
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qFatal("screen not shown");
        return w.release();
    }

    // Records a cash sale of 10 "Eau" at 1000 each, paid 10 × 1000 = 10000 in cash, so that sale
    // history and drink flows have a row to print; the run aborts if the save fails.
    void vendre() {
        const int eau = DonneesTest::produit({.nom = u"Eau"_s, .stock = 100});
        NouvelleVente v;
        v.caisseId = caisse;
        v.mode = u"cash"_s;
        v.lignes = {ligneVente(eau, u"Eau"_s, 10, 1000)};
        v.montantPaye = 10000;
        v.montantEspeces = 10000;
        if (!VenteService(db(), *auth).saveVente(v))
            qFatal("vente non enregistrée");
    }

    // Builds the screen for the named document, redirects every output into `sorties`, and sets
    // `lancer`. It runs before the shop table is hidden, so each screen's own loading still
    // succeeds; an unknown name aborts the run.
    Impression preparer(const QString &document) {
        Impression i;
        auto sorties = i.sorties;
        if (document == u"reçu de vente"_s || document == u"liste des ventes"_s) {
            vendre();
            auto *e = montrer(std::make_unique<HistoriqueVenteScreen>(services()));
            i.ecran.reset(e);
            if (e->ventes().isEmpty())
                qFatal("vente non listée");
            e->choisirReimpression = [](const LigneHistorique &) { return u"imprimer"_s; };
            e->imprimerRecu = [sorties](const RecuVenteData &d) { *sorties << genererRecuPdf(d); };
            // Preview and print share one hook, so whichever path the reprint takes adds exactly
            // one PDF.
            e->apercuRecu = e->imprimerRecu;
            capturer(*e->document(), sorties);
            if (document == u"reçu de vente"_s)
                i.lancer = [e] { e->_reimprimer(e->ventes().first()); };
            else
                i.lancer = [e] { e->_imprimerListe(); };
        } else if (document == u"arrêt de caisse"_s) {
            // Constructed without being shown; printing a stop needs only the tab's document
            // action and the snapshot below.
            auto *t = new EnCoursTab(composition->caisse(), composition->parametres(), *auth);
            i.ecran.reset(t);
            capturer(t->document(), sorties);
            ArretSnapshot s;
            s.especes = 12000;
            s.agent = u"Awa Diallo"_s;
            s.date = QDateTime::currentDateTime();
            i.lancer = [t, s] { t->_imprimerArret(s); };
        } else if (document == u"rapport journalier"_s ||
                   document == u"rapport journalier enregistré"_s) {
            auto *t =
                new RapportJournalierTab(composition->rapportJournalier(), composition->caisse(),
                                         composition->parametres(), *auth);
            i.ecran.reset(t);
            // Both loads run synchronously here, so the report data exists before the shop table
            // is hidden; without data there is nothing to print.
            t->_charger();
            t->_chargerStock();
            if (!t->data())
                qFatal("rapport non lu");
            capturer(*t->document(), sorties);
            if (document == u"rapport journalier"_s) {
                i.lancer = [t] { t->_imprimerPdf(); };
            } else {
                // What the saved file holds lands in `sorties` too.
                i.dossier = std::make_shared<QTemporaryDir>();
                // The export writes into this folder. After each launch, every file found is read
                // into `sorties` and then deleted, so the second launch sees only its own file.
                const QString dossier = i.dossier->filePath(u"Rapports"_s);
                t->dossierRapports = [dossier] { return dossier; };
                i.lancer = [t, sorties, dossier] {
                    t->_exporterPdf();
                    for (const QFileInfo &f : QDir(dossier).entryInfoList(QDir::Files)) {
                        QFile fichier(f.filePath());
                        if (fichier.open(QIODevice::ReadOnly))
                            *sorties << fichier.readAll();
                        fichier.remove();
                    }
                };
            }
        } else if (document == u"bon de commande"_s) {
            auto *e = montrer(std::make_unique<FournisseurScreen>(services(), 0));
            i.ecran.reset(e);
            // Receives the shop configuration together with the order, so the captured PDF carries
            // the header that the screen passed in.
            e->apercuBC = [sorties](const StockAppro &a, const ConfigCave &cave,
                                    const QString &format) {
                *sorties << BonCommandePdf::generer(a, cave, format);
            };
            StockAppro a;
            a.id = 7;
            a.fournisseurNom = u"Brassivoire"_s;
            a.dateCommande = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
            a.montantTotal = 24000;
            i.lancer = [e, a] { e->_imprimerBC(a); };
        } else if (document == u"facture d'emballages"_s) {
            // The second argument is a callback that does nothing; this test does not check its
            // output.
            auto *t = new HistoriqueVentesEmballageTab(services(), [](const QString &, bool) {});
            i.ecran.reset(t);
            t->apercu = [sorties](const FactureEmballageData &f, const QString &format) {
                *sorties << genererFactureEmballagePdf(f, format);
            };
            VenteEmballageRecord v;
            v.id = 3;
            v.clientNom = u"Bar Awa"_s;
            v.montantTotal = 2000;
            v.montantPaye = 2000;
            v.caissierNom = u"Awa Diallo"_s;
            v.createdAt = u"2025-05-06 14:30:00"_s;
            i.lancer = [t, v] { t->_reimprimer(v); };
        } else if (document == u"réimpression d'arrêt de caisse"_s) {
            auto *t =
                new HistoriqueArretsTab(composition->caisse(), composition->parametres(), *auth);
            i.ecran.reset(t);
            capturer(t->document(), sorties);
            ArretHistorique a;
            a.id = 4;
            a.createdAt = QDateTime::currentDateTime();
            a.periodeDebut = a.createdAt.addSecs(-3600);
            a.periodeFin = a.createdAt;
            a.netSysteme = 12000;
            a.cntEspeces = 12000;
            a.agentNom = u"Awa Diallo"_s;
            i.lancer = [t, a] { t->_imprimerArretHistorique(a); };
        } else if (document == u"bon de transfert imprimé"_s ||
                   document == u"bon de transfert en aperçu"_s) {
            // A plain widget serves as the parent for the transfer dialogs; nothing on it is ever
            // shown.
            auto *vue = new QWidget;
            i.ecran.reset(vue);
            ImpressionTransfert impression;
            impression.parametres = &composition->parametres();
            // Replaces running the dialog: only a DialogApercuPdf yields its PDF. It returns 0
            // without opening an event loop, so the launch never blocks.
            impression.executer = [sorties](QDialog &d) {
                if (const auto *apercu = qobject_cast<DialogApercuPdf *>(&d))
                    *sorties << apercu->pdf();
                return 0;
            };
            impression.imprimer = [sorties](QWidget *, const QByteArray &pdf, const QString &) {
                *sorties << pdf;
            };
            Transfert tr;
            tr.id = 2;
            tr.sens = u"envoi"_s;
            tr.nature = u"produits"_s;
            tr.numero = 2;
            tr.depotNomCache = u"Dépôt Nord"_s;
            tr.statut = u"valide"_s;
            tr.agentNomCache = u"Awa Diallo"_s;
            tr.createdAt = QDateTime::currentDateTime();
            TransfertLigne eau;
            eau.designation = u"Eau"_s;
            eau.unite = u"unité"_s;
            eau.quantite = 6;
            tr.lignes = {eau};
            if (document == u"bon de transfert imprimé"_s)
                i.lancer = [vue, impression, tr] { imprimerBonTransfert(vue, impression, tr); };
            else
                i.lancer = [vue, impression, tr] { apercuBonTransfert(vue, impression, tr); };
        } else if (document == u"liste du stock actuel"_s) {
            // Seeded before the stock screen is built, so that its first load already lists a
            // product to print.
            DonneesTest::produit({.nom = u"Eau"_s, .stock = 100});
            auto *e = new StockScreen(services(), StockScreen::OngletStock);
            i.ecran.reset(e);
            StockActuelTab *t = e->stockActuelTab();
            if (t->_filtres().isEmpty())
                qFatal("stock non lu");
            capturer(t->document(), sorties);
            i.lancer = [t] { t->_imprimerListe(); };
        } else if (document == u"liste des versements bancaires"_s) {
            // The bank's generated id becomes the deposit's `banque_id`; the 70000 deposit is
            // dated CURDATE() so that `_init` lists it.
            const qint64 banque =
                db().query(u"INSERT INTO banques (nom) VALUES ('SGBCI')"_s).lastInsertId;
            db().query(u"INSERT INTO versements_bancaires (date, banque_id, montant, mode) "
                       "VALUES (CURDATE(), :b, 70000, 'especes')"_s,
                       {{u"b"_s, banque}});
            auto *e = new VersementBancaireScreen(composition->versementsBancaires(),
                                                  composition->parametres());
            i.ecran.reset(e);
            e->_init();
            if (e->versements().isEmpty())
                qFatal("versement non listé");
            capturer(*e->document(), sorties);
            i.lancer = [e] { e->_imprimerListe(); };
        } else if (document == u"flux des boissons"_s) {
            vendre();
            auto *t = new FluxBoissonsTab(composition->rapports(), composition->parametres());
            i.ecran.reset(t);
            // Loading is asynchronous; the run waits up to 5000 ms for the load-finished signal
            // and aborts if no category arrives.
            QSignalSpy charge(t, &FluxBoissonsTab::chargementTermine);
            if (!charge.wait(5000) || t->categories().isEmpty())
                qFatal("flux non lu");
            capturer(t->document(), sorties);
            // Built on a worker: the request ends when the tab no longer awaits its bytes.
            i.lancer = [t] {
                // QTRY_VERIFY polls until the tab drops its busy flag; a timeout records a failure
                // on the current test row.
                t->findChild<QPushButton *>(u"imprimer"_s)->click();
                QTRY_VERIFY(!t->property("operationEnCours").toBool());
            };
        } else {
            qFatal("document inconnu");
        }
        return i;
    }

private slots:
    // The fake URL launcher is registered once, so any file the app tries to open is recorded in
    // `ouvertes` instead of being opened.
    void initTestCase() {
        AppTheme::light().apply();
        TestDatabase::preparer(u"impression_entetes"_s);
        composition = std::make_unique<Services>(TestDatabase::service());
        PlatformRegistry::instance().registerUrlLauncher(&lanceur);
    }
    void init() {
        // Each row starts from an empty database holding shop 1, whose name and street are the
        // header text the test looks for, and an admin who is logged in and tied to a fresh till.
        // Every user is bound to that till, and recorded URLs are cleared.
        TestDatabase::vider();
        db().query(u"INSERT INTO caves (id, nom, adresse, ville, telephone, format_facture) "
                   "VALUES (1, 'Cave du Port', 'Rue des Brasseurs', 'Abidjan', '0102030405', "
                   "'A4')"_s);
        caisse = DonneesTest::caisse();
        auth = &composition->auth();
        auth->deconnecter();
        SessionTest::connecter(*auth, {.role = u"admin"_s});
        db().query(u"UPDATE utilisateurs SET caisse_id = :c"_s, {{u"c"_s, caisse}});
        lanceur.ouvertes.clear();
    }
    // Logs out after each row, so that `init` always starts from a disconnected AuthService.
    void cleanup() { auth->deconnecter(); }

    void documents_data() {
        QTest::addColumn<QString>("document");
        // Each row name must match one of the keys that `preparer` dispatches on exactly, accents
        // and apostrophes included.
        for (const QString &d : {u"reçu de vente"_s, u"liste des ventes"_s, u"arrêt de caisse"_s,
                                 u"rapport journalier"_s, u"rapport journalier enregistré"_s,
                                 u"bon de commande"_s, u"facture d'emballages"_s,
                                 u"réimpression d'arrêt de caisse"_s, u"bon de transfert imprimé"_s,
                                 u"bon de transfert en aperçu"_s, u"liste du stock actuel"_s,
                                 u"liste des versements bancaires"_s, u"flux des boissons"_s})
            QTest::newRow(qPrintable(d)) << d;
    }

    // While the settings cannot be read, asking for the document gives no page, no job and
    // no file, and its screen names the failure; once they answer, the same request prints
    // the shop's header.
    void documents() {
        QFETCH(QString, document);
        Impression i = preparer(document);
        {
            // The inner scope confines the hidden `caves` table to the first request; the second
            // request runs after the scope has closed.
            SchemaIncomplet caves(u"caves"_s);
            caves.cacher();
            i.lancer();
        }
        // A failed read must produce no captured PDF and must not open any file through the URL
        // launcher.
        QCOMPARE(i.sorties->size(), 0);
        QVERIFY(lanceur.ouvertes.isEmpty());
        const QString message = dernierSnack(i.ecran.get());
        // The message must have the fixed prefix, name the table between « », and end with the
        // fixed suffix; each check prints the actual text when it fails.
        QVERIFY2(message.startsWith(u"Impression impossible : les paramètres de la boutique "
                                    "n'ont pas pu être lus ("_s),
                 qPrintable(message));
        QVERIFY2(message.contains(u"« caves »"_s), qPrintable(message));
        QVERIFY2(message.endsWith(u"). Rien n'a été imprimé."_s), qPrintable(message));

        // The same request once the table is back. Exactly one capture proves that the first
        // attempt added nothing and the second produced one document.
        i.lancer();
        QCOMPARE(i.sorties->size(), 1);
        const QString texte = compact(toutLeTexte(i.sorties->first()));
        // Only the shop's name and street from `init` are required; both sides are compacted
        // before the comparison.
        for (const QString &attendu : {u"Cave du Port"_s, u"Rue des Brasseurs"_s})
            QVERIFY2(texte.contains(compact(attendu)), qPrintable(attendu + u" dans "_s + texte));
    }
};

// QTEST_MAIN creates a QApplication, which the widget screens and `qWaitForWindowExposed` need.
QTEST_MAIN(TestImpressionEntetes)
#include "test_impression_entetes.moc"
