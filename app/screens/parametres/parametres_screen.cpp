/*
 * Builds the settings page. It has a tab bar filtered by the user's sub-access rights, one zone
 * that holds a single tab widget at a time, and counter badges on the packaging, user and cash
 * register tabs. The page reads the config, the packaging types, the users and the registers from
 * ParametresService into its own fields, and hands them to each tab it builds. Tabs write back
 * through lambdas bound to the page's save, delete and toggle methods. These call the service and
 * then either re-read the list or patch it in place. When a load or a re-read fails, _illisible
 * turns every tab into a failure notice until a later load answers.
 */
#include "parametres_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/widgets/badge_compteur.h"
#include "core/widgets/elements_page.h"
#include "core/widgets/notice_view.h"
#include "services/acces/auth_service.h"
#include "services/parametres/parametres_service.h"
#include "tabs/caisses_tab.h"
#include "tabs/emballages_tab.h"
#include "tabs/hotel_tab.h"
#include "tabs/impression_ticket_tab.h"
#include "tabs/parametres_vente_tab.h"
#include "tabs/utilisateurs_tab.h"

#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One row of the tab table: the right code checked with hasSousAccess, the tab text, the icon
// name, and whether the tab carries a counter badge.
struct DefinitionOnglet {
    int code;
    QString label;
    QString icone;
    bool compte;
};

const DefinitionOnglet &definition(int id) {
    // Indexed by Onglet id, so the rows must stay in the enum's order. Only the Emballages,
    // Utilisateurs and Caisses rows ask for a badge.
    static const DefinitionOnglet table[ParametresScreen::NbOnglets] = {
        {901, u"Cave"_s, u"store"_s, false},
        {902, u"Emballages"_s, u"liquor"_s, true},
        {903, u"Utilisateurs"_s, u"people"_s, true},
        {904, u"Impression"_s, u"print"_s, false},
        {905, u"Paramètres de vente"_s, u"tune"_s, false},
        {906, u"Caisse de vente"_s, u"point_of_sale"_s, true}};
    return table[id];
}

// Casts the shown tab widget to a tab type. The result is null when no tab is shown or the widget
// is of another type, and rafraichirOnglet picks its update this way.
template <typename Tab> Tab *ongletDe(const QPointer<QWidget> &contenu) {
    return qobject_cast<Tab *>(contenu.data());
}

} // namespace

ParametresScreen::ParametresScreen(AuthService &auth, ParametresService &service, int ongletInitial,
                                   QWidget *parent)
    : QWidget(parent), _auth(auth), _service(service),
      _interactions(InteractionsParametres::parDefaut(this)), _zone(new QVBoxLayout) {
    setObjectName(u"ParametresScreen"_s);
    // The rights are read once: the tab set stays for the life of the page.
    for (int id = 0; id < NbOnglets; ++id)
        if (_auth.hasSousAccess(definition(id).code))
            _tabsVisibles.append(id);
    // With no right at all the Cave tab is still listed, so _tabsVisibles is never empty and every
    // tab bar position maps to an id.
    if (_tabsVisibles.isEmpty())
        _tabsVisibles = {OngletCave};

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    _tabBar = ElementsPage::barreOnglets(racine, u"ongletsParametres"_s, false, this);
    _zone->setContentsMargins(0, 0, 0, 0);
    racine->addLayout(_zone, 1);

    const QColor muet = AppTheme::current().textMuted;
    for (int id : std::as_const(_tabsVisibles)) {
        const DefinitionOnglet &d = definition(id);
        // Tabs are added in _tabsVisibles order, so a tab bar index is a position in that list.
        // indexOf turns an id into a position, and value turns a position back into an id.
        const int i = _tabBar->addTab(MaterialIcons::icone(d.icone, muet, 18), d.label);
        if (d.compte) {
            _badges[id] = new BadgeCompteur(&AppTheme::primary, _tabBar);
            _badges[id]->setMontrerZero(true);
            _badges[id]->hide();
            _tabBar->setTabButton(i, QTabBar::RightSide, _badges[id]);
        }
    }
    // An initial tab the user cannot see (indexOf gives -1) falls back to the first visible tab.
    const int position = static_cast<int>(_tabsVisibles.indexOf(ongletInitial));
    _tabBar->setCurrentIndex(position < 0 ? 0 : position);
    // currentChanged is connected only after the index is set, so setCurrentIndex above cannot
    // build a tab. The explicit afficherOnglet call then builds the first one, once, after the
    // data is read.
    _charger();
    connect(_tabBar, &QTabBar::currentChanged, this, &ParametresScreen::afficherOnglet);
    afficherOnglet(_tabBar->currentIndex());
}

