/*
 * Builds the reception dialog for one pending order and turns what the user types into the lists
 * handed to the receive callback. The constructor lays out one card per order line (quantity
 * received, unit price, line amount). Once the packaging list is read through the loader, it adds
 * one row per packaging with the count handed back and what the shop keeps. Each edit reruns
 * majMontants or majEmballages, which read the fields back through _qte, _prix and _rendu, with
 * hashes keyed by line or packaging id tying each field to its data. _submit gathers the same
 * readings, calls the callback once, then closes on success or shows the failure reason.
 */
#include "screens/fournisseur/form_reception.h"

#include "core/theme/material_icons.h"
#include "core/utils/formatters.h"
#include "core/utils/montant_formatter.h"
#include "core/widgets/bouton_plein.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/dialog_choix_date.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/snack_bar.h"
#include "screens/fournisseur/elements_fournisseur.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The confirm button's green, a light one: it takes dark text.
const QColor kVertReception(0x27, 0xAE, 0x60);

// The ordered quantity as decimal text, a whole number keeping ".0" (24 -> 24.0).
QString texteDecimal(double v) {
    // Only whole values below 1e15 take the integer path, so the qint64 cast keeps every digit: 24
    // gives "24", then "24.0". A fraction such as 2.5, or a larger value, goes through 15
    // significant digits and prints as is ("2.5").
    if (v == std::floor(v) && std::abs(v) < 1e15)
        return QString::number(static_cast<qint64>(v)) + u".0"_s;
    return QString::number(v, 'g', 15);
}

// Wraps content in a frameless scroll area that resizes it to the visible width, so a long list of
// cards or rows scrolls instead of growing the dialog.
QScrollArea *defilement(QWidget *contenu) {
    auto *d = new QScrollArea;
    d->setWidgetResizable(true);
    d->setFrameShape(QFrame::NoFrame);
    d->setWidget(contenu);
    return d;
}

} // namespace

