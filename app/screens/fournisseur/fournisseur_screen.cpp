/*
 * Builds the supplier page: a tab bar over a stacked widget, with one tab for each right the
 * signed-in user holds, and sends each tab's actions to the supplier, order, settings and stock
 * services. _charger reads suppliers, orders, transactions, packaging and products into members
 * and pushes them to the tabs, rebuilding the order tabs unless an entry in progress must be kept.
 * The std::function members set in the constructor hold the dialog and print steps the order
 * actions go through. A successful write is followed by a reload, and after steps that open
 * dialogs or reload, a guarded pointer is checked before the page is used again.
 */
#include "screens/fournisseur/fournisseur_screen.h"

#include "core/utils/bon_commande_pdf.h"
#include "core/utils/config_impression.h"
#include "core/utils/impression_pdf.h"
#include "core/widgets/dialog_apercu_pdf.h"
#include "core/widgets/dialog_cadre.h"
#include "core/widgets/dialog_choix_impression.h"
#include "core/widgets/dialog_confirmation.h"
#include "core/widgets/ecran_en_construction.h"
#include "core/widgets/etat_saisie.h"
#include "core/widgets/notice_view.h"
#include "core/widgets/snack_bar.h"
#include "screens/fournisseur/appros_tab.h"
#include "screens/fournisseur/commande_directe_tab.h"
#include "screens/fournisseur/elements_fournisseur.h"
#include "screens/fournisseur/form_reception.h"
#include "screens/fournisseur/fournisseurs_tab.h"
#include "screens/fournisseur/panier_commande.h"
#include "screens/fournisseur/saisie_commande_tab.h"
#include "screens/fournisseur/versements_tab.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/fournisseurs/appro_service.h"
#include "services/fournisseurs/fournisseur_service.h"
#include "services/parametres/parametres_service.h"
#include "services/stock/stock_service.h"

#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A tab's access code and label, looked up by tab id through definition.
struct DefinitionOnglet {
    int code;
    QString label;
};

// The id indexes the table directly, with no range check, so it must lie between 0 and NbOnglets -
// 1.
const DefinitionOnglet &definition(int id) {
    static const DefinitionOnglet table[FournisseurScreen::NbOnglets] = {
        {SousDroit::FournisseurCompte, u"Compte Fournisseur"_s},
        {SousDroit::FournisseurBonCommande, u"Faire un bon de commande"_s},
        {SousDroit::FournisseurEnregistrerCommande, u"Enregistrer une commande"_s},
        {SousDroit::FournisseurHistoriqueCommandes, u"Historique Commandes"_s},
        {SousDroit::FournisseurVersements, u"Versements"_s}};
    return table[id];
}

// The paper an order form starts on: the shop's.
QString formatBC(const ConfigCave &cave) {
    // Only "A5" gives A5; any other setting, empty included, gives A4.
    return cave.formatFacture == u"A5"_s ? u"A5"_s : u"A4"_s;
}

} // namespace