// _chargement is raised around the reads so that majBadges hides the badges while they run.
void ParametresScreen::_charger() {
    _chargement = true;
    majBadges();
    // Each read is tried while the ones before it answered: settings read in part are never
    // shown, nor a blank form that a save would write over the real one.
    _echec.clear();
    // Each read stores lu.ouVide() in its target and keeps lu.message. Once a message is set,
    // later calls return early, so their targets keep their old values. Example: if getEmballages
    // fails, _config is updated, _emballages takes ouVide, the users and registers stay as they
    // were, and _echec holds the packaging message.
    const auto lire = [this](auto &cible, const auto &lu) {
        if (!_echec.isEmpty())
            return;
        cible = lu.ouVide();
        _echec = lu.message;
    };
    lire(_config, _service.lireConfig());
    lire(_emballages, _service.getEmballages());
    lire(_utilisateurs, _service.getUtilisateurs());
    lire(_caisses, _service.getCaisses());
    // The page is unreadable as soon as any of the four reads left a message.
    _illisible = !_echec.isEmpty();
    _chargement = false;
    majBadges();
}

void ParametresScreen::majBadges() {
    // Counts by tab id, in enum order. Tabs without a badge get 0, and they are skipped anyway
    // because their _badges entry is null.
    const int nombres[NbOnglets] = {
        0, static_cast<int>(_emballages.size()), static_cast<int>(_utilisateurs.size()), 0,
        0, static_cast<int>(_caisses.size())};
    for (int id = 0; id < NbOnglets; ++id) {
        if (!_badges[id])
            continue;
        // Badges stay hidden during a load or after a failed read, so no count of an unread list
        // is ever shown.
        if (_chargement || _illisible)
            _badges[id]->hide();
        else
            _badges[id]->setNombre(nombres[id]);
    }
}

int ParametresScreen::ongletCourant() const {
    // value with a default maps an index outside _tabsVisibles, such as -1 for no current tab, to
    // the Cave tab.
    return _tabsVisibles.value(_tabBar->currentIndex(), OngletCave);
}

void ParametresScreen::setOnglet(int onglet) {
    // Ids the user cannot see are ignored. QTabBar emits currentChanged only when the index really
    // changes, so asking for the shown tab rebuilds nothing.
    const int position = static_cast<int>(_tabsVisibles.indexOf(onglet));
    if (position >= 0)
        _tabBar->setCurrentIndex(position);
}

void ParametresScreen::afficherOnglet(int position) {
    // A tab exists only while shown: unsaved edits go with it.
    if (_contenu) {
        _zone->removeWidget(_contenu);
        _contenu->hide();
        _contenu->deleteLater();
    }
    // The unsaved-edits flag goes with the widget that set it. A new config tab sets it again
    // through saisieChangee.
    setProperty("saisieEnCours", false);
    // Settings that could not be read are tried again with each tab shown.
    if (_illisible)
        _charger();
    // A position of -1 or past the list builds the Cave tab.
    _contenu = construireOnglet(_tabsVisibles.value(position, OngletCave));
    _zone->addWidget(_contenu);
}

