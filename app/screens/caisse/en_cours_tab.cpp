/*
 * Shows the running, not yet closed figures of a cash register and drives its closing. A user tied
 * to a register through auth sees that register; anyone else first gets a grid of the active
 * registers and picks one. The closing takes three steps: lock the register, run DialogArret,
 * which stores the closing and releases the lock, then reload and offer to print. All state lives
 * in members such as _totaux, _chargement and _caisseBloquee. The loaders change that state around
 * synchronous service calls and call afficher, which throws away the content and rebuilds it from
 * the members. Any lock this tab still holds is given back when the user switches register or the
 * tab is destroyed.
 */
#include "en_cours_tab.h"

#include "bouton_carte.h"
#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/config_impression.h"
#include "core/utils/formatters.h"
#include "core/utils/lecture.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/defilement_contenu.h"
#include "core/widgets/dialog_choix_impression.h"
#include "core/widgets/snack_bar.h"
#include "dialog_arret.h"
#include "elements_caisse.h"
#include "impression_arrets.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/caisse/caisse_service.h"
#include "services/donnees/sauvegarde_cloud.h"
#include "services/parametres/parametres_service.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ElementsCaisse;

namespace {

// The smallest width a register card may have. The real width can only grow from this value.
constexpr int kLargeurCarte = 280;
// The gap between grid cards. colonnesCartes also uses it to compute how many columns fit.
constexpr int kEcart = 12;

// One figure card: label above the value (`grand`), or both on one line, larger when `gras`
// or `xl`; `gras` cards are tinted with their colour.
QFrame *kpiCard(const QString &libelle, const QColor &couleur, double valeur, bool grand = false,
                bool gras = false, bool xl = false) {
    // The object name is used in the "#kpi" selector, so the border and background apply to the
    // frame only and not to the labels inside it.
    auto *f = new QFrame;
    f->setObjectName(u"kpi"_s);
    f->setAccessibleName(libelle);
    QColor fond = couleur;
    // Only gras cards get a faint tint (alpha 30). Other cards use the theme surface, so their
    // alpha-0 fill is never used.
    fond.setAlpha(gras ? 30 : 0);
    QColor bord = couleur;
    // A gras card has a near-opaque border (alpha 200) that is 2px wide. Other cards have a 1px
    // border at alpha 90.
    bord.setAlpha(gras ? 200 : 90);
    SuiviTheme::feuille(f, [=](const AppTheme &t) {
        return u"#kpi { background: %1; border: %2px solid %3; border-radius: 8px; }"_s.arg(
            gras ? fond.name(QColor::HexArgb) : t.surface.name(), gras ? u"2"_s : u"1"_s,
            bord.name(QColor::HexArgb));
    });
    // The figure's hue in the theme's shade, so that it reads on the card.
    auto *l = new QLabel(libelle);
    SuiviTheme::feuille(l, [=](const AppTheme &t) {
        return u"color: %1; font-size: %2pt;"_s.arg(Contraste::encre(t, couleur).name(),
                                                    xl ? u"14"_s : u"12"_s);
    });
    auto *v = new QLabel(Formatters::montant(valeur));
    v->setObjectName(u"valeur"_s);
    // Value sizes: 18pt for xl, 15pt for gras, 13pt otherwise.
    const int taille = xl ? 18 : (gras ? 15 : 13);
    SuiviTheme::feuille(v, [=](const AppTheme &t) {
        return u"color: %1; font-size: %2pt; font-weight: bold;"_s.arg(
            Contraste::encre(t, couleur).name(), QString::number(taille));
    });
    // Tight around its text: the whole set of figures fits a laptop's window.
    if (grand) {
        auto *c = new QVBoxLayout(f);
        c->setContentsMargins(10, 5, 10, 5);
        l->setWordWrap(true);
        c->addWidget(l);
        c->addWidget(v);
    } else {
        auto *c = new QHBoxLayout(f);
        c->setContentsMargins(12, 4, 12, 4);
        c->addWidget(l, 1);
        c->addWidget(v);
    }
    return f;
}

QLabel *entete(const QString &texte, const QColor &couleur) {
    auto *l = new QLabel(texte);
    SuiviTheme::feuille(l, [couleur](const AppTheme &t) {
        return u"color: %1; font-weight: bold; letter-spacing: 1px;"_s.arg(
            Contraste::encre(t, couleur).name());
    });
    return l;
}

QToolButton *boutonActualiser(QWidget *parent) {
    // The parent takes ownership of the button. It is created separately in the global view and in
    // the action bar, and each copy is wired to a different reload.
    auto *b = new QToolButton(parent);
    b->setObjectName(u"actualiser"_s);
    b->setToolTip(u"Actualiser"_s);
    b->setIcon(MaterialIcons::icone(u"refresh"_s, MaterialIcons::Teinte::Accent, 22));
    b->setAutoRaise(true);
    return b;
}

} // namespace

