/*
 * Builds the "Cave" settings tab: a sub-tab bar over a stack of pages, with one page for each
 * sub-tab the user's rights allow. The Informations page is built from a table of field
 * definitions. Each field is created from its row, filled from the loaded record through a
 * column-to-member map, and marks the tab modified on any edit. The same table and map later drive
 * validation and the rebuilt record. The logo is uploaded or deleted at once through the page's
 * operations, with its buttons locked while the call runs, and its stored path reaches the record
 * at the next save.
 */
#include "hotel_tab.h"

#include "bouton_enregistrer.h"
#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/texte_saisi.h"
#include "core/widgets/badge_compteur.h"
#include "core/widgets/carte_section.h"
#include "core/widgets/champ_texte.h"
#include "core/widgets/elements_page.h"
#include "core/widgets/selecteur_segments.h"
#include "disposition_deux_colonnes.h"
#include "services/acces/auth_service.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace E = ElementsPage;

namespace {

// One row of the field table: the record column it maps to, the label shown, whether it must be
// non-empty to save, the maximum input length and the keyboard hint given to its editor.
struct DefinitionChamp {
    const char16_t *colonne;
    const char16_t *libelle;
    bool requis;
    int longueurMax;
    Qt::InputMethodHints clavier;
};

// The thirteen text fields, in display order; lengths are those of the columns.
const QList<DefinitionChamp> &definitions() {
    // A function-local static, built on the first call and shared by every tab.
    // construireInformations and valider both walk it in this order.
    static const QList<DefinitionChamp> table = {
        {u"nom", u"Nom de la Cave", true, 150, Qt::ImhNone},
        {u"adresse", u"Adresse complète", true, 255, Qt::ImhNone},
        {u"ville", u"Ville", true, 100, Qt::ImhNone},
        {u"pays", u"Pays", true, 100, Qt::ImhNone},
        {u"telephone", u"Tél. Fixe", false, 50, Qt::ImhDialableCharactersOnly},
        {u"mobile1", u"Mobile 1", false, 50, Qt::ImhDialableCharactersOnly},
        {u"mobile2", u"Mobile 2 (facultatif)", false, 50, Qt::ImhDialableCharactersOnly},
        {u"mobile3", u"Mobile 3 (facultatif)", false, 50, Qt::ImhDialableCharactersOnly},
        {u"email", u"E-mail", false, 150, Qt::ImhEmailCharactersOnly},
        {u"site_web", u"Site web (facultatif)", false, 255, Qt::ImhUrlCharactersOnly},
        {u"rccm", u"RCCM", false, 100, Qt::ImhNone},
        {u"ifu", u"IFU", false, 100, Qt::ImhNone},
        {u"num_autorisation", u"N° d'autorisation", false, 100, Qt::ImhNone},
    };
    return table;
}

// The record's text of a column, and its setter, for the fields above.
QString *champDe(ConfigCave &c, const QString &colonne) {
    // Maps each column of the table to the ConfigCave member it edits. The same lookup serves both
    // filling the fields from _config and writing them back in _buildConfig.
    static const QHash<QString, QString ConfigCave::*> membres = {
        {u"nom"_s, &ConfigCave::nom},
        {u"adresse"_s, &ConfigCave::adresse},
        {u"ville"_s, &ConfigCave::ville},
        {u"pays"_s, &ConfigCave::pays},
        {u"telephone"_s, &ConfigCave::telephone},
        {u"mobile1"_s, &ConfigCave::mobile1},
        {u"mobile2"_s, &ConfigCave::mobile2},
        {u"mobile3"_s, &ConfigCave::mobile3},
        {u"email"_s, &ConfigCave::email},
        {u"site_web"_s, &ConfigCave::siteWeb},
        {u"rccm"_s, &ConfigCave::rccm},
        {u"ifu"_s, &ConfigCave::ifu},
        {u"num_autorisation"_s, &ConfigCave::numAutorisation},
    };
    // The member pointer is applied to the record passed in, so the returned pointer is only valid
    // while `c` lives: _config when filling, a local copy in _buildConfig.
    return &(c.*membres.value(colonne));
}

// Stacks cards with 16 px between them and no outer margin, forming one column of the two-column
// layout.
QWidget *groupe(const QList<QWidget *> &cartes, QWidget *parent) {
    auto *w = new QWidget(parent);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(16);
    for (QWidget *c : cartes)
        l->addWidget(c);
    return w;
}

// Puts two widgets on one row with equal stretch, so each takes half the width, as Ville and Pays
// do.
QHBoxLayout *cote(QWidget *a, QWidget *b) {
    auto *l = new QHBoxLayout;
    l->setSpacing(12);
    l->addWidget(a, 1);
    l->addWidget(b, 1);
    return l;
}

} // namespace

