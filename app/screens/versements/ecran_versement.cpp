/*
 * Records a payment on an account: the user picks an account from a floating suggestion list, then
 * enters the slate payment, an optional credit refund, a deposit refund, packaging returns per
 * line and the split across non-cash modes, with cash taking the remainder. construire builds the
 * page and calls _charger, which reads the accounts through chargerComptes and the cave settings.
 * A pick calls chargerEmballages, which reads the account's packaging lines and the bare-crate
 * value; _generation lets answers for superseded picks be dropped. rafraichir recomputes the
 * footer totals from the fields, and rafraichirPanneau rebuilds the account panel. _valider checks
 * the entry, builds a NouveauVersement, passes it to enregistrer, then resets and reads the
 * accounts again on success.
 */
#include "screens/versements/ecran_versement.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/formatters.h"
#include "core/utils/lecture.h"
#include "core/utils/lecture_nombre.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/champ_montant.h"
#include "core/widgets/dialog_choix_date.h"
#include "core/widgets/filet.h"
#include "core/widgets/lectures_manquantes.h"
#include "core/widgets/legende_champ.h"
#include "core/widgets/libelle_echec.h"
#include "core/widgets/pile_caisse.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/titre_ecran.h"
#include "services/acces/auth_service.h"
#include "services/parametres/parametres_service.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The partner accounts' colour.
const QColor kViolet(0x7B, 0x1F, 0xA2);

// The non-cash modes only. Cash is never a field: _especesVal derives it. This order is the
// footer's order.
const QStringList kMoyens{u"mobile"_s, u"carte"_s, u"virement"_s, u"cheque"_s};

// Any key other than the first three is labelled "Chèque".
QString libelleMoyen(const QString &cle) {
    if (cle == u"mobile"_s)
        return u"Mobile"_s;
    if (cle == u"carte"_s)
        return u"Carte"_s;
    if (cle == u"virement"_s)
        return u"Virement"_s;
    return u"Chèque"_s;
}

QLabel *titreSection(const QString &texte) {
    auto *l = new QLabel(texte);
    l->setStyleSheet(u"font-weight: bold; font-size: 13px;"_s);
    return l;
}

// Produces a style sheet such as "color: #rrggbb; font-size: 11px;".
QString couleur(const QColor &c, const QString &extra = QString()) {
    return u"color: %1; %2"_s.arg(c.name(), extra);
}

// Every blank removed (ordinary, no-break, narrow), read as a number; 0 when unreadable.
double lireMontant(const QString &texte) {
    return LectureNombre::lire(texte).value_or(0.0);
}

// Removes every item of the layout, with the widgets of its nested layouts.
void viderLayout(QLayout *layout) {
    // takeAt(0) is repeated until it returns null. Spacers and stretches have no widget, and
    // deleting a null pointer does nothing.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QLayout *sous = item->layout()) {
            viderLayout(sous);
            delete sous;
            continue;
        }
        delete item->widget();
        delete item;
    }
}

QString cle(int eid, QChar suffixe) {
    // For example, eid 12 with suffix 'c' gives "12_c". It names the quantity widgets and keys
    // _quantites.
    return QString::number(eid) + u'_' + suffixe;
}

} // namespace

// Builds no widget: construire must run afterwards, before any method that touches the widgets.
EcranVersement::EcranVersement(const ServicesPartages &services, Textes textes, bool avecAvoir,
                               QWidget *parent)
    : QWidget(parent), _services(services), _textes(std::move(textes)), _avecAvoir(avecAvoir) {}

// _charger comes last because it uses widgets made above: the badge and date from the header, and
// the mode fields and _lecturesIllisibles from the footer.
void EcranVersement::construire() {
    _pile = new PileCaisse(this);
    auto *titre = new TitreEcran(_textes.titre);
    titre->setObjectName(u"titreVersement"_s);
    auto *v = _pile->ajouterPage(titre);
    v->addWidget(construireEntete());
    v->addWidget(new Filet(Qt::Horizontal));
    v->addWidget(construireCorps(), 1);
    v->addWidget(new Filet(Qt::Horizontal));
    v->addWidget(construireFooter());
    _charger();
}