EnCoursTab::EnCoursTab(CaisseService &service, ParametresService &parametres, AuthService &auth,
                       QWidget *parent)
    : QWidget(parent), _service(service), _paramService(parametres), _auth(auth), _document(this),
      _zone(new QVBoxLayout(this)) {
    setObjectName(u"EnCoursTab"_s);
    _zone->setContentsMargins(0, 0, 0, 0);
    // The default behaviours for the closing dialog and for confirmations are stored in members.
    // _faireLArret and _libererCaisse call them through those members, so they can be replaced.
    ouvrirDialogArret = [](DialogArret &d) { d.exec(); };
    confirmer = [this](const DialogConfirmation::Question &q) {
        return DialogConfirmation::demander(this, q);
    };
    // After a closing, not printing is "Ignorer": the closing is stored either way.
    _document.choisir = [this](const QString &texte, const QString &titre) {
        return DialogChoixImpression::demander(this, texte, titre, u"Ignorer"_s);
    };
    // A register tied to the user is loaded at once. Otherwise the list of active registers is
    // read first, because the global view needs it.
    _caisseUtilisateurId = _auth.caisseId();
    if (_caisseUtilisateurId)
        _charger();
    else
        _chargerCaissesActives();
}

EnCoursTab::~EnCoursTab() {
    // Leaving the tab or the page gives back a lock that was taken here and not closed.
    if (_caisseBloquee)
        _service.debloquerCaisse(*_caisseBloquee);
}

std::optional<int> EnCoursTab::caisse() const {
    // The user's own register takes precedence over one picked in the global view.
    return _caisseUtilisateurId ? _caisseUtilisateurId : _caisseChoisieId;
}

bool EnCoursTab::bloqueeParMoi() const {
    // This is false when nothing is locked, even while no register is selected.
    return _caisseBloquee && _caisseBloquee == caisse();
}

bool EnCoursTab::estGestionnaire() const {
    // The role is trimmed and compared case-insensitively. A missing role becomes an empty string
    // and never grants manager rights.
    const QString r = _auth.role().value_or(QString()).trimmed().toLower();
    return r == u"super_admin"_s || r == u"admin"_s || r == u"gerant"_s;
}

void EnCoursTab::_charger() {
    const std::optional<int> id = caisse();
    // With no register selected, the global view is loaded instead.
    if (!id) {
        _chargerVueGlobale();
        return;
    }
    _chargement = true;
    // The first call shows "Chargement…" before the blocking service calls. The second call shows
    // their result.
    afficher();
    const Reponse<CaisseArretData> totaux = _service.getCaisseArret(*id);
    // When the read fails, empty totals lead afficher to the error view, and the message is kept
    // so that view can show the reason.
    _totaux = totaux.valeur;
    _echecTotaux = totaux.message;
    _verrouAutre.clear();
    // The message about another station's lock is only fetched when this tab does not hold the
    // lock itself. Otherwise the tab's own lock would be reported as someone else's.
    if (!bloqueeParMoi())
        _verrouAutre = _service.caisseVerrouilleeMessage(*id).value_or(QString());
    _chargement = false;
    afficher();
}

void EnCoursTab::_chargerCaissesActives() {
    _caissesActives.clear();
    const auto lues = _paramService.getCaisses();
    for (const Caisse &c : lues.ouVide())
        if (c.actif)
            _caissesActives.append(c);
    // The failure message is kept so the global view can tell a failed read from an empty list.
    _echecCaisses = lues.message;
    // With no register selected, this ends in the global view.
    _charger();
}

