/*
 * Builds the stock page from the tabs the user has rights to, then loads products, inventories,
 * packagings and the packaging count once and pushes the same lists into every tab that was built.
 * Tabs do not act on the service for most changes: they call back into the screen, which runs the
 * operation, reloads silently and shows a snack bar. Every failure goes through _signalerEchec,
 * which copies the service's last failure before any reload can overwrite it. While the packaging
 * inventory page is open it replaces the tab bar and the stack, and closing it reloads the data.
 */
#include "stock_screen.h"

#include "core/utils/lecture.h"
#include "core/widgets/badge_compteur.h"
#include "core/widgets/barre_onglets.h"
#include "core/widgets/snack_bar.h"
#include "screens/stock/compte_emballage_tab.h"
#include "screens/stock/defectueux_tab.h"
#include "screens/stock/dialog_form_mouvement.h"
#include "screens/stock/dialog_saisie_inventaire.h"
#include "screens/stock/flux_boissons_tab.h"
#include "screens/stock/inventaire_emballages_screen.h"
#include "screens/stock/inventaires_tab.h"
#include "screens/stock/journal_retraits_tab.h"
#include "screens/stock/mouvements_tab.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/base/database_service.h"
#include "services/parametres/parametres_service.h"
#include "stock_actuel_tab.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Pairs a tab's sub-right code, checked against the user's access, with the label shown on its
// tab.
struct DefinitionOnglet {
    int code;
    QString label;
};

// Indexed by the Onglet value, so the table rows must stay in the enum's order, and id must be
// within 0..NbOnglets-1 because the array is read directly.
const DefinitionOnglet &definition(int id) {
    static const DefinitionOnglet table[StockScreen::NbOnglets] = {
        {SousDroit::StockActuel, u"Stock"_s},
        {SousDroit::StockRetraitDefectueux, u"Retrait défectueux"_s},
        {SousDroit::StockInventaire, u"Inventaire"_s},
        {SousDroit::StockMouvements, u"Mouvements"_s},
        {SousDroit::StockCompteEmballages, u"Compte Emballage"_s},
        {SousDroit::StockFluxBoissons, u"Flux boissons"_s},
        {SousDroit::StockJournalRetraits, u"Journal des retraits"_s}};
    return table[id];
}

const QColor kVert(0x27AE60);
// Added to a failure message when the outcome could not be known, after the stored state has been
// reloaded.
const QString kEtatAffiche =
    u" L'état enregistré est affiché ; vérifiez-le avant de recommencer."_s;
const QColor kOrange(0xF39C12);

} // namespace

// Each service pointer in `services` is dereferenced, so all of them must be set. _tab is read
// from _barreOnglets in the initialiser list, which works because _barreOnglets is declared before
// _tab.
StockScreen::StockScreen(const ServicesPartages &services, int ongletInitial, QWidget *parent)
    : QWidget(parent), _auth(*services.auth), _service(*services.stock),
      _parametresService(*services.parametres), _rapports(*services.rapports),
      _inventaire(*services.inventaireEmballages), _barreOnglets(new BarreOnglets(this)),
      _tab(_barreOnglets->tabBar()), _pile(new QStackedWidget(this)) {
    setObjectName(u"StockScreen"_s);
    // Both hooks are set before any tab is built, because the tabs' callbacks reach dialogs
    // through them.
    confirmer = [this](const DialogConfirmation::Question &q) {
        return DialogConfirmation::demander(this, q);
    };
    executer = [](QDialog &d) { return d.exec(); };

    // The rights are read once: the tab set stays for the life of the screen.
    for (int id = 0; id < NbOnglets; ++id)
        if (_auth.hasSousAccess(definition(id).code))
            _tabsVisibles.append(id);
    // A user with none of the sub-rights still gets the Stock tab, so the page is never left
    // without a tab.
    if (_tabsVisibles.isEmpty())
        _tabsVisibles = {OngletStock};

    // The tab bar, centred and scrollable, over the content of the tab chosen in it.
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    _tab->setObjectName(u"ongletsStock"_s);
    racine->addWidget(_barreOnglets);
    racine->addWidget(_pile, 1);
    // Tab positions and stack pages line up only because each pass of the loop adds one page and
    // one tab together, in the same order; this connection relies on that.
    connect(_tab, &QTabBar::currentChanged, _pile, &QStackedWidget::setCurrentIndex);
    for (int id : _tabsVisibles) {
        _pile->addWidget(construireOnglet(id));
        const int i = _tab->addTab(definition(id).label);
        BadgeCompteur *badge = nullptr;
        // Only the Stock and Inventaire tabs get a counter, and majBadges writes to these two
        // pointers; they stay null when their tab is hidden.
        if (id == OngletStock)
            badge = _badgeAlertes = new BadgeCompteur(QColor(0xE74C3C), _tab);
        else if (id == OngletInventaire)
            badge = _badgeEnCours = new BadgeCompteur(kOrange, _tab);
        if (badge)
            _tab->setTabButton(i, QTabBar::RightSide, badge);
    }
    // ongletInitial is a tab id, not a position. With visible ids {0, 2, 5}, an initial 5 gives
    // position 2, while an id that is not visible gives -1 and falls back to the first tab.
    const int position = static_cast<int>(_tabsVisibles.indexOf(ongletInitial));
    _tab->setCurrentIndex(position < 0 ? 0 : position);
    // The first load is not silent, so the badges show zero until the read ends.
    _charger();
}

