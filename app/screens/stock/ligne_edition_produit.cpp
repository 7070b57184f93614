/*
 * Keeps one product's edit row: the typed texts, name, category and packaging live in members so
 * they outlive the cell widgets, which installer() builds over a table row each time it is shown.
 * Each cell builder wires its widget back into those members through signal lambdas, so lire() can
 * work from the members whether or not the widgets still exist. Enter in the name or a number
 * field and the save button emit enregistrer, and the cancel button emits annuler. setSaving swaps
 * the two buttons for a busy bar. lire() turns the texts into a SaisieProduit, keeping stored
 * values for untouched fields, and records the stock difference that ecartStock() returns.
 */
#include "ligne_edition_produit.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/widgets/bulle_message.h"
#include "core/widgets/champ_nombre.h"
#include "produits_stock_model.h"
#include "screens/stock/categories_produit.h"
#include "screens/stock/format_quantite.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Style sheet put on every cell, so its line edits and combos get 3px 6px padding and a 20px
// minimum height.
const QString kCompact = u"QLineEdit, QComboBox { padding: 3px 6px; min-height: 20px; }"_s;

// Every significant digit, so that what opens is what is stored ("1250.68", "12").
QString texteInitial(double v) {
    // Zero or a negative value opens empty, so the field shows its placeholder. 'g' with 15 digits
    // drops trailing zeros: 12.0 gives "12", and 0 gives "".
    return v > 0 ? QString::number(v, 'g', 15) : QString();
}

// True when code is one of the listed category codes. celluleCategorie uses it to decide whether
// the stored category needs an extra entry.
bool categorieListee(const QString &code) {
    for (const auto &c : CategoriesProduit::liste())
        if (c.first == code)
            return true;
    return false;
}

// Paints its own background, so whatever the view draws for the index underneath stays hidden
// behind the widget.
QWidget *cellule(QWidget *parent) {
    auto *w = new QWidget(parent);
    w->setAutoFillBackground(true);
    w->setStyleSheet(kCompact);
    return w;
}

// Horizontal layout shared by all cells: 4px margins at the sides, 2px at the top and bottom, and
// 4px between widgets.
QHBoxLayout *rangee(QWidget *w) {
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(4);
    return l;
}

} // namespace

LigneEditionProduit::LigneEditionProduit(const StockProduit &produit,
                                         const QList<Emballage> &emballages, bool superAdmin,
                                         QObject *parent)
    : QObject(parent), _produit(produit), _emballages(emballages), _superAdmin(superAdmin),
      _nom(produit.nom), _emballageId(produit.emballageId) {
    _textes[Min] = texteInitial(produit.stockMinimum);
    _textes[Prix] = texteInitial(produit.pvStandard);
    _textes[Special1] = texteInitial(produit.pvSpecial1);
    _textes[Special2] = texteInitial(produit.pvSpecial2);
    _textes[Special3] = texteInitial(produit.pvSpecial3);
    _textes[Stock] = FormatQuantite::texte(produit.stockActuel);
    // These copies define "untouched" for lire(): a field whose text still equals its copy yields
    // the stored double instead of the reparsed text.
    for (int i = 0; i < NbChamps; ++i)
        _textesInitiaux[i] = _textes[i];
    // A category outside the list stays as stored until another one is chosen.
    _categorie = produit.categorie;
}

// _champs holds QPointers, so after the table deletes the row's widgets only the kept text
// changes.
void LigneEditionProduit::setTexte(Champ champ, const QString &texte) {
    _textes[champ] = texte;
    if (_champs[champ])
        _champs[champ]->setTexte(texte);
}

void LigneEditionProduit::setNom(const QString &nom) {
    _nom = nom;
    if (_champNom)
        _champNom->setText(nom);
}

