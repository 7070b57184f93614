/*
 * Lists the captures taken over the sign-in screen and over the dashboard's pages. Each entry
 * gives a name, a page and tab index for the dashboard, an action run on a Scene, and sometimes a
 * longer wait. The actions find widgets by object name, type through QTest as a user would, or
 * call page methods directly to open editors, dialogs and print previews. When the data an action
 * starts from is missing, it fills `Scene::sautee` with the reason and returns early, and the
 * caller then saves no picture. For dialogs that hold the action until they close, `dansDialogue`
 * arms a timer before the action so the dialog is filled while it is open.
 */
#include "registre_captures.h"
#include "support/test_database.h"

#include "core/utils/recu_vente_pdf.h"
#include "core/widgets/action_document.h"
#include "core/widgets/dialog_cadre.h"
#include "screens/auth/dialog_config_serveur.h"
#include "screens/auth/login_screen.h"
#include "screens/caisse/caisse_arrets_screen.h"
#include "screens/caisse/depenses_caisse_screen.h"
#include "screens/caisse/en_cours_tab.h"
#include "screens/caisse/historique_arrets_tab.h"
#include "screens/caisse/rapport_journalier_tab.h"
#include "screens/caisse/versement_bancaire_screen.h"
#include "screens/clients/affinite_screen.h"
#include "screens/clients/clients_screen.h"
#include "screens/clients/performance_clients_screen.h"
#include "screens/dashboard/app_menu_bar.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/dashboard/dialog_changer_mot_de_passe.h"
#include "screens/donnees/korvanel_import/korvanel_import_tab.h"
#include "screens/emballages/historique_ventes_emballage_tab.h"
#include "screens/emballages/vente_emballage_screen.h"
#include "screens/emballages/vente_emballage_tab.h"
#include "screens/etats/etats_vente_screen.h"
#include "screens/etats/historique_mouvements_screen.h"
#include "screens/etats/historique_retour_screen.h"
#include "screens/fournisseur/appros_tab.h"
#include "screens/fournisseur/catalogue_commande.h"
#include "screens/fournisseur/commande_directe_tab.h"
#include "screens/fournisseur/fournisseur_screen.h"
#include "screens/historique_ventes/historique_vente_screen.h"
#include "screens/retours/retour_boisson_screen.h"
#include "screens/stock/compte_emballage_tab.h"
#include "screens/stock/defectueux_tab.h"
#include "screens/stock/dialog_tracabilite.h"
#include "screens/stock/flux_boissons_tab.h"
#include "screens/stock/inventaire_emballages_screen.h"
#include "screens/stock/inventaires_tab.h"
#include "screens/stock/journal_retraits_tab.h"
#include "screens/stock/stock_actuel_tab.h"
#include "screens/stock/stock_screen.h"
#include "screens/vente/catalogue_vente_model.h"
#include "screens/vente/vente_ligne_screen.h"
#include "screens/vente/vente_screen.h"
#include "screens/versements/historique_versements_screen.h"
#include "screens/versements/versement_affinite_screen.h"
#include "screens/versements/versement_client_screen.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/caisse/caisse_service.h"
#include "services/donnees/korvanel_import_service.h"
#include "services/parametres/parametres_service.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The one of that name on screen (the tabs of a page hold widgets of the same name).
template <typename T> T *trouver(QWidget *dans, const QString &nom = QString()) {
    // A null container gives an empty list. The first visible match wins; otherwise the first
    // hidden one is used, and no match at all ends the run through qFatal.
    const QList<T *> tous = dans ? dans->findChildren<T *>(nom) : QList<T *>();
    for (T *w : tous)
        if (w->isVisible())
            return w;
    if (tous.isEmpty())
        qFatal("captures: %s introuvable", qPrintable(nom));
    return tous.first();
}

// The element at `rang` of a list the page loaded, or none when the list is shorter (the
// database was emptied under the run): the capture is then skipped, naming the list.
template <typename T>
std::optional<T> element(Scene &s, const QList<T> &liste, const QString &quoi, qsizetype rang = 0) {
    // `rang` counts from zero, while the message counts from one: asking for rank 2 of a list of 1
    // gives "produits : 1 chargé(s), 3 requis".
    if (rang < liste.size())
        return liste.at(rang);
    s.sautee = u"%1 : %2 chargé(s), %3 requis"_s.arg(quoi).arg(liste.size()).arg(rang + 1);
    return std::nullopt;
}

// Whether a list view shows at least `lignes` rows; else the capture is skipped.
bool assezDeLignes(Scene &s, const QAbstractItemModel *modele, int lignes, const QString &quoi) {
    // Only the model's top-level rows are counted.
    if (modele->rowCount() >= lignes)
        return true;
    s.sautee = u"%1 : %2 ligne(s) affichée(s), %3 requise(s)"_s.arg(quoi)
                   .arg(modele->rowCount())
                   .arg(lignes);
    return false;
}

// Clicks the button of that name on the page (or on the sign-in screen).
std::function<void(Scene &)> cliquer(const QString &nom) {
    // The name is captured by value, so the returned action outlives its argument; it searches the
    // page when there is one, else the sign-in screen.
    return
        [nom](Scene &s) { trouver<QAbstractButton>(s.page ? s.page : s.connexion, nom)->click(); };
}

// Opens the drop-down list of the choice of that name.
std::function<void(Scene &)> derouler(const QString &nom) {
    return [nom](Scene &s) { trouver<QComboBox>(s.page ? s.page : s.connexion, nom)->showPopup(); };
}