StockScreen::~StockScreen() = default;

// Stores each widget in its own member. Tabs that are not visible leave their pointer null, and
// _charger and relire skip those.
QWidget *StockScreen::construireOnglet(int id) {
    switch (id) {
    case OngletStock: {
        RappelsStockActuel r;
        r.onSave = [this](const SaisieProduit &s) { return _saveProduit(s); };
        r.onDefectueux = [this](const StockProduit &p) { _showFormDefectueux(p); };
        r.onSupprimer = [this](const StockProduit &p, bool parSelection) {
            _supprimerProduit(p, parSelection);
        };
        r.onToggleDecouvert = [this](int id, bool v) { _toggleDecouvert(id, v); };
        r.onTousDecouvert = [this](bool v) { _tousDecouvert(v); };
        _stockActuel = new StockActuelTab(_auth, _parametresService, std::move(r));
        connect(_stockActuel, &StockActuelTab::editionChangee, this,
                &StockScreen::majSaisieEnCours);
        return _stockActuel;
    }
    case OngletDefectueux:
        // The list passed here is still empty, because the constructor loads only after the tabs
        // are built; setProduits fills it in _charger.
        _defectueux = new DefectueuxTab(_produits, [this](const QList<LigneRetrait> &panier) {
            return _retirerProduitsBatch(panier);
        });
        // A change to the basket, or to the product being edited, updates the screen's
        // saisieEnCours property.
        connect(_defectueux, &DefectueuxTab::panierChange, this, &StockScreen::majSaisieEnCours);
        return _defectueux;
    case OngletFlux:
        _flux = new FluxBoissonsTab(_rapports, _parametresService);
        return _flux;
    case OngletInventaire: {
        InventairesTab::Actions a;
        a.onCreer = [this] { _creerInventaire(); };
        a.onSaisir = [this](const StockInventaire &i) { _showSaisieInventaire(i); };
        a.onCloturer = [this](const StockInventaire &i) { _cloturerInventaire(i); };
        a.onAnnuler = [this](const StockInventaire &i) { _annulerInventaire(i); };
        _inventairesTab = new InventairesTab(std::move(a));
        return _inventairesTab;
    }
    case OngletMouvements:
        _mouvementsTab = new MouvementsTab(_service, _parametresService, _produits);
        return _mouvementsTab;
    case OngletCompteEmballage:
        _compteEmballageTab = new CompteEmballageTab(
            _parametresService, [this] { _charger(true); },
            [this] { ouvrirInventaireEmballages(); });
        return _compteEmballageTab;
    default: // OngletJournalRetraits
        _journalRetraitsTab = new JournalRetraitsTab(
            _service, _auth.userId(), [this](int id) { return _annulerRetrait(id); });
        return _journalRetraitsTab;
    }
}

void StockScreen::setOnglet(int onglet) {
    const int position = static_cast<int>(_tabsVisibles.indexOf(onglet));
    if (position >= 0)
        _tab->setCurrentIndex(position);
}

int StockScreen::ongletCourant() const {
    // value() answers OngletStock when the current index is outside the list, for example -1 when
    // no tab is current.
    return _tabsVisibles.value(_tab->currentIndex(), OngletStock);
}

// A product at its minimum already counts: a stock of 3 against a minimum of 3 is an alert.
int StockScreen::nbAlertes() const {
    return static_cast<int>(
        std::count_if(_produits.cbegin(), _produits.cend(),
                      [](const StockProduit &p) { return p.stockActuel <= p.stockMinimum; }));
}

int StockScreen::nbEnCours() const {
    return static_cast<int>(std::count_if(_inventaires.cbegin(), _inventaires.cend(),
                                          [](const StockInventaire &i) { return i.estEnCours(); }));
}