// Creates the numeric field for c, seeded with the kept text. Each edit writes back into
// _textes[c], and Enter emits enregistrer. Registering it in _champs lets setTexte and lire reach
// it.
ChampNombre *LigneEditionProduit::champ(Champ c, const QString &indication, QWidget *parent) {
    // The minimum and the stock are quantities, the four others prices.
    auto *f = new ChampNombre(
        indication, c == Min || c == Stock ? BornesNombre::quantite() : BornesNombre::prix(),
        parent);
    // The name follows the enum order: Min gives "champ_0" and Stock gives "champ_5".
    f->setObjectName(u"champ_%1"_s.arg(int(c)));
    f->setTexte(_textes[c]);
    connect(f, &ChampNombre::texteModifie, this, [this, c](const QString &t) { _textes[c] = t; });
    connect(f->edit(), &QLineEdit::returnPressed, this, &LigneEditionProduit::enregistrer);
    _champs[c] = f;
    return f;
}

// The name editor and the Min field share one cell.
QWidget *LigneEditionProduit::celluleNom(QWidget *parent) {
    QWidget *w = cellule(parent);
    QHBoxLayout *l = rangee(w);
    _champNom = new QLineEdit(_nom, w);
    _champNom->setObjectName(u"editNom"_s);
    _champNom->setPlaceholderText(u"Désignation *"_s);
    _bulleNom = new BulleMessage(_champNom);
    // Typing clears the name's error bubble. Only lire() sets it again.
    connect(_champNom, &QLineEdit::textEdited, this, [this](const QString &t) {
        _nom = t;
        _bulleNom->afficher(QString());
    });
    connect(_champNom, &QLineEdit::returnPressed, this, &LigneEditionProduit::enregistrer);
    // Min is fixed at 65px wide, and the name takes the rest of the cell through its stretch
    // factor of 1.
    ChampNombre *min = champ(Min, u"Min."_s, w);
    min->setFixedWidth(65);
    l->addWidget(_champNom, 1);
    l->addWidget(min);
    return w;
}

// "Jetable" comes first and carries no data, so choosing it means no packaging. Only active
// packagings whose type is not "palette" are offered after it.
QWidget *LigneEditionProduit::celluleEmballage(QWidget *parent) {
    QWidget *w = cellule(parent);
    auto *combo = new QComboBox(w);
    combo->setObjectName(u"editEmballage"_s);
    combo->addItem(u"Jetable"_s);
    for (const Emballage &e : _emballages)
        if (e.type != u"palette" && e.actif)
            combo->addItem(e.nom, e.id);
    // A packaging type that is not offered keeps its id, with nothing shown, until another
    // entry is chosen.
    combo->setCurrentIndex(_emballageId ? combo->findData(*_emballageId) : 0);
    // activated fires on user choices only, so the setCurrentIndex above never overwrites the kept
    // id. An invalid item datum, as on "Jetable", becomes none.
    connect(combo, &QComboBox::activated, this, [this, combo](int i) {
        const QVariant id = combo->itemData(i);
        _emballageId = id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt;
    });
    rangee(w)->addWidget(combo);
    return w;
}

QWidget *LigneEditionProduit::celluleCategorie(QWidget *parent) {
    QWidget *w = cellule(parent);
    auto *combo = new QComboBox(w);
    combo->setObjectName(u"editCategorie"_s);
    for (const auto &[code, libelle] : CategoriesProduit::liste())
        combo->addItem(libelle, code);
    // A stored category outside the list gets its own entry, labelled by
    // CategoriesProduit::libelle, so the combo can still show it.
    if (!categorieListee(_produit.categorie))
        combo->addItem(CategoriesProduit::libelle(_produit.categorie), _produit.categorie);
    // The kept _categorie is selected, not the stored category, so a choice made before the row
    // was reinstalled survives.
    combo->setCurrentIndex(combo->findData(_categorie));
    connect(combo, &QComboBox::activated, this,
            [this, combo](int i) { _categorie = combo->itemData(i).toString(); });
    rangee(w)->addWidget(combo);
    return w;
}

