/*
 * Screen for correcting packaging stock. The left list shows every packaging and pallet with its
 * shop stock and a grand total; the right panel corrects the one picked and lists its past
 * corrections. _charger reads the stock, takes the selection again by id, and refreshes the panel,
 * the history and the list. _selectionner pre-fills the count with the current stock. _valider
 * checks the count and the reason, saves through the service and reloads. _stockDuComptage keeps
 * the stock a typed count was made against, so a reload that moved the stock shows a warning.
 */
#include "inventaire_emballages_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/bornes_nombre.h"
#include "core/utils/formatters.h"
#include "core/utils/lecture.h"
#include "core/utils/repris_par_id.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/snack_bar.h"
#include "screens/stock/format_quantite.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Fixed colours: blue for stocked rows and success messages, orange for rows with no stock, green
// and red for gains and losses.
const QColor kBleu(0x1A, 0x3A, 0x5C);
const QColor kOrange(0xE6, 0x7E, 0x22);
const QColor kVert(0x27, 0xAE, 0x60);
const QColor kRouge(0xC0, 0x39, 0x2B);

// Only a gain gets an explicit "+": 3 gives "+3". A loss keeps whatever sign the formatter writes,
// and zero gets none.
QString signe(double ecart) {
    return (ecart > 0 ? u"+"_s : QString()) + FormatQuantite::groupe(ecart);
}

// A taille of 0 keeps the default point size; gras sets bold or clears it.
QLabel *libelle(const QString &texte, int taille = 0, bool gras = false) {
    auto *l = new QLabel(texte);
    QFont f = l->font();
    if (taille)
        f.setPointSize(taille);
    f.setBold(gras);
    l->setFont(f);
    return l;
}

// A gain in green, a loss in red, in the shade that reads in the theme in force.
void teinterEcart(QLabel *l, double ecart) {
    // A zero gap is not above zero, so it is tinted red like a loss.
    const QColor teinte = ecart > 0 ? kVert : kRouge;
    SuiviTheme::feuille(l, [teinte](const AppTheme &t) {
        return u"color: %1;"_s.arg(Contraste::encre(t, teinte).name());
    });
}

// The stock text a row shows at its right edge, in the row's colour.
constexpr int kRoleStock = Qt::UserRole + 1;

// A packaging row: icon and name at the left, the shop stock right-aligned under its heading.
class LigneEmballageDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        const QString stock = index.data(kRoleStock).toString();
        // Rows without stock text, the section titles, are drawn the default way.
        if (stock.isEmpty()) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString nom = o.text;
        o.text.clear();
        // Background, selection and focus as any row; the two texts drawn apart.
        const QWidget *w = option.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        const bool choisi = option.state & QStyle::State_Selected;
        // The stock text plus 16 px of gap is kept at the right, and the name is elided into the
        // rest: with stock text 40 px wide, the name loses 56 px of the zone.
        const int largeurStock = option.fontMetrics.horizontalAdvance(stock) + 16;
        const QRect zone = option.rect.adjusted(6, 0, -8, 0);
        p->save();
        p->setFont(o.font);
        // The name follows the selection colours. The stock keeps the item's foreground (blue or
        // orange) even on a selected row.
        p->setPen(option.palette.color(choisi ? QPalette::HighlightedText : QPalette::Text));
        const QRect zoneNom = zone.adjusted(0, 0, -largeurStock, 0);
        p->drawText(zoneNom, Qt::AlignLeft | Qt::AlignVCenter,
                    o.fontMetrics.elidedText(nom, Qt::ElideRight, zoneNom.width()));
        p->setPen(index.data(Qt::ForegroundRole).value<QBrush>().color());
        p->drawText(zone, Qt::AlignRight | Qt::AlignVCenter, stock);
        p->restore();
    }
};

} // namespace

InventaireEmballagesScreen::InventaireEmballagesScreen(InventaireEmballagesService &service,
                                                       QWidget *parent)
    : QWidget(parent), _service(service) {
    setObjectName(u"InventaireEmballagesScreen"_s);
    // The widgets must exist before _charger, which fills them.
    construire();
    _charger();
}