FournisseurScreen::FournisseurScreen(const ServicesPartages &services, int ongletInitial,
                                     QWidget *parent)
    : QWidget(parent), _auth(*services.auth), _service(*services.fournisseur),
      _parametres(*services.parametres), _appro(*services.appro), _stock(*services.stock) {
    setObjectName(u"FournisseurScreen"_s);
    // The reception and edit dialogs are opened through this hook, which by default runs them
    // modally.
    ouvrirDialogue = [](QDialog *d) { d->exec(); };
    confirmer = [this](const QString &titre, const QString &texte) {
        return DialogConfirmation::demander(this, {titre, texte, u"Non"_s, u"Annuler la commande"_s,
                                                   DialogConfirmation::Ton::Danger});
    };
    // When the dialog has an "annuler" button it is renamed "Ignorer". The choice string returned
    // is what _passerCommande compares with "apercu" and "imprimer".
    offrirImpression = [this](const QString &numero) {
        DialogChoixImpression d(
            u"La commande a été enregistrée. Voulez-vous imprimer le bon de commande ?"_s, this,
            u"Bon de commande "_s + numero);
        if (auto *ignorer = d.findChild<QPushButton *>(u"annuler"_s))
            ignorer->setText(u"Ignorer"_s);
        d.exec();
        return d.choix();
    };
    imprimerPdf = [this](const QByteArray &pdf, const QString &nom) {
        return imprimerDirect(this, pdf, nom);
    };
    // The preview generator captures copies of the order and the shop settings, and builds the PDF
    // again for each format asked, with no orientation choice offered.
    apercuBC = [this](const StockAppro &a, const ConfigCave &cave, const QString &format) {
        OptionsApercu options;
        options.choixOrientation = false;
        const QString numero = BonCommandePdf::numero(a.id);
        ouvrirApercuPdf(
            this, [a, cave](const QString &f, bool) { return BonCommandePdf::generer(a, cave, f); },
            u"Bon de commande "_s + numero, format, numero, false, options);
    };
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    // The rights are read once: the tab set stays for the life of the screen.
    for (int id = 0; id < NbOnglets; ++id)
        if (_auth.hasSousAccess(definition(id).code))
            _tabsVisibles.append(id);
    if (_tabsVisibles.isEmpty()) {
        // No right of the page: nothing of the accounts is shown.
        auto *vue = new NoticeView(u"lock"_s, u"Accès restreint"_s,
                                   u"Votre rôle ne permet pas d'accéder à cette section."_s);
        vue->setObjectName(u"accesRestreint"_s);
        racine->addWidget(vue);
        // _chargement is cleared here because _charger, which clears it otherwise, is never
        // reached on this path.
        _chargement = false;
        return;
    }

    _tab = new QTabBar(this);
    _tab->setObjectName(u"ongletsFournisseur"_s);
    _tab->setDrawBase(false);
    _tab->setExpanding(false);
    _tab->setUsesScrollButtons(true);
    _pile = new QStackedWidget(this);
    racine->addWidget(_tab, 0, Qt::AlignHCenter);
    racine->addWidget(_pile, 1);
    // Tab positions and stack positions match because both are filled in the same loop, in
    // _tabsVisibles order; reconstruireOngletsCommandes relies on that when it swaps a stack
    // widget by position.
    connect(_tab, &QTabBar::currentChanged, _pile, &QStackedWidget::setCurrentIndex);
    for (int id : _tabsVisibles) {
        _pile->addWidget(construireOnglet(id));
        _tab->addTab(definition(id).label);
    }
    // ongletInitial is a tab id, not a position: an id the user cannot see falls back to the first
    // visible tab, so with only ids 0 and 3 visible, asking for 4 shows position 0.
    const int position = static_cast<int>(_tabsVisibles.indexOf(ongletInitial));
    _tab->setCurrentIndex(position < 0 ? 0 : position);
    // The first read comes once the tabs exist, since _charger fills them through the members
    // construireOnglet has just set.
    _charger();
}