// The base class is initialised first, so it copies operations.onSave before _op takes the rest of
// `operations` by move.
HotelTab::HotelTab(const AuthService &auth, const ConfigCave &config, OperationsHotel operations,
                   InteractionsParametres &interactions, QWidget *parent)
    : OngletConfig(config, SaisieConfigCave::Groupe::Identite, operations.onSave, parent),
      _auth(auth), _op(std::move(operations)), _interactions(interactions),
      _pile(new QStackedWidget(this)) {
    setObjectName(u"HotelTab"_s);
    // Each sub-tab is added only when the user holds its sub-access, and the order of appends
    // fixes the order of the tabs.
    if (_auth.hasSousAccess(929))
        _tabsVisibles.append(Informations);
    if (_auth.hasSousAccess(930))
        _tabsVisibles.append(ComptesBancaires);
    // With neither right, Informations is shown anyway, so the bar is never empty and the index 0
    // selected at the end always exists.
    if (_tabsVisibles.isEmpty())
        _tabsVisibles.append(Informations);

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    _tabBar = E::barreOnglets(racine, u"sousOngletsCave"_s, true, this);
    racine->addWidget(_pile, 1);
    // The loop below fills the bar and the stack in the same order, so tab index i always shows
    // page i.
    connect(_tabBar, &QTabBar::currentChanged, _pile, &QStackedWidget::setCurrentIndex);

    const QColor muet = AppTheme::current().textMuted;
    for (int id : std::as_const(_tabsVisibles)) {
        if (id == Informations) {
            _pile->addWidget(construireInformations());
            const int i =
                _tabBar->addTab(MaterialIcons::icone(u"info"_s, muet, 18), u"Informations"_s);
            // The dot is a child of the bar, installed as the tab's right-side button;
            // modifieChange shows or hides it.
            _pointModifie = new QLabel(u"●"_s, _tabBar);
            _pointModifie->setObjectName(u"pointModifie"_s);
            // The orange mark in the shade that stands out on the bar in either theme.
            SuiviTheme::feuille(_pointModifie, [](const AppTheme &t) {
                return u"color: %1; font-size: 9pt;"_s.arg(
                    Contraste::encre(t, QColor(0xF39C12), Contraste::kIcone).name());
            });
            _tabBar->setTabButton(i, QTabBar::RightSide, _pointModifie);
            // Placing it on the bar shows it: hidden until there is a change.
            _pointModifie->hide();
        } else {
            // The banks are read whichever sub-tabs are shown.
            _banques = new ComptesBancairesTab(_op.banques, _interactions);
            _pile->addWidget(_banques);
            const int i = _tabBar->addTab(MaterialIcons::icone(u"account_balance"_s, muet, 18),
                                          u"Comptes Bancaires"_s);
            // The badge is installed the same way as the dot, on the right of the banks tab.
            auto *badge = new BadgeCompteur(&AppTheme::primary, _tabBar);
            badge->setObjectName(u"badgeBanques"_s);
            _tabBar->setTabButton(i, QTabBar::RightSide, badge);
            connect(_banques, &ComptesBancairesTab::nombreBanquesChange, badge,
                    &BadgeCompteur::setNombre);
            // The connect only carries later changes, so the count loaded at construction is set
            // once here.
            badge->setNombre(static_cast<int>(_banques->banques().size()));
        }
    }
    _tabBar->setCurrentIndex(0);
}