void InventaireEmballagesScreen::construire() {
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(24, 32, 24, 32);
    auto *page = new QFrame(this);
    page->setObjectName(u"pageInventaireEmballages"_s);
    page->setMaximumSize(1100, 680);
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Centred, and as wide as the window allows up to its maximum.
    auto *centre = new QHBoxLayout;
    // Stretch weights of 1, 100 and 1 give nearly all the width to the page until its maximum is
    // reached, and the stretches take the rest.
    centre->addStretch(1);
    centre->addWidget(page, 100);
    centre->addStretch(1);
    racine->addLayout(centre, 1);
    auto *v = new QVBoxLayout(page);

    auto *barre = new QHBoxLayout;
    auto *retour = new QPushButton(u"←"_s);
    retour->setObjectName(u"retour"_s);
    retour->setToolTip(u"Retour"_s);
    connect(retour, &QPushButton::clicked, this, &InventaireEmballagesScreen::fermee);
    barre->addWidget(retour);
    barre->addWidget(libelle(u"Inventaire des Emballages"_s, 16, true), 1, Qt::AlignCenter);
    v->addLayout(barre);

    auto *corps = new QHBoxLayout;
    v->addLayout(corps, 1);
    auto *gauche = new QVBoxLayout;
    auto *entete = new QHBoxLayout;
    entete->addWidget(libelle(u"Emballage"_s, 0, true));
    entete->addStretch();
    entete->addWidget(libelle(u"Stock magasin"_s, 0, true));
    gauche->addLayout(entete);
    _liste = new QListWidget;
    _liste->setObjectName(u"listeEmballages"_s);
    // A fixed width, so the delegate's right-aligned stock column stays in place.
    _liste->setFixedWidth(380);
    _liste->setAlternatingRowColors(true);
    _liste->setItemDelegate(new LigneEmballageDelegate(_liste));
    // The rows' colours are the theme's: listed again in the new one after a switch.
    connect(&SuiviTheme::instance(), &SuiviTheme::change, this,
            &InventaireEmballagesScreen::majListe);
    // No text of its own when the shop has no packaging; a failed load is said.
    _etatVide = EtatVide::installer(_liste, QString());
    // Section titles carry no id, so clicks on them are ignored.
    connect(_liste, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const QVariant id = item->data(Qt::UserRole);
        if (id.isValid())
            _selectionner(id.toInt());
    });
    gauche->addWidget(_liste, 1);
    _total = libelle(QString(), 0, true);
    _total->setObjectName(u"total"_s);
    gauche->addWidget(_total);
    corps->addLayout(gauche);

    // Page 0 is the prompt shown with no selection and page 1 the correction detail; majPanneau
    // switches between them.
    _panneau = new QStackedWidget;
    auto *vide = new QWidget;
    auto *videL = new QVBoxLayout(vide);
    videL->addStretch();
    videL->addWidget(libelle(u"📝"_s, 36), 0, Qt::AlignCenter);
    videL->addWidget(libelle(u"Sélectionnez un emballage"_s, 13, true), 0, Qt::AlignCenter);
    videL->addWidget(libelle(u"pour corriger son stock"_s), 0, Qt::AlignCenter);
    videL->addStretch();
    _panneau->addWidget(vide);

    auto *detail = new QWidget;
    auto *d = new QVBoxLayout(detail);
    auto *tete = new QHBoxLayout;
    auto *noms = new QVBoxLayout;
    _titreCorrection = libelle(QString(), 14, true);
    _valeur = libelle(QString());
    noms->addWidget(_titreCorrection);
    noms->addWidget(_valeur);
    tete->addLayout(noms, 1);
    auto *boite = new QFrame;
    boite->setFrameShape(QFrame::StyledPanel);
    auto *b = new QVBoxLayout(boite);
    b->addWidget(libelle(u"Stock actuel"_s), 0, Qt::AlignCenter);
    _stockActuel = libelle(QString(), 16, true);
    _stockActuel->setObjectName(u"stockActuel"_s);
    b->addWidget(_stockActuel, 0, Qt::AlignCenter);
    b->addWidget(libelle(u"unités"_s), 0, Qt::AlignCenter);
    tete->addWidget(boite);
    d->addLayout(tete);

    d->addWidget(libelle(u"Nouvelle quantité"_s, 0, true));
    _qteCtrl = new QLineEdit;
    _qteCtrl->setObjectName(u"nouvelleQuantite"_s);
    _qteCtrl->setPlaceholderText(u"0"_s);
    _qteCtrl->setAlignment(Qt::AlignCenter);
    // Digits and decimal separators, plus the group spaces of a pre-filled quantity.
    _qteCtrl->setValidator(new QRegularExpressionValidator(
        QRegularExpression(u"[0-9.,\\x{00A0}\\x{202F} ]*"_s), _qteCtrl));
    // textChanged also fires on setText, so the gap follows counts the page fills in; the
    // textEdited handler below fires only on typing.
    connect(_qteCtrl, &QLineEdit::textChanged, this, &InventaireEmballagesScreen::majEcart);
    // A count typed is typed against the stock shown at that moment.
    connect(_qteCtrl, &QLineEdit::textEdited, this, [this] {
        if (!_selection)
            return;
        _stockDuComptage = _selection->qteMagasin;
        _noteStock->hide();
    });
    d->addWidget(_qteCtrl);
    _noteStock = libelle(QString());
    _noteStock->setObjectName(u"noteStock"_s);
    _noteStock->setWordWrap(true);
    _noteStock->hide();
    SuiviTheme::feuille(_noteStock, [](const AppTheme &t) {
        return u"color: %1;"_s.arg(Contraste::encre(t, t.warning).name());
    });
    d->addWidget(_noteStock);
    _ecart = libelle(QString(), 0, true);
    _ecart->setObjectName(u"ecart"_s);
    d->addWidget(_ecart);
    d->addWidget(libelle(u"Motif *"_s, 0, true));
    _motifCtrl = new QLineEdit;
    _motifCtrl->setObjectName(u"motif"_s);
    _motifCtrl->setPlaceholderText(u"Ex: Inventaire physique, Casse, Erreur saisie…"_s);
    d->addWidget(_motifCtrl);
    // Shown busy while the save runs; _valider sets and clears this state.
    _enregistrer = new BusyButton(u"Enregistrer la correction"_s);
    _enregistrer->setObjectName(u"enregistrer"_s);
    connect(_enregistrer, &QPushButton::clicked, this, &InventaireEmballagesScreen::_valider);
    d->addWidget(_enregistrer);
    auto *trait = new QFrame;
    trait->setFrameShape(QFrame::HLine);
    d->addWidget(trait);
    _titreHisto = libelle(QString(), 0, true);
    d->addWidget(_titreHisto);
    // The history grows with every correction, so it scrolls while the form above stays fixed.
    auto *defile = new QScrollArea;
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    auto *histo = new QWidget;
    _histo = new QVBoxLayout(histo);
    _histo->setContentsMargins(0, 0, 0, 0);
    defile->setWidget(histo);
    d->addWidget(defile, 1);
    _panneau->addWidget(detail);
    corps->addWidget(_panneau, 1);
}