// Creates a fresh widget for a tab id and records it in the matching member, so a rebuild changes
// what that member points at; an id without a case gets a placeholder screen.
QWidget *FournisseurScreen::construireOnglet(int id) {
    switch (id) {
    case OngletCompte: {
        // The account tab writes through callbacks into this page rather than through the service
        // directly, so each successful save reloads the whole page.
        RappelsFournisseurs r;
        r.onSave = [this](const SaisieFournisseur &s) { return _saveFournisseur(s); };
        r.onTransaction = [this](int fid, const QString &type, double montant, const QString &motif,
                                 const QList<RetourVide> &retours) {
            return _saveFournisseurTransaction(fid, type, montant, motif, retours);
        };
        r.onSupprimer = [this](int fid) { return _supprimerFournisseur(fid); };
        r.historique = [this](int fid) { return _service.getHistorique(fid); };
        r.raisonEchec = [this] { return _service.dernierEchec().message; };
        _compte = new FournisseursTab(_auth, std::move(r));
        return _compte;
    }
    case OngletVersements:
        _versements = new VersementsTab(_auth, _parametres);
        return _versements;
    case OngletBonCommande:
        // The entry tab's callback returns nothing: _passerCommande reports a failed save by
        // throwing instead.
        _saisie = new SaisieCommandeTab(_fournisseurs, _produits,
                                        [this](int f, const QString &date, const QString &notes,
                                               const QList<LigneCommande> &lignes) {
                                            _passerCommande(f, date, notes, lignes);
                                        });
        connect(_saisie, &SaisieCommandeTab::saisieChangee, this,
                &FournisseurScreen::majSaisieEnCours);
        return _saisie;
    case OngletCommandeDirecte:
        _directe = new CommandeDirecteTab(
            _fournisseurs, _produits, _echecProduits,
            [this] { return _appro.emballagesCommandeDirecte(); },
            [this](int f, const QString &date, const QList<LigneMarchandise> &lignes, double paye,
                   const QList<RetourVide> &vides) {
                return _enregistrerCommandeDirecte(f, date, lignes, paye, vides);
            });
        _directe->raisonEchec = [this] { return _appro.dernierEchec().message; };
        // Both order entry tabs signal their changes, so the page's saisieEnCours property follows
        // their state.
        connect(_directe->panier(), &PanierCommande::change, this,
                &FournisseurScreen::majSaisieEnCours);
        return _directe;
    case OngletHistorique: {
        DetailCommande::Actions a;
        a.onReceptionner = [this](const StockAppro &x) { _receptionnerCommande(x); };
        a.onImprimer = [this](const StockAppro &x) { _imprimerBC(x); };
        a.onAnnuler = [this](const StockAppro &x) { _annulerCommande(x); };
        a.onReprendre = [this](const StockAppro &x) { _reprendreCommande(x); };
        // Editing an order needs a right of its own; without it, onModifier stays unset.
        if (_auth.hasSousAccess(SousDroit::FournisseurModifierCommande))
            a.onModifier = [this](const StockAppro &x) { _modifierCommande(x); };
        _historique = new ApprosTab(_auth, _parametres, _appros, _echecDonnees, _fournisseurs, a);
        return _historique;
    }
    default:
        return new EcranEnConstruction(definition(id).label);
    }
}

// A tab holds an entry when it is the order form with one in progress, or the direct order with a
// non-empty basket; for any other tab, EtatSaisie decides.
bool FournisseurScreen::saisieDans(const QWidget *onglet) const {
    if (onglet == _saisie && _saisie->saisieEnCours())
        return true;
    if (onglet == _directe && !_directe->panier()->estVide())
        return true;
    return EtatSaisie::tientSaisie(onglet);
}

// Only the three order tabs are touched, each replaced at its own stack position, and the current
// index is applied again at the end. With garderSaisies the history is refreshed in place, and a
// tab holding an entry keeps its widget. With no stack (no visible tab) nothing happens.
void FournisseurScreen::reconstruireOngletsCommandes(bool garderSaisies) {
    if (!_pile)
        return;
    const int courant = _tab->currentIndex();
    for (int position = 0; position < _tabsVisibles.size(); ++position) {
        const int id = _tabsVisibles.at(position);
        if (id != OngletBonCommande && id != OngletCommandeDirecte && id != OngletHistorique)
            continue;
        QWidget *ancien = _pile->widget(position);
        if (garderSaisies && id == OngletHistorique) {
            // The history reads in place: its filters and the selected order stay.
            _historique->setDonnees(_appros, _echecDonnees, _fournisseurs);
            continue;
        }
        if (garderSaisies && saisieDans(ancien)) {
            // The order being entered stays; the direct order's catalogue shows this read.
            if (id == OngletCommandeDirecte)
                _directe->setProduits(_produits, _echecProduits);
            continue;
        }
        // The old tab may be the one whose button started this: it goes once it returns.
        _pile->insertWidget(position, construireOnglet(id));
        _pile->removeWidget(ancien);
        ancien->deleteLater();
    }
    // The insert and remove can move the stack's current page, so the tab bar's index is applied
    // again.
    _pile->setCurrentIndex(courant);
    majSaisieEnCours();
}