QWidget *ParametresScreen::construireOnglet(int id) {
    // While the page is unreadable, every tab id gets the same notice with the first read failure,
    // so no form is built whose save could write blanks over the stored settings.
    if (_illisible) {
        auto *echec = new NoticeView(
            u"cloud_off"_s, _echec,
            u"Les paramètres n'ont pas pu être lus : rien n'est modifiable avant qu'ils le soient."_s,
            this);
        echec->setObjectName(u"chargementImpossible"_s);
        return echec;
    }
    // The save callback shared by the config-based tabs (Impression, Vente and the default Cave
    // tab). Each passes the group it edits.
    const auto config = [this](SaisieConfigCave::Groupe g, const ConfigCave &chargee,
                               const ConfigCave &saisie) {
        return _sauvegarderConfig(g, chargee, saisie);
    };
    // Only these config tabs report saisieChangee. The page's saisieEnCours property then mirrors
    // the pending edits of the shown tab.
    const auto suivreSaisie = [this](OngletConfig *onglet) {
        // Unsaved edits keep the page as it is when the server is tried again.
        connect(onglet, &OngletConfig::saisieChangee, this,
                [this](bool enCours) { setProperty("saisieEnCours", enCours); });
        return onglet;
    };
    switch (id) {
    case OngletEmballages:
        // List tabs get the page's copy of their list and callbacks capturing this. They are
        // parented to the page, so the callbacks never outlive it.
        return new EmballagesTab(
            _emballages,
            [this](const Emballage &chargee, const Emballage &saisie) {
                return _sauvegarderEmballage(chargee, saisie);
            },
            [this](int i) { return _supprimerEmballage(i); }, _interactions, this);
    case OngletUtilisateurs: {
        OperationsUtilisateurs op;
        op.onSave = [this](const Utilisateur &chargee, const Utilisateur &saisie,
                           const std::optional<QString> &mdp) {
            return _sauvegarderUtilisateur(chargee, saisie, mdp);
        };
        op.onSupprimer = [this](int i) { return _supprimerUtilisateur(i); };
        op.onToggleActif = [this](int i, bool v) { return _toggleActifUtilisateur(i, v); };
        return new UtilisateursTab(_auth, _utilisateurs, _caisses, std::move(op), _interactions,
                                   this);
    }
    case OngletImpression:
        return suivreSaisie(new ImpressionTicketTab(_config, config, this));
    case OngletVente:
        return suivreSaisie(new ParametresVenteTab(_config, config, this));
    case OngletCaisses:
        return new CaissesTab(
            _auth, _caisses,
            [this](const Caisse &chargee, const Caisse &saisie) {
                return _sauvegarderCaisse(chargee, saisie);
            },
            [this](int i, bool v) { return _toggleActifCaisse(i, v); }, _interactions, this);
    // Covers OngletCave and any id not matched above. Bank and account writes go straight to the
    // service and are mapped through resultat. The page holds no bank list, so nothing is re-read
    // after them.
    default: {
        OperationsHotel op;
        op.onSave = config;
        op.onUploadLogo = [this](const QByteArray &o, const QString &n) {
            return _uploadLogo(o, n);
        };
        op.onSupprimerLogo = [this] { return _supprimerLogo(); };
        ParametresService *s = &_service;
        op.banques.getBanques = [s] { return s->getBanques(); };
        op.banques.getComptesBancaires = [s] { return s->getComptesBancaires(); };
        op.banques.onSauvegarderBanque = [this](const Banque &chargee, const Banque &saisie) {
            return resultat(_service.sauvegarderBanque(chargee, saisie));
        };
        op.banques.onSupprimerBanque = [this](int i) {
            return resultat(_service.supprimerBanque(i));
        };
        op.banques.onSauvegarderCompte = [this](const CompteBancaire &chargee,
                                                const CompteBancaire &saisie) {
            return resultat(_service.sauvegarderCompteBancaire(chargee, saisie));
        };
        op.banques.onSupprimerCompte = [this](int i) {
            return resultat(_service.supprimerCompteBancaire(i));
        };
        return suivreSaisie(new HotelTab(_auth, _config, std::move(op), _interactions, this));
    }
    }
}

// Pushes the page's current data into the shown tab without rebuilding it. OngletConfig is tested
// first, so every config-based tab gets setConfig. A failure notice matches none of the types, and
// nothing happens.
void ParametresScreen::rafraichirOnglet() {
    majBadges();
    if (auto *t = ongletDe<OngletConfig>(_contenu))
        t->setConfig(_config);
    else if (auto *t = ongletDe<EmballagesTab>(_contenu))
        t->setEmballages(_emballages);
    else if (auto *t = ongletDe<UtilisateursTab>(_contenu))
        t->setUtilisateurs(_utilisateurs);
    else if (auto *t = ongletDe<CaissesTab>(_contenu))
        t->setCaisses(_caisses);
}

