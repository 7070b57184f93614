/*
 * The direct-order screen: the header has the supplier, packaging returns, payment mode and date;
 * the catalogue sits on the left; a quick entry bar adds lines to a PanierCommande basket; the
 * footer holds the total, the amount paid, the remainder and the save button. The creation
 * constructor reads packaging through the given loader and saves through _onEnregistrer. The
 * edition constructor takes an existing StockAppro, locks the supplier, date and packaging,
 * refills the basket from its lines and saves through _onModifier. Both constructors go through
 * construire, which creates every widget before the first refresh. After that, basket changes
 * drive majFooter and majEmballages.
 */
#include "screens/fournisseur/commande_directe_tab.h"

#include "core/theme/suivi_theme.h"

#include "core/theme/app_theme.h"

#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/utils/formatters.h"
#include "core/utils/montant_formatter.h"
#include "core/utils/repris_par_id.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/dialog_choix_date.h"
#include "core/widgets/disposition_barre.h"
#include "core/widgets/largeur_champ.h"
#include "core/widgets/lectures_manquantes.h"
#include "core/widgets/snack_bar.h"
#include "screens/fournisseur/catalogue_commande.h"
#include "screens/fournisseur/elements_fournisseur.h"
#include "screens/fournisseur/panier_commande.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The widest the selected-product label may grow. majSaisie elides the name to this width minus 4
// px.
constexpr int kLargeurProduitChoisi = 260;
// The height of the quick entry bar's fields, which its button takes too.
constexpr int kHauteurSaisie = 34;

// An amount as typed or shown: blanks and grouping spaces dropped, a decimal comma read as
// a point; 0 when it is not a number.
double parseMontant(QString texte) {
    // Plain whitespace, no-break spaces and narrow no-break spaces are all dropped, so a grouped
    // amount such as "12 500,50" becomes "12500.50" and reads 12500.5.
    texte.remove(QRegularExpression(u"[\\s\\x{00A0}\\x{202F}]"_s));
    texte.replace(u',', u'.');
    bool ok = false;
    const double v = texte.toDouble(&ok);
    return ok ? v : 0.0;
}

// Only a decimal comma is converted and the ends trimmed. "2,5" reads 2.5, and text that is not a
// number gives 0.
double lireQuantite(const QString &texte) {
    bool ok = false;
    const double v = QString(texte).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

// Both capitalisations of the word are shortened so a name fits its narrow cell: "Emballage 33cl"
// becomes "Emb 33cl".
QString abrege(QString nom) {
    return nom.replace(u"Emballage"_s, u"Emb"_s).replace(u"emballage"_s, u"Emb"_s);
}

QLabel *libelle(const QString &texte, int largeur = 0) {
    auto *l = new QLabel(texte);
    // The "role" property lets stylesheet rules that match role="muted" style these labels.
    l->setProperty("role", "muted");
    if (largeur > 0)
        l->setFixedWidth(largeur);
    return l;
}

// A read-only box one field high: an icon, the text and a padlock.
QWidget *champVerrouille(const QString &texte, const QString &icone = QString()) {
    auto *f = new QFrame;
    f->setObjectName(u"champVerrouille"_s);
    f->setFrameShape(QFrame::StyledPanel);
    auto *h = new QHBoxLayout(f);
    h->setContentsMargins(8, 4, 8, 4);
    const QColor discret = MaterialIcons::couleur(MaterialIcons::Teinte::Discret);
    if (!icone.isEmpty()) {
        auto *i = new QLabel;
        i->setPixmap(MaterialIcons::pixmap(icone, discret, 16));
        h->addWidget(i);
    }
    auto *t = new QLabel(texte);
    t->setObjectName(u"texteVerrouille"_s);
    h->addWidget(t, 1);
    auto *cadenas = new QLabel;
    cadenas->setPixmap(MaterialIcons::pixmap(u"lock"_s, discret, 14));
    h->addWidget(cadenas);
    return f;
}

QWidget *colonne(const QString &titre, QWidget *champ) {
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(libelle(titre));
    l->addWidget(champ);
    return w;
}

} // namespace