void EnCoursTab::_chargerVueGlobale() {
    // With no active registers, no service calls are made. The view shows the empty or failure
    // text.
    if (_caissesActives.isEmpty()) {
        afficher();
        return;
    }
    _chargementVueGlobale = true;
    afficher();
    // Results are gathered into local maps and assigned at the end, so registers that have
    // disappeared leave no stale entries. A register with no lock message is left out of verrous,
    // and vueGlobale's contains() relies on that.
    QMap<int, Reponse<CaisseArretData>> totaux;
    QMap<int, QString> verrous;
    for (const Caisse &c : _caissesActives) {
        totaux.insert(c.id, _service.getCaisseArret(c.id));
        if (const auto m = _service.caisseVerrouilleeMessage(c.id))
            verrous.insert(c.id, *m);
    }
    _totauxParCaisse = totaux;
    _verrousParCaisse = verrous;
    _chargementVueGlobale = false;
    afficher();
}

void EnCoursTab::_selectionnerCaisse(std::optional<int> id) {
    // The lock belongs to the register it was taken on: leaving that register gives it back.
    if (_caisseBloquee && _caisseBloquee != id)
        _debloquerCaisse();
    _caisseChoisieId = id;
    // Clearing the totals matters when returning to the global view. _charger then never reads new
    // totals, and old figures would otherwise stay behind for the next selection.
    _totaux.reset();
    _charger();
}

QString EnCoursTab::_nomCaisseAffichee() const {
    if (_caisseUtilisateurId) {
        const QString nom = _auth.caisseNom().value_or(QString());
        // When no name is known, the text reads "actuelle". The lock button then says "Bloquer
        // actuelle".
        return nom.isEmpty() ? u"actuelle"_s : nom;
    }
    for (const Caisse &c : _caissesActives)
        if (c.id == _caisseChoisieId)
            return c.nom;
    return u"actuelle"_s;
}

void EnCoursTab::_bloquerCaisse() {
    const std::optional<int> id = caisse();
    // _blocageEnCours blocks repeated clicks while the request runs. afficher shows it as a busy
    // button.
    if (!id || _blocageEnCours)
        return;
    _blocageEnCours = true;
    afficher();
    const Resultat r = _service.bloquerCaisse(*id);
    if (r.success) {
        // The lock is recorded before reloading, so _charger sees bloqueeParMoi() and skips the
        // "locked by another station" message.
        _caisseBloquee = id;
        _charger();
        _blocageEnCours = false;
        afficher();
        return;
    }
    _blocageEnCours = false;
    afficher();
    SnackBar::erreur(this,
                     r.message.isEmpty() ? u"Impossible de bloquer cette caisse."_s : r.message);
}

void EnCoursTab::_debloquerCaisse() {
    if (!_caisseBloquee)
        return;
    const Resultat r = _service.debloquerCaisse(*_caisseBloquee);
    // The local lock is forgotten even when the service call fails. The failure is only reported.
    _caisseBloquee.reset();
    afficher();
    if (!r.success)
        SnackBar::erreur(this, r.message);
}

void EnCoursTab::_libererCaisse(int caisseId) {
    const QString verrou = _verrousParCaisse.value(caisseId);
    // The confirmation text starts with the lock message of that register, as read by the last
    // global load.
    if (!confirmer({u"Libérer cette caisse ?"_s,
                    verrou + u"\nLe blocage sera levé : l'arrêt en cours sur l'autre poste ne "
                             "pourra plus être enregistré."_s,
                    u"Annuler"_s, u"Libérer"_s, DialogConfirmation::Ton::Danger}))
        return;
    const Resultat r = _service.forcerDeblocageCaisse(caisseId);
    if (!r.success) {
        SnackBar::erreur(this, r.message.isEmpty() ? u"Erreur."_s : r.message);
        return;
    }
    SnackBar::succes(this, u"Caisse débloquée."_s);
    // Only the global view is reloaded. The register list itself is not read again.
    _chargerVueGlobale();
}

