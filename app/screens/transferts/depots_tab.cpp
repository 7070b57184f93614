/*
 * Shows the list of depots with a text search and an optional view of deactivated ones, read
 * through the transfer service. _charger reads the whole list, then afficher rebuilds every row
 * from the filtered copy and picks one of three pages: loading, rows, or a message. Each row gets
 * edit and enable/disable buttons according to the user's sub-rights. Each change that succeeds
 * shows a snack bar and reads the list again.
 */
#include "depots_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/lecture.h"
#include "core/widgets/label_elide.h"
#include "core/widgets/snack_bar.h"
#include "dialog_depot.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/transferts/transfert_service.h"
#include "transfert_commun.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QColor kBleuFonce(0x1A, 0x3A, 0x5C);
const QColor kVertFonce(0x2E, 0x7D, 0x32);
const QColor kGris(0x75, 0x75, 0x75);
const QColor kRouge(0xD3, 0x2F, 0x2F);

// Widths of the header and of the rows, so that they stay aligned.
constexpr int kStatut = 80;
constexpr int kBoutons = 90;

// Expects six cells in this order: four text cells stretched 3:2:2:2, a status cell of fixed width
// centred, and a buttons cell of fixed width. The header and every row go through this function,
// which keeps their columns aligned.
void colonnesDepot(QHBoxLayout *l, const QList<QWidget *> &cellules) {
    const int parts[] = {3, 2, 2, 2};
    for (int i = 0; i < 4; ++i)
        l->addWidget(cellules[i], parts[i]);
    cellules[4]->setFixedWidth(kStatut);
    l->addWidget(cellules[4], 0, Qt::AlignCenter);
    cellules[5]->setFixedWidth(kBoutons);
    l->addWidget(cellules[5]);
}

// The background is the text colour at 10% opacity, built from its red, green and blue parts.
QLabel *badgeActif(bool actif) {
    const QColor c = actif ? kVertFonce : kGris;
    auto *b = new QLabel(actif ? u"Actif"_s : u"Désactivé"_s);
    b->setObjectName(u"badgeActif"_s);
    b->setAlignment(Qt::AlignCenter);
    b->setStyleSheet(u"QLabel { color: %1; background: rgba(%2,%3,%4,0.1); border-radius: 4px; "
                     "padding: 2px 6px; font-size: 10pt; }"_s.arg(c.name())
                         .arg(c.red())
                         .arg(c.green())
                         .arg(c.blue()));
    return b;
}

} // namespace

DepotsTab::DepotsTab(TransfertService &service, AuthService &auth, QWidget *parent)
    : QWidget(parent), _service(service), _auth(auth), _recherche(new QLineEdit),
      _afficherInactifs(new QCheckBox(u"Afficher les dépôts désactivés"_s)),
      _nouveau(new QPushButton(u"Nouveau dépôt"_s)), _zone(new QStackedWidget), _liste(new QWidget),
      _lignes(new QVBoxLayout(_liste)), _vide(new QLabel), _pied(new QLabel) {
    setObjectName(u"DepotsTab"_s);
    const AppTheme &t = AppTheme::current();
    // Both hooks default to modal dialogs and can be replaced before use.
    confirmer = [this](const DialogConfirmation::Question &q) {
        return DialogConfirmation::demander(this, q);
    };
    executer = [](QDialog &d) { return d.exec(); };

    auto *contenu = new QWidget;
    auto *colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    // The title bar's refresh action reads the whole list again.
    colonne->addWidget(barreTitreTransfert(u"Dépôts et caves"_s, [this] { _charger(); }));

    auto *outils = new QHBoxLayout;
    outils->setContentsMargins(16, 12, 16, 12);
    _recherche->setObjectName(u"recherche"_s);
    // The field takes the room the bar has, up to a width that shows its hint whole.
    _recherche->setMinimumWidth(260);
    _recherche->setMaximumWidth(420);
    _recherche->setPlaceholderText(u"Rechercher un dépôt, une ville…"_s);
    _recherche->addAction(MaterialIcons::icone(u"search"_s, t.textMuted, 18),
                          QLineEdit::LeadingPosition);
    // Typing and ticking only re-filter the list already read; neither reads from the service
    // again.
    connect(_recherche, &QLineEdit::textChanged, this, &DepotsTab::afficher);
    _afficherInactifs->setObjectName(u"afficherInactifs"_s);
    connect(_afficherInactifs, &QCheckBox::toggled, this, &DepotsTab::afficher);
    _nouveau->setObjectName(u"nouveauDepot"_s);
    SuiviTheme::icone(_nouveau, [=](const AppTheme &t) {
        return MaterialIcons::icone(u"add"_s, t.onPrimary, 18);
    });
    connect(_nouveau, &QPushButton::clicked, this, [this] { _ouvrirFormulaire(); });
    outils->addWidget(_recherche, 1);
    outils->addSpacing(16);
    outils->addWidget(_afficherInactifs);
    outils->addStretch();
    outils->addSpacing(16);
    outils->addWidget(_nouveau);
    colonne->addLayout(outils);

    auto *entete = new QFrame;
    entete->setObjectName(u"enteteDepots"_s);
    SuiviTheme::feuille(entete, [=](const AppTheme &t) {
        return u"#enteteDepots { background: %1; } QLabel { font-weight: 600; }"_s.arg(
            t.background.name());
    });
    auto *le = new QHBoxLayout(entete);
    le->setContentsMargins(16, 8, 16, 8);
    auto *statut = new QLabel(u"Statut"_s);
    statut->setAlignment(Qt::AlignCenter);
    colonnesDepot(le,
                  {new QLabel(u"Nom du dépôt / de la cave"_s), new QLabel(u"Ville"_s),
                   new QLabel(u"Téléphone"_s), new QLabel(u"Responsable"_s), statut, new QWidget});
    colonne->addWidget(entete);

    // The pages must stay in this order, because afficher selects them by index: 0 loading, 1
    // rows, 2 message.
    _zone->addWidget(pageChargementTransfert());
    auto *defilement = new QScrollArea;
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    _lignes->setContentsMargins(0, 0, 0, 0);
    _lignes->setSpacing(0);
    defilement->setWidget(_liste);
    _zone->addWidget(defilement);
    _vide->setObjectName(u"vide"_s);
    _vide->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_vide, [=](const AppTheme &t) {
        return u"font-style: italic; color: %1;"_s.arg(t.textMuted.name());
    });
    _zone->addWidget(_vide);
    colonne->addWidget(_zone, 1);

    _pied->setObjectName(u"pied"_s);
    _pied->setContentsMargins(16, 10, 16, 10);
    _pied->setProperty("role", u"muted"_s);
    colonne->addWidget(_pied);

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(new CarteTransfert(contenu, 1000, 1300));
    _charger();
}