CommandeDirecteTab::CommandeDirecteTab(const QList<Fournisseur> &fournisseurs,
                                       const QList<StockProduit> &produits,
                                       const QString &echecProduits, ChargerEmballages charger,
                                       Enregistrer onEnregistrer, QWidget *parent)
    : QWidget(parent), _fournisseurs(fournisseurs), _produits(produits),
      _echecProduits(echecProduits), _chargerEmballages(std::move(charger)),
      _onEnregistrer(std::move(onEnregistrer)), _date(QDate::currentDate()) {
    // A failed load leaves no packaging cell and says why in their place.
    const auto lus =
        _chargerEmballages ? _chargerEmballages() : Reponse<QList<EmballageDisponible>>::succes({});
    // The failure message is kept before construire, which shows it above the cells. The cells
    // themselves come from whatever ouVide yields for this read.
    _echecEmballages = lus.message;
    construire(lus.ouVide());
}

CommandeDirecteTab::CommandeDirecteTab(const QList<Fournisseur> &fournisseurs,
                                       const QList<StockProduit> &produits,
                                       const QString &echecProduits,
                                       const StockAppro &commandeAModifier, Modifier onModifier,
                                       std::function<void()> onFermer, QWidget *parent)
    : QWidget(parent), _fournisseurs(fournisseurs), _produits(produits),
      _echecProduits(echecProduits), _commande(commandeAModifier),
      _onModifier(std::move(onModifier)), _onFermer(std::move(onFermer)) {
    // Nothing can change the supplier in edition mode: the header shows it locked and never
    // creates the combo box.
    _fournisseurId = commandeAModifier.fournisseurId;
    // Only the first ten characters are parsed, the yyyy-MM-dd part of an ISO timestamp. A value
    // that does not parse falls back to today.
    const QDate jour = QDate::fromString(commandeAModifier.dateCommande.left(10), Qt::ISODate);
    _date = jour.isValid() ? jour : QDate::currentDate();
    // Edition passes no packaging, so no return cells exist. _renduSaisi then gives 0 for every
    // id, and _valider sends no returns on this path.
    construire({});
    if (commandeAModifier.montantPaye > 0)
        _montantPayeCtrl->setText(Formatters::nombre(commandeAModifier.montantPaye));
    // Captured after setText, so it equals exactly what the field ends up showing. _montantPaye
    // compares against it to tell an untouched field.
    _textePayeCharge = _montantPayeCtrl->text();
    // Each stored line is matched by product id against the current product list. The first match
    // wins.
    for (const StockApproLigne &l : commandeAModifier.lignes) {
        StockProduit produit;
        bool trouve = false;
        for (const StockProduit &p : _produits)
            if (p.id == l.produitId) {
                produit = p;
                trouve = true;
                break;
            }
        if (!trouve) {
            // A product made inactive since: its line is carried through all the same, so
            // that modifying the order loses none of its stock, total or debt.
            produit.id = l.produitId;
            produit.nom = l.produitNom;
            produit.unite = l.produitUnite;
        }
        // The stored line id travels through lignes() to _onModifier along with the quantity and
        // unit price, as loaded.
        _panier->ajouterTelle(produit, l.quantiteAffichee(), l.prixUnitaire, l.id);
    }
    // Refreshes the total, remainder and save button now that the basket holds the loaded lines.
    majFooter();
}