// The widgets set by setDate, majMontants and majEmballages are created in the initialiser list,
// since those run at the end of this body. The packaging rows are built last because they need
// _emballages, which the loader fills only after the product cards exist.
FormReception::FormReception(const StockAppro &appro, ChargerEmballages charger, Valider onValider,
                             QWidget *parent)
    : DialogCadre(parent), _appro(appro), _onValider(std::move(onValider)),
      _date(QDate::currentDate()), _boutonDate(new QPushButton), _totalLabel(new QLabel),
      _caseTous(new QCheckBox(u"Tous"_s)), _listeEmballages(new QVBoxLayout),
      _videEmballages(new QLabel),
      _confirmer(new BusyButton(u"Confirmer la réception"_s,
                                BoutonPlein::icone(kVertReception, u"check"_s))) {
    setObjectName(u"FormReception"_s);
    setFermeAuClicExterieur(false);
    setMaximumSize(960, 620);
    // choisirDate is a public hook; by default it asks DialogChoixDate, and the date button's
    // handler only ever sees its optional answer.
    choisirDate = [this](const QDate &initial, const QDate &min, const QDate &max) {
        return DialogChoixDate::demander(this, initial, min, max);
    };

    auto *racine = new QVBoxLayout(this);
    // Title row.
    auto *titre = new QHBoxLayout;
    auto *icone = new QLabel;
    icone->setPixmap(MaterialIcons::pixmap(
        u"check_circle"_s, MaterialIcons::couleur(MaterialIcons::Teinte::Succes), 24));
    titre->addWidget(icone);
    titre->addWidget(DialogCadre::titre(u"Réceptionner : "_s + _appro.fournisseurNom), 1);
    auto *libDate = new QLabel(u"Date de réception"_s);
    libDate->setProperty("role", "muted");
    titre->addWidget(libDate);
    _boutonDate->setObjectName(u"dateReception"_s);
    _boutonDate->setProperty("variant", "outlined");
    _boutonDate->setIcon(MaterialIcons::icone(u"event"_s, MaterialIcons::Teinte::Accent));
    // The picker always opens on today, not on the date already chosen, and allows 1 January 2020
    // up to today, so a reception is never dated later than today; a cancelled pick leaves the
    // date as it was.
    connect(_boutonDate, &QPushButton::clicked, this, [this] {
        if (const auto d =
                choisirDate(QDate::currentDate(), QDate(2020, 1, 1), QDate::currentDate()))
            setDate(*d);
    });
    titre->addWidget(_boutonDate);
    auto *fermer = new QToolButton;
    fermer->setObjectName(u"fermer"_s);
    fermer->setAutoRaise(true);
    fermer->setIcon(MaterialIcons::icone(u"close"_s, MaterialIcons::Teinte::Texte));
    connect(fermer, &QToolButton::clicked, this, &QDialog::reject);
    titre->addWidget(fermer);
    racine->addLayout(titre);

    auto *corps = new QHBoxLayout;
    // Left: the received products.
    auto *gauche = new QVBoxLayout;
    auto *libProduits = new QLabel(u"Produits reçus"_s);
    libProduits->setStyleSheet(u"font-weight: bold;"_s);
    gauche->addWidget(libProduits);
    auto *cartes = new QWidget;
    auto *lc = new QVBoxLayout(cartes);
    lc->setContentsMargins(0, 0, 0, 0);
    // One validator, owned by the dialog, serves every quantity field; it lets through digits,
    // dots and commas only, so "12,5" can be typed and _qte reads the comma as a decimal point.
    const auto validateurQte =
        new QRegularExpressionValidator(QRegularExpression(u"[0-9.,]*"_s), this);
    for (const StockApproLigne &l : _appro.lignes) {
        auto *carte = new QFrame;
        carte->setObjectName(u"carte"_s);
        carte->setFrameShape(QFrame::StyledPanel);
        auto *g = new QGridLayout(carte);
        auto *nom = new QLabel(l.produitNom);
        nom->setStyleSheet(u"font-weight: bold;"_s);
        g->addWidget(nom, 0, 0, 1, 3);
        auto *cmd = new QLabel(u"Cmd : "_s + texteDecimal(l.quantite) + u" "_s + l.produitUnite);
        cmd->setProperty("role", "muted");
        g->addWidget(cmd, 1, 0);
        // The received field starts at the ordered quantity, so an order delivered in full needs
        // no typing.
        auto *qte = new QLineEdit(texteDecimal(l.quantite));
        qte->setObjectName(u"qteRecue"_s);
        qte->setPlaceholderText(u"Reçu *"_s);
        qte->setToolTip(u"Reçu *"_s);
        qte->setAlignment(Qt::AlignCenter);
        qte->setValidator(validateurQte);
        qte->setFixedWidth(90);
        // A price above 0 fills the field, truncated to whole units before formatting (1250.75
        // becomes 1250); a price of 0 or below leaves it empty with its placeholder.
        auto *prix = new QLineEdit(
            l.prixUnitaire > 0 ? Formatters::nombre(std::trunc(l.prixUnitaire)) : QString());
        prix->setObjectName(u"prixUnitaire"_s);
        prix->setPlaceholderText(u"Prix unit."_s);
        prix->setToolTip(u"Prix unit."_s);
        prix->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        prix->setFixedWidth(120);
        MontantFormatter::attach(prix);
        auto *montant = new QLabel;
        montant->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        montant->setMinimumWidth(110);
        g->addWidget(qte, 1, 1);
        g->addWidget(prix, 1, 2);
        g->addWidget(montant, 1, 3);
        // The three hashes are keyed by order line id, which is how _qte, _prix and majMontants
        // reach a line's widgets; a line id listed twice would leave only its last card reachable,
        // since insert replaces.
        _qteCtrl.insert(l.id, qte);
        _prixCtrl.insert(l.id, prix);
        _montants.insert(l.id, montant);
        // A change in either field recomputes every line amount and the total, not only this
        // line's.
        connect(qte, &QLineEdit::textChanged, this, &FormReception::majMontants);
        connect(prix, &QLineEdit::textChanged, this, &FormReception::majMontants);
        lc->addWidget(carte);
    }
    lc->addStretch();
    gauche->addWidget(defilement(cartes), 1);
    _totalLabel->setObjectName(u"totalFacture"_s);
    _totalLabel->setStyleSheet(u"font-weight: bold; font-size: 15px;"_s);
    gauche->addWidget(_totalLabel, 0, Qt::AlignRight);
    corps->addLayout(gauche, 1);

    // Right: the empties handed back.
    auto *droite = new QWidget;
    droite->setFixedWidth(420);
    auto *ld = new QVBoxLayout(droite);
    ld->setContentsMargins(0, 0, 0, 0);
    auto *te = new QHBoxLayout;
    auto *libEmb = new QLabel(u"Emballages récupérés"_s);
    libEmb->setStyleSheet(u"font-weight: bold;"_s);
    te->addWidget(libEmb, 1);
    _caseTous->setObjectName(u"tous"_s);
    // The box only sets the filter; majEmballages then shows or hides rows, and counts typed in
    // hidden rows stay in their fields.
    connect(_caseTous, &QCheckBox::toggled, this, [this](bool tous) {
        _tous = tous;
        majEmballages();
    });
    te->addWidget(_caseTous);
    ld->addLayout(te);
    auto *liste = new QWidget;
    auto *ll = new QVBoxLayout(liste);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addLayout(_listeEmballages);
    _videEmballages->setObjectName(u"videEmballages"_s);
    _videEmballages->setAlignment(Qt::AlignCenter);
    _videEmballages->setProperty("role", "muted");
    ll->addWidget(_videEmballages);
    ll->addStretch();
    ld->addWidget(defilement(liste), 1);
    corps->addWidget(droite);
    racine->addLayout(corps, 1);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    auto *annuler = new QPushButton(u"Annuler"_s);
    annuler->setObjectName(u"annuler"_s);
    annuler->setProperty("variant", "text");
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    _confirmer->setObjectName(u"confirmerReception"_s);
    BoutonPlein::teinter(_confirmer, kVertReception);
    connect(_confirmer, &QPushButton::clicked, this, &FormReception::_submit);
    boutons->addWidget(annuler);
    boutons->addWidget(_confirmer);
    racine->addLayout(boutons);

    // The date text and the first amounts are written once every widget exists, since no
    // textChanged handler has fired yet.
    setDate(_date);
    majMontants();

    // The packaging that can go back; a failure leaves the list empty and says so.
    QList<int> ids;
    for (const StockApproLigne &l : _appro.lignes)
        ids.append(l.id);
    // With no loader there is no packaging at all; otherwise the answer's message is kept so
    // majEmballages can show why the list is empty.
    if (charger) {
        const auto lus = charger(ids);
        _emballages = lus.ouVide();
        _echecEmballages = lus.message;
    }
    // Returned counts take digits only: whole units and no sign, so the count _rendu reads is
    // never negative, and an empty field reads as 0.
    const auto validateurRendu =
        new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), this);
    // Every packaging gets a row whatever the filter; majEmballages hides those the filter leaves
    // out, keeping their typed counts.
    for (const EmballageDisponible &e : _emballages) {
        auto *rangee = new QWidget;
        auto *h = new QHBoxLayout(rangee);
        h->setContentsMargins(0, 2, 0, 2);
        auto *infos = new QVBoxLayout;
        auto *nom = new QLabel(e.nom);
        nom->setStyleSheet(u"font-weight: 600;"_s);
        auto *stock =
            new QLabel(u"En stock : "_s + Formatters::quantite(e.qteMagasin) + u" unités"_s);
        stock->setProperty("role", "muted");
        infos->addWidget(nom);
        infos->addWidget(stock);
        h->addLayout(infos, 1);
        auto *rendu = new QLineEdit(u"0"_s);
        rendu->setObjectName(u"rendus"_s);
        rendu->setToolTip(u"Rendus"_s);
        rendu->setAlignment(Qt::AlignCenter);
        rendu->setFixedWidth(70);
        rendu->setValidator(validateurRendu);
        h->addWidget(rendu);
        auto *restera = new QLabel;
        restera->setMinimumWidth(90);
        h->addWidget(restera);
        connect(rendu, &QLineEdit::textChanged, this, &FormReception::majEmballages);
        // These three hashes are keyed by packaging id; _rendu and majEmballages find a
        // packaging's field, row and remaining label through them.
        _renduCtrls.insert(e.id, rendu);
        _rangeesEmballages.insert(e.id, rangee);
        _resteras.insert(e.id, restera);
        _listeEmballages->addWidget(rangee);
    }
    majEmballages();
}