void DepotsTab::_snack(const QString &message, bool erreur) {
    if (erreur)
        SnackBar::erreur(this, message);
    else
        SnackBar::afficher(this, message, kBleuFonce);
}

// Shows the loading page before the read, then renders again. On a failed read the earlier list is
// kept and the failure is both shown as a snack bar and stored for the empty page and the footer.
void DepotsTab::_charger() {
    _loading = true;
    afficher();
    const Reponse<QList<Depot>> r = _service.getDepots(true);
    _loading = false;
    _echecLecture = r.message;
    if (r.ok())
        _depots = *r.valeur;
    else
        _snack(_echecLecture, true);
    afficher();
}

// The search ignores case and matches the name, city or manager but not the phone. For example,
// "lyon" matches a city written "Lyon". Inactive depots are dropped unless the checkbox is ticked.
QList<Depot> DepotsTab::_filtres() const {
    const QString q = _recherche->text().trimmed().toLower();
    QList<Depot> liste;
    for (const Depot &d : _depots) {
        if (!_afficherInactifs->isChecked() && !d.actif)
            continue;
        if (!q.isEmpty() && !d.nom.toLower().contains(q) && !d.ville.toLower().contains(q) &&
            !d.responsable.toLower().contains(q))
            continue;
        liste << d;
    }
    return liste;
}

// position only alternates the colour of active rows; an inactive row uses the border tone and
// grey text at any position.
QWidget *DepotsTab::ligne(const Depot &d, int position) {
    const AppTheme &t = AppTheme::current();
    auto *rang = new QFrame;
    rang->setObjectName(u"ligneDepot"_s);
    rang->setProperty("depotId", d.id);
    rang->setFixedHeight(44);
    const QColor fond = !d.actif ? t.border.lighter(110)
                        : position % 2 == 0
                            ? t.surface
                            : (t.isDark ? t.surface.lighter(115) : QColor(0xF7, 0xF8, 0xFA));
    SuiviTheme::feuille(rang, [=](const AppTheme &t) {
        return u"#ligneDepot { background: %1; border-bottom: 1px solid %2; }"_s.arg(
                   fond.name(), t.border.name()) +
               (d.actif ? QString() : u" QLabel { color: %1; }"_s.arg(kGris.name()));
    });
    auto *l = new QHBoxLayout(rang);
    l->setContentsMargins(16, 0, 16, 0);
    QList<QWidget *> cellules;
    for (const QString &texte : {d.nom, d.ville, d.telephone, d.responsable}) {
        auto *c = new LabelElide;
        c->setComplet(texte);
        cellules << c;
    }
    QFont gras = cellules[0]->font();
    gras.setWeight(QFont::DemiBold);
    cellules[0]->setFont(gras);
    cellules << badgeActif(d.actif);

    auto *boutons = new QWidget;
    auto *lb = new QHBoxLayout(boutons);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->addStretch(1);
    // A button is added only for a right the user holds; the cell keeps its fixed width even when
    // it is empty.
    if (_auth.hasSousAccess(SousDroit::TransfertsModifierDepot)) {
        auto *modifier = new QToolButton;
        modifier->setObjectName(u"modifier"_s);
        SuiviTheme::icone(modifier, [=](const AppTheme &t) {
            return MaterialIcons::icone(u"edit"_s, t.primary, 18);
        });
        modifier->setToolTip(u"Modifier"_s);
        // The depot is captured by value, so the button keeps its own copy after _depots is
        // replaced by a reload.
        connect(modifier, &QToolButton::clicked, this, [this, d] { _ouvrirFormulaire(d); });
        lb->addWidget(modifier);
    }
    if (_auth.hasSousAccess(SousDroit::TransfertsActiverDepot)) {
        auto *bascule = new QToolButton;
        bascule->setObjectName(d.actif ? u"desactiver"_s : u"reactiver"_s);
        bascule->setIcon(d.actif ? MaterialIcons::icone(u"block"_s, kRouge, 18)
                                 : MaterialIcons::icone(u"restore"_s, kVertFonce, 18));
        bascule->setToolTip(d.actif ? u"Désactiver"_s : u"Réactiver"_s);
        connect(bascule, &QToolButton::clicked, this, [this, d] { _basculerActif(d); });
        lb->addWidget(bascule);
    }
    cellules << boutons;
    colonnesDepot(l, cellules);
    return rang;
}

