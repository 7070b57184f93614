// A workstation signed in over a realistic depot whose database server goes away: every page
// and tab says so through the main window's band, and no list passes its failed load off as a
// shop without data, nor its counts and sums as zeros. When the server answers again, the band
// goes and the page is read again. With one table missing while the server answers, each list
// follows its own read: its failure, or its real rows.
#include "core/theme/material_icons.h"
#include "core/utils/etat_serveur.h"
#include "core/widgets/action_document.h"
#include "core/widgets/bandeau_serveur.h"
#include "core/widgets/busy_button.h"
#include "korvanel_app.h"
#include "models/base/row_reader.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/emballages/vente_emballage_tab.h"
#include "screens/fournisseur/catalogue_commande.h"
#include "screens/fournisseur/commande_directe_tab.h"
#include "screens/fournisseur/fournisseur_screen.h"
#include "screens/stock/defectueux_tab.h"
#include "screens/stock/inventaire_emballages_screen.h"
#include "screens/stock/stock_screen.h"
#include "screens/transferts/transfert_form_tab.h"
#include "screens/transferts/transferts_screen.h"
#include "screens/vente/vente_screen.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/comptes/clients_service.h"
#include "support/coupure_apres_ecriture.h"
#include "support/jeu_de_donnees.h"
#include "support/parcours_pages.h"
#include "support/test_database.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSettings>
#include <QTableWidget>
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

// A figure stated as zero: a count or a sum ("0 client(s)", "Total versé : 0 FCFA"), a quantity
// ("0,0"), or a lone zero in a band, a chip or a totals row ("STOCK GLOBAL EMBALLAGE 0,0",
// "VALEUR TOTALE EMBALLAGE 0 FCFA"). With the server gone none of them may show, since nothing
// was counted. A zero inside another figure ("10 000 FCFA", "20,05", "10:00", "n° 101") is none.
bool estZeroAffirme(const QString &texte) {
    static const QRegularExpression zero(
        u"(?<![\\p{L}\\d,.:/°\\x{a0}\\x{202f}-])(?<!\\d[ \\x{a0}\\x{202f}])0(,0+)?"
        "(?![\\d,.:/])"_s);
    return zero.match(texte).hasMatch();
}

// The zero figures that are true without the server: the totals of what the user enters on a
// sale, an order, a payment or a return (nothing entered yet), and the count of the backup
// files, read from this workstation's disk.
bool estChiffreDeSaisie(const QString &vue, const QString &texte) {
    static const QStringList saisies{u"VenteScreen"_s,
                                     u"VenteLigneScreen"_s,
                                     u"RetourBoissonScreen"_s,
                                     u"VersementClientScreen"_s,
                                     u"VersementAffiniteScreen"_s,
                                     u"VenteEmballageScreen-0-vente"_s,
                                     u"FournisseurScreen-2-enregistrer-une-commande"_s};
    static const QRegularExpression total(u"^(Espèces : |TOTAL |− )?0 FCFA$"_s);
    if (saisies.contains(vue))
        return total.match(texte).hasMatch();
    return vue == u"DonneesScreen-0-sauvegarde"_s && texte == u"0 fichier"_s;
}

// The visible labels of the page shown.
QList<const QLabel *> labelsAffiches(DashboardScreen &tableau) {
    QList<const QLabel *> labels;
    if (QWidget *page = tableau.pageAffichee())
        for (const QLabel *label : page->findChildren<QLabel *>())
            if (label->isVisibleTo(&tableau))
                labels << label;
    return labels;
}

// The texts of the visible labels of the page shown.
QStringList textesAffiches(DashboardScreen &tableau) {
    QStringList textes;
    for (const QLabel *label : labelsAffiches(tableau))
        textes << texteLu(label);
    return textes;
}

// What a page says in place of a list, a count or a sum whose read failed.
bool estTexteDEchec(const QString &texte) {
    return texte.startsWith(u"Chargement impossible"_s) ||
           texte.startsWith(u"Base de données incomplète"_s) ||
           texte.startsWith(u"Base de données absente"_s);
}

// A text that does not fit its label: on one line wider than the label, or wrapped onto more
// lines than its height holds.
bool estCoupe(const QLabel *l) {
    const QRect zone = l->contentsRect();
    if (!l->wordWrap())
        return l->fontMetrics().horizontalAdvance(texteLu(l)) > zone.width();
    return l->heightForWidth(l->width()) > l->height() + 1;
}