void FormReception::setDate(const QDate &date) {
    _date = date;
    _boutonDate->setText(date.toString(u"dd/MM/yyyy"_s));
}

// A comma is read as a decimal point ("12,5" gives 12.5); a line with no field, or text that does
// not parse, such as "" or "1.2.3", counts as 0.
double FormReception::_qte(int ligneId) const {
    const QLineEdit *e = _qteCtrl.value(ligneId);
    if (!e)
        return 0.0;
    bool ok = false;
    const double v = QString(e->text()).replace(u',', u'.').toDouble(&ok);
    return ok ? v : 0.0;
}

// The price text is read back with MontantFormatter::parse, the same helper attached to the field
// in the constructor; a line with no field gives 0.
double FormReception::_prix(int ligneId) const {
    const QLineEdit *e = _prixCtrl.value(ligneId);
    return e ? MontantFormatter::parse(e->text()) : 0.0;
}

// Sum over the order's lines of quantity times price: 10 at 1500 and 2.5 at 400 give 15000 + 1000
// = 16000.
double FormReception::_total() const {
    double t = 0.0;
    for (const StockApproLigne &l : _appro.lignes)
        t += _qte(l.id) * _prix(l.id);
    return t;
}

// The packaging is looked up in _emballages for its shop stock, and the typed count is capped to
// the whole units held: with 12.7 in stock, "20" gives 12 and "" gives 0. An id not in the list
// gives 0.
int FormReception::_rendu(int emballageId) const {
    for (const EmballageDisponible &e : _emballages) {
        if (e.id != emballageId)
            continue;
        bool ok = false;
        const int v = _renduCtrls.value(emballageId)->text().toInt(&ok);
        // Never more than the shop holds, in whole units.
        return std::clamp(ok ? v : 0, 0, static_cast<int>(std::trunc(e.qteMagasin)));
    }
    return 0;
}