void CommandeDirecteTab::construire(const QList<EmballageDisponible> &emballages) {
    setObjectName(u"CommandeDirecteTab"_s);
    // A replaceable member. By default it opens the date dialog, and the date button calls it with
    // the bounds it needs.
    choisirDate = [this](const QDate &initial, const QDate &min, const QDate &max) {
        return DialogChoixDate::demander(this, initial, min, max);
    };
    _emballages = emballages;
    auto *racine = new QVBoxLayout(this);
    auto *carte = new QFrame;
    carte->setObjectName(u"carte"_s);
    carte->setFrameShape(QFrame::StyledPanel);
    auto *lc = new QVBoxLayout(carte);
    // Edition mode adds a title bar whose close button calls _onFermer if one was given. Creation
    // mode instead centres the card, capped at 1460 px wide.
    if (_modeEdition()) {
        racine->setContentsMargins(0, 0, 0, 0);
        auto *barre = new QHBoxLayout;
        auto *icone = new QLabel;
        icone->setPixmap(MaterialIcons::pixmap(
            u"edit"_s, MaterialIcons::couleur(MaterialIcons::Teinte::Accent), 20));
        barre->addWidget(icone);
        auto *titre = new QLabel(u"Modifier la commande"_s);
        titre->setAlignment(Qt::AlignCenter);
        titre->setStyleSheet(u"font-weight: bold; font-size: 16px;"_s);
        barre->addWidget(titre, 1);
        auto *fermer = new QToolButton;
        fermer->setObjectName(u"fermer"_s);
        fermer->setAutoRaise(true);
        fermer->setIcon(MaterialIcons::icone(u"close"_s, MaterialIcons::Teinte::Texte));
        connect(fermer, &QToolButton::clicked, this, [this] {
            if (_onFermer)
                _onFermer();
        });
        barre->addWidget(fermer);
        lc->addLayout(barre);
        racine->addWidget(carte);
    } else {
        racine->setContentsMargins(24, 16, 24, 16);
        carte->setMaximumWidth(1460);
        racine->addWidget(carte, 0, Qt::AlignHCenter);
        carte->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    lc->addWidget(construireEntete(emballages));

    auto *corps = new QHBoxLayout;
    // The catalogue and entry bar are built before the basket. Until _panier exists,
    // _totalCommande returns 0, and majFooter returns early because _total is still null.
    _catalogue = new CatalogueCommande(_produits, _echecProduits);
    _catalogue->setFixedWidth(320);
    connect(_catalogue, &CatalogueCommande::produitChoisi, this,
            &CommandeDirecteTab::_selectionnerProduit);
    corps->addWidget(_catalogue);
    auto *droite = new QVBoxLayout;
    droite->addWidget(construireSaisieRapide());
    _panier = new PanierCommande;
    connect(_panier, &PanierCommande::change, this, [this] {
        majFooter();
        majEmballages();
    });
    droite->addWidget(_panier, 1);
    droite->addWidget(construireFooter());
    corps->addLayout(droite, 1);
    lc->addLayout(corps, 1);
    // These three refreshes run only after the footer exists, so every widget they touch is set.
    majSaisie();
    majEmballages();
    majFooter();
}

QWidget *CommandeDirecteTab::construireEntete(const QList<EmballageDisponible> &emballages) {
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    if (_modeEdition()) {
        // The name is looked up by id. "Sans fournisseur" stays when no id is set or no supplier
        // matches.
        QString nom = u"Sans fournisseur"_s;
        for (const Fournisseur &f : _fournisseurs)
            if (_fournisseurId && f.id == *_fournisseurId)
                nom = f.nom;
        h->addWidget(colonne(u"Fournisseur"_s, champVerrouille(nom)), 1);
        auto *note = new QLabel(u"Emballages non modifiables depuis cet écran."_s);
        note->setStyleSheet(u"font-style: italic;"_s);
        h->addWidget(note, 1);
        h->addWidget(colonne(u"Date opération"_s,
                             champVerrouille(_date.toString(u"dd/MM/yyyy"_s), u"event"_s)));
        // The early return leaves the supplier combo, mode combo, date button and packaging
        // widgets uncreated in edition mode. setDate and setFournisseur test for them.
        return w;
    }
    _choixFournisseur = new QComboBox;
    _choixFournisseur->setObjectName(u"choixFournisseur"_s);
    _choixFournisseur->setPlaceholderText(u"Sélectionner…"_s);
    for (const Fournisseur &f : _fournisseurs)
        _choixFournisseur->addItem(f.nom, f.id);
    // With index -1 the placeholder shows and no supplier is chosen, so the save stays disabled
    // until one is picked.
    _choixFournisseur->setCurrentIndex(-1);
    _choixFournisseur->setMinimumWidth(180);
    connect(_choixFournisseur, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QVariant v = _choixFournisseur->itemData(i);
        // Index -1 has no item data, which clears the supplier again, for example after
        // setFournisseur with an id it cannot find.
        _fournisseurId = v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
        majFooter();
    });
    h->addWidget(colonne(u"Fournisseur"_s, _choixFournisseur));

    auto *emb = new QWidget;
    auto *ve = new QVBoxLayout(emb);
    ve->setContentsMargins(0, 0, 0, 0);
    ve->setSpacing(2);
    _emballagesIllisibles = new LecturesManquantes;
    _emballagesIllisibles->setObjectName(u"emballagesIllisibles"_s);
    ve->addWidget(_emballagesIllisibles);
    _cellulesEmballages = new QWidget;
    ve->addWidget(_cellulesEmballages);
    construireCellulesEmballages(emballages);
    h->addWidget(colonne(u"Emballages reçus"_s, emb), 1);

    _choixMode = new QComboBox;
    _choixMode->setObjectName(u"modePaiement"_s);
    _choixMode->addItem(u"Cash"_s, u"cash"_s);
    _choixMode->addItem(u"Crédit"_s, u"credit"_s);
    // Only the "credit" value changes the footer: the paid label becomes "Avance versée" and the
    // remainder row appears.
    connect(_choixMode, &QComboBox::currentIndexChanged, this, [this](int i) {
        _modePaiement = _choixMode->itemData(i).toString();
        majFooter();
    });
    h->addWidget(colonne(u"Mode de paiement"_s, _choixMode));

    _boutonDate = new QPushButton(_date.toString(u"dd/MM/yyyy"_s));
    _boutonDate->setObjectName(u"dateOperation"_s);
    _boutonDate->setProperty("variant", "outlined");
    _boutonDate->setIcon(MaterialIcons::icone(u"event"_s, MaterialIcons::Teinte::Accent));
    connect(_boutonDate, &QPushButton::clicked, this, [this] {
        // Dates can range from 2020-01-01 to tomorrow. A cancelled dialog returns nothing and
        // leaves the date unchanged.
        if (const auto d = choisirDate(_date, QDate(2020, 1, 1), QDate::currentDate().addDays(1)))
            setDate(*d);
    });
    h->addWidget(colonne(u"Date opération"_s, _boutonDate));
    return w;
}