void StockScreen::majSaisieEnCours() {
    // A basket or a product being edited keeps the page as it is when the server comes back.
    const bool enCours = (_defectueux && !_defectueux->panier().isEmpty()) ||
                         (_stockActuel && _stockActuel->editingId());
    setProperty("saisieEnCours", enCours);
}

void StockScreen::majBadges() {
    // A failed read counts nothing.
    const bool compte = !_loading && _echecProduits.isEmpty();
    if (_badgeAlertes)
        _badgeAlertes->setNombre(compte ? nbAlertes() : 0);
    if (_badgeEnCours)
        _badgeEnCours->setNombre(compte ? nbEnCours() : 0);
}

// Reads the three sources one after another, replaces every shared list, then hands the new lists
// and each read's message to the built tabs. The badges are updated last, after _loading has been
// cleared.
void StockScreen::_charger(bool silent) {
    if (!silent) {
        _loading = true;
        majBadges();
    }
    const Reponse<DonneesStock> donnees = _service.getData();
    const Reponse<QList<Emballage>> emballages = _parametresService.getEmballages();
    const Reponse<CompteEmballage> compte = _service.getCompteEmballage();
    _compte = compte.ouVide();
    _echecProduits = donnees.message;
    // Only packagings that are both active and deliverable are kept for the tabs.
    _emballages.clear();
    for (const Emballage &e : emballages.ouVide())
        if (e.actif && e.livrable)
            _emballages.append(e);
    // A failed read shows its failure in place of the lists: no stock, price or count of an
    // earlier read (before the withdrawal just saved, say) is left to act on.
    _produits = donnees.ouVide().produits;
    _inventaires = donnees.ouVide().inventaires;
    _loading = false;
    // Each tab is updated only when it was built; the products' failure is passed along so each
    // tab can show it in place of its list.
    if (_stockActuel)
        _stockActuel->setDonnees(_produits, _emballages, _echecProduits, emballages.message);
    if (_defectueux)
        _defectueux->setProduits(_produits, _echecProduits);
    if (_inventairesTab)
        _inventairesTab->setInventaires(_inventaires, _echecProduits);
    if (_mouvementsTab)
        _mouvementsTab->setProduits(_produits);
    if (_compteEmballageTab)
        _compteEmballageTab->setCompte(_compte, compte.message);
    majBadges();
}

// The silent shared reload comes first, then each tab that keeps its own list reads again, and the
// packaging inventory page does the same when it is open.
void StockScreen::relire() {
    _charger(true);
    if (_mouvementsTab)
        _mouvementsTab->relire();
    if (_journalRetraitsTab)
        _journalRetraitsTab->_charger();
    if (_flux)
        _flux->_charger();
    if (_inventaireEmballages)
        _inventaireEmballages->_charger();
}

// Only one packaging inventory page can exist; a second call while it is open does nothing.
void StockScreen::ouvrirInventaireEmballages() {
    if (_inventaireEmballages)
        return;
    // A full page over the tabs; closing it, by any means, reloads the counts.
    _inventaireEmballages = new InventaireEmballagesScreen(_inventaire, this);
    _barreOnglets->hide();
    _pile->hide();
    layout()->addWidget(_inventaireEmballages);
    // The page emits this signal itself, so it is deleted later and not at once. The pointer is
    // cleared so relire skips the page and a later call can open it again.
    connect(_inventaireEmballages, &InventaireEmballagesScreen::fermee, this, [this] {
        layout()->removeWidget(_inventaireEmballages);
        _inventaireEmballages->deleteLater();
        _inventaireEmballages = nullptr;
        _barreOnglets->show();
        _pile->show();
        _charger(true);
    });
}

void StockScreen::_snack(const QString &texte, bool erreur) {
    if (erreur)
        SnackBar::erreur(this, texte, 4000);
    else
        SnackBar::afficher(this, texte, kVert, 4000);
}

// For example, an uncertain failure reloads, shows its message with kEtatAffiche and answers true;
// a plain refusal with an empty message shows parDefaut and answers false, reloading only when
// recharger is set.
bool StockScreen::_signalerEchec(const QString &parDefaut, bool recharger) {
    // A copy: reloading runs operations of its own, which empty the service's record.
    const EchecOperation e = _service.dernierEchec();
    // The reload must come after the copy above, so that its own operations cannot replace the
    // failure being reported.
    if (e.incertain || recharger)
        _charger(true);
    if (e.incertain) {
        _snack(e.message + kEtatAffiche, true);
        return true;
    }
    _snack(e.message.isEmpty() ? parDefaut : e.message, true);
    return false;
}

