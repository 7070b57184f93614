/*
 * Widget for the direct order cart: a heading row, a scrolled column of one row widget per model
 * line, and an empty-cart label. All values live in ModelePanierCommande, and each row holds only
 * widgets. A row's handlers find their position through indexDe on the row widget each time they
 * fire, so they stay right after earlier rows are removed. Every change goes to the model first;
 * rafraichir then copies field texts and amounts back and emits change(). _rangees and the model's
 * lines must keep the same count and order, since rafraichir pairs them by position.
 */
#include "screens/fournisseur/panier_commande.h"

#include "core/theme/material_icons.h"
#include "core/utils/formatters.h"
#include "core/utils/montant_formatter.h"
#include "core/widgets/largeur_champ.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBouton = 24;
// Both constants also feed the width of the quantity group in Largeurs::courantes.
constexpr int kEspaceQuantite = 2;

QToolButton *petitBouton(const QString &icone, const QString &nom) {
    auto *b = new QToolButton;
    b->setObjectName(nom);
    b->setAutoRaise(true);
    b->setIcon(MaterialIcons::icone(icone, MaterialIcons::Teinte::Accent, 16));
    b->setFixedSize(kBouton, kBouton);
    return b;
}

QLineEdit *nouveauChampQuantite() {
    auto *e = new QLineEdit;
    e->setObjectName(u"qteLigne"_s);
    e->setAlignment(Qt::AlignCenter);
    // Only digits, points and commas are accepted, in any number. A text such as "1,2.3" can still
    // be typed, but lireQuantite reads it as 0, so the quantity is kept.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9.,]*"_s), e));
    return e;
}

QLineEdit *nouveauChampPrix() {
    auto *e = new QLineEdit;
    e->setObjectName(u"prixLigne"_s);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MontantFormatter::attach(e);
    return e;
}

// Widths of the columns, from the font: the widest expected quantity and price show whole in
// their fields, and the headings above them are never cut.
struct Largeurs {
    int prix;
    int quantite;
    int groupeQuantite;
    int montant;

    // Measured as the fields are styled now (a theme's style sheet may change them).
    static Largeurs courantes() {
        // These temporary widgets have no parent, so unique_ptr deletes them when measuring ends.
        const std::unique_ptr<QLineEdit> q(nouveauChampQuantite());
        const std::unique_ptr<QLineEdit> p(nouveauChampPrix());
        QLabel titre(u"Quantité"_s);
        titre.setStyleSheet(u"font-weight: 600;"_s);
        // Polishing applies the style before sizeHint is read, so the measured width includes the
        // bold weight.
        titre.ensurePolished();
        QLabel montant;
        montant.ensurePolished();
        Largeurs r;
        r.prix = std::max(120, LargeurChamp::pour(p.get(), LargeurChamp::montantType()));
        r.quantite = LargeurChamp::pour(q.get(), LargeurChamp::quantiteType());
        // The buttons add 2 × (24 + 2) = 52: a 60-point field gives 112, unless the heading is
        // wider. The floor is 100.
        r.groupeQuantite =
            std::max({100, r.quantite + 2 * (kBouton + kEspaceQuantite), titre.sizeHint().width()});
        // The width is the widest expected amount plus " FCFA" and 8 points, never below 130.
        r.montant = std::max(
            130,
            montant.fontMetrics().horizontalAdvance(LargeurChamp::montantType() + u" FCFA"_s) + 8);
        return r;
    }
};

// Runs `action` when the field loses the focus.
class PerteFocus : public QObject {
public:
    // Parented to the field, so it is deleted with it.
    PerteFocus(QLineEdit *champ, std::function<void()> action)
        : QObject(champ), _action(std::move(action)) {
        champ->installEventFilter(this);
    }

protected:
    // Returning false lets the field still handle its own focus events.
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::FocusOut)
            _action();
        else if (e->type() == QEvent::FocusIn)
            // A tap selects the whole text, once the click has placed the caret.
            QTimer::singleShot(0, o, [o] { static_cast<QLineEdit *>(o)->selectAll(); });
        return false;
    }

private:
    std::function<void()> _action;
};

} // namespace

