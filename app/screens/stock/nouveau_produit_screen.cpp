/*
 * A form that creates a stock product from a designation, a category, an optional packaging, a
 * minimum stock, a standard price and three special prices. The packaging slot depends on how the
 * packaging list was read: a failure message, a dash when there is none, or a choice box. _valider
 * checks the fields, builds a SaisieProduit and calls the save callback synchronously. It emits
 * fermer(true) on success, while Close and Cancel emit fermer(false). _saving and the busy button
 * block a second submission while the callback runs.
 */
#include "nouveau_produit_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/champ_nombre.h"
#include "core/widgets/champ_texte.h"
#include "core/widgets/choix_libelle.h"
#include "core/widgets/dialog_cadre.h"
#include "core/widgets/libelle_echec.h"
#include "core/widgets/snack_bar.h"
#include "screens/stock/categories_produit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

NouveauProduitScreen::NouveauProduitScreen(const QList<Emballage> &emballages,
                                           const QString &echecEmballages,
                                           EnregistrerProduit onSave, QWidget *parent)
    : QWidget(parent), _emballages(emballages),
      _echecEmballages(echecEmballages.isEmpty() ? QString()
                                                 : u"Emballages non lus : "_s + echecEmballages),
      _onSave(std::move(onSave)) {
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    auto *barre = new QWidget(this);
    barre->setObjectName(u"barreTitre"_s);
    barre->setAttribute(Qt::WA_StyledBackground);
    barre->setProperty("barreTitre", true);
    auto *lb = new QHBoxLayout(barre);
    lb->setContentsMargins(16, 10, 8, 10);
    auto *icone = new QLabel(barre);
    icone->setPixmap(
        MaterialIcons::icone(u"add_box"_s, MaterialIcons::Teinte::Accent, 22).pixmap(22, 22));
    auto *titre = DialogCadre::titre(u"Nouveau produit"_s, barre);
    titre->setAlignment(Qt::AlignCenter);
    auto *fermer = new QToolButton(barre);
    fermer->setObjectName(u"fermer"_s);
    fermer->setAutoRaise(true);
    fermer->setToolTip(u"Fermer"_s);
    fermer->setIcon(MaterialIcons::icone(u"close"_s, MaterialIcons::Teinte::Discret, 22));
    lb->addWidget(icone);
    lb->addWidget(titre, 1);
    lb->addWidget(fermer);
    racine->addWidget(barre);

    auto *defile = new QScrollArea(this);
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    auto *corps = new QWidget(defile);
    auto *grille = new QGridLayout(corps);
    grille->setContentsMargins(24, 20, 24, 20);
    grille->setHorizontalSpacing(16);
    grille->setVerticalSpacing(14);

    _designation = new ChampTexte(u"Désignation *"_s, QString(), corps);
    _designation->setObjectName(u"designation"_s);
    grille->addWidget(_designation, 0, 0, 1, 6);

    _categorie = new QComboBox(corps);
    _categorie->setObjectName(u"categorie"_s);
    // Each item shows the label and stores the code, which _valider reads through currentData.
    for (const auto &[code, libelle] : CategoriesProduit::liste())
        _categorie->addItem(libelle, code);
    grille->addWidget(choixLibelle(u"Catégorie"_s, _categorie, corps), 1, 0, 1, 3);
    QWidget *placeEmballage;
    // Three cases: a failed read shows its message, an empty list shows a dash, and only a
    // non-empty list creates the _emballage box.
    if (!_echecEmballages.isEmpty()) {
        // Unread, the types are not offered as none: the failure stands in their place.
        placeEmballage = LibelleEchec::creer(_echecEmballages, corps);
        placeEmballage->setObjectName(u"emballagesIllisibles"_s);
    } else if (_emballages.isEmpty()) {
        placeEmballage = new QLabel(u"—"_s, corps);
    } else {
        // _emballage exists only in this branch; _valider tests it before reading from it.
        _emballage = new QComboBox(corps);
        _emballage->setObjectName(u"emballage"_s);
        // This first item carries no data, so its invalid QVariant means the product is saved
        // without packaging.
        _emballage->addItem(u"— Aucun —"_s);
        for (const Emballage &e : _emballages)
            _emballage->addItem(e.nom, e.id);
        placeEmballage = _emballage;
    }
    grille->addWidget(choixLibelle(u"Emballage"_s, placeEmballage, corps), 1, 3, 1, 3);

    // The grid has six columns: fields two to a row span three columns, and the three special
    // prices span two each.
    _pv = champ(u"Prix vente standard"_s, u"pv"_s, BornesNombre::prix());
    _min = champ(u"Stock minimum"_s, u"min"_s, BornesNombre::quantite());
    grille->addWidget(_pv, 2, 0, 1, 3);
    grille->addWidget(_min, 2, 3, 1, 3);
    _pv1 = champ(u"Prix spécial 1"_s, u"pv1"_s, BornesNombre::prix());
    _pv2 = champ(u"Prix spécial 2"_s, u"pv2"_s, BornesNombre::prix());
    _pv3 = champ(u"Prix spécial 3"_s, u"pv3"_s, BornesNombre::prix());
    grille->addWidget(_pv1, 3, 0, 1, 2);
    grille->addWidget(_pv2, 3, 2, 1, 2);
    grille->addWidget(_pv3, 3, 4, 1, 2);
    // Stretching the empty row below keeps the fields at the top when the window is tall.
    grille->setRowStretch(4, 1);
    defile->setWidget(corps);
    racine->addWidget(defile, 1);

    auto *pied = new QHBoxLayout;
    pied->setContentsMargins(24, 12, 24, 16);
    pied->addStretch();
    auto *annuler = new QPushButton(u"Annuler"_s, this);
    annuler->setObjectName(u"annuler"_s);
    annuler->setProperty("variant", "text");
    _creer = new BusyButton(
        u"Créer"_s, MaterialIcons::icone(u"check"_s, MaterialIcons::Teinte::SurPrimaire, 18), this);
    _creer->setObjectName(u"creer"_s);
    // Enter in a field must not submit the form.
    for (QPushButton *b : {annuler, static_cast<QPushButton *>(_creer)})
        b->setAutoDefault(false);
    pied->addWidget(annuler);
    pied->addWidget(_creer);
    racine->addLayout(pied);

    connect(fermer, &QToolButton::clicked, this, [this] { emit this->fermer(false); });
    connect(annuler, &QPushButton::clicked, this, [this] { emit this->fermer(false); });
    connect(_creer, &QPushButton::clicked, this, &NouveauProduitScreen::_valider);
}