void taper(QWidget *dans, const QString &nomChamp, const QString &texte) {
    // A named widget may wrap its line edit, so its first QLineEdit child is tried first. If it
    // has none, the named widget is looked up again as a QLineEdit, which finds it when it is the
    // field itself.
    QLineEdit *e = trouver<QWidget>(dans, nomChamp)->findChild<QLineEdit *>();
    if (!e)
        e = trouver<QLineEdit>(dans, nomChamp);
    e->setFocus();
    // Selecting everything first makes the typed text replace what the field held instead of
    // adding to it.
    e->selectAll();
    // Key events go through the field as real typing would, so its validator and text-change
    // signals run.
    QTest::keyClicks(e, texte);
}

// Picks the payment page's account of that name; false (the capture skipped) when the page
// has no such account.
bool choisirCompte(Scene &s, const QString &nom) {
    // The first account whose name matches exactly is selected through the page's own selection
    // method.
    auto *e = qobject_cast<EcranVersement *>(s.page);
    for (const CompteVersement &c : e->comptes())
        if (c.nom == nom) {
            e->_selectionnerCompte(c);
            return true;
        }
    s.sautee = u"aucun compte « %1 »"_s.arg(nom);
    return false;
}

StockScreen *stock(Scene &s) {
    return qobject_cast<StockScreen *>(s.page);
}

FournisseurScreen *fournisseurs(Scene &s) {
    return qobject_cast<FournisseurScreen *>(s.page);
}

// The loaded order of that status, the first one; none (the capture skipped) without one.
std::optional<StockAppro> commandeDe(Scene &s, const QString &statut) {
    // Orders are scanned in the page's loaded order, and the first with the exact status is
    // returned.
    for (const StockAppro &a : fournisseurs(s)->appros())
        if (a.statut == statut)
            return a;
    s.sautee = u"aucune commande « %1 »"_s.arg(statut);
    return std::nullopt;
}

// Waits for the dialog the action opened, lets `remplir` act in it, then leaves it open
// for the picture.
void dansDialogue(const std::function<void(QDialog *)> &remplir) {
    // The timer is armed before the action, so it fires while the action is still blocked in the
    // dialog it opened; `remplir` is then applied to each visible top-level dialog.
    QTimer::singleShot(50, [remplir] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                remplir(d);
    });
}

// A packaging sale being typed: two types, a name, an amount handed over.
void remplirVenteEmballage(Scene &s) {
    auto *page = qobject_cast<VenteEmballageScreen *>(s.page);
    VenteEmballageTab *t = page->ongletVente();
    // `champQuantite` returns null for a packaging the tab doesn't offer, so both are checked
    // before anything is typed.
    if (!t->champQuantite(1) || !t->champQuantite(2)) {
        s.sautee = u"aucun emballage n° 1 et n° 2 en vente"_s;
        return;
    }
    QTest::keyClicks(t->champNom(), u"Restaurant Le Baobab"_s);
    QTest::keyClicks(t->champQuantite(1), u"2"_s);
    QTest::keyClicks(t->champQuantite(2), u"4"_s);
    QTest::keyClicks(t->champMontantPaye(), u"15000"_s);
    QTest::keyClicks(t->champVersCompte(), u"2000"_s);
}

// A drink return with a customer, two lines and a part on the account.
void remplirRetour(Scene &s) {
    auto *page = qobject_cast<RetourBoissonScreen *>(s.page);
    // With `||`, a missing customer skips the catalogue check, so the reason given stays the
    // customer list.
    const auto client = element(s, page->_clientsFiltres(), u"clients"_s);
    auto *catalogue = qobject_cast<CatalogueVenteModel *>(page->catalogue()->model());
    // Three rows are needed because catalogue rows 0 and 2 are added below.
    if (!client || !assezDeLignes(s, catalogue, 3, u"catalogue"_s))
        return;
    page->_selectionnerClient(*client);
    // Each line follows the page's own order of steps: pick the product, set the quantity, then
    // add.
    for (int ligne : {0, 2}) {
        page->_selectionnerProduit(catalogue->produit(ligne));
        page->champQuantite()->setText(u"2"_s);
        page->_ajouterLigne();
    }
    page->champPart(u"compte"_s)->setText(u"5 000"_s);
}

// A counter sale to the customer who owes, four lines in the cart, too little handed over:
// "Encaisser" answers with the error snack bar, which leaves the totals in view.
void venteMontantInsuffisant(Scene &s) {
    auto *page = qobject_cast<VenteScreen *>(s.page);
    // Every customer with a positive balance is selected in turn, so the last one in the list
    // stays selected; with none, no customer is picked.
    for (const Client &c : page->_clientsFiltres())
        if (c.solde > 0)
            page->_selectionnerClient(c);
    auto *catalogue = qobject_cast<CatalogueVenteModel *>(page->catalogue()->model());
    // `qMin` caps the lines at the catalogue size, so a small catalogue gives fewer lines instead
    // of a skip.
    for (int ligne = 0; ligne < qMin(4, catalogue->rowCount()); ++ligne) {
        page->_selectionnerProduit(catalogue->produit(ligne));
        page->champQuantite()->setText(u"2"_s);
        page->_ajouterLigne();
    }
    page->champMontantPaye()->setText(u"1000"_s);
    // 1000 is typed as the amount handed over before cashing in.
    page->_encaisser();
}