QWidget *EcranVersement::construireEntete() {
    const AppTheme &t = AppTheme::current();
    auto *bande = new QWidget;
    auto *h = new QHBoxLayout(bande);
    h->setContentsMargins(12, 8, 12, 8);

    auto *bloc = new QVBoxLayout;
    auto *ligneTitre = new QHBoxLayout;
    ligneTitre->addWidget(new LegendeChamp(_textes.libelleCompte));
    _badge = new QLabel;
    _badge->setObjectName(u"badgeComptes"_s);
    SuiviTheme::feuille(_badge, [=](const AppTheme &t) {
        return u"background: %1; color: %2; border-radius: 8px; padding: 1px 8px; "
               "font-size: 11px; font-weight: bold;"_s.arg(t.primary.name(), t.onPrimary.name());
    });
    _badge->hide();
    ligneTitre->addWidget(_badge);
    ligneTitre->addStretch();
    bloc->addLayout(ligneTitre);
    _champCompte = new QLineEdit;
    _champCompte->setObjectName(u"champCompte"_s);
    _champCompte->setFixedWidth(300);
    _champCompte->setPlaceholderText(u"Rechercher un client…"_s);
    _champCompte->addAction(MaterialIcons::icone(u"search"_s, t.textMuted),
                            QLineEdit::LeadingPosition);
    // The clear action is kept so rafraichir can show it only while an account is selected.
    _effacer = _champCompte->addAction(MaterialIcons::icone(u"close"_s, t.textMuted),
                                       QLineEdit::TrailingPosition);
    _effacer->setVisible(false);
    _champCompte->installEventFilter(this);
    bloc->addWidget(_champCompte);
    h->addLayout(bloc);
    h->addStretch();

    auto *blocDate = new QVBoxLayout;
    blocDate->addWidget(new LegendeChamp(u"Date"_s));
    _date = new QPushButton;
    _date->setObjectName(u"datePaiement"_s);
    SuiviTheme::icone(_date, [=](const AppTheme &t) {
        return MaterialIcons::icone(u"calendar_today"_s, t.onPrimary);
    });
    _date->setCursor(Qt::PointingHandCursor);
    _date->setMinimumWidth(140);
    blocDate->addWidget(_date);
    h->addLayout(blocDate);

    // Typing anything other than the selected account's exact name drops the account and its
    // lines. Bumping _generation discards a packaging read still pending for it. Typing the name
    // back does not restore it.
    connect(_champCompte, &QLineEdit::textEdited, this, [this](const QString &texte) {
        if (_compte && texte != _compte->nom) {
            ++_generation;
            _compte.reset();
            _lignes.clear();
            construireLignes();
            rafraichirPanneau();
        }
        _suggestionsOuvertes = true;
        majSuggestions();
        rafraichir();
    });
    // The same drop as an edit, but the field is also emptied and the suggestions closed.
    connect(_effacer, &QAction::triggered, this, [this] {
        ++_generation;
        _compte.reset();
        _lignes.clear();
        _champCompte->clear();
        _suggestionsOuvertes = false;
        fermerSuggestions();
        construireLignes();
        rafraichirPanneau();
        rafraichir();
    });
    connect(_date, &QPushButton::clicked, this, &EcranVersement::choisirDate);

    // The suggestions float over the page, under the field.
    _liste = new QListView(this);
    _listeModel = new QStandardItemModel(_liste);
    _liste->setModel(_listeModel);
    _liste->setObjectName(u"suggestionsComptes"_s);
    _liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *ombre = new QGraphicsDropShadowEffect(_liste);
    ombre->setBlurRadius(12);
    ombre->setOffset(0, 3);
    _liste->setGraphicsEffect(ombre);
    _liste->hide();
    const auto choisir = [this](const QModelIndex &i) {
        // The failure row, past _proposes, picks nothing.
        if (i.row() >= 0 && i.row() < _proposes.size())
            _selectionnerCompte(_proposes.at(i.row()));
    };
    connect(_liste, &QListView::clicked, this, choisir);
    connect(_liste, &QListView::activated, this, choisir);
    return bande;
}

QWidget *EcranVersement::construireCorps() {
    _corps = new QStackedWidget;
    auto *invite = new QWidget;
    auto *vi = new QVBoxLayout(invite);
    vi->addStretch();
    auto *icone = new QLabel;
    SuiviTheme::image(icone, [=, this](const AppTheme &t) {
        return MaterialIcons::pixmap(_textes.iconeInvite, t.textMuted, 56);
    });
    icone->setAlignment(Qt::AlignCenter);
    vi->addWidget(icone);
    auto *texte = new QLabel(_textes.invite);
    texte->setObjectName(u"inviteCompte"_s);
    texte->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(
        texte, [=](const AppTheme &t) { return couleur(t.textMuted, u"font-size: 15px;"_s); });
    vi->addWidget(texte);
    // The sub-prompt exists only when the texts give one.
    if (!_textes.sousInvite.isEmpty()) {
        auto *sous = new LegendeChamp(_textes.sousInvite);
        sous->setAlignment(Qt::AlignCenter);
        vi->addWidget(sous);
    }
    vi->addStretch();
    _corps->addWidget(invite);

    auto *saisie = new QWidget;
    auto *h = new QHBoxLayout(saisie);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    // Placed inside a scroll area. rafraichirPanneau reaches that area through parentWidget twice
    // (viewport, then area) to set the panel's width.
    _panneauWidget = new QWidget;
    _panneauWidget->setObjectName(u"panneauCompte"_s);
    _panneauWidget->setMinimumWidth(320);
    _panneau = new QVBoxLayout(_panneauWidget);
    _panneau->setContentsMargins(12, 12, 12, 12);
    auto *defil = new QScrollArea;
    defil->setWidgetResizable(true);
    defil->setFrameShape(QFrame::NoFrame);
    defil->setWidget(_panneauWidget);
    defil->setMinimumWidth(320);
    defil->setObjectName(u"defilPanneau"_s);
    h->addWidget(defil);
    h->addWidget(new Filet(Qt::Vertical));
    h->addWidget(construireSaisie(), 1);
    _corps->addWidget(saisie);
    return _corps;
}