void DepotsTab::afficher() {
    // The New button follows the right on every render, even during loading.
    _nouveau->setVisible(_auth.hasSousAccess(SousDroit::TransfertsCreerDepot));
    if (_loading) {
        _zone->setCurrentIndex(0);
        return;
    }
    // Later: a row's own button may be the one that asked for this.
    while (QLayoutItem *item = _lignes->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    const QList<Depot> filtres = _filtres();
    int position = 0;
    for (const Depot &d : filtres)
        _lignes->addWidget(ligne(d, position++));
    // The stretch keeps the rows at the top; the next rebuild removes it as an item that has no
    // widget.
    _lignes->addStretch(1);
    if (filtres.isEmpty()) {
        // A list never read is not an empty one: it says why it is missing.
        if (_depots.isEmpty() && !_echecLecture.isEmpty())
            _vide->setText(_echecLecture);
        else
            _vide->setText(_depots.isEmpty()
                               ? u"Aucun dépôt — créez les dépôts ou caves vers lesquels vous "
                                 "transférez"_s
                               : u"Aucun dépôt ne correspond à la recherche"_s);
        _zone->setCurrentIndex(2);
    } else {
        _zone->setCurrentIndex(1);
    }
    // Counted over every depot read, not over the filtered rows, so the footer does not change
    // with the search.
    const auto actifs =
        std::count_if(_depots.cbegin(), _depots.cend(), [](const Depot &d) { return d.actif; });
    // Nothing was counted when the last read failed.
    QString pied = Lecture::nombre(_echecLecture, actifs) + u" dépôt(s) actif(s)"_s;
    // With 5 depots of which 3 are active, the footer reads "3 dépôt(s) actif(s)     2
    // désactivé(s)"; the second part is left out when the read failed.
    if (_echecLecture.isEmpty() && actifs < _depots.size())
        pied += u"     "_s + QString::number(_depots.size() - actifs) + u" désactivé(s)"_s;
    _pied->setText(pied);
}

// No depot means creation. The list is read again only when the dialog is accepted.
void DepotsTab::_ouvrirFormulaire(const std::optional<Depot> &depot) {
    DialogDepot dialogue(_service, depot, this);
    if (executer(dialogue) != QDialog::Accepted)
        return;
    _snack(depot ? u"Dépôt modifié"_s : u"Dépôt créé"_s);
    _charger();
}

void DepotsTab::_basculerActif(const Depot &depot) {
    // Only deactivation asks for confirmation; reactivating a depot goes straight to the service.
    if (depot.actif) {
        DialogConfirmation::Question q;
        q.titre = u"Désactiver ce dépôt ?"_s;
        q.texte = u"« "_s + depot.nom +
                  u" » n'apparaîtra plus dans les formulaires de transfert et de réception. "
                  "Les bons déjà enregistrés sont conservés.\n\nIl pourra être réactivé à "
                  "tout moment."_s;
        q.non = u"Non"_s;
        q.oui = u"Oui, désactiver"_s;
        q.ton = DialogConfirmation::Ton::Danger;
        if (!confirmer(q))
            return;
    }
    // On a refusal the message is shown and the list is not read again, so the row keeps its
    // state.
    const Resultat r = _service.setDepotActif(depot.id, !depot.actif);
    if (!r.success) {
        _snack(r.message, true);
        return;
    }
    _snack(depot.actif ? u"Dépôt désactivé"_s : u"Dépôt réactivé"_s);
    _charger();
}