// Only the super administrator gets an editable stock field. Everyone else sees the stored stock
// as a bold label whose colour goes through Contraste::encre for the current theme.
QWidget *LigneEditionProduit::celluleStock(QWidget *parent) {
    QWidget *w = cellule(parent);
    QHBoxLayout *l = rangee(w);
    if (_superAdmin) {
        l->addWidget(champ(Stock, u"0"_s, w));
    } else {
        auto *lbl = new QLabel(FormatQuantite::texte(_produit.stockActuel), w);
        lbl->setObjectName(u"stockLecture"_s);
        lbl->setAlignment(Qt::AlignCenter);
        SuiviTheme::feuille(lbl, [](const AppTheme &t) {
            return u"color: %1; font-weight: 700;"_s.arg(
                Contraste::encre(t, QColor(0x27AE60)).name());
        });
        l->addWidget(lbl);
    }
    return w;
}

// The save and cancel buttons sit in one container beside a busy bar. majActions shows one or the
// other from _saving, and is called here so a row reinstalled mid-save opens in that state.
QWidget *LigneEditionProduit::celluleActions(QWidget *parent) {
    QWidget *w = cellule(parent);
    QHBoxLayout *l = rangee(w);
    _boutons = new QWidget(w);
    auto *lb = new QHBoxLayout(_boutons);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->setSpacing(2);
    auto *ok = new QToolButton(_boutons);
    ok->setObjectName(u"enregistrer"_s);
    ok->setToolTip(u"Enregistrer"_s);
    ok->setIcon(MaterialIcons::icone(u"check"_s, QColor(0x27AE60), 22));
    auto *non = new QToolButton(_boutons);
    non->setObjectName(u"annuler"_s);
    non->setToolTip(u"Annuler"_s);
    // The icon is rebuilt through SuiviTheme on theme changes, taking the current theme's error
    // colour.
    SuiviTheme::icone(non, [=](const AppTheme &) {
        return MaterialIcons::icone(u"close"_s, AppTheme::current().error, 22);
    });
    ok->setAutoRaise(true);
    non->setAutoRaise(true);
    lb->addWidget(ok);
    lb->addWidget(non);
    connect(ok, &QToolButton::clicked, this, &LigneEditionProduit::enregistrer);
    connect(non, &QToolButton::clicked, this, &LigneEditionProduit::annuler);
    auto *barre = new QProgressBar(w);
    // A 0–0 range makes QProgressBar show a busy indicator instead of a percentage.
    barre->setRange(0, 0);
    barre->setTextVisible(false);
    barre->setFixedSize(40, 6);
    _progression = barre;
    l->addWidget(_boutons, 0, Qt::AlignCenter);
    l->addWidget(barre, 0, Qt::AlignCenter);
    majActions();
    return w;
}

// Covers every column of the row, including background-only cells for Selection and Decouvert.
// Widgets are parented to the viewport, and each call re-registers the fields, the name editor and
// the buttons for the new widgets.
void LigneEditionProduit::installer(QTableView *vue, int ligne) {
    QAbstractItemModel *m = vue->model();
    const auto poser = [&](int col, QWidget *w) { vue->setIndexWidget(m->index(ligne, col), w); };
    QWidget *vp = vue->viewport();
    poser(ProduitsStockModel::Selection, cellule(vp));
    poser(ProduitsStockModel::Nom, celluleNom(vp));
    poser(ProduitsStockModel::Emballage_, celluleEmballage(vp));
    poser(ProduitsStockModel::Categorie, celluleCategorie(vp));
    poser(ProduitsStockModel::Stock, celluleStock(vp));
    // Each price gets its own cell. The standard price hints "0", and the three special prices
    // hint "—".
    const auto prix = [&](int col, Champ c, const QString &indication) {
        QWidget *w = cellule(vp);
        rangee(w)->addWidget(champ(c, indication, w));
        poser(col, w);
    };
    prix(ProduitsStockModel::PrixStandard, Prix, u"0"_s);
    prix(ProduitsStockModel::Special1, Special1, u"—"_s);
    prix(ProduitsStockModel::Special2, Special2, u"—"_s);
    prix(ProduitsStockModel::Special3, Special3, u"—"_s);
    poser(ProduitsStockModel::Decouvert, cellule(vp));
    poser(ProduitsStockModel::Actions, celluleActions(vp));
}