// Linear search over _champs, which holds the thirteen fields in table order.
ChampTexte *HotelTab::champ(const QString &colonne) const {
    for (const auto &[c, champ] : _champs)
        if (c == colonne)
            return champ;
    return nullptr;
}

QWidget *HotelTab::construireInformations() {
    // The fields are created first and kept in _champs, so the cards below can pick them by column
    // in whatever order the layout needs.
    for (const DefinitionChamp &d : definitions()) {
        const QString colonne = QString::fromUtf16(d.colonne);
        auto *c = new ChampTexte(QString::fromUtf16(d.libelle), QString());
        c->setObjectName(colonne);
        c->edit()->setMaxLength(d.longueurMax);
        c->edit()->setInputMethodHints(d.clavier);
        // The saved text is set before the connect on the next line, so loading the form does not
        // mark the tab modified.
        c->setTexte(*champDe(_config, colonne));
        connect(c->edit(), &QLineEdit::textChanged, this, [this] { setModifie(true); });
        _champs.append({colonne, c});
    }

    auto *identite =
        new CarteSection(u"Identité de l'établissement"_s, u"store"_s, &AppTheme::primary);
    identite->contenu()->addWidget(champ(u"nom"_s));
    auto *libDevise = new QLabel(u"Devise"_s);
    libDevise->setProperty("role", "fieldLabel");
    _devise = new SelecteurSegments({{u"FCFA"_s, u"FCFA"_s},
                                     {u"EUR"_s, u"EUR €"_s},
                                     {u"USD"_s, u"USD $"_s},
                                     {u"XOF"_s, u"XOF"_s}});
    _devise->setObjectName(u"devise"_s);
    // The chosen code is kept apart from the selector: _buildConfig reads _deviseValeur, which
    // changes only when the user picks a segment.
    _deviseValeur = _config.devise;
    _devise->setValeur(_deviseValeur);
    connect(_devise, &SelecteurSegments::choisi, this, [this](const QString &v) {
        _deviseValeur = v;
        setModifie(true);
    });
    identite->contenu()->addWidget(libDevise);
    identite->contenu()->addWidget(_devise);

    auto *localisation = new CarteSection(u"Localisation"_s, u"place"_s, QColor(0x16A085));
    localisation->contenu()->addWidget(champ(u"adresse"_s));
    localisation->contenu()->addLayout(cote(champ(u"ville"_s), champ(u"pays"_s)));

    auto *contact = new CarteSection(u"Contact"_s, u"call"_s, QColor(0x2E86AB));
    contact->contenu()->addLayout(cote(champ(u"telephone"_s), champ(u"mobile1"_s)));
    contact->contenu()->addLayout(cote(champ(u"mobile2"_s), champ(u"mobile3"_s)));
    contact->contenu()->addWidget(champ(u"email"_s));
    contact->contenu()->addWidget(champ(u"site_web"_s));

    auto *legal = new CarteSection(u"Informations légales"_s, u"gavel"_s, QColor(0x8E44AD));
    for (const QString &c : {u"rccm"_s, u"ifu"_s, u"num_autorisation"_s})
        legal->contenu()->addWidget(champ(c));

    QVBoxLayout *col = nullptr;
    // `col` receives the column layout of the scrolled page, and the page's inner widget becomes
    // the parent of both groups.
    QScrollArea *defile = E::pageDefilante(QWIDGETSIZE_MAX, 20, col);
    QWidget *contenu = defile->widget();
    col->setSpacing(16);
    col->addWidget(
        new DispositionDeuxColonnes(groupe({identite, carteLogo(), localisation}, contenu),
                                    groupe({contact, legal}, contenu), contenu));
    // creerBouton stores the button in the base class, so from here on its state follows the
    // modified and in-progress flags.
    col->addWidget(creerBouton(contenu), 0, Qt::AlignRight);
    col->addStretch(1);
    return defile;
}