// Ticks the visible box whose text starts with `debut`, as the cashier would.
void cocher(QWidget *dans, const QString &debut) {
    // Only the first visible box whose text starts with `debut` is ticked; no match ends the run
    // through qFatal.
    for (QCheckBox *c : dans->findChildren<QCheckBox *>())
        if (c->isVisible() && c->text().startsWith(debut)) {
            c->setChecked(true);
            return;
        }
    qFatal("captures: case « %s » introuvable", qPrintable(debut));
}

// A laptop's busiest sale: eight cart lines (one of 120), an account that owes 12 500 FCFA
// with that debt included, the deposit on, and the amount handed over split between cash and
// Mobile Money, so that the footer shows every payment mode, the change and "Encaisser".
void venteRepartie(Scene &s) {
    auto *e = qobject_cast<EcranVente *>(s.page);
    auto *catalogue = qobject_cast<CatalogueVenteModel *>(e->catalogue()->model());
    // The line of 120 from a product with the stock for it, seven lines of 2 from others.
    std::optional<StockProduit> grand;
    QList<StockProduit> lignes;
    // The first product with 120 or more in stock becomes `grand` and is not reused as a small
    // line; any later one with 120 or more may still become one of the seven lines of 2.
    for (int r = 0; r < catalogue->rowCount(); ++r) {
        const StockProduit &p = catalogue->produit(r);
        if (!grand && p.stockActuel >= 120)
            grand = p;
        else if (lignes.size() < 7 && p.stockActuel >= 2)
            lignes << p;
    }
    if (!grand || lignes.size() < 7) {
        s.sautee = u"catalogue : pas de quoi faire huit lignes, dont une de 120"_s;
        return;
    }
    // Putting it first makes index 0 the line that gets 120.
    lignes.prepend(*grand);
    for (int i = 0; i < lignes.size(); ++i) {
        e->_selectionnerProduit(lignes.at(i));
        e->champQuantite()->setText(i == 0 ? u"120"_s : u"2"_s);
        e->_ajouterLigne();
    }
    // The data set's first account, shown owing 12 500 FCFA (the sale is never stored).
    if (auto *compte = qobject_cast<VenteScreen *>(e)) {
        auto c = element(s, compte->_clientsFiltres(), u"clients"_s);
        if (!c)
            return;
        c->solde = 12500;
        compte->_selectionnerClient(*c);
    } else {
        auto *passage = qobject_cast<VenteLigneScreen *>(e);
        auto c = element(s, passage->clientsAffinite(), u"clients affinité"_s);
        if (!c)
            return;
        c->solde = 12500;
        passage->_selectionnerClientAffinite(*c);
    }
    cocher(e, u"Inclure cette ardoise"_s);
    cocher(e, u"Consignation :"_s);
    QLineEdit *paye = e->champMontantPaye();
    paye->setFocus();
    // The payment is rounded up to the next ten thousand, then 10 000 more: a net of 87 300 gives
    // 9 × 10 000 + 10 000 = 100 000. It is read after both boxes are ticked, so it includes the
    // debt and the deposit.
    const double du = e->reglement().netARegler();
    QTest::keyClicks(paye, QString::number(std::ceil(du / 10000) * 10000 + 10000, 'f', 0));
    QLineEdit *mobile = e->champMoyen(u"mobile"_s);
    mobile->setFocus();
    mobile->selectAll();
    // Typing 20 000 in the Mobile Money field splits the amount between payment modes.
    QTest::keyClicks(mobile, u"20000"_s);
}

// The closings page's tab shown after picking it (0 "En cours", 1 "Historique").
template <typename T> T *ongletArrets(Scene &s, int index) {
    // The tab bar changes first, so the search for `T` then finds the widget of the tab now shown.
    trouver<QTabBar>(s.page, u"ongletsArrets"_s)->setCurrentIndex(index);
    return trouver<T>(s.page);
}

// The current-closing tab as a manager without a register sees it, in a dialog of its own
// over the page: the overview of every register, one of them locked by another workstation.
void vueGlobaleCaisses(Scene &s) {
    DatabaseService &db = TestDatabase::service();
    // Register 2 is marked locked so the overview shows one locked register; the handler on
    // `destroyed` unlocks it when the dialog goes away.
    db.query(u"UPDATE caisses SET verrouillee_par = 2, verrouillee_depuis = NOW() WHERE id = 2"_s);
    auto *d = new DialogCadre(s.fenetre);
    // With WA_DeleteOnClose, closing the dialog after the picture deletes it, which fires the
    // unlock.
    d->setAttribute(Qt::WA_DeleteOnClose);
    // They outlive every capture: the tab holds them by reference.
    static AuthService auth(db);
    if (!auth.userId() && !auth.connecter(u"gerante"_s, u"capture1"_s).success)
        qFatal("captures: connexion de gerante refusée");
    static CaisseService caisse(db, auth);
    static ParametresService parametres(db, auth);
    auto *l = new QVBoxLayout(d);
    l->addWidget(new EnCoursTab(caisse, parametres, auth));
    QObject::connect(d, &QObject::destroyed, [] {
        TestDatabase::service().query(u"UPDATE caisses SET verrouillee_par = NULL, "
                                      "verrouillee_depuis = NULL WHERE id = 2"_s);
    });
    // The width is capped at 1000 and kept 40 under the window: 860 in a 900 window, 1000 in a
    // 1600 one.
    d->resize(qMin(1000, s.fenetre->width() - 40), 460);
    d->show();
}

