/*
 * Shows the supplier list, with its search and counters, beside the selected supplier's account,
 * and turns the user's actions into calls on the page's callbacks. `setDonnees` and `selectionner`
 * both end by rebuilding the list rows and then the detail side. Rebuilding the detail ends with
 * `majDisposition`, which `resizeEvent` also calls, so the layout follows both the selection and
 * the width. The detail view is thrown away and built anew on each rebuild, never updated in
 * place. Saving and deleting go through callbacks that reload the page, so the code guards `this`
 * with a `QPointer` before it touches the selection afterwards.
 */
#include "screens/fournisseur/fournisseurs_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/theme/texte_riche.h"
#include "core/utils/formatters.h"
#include "core/utils/lecture.h"
#include "core/widgets/etat_vide.h"
#include "screens/fournisseur/detail_fournisseur.h"
#include "screens/fournisseur/dialog_form_fournisseur.h"
#include "screens/fournisseur/elements_fournisseur.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace ElementsFournisseur;

namespace {

// Fixed width of the list panel in the wide layout; row sizes come from it (name elided at 170,
// size hint 250 wide).
constexpr int kLargeurListe = 280;
// Below this width the tab shows one pane at a time, the list or the detail.
constexpr int kLargeurEtroite = 500;

// The second line of a list entry: the debt in red, the packaging still out, or the
// telephone when both are nil.
QString ligneResume(const Fournisseur &f, const AppTheme &t) {
    // Example: a debt of 1500 and 3 packages out gives the red amount, a bullet, then "3 emb." in
    // orange; a zero debt with no packaging gives the escaped telephone.
    const int emb = f.totalEmballagesEnCours();
    QString html;
    if (f.soldeCredit > 0)
        html += TexteRiche::encre(t, kRouge, Formatters::montant(f.soldeCredit).toHtmlEscaped());
    if (f.soldeCredit > 0 && emb > 0)
        html += u"&nbsp;&nbsp;•&nbsp;&nbsp;"_s;
    if (emb > 0)
        html += TexteRiche::encre(t, kOrangeProfond, u"%1 emb."_s.arg(emb));
    if (f.soldeCredit == 0 && emb == 0)
        html += f.telephone.toHtmlEscaped();
    return html;
}

// Builds the widget drawn inside one list row; its object name carries the supplier id so the row
// can be found by name.
QWidget *entree(const Fournisseur &f) {
    auto *w = new QWidget;
    w->setObjectName(u"entree_%1"_s.arg(f.id));
    // Clicks pass through the row widget to the list item underneath, so `itemClicked` fires and
    // selects the supplier.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(10, 6, 8, 6);
    h->addWidget(avatar(f.nom, &AppTheme::primary, 34));
    auto *v = new QVBoxLayout;
    v->setSpacing(1);
    auto *nom = new QLabel;
    nom->setObjectName(u"nom"_s);
    nom->setStyleSheet(u"font-weight: bold;"_s);
    // Elided to leave room for the avatar and the chevron; the tooltip keeps the full name.
    nom->setText(nom->fontMetrics().elidedText(f.nom, Qt::ElideRight, kLargeurListe - 110));
    nom->setToolTip(f.nom);
    auto *resume = new QLabel;
    resume->setObjectName(u"resume"_s);
    resume->setTextFormat(Qt::RichText);
    // The lambda holds its own copy of `f`, so the summary can be rebuilt on a theme change after
    // the row's source list is gone.
    SuiviTheme::texte(resume, [f](const AppTheme &t) { return ligneResume(f, t); });
    SuiviTheme::feuille(resume, [=](const AppTheme &theme) {
        return u"font-size: 11px; color: %1;"_s.arg(theme.textMuted.name());
    });
    v->addWidget(nom);
    v->addWidget(resume);
    h->addLayout(v, 1);
    auto *chevron = new QLabel;
    SuiviTheme::image(chevron, [=](const AppTheme &theme) {
        return MaterialIcons::pixmap(u"chevron_right"_s, theme.textMuted, 18);
    });
    h->addWidget(chevron);
    return w;
}

} // namespace