void EnCoursTab::_faireLArret() {
    const std::optional<int> id = caisse();
    // The action buttons already require loaded totals and this tab's lock. The guard repeats
    // those conditions, so a late call does nothing.
    if (!id || !_totaux || !bloqueeParMoi())
        return;
    DialogArret dialogue(*_totaux, _service, _auth, *id, _nomCaisseAffichee(), this);
    dialogue.apresEnregistrement = [] { SauvegardeCloud::notifierArretCaisse(); };
    ouvrirDialogArret(dialogue);
    // An empty snapshot means the dialog closed without storing anything, so the lock is still
    // held and nothing changes.
    if (!dialogue.snapshot())
        return;
    // Storing the closing released the lock.
    _caisseBloquee.reset();
    const ArretSnapshot snapshot = *dialogue.snapshot();
    _charger();
    SnackBar::afficher(this, u"Arret de caisse enregistre"_s, kTeal, 4000);
    // Printing comes after the reload and the notice. The tab already shows the new empty period
    // while the print choice is asked.
    _imprimerArret(snapshot);
}

void EnCoursTab::_imprimerArret(const ArretSnapshot &snapshot) {
    const std::optional<ConfigCave> cave = ConfigImpression::lue(this, _paramService.lireConfig());
    // When no printing configuration is read, the closing stays stored and nothing is printed.
    if (!cave)
        return;
    _document.imprimerOuApercu(ImpressionArrets::arret(snapshot, *cave),
                               u"Arrêt du "_s + snapshot.date.toString(u"dd/MM/yyyy HH:mm"_s),
                               u"Impression arrêt"_s);
}

void EnCoursTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The content is rebuilt only when crossing the 700px width threshold, or in the global view
    // when the column count changes. Other resizes only lay out what already exists.
    const bool large = event->size().width() >= 700;
    const int colonnes = colonnesCartes(event->size().width());
    if (large != _large || (!caisse() && colonnes != _colonnes)) {
        _large = large;
        _colonnes = colonnes;
        afficher();
    }
}

int EnCoursTab::colonnesCartes(int largeurOnglet) const {
    // This subtracts the 16px left and right margins of the global view, and adds one gap because
    // n cards need only n-1 gaps. For example, at a width of 1000 with 280px cards:
    // (1000-32+12)/(280+12) = 980/292 = 3 columns. Narrow widths give 0, which qMax raises to 1.
    return qMax(1, (largeurOnglet - 32 + kEcart) / (qMax(_largeurCarte, kLargeurCarte) + kEcart));
}

void EnCoursTab::afficher() {
    // Out of sight at once: a dialog opened right after still shows the page behind it.
    if (_contenu) {
        _zone->removeWidget(_contenu);
        _contenu->hide();
        // deleteLater rather than delete, because afficher often runs from a click on a button
        // inside the old content, such as Reessayer or Actualiser. Deleting the sender during its
        // own signal would be unsafe.
        _contenu->deleteLater();
    }
    _contenu = nullptr;
    // The order of the checks matters: no register means the global view, then loading, then
    // failure, then the figures. vueCaisse dereferences _totaux, so it is only reached once they
    // exist.
    if (!caisse()) {
        _contenu = vueGlobale();
    } else if (_chargement) {
        auto *l = new QLabel(u"Chargement…"_s);
        l->setAlignment(Qt::AlignCenter);
        _contenu = l;
    } else if (!_totaux) {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        l->addStretch();
        auto *icone = new QLabel;
        SuiviTheme::image(icone, [=](const AppTheme &) {
            return MaterialIcons::pixmap(u"error_outline"_s, AppTheme::current().error, 48);
        });
        icone->setAlignment(Qt::AlignCenter);
        auto *texte = new QLabel(u"Impossible de charger les donnees"_s);
        texte->setAlignment(Qt::AlignCenter);
        // Why: a missing table is not a lost server.
        auto *raison = new QLabel(_echecTotaux);
        raison->setObjectName(u"raisonEchec"_s);
        raison->setAlignment(Qt::AlignCenter);
        raison->setWordWrap(true);
        raison->setVisible(!_echecTotaux.isEmpty());
        SuiviTheme::feuille(
            raison, [](const AppTheme &t) { return u"color: %1;"_s.arg(t.textMuted.name()); });
        auto *b = new QPushButton(u"Reessayer"_s);
        b->setObjectName(u"reessayer"_s);
        // Reessayer reloads the same register, because the selection is kept.
        connect(b, &QPushButton::clicked, this, &EnCoursTab::_charger);
        l->addWidget(icone);
        l->addWidget(texte);
        l->addWidget(raison);
        l->addWidget(b, 0, Qt::AlignHCenter);
        l->addStretch();
        _contenu = w;
    } else {
        _contenu = vueCaisse();
    }
    _zone->addWidget(_contenu);
}