// Saves the product first, then applies any stock correction, then reloads. A Resultat::ok()
// closes the editor, while an echec keeps it open with the refusal.
Resultat StockScreen::_saveProduit(const SaisieProduit &s) {
    const std::optional<int> id =
        _service.saveProduit(s.charge, s.nom, s.categorie, s.unite, s.emballageId, s.stockMinimum,
                             s.pvStandard, s.pvSpecial1, s.pvSpecial2, s.pvSpecial3);
    if (!id) {
        if (_signalerEchec(u"Erreur lors de l'enregistrement"_s))
            return Resultat::ok();
        // This read still holds the save's failure, because _signalerEchec reloads only on an
        // uncertain outcome, and that case has already returned.
        return Resultat::echec(_service.dernierEchec().message);
    }
    bool corrige = true;
    EchecOperation echec;
    // Only a non-zero difference is applied. A traceable product gets a movement in the matching
    // direction for its absolute value (an ecart of -4 becomes a "sortie" of 4); any other product
    // is adjusted directly.
    if (s.ecartStock && *s.ecartStock != 0) {
        const double ecart = *s.ecartStock;
        if (s.tracable.value_or(false))
            corrige = _service
                          .saveMouvement(u"Correction manuelle du stock (Super-Admin)"_s, *id,
                                         ecart > 0 ? u"entree"_s : u"sortie"_s, std::abs(ecart))
                          .has_value();
        else
            corrige = _service.ajusterStockDirect(*id, ecart);
        // Kept before the reload, whose own operations empty the service's record.
        echec = _service.dernierEchec();
    }
    // The reload runs whether or not the correction succeeded, so the stored product is shown
    // either way.
    _charger(true);
    if (!corrige) {
        if (echec.incertain) {
            _snack(echec.message + kEtatAffiche, true);
            return Resultat::ok();
        }
        // The product is stored but its stock is as it was: the editor stays open so the
        // correction can be tried again.
        const QString &refus = echec.message;
        _snack(u"Boisson enregistrée, mais la correction du stock a échoué"_s +
                   (refus.isEmpty() ? QString() : u" ("_s + refus + u')'),
               true);
        return Resultat::echec(refus);
    }
    // s.charge being set means an existing product was edited rather than created.
    _snack(s.charge ? u"Boisson modifiée"_s : u"Boisson créée"_s);
    return Resultat::ok();
}

void StockScreen::_showFormDefectueux(const StockProduit &produit) {
    // The form runs a modal loop, during which the screen may be destroyed; moi lets the callback
    // see that afterwards.
    QPointer<StockScreen> moi(this);
    DialogFormMouvement form(
        produit,
        [this, moi, id = produit.id](double quantite, const QString &motif) {
            const std::optional<double> apres =
                _service.saveMouvement(motif, id, u"defectueux"_s, quantite);
            // A failure is shown by the form itself, which stays open; an unknown outcome
            // closes it on the stored state instead.
            if (!moi)
                return apres.has_value();
            // Answering false keeps the form open on a refusal. An uncertain outcome reloads,
            // reports and answers true, so the form closes.
            if (!apres)
                return _service.dernierEchec().incertain && _signalerEchec(QString());
            _charger(true);
            _snack(u"Retrait défectueux enregistré"_s);
            return true;
        },
        u"Retrait produit défectueux"_s, this);
    executer(form);
}

void StockScreen::_supprimerProduit(const StockProduit &produit, bool parSelection) {
    DialogConfirmation::Question q;
    q.titre = u"Supprimer ce produit ?"_s;
    q.texte = u"Le produit \"%1\" sera désactivé et retiré du stock.\nCette action est "
              "irréversible."_s.arg(produit.nom);
    q.oui = u"Supprimer"_s;
    q.ton = DialogConfirmation::Ton::Danger;
    QPointer<StockScreen> moi(this);
    // moi is checked after the question, because the screen may be gone once its modal loop
    // returns.
    if (!confirmer(q) || !moi)
        return;
    if (_service.supprimerProduit(produit.id, parSelection)) {
        _charger(true);
        _snack(u"Produit supprimé"_s);
    } else {
        _signalerEchec(u"Erreur lors de la suppression"_s);
    }
}

// A failure with no message falls through to a plain reload, so the checkbox goes back to the
// stored value without any snack bar.
void StockScreen::_toggleDecouvert(int produitId, bool valeur) {
    // Silent on success; a refusal (a right, a product gone) is said.
    if (!_service.setVenteADecouvert(produitId, valeur) &&
        !_service.dernierEchec().message.isEmpty())
        _signalerEchec(QString(), true);
    else
        _charger(true);
}