double InventaireEmballagesScreen::_parseQte(const QString &texte) {
    // Digits with one decimal separator only: what a count can be, and what the column holds.
    BornesNombre bornes = BornesNombre::quantite();
    bornes.negatif = false;
    // A text the bounds cannot read gives -1, the value that majEcart and _valider test with q <
    // 0.
    return bornes.lire(texte, std::nullopt).valeur.value_or(-1);
}

void InventaireEmballagesScreen::_charger() {
    const auto lus = _service.getStockActuel();
    // _echec keeps the read's message for the empty state and the total line.
    _items = lus.ouVide();
    _echec = lus.message;
    _etatVide->setEchec(_echec);
    // The selection is taken again from this read: the panel shows the stock and value as
    // stored, against which a correction computes its gap. A type no longer listed, or a
    // failed read, leaves nothing to correct from.
    _selection = reprisParId(_items, _selection);
    if (!_selection) {
        // With no selection there is no stock left to compare a typed count against.
        _stockDuComptage.reset();
        majPanneau();
    } else {
        // A count the user typed stays; one the page filled in follows the stock.
        if (!_qteCtrl->isModified())
            _qteCtrl->setText(FormatQuantite::groupe(_selection->qteMagasin));
        majPanneau();
        // relireHistorique reads _selection->id, so it runs only in this branch.
        relireHistorique();
    }
    // Relisted last, so the current row is marked from the selection just taken again.
    majListe();
}