QWidget *EcranVersement::construireSaisie() {
    auto *contenu = new QWidget;
    auto *v = new QVBoxLayout(contenu);
    v->setContentsMargins(16, 12, 16, 12);
    v->setSpacing(6);

    v->addWidget(titreSection(u"Montant versé (ardoise)"_s));
    _champMontant = ChampMontant::creer();
    _champMontant->setObjectName(u"montantVerse"_s);
    _champMontant->setMaximumWidth(320);
    v->addWidget(_champMontant);

    // Hidden until rafraichir sees a credit on the selected account in credit mode.
    _blocAvoir = new QWidget;
    auto *va = new QVBoxLayout(_blocAvoir);
    va->setContentsMargins(0, 6, 0, 0);
    va->addWidget(titreSection(u"Avoir remboursé (cave → client)"_s));
    _champAvoir = ChampMontant::creer();
    _champAvoir->setObjectName(u"avoirRembourse"_s);
    _champAvoir->setMaximumWidth(320);
    va->addWidget(_champAvoir);
    _avoirActuel = new QLabel;
    SuiviTheme::feuille(
        _avoirActuel, [=](const AppTheme &t) { return couleur(t.warning, u"font-size: 11px;"_s); });
    va->addWidget(_avoirActuel);
    _blocAvoir->setVisible(false);
    v->addWidget(_blocAvoir);

    v->addSpacing(6);
    v->addWidget(titreSection(u"Remboursement consigne"_s));
    _champConsigne = ChampMontant::creer();
    _champConsigne->setObjectName(u"consigneRemboursee"_s);
    _champConsigne->setMaximumWidth(320);
    v->addWidget(_champConsigne);
    // Left empty here; rafraichir fills it once an account is selected.
    _consigneActuelle = new LegendeChamp(QString());
    v->addWidget(_consigneActuelle);

    _blocEmballages = new QWidget;
    auto *ve = new QVBoxLayout(_blocEmballages);
    ve->setContentsMargins(0, 10, 0, 0);
    ve->addWidget(titreSection(u"Emballages à rendre"_s));
    _grille = new QGridLayout;
    _grille->setHorizontalSpacing(8);
    _grille->setVerticalSpacing(2);
    ve->addLayout(_grille);
    v->addWidget(_blocEmballages);
    v->addStretch();

    // Every edit updates the footer's totals at once.
    for (QLineEdit *e : {_champMontant, _champConsigne, _champAvoir})
        connect(e, &QLineEdit::textChanged, this, [this] { rafraichir(); });

    auto *defil = new QScrollArea;
    defil->setWidgetResizable(true);
    defil->setFrameShape(QFrame::NoFrame);
    defil->setWidget(contenu);
    return defil;
}

QWidget *EcranVersement::construireFooter() {
    const AppTheme &t = AppTheme::current();
    auto *footer = new QFrame;
    footer->setObjectName(u"footerVersement"_s);
    // The amounts and "Valider" stay in view while a message shows.
    SnackBar::proteger(footer);
    auto *h = new QHBoxLayout(footer);
    h->setContentsMargins(12, 8, 12, 8);

    auto *gauche = new QVBoxLayout;
    gauche->addWidget(titreSection(u"Répartition du paiement"_s));
    auto *modes = new QHBoxLayout;
    // Each field starts at "0". It sits inside its own container so appliquerConfig can hide the
    // label and the field together through parentWidget.
    for (const QString &m : kMoyens) {
        auto *bloc = new QVBoxLayout;
        bloc->setSpacing(1);
        auto *libelle = new LegendeChamp(libelleMoyen(m));
        bloc->addWidget(libelle);
        QLineEdit *e = ChampMontant::creer();
        e->setObjectName(u"moyen_"_s + m);
        e->setText(u"0"_s);
        e->setMinimumWidth(90);
        e->setMaximumWidth(150);
        // Filtered so that a press empties the field.
        e->installEventFilter(this);
        bloc->addWidget(e);
        auto *conteneur = new QWidget;
        conteneur->setLayout(bloc);
        bloc->setContentsMargins(0, 0, 0, 0);
        conteneur->setObjectName(u"blocMoyen_"_s + m);
        modes->addWidget(conteneur);
        _moyens.insert(m, e);
        connect(e, &QLineEdit::textChanged, this, [this] { rafraichir(); });
    }
    modes->addStretch();
    gauche->addLayout(modes);
    // Shows the failure of the settings' read, which appliquerConfig sets.
    _lecturesIllisibles =
        new LecturesManquantes(u"Aucun versement n'est enregistré avant leur lecture."_s);
    _lecturesIllisibles->setObjectName(u"lecturesIllisibles"_s);
    gauche->addWidget(_lecturesIllisibles);
    _especes = new QLabel;
    _especes->setObjectName(u"especes"_s);
    _especes->setStyleSheet(u"font-weight: bold;"_s);
    gauche->addWidget(_especes);
    h->addLayout(gauche, 1);
    h->addWidget(new Filet(Qt::Vertical));

    auto *droite = new QVBoxLayout;
    // Builds one labelled row for the right column, stores its value label through the reference,
    // and, when asked, hands back the row so it can be hidden whole.
    const auto ligne = [&](const QString &libelle, QLabel *&valeur, QWidget **conteneur) {
        auto *w = new QWidget;
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(libelle + u" :"_s));
        l->addStretch();
        valeur = new QLabel;
        valeur->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->addWidget(valeur);
        droite->addWidget(w);
        if (conteneur)
            *conteneur = w;
    };
    ligne(u"Versement ardoise"_s, _resumeVersement, nullptr);
    // In credit mode the packaging figure can be either sign; otherwise it counts only losses and
    // paid packaging.
    ligne(_avecAvoir ? u"Emballages"_s : u"Emballages (pertes/payés)"_s, _resumeEmballages,
          &_ligneEmballages);
    ligne(u"Avoir remboursé"_s, _resumeAvoir, &_ligneAvoir);
    ligne(u"Déconsignation"_s, _resumeConsigne, nullptr);
    droite->addWidget(new Filet(Qt::Horizontal));
    auto *netLigne = new QHBoxLayout;
    auto *netLibelle = new QLabel(u"Net encaissé :"_s);
    netLibelle->setStyleSheet(u"font-weight: bold;"_s);
    netLigne->addWidget(netLibelle);
    netLigne->addStretch();
    _net = new QLabel;
    _net->setObjectName(u"netEncaisse"_s);
    netLigne->addWidget(_net);
    droite->addLayout(netLigne);
    _boutonValider = new BusyButton(u"Valider"_s, MaterialIcons::icone(u"check"_s, t.onPrimary));
    _boutonValider->setObjectName(u"valider"_s);
    _boutonValider->setProperty("role", u"primary"_s);
    _boutonValider->setMinimumHeight(36);
    droite->addWidget(_boutonValider);
    connect(_boutonValider, &QPushButton::clicked, this, &EcranVersement::_valider);
    auto *cadre = new QWidget;
    cadre->setLayout(droite);
    cadre->setMinimumWidth(280);
    cadre->setMaximumWidth(380);
    h->addWidget(cadre);
    return footer;
}