// The failure texts of the page shown that cannot be read whole.
QStringList echecsCoupes(DashboardScreen &tableau) {
    QStringList coupes;
    for (const QLabel *label : labelsAffiches(tableau))
        if (estTexteDEchec(texteLu(label)) && estCoupe(label))
            coupes << texteLu(label);
    return coupes;
}

// A save made through a page, then what the page shows of one product's stock.
struct Relecture {
    int page = 0;
    int onglet = 0;
    // Saves a movement of the product (its id) through the page.
    std::function<void(QWidget *page, int produit)> enregistrer;
    // The product's stock texts the page shows (its row, what its selection says is
    // available), given its name.
    std::function<QStringList(QWidget *page, const QString &nom)> chiffres;
};

// The texts of column `colonne` in the rows of `table` whose first column is `nom`.
QStringList colonneDe(const QTableWidget *table, const QString &nom, int colonne) {
    QStringList textes;
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0) && table->item(r, 0)->text() == nom && table->item(r, colonne))
            textes << table->item(r, colonne)->text();
    return textes;
}

// Whether the page says, in a label or in place of a table's rows, that its read failed.
bool montreEchec(QWidget *page) {
    const QString echec = EtatServeur::texteChargementImpossible();
    for (const QLabel *l : page->findChildren<QLabel *>())
        if (l->isVisibleTo(page) && texteLu(l) == echec)
            return true;
    for (const QTableWidget *t : page->findChildren<QTableWidget *>())
        if (t->isVisibleTo(page) && t->rowCount() == 1 && t->item(0, 0) &&
            t->item(0, 0)->text() == echec)
            return true;
    return false;
}

template <typename T> T *enfant(QWidget *page) {
    // Widgets on their way out are not what the page shows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    T *w = page ? page->findChild<T *>() : nullptr;
    if (!w)
        qFatal("%s missing from the page", T::staticMetaObject.className());
    return w;
}

// An entry made on a page when the server comes back, and what of it must outlive the
// page's re-read.
struct Saisie {
    int page = 0;
    int onglet = 0;
    // Makes the entry as the user does (typed fields know they were typed).
    std::function<void(QWidget *page)> saisir;
    // What the page holds of it: its fields' texts, its cart.
    std::function<QStringList(QWidget *page)> saisi;
    // For a page that reads its lists again in place: the stock it shows for a product,
    // given its name.
    std::function<QStringList(QWidget *page, const QString &nom)> chiffres;
};

// Something under way on a page when the server comes back, which its re-read waits for.
struct Attente {
    int page = 0;
    int onglet = 0;
    // Starts it, and answers what ends it.
    std::function<std::function<void()>(QWidget *page)> commencer;
    // What the user does meanwhile, if anything.
    std::function<void(DashboardScreen *tableau)> entreTemps;
    // Whether the page is read again once it ends.
    bool relue = true;
};

// Types `texte` into `champ` as the user does, over what it held.
void taper(QLineEdit *champ, const QString &texte) {
    champ->setFocus();
    champ->selectAll();
    QTest::keyClick(champ, Qt::Key_Backspace);
    QTest::keyClicks(champ, texte);
}

// The main window signed in as the administrator, on a shop-sized screen.
struct Poste {
    QWidget hote;
    KorvanelApp *app = nullptr;
    DashboardScreen *tableau = nullptr;
};

} // namespace

Q_DECLARE_METATYPE(Relecture)
Q_DECLARE_METATYPE(Saisie)
Q_DECLARE_METATYPE(Attente)

class TestServeurInjoignable : public QObject {
    Q_OBJECT

    std::unique_ptr<Services> composition;
    // The table hidden by the test under way, put back after it whatever its outcome.
    QString tableCachee;
    // Per view, the empty-list texts shown over the whole shop: true empty lists.
    QHash<QString, QStringList> videsDeReference;

    static void couperServeur() { TestDatabase::couperServeur(); }
    static void retablirServeur() { TestDatabase::retablirServeur(); }

    static QString absente(const QString &table) { return table + u"_absente"_s; }

    void cacherTable(const QString &table) {
        TestDatabase::admin(u"RENAME TABLE `%1` TO `%2`"_s.arg(table, absente(table)),
                            TestDatabase::base());
        tableCachee = table;
    }