void InventaireEmballagesScreen::majListe() {
    // Rebuilt from scratch on every load and on every theme switch.
    _liste->clear();
    // Dark blue would vanish on the dark theme's background.
    const QColor bleu = AppTheme::current().isDark ? QColor(0x90, 0xCA, 0xF9) : kBleu;
    double total = 0;
    // Packaging first, then pallets, each under a title only if at least one item of that type
    // exists. Items of any other type are not listed but are still counted in the total below.
    for (const QString &type : {u"emballage"_s, u"palette"_s}) {
        bool section = false;
        for (const EmballageStockItem &e : std::as_const(_items)) {
            if (e.type != type)
                continue;
            if (!section) {
                auto *titre =
                    new QListWidgetItem(type == u"palette"_s ? u"Palettes"_s : u"Emballages"_s);
                QFont f = titre->font();
                f.setBold(true);
                titre->setFont(f);
                // The title cannot be selected and holds no id.
                titre->setFlags(Qt::NoItemFlags);
                _liste->addItem(titre);
                section = true;
            }
            auto *ligne = new QListWidgetItem((type == u"palette"_s ? u"▦  "_s : u"▣  "_s) + e.nom);
            ligne->setData(Qt::UserRole, e.id);
            ligne->setData(kRoleStock, FormatQuantite::groupe(e.qteMagasin) + u" u."_s);
            // A stock of zero or less is shown in orange.
            ligne->setForeground(e.qteMagasin > 0 ? bleu : kOrange);
            _liste->addItem(ligne);
            if (_selection && _selection->id == e.id)
                _liste->setCurrentItem(ligne);
        }
    }
    // Sums every item read, whatever its type.
    for (const EmballageStockItem &e : std::as_const(_items))
        total += e.qteMagasin;
    _total->setText(u"Total    "_s + Lecture::compte(_echec, FormatQuantite::groupe(total)) +
                    u" unités"_s);
}

void InventaireEmballagesScreen::_selectionner(int emballageId) {
    auto it = std::find_if(_items.cbegin(), _items.cend(),
                           [&](const EmballageStockItem &e) { return e.id == emballageId; });
    // An id that is no longer in the list is ignored.
    if (it == _items.cend())
        return;
    _selection = *it;
    _stockDuComptage.reset();
    // Filled by setText, so the field is not marked as modified, and a later _charger may refill
    // it with the stock read then.
    _qteCtrl->setText(FormatQuantite::groupe(it->qteMagasin));
    _motifCtrl->clear();
    majPanneau();
    relireHistorique();
}

void InventaireEmballagesScreen::relireHistorique() {
    QPointer<InventaireEmballagesScreen> moi(this);
    // Precondition: _selection is set; every caller checks it first.
    const auto h = _service.getHistorique(_selection->id);
    // The screen may have been deleted during the service call; if so, no member is touched.
    if (!moi)
        return;
    _historique = h.ouVide();
    _echecHistorique = h.message;
    majHistorique();
}

void InventaireEmballagesScreen::majPanneau() {
    if (!_selection) {
        _panneau->setCurrentIndex(0);
        return;
    }
    _panneau->setCurrentIndex(1);
    _titreCorrection->setText(u"Correction : "_s + _selection->nom);
    _valeur->setText(u"Valeur unitaire : "_s + Formatters::montant(_selection->valeur));
    _stockActuel->setText(FormatQuantite::groupe(_selection->qteMagasin));
    _titreHisto->setText(u"Historique des corrections – "_s + _selection->nom);
    // The count was typed against the stock then shown; read again since, the stock moved.
    const bool deplace =
        _stockDuComptage && _qteCtrl->isModified() && *_stockDuComptage != _selection->qteMagasin;
    _noteStock->setVisible(deplace);
    if (deplace) {
        const QString nouveau = FormatQuantite::groupe(_selection->qteMagasin);
        _noteStock->setText(u"Le stock a changé depuis la saisie de votre comptage : "_s +
                            FormatQuantite::groupe(*_stockDuComptage) + u" → "_s + nouveau +
                            u" unités. L'écart est maintenant calculé sur "_s + nouveau +
                            u" : vérifiez la nouvelle quantité."_s);
    }
    majEcart();
}