// With "Tous" set every packaging is listed; otherwise only those whose lie flag is set.
QList<EmballageDisponible> FormReception::_emballagesFiltres() const {
    if (_tous)
        return _emballages;
    QList<EmballageDisponible> lies;
    for (const EmballageDisponible &e : _emballages)
        if (e.lie)
            lies.append(e);
    return lies;
}

int FormReception::nombreEmballagesAffiches() const {
    return static_cast<int>(_emballagesFiltres().size());
}

// Each line label shows its quantity times its price, then the total label shows the sum over all
// lines; a line without a label is skipped.
void FormReception::majMontants() {
    for (const StockApproLigne &l : _appro.lignes)
        if (QLabel *m = _montants.value(l.id))
            m->setText(Formatters::montant(_qte(l.id) * _prix(l.id)));
    _totalLabel->setText(u"Total facturé : "_s + Formatters::montant(_total()));
}

// A row is visible when its id is among the filtered packaging, and its remaining figure is shop
// stock minus the capped count: 12 in stock and 5 handed back shows 7. The empty label shows only
// when the filter leaves nothing, and EtatVide gets the text matching the filter along with the
// read's failure message.
void FormReception::majEmballages() {
    const QList<EmballageDisponible> visibles = _emballagesFiltres();
    for (const EmballageDisponible &e : _emballages) {
        bool visible = false;
        for (const EmballageDisponible &v : visibles)
            visible = visible || v.id == e.id;
        _rangeesEmballages.value(e.id)->setVisible(visible);
        _resteras.value(e.id)->setText(u"Restera : "_s +
                                       Formatters::quantite(e.qteMagasin - _rendu(e.id)));
    }
    _videEmballages->setVisible(visibles.isEmpty());
    EtatVide::afficher(_videEmballages,
                       _tous ? u"Aucun emballage en stock magasin"_s
                             : u"Aucun emballage lié à cette commande"_s,
                       _echecEmballages);
}

// _enregistrement stops a second submission while the callback runs, and the button shows busy
// meanwhile. Every line is sent, even at quantity 0, and the date goes as yyyy-MM-dd. The callback
// may lead to the form being destroyed, so the guarded pointer is checked before any member is
// touched.
void FormReception::_submit() {
    if (_enregistrement)
        return;
    _enregistrement = true;
    _confirmer->setBusy(true);
    QList<LigneRecue> lignes;
    for (const StockApproLigne &l : _appro.lignes)
        lignes.append({l.id, _qte(l.id), _prix(l.id)});
    // Counts typed while "Tous" was set still count once it is cleared.
    QList<RetourVide> vides;
    // Only packaging with a capped count above 0 is sent, that count converted to a double.
    for (const EmballageDisponible &e : _emballages)
        if (_rendu(e.id) > 0)
            vides.append({e.id, static_cast<double>(_rendu(e.id))});
    QPointer<FormReception> moi(this);
    const bool ok = _onValider(_date.toString(u"yyyy-MM-dd"_s), lignes, vides);
    if (!moi)
        return;
    _enregistrement = false;
    _confirmer->setBusy(false);
    // On failure the form stays open with everything typed, and the snack bar shows the service's
    // reason or else the fixed text.
    if (ok)
        accept();
    else
        SnackBar::erreur(this, ElementsFournisseur::messageEchec(
                                   raisonEchec, u"Erreur lors de la réception. Vérifiez la "
                                                "connexion MySQL."_s));
}