QWidget *EnCoursTab::vueGlobale() {
    auto *w = new QWidget;
    w->setObjectName(u"vueGlobale"_s);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(16, 16, 16, 16);
    l->setSpacing(12);
    auto *tete = new QHBoxLayout;
    auto *titre =
        new QLabel(u"Vue globale — choisissez une caisse pour la consulter ou l'arrêter"_s);
    titre->setWordWrap(true);
    titre->setStyleSheet(u"font-weight: 600; font-size: 11pt;"_s);
    tete->addWidget(titre, 1);
    QToolButton *actualiser = boutonActualiser(w);
    connect(actualiser, &QToolButton::clicked, this, &EnCoursTab::_chargerCaissesActives);
    tete->addWidget(actualiser);
    l->addLayout(tete);

    if (_chargementVueGlobale) {
        // While the global view loads, only the header and the loading text are shown. The
        // register list is not drawn.
        l->addWidget(new QLabel(u"Chargement…"_s), 1, Qt::AlignCenter);
        return w;
    }
    if (_caissesActives.isEmpty()) {
        // Registers that could not be read are not "none": creating one would duplicate it.
        auto *vide = new QLabel(Lecture::vide(
            _echecCaisses,
            u"Aucune caisse active — créez-en une dans Paramètres > Caisse de vente"_s));
        vide->setObjectName(u"aucuneCaisse"_s);
        vide->setAlignment(Qt::AlignCenter);
        SuiviTheme::feuille(
            vide, [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.textMuted.name()); });
        l->addWidget(vide, 1);
        return w;
    }
    auto *defile = new DefilementContenu;
    auto *grille = new QWidget;
    auto *g = new QGridLayout(grille);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(kEcart);
    QList<BoutonCarte *> cartes;
    for (const Caisse &c : _caissesActives) {
        auto *carte = new BoutonCarte;
        carte->setObjectName(u"carteCaisse_%1"_s.arg(c.id));
        carte->setMinimumHeight(130);
        carte->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        SuiviTheme::feuille(carte, [=](const AppTheme &t) {
            return u"QPushButton { background: %1; border: 1px solid %2; "
                   "border-radius: 10px; text-align: left; }"
                   "QPushButton:hover { border-color: %3; }"_s.arg(
                       t.surface.name(), t.border.name(), t.accent.name());
        });
        auto *cl = new QVBoxLayout(carte);
        cl->setContentsMargins(14, 10, 14, 10);
        cl->setSpacing(2);
        auto *nom = new QLabel;
        nom->setText(u"<b>%1</b>"_s.arg(c.nom.toHtmlEscaped()));
        auto *ligneNom = new QHBoxLayout;
        auto *icone = new QLabel;
        SuiviTheme::image(icone, [=](const AppTheme &t) {
            return MaterialIcons::pixmap(u"point_of_sale"_s, t.accent, 22);
        });
        ligneNom->addWidget(icone);
        ligneNom->addWidget(nom, 1);
        cl->addLayout(ligneNom);
        const Reponse<CaisseArretData> d =
            _totauxParCaisse.value(c.id, Reponse<CaisseArretData>::echec(QString()));
        if (!d) {
            auto *x = new QLabel(u"Indisponible"_s);
            x->setToolTip(d.message);
            SuiviTheme::feuille(
                x, [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.error.name()); });
            cl->addWidget(x);
        } else {
            auto *a = new QLabel(u"Net espèces attendu"_s);
            SuiviTheme::feuille(a, [=](const AppTheme &t) {
                return u"color: %1; font-size: 9pt;"_s.arg(t.textMuted.name());
            });
            auto *v = new QLabel(Formatters::montant(d->netEspeces()));
            SuiviTheme::feuille(v, [](const AppTheme &t) {
                return u"color: %1; font-weight: bold; font-size: 13pt;"_s.arg(
                    Contraste::encre(t, kVertFonce).name());
            });
            auto *n = new QLabel(QString::number(d->nbTransactions) + u" transaction(s)"_s);
            SuiviTheme::feuille(n, [=](const AppTheme &t) {
                return u"color: %1; font-size: 9pt;"_s.arg(t.textMuted.name());
            });
            cl->addWidget(a);
            cl->addWidget(v);
            cl->addWidget(n);
        }
        if (_verrousParCaisse.contains(c.id)) {
            auto *ligne = new QHBoxLayout;
            auto *b = new QLabel(u"Bloquée"_s);
            b->setObjectName(u"bloquee"_s);
            b->setToolTip(_verrousParCaisse.value(c.id));
            SuiviTheme::feuille(b, [=](const AppTheme &t) {
                return u"color: %1; font-weight: bold;"_s.arg(t.warning.name());
            });
            ligne->addWidget(b, 1);
            // Only managers can force a lock open. Others just see "Bloquée", with the lock
            // message as a tooltip.
            if (estGestionnaire()) {
                auto *liberer = new QPushButton(u"Libérer"_s);
                liberer->setObjectName(u"liberer_%1"_s.arg(c.id));
                liberer->setProperty("variant", "text");
                const int id = c.id;
                connect(liberer, &QPushButton::clicked, this, [this, id] { _libererCaisse(id); });
                ligne->addWidget(liberer);
            }
            cl->addLayout(ligne);
        }
        for (QLabel *lab : carte->findChildren<QLabel *>())
            lab->setAttribute(Qt::WA_TransparentForMouseEvents);
        const int id = c.id;
        connect(carte, &QPushButton::clicked, this, [this, id] { _selectionnerCaisse(id); });
        cartes << carte;
    }
    // Every card as wide as the widest content, so that the rows line up and nothing is cut;
    // the style sheets' fonts count, hence the polish before measuring.
    int largeur = kLargeurCarte;
    for (BoutonCarte *carte : cartes) {
        carte->ensurePolished();
        largeur = qMax(largeur, carte->sizeHint().width());
    }
    _largeurCarte = largeur;
    // This uses the tab's width at build time. On the first build that width can be small and give
    // one column, and resizeEvent rebuilds when the count changes.
    const int colonnes = colonnesCartes(width());
    for (int i = 0; i < cartes.size(); ++i) {
        cartes.at(i)->setFixedWidth(largeur);
        // Cards are placed row by row. With 3 columns, card 4 lands in row 1, column 1.
        g->addWidget(cartes.at(i), i / colonnes, i % colonnes);
    }
    // An empty row and column after the cards take up the spare space, so the fixed-width cards
    // stay packed at the top left.
    g->setRowStretch(g->rowCount(), 1);
    for (int c = 0; c < colonnes; ++c)
        g->setColumnStretch(c, 0);
    g->setColumnStretch(colonnes, 1);
    defile->setWidget(grille);
    l->addWidget(defile, 1);
    return w;
}