void FournisseurScreen::majSaisieEnCours() {
    // An order being entered keeps the page as it is when the server comes back.
    const bool enCours =
        (_saisie && _saisie->saisieEnCours()) || (_directe && !_directe->panier()->estVide());
    setProperty("saisieEnCours", enCours);
}

// A tab the user cannot see, or a call on the restricted page, leaves the current tab as it is.
void FournisseurScreen::setOnglet(int onglet) {
    const int position = static_cast<int>(_tabsVisibles.indexOf(onglet));
    if (_tab && position >= 0)
        _tab->setCurrentIndex(position);
}

int FournisseurScreen::ongletCourant() const {
    // With no tab bar, or an index outside the visible tabs, the answer is OngletCompte.
    return _tab ? _tabsVisibles.value(_tab->currentIndex(), OngletCompte) : OngletCompte;
}

void FournisseurScreen::relire() {
    // An outside reload passes true, so an order being entered and the history's filters survive
    // it.
    _charger(true);
}

// Every service is read before any tab is updated, and each read's failure message is kept beside
// its data so the tabs can say why a list is empty. The order tabs are rebuilt before the account
// and payments tabs get their data.
void FournisseurScreen::_charger(bool garderSaisies) {
    _chargement = true;
    setCursor(Qt::BusyCursor);
    const Reponse<DonneesFournisseurs> donnees = _service.getData();
    const Reponse<QList<FournisseurTransaction>> transactions = _service.getTransactions();
    _transactions = transactions.ouVide();
    const Reponse<QList<Emballage>> emballages = _parametres.getEmballages();
    _emballages = emballages.ouVide();
    // Suppliers and orders come from the same read, so the order tabs never see one without the
    // other.
    _fournisseurs = donnees.ouVide().fournisseurs;
    _appros = donnees.ouVide().appros;
    _echecDonnees = donnees.message;
    // Without an answer there are no products to show: their prices and stock are never
    // those of an earlier read (before the order just saved, say).
    const Reponse<DonneesStock> stock = _stock.getData();
    _produits = stock.ouVide().produits;
    _echecProduits = stock.message;
    reconstruireOngletsCommandes(garderSaisies);
    if (_compte)
        _compte->setDonnees(_fournisseurs, _emballages, _echecDonnees, emballages.message);
    if (_versements)
        _versements->setDonnees(_transactions, _fournisseurs, transactions.message);
    _chargement = false;
    unsetCursor();
}

std::optional<int> FournisseurScreen::_saveFournisseur(const SaisieFournisseur &saisie) {
    // The supplier and its packaging balances are stored together or not at all.
    const std::optional<int> id = _service.saveFournisseur(saisie);
    if (id)
        _charger();
    return id;
}

bool FournisseurScreen::_saveFournisseurTransaction(int fournisseurId, const QString &type,
                                                    double montant, const QString &motif,
                                                    const QList<RetourVide> &retours) {
    // The author is the signed-in user, whom the service reads and checks itself.
    const bool ok = _service.saveTransaction(fournisseurId, type, montant, motif, retours);
    // A failed write leaves the page as it is, so the calling tab can still show the service's
    // reason.
    if (ok)
        _charger();
    return ok;
}

bool FournisseurScreen::_supprimerFournisseur(int fournisseurId) {
    const bool ok = _service.supprimerFournisseur(fournisseurId);
    // As with the other writes, only a successful delete reloads the page.
    if (ok)
        _charger();
    return ok;
}

// ---- order actions ----