// On success the target is replaced and the shown tab refreshed. On failure the page becomes
// unreadable and rebuilds the current tab. That rebuild first runs _charger again, so the notice
// appears only if the reload also fails.
template <typename T> void ParametresScreen::relire(T &cible, const Reponse<T> &lu) {
    if (lu) {
        cible = *lu;
        rafraichirOnglet();
        return;
    }
    // What was saved is stored; what the tab would show after it is unknown.
    _echec = lu.message;
    _illisible = true;
    majBadges();
    afficherOnglet(_tabBar->currentIndex());
}

// Used only for service calls that return a bool. The failure text is read from dernierEchec, so
// it belongs right after the call that failed.
Resultat ParametresScreen::resultat(bool ok) const {
    return ok ? Resultat::ok() : Resultat::echec(_service.dernierEchec().message);
}

Resultat ParametresScreen::_sauvegarderConfig(SaisieConfigCave::Groupe groupe,
                                              const ConfigCave &chargee, const ConfigCave &saisie) {
    // The config is read back from the service instead of taking saisie, so the tab shows what was
    // actually stored.
    if (!_service.sauvegarderConfig(groupe, chargee, saisie))
        return resultat(false);
    relire(_config, _service.lireConfig());
    return Resultat::ok();
}

ResultatValeur<QString> ParametresScreen::_uploadLogo(const QByteArray &octets,
                                                      const QString &nomFichier) {
    // The returned path is handed to the tab even if the re-read that follows fails.
    const std::optional<QString> chemin = _service.uploadLogo(octets, nomFichier);
    if (!chemin)
        return ResultatValeur<QString>::echec(_service.dernierEchec().message);
    relire(_config, _service.lireConfig());
    return ResultatValeur<QString>::ok(*chemin);
}

Resultat ParametresScreen::_supprimerLogo() {
    if (!_service.supprimerLogo())
        return resultat(false);
    relire(_config, _service.lireConfig());
    return Resultat::ok();
}

Resultat ParametresScreen::_sauvegarderEmballage(const Emballage &chargee,
                                                 const Emballage &saisie) {
    if (!_service.sauvegarderEmballage(chargee, saisie))
        return resultat(false);
    relire(_emballages, _service.getEmballages());
    return Resultat::ok();
}

Resultat ParametresScreen::_supprimerEmballage(int id) {
    if (!_service.supprimerEmballage(id))
        return resultat(false);
    // A delete removes the row locally without re-reading, so the other rows keep the values
    // loaded before.
    _emballages.removeIf([id](const Emballage &e) { return e.id == id; });
    rafraichirOnglet();
    return Resultat::ok();
}

Resultat ParametresScreen::_sauvegarderUtilisateur(const Utilisateur &chargee,
                                                   const Utilisateur &saisie,
                                                   const std::optional<QString> &motDePasse) {
    // The user service returns its own Resultat with its message, so it is passed through as is
    // instead of going through resultat.
    const Resultat r = _service.sauvegarderUtilisateur(chargee, saisie, motDePasse);
    if (r.success)
        relire(_utilisateurs, _service.getUtilisateurs());
    return r;
}

Resultat ParametresScreen::_supprimerUtilisateur(int id) {
    const Resultat r = _service.supprimerUtilisateur(id);
    if (r.success) {
        _utilisateurs.removeIf([id](const Utilisateur &u) { return u.id == id; });
        rafraichirOnglet();
    }
    return r;
}

Resultat ParametresScreen::_toggleActifUtilisateur(int id, bool actif) {
    const Resultat r = _service.toggleActifUtilisateur(id, actif);
    // Only the matching user's actif flag is patched. Unlike the deletes, no rafraichirOnglet
    // follows.
    if (r.success)
        for (Utilisateur &u : _utilisateurs)
            if (u.id == id)
                u.actif = actif;
    return r;
}

Resultat ParametresScreen::_sauvegarderCaisse(const Caisse &chargee, const Caisse &saisie) {
    if (!_service.sauvegarderCaisse(chargee, saisie))
        return resultat(false);
    relire(_caisses, _service.getCaisses());
    return Resultat::ok();
}

Resultat ParametresScreen::_toggleActifCaisse(int id, bool actif) {
    if (!_service.toggleActifCaisse(id, actif))
        return resultat(false);
    // Only the matching register's actif is updated, without a re-read or refresh. The list size
    // is unchanged, so the badge count stays valid.
    for (Caisse &c : _caisses)
        if (c.id == id)
            c.actif = actif;
    return Resultat::ok();
}