FournisseursTab::FournisseursTab(const AuthService &auth, RappelsFournisseurs rappels,
                                 QWidget *parent)
    : QWidget(parent), _auth(auth), _rappels(std::move(rappels)) {
    setObjectName(u"FournisseursTab"_s);
    // Defaults run the dialog modally and ask the question over this tab; they stay replaceable
    // after construction.
    executer = [](QDialog &d) { return d.exec(); };
    confirmer = [this](const DialogConfirmation::Question &q) {
        return DialogConfirmation::demander(this, q);
    };

    // Every pane `majDisposition` touches must exist before it runs at the end of this
    // constructor.
    _panneauListe = construireListe();
    _separateur = new QFrame;
    _separateur->setFrameShape(QFrame::VLine);
    SuiviTheme::feuille(_separateur, [=](const AppTheme &theme) {
        return u"color: %1;"_s.arg(theme.border.name());
    });

    // Detail side: the back bar of the narrow layout over the detail or the hint.
    _cote = new QWidget;
    auto *cote = new QVBoxLayout(_cote);
    cote->setContentsMargins(0, 0, 0, 0);
    _barreRetour = new QWidget;
    auto *barre = new QHBoxLayout(_barreRetour);
    auto *retour = new QToolButton;
    retour->setObjectName(u"retour"_s);
    SuiviTheme::icone(retour, [=](const AppTheme &theme) {
        return MaterialIcons::icone(u"arrow_back"_s, theme.text);
    });
    retour->setToolTip(u"Retour"_s);
    // Clearing the selection brings back the hint, or in the narrow layout the list.
    connect(retour, &QToolButton::clicked, this, [this] { selectionner(std::nullopt); });
    _nomRetour = new QLabel;
    _nomRetour->setStyleSheet(u"font-weight: bold;"_s);
    barre->addWidget(retour);
    barre->addWidget(_nomRetour, 1);
    cote->addWidget(_barreRetour);
    _pileDetail = new QStackedWidget;
    _aucuneSelection = new QWidget;
    auto *indice = new QVBoxLayout(_aucuneSelection);
    auto *icone = new QLabel;
    SuiviTheme::image(icone, [=](const AppTheme &theme) {
        return MaterialIcons::pixmap(u"business"_s, theme.textMuted, 56);
    });
    icone->setAlignment(Qt::AlignCenter);
    auto *texte = new QLabel(u"Sélectionnez un fournisseur"_s);
    texte->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(
        texte, [=](const AppTheme &theme) { return u"color: %1;"_s.arg(theme.textMuted.name()); });
    indice->addStretch();
    indice->addWidget(icone);
    indice->addWidget(texte);
    indice->addStretch();
    // The hint is the pile's permanent page; detail views are added beside it and removed again.
    _pileDetail->addWidget(_aucuneSelection);
    cote->addWidget(_pileDetail, 1);

    // The whole row is at most 1301 wide, centred.
    auto *rangee = new QWidget;
    rangee->setMaximumWidth(1301);
    auto *h = new QHBoxLayout(rangee);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(_panneauListe);
    h->addWidget(_separateur);
    h->addWidget(_cote, 1);
    auto *racine = new QHBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(rangee);
    // Uses the width the widget has now; `resizeEvent` recomputes once it is really laid out.
    majDisposition();
}