    std::unique_ptr<Poste> ouvrirPoste() {
        auto p = std::make_unique<Poste>();
        auto *l = new QVBoxLayout(&p->hote);
        l->setContentsMargins(0, 0, 0, 0);
        p->app = new KorvanelApp(composition->partages(), false, nullptr, &p->hote);
        l->addWidget(p->app);
        p->hote.resize(kEcranBoutique);
        p->hote.show();
        if (!composition->auth().connecter(u"admin"_s, kMotDePasse).success)
            return nullptr;
        QTest::qWait(200);
        p->tableau = qobject_cast<DashboardScreen *>(p->app->ecranCourant());
        return p->tableau ? std::move(p) : nullptr;
    }

    // The main window showing that page.
    std::unique_ptr<Poste> ouvrirPoste(int page, int onglet) {
        std::unique_ptr<Poste> p = ouvrirPoste();
        if (p) {
            p->tableau->_naviguerVers(page, onglet);
            QTest::qWait(100);
        }
        return p;
    }

    // What each view shows as nothing, walked through once: its empty-list texts and its
    // figures stated as zero; and, under "coupes", its failure texts that cannot be read whole.
    QHash<QString, QStringList> videsParVue(DashboardScreen &tableau) {
        QHash<QString, QStringList> vides;
        ParcoursPages::parcourir(tableau, [&](const ParcoursPages::Vue &v) {
            v.montrer();
            QTest::qWait(100);
            QStringList &liste = vides[v.nom];
            for (const QString &t : textesAffiches(tableau))
                if ((estTexteDeListeVide(t) || estZeroAffirme(t)) && !liste.contains(t))
                    liste << t;
            for (const QString &t : echecsCoupes(tableau))
                vides[u"coupes"_s] << v.nom + u" : « "_s + t + u" » coupé"_s;
        });
        return vides;
    }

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

    void cleanup() {
        retablirServeur();
        if (!tableCachee.isEmpty())
            TestDatabase::admin(
                u"RENAME TABLE `%1` TO `%2`"_s.arg(absente(tableCachee), tableCachee),
                TestDatabase::base());
        tableCachee.clear();
        composition->auth().deconnecter();
    }

