#include "registre_captures.h"

#include "core/widgets/dialog_cadre.h"
#include "screens/auth/dialog_config_serveur.h"
#include "screens/auth/login_screen.h"
#include "screens/caisse/caisse_arrets_screen.h"
#include "screens/caisse/en_cours_tab.h"
#include "screens/caisse/historique_arrets_tab.h"
#include "screens/dashboard/app_menu_bar.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/dashboard/dialog_changer_mot_de_passe.h"
#include "screens/stock/defectueux_tab.h"
#include "screens/stock/dialog_tracabilite.h"
#include "screens/stock/flux_boissons_tab.h"
#include "screens/stock/stock_actuel_tab.h"
#include "screens/stock/stock_screen.h"
#include "services/auth_service.h"
#include "services/caisse_service.h"
#include "services/database_service.h"
#include "services/parametres_service.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The one of that name on screen (the tabs of a page hold widgets of the same name).
template <typename T> T *trouver(QWidget *dans, const QString &nom = QString()) {
    const QList<T *> tous = dans ? dans->findChildren<T *>(nom) : QList<T *>();
    for (T *w : tous)
        if (w->isVisible())
            return w;
    if (tous.isEmpty())
        qFatal("captures: %s introuvable", qPrintable(nom));
    return tous.first();
}

// Clicks the button of that name on the page (or on the sign-in screen).
std::function<void(Scene &)> cliquer(const QString &nom) {
    return
        [nom](Scene &s) { trouver<QAbstractButton>(s.page ? s.page : s.connexion, nom)->click(); };
}

// Opens the drop-down list of the choice of that name.
std::function<void(Scene &)> derouler(const QString &nom) {
    return [nom](Scene &s) { trouver<QComboBox>(s.page ? s.page : s.connexion, nom)->showPopup(); };
}

void taper(QWidget *dans, const QString &nomChamp, const QString &texte) {
    QLineEdit *e = trouver<QWidget>(dans, nomChamp)->findChild<QLineEdit *>();
    if (!e)
        e = trouver<QLineEdit>(dans, nomChamp);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texte);
}

StockScreen *stock(Scene &s) {
    return qobject_cast<StockScreen *>(s.page);
}

// Waits for the dialog the action opened, lets `remplir` act in it, then leaves it open
// for the picture.
void dansDialogue(const std::function<void(QDialog *)> &remplir) {
    QTimer::singleShot(50, [remplir] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                remplir(d);
    });
}

// The closings page's tab shown after picking it (0 "En cours", 1 "Historique").
template <typename T> T *ongletArrets(Scene &s, int index) {
    trouver<QTabBar>(s.page, u"ongletsArrets"_s)->setCurrentIndex(index);
    return trouver<T>(s.page);
}

// The current-closing tab as a manager without a register sees it, in a dialog of its own
// over the page: the overview of every register, one of them locked by another workstation.
void vueGlobaleCaisses(Scene &s) {
    DatabaseService &db = DatabaseService::instance();
    db.query(u"UPDATE caisses SET verrouillee_par = 2, verrouillee_depuis = NOW() WHERE id = 2"_s);
    auto *d = new DialogCadre(s.fenetre);
    d->setAttribute(Qt::WA_DeleteOnClose);
    auto *auth = new AuthService(db, d);
    if (!auth->connecter(u"gerante"_s, u"capture1"_s).success)
        qFatal("captures: connexion de gerante refusée");
    // They outlive every capture: the tab holds them by reference.
    static CaisseService caisse(db);
    static ParametresService parametres(db);
    auto *l = new QVBoxLayout(d);
    l->addWidget(new EnCoursTab(caisse, parametres, *auth));
    QObject::connect(d, &QObject::destroyed, [] {
        DatabaseService::instance().query(u"UPDATE caisses SET verrouillee_par = NULL, "
                                          "verrouillee_depuis = NULL WHERE id = 2"_s);
    });
    d->resize(qMin(1000, s.fenetre->width() - 40), 460);
    d->show();
}