QWidget *FournisseursTab::construireListe() {
    const AppTheme &theme = AppTheme::current();
    auto *panneau = new QWidget;
    panneau->setObjectName(u"panneauListe"_s);
    auto *v = new QVBoxLayout(panneau);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(8);
    _recherche = new QLineEdit;
    _recherche->setObjectName(u"recherche"_s);
    _recherche->setPlaceholderText(u"Rechercher…"_s);
    _recherche->addAction(MaterialIcons::icone(u"search"_s, theme.textMuted),
                          QLineEdit::LeadingPosition);
    connect(_recherche, &QLineEdit::textChanged, this, [this](const QString &t) {
        _texteRecherche = t;
        majListe();
    });
    v->addWidget(_recherche);
    // Without this sub-right the button is never created, so `boutonNouveau()` then returns null.
    if (_auth.hasSousAccess(SousDroit::FournisseurNouveau)) {
        _nouveau =
            new QPushButton(MaterialIcons::icone(u"add"_s, Qt::white), u"Nouveau fournisseur"_s);
        _nouveau->setObjectName(u"nouveauFournisseur"_s);
        SuiviTheme::feuille(_nouveau, [=](const AppTheme &theme) {
            return u"QPushButton { background: %1; color: white; border: none; "
                   "border-radius: 6px; padding: 7px; font-weight: bold; }"_s.arg(
                       theme.primary.name());
        });
        connect(_nouveau, &QPushButton::clicked, this,
                [this] { _ouvrirFormFournisseur(std::nullopt); });
        v->addWidget(_nouveau);
    }
    _compteurs = new QHBoxLayout;
    // Both counters start blank; `majListe` fills them and shows the debit one only when some
    // supplier owes.
    _compteur = pastille(QString(), &AppTheme::primary);
    _compteur->setObjectName(u"compteur"_s);
    _compteurDebit = pastille(QString(), kRouge);
    _compteurDebit->setObjectName(u"compteurDebit"_s);
    _compteurs->addWidget(_compteur);
    _compteurs->addWidget(_compteurDebit);
    _compteurs->addStretch();
    v->addLayout(_compteurs);
    _liste = new QListWidget;
    _liste->setObjectName(u"listeFournisseurs"_s);
    _liste->setSpacing(2);
    _liste->setFrameShape(QFrame::NoFrame);
    _liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selected row is tinted with the primary colour at alpha 35 and outlined in it.
    SuiviTheme::feuille(_liste, [=](const AppTheme &theme) {
        return u"QListWidget { background: transparent; } "
               "QListWidget::item { border-radius: 8px; border: 1px solid transparent; } "
               "QListWidget::item:selected { background: rgba(%1, %2, %3, 35); "
               "border: 1px solid %4; }"_s.arg(
                   QString::number(theme.primary.red()), QString::number(theme.primary.green()),
                   QString::number(theme.primary.blue()), theme.primary.name());
    });
    connect(_liste, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { selectionner(item->data(Qt::UserRole).toInt()); });
    v->addWidget(_liste, 1);
    _aucun = new QLabel(u"Aucun fournisseur"_s);
    _aucun->setObjectName(u"aucunFournisseur"_s);
    _aucun->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(
        _aucun, [=](const AppTheme &theme) { return u"color: %1;"_s.arg(theme.textMuted.name()); });
    v->addWidget(_aucun, 1);
    return panneau;
}

void FournisseursTab::setDonnees(const QList<Fournisseur> &fournisseurs,
                                 const QList<Emballage> &emballages, const QString &echec,
                                 const QString &echecEmballages) {
    // The selected id is kept as it is; if that supplier is no longer listed, `_selected()` finds
    // nothing and the detail side falls back to the hint.
    _fournisseurs = fournisseurs;
    _echec = echec;
    _emballages = emballages;
    _echecEmballages = echecEmballages;
    majListe();
    majDetail();
}

// Linear search of the current list by id; empty when nothing is selected or the id has gone.
std::optional<Fournisseur> FournisseursTab::_selected() const {
    if (_selectedId)
        for (const Fournisseur &f : _fournisseurs)
            if (f.id == *_selectedId)
                return f;
    return std::nullopt;
}

// Case-insensitive substring match on name or telephone; an empty search returns every supplier,
// while "dup" matches "Dupont" but not "Martin".
QList<Fournisseur> FournisseursTab::_filtres() const {
    if (_texteRecherche.isEmpty())
        return _fournisseurs;
    const QString q = _texteRecherche.toLower();
    QList<Fournisseur> r;
    for (const Fournisseur &f : _fournisseurs)
        if (f.nom.toLower().contains(q) || f.telephone.toLower().contains(q))
            r.append(f);
    return r;
}

void FournisseursTab::selectionner(std::optional<int> id) {
    _selectedId = id;
    majListe();
    majDetail();
}

void FournisseursTab::majListe() {
    // The counters count every supplier, whatever the search: 1 gives "1 fournisseur", 3 gives "3
    // fournisseurs".
    const qsizetype n = _fournisseurs.size();
    _compteur->setText(
        Lecture::compte(_echec, u"%1 fournisseur%2"_s.arg(n).arg(n > 1 ? u"s"_s : QString())));
    const auto enDebit = std::count_if(_fournisseurs.cbegin(), _fournisseurs.cend(),
                                       [](const Fournisseur &f) { return f.soldeCredit > 0; });
    _compteurDebit->setText(u"%1 en débit"_s.arg(enDebit));
    _compteurDebit->setVisible(enDebit > 0);

    // Clearing and re-selecting items must not emit the list's signals while the rows are rebuilt.
    const QSignalBlocker bloque(_liste);
    _liste->clear();
    for (const Fournisseur &f : _filtres()) {
        auto *item = new QListWidgetItem(_liste);
        item->setData(Qt::UserRole, f.id);
        QWidget *w = entree(f);
        item->setSizeHint(QSize(kLargeurListe - 30, 54));
        _liste->setItemWidget(item, w);
        // The selection is shown again only when the selected supplier passes the search.
        if (_selectedId && f.id == *_selectedId)
            item->setSelected(true);
    }
    // The list and the empty-state label are shown one at a time.
    _liste->setVisible(_liste->count() > 0);
    _aucun->setVisible(_liste->count() == 0);
    EtatVide::afficher(_aucun, u"Aucun fournisseur"_s, _echec);
}