void StockScreen::_tousDecouvert(bool valeur) {
    if (!_service.setTousVenteADecouvert(valeur) && !_service.dernierEchec().message.isEmpty())
        _signalerEchec(QString(), true);
    else
        _charger(true);
}

// Lines with a quantity of zero or less are dropped before saving. On failure the reload is forced
// so the basket tab sees the stored stock, and the answer is true only when the outcome was
// uncertain.
bool StockScreen::_retirerProduitsBatch(const QList<LigneRetrait> &panier) {
    QList<LigneRetraitDefectueux> lignes;
    for (const LigneRetrait &l : panier)
        if (l.quantite > 0)
            lignes.append(l.versLigneRetraitDefectueux());
    if (!_service.saveRetraitDefectueux(lignes))
        return _signalerEchec(u"Erreur lors de l'enregistrement"_s, true);
    _charger(true);
    _snack(u"Retrait enregistré"_s);
    return true;
}

void StockScreen::_creerInventaire() {
    // The message is built from the products' read failure, if any, and the no-product text.
    if (_produits.isEmpty()) {
        // No product read is not a shop without products.
        _snack(Lecture::vide(_echecProduits, u"Aucun produit en stock pour créer un inventaire"_s),
               true);
        return;
    }
    DialogConfirmation::Question q;
    q.titre = u"Nouvel inventaire"_s;
    q.texte = u"Créer un inventaire avec tous les produits actifs ?"_s;
    q.oui = u"Créer"_s;
    QPointer<StockScreen> moi(this);
    if (!confirmer(q) || !moi)
        return;
    if (!_service.creerInventaire()) {
        _signalerEchec(u"Erreur lors de la création"_s);
        return;
    }
    _charger(true);
    _snack(u"Inventaire créé — saisissez les quantités comptées"_s);
}

void StockScreen::_showSaisieInventaire(const StockInventaire &inventaire) {
    QPointer<StockScreen> moi(this);
    // The dialog saves the counts through the service itself; the screen reloads afterwards
    // whatever the dialog returned, as long as it still exists.
    DialogSaisieInventaire saisie(inventaire, _service, this);
    executer(saisie);
    if (moi)
        _charger(true);
}

void StockScreen::_cloturerInventaire(const StockInventaire &inventaire) {
    // The counts the question would give are not the stored ones.
    if (!_echecProduits.isEmpty()) {
        _snack(_echecProduits, true);
        return;
    }
    // Gives the plural suffix: 1 gives "1 article saisi", 3 gives "3 articles saisis", and 0 stays
    // singular.
    const int n = inventaire.nbLignesSaisies();
    const QString s = n >= 2 ? u"s"_s : QString();
    DialogConfirmation::Question q;
    q.titre = u"Clôturer l'inventaire ?"_s;
    q.texte = u"%1 article%2 saisi%2.\nLes écarts seront appliqués au stock."_s.arg(n).arg(s);
    q.oui = u"Clôturer"_s;
    q.ton = DialogConfirmation::Ton::Succes;
    QPointer<StockScreen> moi(this);
    if (!confirmer(q) || !moi)
        return;
    if (!_service.cloturerInventaire(inventaire.id)) {
        _signalerEchec(u"Erreur"_s);
        return;
    }
    _charger(true);
    _snack(u"Inventaire clôturé — stock mis à jour"_s);
}

void StockScreen::_annulerInventaire(const StockInventaire &inventaire) {
    DialogConfirmation::Question q;
    q.titre = u"Annuler l'inventaire ?"_s;
    q.texte = u"L'inventaire sera supprimé définitivement.\nAucune modification de stock ne "
              "sera appliquée."_s;
    q.non = u"Non"_s;
    q.oui = u"Annuler l'inventaire"_s;
    q.ton = DialogConfirmation::Ton::Danger;
    QPointer<StockScreen> moi(this);
    if (!confirmer(q) || !moi)
        return;
    if (_service.annulerInventaire(inventaire.id)) {
        _charger(true);
        _snack(u"Inventaire annulé"_s);
    } else {
        _signalerEchec(u"Erreur lors de l'annulation"_s);
    }
}

// Answers true on success, and also on an uncertain failure once it has been reported and
// reloaded.
bool StockScreen::_annulerRetrait(int retraitId) {
    const bool ok = _service.annulerRetrait(retraitId);
    if (ok)
        _charger(true);
    else
        return _signalerEchec(u"Erreur lors de l'annulation"_s);
    return ok;
}