// The empty-cart label sits above the row list in the same scrolled content. The heading stays
// hidden until a row exists.
PanierCommande::PanierCommande(QWidget *parent)
    : QWidget(parent), _entete(new QWidget), _liste(new QVBoxLayout),
      _vide(new QLabel(u"Panier vide — cliquer sur un produit pour commencer"_s)) {
    setObjectName(u"PanierCommande"_s);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto *he = new QHBoxLayout(_entete);
    he->setContentsMargins(8, 4, 8, 4);
    const auto titre = [](const QString &t, int largeur, Qt::Alignment a) {
        auto *lab = new QLabel(t);
        lab->setStyleSheet(u"font-weight: 600;"_s);
        lab->setAlignment(a);
        if (largeur > 0)
            lab->setFixedWidth(largeur);
        return lab;
    };
    he->addWidget(titre(u"Désignation"_s, 0, Qt::AlignLeft), 1);
    const Largeurs larg = Largeurs::courantes();
    he->addWidget(titre(u"Prix achat"_s, larg.prix, Qt::AlignRight));
    he->addWidget(titre(u"Quantité"_s, larg.groupeQuantite, Qt::AlignCenter));
    he->addWidget(titre(u"Montant"_s, larg.montant, Qt::AlignRight));
    // Leaves room above the rows' remove buttons, so the headings stay over their columns.
    he->addSpacing(28);
    l->addWidget(_entete);
    auto *contenu = new QWidget;
    auto *lc = new QVBoxLayout(contenu);
    lc->setContentsMargins(0, 0, 0, 0);
    _liste->setSpacing(0);
    lc->addLayout(_liste);
    // The stretch keeps the rows packed at the top of the scroll area.
    lc->addStretch();
    auto *defile = new QScrollArea;
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    defile->setWidget(contenu);
    l->addWidget(defile, 1);
    _vide->setObjectName(u"panierVide"_s);
    _vide->setAlignment(Qt::AlignCenter);
    _vide->setStyleSheet(u"font-style: italic;"_s);
    lc->insertWidget(0, _vide);
    _entete->hide();
}

QLineEdit *PanierCommande::champQuantite(int index) const {
    // Out-of-range positions give nullptr instead of failing.
    return index >= 0 && index < _rangees.size() ? _rangees[index].quantite : nullptr;
}

QLineEdit *PanierCommande::champPrix(int index) const {
    return index >= 0 && index < _rangees.size() ? _rangees[index].prix : nullptr;
}

int PanierCommande::indexDe(QWidget *rangee) const {
    for (int i = 0; i < _rangees.size(); ++i)
        if (_rangees[i].widget == rangee)
            return i;
    return -1;
}

void PanierCommande::ajouter(const StockProduit &produit, double q, double prix) {
    const qsizetype avant = _modele.lignes().size();
    _modele.ajouter(produit, q, prix);
    // ajouter may merge into an existing line; a row is built only when the model grew, and then
    // the new line sits at the old size, at the end.
    if (_modele.lignes().size() > avant)
        ajouterRangee(static_cast<int>(avant));
    rafraichir();
}

void PanierCommande::ajouterTelle(const StockProduit &produit, double q, double prix, int ligneId) {
    _modele.ajouterTelle(produit, q, prix, ligneId);
    // ajouterTelle never merges, so its line is always the last one.
    ajouterRangee(static_cast<int>(_modele.lignes().size()) - 1);
    rafraichir();
}