void FournisseurScreen::_passerCommande(int fournisseurId, const QString &date,
                                        const QString &notes, const QList<LigneCommande> &lignes) {
    // A failed save throws with the service's reason, or a fixed text when it gives none, back
    // through the entry tab's callback; nothing below runs and the page is not reloaded.
    const std::optional<int> id = _appro.saveAppro(fournisseurId, lignes, notes, date);
    if (!id) {
        const QString pourquoi = _appro.dernierEchec().message;
        throw std::runtime_error(
            (pourquoi.isEmpty() ? u"la commande n'a pas été enregistrée."_s : pourquoi)
                .toStdString());
    }
    // _charger rebuilds the entry tab that called this, so from here the guarded pointer watches
    // the page itself. The new order is found by its id in the reloaded list, and when it is
    // missing no print is offered.
    QPointer<FournisseurScreen> moi(this);
    _charger();
    std::optional<StockAppro> commande;
    for (const StockAppro &a : _appros)
        if (a.id == *id)
            commande = a;
    if (!moi || !commande)
        return;
    const QString numero = BonCommandePdf::numero(*id);
    const QString choix = offrirImpression(numero);
    if (!moi)
        return;
    std::optional<ConfigCave> cave;
    if (choix == u"apercu"_s || choix == u"imprimer"_s) {
        // The order is stored whatever happens to its printing: a failure here is told as
        // a print error, never as an order to place again.
        const Reponse<ConfigCave> lue = _parametres.lireConfig();
        // The shop settings are read only when a preview or print was chosen; when they cannot be
        // read, one message names the stored order and stays 8000 ms.
        cave = ConfigImpression::lue(nullptr, lue);
        if (!moi)
            return;
        if (!cave) {
            SnackBar::erreur(this,
                             u"La commande %1 est enregistrée. "_s.arg(numero) +
                                 ConfigImpression::message(lue.message),
                             8000);
            return;
        }
    }
    if (choix == u"apercu"_s) {
        apercuBC(*commande, *cave, formatBC(*cave));
    } else if (choix == u"imprimer"_s) {
        bool imprime = false;
        // An exception while generating or printing counts as a failed print, so the message still
        // says the order is stored.
        try {
            imprime = imprimerPdf(BonCommandePdf::generer(*commande, *cave), numero);
        } catch (const std::exception &) {
            imprime = false;
        }
        if (!moi)
            return;
        if (!imprime) {
            SnackBar::erreur(this, u"La commande %1 est enregistrée, mais son impression a "
                                   "échoué."_s.arg(numero));
            return;
        }
    }
    if (!moi)
        return;
    // The entry tab that asked has been rebuilt, so the fresh one tells the user.
    SnackBar::succes(_saisie ? static_cast<QWidget *>(_saisie) : this,
                     u"Commande enregistrée avec succès"_s);
}

bool FournisseurScreen::_enregistrerCommandeDirecte(int fournisseurId, const QString &date,
                                                    const QList<LigneMarchandise> &lignes,
                                                    double montantPaye,
                                                    const QList<RetourVide> &emballages) {
    // The service takes the date first; on failure nothing is reloaded and false goes back to the
    // direct order tab.
    if (!_appro.enregistrerCommandeDirecte(date, emballages, fournisseurId, lignes, montantPaye))
        return false;
    _charger();
    return true;
}

void FournisseurScreen::_receptionnerCommande(const StockAppro &appro) {
    const int id = appro.id;
    // A new form is made for each call and deleted when it closes. Its receive callback captures
    // the order id and reloads the page only on success, and its failure reason comes from the
    // order service.
    auto *form = new FormReception(
        appro, [this](const QList<int> &lignes) { return _appro.emballagesReception(lignes); },
        [this, id](const QString &date, const QList<LigneRecue> &lignes,
                   const QList<RetourVide> &vides) {
            const bool ok = _appro.recevoirAppro(id, date, vides, lignes);
            if (ok)
                _charger();
            return ok;
        },
        this);
    form->raisonEchec = [this] { return _appro.dernierEchec().message; };
    form->setAttribute(Qt::WA_DeleteOnClose);
    ouvrirDialogue(form);
}

