/*
 * Builds the purchase order entry form: a header card for the supplier, order day and notes, and a
 * card of product lines, each with a product list, a quantity field and a delete button. Every
 * line keeps its chosen product id and parsed quantity in _lignes next to its widgets; the signal
 * handlers find their line by its row widget, because positions shift when a line is removed.
 * Validating gathers the lines with a quantity above 0 and calls the place-order callback
 * synchronously, then clears the form on success or shows the thrown text. The validate button
 * stays disabled while saving or while no supplier is chosen. The form holds at least one line
 * whenever there are products.
 */
#include "screens/fournisseur/saisie_commande_tab.h"

#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/dialog_choix_date.h"
#include "core/widgets/snack_bar.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A card frame whose object name lets the style sheet draw it as a card.
QFrame *bloc(QWidget *parent) {
    auto *f = new QFrame(parent);
    f->setObjectName(u"carte"_s);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

// Puts a muted caption above a field, with no margins, so the columns of a row line up.
QWidget *avecLibelle(const QString &libelle, QWidget *champ) {
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    auto *lab = new QLabel(libelle);
    lab->setProperty("role", "muted");
    l->addWidget(lab);
    l->addWidget(champ);
    return w;
}

// A quantity as typed: a decimal comma counts as a point; anything unreadable is 0.
double lireQuantite(const QString &texte) {
    bool ok = false;
    // Example: "2,5" gives 2.5, " 3 " gives 3, and "abc" or an empty field gives 0.
    const double v = QString(texte).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace

SaisieCommandeTab::SaisieCommandeTab(const QList<Fournisseur> &fournisseurs,
                                     const QList<StockProduit> &produits,
                                     PasserCommande onPasserCommande, QWidget *parent)
    : QWidget(parent), _fournisseurs(fournisseurs), _produits(produits),
      _onPasserCommande(std::move(onPasserCommande)), _dateCommande(QDate::currentDate()),
      _choixFournisseur(new QComboBox), _boutonDate(new QPushButton), _notes(new QLineEdit),
      _rangees(new QVBoxLayout), _ajouter(new QPushButton(u"Ajouter une ligne"_s)),
      _valider_(
          new BusyButton(u"Valider la commande"_s,
                         MaterialIcons::icone(u"check"_s, MaterialIcons::Teinte::SurPrimaire))) {
    setObjectName(u"SaisieCommandeTab"_s);
    // The default picker opens the date dialog over this tab; the member can be swapped for
    // another callable.
    choisirDate = [this](const QDate &initial, const QDate &min, const QDate &max) {
        return DialogChoixDate::demander(this, initial, min, max);
    };

    auto *centre = new QWidget;
    centre->setMaximumWidth(560);
    auto *colonne = new QVBoxLayout(centre);
    colonne->setContentsMargins(0, 16, 0, 16);
    colonne->setSpacing(12);

    // Header block.
    QFrame *entete = bloc(centre);
    auto *le = new QVBoxLayout(entete);
    auto *haut = new QHBoxLayout;
    _choixFournisseur->setObjectName(u"choixFournisseur"_s);
    // This placeholder has no item data, so selecting it clears the supplier.
    _choixFournisseur->addItem(u"Sélectionner un fournisseur..."_s);
    for (const Fournisseur &f : _fournisseurs)
        _choixFournisseur->addItem(f.nom, f.id);
    connect(_choixFournisseur, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QVariant v = _choixFournisseur->itemData(i);
        // An invalid item data means the placeholder, so no supplier and the button is disabled.
        _fournisseurId = v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
        majBouton();
    });
    _boutonDate->setObjectName(u"dateCommande"_s);
    _boutonDate->setProperty("variant", "outlined");
    _boutonDate->setIcon(MaterialIcons::icone(u"event"_s, MaterialIcons::Teinte::Accent));
    connect(_boutonDate, &QPushButton::clicked, this, [this] {
        const std::optional<QDate> d =
            choisirDate(_dateCommande, QDate(2020, 1, 1), QDate::currentDate().addDays(365));
        if (d)
            setDateCommande(*d);
    });
    haut->addWidget(avecLibelle(u"Fournisseur"_s, _choixFournisseur), 3);
    haut->addWidget(avecLibelle(u"Date de commande"_s, _boutonDate), 2);
    le->addLayout(haut);
    _notes->setObjectName(u"notes"_s);
    le->addWidget(avecLibelle(u"Notes / Observations (optionnel)"_s, _notes));
    colonne->addWidget(entete);

    // Lines block.
    QFrame *lignes = bloc(centre);
    auto *ll = new QVBoxLayout(lignes);
    auto *titre = new QHBoxLayout;
    auto *icone = new QLabel;
    SuiviTheme::image(icone, [](const AppTheme &t) {
        return MaterialIcons::pixmap(u"shopping_basket"_s, t.accent, 20);
    });
    auto *libelle = new QLabel(u"Articles de la commande"_s);
    libelle->setStyleSheet(u"font-weight: bold;"_s);
    _ajouter->setObjectName(u"ajouterLigne"_s);
    _ajouter->setProperty("variant", "text");
    _ajouter->setIcon(MaterialIcons::icone(u"add"_s, MaterialIcons::Teinte::Accent));
    connect(_ajouter, &QPushButton::clicked, this, &SaisieCommandeTab::_ajouterLigne);
    titre->addWidget(icone);
    titre->addWidget(libelle);
    titre->addStretch();
    titre->addWidget(_ajouter);
    ll->addLayout(titre);
    auto *defile = new QScrollArea;
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    auto *contenu = new QWidget;
    auto *lc = new QVBoxLayout(contenu);
    lc->setContentsMargins(0, 0, 0, 0);
    _rangees->setSpacing(8);
    lc->addLayout(_rangees);
    lc->addStretch();
    defile->setWidget(contenu);
    // The scroll area takes the spare height, while the stretch under the rows keeps them packed
    // at the top.
    ll->addWidget(defile, 1);
    auto *bas = new QHBoxLayout;
    bas->addStretch();
    _valider_->setObjectName(u"validerCommande"_s);
    // At least 200 wide, wider when the label in its bold face and the icon need it.
    _valider_->setFixedHeight(48);
    _valider_->setMinimumWidth(200);
    connect(_valider_, &QPushButton::clicked, this, &SaisieCommandeTab::_valider);
    bas->addWidget(_valider_);
    ll->addLayout(bas);
    colonne->addWidget(lignes, 1);

    auto *racine = new QHBoxLayout(this);
    racine->addWidget(centre);
    // The button text is set first, then one empty line is added, then the button is disabled
    // because no supplier is chosen yet.
    majDate();
    _ajouterLigne();
    majBouton();
}

QComboBox *SaisieCommandeTab::choixProduit(int ligne) const {
    // Out-of-range positions give nullptr rather than failing.
    return ligne >= 0 && ligne < _lignes.size() ? _lignes[ligne].produit : nullptr;
}

QLineEdit *SaisieCommandeTab::champQuantite(int ligne) const {
    return ligne >= 0 && ligne < _lignes.size() ? _lignes[ligne].quantiteEdit : nullptr;
}

void SaisieCommandeTab::setDateCommande(const QDate &date) {
    _dateCommande = date;
    majDate();
}

void SaisieCommandeTab::majDate() {
    _boutonDate->setText(_dateCommande.toString(u"dd/MM/yyyy"_s));
}

void SaisieCommandeTab::majBouton() {
    // Enabled only when no save is running and a supplier is chosen.
    _valider_->setEnabled(!_saving && _fournisseurId.has_value());
}

void SaisieCommandeTab::_ajouterLigne() {
    // Without products no line is created, so the form can end up with no lines at all.
    if (_produits.isEmpty())
        return;
    LigneSaisie l;
    // The product list is filled before its signal is connected, so the first product's id must be
    // set here to match index 0.
    l.produitId = _produits.first().id;
    l.rangee = new QWidget;
    auto *h = new QHBoxLayout(l.rangee);
    h->setContentsMargins(0, 0, 0, 0);
    l.produit = new QComboBox;
    l.produit->setObjectName(u"produit"_s);
    l.produit->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    l.produit->setMinimumContentsLength(12);
    for (const StockProduit &p : _produits)
        l.produit->addItem(p.nom, p.id);
    l.quantiteEdit = new QLineEdit;
    l.quantiteEdit->setObjectName(u"quantite"_s);
    l.quantiteEdit->setPlaceholderText(u"Quantité"_s);
    l.quantiteEdit->setFixedWidth(100);
    l.quantiteEdit->setAlignment(Qt::AlignCenter);
    auto *supprimer = new QToolButton;
    supprimer->setObjectName(u"supprimerLigne"_s);
    supprimer->setIcon(MaterialIcons::icone(u"delete"_s, MaterialIcons::Teinte::Erreur));
    supprimer->setAutoRaise(true);
    h->addWidget(avecLibelle(u"Produit"_s, l.produit), 1);
    h->addWidget(avecLibelle(u"Quantité"_s, l.quantiteEdit));
    h->addWidget(supprimer, 0, Qt::AlignBottom);
    QWidget *rangee = l.rangee;
    // Looks up the line by its row widget at call time, because a captured index would go stale
    // once an earlier line is removed; it returns -1 if the line is gone.
    const auto position = [this, rangee] {
        for (int i = 0; i < _lignes.size(); ++i)
            if (_lignes[i].rangee == rangee)
                return i;
        return -1;
    };
    connect(l.produit, &QComboBox::currentIndexChanged, this, [this, position](int i) {
        const int p = position();
        // Index -1 means the list was emptied, so the id is kept.
        if (p >= 0 && i >= 0)
            _lignes[p].produitId = _lignes[p].produit->itemData(i).toInt();
    });
    connect(l.quantiteEdit, &QLineEdit::textChanged, this, [this, position](const QString &t) {
        const int p = position();
        if (p >= 0)
            _lignes[p].quantite = lireQuantite(t);
        // Emitted on every edit, so listeners can ask saisieEnCours() again.
        emit saisieChangee();
    });
    connect(supprimer, &QToolButton::clicked, this, [this, position] {
        const int p = position();
        if (p >= 0)
            _supprimerLigne(p);
    });
    _rangees->addWidget(l.rangee);
    _lignes.append(l);
}

void SaisieCommandeTab::_supprimerLigne(int position) {
    if (position < 0 || position >= _lignes.size())
        return;
    // Deletion is deferred, because this runs from the handler of the row's own delete button.
    _lignes.takeAt(position).rangee->deleteLater();
    // Removing the last line puts a fresh empty one in its place.
    if (_lignes.isEmpty())
        _ajouterLigne();
    emit saisieChangee();
}

bool SaisieCommandeTab::saisieEnCours() const {
    // Unreadable quantities were stored as 0, so they do not count as input.
    return std::any_of(_lignes.cbegin(), _lignes.cend(),
                       [](const LigneSaisie &l) { return l.quantite > 0; });
}

void SaisieCommandeTab::reinitialiser() {
    // Every row widget is freed before the list is cleared; none is reused.
    for (LigneSaisie &l : _lignes)
        l.rangee->deleteLater();
    _lignes.clear();
    _notes->clear();
    // Going back to the placeholder clears the supplier through the index-changed handler, which
    // also disables the button.
    _choixFournisseur->setCurrentIndex(0);
    setDateCommande(QDate::currentDate());
    _ajouterLigne();
    emit saisieChangee();
}

void SaisieCommandeTab::_valider() {
    // This guards direct calls too, not only clicks on an enabled button.
    if (_saving || !_fournisseurId)
        return;
    QList<LigneCommande> lignes;
    for (const LigneSaisie &l : _lignes)
        if (l.quantite > 0)
            lignes.append({l.produitId, l.quantite, 0.0});
    if (lignes.isEmpty()) {
        SnackBar::afficher(this, u"Veuillez saisir au moins un produit avec une quantité"_s,
                           QColor(0x32, 0x32, 0x32));
        return;
    }
    // The button is disabled and shown busy before the callback runs, so a second click cannot
    // start another save.
    _saving = true;
    _valider_->setBusy(true);
    majBouton();
    // The callback can destroy this tab; the guarded pointer turns null if it does.
    QPointer<SaisieCommandeTab> moi(this);
    QString erreur;
    bool ok = true;
    try {
        // The day is sent as "yyyy-MM-dd" and the notes without surrounding spaces.
        _onPasserCommande(*_fournisseurId, _dateCommande.toString(u"yyyy-MM-dd"_s),
                          _notes->text().trimmed(), lignes);
    } catch (const std::exception &e) {
        ok = false;
        erreur = QString::fromUtf8(e.what());
    }
    // The page may have rebuilt its tabs meanwhile: this one is then gone.
    if (!moi)
        return;
    // The saving state is left before the form is reset, so the final majBouton sees it cleared.
    _saving = false;
    _valider_->setBusy(false);
    if (ok) {
        reinitialiser();
        // On the supplier page this tab has been replaced meanwhile, and the page tells.
        if (isVisible())
            SnackBar::succes(this, u"Commande enregistrée avec succès"_s);
    } else {
        SnackBar::erreur(this, u"Erreur : "_s + erreur);
    }
    // After a success the supplier has been reset, so the button stays disabled until one is
    // chosen again.
    majBouton();
}