void PanierCommande::ajouterRangee(int index) {
    const Ligne &ligne = _modele.lignes().at(index);
    Rangee r;
    r.widget = new QWidget;
    r.widget->setObjectName(u"ligneCommande"_s);
    r.widget->setAutoFillBackground(true);
    // Colour is chosen by position at creation time; removing a row does not recolour the others.
    r.widget->setBackgroundRole(index % 2 ? QPalette::AlternateBase : QPalette::Base);
    auto *h = new QHBoxLayout(r.widget);
    h->setContentsMargins(8, 2, 8, 2);
    auto *nom = new QLabel(ligne.produit.nom);
    nom->setMinimumWidth(60);
    nom->setToolTip(ligne.produit.nom);
    h->addWidget(nom, 1);
    // Widths are measured again for each row, so a row follows the style in force when it is
    // built.
    const Largeurs larg = Largeurs::courantes();
    r.prix = nouveauChampPrix();
    r.prix->setFixedWidth(larg.prix);
    h->addWidget(r.prix);
    auto *groupe = new QWidget;
    groupe->setFixedWidth(larg.groupeQuantite);
    auto *hg = new QHBoxLayout(groupe);
    hg->setContentsMargins(0, 0, 0, 0);
    hg->setSpacing(kEspaceQuantite);
    QToolButton *moins = petitBouton(u"remove"_s, u"moins"_s);
    r.quantite = nouveauChampQuantite();
    r.quantite->setMinimumWidth(larg.quantite);
    QToolButton *plus = petitBouton(u"add"_s, u"plus"_s);
    hg->addWidget(moins);
    hg->addWidget(r.quantite);
    hg->addWidget(plus);
    h->addWidget(groupe);
    r.montant = new QLabel;
    r.montant->setFixedWidth(larg.montant);
    r.montant->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(r.montant);
    QToolButton *retirer = petitBouton(u"close"_s, u"retirerLigne"_s);
    retirer->setIcon(MaterialIcons::icone(u"close"_s, MaterialIcons::Teinte::Erreur, 16));
    h->addWidget(retirer);

    // The handlers capture the row widget, not its position, and look the position up each time
    // they fire.
    QWidget *w = r.widget;
    // rafraichir writes texts back under a QSignalBlocker, so its own setText does not bring the
    // code back here.
    connect(r.prix, &QLineEdit::textChanged, this, [this, w](const QString &t) {
        const int i = indexDe(w);
        if (i < 0)
            return;
        _modele.saisirPrix(i, t);
        rafraichir();
    });
    new PerteFocus(r.prix, [this, w] {
        const int i = indexDe(w);
        if (i < 0)
            return;
        _modele.quitterPrix(i);
        rafraichir();
    });
    connect(r.quantite, &QLineEdit::textChanged, this, [this, w](const QString &t) {
        const int i = indexDe(w);
        if (i < 0)
            return;
        _modele.saisirQuantite(i, t);
        rafraichir();
    });
    new PerteFocus(r.quantite, [this, w] {
        const int i = indexDe(w);
        if (i < 0)
            return;
        _modele.quitterQuantite(i);
        rafraichir();
    });
    connect(moins, &QToolButton::clicked, this, [this, w] {
        const int i = indexDe(w);
        // Acts only above 1: a quantity of 1.5 steps to 0.5, while 1 or less stays unchanged.
        if (i >= 0 && _modele.lignes().at(i).quantite > 1)
            _setPanierQte(i, _modele.lignes().at(i).quantite - 1);
    });
    connect(plus, &QToolButton::clicked, this, [this, w] {
        const int i = indexDe(w);
        if (i >= 0)
            _setPanierQte(i, _modele.lignes().at(i).quantite + 1);
    });
    connect(retirer, &QToolButton::clicked, this, [this, w] {
        const int i = indexDe(w);
        if (i >= 0)
            _supprimerLigne(i);
    });
    // Appending matches the model only because both callers pass the last line's position.
    _rangees.append(r);
    _liste->addWidget(r.widget);
    _entete->show();
    _vide->hide();
}

void PanierCommande::rafraichir() {
    for (int i = 0; i < _rangees.size(); ++i) {
        const Rangee &r = _rangees.at(i);
        // The rows and the lines are paired by position.
        const Ligne &l = _modele.lignes().at(i);
        // Only a text that differs is put back, so the field being typed in keeps its caret.
        if (r.prix->text() != _modele.textePrix(i)) {
            QSignalBlocker b(r.prix);
            r.prix->setText(_modele.textePrix(i));
        }
        if (r.quantite->text() != _modele.texteQuantite(i)) {
            QSignalBlocker b(r.quantite);
            r.quantite->setText(_modele.texteQuantite(i));
        }
        // The amount comes from the line's values, not from the field text, so a quantity being
        // typed that reads as 0 still shows the previous amount.
        r.montant->setText(Formatters::montant(l.quantite * l.prixUnitaire));
    }
    _entete->setVisible(!_modele.estVide());
    _vide->setVisible(_modele.estVide());
    // change() is emitted once per refresh, after every row is up to date.
    emit change();
}

void PanierCommande::_setPanierQte(int index, double x) {
    _modele.setQuantite(index, x);
    rafraichir();
}

void PanierCommande::_setPanierPrix(int index, double x) {
    _modele.setPrix(index, x);
    rafraichir();
}

void PanierCommande::_supprimerLigne(int index) {
    if (index < 0 || index >= _rangees.size())
        return;
    // The model line and its row are removed at the same position, so both lists stay aligned.
    // deleteLater is used because this usually runs inside a click handler of a button in that
    // very row.
    _modele.supprimer(index);
    _rangees.takeAt(index).widget->deleteLater();
    rafraichir();
}

void PanierCommande::vider() {
    // Every row is deleted before the model is cleared; rafraichir then finds no rows and shows
    // the empty-cart label.
    for (const Rangee &r : _rangees)
        r.widget->deleteLater();
    _rangees.clear();
    _modele.vider();
    rafraichir();
}