void CommandeDirecteTab::construireCellulesEmballages(
    const QList<EmballageDisponible> &emballages) {
    _emballagesIllisibles->setLectures({{u"Emballages non lus"_s, _echecEmballages}});
    // The returns typed stay, for each type read again.
    QHash<int, QString> rendus;
    // The texts are saved by packaging id before the old cells and their line edits are deleted
    // below.
    for (auto it = _renduCtrls.cbegin(); it != _renduCtrls.cend(); ++it)
        rendus.insert(it.key(), it.value()->text());
    // The old layout is deleted too, because a widget holds only one layout and the new grid is
    // installed on the same widget.
    qDeleteAll(_cellulesEmballages->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    delete _cellulesEmballages->layout();
    _renduCtrls.clear();
    _nets.clear();
    _emballages = emballages;
    auto *grille = new QGridLayout(_cellulesEmballages);
    grille->setContentsMargins(0, 0, 0, 0);
    grille->setHorizontalSpacing(6);
    int n = 0;
    for (const EmballageDisponible &e : emballages) {
        auto *cellule = new QWidget;
        auto *cl = new QVBoxLayout(cellule);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(1);
        auto *nom = new QLabel(abrege(e.nom));
        nom->setStyleSheet(u"font-size: 11px;"_s);
        cl->addWidget(nom);
        auto *hl = new QHBoxLayout;
        auto *net = new QLabel(u"0"_s);
        net->setObjectName(u"netEmballage"_s);
        net->setFixedWidth(36);
        net->setAlignment(Qt::AlignCenter);
        // A type read again keeps its typed return, a new type starts at "0", and a type no longer
        // read is dropped.
        auto *rendu = new QLineEdit(rendus.value(e.id, u"0"_s));
        rendu->setObjectName(u"renduEmballage"_s);
        rendu->setAlignment(Qt::AlignCenter);
        // Room for a few hundred crates returned, shown whole.
        rendu->setFixedWidth(std::max(44, LargeurChamp::pour(rendu, u"9 999"_s)));
        // Only digits, dots and commas can be typed. lireQuantite then reads the comma as a
        // decimal point.
        rendu->setValidator(
            new QRegularExpressionValidator(QRegularExpression(u"[0-9.,]*"_s), rendu));
        connect(rendu, &QLineEdit::textChanged, this, &CommandeDirecteTab::majEmballages);
        // A field left empty goes back to "0" when editing ends, so the cell never shows a blank.
        connect(rendu, &QLineEdit::editingFinished, this, [this, rendu] {
            if (rendu->text().trimmed().isEmpty())
                rendu->setText(u"0"_s);
        });
        hl->addWidget(net);
        hl->addWidget(rendu);
        cl->addLayout(hl);
        _renduCtrls.insert(e.id, rendu);
        _nets.insert(e.id, net);
        // Four cells per row: the sixth type (n = 5) lands at row 1, column 1.
        grille->addWidget(cellule, n / 4, n % 4);
        ++n;
    }
}

void CommandeDirecteTab::relireEmballages() {
    // Without a loader, as in edition mode, there is nothing to read again.
    if (!_chargerEmballages)
        return;
    const auto lus = _chargerEmballages();
    _echecEmballages = lus.message;
    // A read that failed leaves the cells as last read and says so above them: the returns
    // typed stay, and the save judges them against the stored stock.
    if (lus.ok())
        construireCellulesEmballages(*lus);
    else
        _emballagesIllisibles->setLectures({{u"Emballages non lus"_s, _echecEmballages}});
    // The nets are recomputed whether the read succeeded or not, since the basket may have changed
    // meanwhile.
    majEmballages();
}

QWidget *CommandeDirecteTab::construireSaisieRapide() {
    auto *w = new QFrame;
    w->setObjectName(u"saisieRapide"_s);
    // On a narrow window the bar wraps, "Ajouter" kept at the right, rather than cutting.
    auto *barre = new DispositionBarre(w, 6);
    // The bar's buttons lose their vertical padding: the bar gives every control the height
    // of its fields, or "Ajouter" would be a thin strip.
    barre->setHauteurControles(kHauteurSaisie);
    _produitChoisi = new QLabel;
    _produitChoisi->setObjectName(u"produitChoisi"_s);
    _produitChoisi->setMinimumWidth(160);
    _produitChoisi->setMaximumWidth(kLargeurProduitChoisi);
    barre->ajouterGauche(_produitChoisi);
    // One validator, owned by the tab, serves both the price and the quantity fields. It allows
    // digits, dots, commas and spaces.
    const auto validateur =
        new QRegularExpressionValidator(QRegularExpression(u"[0-9., ]*"_s), this);
    auto *prix = new QWidget;
    auto *hp = new QHBoxLayout(prix);
    hp->setContentsMargins(0, 0, 0, 0);
    hp->setSpacing(4);
    _saisiePrixCtrl = new QLineEdit;
    _saisiePrixCtrl->setObjectName(u"saisiePrix"_s);
    _saisiePrixCtrl->setPlaceholderText(u"Prix achat"_s);
    _saisiePrixCtrl->setFixedWidth(110);
    _saisiePrixCtrl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _saisiePrixCtrl->setValidator(validateur);
    hp->addWidget(_saisiePrixCtrl);
    hp->addWidget(new QLabel(u"FCFA"_s));
    barre->ajouterGauche(prix);
    _saisieQteCtrl = new QLineEdit(u"1"_s);
    _saisieQteCtrl->setObjectName(u"saisieQuantite"_s);
    _saisieQteCtrl->setPlaceholderText(u"Quantité"_s);
    _saisieQteCtrl->setAlignment(Qt::AlignCenter);
    _saisieQteCtrl->setFixedWidth(
        std::max(80, LargeurChamp::pour(_saisieQteCtrl, LargeurChamp::quantiteType())));
    _saisieQteCtrl->setValidator(validateur);
    // Enter in the quantity field adds the line, like the "Ajouter" button.
    connect(_saisieQteCtrl, &QLineEdit::returnPressed, this, &CommandeDirecteTab::_ajouterLigne);
    barre->ajouterGauche(_saisieQteCtrl);
    _saisieMontant = new QLabel;
    _saisieMontant->setObjectName(u"saisieMontant"_s);
    _saisieMontant->setFixedWidth(130);
    _saisieMontant->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    barre->ajouterGauche(_saisieMontant);
    _ajouter = new QPushButton(u"Ajouter"_s);
    _ajouter->setObjectName(u"ajouter"_s);
    _ajouter->setIcon(MaterialIcons::icone(u"add"_s, MaterialIcons::Teinte::SurPrimaire));
    connect(_ajouter, &QPushButton::clicked, this, &CommandeDirecteTab::_ajouterLigne);
    barre->ajouterDroite(_ajouter);
    return w;
}

QWidget *CommandeDirecteTab::construireFooter() {
    auto *w = new QFrame;
    w->setObjectName(u"piedCommande"_s);
    // The total, the payment block and the button wrap onto two lines when narrow.
    auto *barre = new DispositionBarre(w, 12);
    auto *blocTotal = new QWidget;
    auto *vt = new QVBoxLayout(blocTotal);
    vt->setContentsMargins(0, 6, 0, 0);
    vt->addWidget(libelle(u"Montant total"_s));
    _total = new QLabel;
    _total->setObjectName(u"totalCommande"_s);
    _total->setStyleSheet(u"font-size: 20px; font-weight: bold;"_s);
    vt->addWidget(_total);
    barre->ajouterGauche(blocTotal);

    auto *blocPaiement = new QWidget;
    auto *paiement = new QGridLayout(blocPaiement);
    paiement->setContentsMargins(0, 6, 0, 0);
    // The label's text is set by majFooter, "Montant payé" or "Avance versée" depending on the
    // mode.
    _libellePaye = libelle(QString(), 120);
    _montantPayeCtrl = new QLineEdit;
    _montantPayeCtrl->setObjectName(u"montantPaye"_s);
    _montantPayeCtrl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _montantPayeCtrl->setMinimumWidth(120);
    MontantFormatter::attach(_montantPayeCtrl);
    // Every edit of the paid amount recomputes the remainder.
    connect(_montantPayeCtrl, &QLineEdit::textChanged, this, &CommandeDirecteTab::majFooter);
    paiement->addWidget(_libellePaye, 0, 0);
    paiement->addWidget(_montantPayeCtrl, 0, 1);
    paiement->addWidget(new QLabel(u"FCFA"_s), 0, 2);
    _libelleReste = libelle(u"Reste à payer"_s, 120);
    _reste = new QLabel;
    _reste->setObjectName(u"resteAPayer"_s);
    _reste->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    paiement->addWidget(_libelleReste, 1, 0);
    paiement->addWidget(_reste, 1, 1);
    barre->ajouterGauche(blocPaiement);

    // The edition label is split on two lines to fit the button's width.
    _enregistrer =
        new BusyButton(_modeEdition() ? u"Enregistrer\nles modifications"_s : u"Enregistrer"_s,
                       MaterialIcons::icone(_modeEdition() ? u"save"_s : u"point_of_sale"_s,
                                            MaterialIcons::Teinte::SurPrimaire));
    _enregistrer->setObjectName(u"enregistrer"_s);
    _enregistrer->setMinimumSize(170, 48);
    connect(_enregistrer, &QPushButton::clicked, this, &CommandeDirecteTab::_valider);
    barre->ajouterDroite(_enregistrer);
    return w;
}

double CommandeDirecteTab::_totalCommande() const {
    // During construire, _panier is still null when the first refreshes could ask for the total.
    return _panier ? _panier->total() : 0.0;
}

double CommandeDirecteTab::_montantPaye() const {
    // The field shows whole amounts: while it still shows the loaded figure, that figure is
    // the amount paid, cents included, not the rounded text.
    if (_modeEdition() && _montantPayeCtrl->text() == _textePayeCharge)
        return _commande->montantPaye;
    return parseMontant(_montantPayeCtrl->text());
}

double CommandeDirecteTab::_resteAPayer() const {
    // The remainder never goes below 0: a total of 10 000 with 12 000 paid shows 0.
    return std::max(0.0, _totalCommande() - _montantPaye());
}

// Counts, for one packaging id, the units received automatically: two lines of 5 and 3 units of
// products using that packaging give 8.
double CommandeDirecteTab::_recuAuto(int emballageId) const {
    double q = 0.0;
    for (const PanierCommande::Ligne &l : _panier->lignes())
        if (l.produit.emballageId && *l.produit.emballageId == emballageId)
            q += l.quantite;
    return q;
}

double CommandeDirecteTab::_renduSaisi(int emballageId) const {
    // An id without a return cell, as for every id in edition mode, counts as nothing returned.
    const QLineEdit *e = _renduCtrls.value(emballageId);
    return e ? lireQuantite(e->text()) : 0.0;
}

void CommandeDirecteTab::setDate(const QDate &date) {
    _date = date;
    if (_boutonDate)
        _boutonDate->setText(date.toString(u"dd/MM/yyyy"_s));
}

void CommandeDirecteTab::setFournisseur(int fournisseurId) {
    if (_choixFournisseur)
        _choixFournisseur->setCurrentIndex(_choixFournisseur->findData(fournisseurId));
}

void CommandeDirecteTab::majSaisie() {
    if (_produitSelectionne) {
        _produitChoisi->setStyleSheet(u"font-weight: bold;"_s);
        // Polishing applies the bold stylesheet first, so fontMetrics measures the bold font that
        // the elided text will be drawn in.
        _produitChoisi->ensurePolished();
        _produitChoisi->setText(_produitChoisi->fontMetrics().elidedText(
            _produitSelectionne->nom, Qt::ElideRight, kLargeurProduitChoisi - 4));
        _produitChoisi->setToolTip(_produitSelectionne->nom);
        // A preview of the line's amount as quantity times price: 3 at "1 250" shows 3750
        // formatted.
        _saisieMontant->setText(Formatters::montant(lireQuantite(_saisieQteCtrl->text()) *
                                                    parseMontant(_saisiePrixCtrl->text())));
    } else {
        _produitChoisi->setText(u"← Cliquer sur un produit"_s);
        _produitChoisi->setToolTip(QString());
        SuiviTheme::feuille(_produitChoisi, [](const AppTheme &t) {
            return u"color: %1; font-style: italic;"_s.arg(t.textMuted.name());
        });
        _saisieMontant->setText(u"—"_s);
    }
    // "Ajouter" works only while a product is chosen. _ajouterLigne checks the same thing again
    // for Enter in the quantity field.
    _ajouter->setEnabled(_produitSelectionne.has_value());
}

void CommandeDirecteTab::majEmballages() {
    for (const EmballageDisponible &e : _emballages)
        if (QLabel *net = _nets.value(e.id))
            net->setText(Formatters::quantite(_recuAuto(e.id) - _renduSaisi(e.id)));
}

void CommandeDirecteTab::majFooter() {
    // The footer's widgets exist only after construireFooter, and the basket connection can fire
    // before that.
    if (!_total)
        return;
    _total->setText(Formatters::montant(_totalCommande()));
    // Credit wording applies only when creating an order. In edition mode the remainder row is
    // always shown.
    const bool credit = !_modeEdition() && _modePaiement == u"credit"_s;
    _libellePaye->setText(credit ? u"Avance versée"_s : u"Montant payé"_s);
    const bool resteVisible = _modeEdition() || credit;
    _libelleReste->setVisible(resteVisible);
    _reste->setVisible(resteVisible);
    const double reste = _resteAPayer();
    _reste->setText(Formatters::montant(reste));
    // One fixed colour marks an edited order with nothing left to pay. The other marks any other
    // case.
    const QColor teinte = _modeEdition() && reste == 0 ? QColor(0x2E7D32) : QColor(0xF57C00);
    SuiviTheme::feuille(_reste, [teinte](const AppTheme &t) {
        return u"font-weight: bold; color: %1;"_s.arg(Contraste::encre(t, teinte).name());
    });
    // These are the same conditions _valider checks. _enregistrement also disables the button
    // while a save runs.
    _enregistrer->setEnabled(!_enregistrement && _fournisseurId && !_panier->estVide());
}

void CommandeDirecteTab::setProduits(const QList<StockProduit> &produits, const QString &echec) {
    _produits = produits;
    _echecProduits = echec;
    // The selection is taken again by id from the new list through reprisParId, so the entry bar
    // keeps the same product.
    _produitSelectionne = reprisParId(_produits, _produitSelectionne);
    _catalogue->setProduits(_produits, _echecProduits);
    _catalogue->setSelection(_produitSelectionne ? std::optional(_produitSelectionne->id)
                                                 : std::nullopt);
    majSaisie();
    // A new product read also reads the packaging again, since stock and packaging may have
    // changed together.
    relireEmballages();
}

void CommandeDirecteTab::_selectionnerProduit(const StockProduit &produit) {
    _produitSelectionne = produit;
    _saisieQteCtrl->setText(u"1"_s);
    // The price is prefilled from the product's purchase price when that price is positive.
    // Otherwise it is left empty to be typed.
    _saisiePrixCtrl->setText(produit.prixAchat > 0 ? Formatters::nombre(produit.prixAchat)
                                                   : QString());
    _catalogue->setSelection(produit.id);
    majSaisie();
    _saisieQteCtrl->setFocus();
}

void CommandeDirecteTab::_ajouterLigne() {
    if (!_produitSelectionne)
        return;
    const double q = lireQuantite(_saisieQteCtrl->text());
    const double prix = parseMontant(_saisiePrixCtrl->text());
    // A zero, negative or unreadable quantity adds nothing and keeps the selection, so the user
    // can correct the quantity.
    if (q <= 0)
        return;
    _panier->ajouter(*_produitSelectionne, q, prix);
    // After the line is added, the product, quantity and price are reset for the next entry.
    _produitSelectionne.reset();
    _catalogue->setSelection(std::nullopt);
    _saisieQteCtrl->setText(u"1"_s);
    _saisiePrixCtrl->clear();
    majSaisie();
}

QList<LigneMarchandise> CommandeDirecteTab::lignes() const {
    QList<LigneMarchandise> l;
    for (const PanierCommande::Ligne &x : _panier->lignes())
        l.append({x.produit.id, x.quantite, x.prixUnitaire, x.ligneId});
    return l;
}

void CommandeDirecteTab::_valider() {
    if (_enregistrement || !_fournisseurId || _panier->estVide())
        return;
    _enregistrement = true;
    _enregistrer->setBusy(true);
    majFooter();
    // The save callback can destroy this tab. The QPointer lets the code return without touching
    // any member if the tab is gone.
    QPointer<CommandeDirecteTab> moi(this);
    bool ok = false;
    if (_modeEdition()) {
        ok = _onModifier && _onModifier(*_commande, lignes(), _montantPaye());
    } else {
        QList<RetourVide> vides;
        // Only positive returns are sent. _renduSaisi is read again for the value itself.
        for (const EmballageDisponible &e : _emballages)
            if (_renduSaisi(e.id) > 0)
                vides.append({e.id, _renduSaisi(e.id)});
        // The date is sent as yyyy-MM-dd. A missing callback counts as a failed save.
        ok = _onEnregistrer && _onEnregistrer(*_fournisseurId, _date.toString(u"yyyy-MM-dd"_s),
                                              lignes(), _montantPaye(), vides);
    }
    if (!moi)
        return;
    _enregistrement = false;
    _enregistrer->setBusy(false);
    if (!ok) {
        // raisonEchec is passed to messageEchec together with a generic fallback text.
        SnackBar::erreur(this, ElementsFournisseur::messageEchec(
                                   raisonEchec, u"Erreur lors de l'enregistrement"_s));
    } else if (!_modeEdition()) {
        // After a successful creation, the basket, paid amount, returns and date are reset. The
        // supplier and payment mode stay for the next order. An edited order keeps its fields.
        _panier->vider();
        _montantPayeCtrl->clear();
        for (QLineEdit *r : std::as_const(_renduCtrls))
            r->setText(u"0"_s);
        setDate(QDate::currentDate());
    }
    // Runs once _enregistrement is false again, so the button's enabled state follows the supplier
    // and basket once more.
    majFooter();
}