// The customer or partner list's first account; none (the capture skipped) when it is empty.
std::optional<int> premierCompte(Scene &s) {
    // `ligne(0)` returns null on an empty list, which is turned into a skip.
    const LigneCompteEcran *l = qobject_cast<ComptesScreen *>(s.page)->model()->ligne(0);
    if (!l) {
        s.sautee = u"aucun compte dans la liste"_s;
        return std::nullopt;
    }
    return l->id;
}

// An account list's document, answered "Aperçu" at the print question.
std::function<void(Scene &)> apercuCompte(void (ClientsScreen::*imprimer)()) {
    // The print function is passed as a member pointer; `choisirImpression` is replaced so the
    // print question answers "apercu" without being shown.
    return [imprimer](Scene &s) {
        auto *e = qobject_cast<ClientsScreen *>(s.page);
        e->choisirImpression = [](const QString &, const QString &) { return u"apercu"_s; };
        (e->*imprimer)();
    };
}

// A receipt of a realistic counter sale, in the shop's own format.
RecuVenteData recuExemple() {
    // The numbers add up: 24 + 12 + 6 = 42 bottles at 650 make 27 300, plus a 3 000 deposit gives
    // 30 300; 35 000 handed over leaves 4 700 in change.
    RecuVenteData d;
    d.id = 1024;
    d.clientNom = u"Hôtel du Lac"_s;
    d.clientTel = u"97 55 44 33"_s;
    d.createdAt = QDateTime::currentDateTime();
    // A local AuthService exists only to build the ParametresService that reads the shop's
    // configuration for the receipt header.
    AuthService lecteur(TestDatabase::service());
    d.cave = ParametresService(TestDatabase::service(), lecteur).getConfig();
    d.caissier = u"Awa Diarra"_s;
    const QList<std::pair<QString, double>> boissons{
        {u"Castel 65cl"_s, 24}, {u"Flag 65cl"_s, 12}, {u"Coca-Cola 33cl"_s, 6}};
    for (const auto &[nom, qte] : boissons) {
        LigneVente l;
        l.produit.nom = nom;
        l.quantite = qte;
        l.prixUnitaire = 650;
        d.lignes << l;
    }
    VenteEmballage e;
    e.emballage.nom = u"Emballage Casier 24"_s;
    e.qteLivree = 2;
    e.qteRendue = 1;
    d.emballages << e;
    d.consignation = 3000;
    d.netAPayer = 30300;
    d.montantPaye = 35000;
    d.montantRendu = 4700;
    d.modePaiement = u"cash"_s;
    return d;
}

// The legacy migration tab after an analysis by a stand-in reader: `sortie` is what the
// reader prints, or the error it reports when `erreur`.
void analyseKorvanel(Scene &s, const QString &sortie, bool erreur) {
    auto *t = trouver<KorvanelImportTab>(s.page);
    // The text is passed after the script, so it becomes `$0`: printed to stdout on success, or to
    // stderr with exit status 1.
    const QString corps = erreur ? u"echo \"$0\" >&2; exit 1"_s : u"printf '%s' \"$0\""_s;
    t->service().setCommandeLecteur({u"/bin/sh"_s, {u"-c"_s, corps, sortie}, 20000});
    // The analysis runs the configured command instead of a real reader.
    t->_analyser();
}

// The tab once a run with every phase was refused: the shop has already closed its registers
// in this program.
void refusKorvanel(Scene &s) {
    auto *t = trouver<KorvanelImportTab>(s.page);
    // The analysis output lists phases with counts, taken as the length of each array of empty
    // objects.
    analyseKorvanel(s, u"{\"tarifs\":[{},{},{}],\"retoursClients\":[{}],\"arrets\":[{}]}"_s, false);
    // Importing needs the analysis result, so this waits up to 10 s for it before `_importer`.
    QTest::qWaitFor([t] { return t->analyse().has_value(); }, 10000);
    t->_importer();
}

// A run's summary with counts, ignored rows and errors.
void resultatKorvanel(Scene &s) {
    // The summary is built by hand and shown through the tab's dialog, so no import runs.
    KorvanelImportResult r;
    r.resultats = {{u"Emballages"_s, {4, 0, {}}},
                   {u"Produits"_s, {182, 3, {}}},
                   {u"Clients"_s,
                    {64,
                     2,
                     {},
                     {u"Bar Awa : casiers changés dans KORVANEL depuis l'import, laissés tels "
                      "quels (Emballage 12 : 6 ici, 5 dans le fichier)"_s}}},
                   {u"Historique de vente"_s,
                    {5230,
                     41,
                     {u"Bar Awa (1204C2) : Quantité : nombre illisible « ?? »"_s,
                      u"Kiosque (1310C1) : DateOperation : date illisible « »"_s,
                      u"Passant (1502C2) : Prix_total : nombre illisible « x »"_s,
                      u"Autre (1600C1) : Quantité : nombre illisible « - »"_s}}},
                   {u"Arrêts de caisse"_s, {0, 0, {}}}};
    // The dialog is deleted when closed, so each capture leaves nothing behind.
    QDialog *d = KorvanelImportTab::dialogResultat(r, s.fenetre);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->show();
}

// Makes the document's print question answer "apercu".
void apercu(ActionDocument &doc) {
    doc.choisir = [](const QString &, const QString &) { return u"apercu"_s; };
}

} // namespace