QWidget *EnCoursTab::vueCaisse() {
    auto *defile = new DefilementContenu;
    defile->setObjectName(u"vueCaisse"_s);
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(16, 10, 16, 10);
    l->setSpacing(10);
    // The way back to the global view exists only when the register was chosen there. A user tied
    // to a register cannot leave it.
    if (!_caisseUtilisateurId) {
        auto *retour = new QHBoxLayout;
        auto *b = new QPushButton(
            MaterialIcons::icone(u"arrow_back"_s, MaterialIcons::Teinte::Accent), u"Vue globale"_s);
        b->setObjectName(u"vueGlobaleBouton"_s);
        b->setProperty("variant", "text");
        connect(b, &QPushButton::clicked, this, [this] { _selectionnerCaisse(std::nullopt); });
        retour->addWidget(b);
        retour->addWidget(new QLabel(u"— "_s + _nomCaisseAffichee()));
        retour->addStretch();
        l->addLayout(retour);
    }
    l->addWidget(barreActions());
    auto *centre = new QHBoxLayout;
    QWidget *figures = chiffres();
    figures->setMaximumWidth(1000);
    centre->addWidget(figures, 1);
    l->addLayout(centre);
    l->addStretch();
    defile->setWidget(w);
    return defile;
}

QWidget *EnCoursTab::barreActions() {
    const AppTheme &t = AppTheme::current();
    auto *barre = new QFrame;
    barre->setObjectName(u"barreActions"_s);
    SuiviTheme::feuille(barre, [=](const AppTheme &t) {
        return u"#barreActions { background: %1; border: 1px solid %2; "
               "border-radius: 8px; }"_s.arg(t.surface.name(), t.border.name());
    });
    auto *infos = new QHBoxLayout;
    auto *horloge = new QLabel;
    SuiviTheme::image(horloge, [=](const AppTheme &t) {
        return MaterialIcons::pixmap(u"schedule"_s, t.accent, 22);
    });
    infos->addWidget(horloge);
    auto *texte = new QVBoxLayout;
    texte->setSpacing(0);
    const QString depuis =
        _totaux->createdAt.date().year() > 2009
            ? u"Depuis le "_s + _totaux->createdAt.toString(u"dd/MM/yyyy HH:mm"_s)
            : u"Aucun arrêt précédent — depuis le debut"_s;
    auto *l1 = new QLabel(depuis);
    l1->setObjectName(u"depuis"_s);
    l1->setStyleSheet(u"font-weight: 600;"_s);
    auto *l2 =
        new QLabel(QString::number(_totaux->nbTransactions) + u" transaction(s) en attente"_s);
    l2->setObjectName(u"enAttente"_s);
    SuiviTheme::feuille(l2,
                        [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.textMuted.name()); });
    texte->addWidget(l1);
    texte->addWidget(l2);
    if (!_verrouAutre.isEmpty()) {
        auto *v = new QLabel(_verrouAutre);
        v->setObjectName(u"verrouAutre"_s);
        v->setWordWrap(true);
        SuiviTheme::feuille(
            v, [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.warning.name()); });
        texte->addWidget(v);
    }
    infos->addLayout(texte, 1);

    QList<QWidget *> boutons;
    // Without the CaisseArret sub-right, the bar shows only the information and the refresh
    // button.
    if (_auth.hasSousAccess(SousDroit::CaisseArret)) {
        // Locking comes first. Cancelling the lock and closing are offered only once this tab
        // holds the lock.
        if (!bloqueeParMoi()) {
            auto *b = new BusyButton(u"Bloquer "_s + _nomCaisseAffichee(),
                                     MaterialIcons::icone(u"lock"_s, Qt::white, 18));
            b->setObjectName(u"bloquer"_s);
            b->setBusy(_blocageEnCours, u"Blocage..."_s);
            connect(b, &QPushButton::clicked, this, &EnCoursTab::_bloquerCaisse);
            boutons << b;
        } else {
            auto *d = new QPushButton(MaterialIcons::icone(u"lock_open"_s, t.error, 18),
                                      u"Annuler le blocage"_s);
            d->setObjectName(u"annulerBlocage"_s);
            d->setProperty("variant", "outlined");
            SuiviTheme::feuille(d, [=](const AppTheme &t) {
                return u"QPushButton { color: %1; border: 1px solid %1; }"_s.arg(t.error.name());
            });
            connect(d, &QPushButton::clicked, this, &EnCoursTab::_debloquerCaisse);
            auto *f =
                new QPushButton(MaterialIcons::icone(u"lock"_s, Qt::white, 18), u"Faire l'arret"_s);
            f->setObjectName(u"faireArret"_s);
            // Any money moved in the period can be closed, not only sales and payments.
            f->setEnabled(_totaux->aDesMouvements());
            connect(f, &QPushButton::clicked, this, &EnCoursTab::_faireLArret);
            boutons << d << f;
        }
    }
    QToolButton *actualiser = boutonActualiser(barre);
    connect(actualiser, &QToolButton::clicked, this, &EnCoursTab::_charger);

    auto *racine = new QVBoxLayout(barre);
    racine->setContentsMargins(12, 10, 12, 10);
    racine->setSpacing(8);
    // When wide, everything sits on one row. When narrow, the refresh button ends the information
    // row and the action buttons move to a second row.
    if (_large) {
        auto *ligne = new QHBoxLayout;
        ligne->addLayout(infos, 1);
        for (QWidget *b : boutons)
            ligne->addWidget(b);
        ligne->addWidget(actualiser);
        racine->addLayout(ligne);
    } else {
        infos->addWidget(actualiser);
        racine->addLayout(infos);
        if (!boutons.isEmpty()) {
            auto *ligne = new QHBoxLayout;
            ligne->setSpacing(8);
            for (QWidget *b : boutons)
                ligne->addWidget(b);
            ligne->addStretch();
            racine->addLayout(ligne);
        }
    }
    return barre;
}