// Every event is passed on afterwards, so a press still places the cursor in the field it cleared.
bool EcranVersement::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _champCompte) {
        if (event->type() == QEvent::MouseButtonPress) {
            _suggestionsOuvertes = true;
            majSuggestions();
        } else if (event->type() == QEvent::KeyPress && _liste->isVisible()) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Down) {
                _liste->setFocus();
                _liste->setCurrentIndex(_listeModel->index(0, 0));
                return true;
            }
        }
        return false;
    }
    if (auto *e = qobject_cast<QLineEdit *>(watched)) {
        // A tap on a mode field empties it; a tap on a quantity selects it whole.
        if (event->type() == QEvent::MouseButtonPress && _moyens.values().contains(e)) {
            // Emptying a mode field raises the cash figure at once through textChanged and
            // rafraichir.
            e->clear();
        } else if (event->type() == QEvent::FocusIn && _quantites.values().contains(e)) {
            // Deferred to the next pass of the event loop, so the selection comes after the focus
            // change has been handled.
            QTimer::singleShot(0, e, [e] { e->selectAll(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EcranVersement::_charger() {
    QString erreur;
    // On failure the optional is empty and erreur holds the reason.
    const std::optional<QList<CompteVersement>> comptes = chargerComptes(erreur);
    appliquerConfig(_services.parametres->lireConfig());
    // Accounts whose read failed are not offered with the balances of an earlier read (after a
    // payment, those from before it).
    _comptes = comptes.value_or(QList<CompteVersement>());
    // An empty failure string means the accounts were read.
    _echecComptes = comptes ? QString() : erreur;
    _badge->setText(Lecture::nombre(_echecComptes, _comptes.size()) + u" client(s)"_s);
    // The count badge shows only in credit mode, and only when there are accounts.
    _badge->setVisible(_avecAvoir && !_comptes.isEmpty());
    // Cleared before the refreshes below, since rafraichir does nothing while _chargement is set.
    _chargement = false;
    // The page shown depends on whether the session has a till id.
    _pile->montrerPage(_services.auth->caisseId().has_value());
    if (!comptes)
        _snack(erreur, true);
    rafraichirPanneau();
    rafraichir();
}

void EcranVersement::appliquerConfig(const Reponse<ConfigCave> &config) {
    _config = config.valeur;
    _echecConfig = config.message;
    // Unread settings offer no mode but cash: the failure stands in their place.
    for (const QString &m : kMoyens) {
        const bool offert = _config && _config->modeActif(m);
        if (!offert)
            _moyens.value(m)->setText(u"0"_s);
        _moyens.value(m)->parentWidget()->setVisible(offert);
    }
    _lecturesIllisibles->setLectures({{u"Paramètres de la cave non lus"_s, _echecConfig}});
}

// setText does not fire textEdited, so the drop-on-edit handler leaves the new account in place.
void EcranVersement::_selectionnerCompte(const CompteVersement &compte) {
    _compte = compte;
    _suggestionsOuvertes = false;
    fermerSuggestions();
    _champCompte->setText(compte.nom);
    // Another account: nothing of the previous one's packaging or credit may be saved.
    _lignes.clear();
    _champAvoir->clear();
    construireLignes();
    chargerEmballages(compte.id);
}

void EcranVersement::chargerEmballages(int compteId) {
    // Any pick, clear, edit or reset made before the reads return bumps _generation again, which
    // voids this call's results.
    const int generation = ++_generation;
    _chargementEmballages = true;
    // The panel shows a progress bar, and rafraichir disables Valider while _chargementEmballages
    // is set.
    rafraichirPanneau();
    rafraichir();
    const auto lignes = chargerLignes(compteId);
    // Read again at each pick, for customers and partners alike: a failed read holds up only
    // this account's payment, until the account is picked again.
    const Reponse<PlastiqueInfo> plastique = chargerPlastique();
    // An answer for an account picked before the current one is dropped.
    if (generation != _generation || !_compte || _compte->id != compteId)
        return;
    // On failure the lines are empty and _echecLignes holds the reason; rafraichirPanneau shows it
    // in place of "none".
    _lignes = lignes.ouVide();
    _echecLignes = lignes.message;
    _plastique = plastique.ouVide();
    _echecPlastique = plastique.message;
    _chargementEmballages = false;
    construireLignes();
    rafraichirPanneau();
    rafraichir();
}

// Rebuilt from _lignes at every call. _restants is filled in line order, so its index i labels
// line i. In credit mode a "Rendre" heading over the three editable columns pushes the titles down
// one row.
void EcranVersement::construireLignes() {
    viderLayout(_grille);
    _quantites.clear();
    _restants.clear();
    _blocEmballages->setVisible(!_lignes.isEmpty());
    if (_lignes.isEmpty())
        return;
    int rangee = 0;
    if (_avecAvoir) {
        auto *rendre = new QLabel(u"Rendre"_s);
        rendre->setAlignment(Qt::AlignCenter);
        SuiviTheme::feuille(rendre, [=](const AppTheme &t) {
            return u"background: %1; color: %2; font-size: 11px; font-weight: bold; "
                   "border-radius: 3px;"_s.arg(t.headerBg.name(), t.text.name());
        });
        _grille->addWidget(rendre, rangee++, 2, 1, 3);
    }
    const QStringList titres{u"Emballage"_s,  u"Disponible"_s, u"Complets"_s,
                             u"Plastiques"_s, u"Payés"_s,      u"Restants"_s};
    for (int c = 0; c < titres.size(); ++c) {
        auto *l = new LegendeChamp(titres[c]);
        l->setAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        _grille->addWidget(l, rangee, c);
    }
    ++rangee;
    for (int i = 0; i < _lignes.size(); ++i, ++rangee) {
        const LigneVersementEmballage &l = _lignes.at(i);
        // Odd rows get a background. It is added before the row's widgets in the same cells, so
        // they are drawn over it.
        if (i % 2 == 1) {
            auto *fond = new QWidget;
            SuiviTheme::feuille(fond, [=](const AppTheme &t) {
                return u"background: %1; border-radius: 3px;"_s.arg(t.surfaceAlt.name());
            });
            _grille->addWidget(fond, rangee, 0, 1, titres.size());
        }
        auto *nom = new QLabel(l.nom);
        nom->setToolTip(l.nom);
        _grille->addWidget(nom, rangee, 0);
        auto *dispo = new QLabel(Formatters::quantite(l.quantite));
        dispo->setAlignment(Qt::AlignCenter);
        _grille->addWidget(dispo, rangee, 1);
        // The three editable columns: complete, bare plastic and paid, each with its setter.
        const QList<QPair<QChar, void (EcranVersement::*)(int, double)>> colonnes{
            {u'c', &EcranVersement::_setQteComp},
            {u'p', &EcranVersement::_setQtePlas},
            {u'y', &EcranVersement::_setQtePaye}};
        for (int c = 0; c < colonnes.size(); ++c) {
            const auto [suffixe, setter] = colonnes[c];
            auto *editeur = new QWidget;
            auto *he = new QHBoxLayout(editeur);
            he->setContentsMargins(0, 0, 0, 0);
            he->setSpacing(2);
            auto *moins = new QToolButton;
            moins->setText(u"−"_s);
            moins->setObjectName(u"moins_"_s + cle(l.eid, suffixe));
            auto *champ = new QLineEdit(u"0"_s);
            champ->setObjectName(u"qte_"_s + cle(l.eid, suffixe));
            champ->setAlignment(Qt::AlignCenter);
            champ->setFixedWidth(52);
            // Allows only digits, both decimal marks and the ordinary, no-break and narrow spaces
            // that a formatted quantity can contain.
            champ->setValidator(new QRegularExpressionValidator(
                QRegularExpression(u"[0-9., \u00a0\u202f]*"_s), champ));
            champ->installEventFilter(this);
            auto *plus = new QToolButton;
            plus->setText(u"+"_s);
            plus->setObjectName(u"plus_"_s + cle(l.eid, suffixe));
            he->addWidget(moins);
            he->addWidget(champ);
            he->addWidget(plus);
            _grille->addWidget(editeur, rangee, 2 + c, Qt::AlignCenter);
            _quantites.insert(cle(l.eid, suffixe), champ);
            // Reads the line's current value when clicked rather than a value captured now, since
            // the setters may have clamped it since.
            const auto actuelle = [this, i, suffixe] {
                const LigneVersementEmballage &x = _lignes.at(i);
                return suffixe == u'c' ? x.qteComplet
                                       : (suffixe == u'p' ? x.qtePlastique : x.qtePaye);
            };
            // A step below 0 or above what remains is clamped by the setter: − on 0 stays 0.
            connect(moins, &QToolButton::clicked, this,
                    [this, i, setter, actuelle] { (this->*setter)(i, actuelle() - 1); });
            connect(plus, &QToolButton::clicked, this,
                    [this, i, setter, actuelle] { (this->*setter)(i, actuelle() + 1); });
            // Read when editing ends. An unreadable entry counts as 0, and majQuantite writes the
            // clamped value back into the field.
            connect(champ, &QLineEdit::editingFinished, this, [this, i, setter, champ] {
                (this->*setter)(i, LectureNombre::lire(champ->text()).value_or(0.0));
            });
        }
        auto *restant = new QLabel;
        restant->setAlignment(Qt::AlignCenter);
        restant->setStyleSheet(u"font-weight: bold;"_s);
        _grille->addWidget(restant, rangee, 5);
        _restants << restant;
    }
    _grille->setColumnStretch(0, 1);
    // Fills every field and remaining count from the lines' current values.
    for (int i = 0; i < _lignes.size(); ++i)
        majQuantite(i);
}

QLineEdit *EcranVersement::champQuantite(int eid, QChar suffixe) const {
    // Null when no such line or column exists.
    return _quantites.value(cle(eid, suffixe));
}

QListView *EcranVersement::suggestions() const {
    // Null while the list is hidden.
    return _liste->isVisible() ? _liste : nullptr;
}

void EcranVersement::_setQteComp(int index, double quantite) {
    // An index outside the lines (such as one from a stale connection) is ignored.
    if (index < 0 || index >= _lignes.size())
        return;
    LigneVersementEmballage &l = _lignes[index];
    // Caps the complete units at what the other two columns leave. For example, with quantity 10,
    // plastic 3 and paid 2, a request for 7 becomes 5. The max with 0 keeps the upper bound from
    // falling below the lower one, which std::clamp requires.
    l.qteComplet =
        std::clamp(quantite, 0.0, std::max(l.quantite - l.qtePlastique - l.qtePaye, 0.0));
    majQuantite(index);
    rafraichir();
}

void EcranVersement::_setQtePlas(int index, double quantite) {
    if (index < 0 || index >= _lignes.size())
        return;
    LigneVersementEmballage &l = _lignes[index];
    // The same cap for bare plastic: quantity less complete and paid.
    l.qtePlastique =
        std::clamp(quantite, 0.0, std::max(l.quantite - l.qteComplet - l.qtePaye, 0.0));
    majQuantite(index);
    rafraichir();
}

void EcranVersement::_setQtePaye(int index, double quantite) {
    if (index < 0 || index >= _lignes.size())
        return;
    LigneVersementEmballage &l = _lignes[index];
    // The same cap for paid: quantity less complete and plastic.
    l.qtePaye =
        std::clamp(quantite, 0.0, std::max(l.quantite - l.qteComplet - l.qtePlastique, 0.0));
    majQuantite(index);
    rafraichir();
}

void EcranVersement::majQuantite(int index) {
    const LigneVersementEmballage &l = _lignes.at(index);
    const QList<QPair<QChar, double>> valeurs{
        {u'c', l.qteComplet}, {u'p', l.qtePlastique}, {u'y', l.qtePaye}};
    for (const auto &[suffixe, q] : valeurs)
        if (QLineEdit *e = _quantites.value(cle(l.eid, suffixe)))
            e->setText(Formatters::quantite(q));
    if (index < _restants.size()) {
        const double r = l.restants();
        _restants[index]->setText(Formatters::quantite(r));
        // A remaining count of zero or less is shown in the error colour. Otherwise it is violet
        // in credit mode and the success colour otherwise.
        SuiviTheme::feuille(_restants[index], [r, avoir = _avecAvoir](const AppTheme &t) {
            const QColor c = r <= 0 ? t.error : (avoir ? kViolet : t.success);
            return couleur(Contraste::encre(t, c), u"font-weight: bold;"_s);
        });
    }
}

double EcranVersement::_montantVersement() const {
    return lireMontant(_champMontant->text());
}

double EcranVersement::_consigneRemboursee() const {
    return lireMontant(_champConsigne->text());
}

double EcranVersement::_avoirRembourse() const {
    // Outside credit mode the refund is 0, whatever the field holds.
    return _avecAvoir ? lireMontant(_champAvoir->text()) : 0.0;
}

double EcranVersement::_montantEmballages() const {
    return VersementsCompte::montantEmballages(_lignes, _plastique.valeur);
}

double EcranVersement::_totalARepartir() const {
    // The deposit and credit refunds are not split across the modes: only the slate payment and
    // the packaging are.
    return _montantVersement() + _montantEmballages();
}

double EcranVersement::lireMoyen(const QString &cle) const {
    return lireMontant(_moyens.value(cle)->text());
}

double EcranVersement::_especesVal() const {
    double autres = 0.0;
    for (const QString &m : kMoyens)
        autres += lireMoyen(m);
    // Cash is what the other modes leave, never negative. For example, a total of 50000 with 20000
    // by mobile and 10000 by card leaves 20000; other modes summing to 60000 leave 0.
    return std::max(_totalARepartir() - autres, 0.0);
}

double EcranVersement::_netEncaisse() const {
    // For example, a payment of 30000 with 5000 of packaging, a 2000 deposit refund and no credit
    // refund nets 33000. A negative net is shown in the warning colour.
    return _montantVersement() + _montantEmballages() - _consigneRemboursee() - _avoirRembourse();
}

QList<CompteVersement> EcranVersement::_comptesFiltres() const {
    const QString q = _champCompte->text().trimmed().toLower();
    // An empty query offers every account, with no cap. The name is compared trimmed and
    // lower-cased, and the phone against the same lower-cased query.
    if (q.isEmpty())
        return _comptes;
    QList<CompteVersement> out;
    for (const CompteVersement &c : _comptes)
        if (c.nom.trimmed().toLower().contains(q) || c.telephone.contains(q))
            out << c;
    return out;
}

void EcranVersement::majSuggestions() {
    _proposes = _suggestionsOuvertes ? _comptesFiltres() : QList<CompteVersement>();
    // Accounts that could not be read are not offered as none: the panel says why.
    const bool illisibles = _suggestionsOuvertes && !_echecComptes.isEmpty();
    if (_proposes.isEmpty() && !illisibles) {
        fermerSuggestions();
        return;
    }
    _listeModel->clear();
    for (const CompteVersement &c : std::as_const(_proposes)) {
        auto *item = new QStandardItem(c.nom + u"\n"_s + c.telephone + u"  •  Ardoise : "_s +
                                       Formatters::montant(c.solde));
        item->setToolTip(c.nom);
        _listeModel->appendRow(item);
    }
    // The failure's words wrap within the panel's width (no account is listed beside it).
    _liste->setWordWrap(illisibles);
    if (illisibles) {
        // Past the accounts offered: a click on it picks nobody.
        auto *item = new QStandardItem(_echecComptes);
        // Enabled but not selectable, so the keyboard and the row check both pass over it.
        item->setFlags(Qt::ItemIsEnabled);
        _listeModel->appendRow(item);
    }
    const QPoint bas = _champCompte->mapTo(this, QPoint(0, _champCompte->height() + 4));
    // The list takes the field's width and 40 px per row plus 4, capped at 220: 4 rows give 164.
    _liste->setGeometry(bas.x(), bas.y(), _champCompte->width(),
                        std::min(220, _listeModel->rowCount() * 40 + 4));
    _liste->show();
    _liste->raise();
}

void EcranVersement::fermerSuggestions() {
    _liste->hide();
}

void EcranVersement::setJour(const std::optional<QDate> &jour) {
    // nullopt stands for today; rafraichir shows today's date for it.
    _jour = jour;
    rafraichir();
}

void EcranVersement::choisirDate() {
    const QDate courant = _jour.value_or(QDate::currentDate());
    // The dialog allows dates from 1 January 2020 up to today. Choosing today stores nullopt, so
    // the payment follows the current day.
    if (const std::optional<QDate> d =
            DialogChoixDate::demander(this, courant, QDate(2020, 1, 1), QDate::currentDate()))
        setJour(*d == QDate::currentDate() ? std::nullopt : std::optional<QDate>(*d));
}

QFrame *EcranVersement::ligneInfo(const QString &libelle, const QString &valeur,
                                  const CouleurTheme &c) {
    auto *cadre = new QFrame;
    cadre->setObjectName(u"ligneInfo"_s);
    SuiviTheme::feuille(cadre, [=](const AppTheme &t) {
        return u"QFrame#ligneInfo { border: 1px solid %1; border-radius: 6px; }"_s.arg(
            t.border.name());
    });
    auto *h = new QHBoxLayout(cadre);
    h->setContentsMargins(10, 6, 10, 6);
    h->addWidget(new QLabel(libelle));
    h->addStretch();
    auto *v = new QLabel(valeur);
    // The value's colour is taken from each theme in turn, so it follows a theme switch.
    SuiviTheme::feuille(v, [c](const AppTheme &t) {
        return couleur(Contraste::encre(t, c(t)), u"font-weight: bold;"_s);
    });
    h->addWidget(v);
    return cadre;
}

void EcranVersement::rafraichirPanneau() {
    // A payment under way on an account is the user's own work: a retry of the server keeps
    // the page as is.
    setProperty("saisieEnCours", _compte.has_value());
    // The panel is rebuilt from scratch at every call: nothing from a previous account survives.
    viderLayout(_panneau);
    _corps->setCurrentIndex(_compte ? 1 : 0);
    if (!_compte)
        return;
    // The panel grows with the page, never below 320.
    const int largeur = std::max(320, width() * 320 / 1100);
    _panneauWidget->parentWidget()->parentWidget()->setFixedWidth(largeur);

    auto *entete = new QHBoxLayout;
    auto *avatar = new QLabel(_compte->initiales);
    avatar->setFixedSize(48, 48);
    avatar->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(avatar, [=](const AppTheme &t) {
        return u"background: %1; color: %2; border-radius: 24px; font-weight: bold; font-size: 16px;"_s
            .arg(t.primary.name(), t.onPrimary.name());
    });
    entete->addWidget(avatar);
    auto *noms = new QVBoxLayout;
    auto *nom = new QLabel(_compte->nom);
    nom->setObjectName(u"nomCompte"_s);
    nom->setStyleSheet(u"font-weight: bold; font-size: 15px;"_s);
    nom->setWordWrap(true);
    noms->addWidget(nom);
    noms->addWidget(new LegendeChamp(_compte->sousTitre));
    entete->addLayout(noms, 1);
    _panneau->addLayout(entete);
    _panneau->addSpacing(8);
    // The account's balances are filled in by remplirSoldes, which this file calls but does not
    // define.
    remplirSoldes(_panneau, *_compte);
    _panneau->addWidget(
        ligneInfo(u"Consigne actuelle"_s, Formatters::montant(_compte->consigne), &AppTheme::text));
    _panneau->addSpacing(8);
    _panneau->addWidget(titreSection(u"Emballages en compte"_s));
    if (_chargementEmballages) {
        auto *barre = new QProgressBar;
        // A 0–0 range draws an indeterminate bar while the lines are being read.
        barre->setRange(0, 0);
        barre->setMaximumHeight(6);
        barre->setTextVisible(false);
        _panneau->addWidget(barre);
    } else if (_lignes.isEmpty()) {
        // Shows the read's failure when there is one; otherwise "Aucun emballage en compte".
        auto *aucun = new LegendeChamp(Lecture::vide(_echecLignes, u"Aucun emballage en compte"_s));
        aucun->setObjectName(u"aucunEmballage"_s);
        _panneau->addWidget(aucun);
    } else {
        for (const LigneVersementEmballage &l : std::as_const(_lignes)) {
            auto *h = new QHBoxLayout;
            h->addWidget(new QLabel(l.nom));
            h->addStretch();
            auto *q = new QLabel(Formatters::quantite(l.quantite) + u" unités"_s);
            q->setStyleSheet(u"font-weight: bold;"_s);
            h->addWidget(q);
            _panneau->addLayout(h);
        }
    }
    // Not shown during loading, since the failure belongs to the previous read.
    if (!_chargementEmballages && !_echecPlastique.isEmpty()) {
        QLabel *echec = LibelleEchec::creer(echecPlastique());
        echec->setObjectName(u"echecPlastique"_s);
        _panneau->addWidget(echec);
    }
    _panneau->addStretch();
    // Only added when noticePanneau returns a widget.
    if (QWidget *notice = noticePanneau())
        _panneau->addWidget(notice);
}

void EcranVersement::rafraichir() {
    // Returns at once while _chargement is set; _charger clears it.
    if (_chargement)
        return;
    _date->setText(_jour.value_or(QDate::currentDate()).toString(u"dd/MM/yyyy"_s));
    _effacer->setVisible(_compte.has_value());
    const bool avecCredit = _avecAvoir && _compte && _compte->solde < 0;
    _blocAvoir->setVisible(avecCredit);
    if (_compte) {
        _avoirActuel->setText(u"Avoir : "_s + Formatters::montant(-_compte->solde));
        _consigneActuelle->setText(u"Consigne actuelle : "_s +
                                   Formatters::montant(_compte->consigne));
    }
    // Without the bare crate's value, the figures it enters are unknown.
    _especes->setText(u"Espèces : "_s + Lecture::montant(_echecPlastique, _especesVal()));
    _resumeVersement->setText(Formatters::montant(_montantVersement()));
    const double emballages = _montantEmballages();
    // Shown with a dash when the bare-crate value is unread. Otherwise, in credit mode it shows
    // for any non-zero amount, and elsewhere only for a positive one.
    _ligneEmballages->setVisible(!_echecPlastique.isEmpty() ||
                                 (_avecAvoir ? emballages != 0.0 : emballages > 0.0));
    _resumeEmballages->setText(_echecPlastique.isEmpty() ? u"+ "_s + Formatters::montant(emballages)
                                                         : Lecture::tiret());
    _ligneAvoir->setVisible(_avoirRembourse() > 0.0);
    _resumeAvoir->setText(u"− "_s + Formatters::montant(_avoirRembourse()));
    _resumeConsigne->setText(u"− "_s + Formatters::montant(_consigneRemboursee()));
    const double net = _netEncaisse();
    _net->setText(Lecture::montant(_echecPlastique, net));
    const bool inconnu = !_echecPlastique.isEmpty();
    SuiviTheme::feuille(_net, [=](const AppTheme &t) {
        return couleur(inconnu ? t.textMuted : (net >= 0 ? t.success : t.warning),
                       u"font-size: 18px; font-weight: bold;"_s);
    });
    // Valider stays disabled while a save is running or the packaging lines are loading.
    _boutonValider->setEnabled(!_enregistrement && !_chargementEmballages);
}

// The checks run in order, and the first that fails shows its message and stops: busy, no account,
// unread bare-crate value, unread settings, nothing entered, then a split that exceeds the total.
void EcranVersement::_valider() {
    if (_enregistrement || _chargementEmballages)
        return;
    if (!_compte) {
        _snack(u"Sélectionnez un client"_s, true);
        return;
    }
    if (!_echecPlastique.isEmpty()) {
        _snack(echecPlastique(), true);
        return;
    }
    // The modes offered come from the settings: unread, they are read again first, and the
    // cashier sees what they offer before anything is recorded.
    if (!_echecConfig.isEmpty()) {
        // Unread settings are read again here and the save stops, so the cashier can check the
        // modes now offered before pressing again.
        appliquerConfig(_services.parametres->lireConfig());
        rafraichir();
        const auto [message, erreur] = _lecturesIllisibles->apresRelecture(
            u"Paramètres de la cave lus : vérifiez la répartition du paiement, puis validez."_s);
        _snack(message, erreur);
        return;
    }
    bool rendus = false;
    // Packaging returned alone is enough to record a payment.
    for (const LigneVersementEmballage &l : std::as_const(_lignes))
        rendus = rendus || l.rendus() > 0.0;
    if (_montantVersement() <= 0 && _consigneRemboursee() <= 0 && _avoirRembourse() <= 0 &&
        !rendus) {
        _snack(_textes.rienASaisir, true);
        return;
    }
    double autres = 0.0;
    for (const QString &m : kMoyens)
        autres += lireMoyen(m);
    const double total = _totalARepartir();
    // Allows a 0.01 margin. For example, with a total of 10000, other modes summing to 10000.01
    // pass, and 10000.02 are refused. With a total of 0, no split is refused.
    if (total > 0 && autres > total + 0.01) {
        _snack(
            u"La répartition Mobile + Carte + Virement + Chèque dépasse le montant à répartir ("_s +
                Formatters::montant(total) + u")."_s,
            true);
        return;
    }
    // Set before the save; the rafraichir below disables Valider, and the guard above stops any
    // re-entry.
    _enregistrement = true;
    _boutonValider->setBusy(true);
    rafraichir();

    NouveauVersement v;
    v.compteId = _compte->id;
    v.jour = _jour;
    v.lignes = _lignes;
    v.montant = _montantVersement();
    v.consigneRendue = _consigneRemboursee();
    v.avoirRembourse = _avoirRembourse();
    // The credit the panel shows, which the refund is judged against.
    if (_avecAvoir)
        v.avoirLu = std::max(-_compte->solde, 0.0);
    v.especes = _especesVal();
    v.mobile = lireMoyen(u"mobile"_s);
    v.carte = lireMoyen(u"carte"_s);
    v.virement = lireMoyen(u"virement"_s);
    v.cheque = lireMoyen(u"cheque"_s);
    v.plastique = _plastique;
    // If the save leads to this screen being destroyed, the guard turns null and no member is
    // touched afterwards.
    const QPointer<EcranVersement> garde(this);
    const Resultat r = enregistrer(v);
    if (!garde)
        return;
    _enregistrement = false;
    _boutonValider->setBusy(false);
    if (!r.success) {
        // The form keeps everything that was entered.
        rafraichir();
        _snack(r.message, true);
        return;
    }
    // On success the form is cleared and the accounts read again, so the list shows the balances
    // after this payment.
    _snack(_textes.succes, false);
    _reset();
    _charger();
}

QString EcranVersement::echecPlastique() const {
    if (_echecPlastique.isEmpty())
        return {};
    QString pourquoi = _echecPlastique;
    // A trailing full stop is dropped before the closing parenthesis, so "délai dépassé." becomes
    // "(délai dépassé)".
    if (pourquoi.endsWith(u'.'))
        pourquoi.chop(1);
    return u"Valeur de l'emballage « Plastique » non lue ("_s + pourquoi +
           u") : choisissez à nouveau le client."_s;
}

void EcranVersement::_reset() {
    // Bumping _generation voids any packaging read still pending for the account being dropped.
    ++_generation;
    _compte.reset();
    _lignes.clear();
    _chargementEmballages = false;
    _plastique = {};
    _echecPlastique.clear();
    _suggestionsOuvertes = false;
    fermerSuggestions();
    _champCompte->clear();
    _champMontant->clear();
    _champConsigne->clear();
    _champAvoir->clear();
    // Mode fields go back to "0" rather than empty, as when they were built.
    for (QLineEdit *e : std::as_const(_moyens))
        e->setText(u"0"_s);
    _jour.reset();
    construireLignes();
    rafraichirPanneau();
    rafraichir();
}

void EcranVersement::_snack(const QString &message, bool erreur) {
    // The last message is kept in _dernierMessage. Every message shows for 3000 ms, and a success
    // is violet in credit mode.
    _dernierMessage = message;
    if (erreur)
        SnackBar::erreur(this, message, 3000);
    else if (_avecAvoir)
        SnackBar::afficher(this, message, kViolet, 3000);
    else
        SnackBar::succes(this, message, 3000);
}