    // Every page and tab opened while the server is gone shows the band, none of its lists
    // shows its empty-list text, none of its figures reads zero, and its failure texts can be
    // read whole.
    void chaquePageDitQueLeServeurManque() {
        const std::unique_ptr<Poste> poste = ouvrirPoste();
        QVERIFY(poste);
        DashboardScreen *tableau = poste->tableau;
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
            for (const QString &texte : textesAffiches(*tableau))
                if (estTexteDeListeVide(texte) ||
                    (estZeroAffirme(texte) && !estChiffreDeSaisie(v.nom, texte)))
                    ecarts << v.nom + u" : « "_s + texte + u" »"_s;
            for (const QString &texte : echecsCoupes(*tableau))
                ecarts << v.nom + u" : « "_s + texte + u" » coupé"_s;
        });
        QVERIFY2(vues > 20, "les pages n'ont pas été parcourues");
        ecarts.removeDuplicates();
        for (const QString &e : std::as_const(ecarts))
            qInfo().noquote() << e;
        QVERIFY2(ecarts.isEmpty(),
                 qPrintable(u"%1 écart(s), listés plus haut"_s.arg(ecarts.size())));

        // The server back, "Réessayer" hides the band and reads the page again (the last
        // one walked reads in place): its failure goes.
        retablirServeur();
        QVERIFY(bandeau->isVisible());
        QVERIFY(montreEchec(tableau->pageAffichee()));
        bandeau->boutonReessayer()->click();
        QTRY_VERIFY(!bandeau->isVisible());
        QTRY_VERIFY(!montreEchec(tableau->pageAffichee()));
    }

    // One table gone while the server answers (damage from outside the program): each page
    // shows its failure, whole, or its real rows, and no view whose read failed shows an
    // empty-list text or a zero figure that the whole shop does not show there too.
    void chaqueListeSuitSaPropreLecture_data() {
        QTest::addColumn<QString>("table");
        for (const QString &t :
             {u"tarifs"_s, u"clients"_s, u"fournisseurs"_s, u"folios"_s, u"banques"_s,
              u"approvisionnements"_s, u"depenses"_s, u"emballages"_s})
            QTest::newRow(qPrintable(t)) << t;
    }
    void chaqueListeSuitSaPropreLecture() {
        QFETCH(QString, table);
        if (videsDeReference.isEmpty()) {
            const std::unique_ptr<Poste> poste = ouvrirPoste();
            QVERIFY(poste);
            videsDeReference = videsParVue(*poste->tableau);
            composition->auth().deconnecter();
        }
        QVERIFY2(videsDeReference.size() > 20, "les pages n'ont pas été parcourues");

        cacherTable(table);
        const std::unique_ptr<Poste> poste = ouvrirPoste();
        QVERIFY(poste);
        QStringList ecarts;
        const QHash<QString, QStringList> vides = videsParVue(*poste->tableau);
        for (auto it = vides.cbegin(); it != vides.cend(); ++it)
            for (const QString &texte : it.value())
                if (it.key() == u"coupes"_s)
                    ecarts << texte;
                else if (!videsDeReference.value(it.key()).contains(texte))
                    ecarts << it.key() + u" : « "_s + texte + u" »"_s;
        for (const QString &e : std::as_const(ecarts))
            qInfo().noquote() << e;
        QVERIFY2(ecarts.isEmpty(),
                 qPrintable(u"%1 écart(s), listés plus haut"_s.arg(ecarts.size())));
    }

    // A save stored, then the server lost before the page reads back (the product's stock
    // lowered or raised): the page shows the failure, not the stock from before the save, nor
    // its selection's "disponible". When the server answers again on another read of the
    // workstation, the band goes and the page reads again: the stock shown is the stored one.
    void relectureApresEnregistrementPuisRetour_data() {
        QTest::addColumn<Relecture>("cas");
        Relecture transfert;
        transfert.page = Page::Transferts;
        transfert.onglet = TransfertsScreen::OngletTransfertProduits;
        transfert.enregistrer = [](QWidget *page, int produit) {
            auto *f = enfant<TransfertFormTab>(page);
            const auto selectionner = [&] {
                for (const ArticleTransfert &a : f->catalogue())
                    if (a.id == produit)
                        f->_selectionner(a);
            };
            selectionner();
            f->champQuantite()->setText(u"5"_s);
            f->_ajouter();
            QCOMPARE(f->panier().size(), 1);
            QVERIFY(f->depotChoisi());
            // Picked again: the selection stays once the note is stored.
            selectionner();
            f->_valider();
        };
        transfert.chiffres = [](QWidget *page, const QString &nom) {
            auto *f = enfant<TransfertFormTab>(page);
            QStringList textes = colonneDe(f->tableCatalogue(), nom, 2);
            static const QRegularExpression dispo(u"\\(disponible : ([^)]*)\\)"_s);
            if (const auto m = dispo.match(f->libelleSelection()->text()); m.hasMatch())
                textes << m.captured(1);
            return textes;
        };
        QTest::newRow("transfer form") << transfert;

        Relecture directe;
        directe.page = Page::Fournisseurs;
        directe.onglet = FournisseurScreen::OngletCommandeDirecte;
        directe.enregistrer = [](QWidget *page, int produit) {
            auto *e = qobject_cast<FournisseurScreen *>(page);
            QVERIFY(e);
            CommandeDirecteTab *t = e->commandeDirecteTab();
            t->setFournisseur(e->fournisseurs().first().id);
            for (const StockProduit &p : e->produits())
                if (p.id == produit)
                    t->_selectionnerProduit(p);
            t->saisieQuantite()->setText(u"7"_s);
            t->saisiePrix()->setText(u"6300"_s);
            t->_ajouterLigne();
            t->champMontantPaye()->setText(u"44100"_s);
            t->_valider();
        };
        directe.chiffres = [](QWidget *page, const QString &nom) {
            auto *e = qobject_cast<FournisseurScreen *>(page);
            return colonneDe(e->commandeDirecteTab()->catalogue()->table(), nom, 2);
        };
        QTest::newRow("direct order") << directe;

        Relecture defectueux;
        defectueux.page = Page::Stock;
        defectueux.onglet = StockScreen::OngletDefectueux;
        const auto liste = [](QWidget *page) {
            return enfant<DefectueuxTab>(page)->findChild<QTableWidget *>(u"listeProduits"_s);
        };
        defectueux.enregistrer = [liste](QWidget *page, int produit) {
            auto *tab = enfant<DefectueuxTab>(page);
            QTableWidget *l = liste(page);
            for (int r = 0; r < l->rowCount(); ++r)
                if (l->item(r, 0)->data(Qt::UserRole).toInt() == produit)
                    emit l->cellClicked(r, 0);
            tab->findChild<QLineEdit *>(u"quantite"_s)->setText(u"3"_s);
            tab->findChild<QPushButton *>(u"ajouter"_s)->click();
            QCOMPARE(tab->panier().size(), 1);
            tab->findChild<QPushButton *>(u"valider"_s)->click();
        };
        defectueux.chiffres = [liste](QWidget *page, const QString &nom) {
            return colonneDe(liste(page), nom, 2);
        };
        QTest::newRow("defective goods") << defectueux;
    }
    void relectureApresEnregistrementPuisRetour() {
        QFETCH(Relecture, cas);
        DatabaseService &db = TestDatabase::service();
        db.query(u"INSERT IGNORE INTO depots (nom, ville) VALUES ('Dépôt Nord', 'Parakou')"_s);
        const Row produit =
            db.query(u"SELECT id, nom, stock_actuel FROM tarifs WHERE nom = 'Castel Beer 65 cl'"_s)
                .first();
        const int id = produit.value(u"id"_s).toInt();
        const QString nom = produit.value(u"nom"_s).toString();
        const QString avant = produit.value(u"stock_actuel"_s).toString();
        const auto stocke = [&] {
            return QString::number(
                db.query(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, id}})
                    .first()
                    .value(u"stock_actuel"_s)
                    .toDouble());
        };

        const std::unique_ptr<Poste> poste = ouvrirPoste(cas.page, cas.onglet);
        QVERIFY(poste);
        DashboardScreen *tableau = poste->tableau;
        const QStringList lus = cas.chiffres(tableau->pageAffichee(), nom);
        QVERIFY2(!lus.isEmpty() && lus.count(QString::number(avant.toDouble())) == lus.size(),
                 qPrintable(lus.join(u" | "_s)));
        {
            CoupureApresEcriture coupure(db);
            cas.enregistrer(tableau->pageAffichee(), id);
            QVERIFY(coupure.faite());
        }
        QVERIFY(EtatServeur::instance().injoignable());
        QWidget *page = tableau->pageAffichee();
        QVERIFY2(cas.chiffres(page, nom).isEmpty(),
                 qPrintable(cas.chiffres(page, nom).join(u" | "_s)));
        QVERIFY(montreEchec(page));

        // Another read of the workstation reaches the server again (a page elsewhere, a
        // timer): the band goes and the page on show reads again.
        retablirServeur();
        const QString attendu = stocke();
        QVERIFY(attendu != QString::number(avant.toDouble()));
        db.query(u"SELECT 1"_s);
        QVERIFY(!EtatServeur::instance().injoignable());
        QTRY_COMPARE(cas.chiffres(tableau->pageAffichee(), nom), QStringList{attendu});
        QVERIFY(!montreEchec(tableau->pageAffichee()));
    }

    // The server lost, then answering a read of the workstation (a page elsewhere, a timer):
    // the band goes.
    static void perteEtRetour() {
        EtatServeur::instance().signalerInjoignable();
        TestDatabase::service().query(u"SELECT 1"_s);
        QVERIFY(!EtatServeur::instance().injoignable());
    }

    // The server comes back while the user is entering something: the page is not built
    // anew, and what was entered stays. A page that reads its lists in place does so: its
    // stock is the stored one, moved by another workstation meanwhile.
    void retourDuServeurGardeLaSaisie_data() {
        QTest::addColumn<Saisie>("cas");
        const auto venteEmballage = [](QWidget *page) { return enfant<VenteEmballageTab>(page); };

        Saisie nom;
        nom.page = Page::Vente;
        nom.onglet = 13;
        nom.saisir = [venteEmballage](QWidget *page) {
            taper(venteEmballage(page)->champNom(), u"Kof"_s);
        };
        nom.saisi = [venteEmballage](QWidget *page) {
            return QStringList{venteEmballage(page)->champNom()->text()};
        };
        QTest::newRow("packaging sale, name half typed") << nom;

        // A customer picked from the suggestions: the name field was filled by the page.
        Saisie client = nom;
        client.saisir = [this, venteEmballage](QWidget *page) {
            const QList<Client> clients = composition->clients().getClients().ouVide();
            QVERIFY(!clients.isEmpty());
            venteEmballage(page)->_selectionnerClient(clients.first());
        };
        QTest::newRow("packaging sale, customer picked") << client;

        // The same on the counter sale, its cart still empty.
        Saisie clientVente;
        clientVente.page = Page::Vente;
        clientVente.onglet = 0;
        clientVente.saisir = [this](QWidget *page) {
            auto *v = qobject_cast<VenteScreen *>(page);
            QVERIFY(v);
            const QList<Client> clients = composition->clients().getClients().ouVide();
            QVERIFY(!clients.isEmpty());
            v->_selectionnerClient(clients.first());
            QVERIFY(v->panier().estVide());
        };
        clientVente.saisi = [](QWidget *page) {
            auto *v = qobject_cast<VenteScreen *>(page);
            return QStringList{v->champClient()->text(),
                               v->client() ? v->client()->nomComplet() : QString()};
        };
        QTest::newRow("counter sale, customer picked, cart empty") << clientVente;

        Saisie compte;
        compte.page = Page::Stock;
        compte.onglet = StockScreen::OngletCompteEmballage;
        const auto inventaire = [](QWidget *page) {
            auto *s = qobject_cast<StockScreen *>(page);
            return s ? s->inventaireEmballages() : nullptr;
        };
        compte.saisir = [inventaire](QWidget *page) {
            qobject_cast<StockScreen *>(page)->ouvrirInventaireEmballages();
            InventaireEmballagesScreen *i = inventaire(page);
            QVERIFY(i && !i->items().isEmpty());
            i->_selectionner(i->items().first().id);
            taper(i->champQuantite(), u"17"_s);
            taper(i->champMotif(), u"Casse"_s);
        };
        compte.saisi = [inventaire](QWidget *page) {
            InventaireEmballagesScreen *i = inventaire(page);
            if (!i || !i->selection())
                return QStringList{};
            return QStringList{i->selection()->nom, i->champQuantite()->text(),
                               i->champMotif()->text()};
        };
        QTest::newRow("packaging count half typed") << compte;

        Saisie transfert;
        transfert.page = Page::Transferts;
        transfert.onglet = TransfertsScreen::OngletTransfertProduits;
        transfert.saisir = [](QWidget *page) {
            auto *f = enfant<TransfertFormTab>(page);
            QVERIFY(f->catalogue().size() >= 2);
            for (const ArticleTransfert &a : f->catalogue())
                if (a.nom == u"Castel Beer 65 cl"_s)
                    f->_selectionner(a);
            taper(f->champQuantite(), u"5"_s);
            f->_ajouter();
            QCOMPARE(f->panier().size(), 1);
            for (const ArticleTransfert &a : f->catalogue())
                if (a.nom != u"Castel Beer 65 cl"_s) {
                    f->_selectionner(a);
                    break;
                }
            taper(f->champQuantite(), u"2"_s);
        };
        transfert.saisi = [](QWidget *page) {
            auto *f = enfant<TransfertFormTab>(page);
            QStringList t;
            for (const TransfertFormTab::Ligne &l : f->panier())
                t << l.article.nom + u" × "_s + QString::number(l.quantite);
            return t << f->champQuantite()->text();
        };
        transfert.chiffres = [](QWidget *page, const QString &nom) {
            return colonneDe(enfant<TransfertFormTab>(page)->tableCatalogue(), nom, 2);
        };
        QTest::newRow("transfer form, cart and quantity typed") << transfert;

        Saisie directe;
        directe.page = Page::Fournisseurs;
        directe.onglet = FournisseurScreen::OngletCommandeDirecte;
        directe.saisir = [](QWidget *page) {
            auto *e = qobject_cast<FournisseurScreen *>(page);
            QVERIFY(e);
            CommandeDirecteTab *t = e->commandeDirecteTab();
            t->setFournisseur(e->fournisseurs().first().id);
            for (const StockProduit &p : e->produits())
                if (p.nom == u"Castel Beer 65 cl"_s)
                    t->_selectionnerProduit(p);
            taper(t->saisieQuantite(), u"7"_s);
            taper(t->saisiePrix(), u"6300"_s);
            t->_ajouterLigne();
            taper(t->champMontantPaye(), u"20000"_s);
        };
        directe.saisi = [](QWidget *page) {
            CommandeDirecteTab *t = qobject_cast<FournisseurScreen *>(page)->commandeDirecteTab();
            return QStringList{t->total()->text(), t->champMontantPaye()->text()};
        };
        directe.chiffres = [](QWidget *page, const QString &nom) {
            auto *e = qobject_cast<FournisseurScreen *>(page);
            return colonneDe(e->commandeDirecteTab()->catalogue()->table(), nom, 2);
        };
        QTest::newRow("direct order, cart and amount typed") << directe;

        // No line yet: the amount alone, its thousands grouped as they are typed ("20 000").
        Saisie montant = directe;
        montant.saisir = [](QWidget *page) {
            CommandeDirecteTab *t = qobject_cast<FournisseurScreen *>(page)->commandeDirecteTab();
            taper(t->champMontantPaye(), u"20000"_s);
        };
        montant.saisi = [](QWidget *page) {
            CommandeDirecteTab *t = qobject_cast<FournisseurScreen *>(page)->commandeDirecteTab();
            return QStringList{t->champMontantPaye()->text()};
        };
        QTest::newRow("direct order, amount typed") << montant;
    }
    void retourDuServeurGardeLaSaisie() {
        QFETCH(Saisie, cas);
        DatabaseService &db = TestDatabase::service();
        const std::unique_ptr<Poste> poste = ouvrirPoste(cas.page, cas.onglet);
        QVERIFY(poste);
        DashboardScreen *tableau = poste->tableau;
        const QPointer<QWidget> page = tableau->pageAffichee();
        const int generation = tableau->generation(cas.page);
        cas.saisir(page);
        if (QTest::currentTestFailed())
            return;
        const QStringList saisi = cas.saisi(page);
        QVERIFY(!saisi.isEmpty() && !saisi.contains(QString()));

        // Another workstation moves the stock meanwhile.
        const QString nom = u"Castel Beer 65 cl"_s;
        db.query(u"UPDATE tarifs SET stock_actuel = stock_actuel + 11 WHERE nom = :nom"_s,
                 {{u"nom"_s, nom}});
        const QString stocke = QString::number(
            db.query(u"SELECT stock_actuel FROM tarifs WHERE nom = :nom"_s, {{u"nom"_s, nom}})
                .first()
                .value(u"stock_actuel"_s)
                .toDouble());
        if (cas.chiffres)
            QVERIFY(cas.chiffres(page, nom) != QStringList{stocke});

        perteEtRetour();
        QTest::qWait(300);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(page, "la page a été reconstruite");
        QCOMPARE(tableau->pageAffichee(), page.data());
        QCOMPARE(tableau->generation(cas.page), generation);
        QCOMPARE(cas.saisi(page), saisi);
        if (cas.chiffres)
            QCOMPARE(cas.chiffres(page, nom), QStringList{stocke});
    }

    // The server comes back while a dialog is open, a menu pops up, or the page's own work
    // runs (an import, a document built in the background): the page is read again only
    // once it ends, and not at all when the user went to another page meanwhile.
    void relectureAttendLaFin_data() {
        QTest::addColumn<Attente>("cas");
        const auto dialogue = [](Qt::WindowModality modalite) {
            return [modalite](QWidget *page) -> std::function<void()> {
                QPointer<QDialog> d = new QDialog(page);
                d->setWindowModality(modalite);
                d->show();
                return [d] {
                    if (d)
                        d->close();
                };
            };
        };
        Attente modal;
        modal.page = Page::Vente;
        modal.onglet = 2;
        modal.commencer = dialogue(Qt::WindowModal);
        QTest::newRow("modal dialog") << modal;

        Attente sansModalite = modal;
        sansModalite.commencer = dialogue(Qt::NonModal);
        QTest::newRow("dialog closed by a click outside") << sansModalite;

        Attente menu = modal;
        menu.commencer = [](QWidget *page) -> std::function<void()> {
            QPointer<QMenu> m = new QMenu(page);
            m->addAction(u"Exporter"_s);
            m->popup(page->mapToGlobal(QPoint(10, 10)));
            return [m] {
                if (m)
                    m->close();
            };
        };
        QTest::newRow("pop-up menu") << menu;

        // The import runs on this thread and lets the queued events through while it works.
        Attente importation;
        importation.page = Page::Donnees;
        importation.onglet = 4;
        importation.commencer = [](QWidget *page) -> std::function<void()> {
            QPointer<BusyButton> b = page->findChild<BusyButton *>(u"importer"_s);
            if (!b)
                qFatal("the import button is missing");
            b->setBusy(true);
            return [b] {
                if (b)
                    b->setBusy(false);
            };
        };
        QTest::newRow("import under way") << importation;

        Attente document = modal;
        document.commencer = [](QWidget *page) -> std::function<void()> {
            auto *action = new ActionDocument(page);
            action->imprimerDirectement = [](const QByteArray &, const QString &) {};
            auto feu = std::make_shared<QSemaphore>();
            DocumentImprimable d;
            d.nomFichier = u"liste"_s;
            d.enArrierePlan = true;
            d.construire = [feu](const QString &, bool) {
                feu->acquire();
                return QByteArray("%PDF-1.4");
            };
            action->imprimer(d);
            return [feu] { feu->release(); };
        };
        QTest::newRow("document built in the background") << document;

        Attente navigation = modal;
        navigation.entreTemps = [](DashboardScreen *tableau) {
            tableau->_naviguerVers(Page::Vente, 3);
        };
        navigation.relue = false;
        QTest::newRow("another page opened meanwhile") << navigation;
    }
    void relectureAttendLaFin() {
        QFETCH(Attente, cas);
        const std::unique_ptr<Poste> poste = ouvrirPoste(cas.page, cas.onglet);
        QVERIFY(poste);
        DashboardScreen *tableau = poste->tableau;
        const QPointer<QWidget> page = tableau->pageAffichee();
        const int generation = tableau->generation(cas.page);
        std::function<void()> finir = cas.commencer(page);
        auto garde = qScopeGuard([&] { finir(); });
        QTest::qWait(50);

        perteEtRetour();
        QTest::qWait(700);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(page, "la page a été reconstruite pendant l'attente");
        QCOMPARE(tableau->generation(cas.page), generation);

        if (cas.entreTemps)
            cas.entreTemps(tableau);
        const QPointer<QWidget> affichee = tableau->pageAffichee();
        const int generationAffichee = tableau->generation(tableau->pageCourante());
        garde.dismiss();
        finir();
        if (cas.relue) {
            QTRY_COMPARE(tableau->generation(cas.page), generation + 1);
            return;
        }
        QTest::qWait(700);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(affichee);
        QCOMPARE(tableau->pageAffichee(), affichee.data());
        QCOMPARE(tableau->generation(tableau->pageCourante()), generationAffichee);
    }

    // Each build of the page has a read that fails, then one that answers (a statement
    // silent past its limit, then the next one): the page is read again once, not over and
    // over; once more after the user acted on it, and once only again.
    void relectureUneFoisJusquAuGesteSuivant() {
        const std::unique_ptr<Poste> poste = ouvrirPoste();
        QVERIFY(poste);
        DashboardScreen *tableau = poste->tableau;
        struct Bascule : QObject {
            bool eventFilter(QObject *, QEvent *event) override {
                if (event->type() == QEvent::ChildAdded) {
                    EtatServeur::instance().signalerInjoignable();
                    EtatServeur::instance().signalerReponse();
                }
                return false;
            }
        } bascule;
        tableau->zonePage()->installEventFilter(&bascule);
        tableau->_naviguerVers(Page::Vente, 2);
        const int generation = tableau->generation(Page::Vente);
        QTRY_COMPARE(tableau->generation(Page::Vente), generation + 1);
        QTest::qWait(1000);
        QCOMPARE(tableau->generation(Page::Vente), generation + 1);

        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::mouseClick(tableau->pageAffichee(), Qt::LeftButton);
        EtatServeur::instance().signalerInjoignable();
        EtatServeur::instance().signalerReponse();
        QTRY_COMPARE(tableau->generation(Page::Vente), generation + 2);
        QTest::qWait(1000);
        QCOMPARE(tableau->generation(Page::Vente), generation + 2);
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