// Creates _image, _choisir and _retirer, which majLogo needs, so the first majLogo can only run at
// the end of this function.
QWidget *HotelTab::carteLogo() {
    auto *carte = new CarteSection(u"Logo de la Cave"_s, u"image"_s, QColor(0xB8860B));
    auto *aide = new QLabel(u"Apparaît en haut de chaque facture. (PNG, JPG, WebP — max 2 Mo)"_s);
    aide->setProperty("role", "muted");
    aide->setWordWrap(true);
    carte->contenu()->addWidget(aide);
    auto *ligne = new QHBoxLayout;
    ligne->setSpacing(16);
    _image = new QLabel;
    _image->setObjectName(u"logo"_s);
    // The frame is 180×130 and the picture is scaled into 176×126 in majLogo, which leaves 2 px on
    // each side for the dashed border.
    _image->setFixedSize(180, 130);
    _image->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_image, [=](const AppTheme &t) {
        return u"QLabel#logo { border: 1px dashed %1; border-radius: 8px; }"_s.arg(
            t.border.darker(t.isDark ? 70 : 115).name());
    });
    ligne->addWidget(_image);
    auto *boutons = new QVBoxLayout;
    _choisir = new QPushButton;
    _choisir->setObjectName(u"choisirLogo"_s);
    _choisir->setProperty("variant", "outlined");
    _choisir->setAutoDefault(false);
    _retirer = new QPushButton(u"Supprimer"_s);
    _retirer->setObjectName(u"supprimerLogo"_s);
    _retirer->setProperty("variant", "danger");
    _retirer->setAutoDefault(false);
    connect(_choisir, &QPushButton::clicked, this, &HotelTab::_choisirLogo);
    connect(_retirer, &QPushButton::clicked, this, &HotelTab::_supprimerLogo);
    boutons->addWidget(_choisir);
    boutons->addWidget(_retirer);
    boutons->addStretch(1);
    ligne->addLayout(boutons);
    ligne->addStretch(1);
    carte->contenu()->addLayout(ligne);
    // _logoUrl starts from the record and afterwards changes only through an upload or a deletion.
    _logoUrl = _config.logoUrl;
    majLogo();
    return carte;
}