void apercu(ActionDocument &doc) {
    doc.choisir = [](const QString &, const QString &) { return u"apercu"_s; };
}

} // namespace

QList<Capture> RegistreCaptures::connexion() {
    return {
        {u"connexion-liste"_s, 0, 0, derouler(u"listeIdentifiants"_s)},
        {u"connexion-refusee"_s, 0, 0,
         [](Scene &s) {
             QComboBox *liste = trouver<QComboBox>(s.connexion, u"listeIdentifiants"_s);
             liste->setCurrentIndex(0);
             emit liste->activated(0);
             taper(s.connexion, u"motDePasse"_s, u"mauvais"_s);
             cliquer(u"seConnecter"_s)(s);
         },
         2000},
        {u"connexion-champs-requis"_s, 0, 0, cliquer(u"seConnecter"_s)},
        {u"config-serveur"_s, 0, 0,
         [](Scene &s) { DialogConfigServeur::ouvrir(*s.serveur, s.connexion); }},
        {u"restauration-super-admin"_s, 0, 0, cliquer(u"restaurationSuperAdmin"_s)},
        {u"restauration-super-admin-refusee"_s, 0, 0,
         [](Scene &s) {
             dansDialogue([](QDialog *d) {
                 taper(d, u"login"_s, u"superadmin"_s);
                 taper(d, u"motDePasse"_s, u"faux"_s);
                 trouver<QAbstractButton>(d, u"valider"_s)->click();
             });
             cliquer(u"restaurationSuperAdmin"_s)(s);
         },
         600},
    };
}