void InventaireEmballagesScreen::majEcart() {
    if (!_selection)
        return;
    const double q = _parseQte(_qteCtrl->text());
    // No gap is shown for an unreadable count or for one equal to the stock.
    if (q < 0 || q == _selection->qteMagasin) {
        _ecart->clear();
        return;
    }
    // Stock 12, count 10: ecart is -2, written in red.
    const double ecart = q - _selection->qteMagasin;
    _ecart->setText(signe(ecart) + u" unités"_s);
    teinterEcart(_ecart, ecart);
}

void InventaireEmballagesScreen::majHistorique() {
    // Empties the layout fully, including the stretch added by the previous pass.
    while (QLayoutItem *item = _histo->takeAt(0)) {
        // Detached, then deleted later: the button that asked for this redraw may still
        // be sending its signal.
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // An empty history shows a single label with the empty text or the read's failure.
    if (_historique.isEmpty()) {
        auto *vide = libelle(QString());
        EtatVide::afficher(vide, u"Aucune correction enregistrée pour cet emballage"_s,
                           _echecHistorique);
        vide->setObjectName(u"histoVide"_s);
        _histo->addWidget(vide);
    }
    for (const InventaireEntry &e : std::as_const(_historique)) {
        auto *cadre = new QFrame;
        cadre->setObjectName(u"ligneHisto"_s);
        cadre->setFrameShape(QFrame::StyledPanel);
        auto *h = new QHBoxLayout(cadre);
        auto *g = new QVBoxLayout;
        g->addWidget(libelle(e.motif, 0, true));
        g->addWidget(libelle(e.createdAt.toString(u"dd/MM/yyyy HH:mm"_s)));
        h->addLayout(g, 1);
        auto *dr = new QVBoxLayout;
        dr->addWidget(libelle(FormatQuantite::groupe(e.quantiteAvant) + u" → "_s +
                              FormatQuantite::groupe(e.quantiteApres)),
                      0, Qt::AlignRight);
        // Gap of a past correction: after minus before, so 8 → 11 gives "+3" in green.
        const double ecart = e.quantiteApres - e.quantiteAvant;
        auto *diff = libelle(signe(ecart), 0, true);
        teinterEcart(diff, ecart);
        dr->addWidget(diff, 0, Qt::AlignRight);
        h->addLayout(dr);
        _histo->addWidget(cadre);
    }
    // The stretch keeps the lines packed at the top.
    _histo->addStretch();
}

void InventaireEmballagesScreen::_valider() {
    // _enregistrement blocks a second save while one is running.
    if (!_selection || _enregistrement)
        return;
    const double q = _parseQte(_qteCtrl->text());
    if (q < 0) {
        _snack(u"Quantité invalide"_s, true);
        return;
    }
    // A count equal to the stock is refused: there is nothing to correct.
    if (q == _selection->qteMagasin) {
        _snack(u"Aucune modification (quantité identique)"_s, true);
        return;
    }
    const QString motif = _motifCtrl->text().trimmed();
    if (motif.isEmpty()) {
        _snack(u"Le motif est obligatoire"_s, true);
        return;
    }
    _enregistrement = true;
    _enregistrer->setBusy(true);
    const int id = _selection->id;
    QPointer<InventaireEmballagesScreen> moi(this);
    // The stock as shown is passed as the quantity before the correction.
    const bool ok = _service.saveCorrection(id, motif, q, _selection->qteMagasin);
    // If the screen was deleted during the save, it returns without touching any member.
    if (!moi)
        return;
    _enregistrement = false;
    _enregistrer->setBusy(false);
    if (!ok) {
        const QString refus = _service.dernierEchec().message;
        // The service's own refusal is shown when it gives one, otherwise a generic message.
        _snack(refus.isEmpty() ? u"Erreur lors de la correction"_s : refus, true);
        return;
    }
    _snack(u"Correction enregistrée"_s, false);
    // The panel starts again from the stock as stored now, the count and reason cleared.
    _qteCtrl->setModified(false);
    _motifCtrl->clear();
    _stockDuComptage.reset();
    // The reload reads the stored stock again. Because the field is no longer marked as modified,
    // _charger refills the count with that stock.
    _charger();
}

void InventaireEmballagesScreen::_snack(const QString &texte, bool erreur) {
    // Messages last 3 seconds: errors through the error style, successes in kBleu.
    if (erreur)
        SnackBar::erreur(this, texte, 3000);
    else
        SnackBar::afficher(this, texte, kBleu, 3000);
}