ChampNombre *NouveauProduitScreen::champ(const QString &libelle, const QString &nomObjet,
                                         const BornesNombre &bornes) {
    // A labelled number field limited by the given bounds; the object name lets the field be found
    // by name.
    auto *c = ChampNombre::avecLibelle(libelle, bornes, this);
    c->setObjectName(nomObjet);
    return c;
}

void NouveauProduitScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Focus goes to the designation only on the first show, so showing the screen again does not
    // move the cursor.
    if (!_focusDonne) {
        _focusDonne = true;
        _designation->edit()->setFocus();
    }
}

std::optional<double> NouveauProduitScreen::_parse(ChampNombre *champ) {
    return champ->lire();
}

void NouveauProduitScreen::_snack(const QString &texte) {
    SnackBar::erreur(this, texte, 3000);
}

void NouveauProduitScreen::_valider() {
    // Ignores clicks that arrive while a save is in progress.
    if (_saving)
        return;
    // Created now, the product would be stored without packaging whatever it comes in.
    if (!_echecEmballages.isEmpty()) {
        _snack(_echecEmballages);
        return;
    }
    // The text is trimmed, so a designation of spaces alone counts as empty.
    const QString nom = _designation->texte().trimmed();
    if (nom.isEmpty()) {
        _snack(u"La désignation est obligatoire"_s);
        return;
    }
    // Every field is read so that each unreadable one shows its message.
    const std::optional<double> min = _parse(_min), pv = _parse(_pv), pv1 = _parse(_pv1),
                                pv2 = _parse(_pv2), pv3 = _parse(_pv3);
    // A missing value stops the save without a snack bar, since the field shows its own message.
    if (!min || !pv || !pv1 || !pv2 || !pv3)
        return;

    SaisieProduit s;
    s.nom = nom;
    s.categorie = _categorie->currentData().toString();
    // The unit defaults to "unité" and becomes the packaging's name when the chosen id is found.
    // For example, packaging 3 named "Casier" gives emballageId 3 and unit "Casier".
    s.unite = u"unité"_s;
    if (_emballage && _emballage->currentData().isValid()) {
        const int id = _emballage->currentData().toInt();
        for (const Emballage &e : _emballages)
            if (e.id == id) {
                s.emballageId = id;
                s.unite = e.nom;
                break;
            }
    }
    s.stockMinimum = *min;
    s.pvStandard = *pv;
    s.pvSpecial1 = *pv1;
    s.pvSpecial2 = *pv2;
    s.pvSpecial3 = *pv3;

    // The flag and the busy state hold for the whole callback. If the screen is destroyed during
    // it, moi turns null and nothing more is touched.
    _saving = true;
    _creer->setBusy(true);
    QPointer<NouveauProduitScreen> moi(this);
    const Resultat r = _onSave(s);
    if (!moi)
        return;
    _saving = false;
    _creer->setBusy(false);
    // A failure with an empty message falls back to a generic creation error.
    if (r.success)
        emit fermer(true);
    else
        _snack(r.message.isEmpty() ? u"Erreur lors de la création"_s : r.message);
}
