#include "screens/fournisseur/fournisseur_screen.h"

#include "core/widgets/notice_view.h"
#include "screens/fournisseur/fournisseurs_tab.h"
#include "screens/fournisseur/versements_tab.h"
#include "screens/shared/ecran_en_construction.h"
#include "services/auth_service.h"
#include "services/codes_acces.h"
#include "services/fournisseur_service.h"
#include "services/parametres_service.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct DefinitionOnglet {
    int code;
    QString label;
};

const DefinitionOnglet &definition(int id) {
    static const DefinitionOnglet table[FournisseurScreen::NbOnglets] = {
        {SousDroit::FournisseurCompte, u"Compte Fournisseur"_s},
        {SousDroit::FournisseurBonCommande, u"Faire un bon de commande"_s},
        {SousDroit::FournisseurEnregistrerCommande, u"Enregistrer une commande"_s},
        {SousDroit::FournisseurHistoriqueCommandes, u"Historique Commandes"_s},
        {SousDroit::FournisseurVersements, u"Versements"_s}};
    return table[id];
}

} // namespace

FournisseurScreen::FournisseurScreen(const ServicesPartages &services, int ongletInitial,
                                     QWidget *parent)
    : QWidget(parent), _auth(*services.auth), _service(*services.fournisseur),
      _parametres(*services.parametres) {
    setObjectName(u"FournisseurScreen"_s);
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
    connect(_tab, &QTabBar::currentChanged, _pile, &QStackedWidget::setCurrentIndex);
    for (int id : _tabsVisibles) {
        _pile->addWidget(construireOnglet(id));
        _tab->addTab(definition(id).label);
    }
    const int position = static_cast<int>(_tabsVisibles.indexOf(ongletInitial));
    _tab->setCurrentIndex(position < 0 ? 0 : position);
    _charger();
}

QWidget *FournisseurScreen::construireOnglet(int id) {
    switch (id) {
    case OngletCompte: {
        RappelsFournisseurs r;
        r.onSave = [this](const SaisieFournisseur &s) { return _saveFournisseur(s); };
        r.onTransaction = [this](int fid, const QString &type, double montant, const QString &motif,
                                 const QList<RetourVide> &retours) {
            return _saveFournisseurTransaction(fid, type, montant, motif, retours);
        };
        r.onSupprimer = [this](int fid) { return _supprimerFournisseur(fid); };
        r.historique = [this](int fid) { return _service.getHistorique(fid); };
        _compte = new FournisseursTab(_auth, std::move(r));
        return _compte;
    }
    case OngletVersements:
        _versements = new VersementsTab(_auth, _parametres);
        return _versements;
    default:
        // The order tabs come with the purchase orders.
        return new EcranEnConstruction(definition(id).label);
    }
}

void FournisseurScreen::setOnglet(int onglet) {
    const int position = static_cast<int>(_tabsVisibles.indexOf(onglet));
    if (_tab && position >= 0)
        _tab->setCurrentIndex(position);
}

int FournisseurScreen::ongletCourant() const {
    return _tab ? _tabsVisibles.value(_tab->currentIndex(), OngletCompte) : OngletCompte;
}

void FournisseurScreen::_charger() {
    _chargement = true;
    setCursor(Qt::BusyCursor);
    const DonneesFournisseurs donnees = _service.getData();
    _transactions = _service.getTransactions();
    _emballages = _parametres.getEmballages();
    _fournisseurs = donnees.fournisseurs;
    _appros = donnees.appros;
    if (_compte)
        _compte->setDonnees(_fournisseurs, _emballages);
    if (_versements)
        _versements->setDonnees(_transactions, _fournisseurs);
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
    if (ok)
        _charger();
    return ok;
}

bool FournisseurScreen::_supprimerFournisseur(int fournisseurId) {
    const bool ok = _service.supprimerFournisseur(fournisseurId);
    if (ok)
        _charger();
    return ok;
}