// Sign-in captures: their page and tab are 0 because Tournage never navigates for them.
QList<Capture> RegistreCaptures::connexion() {
    return {
        {u"connexion-liste"_s, 0, 0, derouler(u"listeIdentifiants"_s)},
        {u"connexion-refusee"_s, 0, 0,
         [](Scene &s) {
             // The first identifier is set, then `activated` is emitted by hand, as a user's pick
             // would emit it, since setCurrentIndex alone doesn't emit it.
             QComboBox *liste = trouver<QComboBox>(s.connexion, u"listeIdentifiants"_s);
             liste->setCurrentIndex(0);
             emit liste->activated(0);
             taper(s.connexion, u"motDePasse"_s, u"mauvais"_s);
             // The entry's 2000 ms wait leaves time for the refusal to show.
             cliquer(u"seConnecter"_s)(s);
         },
         2000},
        {u"connexion-champs-requis"_s, 0, 0, cliquer(u"seConnecter"_s)},
        {u"config-serveur"_s, 0, 0,
         [](Scene &s) { DialogConfigServeur::ouvrir(*s.serveur, s.connexion); }},
        {u"restauration-super-admin"_s, 0, 0, cliquer(u"restaurationSuperAdmin"_s)},
        {u"restauration-super-admin-refusee"_s, 0, 0,
         [](Scene &s) {
             // The fill is armed before the click that opens the restore dialog, then types wrong
             // credentials and clicks "valider" inside it.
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

// Dashboard captures: page and tab are passed to `aller` before each action, after a first move to
// another page.
QList<Capture> RegistreCaptures::tableau() {
    return {
        {u"menu-stock-ouvert"_s, 10, 0,
         [](Scene &s) { trouver<QAbstractButton>(s.tableau, u"menu_2"_s)->click(); }},
        {u"changer-mot-de-passe"_s, 10, 0,
         [](Scene &s) { DialogChangerMotDePasse::ouvrir(*s.auth, s.tableau); }},
        {u"changer-mot-de-passe-erreurs"_s, 10, 0,
         [](Scene &s) {
             // `ouvrir` returns the dialog, so the short password is typed and "modifier" clicked
             // while it is open.
             auto *d = DialogChangerMotDePasse::ouvrir(*s.auth, s.tableau);
             taper(d, u"nouveau"_s, u"abc"_s);
             trouver<QAbstractButton>(d, u"modifier"_s)->click();
         }},
        {u"stock-categories"_s, 10, 0, derouler(u"categorie"_s)},
        {u"stock-aucun-produit"_s, 10, 0,
         [](Scene &s) { taper(s.page, u"recherche"_s, u"introuvable"_s); }},
        {u"stock-edition"_s, 10, 0,
         [](Scene &s) {
             if (const auto p = element(s, stock(s)->produits(), u"produits"_s))
                 stock(s)->stockActuelTab()->_startEditing(*p);
         }},
        {u"stock-selection"_s, 10, 0,
         [](Scene &s) {
             // Rank 1 needs at least two products; selection mode is turned on before the product
             // is ticked.
             const auto p = element(s, stock(s)->produits(), u"produits"_s, 1);
             if (!p)
                 return;
             StockActuelTab *t = stock(s)->stockActuelTab();
             t->_toggleModeSelection();
             t->_toggleSelection(p->id, true);
         }},
        {u"nouveau-produit"_s, 10, 0, cliquer(u"nouveauProduit"_s)},
        {u"nouveau-produit-refus"_s, 10, 0,
         [](Scene &s) {
             dansDialogue([](QDialog *d) {
                 taper(d, u"designation"_s, u"Castel Beer 33 cl"_s);
                 // A twenty-digit minimum and a negative price are typed, then "creer" is clicked
                 // inside the dialog.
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
             // The print question answers "apercu", so printing opens the preview; the entry waits
             // 1200 ms for it.
             t->document().choisir = [](const QString &, const QString &) { return u"apercu"_s; };
             t->_imprimerListe();
         },
         1200},
        {u"stock-tracabilite"_s, 10, 0, [](Scene &s) { DialogTracabilite::demander(s.page); }},
        {u"stock-suppression"_s, 10, 0,
         [](Scene &s) {
             if (const auto p = element(s, stock(s)->produits(), u"produits"_s))
                 stock(s)->_supprimerProduit(*p);
         }},
        {u"stock-retrait-un-produit"_s, 10, 0,
         [](Scene &s) {
             if (const auto p = element(s, stock(s)->produits(), u"produits"_s))
                 stock(s)->_showFormDefectueux(*p);
         }},
        {u"inventaire-saisie"_s, 10, 2,
         [](Scene &s) {
             if (const auto i = element(s, stock(s)->inventaires(), u"inventaires"_s))
                 stock(s)->_showSaisieInventaire(*i);
         }},
        {u"stock-inventaires"_s, 10, 2, [](Scene &) {}},
        {u"stock-inventaire-detail"_s, 10, 2,
         [](Scene &s) {
             if (const auto i = element(s, stock(s)->inventaires(), u"inventaires"_s))
                 stock(s)->inventairesTab()->_voirDetail(*i);
         }},
        {u"stock-mouvements"_s, 10, 3, [](Scene &) {}},
        {u"stock-compte-emballage"_s, 10, 4, [](Scene &) {}},
        {u"stock-journal-retraits"_s, 10, 6,
         [](Scene &s) {
             JournalRetraitsTab *t = stock(s)->journalRetraitsTab();
             if (const auto r = element(s, t->retraits(), u"retraits"_s))
                 t->selectionner(r->id);
         }},
        {u"stock-journal-retraits-flottant"_s, 10, 6,
         [](Scene &s) {
             JournalRetraitsTab *t = stock(s)->journalRetraitsTab();
             t->setFlottant(true);
             if (const auto r = element(s, t->retraits(), u"retraits"_s))
                 t->selectionner(r->id);
         }},
        {u"stock-inventaire-emballages"_s, 10, 4,
         [](Scene &s) {
             stock(s)->ouvrirInventaireEmballages();
             InventaireEmballagesScreen *p = stock(s)->inventaireEmballages();
             if (const auto i = element(s, p->items(), u"emballages comptés"_s))
                 p->_selectionner(i->id);
         }},
        {u"defectueux-panier"_s, 10, 1,
         [](Scene &s) {
             DefectueuxTab *t = stock(s)->defectueuxTab();
             // Four rows are needed since rows 0 and 3 are used: each is clicked at its cell
             // centre to select it, then "ajouter" adds it.
             auto *liste = trouver<QTableView>(t, u"listeProduits"_s);
             if (!assezDeLignes(s, liste->model(), 4, u"produits"_s))
                 return;
             for (int r : {0, 3}) {
                 const QRect cellule = liste->visualRect(liste->model()->index(r, 0));
                 QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, cellule.center());
                 trouver<QAbstractButton>(t, u"ajouter"_s)->click();
             }
         }},
        {u"fournisseur-historique-detail"_s, 2, 3,
         [](Scene &s) {
             // The first received order is selected in the history tab.
             if (const auto a = commandeDe(s, u"recu"_s))
                 fournisseurs(s)->historiqueTab()->selectionner(a->id);
         }},
        {u"fournisseur-historique-flottant"_s, 2, 3,
         [](Scene &s) {
             const auto a = commandeDe(s, u"en_attente"_s);
             if (!a)
                 return;
             ApprosTab *t = fournisseurs(s)->historiqueTab();
             t->setFlottant(true);
             t->selectionner(a->id);
         }},
        {u"fournisseur-reception"_s, 2, 3,
         [](Scene &s) {
             if (const auto a = commandeDe(s, u"en_attente"_s))
                 fournisseurs(s)->_receptionnerCommande(*a);
         }},
        {u"fournisseur-modifier-commande"_s, 2, 3,
         [](Scene &s) {
             if (const auto a = commandeDe(s, u"recu"_s))
                 fournisseurs(s)->_modifierCommande(*a);
         }},
        {u"fournisseur-annuler-commande"_s, 2, 3,
         [](Scene &s) {
             if (const auto a = commandeDe(s, u"recu"_s))
                 fournisseurs(s)->_annulerCommande(*a);
         }},
        {u"fournisseur-commande-directe-panier"_s, 2, 2,
         [](Scene &s) {
             const auto f = element(s, fournisseurs(s)->fournisseurs(), u"fournisseurs"_s);
             // Asking for rank 2 guarantees that `at(0)` and `at(2)` below are in range.
             const auto troisieme = element(s, fournisseurs(s)->produits(), u"produits"_s, 2);
             if (!f || !troisieme)
                 return;
             CommandeDirecteTab *t = fournisseurs(s)->commandeDirecteTab();
             t->setFournisseur(f->id);
             for (int i : {0, 2}) {
                 t->_selectionnerProduit(fournisseurs(s)->produits().at(i));
                 t->_ajouterLigne();
             }
         }},
        {u"versement-nouveau"_s, 11, 1, cliquer(u"nouveauVersement"_s)},
        {u"versement-modifier"_s, 11, 1,
         [](Scene &s) {
             auto *e = qobject_cast<VersementBancaireScreen *>(s.page);
             if (const auto v = element(s, e->versements(), u"versements"_s))
                 e->_ouvrirModifier(*v);
         }},
        {u"versement-suppression"_s, 11, 1,
         [](Scene &s) {
             auto *e = qobject_cast<VersementBancaireScreen *>(s.page);
             if (const auto v = element(s, e->versements(), u"versements"_s))
                 e->_confirmerSupprimer(*v);
         }},
        {u"versement-impression"_s, 11, 1, cliquer(u"imprimerListe"_s)},
        {u"versement-apercu"_s, 11, 1,
         [](Scene &s) {
             auto *e = qobject_cast<VersementBancaireScreen *>(s.page);
             e->document()->choisir = [](const QString &, const QString &) { return u"apercu"_s; };
             e->_imprimerListe();
         },
         1500},
        {u"rapport-date"_s, 11, 2, cliquer(u"choixDate"_s)},
        {u"rapport-apercu"_s, 11, 2,
         [](Scene &s) {
             auto *t = qobject_cast<RapportJournalierTab *>(s.page);
             // The report PDF is built with the configuration read through the scene's own
             // session, then shown as a preview.
             ParametresService parametres(TestDatabase::service(), *s.auth);
             t->document()->apercu(t->documentPdf(parametres.getConfig()));
         },
         1500},
        {u"depense-nouvelle"_s, 1, 8, cliquer(u"nouvelleDepense"_s)},
        {u"depense-champs-requis"_s, 1, 8,
         [](Scene &s) {
             dansDialogue([](QDialog *d) {
                 taper(d, u"montant"_s, u"0"_s);
                 trouver<QAbstractButton>(d, u"enregistrer"_s)->click();
             });
             cliquer(u"nouvelleDepense"_s)(s);
         },
         500},
        {u"depense-suppression"_s, 1, 8,
         [](Scene &s) {
             auto *e = qobject_cast<DepensesCaisseScreen *>(s.page);
             if (const auto d = element(s, e->depenses(), u"dépenses"_s))
                 e->_supprimer(*d);
         }},
        {u"depense-apercu"_s, 1, 8,
         [](Scene &s) {
             auto *e = qobject_cast<DepensesCaisseScreen *>(s.page);
             e->document()->choisir = [](const QString &, const QString &) { return u"apercu"_s; };
             e->_imprimerListe();
         },
         1500},
        {u"flux-date"_s, 10, 5, cliquer(u"chipDebut"_s)},
        {u"flux-tout-coche"_s, 10, 5,
         [](Scene &s) {
             auto *t =
                 qobject_cast<FluxBoissonsTab *>(trouver<QWidget>(s.page, u"fluxBoissonsTab"_s));
             // All four flow options are switched on, with 400 ms left for the tab to redraw.
             t->setOptions({true, true, true, true});
         },
         400},
        {u"versement-client-suggestions"_s, 1, 5,
         [](Scene &s) { taper(s.page, u"champCompte"_s, u"a"_s); }},
        {u"versement-client-emballages"_s, 1, 5,
         [](Scene &s) {
             if (!choisirCompte(s, u"Agossou"_s))
                 return;
             auto *e = qobject_cast<EcranVersement *>(s.page);
             e->_setQteComp(0, 6);
             e->_setQtePlas(0, 2);
             e->_setQtePaye(2, 10);
             taper(s.page, u"montantVerse"_s, u"75000"_s);
             taper(s.page, u"moyen_mobile"_s, u"25000"_s);
         }},
        {u"versement-affinite-emballages"_s, 1, 6,
         [](Scene &s) {
             if (!choisirCompte(s, u"Maquis Chez Tanti"_s))
                 return;
             auto *e = qobject_cast<EcranVersement *>(s.page);
             e->_setQteComp(0, 3);
             e->_setQtePlas(0, 1);
             e->_setQtePaye(1, 2);
             taper(s.page, u"montantVerse"_s, u"20000"_s);
         }},
        {u"versement-affinite-avoir"_s, 1, 6,
         [](Scene &s) {
             if (choisirCompte(s, u"Buvette du Stade"_s))
                 taper(s.page, u"avoirRembourse"_s, u"5000"_s);
         }},
        {u"historique-versements-selection"_s, 1, 7,
         [](Scene &s) {
             auto *h = qobject_cast<HistoriqueVersementsScreen *>(s.page);
             // The history's first row is touched through the page's own handler.
             h->_toucherLigne(0);
         }},
        {u"historique-vente-detail"_s, 1, 9,
         [](Scene &s) {
             auto *h = qobject_cast<HistoriqueVenteScreen *>(s.page);
             if (const auto v = element(s, h->ventes(), u"ventes"_s))
                 h->_chargerDetail(*v);
         }},
        {u"historique-vente-flottant"_s, 1, 9,
         [](Scene &s) {
             auto *h = qobject_cast<HistoriqueVenteScreen *>(s.page);
             h->setFenetreFlottante(true);
             if (const auto v = element(s, h->ventes(), u"ventes"_s))
                 h->_chargerDetail(*v);
         }},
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
             // Three columns are hidden before the column manager opens, so it shows them
             // unticked.
             for (const QString &cle : {u"carte"_s, u"cheque"_s, u"caisse"_s})
                 t->_setColonneVisible(cle, false);
             t->_showGestionColonnes();
         }},
        {u"caisse-historique-detail"_s, 11, 0,
         [](Scene &s) {
             auto *t = ongletArrets<HistoriqueArretsTab>(s, 1);
             // Rank 1 needs at least two stops.
             const auto arret = element(s, t->arrets(), u"arrêts"_s, 1);
             if (!arret)
                 return;
             // The same three columns are shown again before the detail opens, whatever an earlier
             // capture hid.
             for (const QString &cle : {u"carte"_s, u"cheque"_s, u"caisse"_s})
                 t->_setColonneVisible(cle, true);
             t->_ouvrirDetail(*arret);
         }},
        {u"caisse-historique-detail-ancien"_s, 11, 0,
         [](Scene &s) {
             auto *t = ongletArrets<HistoriqueArretsTab>(s, 1);
             QList<ArretHistorique> anciens;
             // Only stops flagged as coming from the earlier software are kept.
             for (const ArretHistorique &a : t->arrets())
                 if (a.ancienLogiciel)
                     anciens << a;
             if (const auto arret = element(s, anciens, u"arrêts de l'ancien logiciel"_s))
                 t->_ouvrirDetail(*arret);
         }},
        {u"caisse-apercu-arret"_s, 11, 0,
         [](Scene &s) {
             auto *t = ongletArrets<HistoriqueArretsTab>(s, 1);
             const auto arret = element(s, t->arrets(), u"arrêts"_s, 1);
             if (!arret)
                 return;
             // The print question is answered "apercu" before the stop is printed, so a preview
             // opens.
             apercu(t->document());
             t->_imprimerArretHistorique(*arret);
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
        {u"vente-emballage-saisie"_s, 1, 13, remplirVenteEmballage},
        {u"vente-emballage-historique"_s, 1, 13,
         [](Scene &s) {
             qobject_cast<VenteEmballageScreen *>(s.page)->onglets()->setCurrentIndex(1);
         }},
        {u"facture-emballage"_s, 1, 13,
         [](Scene &s) {
             auto *page = qobject_cast<VenteEmballageScreen *>(s.page);
             // Only the presence of a sale is checked; the reprint button then acts on the history
             // tab's own selection.
             if (!element(s, page->ongletHistorique()->ventes(), u"ventes d'emballages"_s))
                 return;
             page->onglets()->setCurrentIndex(1);
             trouver<QAbstractButton>(s.page, u"reimprimer"_s)->click();
         },
         1500},
        {u"retour-boisson-panier"_s, 1, 4, remplirRetour},
        {u"mouvements-client-selection"_s, 1, 10,
         [](Scene &s) {
             auto *e = qobject_cast<HistoriqueMouvementsScreen *>(s.page);
             if (const auto c = element(s, e->clients(), u"clients"_s))
                 e->_selectionnerClient(*c);
         }},
        {u"etats-vente-creances"_s, 1, 12,
         [](Scene &s) { qobject_cast<EtatsVenteScreen *>(s.page)->onglets()->setCurrentIndex(1); }},
        {u"etats-vente-emballages"_s, 1, 12,
         [](Scene &s) { qobject_cast<EtatsVenteScreen *>(s.page)->onglets()->setCurrentIndex(3); }},
        {u"comptes-client-nouveau"_s, 1, 2, cliquer(u"nouveau"_s), 500},
        {u"comptes-client-modifier"_s, 1, 2,
         [](Scene &s) {
             if (const auto id = premierCompte(s))
                 qobject_cast<ComptesScreen *>(s.page)->modifier(*id);
         },
         500},
        {u"comptes-client-suppression"_s, 1, 2,
         [](Scene &s) {
             if (const auto id = premierCompte(s))
                 qobject_cast<ComptesScreen *>(s.page)->supprimer(*id);
         }},
        {u"comptes-client-apercu-liste"_s, 1, 2, apercuCompte(&ClientsScreen::_imprimerListe),
         1500},
        {u"comptes-client-apercu-credit"_s, 1, 2, apercuCompte(&ClientsScreen::_imprimerCredit),
         1500},
        {u"comptes-client-apercu-emballages"_s, 1, 2,
         apercuCompte(&ClientsScreen::_imprimerEmballages), 1500},
        {u"comptes-affinite-nouveau"_s, 1, 3, cliquer(u"nouveau"_s), 500},
        {u"comptes-affinite-modifier"_s, 1, 3,
         [](Scene &s) {
             if (const auto id = premierCompte(s))
                 qobject_cast<ComptesScreen *>(s.page)->modifier(*id);
         },
         500},
        {u"comptes-affinite-apercu"_s, 1, 3,
         [](Scene &s) {
             auto *e = qobject_cast<AffiniteScreen *>(s.page);
             e->choisirImpression = [](const QString &, const QString &) { return u"apercu"_s; };
             e->_imprimerListe();
         },
         1500},
        {u"performance-apercu"_s, 1, 11,
         [](Scene &s) {
             auto *e = qobject_cast<PerformanceClientsScreen *>(s.page);
             // The period runs from 1 January 2020 to today, and the page reloads before the list
             // is printed.
             e->setPeriode(QDate(2020, 1, 1), QDate::currentDate());
             e->_charger();
             e->choisirImpression = [](const QString &) { return u"apercu"_s; };
             e->_imprimerListe();
         },
         1500},
        {u"vente-compte-suggestions"_s, 1, 0,
         [](Scene &s) {
             // Typing "a" in the customer field brings up its suggestions.
             QLineEdit *champ = qobject_cast<VenteScreen *>(s.page)->champClient();
             champ->setFocus();
             QTest::keyClicks(champ, u"a"_s);
         }},
        {u"vente-snack-erreur"_s, 1, 0, venteMontantInsuffisant},
        {u"vente-compte-repartition"_s, 1, 0, venteRepartie},
        {u"vente-ligne-repartition"_s, 1, 1, venteRepartie},
        {u"vente-apres-vente"_s, 1, 0,
         [](Scene &s) { qobject_cast<EcranVente *>(s.page)->choisirImpression(1024); }},
        {u"vente-recu-apercu"_s, 1, 0, [](Scene &s) { apercuRecuVente(s.page, recuExemple()); },
         1500},
        {u"journal-retours-selection"_s, 1, 14,
         [](Scene &s) { qobject_cast<HistoriqueRetourScreen *>(s.page)->_selectionner(0); }},
        {u"journal-retours-flottant"_s, 1, 14,
         [](Scene &s) {
             auto *e = qobject_cast<HistoriqueRetourScreen *>(s.page);
             e->setFlottant(true);
             e->_selectionner(0);
         }},
        {u"korvanel-import-analyse"_s, 12, 4,
         [](Scene &s) {
             // The analysis output names five phases, each counted by the length of its array.
             analyseKorvanel(s,
                             u"{\"tarifs\":[{},{},{}],\"clients\":[{},{}],\"operations\":[{}],"
                             "\"arrets\":[{}],\"depenses\":[{},{}]}"_s,
                             false);
         },
         1500},
        {u"korvanel-import-erreur"_s, 12, 4,
         [](Scene &s) { analyseKorvanel(s, u"Error: Wrong password"_s, true); }, 1500},
        {u"korvanel-import-resultat"_s, 12, 4, resultatKorvanel},
        {u"korvanel-import-refus"_s, 12, 4, refusKorvanel, 500},
    };
}