QList<Capture> RegistreCaptures::tableau() {
    return {
        {u"menu-stock-ouvert"_s, 10, 0,
         [](Scene &s) { trouver<QAbstractButton>(s.tableau, u"menu_2"_s)->click(); }},
        {u"changer-mot-de-passe"_s, 10, 0,
         [](Scene &s) { DialogChangerMotDePasse::ouvrir(*s.auth, s.tableau); }},
        {u"changer-mot-de-passe-erreurs"_s, 10, 0,
         [](Scene &s) {
             auto *d = DialogChangerMotDePasse::ouvrir(*s.auth, s.tableau);
             taper(d, u"nouveau"_s, u"abc"_s);
             trouver<QAbstractButton>(d, u"modifier"_s)->click();
         }},
        {u"stock-categories"_s, 10, 0, derouler(u"categorie"_s)},
        {u"stock-aucun-produit"_s, 10, 0,
         [](Scene &s) { taper(s.page, u"recherche"_s, u"introuvable"_s); }},
        {u"stock-edition"_s, 10, 0,
         [](Scene &s) {
             StockActuelTab *t = stock(s)->stockActuelTab();
             t->_startEditing(stock(s)->produits().first());
         }},
        {u"stock-selection"_s, 10, 0,
         [](Scene &s) {
             StockActuelTab *t = stock(s)->stockActuelTab();
             t->_toggleModeSelection();
             t->_toggleSelection(stock(s)->produits().at(1).id, true);
         }},
        {u"nouveau-produit"_s, 10, 0, cliquer(u"nouveauProduit"_s)},
        {u"nouveau-produit-refus"_s, 10, 0,
         [](Scene &s) {
             dansDialogue([](QDialog *d) {
                 taper(d, u"designation"_s, u"Castel Beer 33 cl"_s);
                 taper(d, u"min"_s, u"12345678901234567890"_s);
                 taper(d, u"pv"_s, u"-500"_s);
                 trouver<QAbstractButton>(d, u"creer"_s)->click();
             });
             cliquer(u"nouveauProduit"_s)(s);
         },
         500},
        {u"stock-impression"_s, 10, 0, cliquer(u"imprimer"_s)},
        {u"stock-apercu"_s, 10, 0,
         [](Scene &s) {
             StockActuelTab *t = stock(s)->stockActuelTab();
             t->document().choisir = [](const QString &, const QString &) { return u"apercu"_s; };
             t->_imprimerListe();
         },
         1200},
        {u"stock-tracabilite"_s, 10, 0, [](Scene &s) { DialogTracabilite::demander(s.page); }},
        {u"stock-suppression"_s, 10, 0,
         [](Scene &s) { stock(s)->_supprimerProduit(stock(s)->produits().first()); }},
        {u"stock-retrait-un-produit"_s, 10, 0,
         [](Scene &s) { stock(s)->_showFormDefectueux(stock(s)->produits().first()); }},
        {u"inventaire-saisie"_s, 10, 2,
         [](Scene &s) { stock(s)->_showSaisieInventaire(stock(s)->inventaires().first()); }},
        {u"defectueux-panier"_s, 10, 1,
         [](Scene &s) {
             DefectueuxTab *t = stock(s)->defectueuxTab();
             auto *liste = trouver<QTableView>(t, u"listeProduits"_s);
             for (int r : {0, 3}) {
                 const QRect cellule = liste->visualRect(liste->model()->index(r, 0));
                 QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, cellule.center());
                 trouver<QAbstractButton>(t, u"ajouter"_s)->click();
             }
         }},
        {u"flux-date"_s, 10, 5, cliquer(u"chipDebut"_s)},
        {u"flux-tout-coche"_s, 10, 5,
         [](Scene &s) {
             auto *t =
                 qobject_cast<FluxBoissonsTab *>(trouver<QWidget>(s.page, u"fluxBoissonsTab"_s));
             t->setOptions({true, true, true, true});
         },
         400},
        {u"flux-impression"_s, 10, 5, cliquer(u"imprimer"_s)},
        {u"caisse-vue-globale"_s, 11, 0, vueGlobaleCaisses},
        {u"caisse-bloquee"_s, 11, 0,
         [](Scene &s) { ongletArrets<EnCoursTab>(s, 0)->_bloquerCaisse(); }},
        {u"caisse-comptage"_s, 11, 0,
         [](Scene &s) {
             EnCoursTab *t = ongletArrets<EnCoursTab>(s, 0);
             t->_bloquerCaisse();
             dansDialogue([](QDialog *d) {
                 taper(d, u"especes"_s, u"150000"_s);
                 taper(d, u"mobile"_s, u"0"_s);
             });
             t->_faireLArret();
         },
         500},
        {u"caisse-historique-colonnes"_s, 11, 0,
         [](Scene &s) {
             auto *t = ongletArrets<HistoriqueArretsTab>(s, 1);
             for (const QString &cle : {u"carte"_s, u"cheque"_s, u"caisse"_s})
                 t->_setColonneVisible(cle, false);
             t->_showGestionColonnes();
         }},
        {u"caisse-historique-detail"_s, 11, 0,
         [](Scene &s) {
             auto *t = ongletArrets<HistoriqueArretsTab>(s, 1);
             for (const QString &cle : {u"carte"_s, u"cheque"_s, u"caisse"_s})
                 t->_setColonneVisible(cle, true);
             t->_ouvrirDetail(t->arrets().at(1));
         }},
        {u"caisse-apercu-arret"_s, 11, 0,
         [](Scene &s) {
             auto *t = ongletArrets<HistoriqueArretsTab>(s, 1);
             apercu(t->document());
             t->_imprimerArretHistorique(t->arrets().at(1));
         },
         1200},
        {u"caisse-apercu-liste"_s, 11, 0,
         [](Scene &s) {
             auto *t = ongletArrets<HistoriqueArretsTab>(s, 1);
             apercu(t->document());
             t->_imprimerListe();
         },
         1200},
        {u"flux-apercu"_s, 10, 5,
         [](Scene &s) {
             auto *t =
                 qobject_cast<FluxBoissonsTab *>(trouver<QWidget>(s.page, u"fluxBoissonsTab"_s));
             t->document().choisir = [](const QString &, const QString &) { return u"apercu"_s; };
             trouver<QAbstractButton>(t, u"imprimer"_s)->click();
         },
         1500},
    };
}