void FournisseursTab::majDetail() {
    const std::optional<Fournisseur> f = _selected();
    // The old detail view is dropped on every rebuild, even when the same supplier stays selected.
    if (_detail) {
        _pileDetail->removeWidget(_detail);
        // Deferred: this may run from within one of the detail view's own actions.
        _detail->hide();
        _detail->deleteLater();
        _detail = nullptr;
    }
    if (f) {
        const int id = f->id;
        RappelsDetailFournisseur r;
        // The form gets the selected supplier's data as it is when the button is pressed, not as
        // it was when the view was built.
        r.onModifier = [this] { _ouvrirFormFournisseur(_selected()); };
        r.onTransaction = [this, id](const QString &type, double montant, const QString &motif,
                                     const QList<RetourVide> &retours) {
            return _rappels.onTransaction(id, type, montant, motif, retours);
        };
        r.onSupprimer = [this, id] {
            // Deleting reloads the page, which may destroy this tab; the selection is cleared only
            // if the tab still exists and the deletion succeeded.
            QPointer<FournisseursTab> moi(this);
            const bool ok = _rappels.onSupprimer(id);
            if (ok && moi)
                selectionner(std::nullopt);
            return ok;
        };
        r.historique = [this, id] { return _rappels.historique(id); };
        r.raisonEchec = _rappels.raisonEchec;
        r.executer = [this](QDialog &d) { return executer(d); };
        r.confirmer = [this](const DialogConfirmation::Question &q) { return confirmer(q); };
        // The detail view gets its own copy of the supplier, so it shows the data of this rebuild
        // until the next one.
        _detail = new DetailFournisseur(*f, _auth, std::move(r));
        _pileDetail->addWidget(_detail);
        _pileDetail->setCurrentWidget(_detail);
        _nomRetour->setText(f->nom);
    } else {
        _pileDetail->setCurrentWidget(_aucuneSelection);
    }
    // The layout depends on whether a supplier is selected, so it is recomputed after every change
    // of the detail side.
    majDisposition();
}

void FournisseursTab::majDisposition() {
    // Example: at 420 wide with a selection, the list is hidden and the detail shows with its back
    // bar; with no selection, only the list shows.
    const bool etroit = width() < kLargeurEtroite;
    const bool detail = _selected().has_value();
    if (etroit) {
        // Undoes the fixed width of the wide layout so the list can fill the narrow tab.
        _panneauListe->setMaximumWidth(QWIDGETSIZE_MAX);
        _panneauListe->setMinimumWidth(0);
        _panneauListe->setVisible(!detail);
        _separateur->setVisible(false);
        _cote->setVisible(detail);
        _barreRetour->setVisible(detail);
    } else {
        // In the wide layout both panes show side by side and the back bar is not needed.
        _panneauListe->setFixedWidth(kLargeurListe);
        _panneauListe->setVisible(true);
        _separateur->setVisible(true);
        _cote->setVisible(true);
        _barreRetour->setVisible(false);
    }
}

void FournisseursTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    majDisposition();
}

void FournisseursTab::_ouvrirFormFournisseur(const std::optional<Fournisseur> &fournisseur) {
    // Saving reloads the page, which may destroy this tab while the dialog is still open.
    QPointer<FournisseursTab> moi(this);
    DialogFormFournisseur d(
        fournisseur, _emballages, _echecEmballages,
        [this, moi](const SaisieFournisseur &s) -> std::optional<int> {
            const std::optional<int> id = _rappels.onSave(s);
            // The page has reloaded; the saved supplier becomes the selected one.
            if (id && moi)
                selectionner(*id);
            return id;
        },
        window());
    d.raisonEchec = _rappels.raisonEchec;
    executer(d);
}