// While a call runs, both buttons are disabled and the frame shows an ellipsis. Otherwise the
// choose button reads "Choisir un logo" when there is no logo and "Changer" when there is one, and
// the delete button is visible only when there is a logo.
void HotelTab::majLogo() {
    _choisir->setText(_logoUrl.isEmpty() ? u"Choisir un logo"_s : u"Changer"_s);
    _choisir->setEnabled(!_logoEnCours);
    _retirer->setVisible(!_logoUrl.isEmpty());
    _retirer->setEnabled(!_logoEnCours);
    if (_logoEnCours) {
        _image->setPixmap(QPixmap());
        _image->setText(u"…"_s);
        return;
    }
    _image->setText(QString());
    // Logos are stored as local files; an address from elsewhere shows the icon.
    const QPixmap image =
        _logoUrl.isEmpty() || _logoUrl.startsWith(u"http"_s) ? QPixmap() : QPixmap(_logoUrl);
    // The pixmap comes from a callback that takes the theme, so the placeholder icon is drawn in
    // that theme's muted colour.
    SuiviTheme::image(_image, [=](const AppTheme &t) {
        return image.isNull()
                   ? MaterialIcons::pixmap(u"image"_s, t.textMuted, 48)
                   : image.scaled(176, 126, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    });
}

// _pointModifie exists only when Informations is among the visible sub-tabs, hence the null check.
void HotelTab::modifieChange(bool modifie) {
    if (_pointModifie)
        _pointModifie->setVisible(modifie);
}

// Starts from the loaded record, so fields of other groups pass through unchanged. Each field is
// written back through the column map, with texteSaisi given the typed text and the record's
// current value.
ConfigCave HotelTab::_buildConfig() const {
    ConfigCave c = _config;
    for (const auto &[colonne, champ] : _champs) {
        QString &valeur = *champDe(c, colonne);
        valeur = texteSaisi(champ->texte(), valeur);
    }
    c.devise = _deviseValeur;
    c.logoUrl = _logoUrl;
    return c;
}

// Checks every required field instead of stopping at the first one. Each empty field shows "Champ
// requis" and each filled one has its message cleared; a field holding only spaces counts as
// empty.
bool HotelTab::valider() {
    bool valide = true;
    for (const DefinitionChamp &d : definitions()) {
        if (!d.requis)
            continue;
        ChampTexte *c = champ(QString::fromUtf16(d.colonne));
        const bool vide = c->texte().trimmed().isEmpty();
        c->setErreur(vide ? u"Champ requis"_s : QString());
        valide = valide && !vide;
    }
    return valide;
}

QString HotelTab::messageSucces() const {
    return u"Informations enregistrées"_s;
}

// Runs the upload synchronously. A click while a call runs is ignored, and _logoEnCours locks both
// buttons for the duration.
void HotelTab::_choisirLogo() {
    if (_logoEnCours)
        return;
    const std::optional<QString> chemin = _interactions.choisirLogo();
    if (!chemin)
        return;
    QFile fichier(*chemin);
    // A file that cannot be opened is dropped silently, with no message.
    if (!fichier.open(QIODevice::ReadOnly))
        return;
    // The size is checked before anything is read: a file of 3 145 728 bytes exceeds 2 097 152 and
    // is refused without being loaded.
    if (fichier.size() > kTailleMaxLogo) {
        E::message(this, false, u"Fichier trop volumineux (max 2 Mo)"_s, 4000);
        return;
    }
    const QByteArray octets = fichier.readAll();
    _logoEnCours = true;
    majLogo();
    // If the tab is destroyed during the upload, the guard returns before any member is touched.
    QPointer<HotelTab> moi(this);
    const ResultatValeur<QString> stocke = _op.onUploadLogo(octets, QFileInfo(*chemin).fileName());
    if (!moi)
        return;
    _logoEnCours = false;
    // The path is kept whenever a value comes back, and the tab becomes modified because the
    // record gets the logo only at the next save.
    if (stocke.valeur) {
        _logoUrl = *stocke.valeur;
        setModifie(true);
    }
    majLogo();
    // A failure without a message falls back to a generic text.
    E::message(this, stocke.success(),
               stocke.success()
                   ? u"Logo mis à jour"_s
                   : (stocke.message.isEmpty() ? u"Échec de l'upload"_s : stocke.message));
}

// Asks first and then deletes at once. The path is cleared only on success, and the record follows
// at the next save.
void HotelTab::_supprimerLogo() {
    if (_logoEnCours)
        return;
    DialogConfirmation::Question q;
    q.titre = u"Supprimer le logo ?"_s;
    q.texte = u"Cette action est irréversible."_s;
    q.oui = u"Supprimer"_s;
    q.ton = DialogConfirmation::Ton::Danger;
    QPointer<HotelTab> moi(this);
    // The tab may be gone once the question returns, so the guard is checked here as well as after
    // the call.
    if (!_interactions.confirmer(q) || !moi)
        return;
    _logoEnCours = true;
    majLogo();
    const Resultat r = _op.onSupprimerLogo();
    if (!moi)
        return;
    _logoEnCours = false;
    if (r.success) {
        _logoUrl.clear();
        setModifie(true);
    }
    majLogo();
    E::message(this, r.success,
               r.success ? u"Logo supprimé"_s : E::echec(r, u"Erreur lors de la suppression"_s));
}