void FournisseurScreen::_modifierCommande(const StockAppro &appro) {
    auto *dialogue = new DialogCadre(this);
    dialogue->setObjectName(u"dialogModifierCommande"_s);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->setFermeAuClicExterieur(false);
    // The edit dialog is 48 pixels smaller than the window each way, capped at 1100 by 750: a 1280
    // by 720 window gives 1100 by 672.
    const QSize fenetre = window()->size() - QSize(48, 48);
    dialogue->resize(std::min(1100, fenetre.width()), std::min(750, fenetre.height()));
    auto *l = new QVBoxLayout(dialogue);
    // The tab's callbacks close the dialog only through this guarded pointer, so they do nothing
    // once it is gone.
    QPointer<DialogCadre> d(dialogue);
    auto *tab = new CommandeDirecteTab(
        _fournisseurs, _produits, _echecProduits, appro,
        [this, d](const StockAppro &commande, const QList<LigneMarchandise> &lignes, double paye) {
            // A failed edit is reported here and answers false, so the dialog stays open; on
            // success the page reloads before the dialog is accepted.
            if (!_appro.modifierCommandeRecue(commande, lignes, paye)) {
                SnackBar::erreur(this, ElementsFournisseur::messageEchec(
                                           [this] { return _appro.dernierEchec().message; },
                                           u"Erreur lors de la modification."_s));
                return false;
            }
            _charger();
            if (d)
                d->accept();
            return true;
        },
        [d] {
            if (d)
                d->reject();
        });
    tab->raisonEchec = [this] { return _appro.dernierEchec().message; };
    l->addWidget(tab);
    ouvrirDialogue(dialogue);
}

void FournisseurScreen::_annulerCommande(const StockAppro &appro) {
    // A received order goes through a different service call, and its confirmation adds the
    // warning about restoring stock, packaging and supplier debt.
    const bool recue = appro.estReceptionne();
    QString texte = u"Confirmer l'annulation de "_s + BonCommandePdf::numero(appro.id) + u" ?"_s;
    if (recue)
        texte += u"\n\nCette action est irréversible. Elle va restaurer le stock, les emballages "
                 "et la dette fournisseur."_s;
    QPointer<FournisseurScreen> moi(this);
    // The confirmation runs its own event loop, so the page is checked after it before any service
    // call.
    if (!confirmer(u"Annuler la commande"_s, texte) || !moi)
        return;
    const bool ok = recue ? _appro.annulerCommandeRecue(appro.id) : _appro.annulerAppro(appro.id);
    if (ok) {
        _charger();
        return;
    }
    const QString pourquoi = _appro.dernierEchec().message;
    // The service's reason, when it gives one, is appended after "Erreur lors de l'annulation. ";
    // otherwise the fixed text is shown alone.
    SnackBar::erreur(this, pourquoi.isEmpty() ? u"Erreur lors de l'annulation."_s
                                              : u"Erreur lors de l'annulation. "_s + pourquoi);
    // Changed meanwhile on another workstation: the list shows what it is now.
    if (!pourquoi.isEmpty())
        _charger();
}

void FournisseurScreen::_reprendreCommande(const StockAppro &appro) {
    // A restart follows the same pattern as a cancel: reload on success, and on failure reload
    // only when the service gave a reason.
    if (_appro.reprendreAppro(appro.id)) {
        _charger();
        return;
    }
    const QString pourquoi = _appro.dernierEchec().message;
    SnackBar::erreur(this, pourquoi.isEmpty() ? u"Erreur lors de la reprise."_s
                                              : u"Erreur lors de la reprise. "_s + pourquoi);
    if (!pourquoi.isEmpty())
        _charger();
}

void FournisseurScreen::_imprimerBC(const StockAppro &appro) {
    // Printing from the history opens the preview only when the shop settings can be read, with
    // this page passed to ConfigImpression::lue.
    if (const std::optional<ConfigCave> cave =
            ConfigImpression::lue(this, _parametres.lireConfig()))
        apercuBC(appro, *cave, formatBC(*cave));
}