// Empty when the name cell has never been built or has been deleted.
QString LigneEditionProduit::erreurNom() const {
    return _bulleNom ? _bulleNom->texte() : QString();
}

// The flag is kept even with no widgets, so celluleActions applies it when the row is next
// installed.
void LigneEditionProduit::setSaving(bool saving) {
    _saving = saving;
    majActions();
}

void LigneEditionProduit::majActions() {
    if (_boutons)
        _boutons->setVisible(!_saving);
    if (_progression)
        _progression->setVisible(_saving);
}

std::optional<SaisieProduit> LigneEditionProduit::lire() {
    bool lisible = true;
    // Starts at zero. The Stock slot stays 0 for anyone but the super administrator, and is only
    // read for _ecart under that role.
    double valeurs[NbChamps] = {};
    // Must follow the Champ enum order: Min, Prix, Special1, Special2, Special3, Stock.
    const double stockes[NbChamps] = {_produit.stockMinimum, _produit.pvStandard,
                                      _produit.pvSpecial1,   _produit.pvSpecial2,
                                      _produit.pvSpecial3,   _produit.stockActuel};
    for (int c = 0; c < NbChamps; ++c) {
        if (c == Stock && !_superAdmin)
            continue;
        // Untouched: the stored value at its full precision, whatever the field shows.
        if (_textes[c] == _textesInitiaux[c]) {
            valeurs[c] = stockes[c];
            continue;
        }
        // The live field parses its own text. When there is no widget, the same bounds parse the
        // kept text, so a row without widgets still validates.
        const std::optional<double> v =
            _champs[c] ? _champs[c]->lire()
                       : (c == Min || c == Stock ? BornesNombre::quantite() : BornesNombre::prix())
                             .lire(_textes[c])
                             .valeur;
        // A refused number does not stop the loop, so every field is still checked.
        if (!v)
            lisible = false;
        else
            valeurs[c] = *v;
    }
    // A name of spaces alone counts as empty. The bubble is set or cleared on every call.
    const bool sansNom = _nom.trimmed().isEmpty();
    if (_bulleNom)
        _bulleNom->afficher(sansNom ? u"La désignation est obligatoire"_s : QString());
    if (!lisible || sansNom)
        return std::nullopt;

    // Reset on every call, so an earlier read's difference cannot linger. For example, stored 40
    // and typed "35" gives −5; typed "40.0" differs as text but not as value, so there is no
    // difference.
    _ecart.reset();
    if (_superAdmin && _textes[Stock] != _textesInitiaux[Stock] &&
        valeurs[Stock] != _produit.stockActuel)
        _ecart = valeurs[Stock] - _produit.stockActuel;

    // charge keeps the product as loaded beside the typed values. The stock itself is not carried;
    // it goes through ecartStock().
    SaisieProduit s;
    s.charge = _produit;
    s.nom = _nom.trimmed();
    s.categorie = _categorie;
    s.emballageId = _emballageId;
    // Unchanged packaging keeps the stored unit. Otherwise the unit becomes the chosen packaging's
    // name, or "unité" for Jetable or an id missing from the list.
    if (_emballageId == _produit.emballageId) {
        s.unite = _produit.unite;
    } else {
        s.unite = u"unité"_s;
        for (const Emballage &e : _emballages)
            if (_emballageId && e.id == *_emballageId) {
                s.unite = e.nom;
                break;
            }
    }
    s.stockMinimum = valeurs[Min];
    s.pvStandard = valeurs[Prix];
    s.pvSpecial1 = valeurs[Special1];
    s.pvSpecial2 = valeurs[Special2];
    s.pvSpecial3 = valeurs[Special3];
    return s;
}