QWidget *EnCoursTab::chiffres() {
    // This relies on _totaux being set, which afficher guarantees before it calls vueCaisse.
    const CaisseArretData &d = *_totaux;
    auto *w = new QWidget;
    w->setObjectName(u"chiffres"_s);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    auto *haut = new QHBoxLayout;
    haut->setSpacing(8);
    // The cash card adds every cash part: cash folios, cash payments, cash packaging sales and
    // account deposits.
    haut->addWidget(kpiCard(u"Especes"_s, kVertFonce,
                            d.folioEspeces + d.versementsEspeces + d.venteEmbEspeces + d.versCompte,
                            true),
                    1);
    haut->addWidget(kpiCard(u"Mobile"_s, kMobile, d.mobile, true), 1);
    haut->addWidget(kpiCard(u"Carte"_s, kCarte, d.carte, true), 1);
    haut->addWidget(kpiCard(u"Virement"_s, kVirement, d.virement, true), 1);
    haut->addWidget(kpiCard(u"Chèque"_s, kCheque, d.cheque, true), 1);
    l->addLayout(haut);

    auto *colonnes = new QHBoxLayout;
    colonnes->setSpacing(16);
    auto *e = new QVBoxLayout;
    e->setSpacing(4);
    e->addWidget(entete(u"ENTREES"_s, kVert));
    // As in the closing summary, Ventes and Versements are shown net of consignation and packaging
    // payments, which have their own cards.
    e->addWidget(kpiCard(u"Ventes"_s, kVert, d.ventes - d.consignation));
    e->addWidget(kpiCard(u"Consignation"_s, kCheque, d.consignation));
    e->addWidget(
        kpiCard(u"Versements"_s, QColor(0x38, 0x8E, 0x3C), d.versements - d.paiementEmballage));
    e->addWidget(kpiCard(u"Pmt Emballage"_s, kCheque, d.paiementEmballage));
    e->addWidget(kpiCard(u"Vente emballages"_s, kTeal, d.venteEmballage));
    e->addWidget(kpiCard(u"Vers. Compte"_s, QColor(0x00, 0x83, 0x8F), d.versCompte));
    e->addStretch();
    auto *s = new QVBoxLayout;
    s->setSpacing(4);
    s->addWidget(entete(u"SORTIES"_s, kRouge));
    s->addWidget(kpiCard(u"Déconsignation"_s, QColor(0xE6, 0x4A, 0x19), d.consigneRendue));
    s->addWidget(kpiCard(u"Avoirs affinité"_s, QColor(0x7B, 0x1F, 0xA2), d.avoirAffinite));
    s->addWidget(kpiCard(u"Retours"_s, QColor(0xF5, 0x7C, 0x00), d.retoursTotal));
    s->addWidget(kpiCard(u"Dep. caisse"_s, kRouge, d.depensesCaisse));
    s->addStretch();
    colonnes->addLayout(e, 1);
    colonnes->addLayout(s, 1);
    l->addLayout(colonnes);

    auto *trait = new QFrame;
    trait->setFrameShape(QFrame::HLine);
    SuiviTheme::feuille(trait, [=](const AppTheme &) {
        return u"color: %1;"_s.arg(AppTheme::current().border.name());
    });
    l->addWidget(trait);
    auto *totaux = new QHBoxLayout;
    totaux->setSpacing(16);
    // The totals use the gross sales and payments, so the cards in each column above add up to
    // these totals.
    totaux->addWidget(kpiCard(u"Total Entree"_s, kVertFonce,
                              d.ventes + d.versements + d.venteEmballage + d.versCompte, false,
                              true),
                      1);
    totaux->addWidget(
        kpiCard(u"Total Sortie"_s, kRouge,
                d.consigneRendue + d.avoirAffinite + d.retoursTotal + d.depensesCaisse, false,
                true),
        1);
    l->addLayout(totaux);
    // The final net comes from netSystemeGlobal and is shown on the largest, tinted card.
    l->addWidget(kpiCard(u"NET SYSTEME"_s, kTeal, d.netSystemeGlobal(), false, true, true));
    return w;
}
