/*
 * Lists the packaging sales in a table, filtered by buyer text, status and a date range, and lets
 * the user reprint a sale's invoice or cancel an active sale. Every filter change and each new
 * version counter go through _charger(). _charger() reads synchronously from the sale service,
 * keeps the rows and the read's failure message, then calls afficher(). afficher() updates the
 * date buttons, the counter and the empty message, and rebuilds every row. A stacked widget
 * switches between the loading indicator (0), the empty message (1) and the table (2).
 * Confirmation and preview are replaceable function members whose defaults open dialogs.
 */
#include "screens/emballages/historique_ventes_emballage_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/config_impression.h"
#include "core/utils/diagnostic.h"
#include "core/utils/formatters.h"
#include "core/utils/lecture.h"
#include "core/widgets/apercu_facture_emballage.h"
#include "core/widgets/dialog_choix_date.h"
#include "core/widgets/dialog_confirmation.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/indicateur_chargement.h"
#include "core/widgets/teinte_cellule.h"
#include "models/base/row_reader.h"
#include "services/acces/auth_service.h"
#include "services/parametres/parametres_service.h"
#include "services/ventes/vente_emballage_service.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Teal used for active amounts on light surfaces; it is the same value as the screen's banner
// colour.
const QColor kTeal(0x00, 0x69, 0x5C);

// Maps a stored payment key to its label; an unknown key is shown as it stands, so "autre" stays
// "autre".
QString libelleMode(const QString &cle) {
    static const QMap<QString, QString> libelles{{u"especes"_s, u"Espèces"_s},
                                                 {u"mobile"_s, u"Mobile Money"_s},
                                                 {u"carte"_s, u"Carte"_s},
                                                 {u"virement"_s, u"Virement"_s},
                                                 {u"cheque"_s, u"Chèque"_s}};
    return libelles.value(cle, cle);
}

// Column order of the table. NbCol (7) sizes it, and the header loop stops before ColActions,
// which has an empty heading.
enum Colonne { ColNumero, ColDate, ColClient, ColMode, ColMontant, ColStatut, ColActions, NbCol };

} // namespace

HistoriqueVentesEmballageTab::HistoriqueVentesEmballageTab(
    const ServicesPartages &services, std::function<void(const QString &, bool)> snack,
    QWidget *parent)
    : QWidget(parent), _services(services), _snack(std::move(snack)) {
    // Default confirmation: a danger-toned dialog naming the sale's id, buyer and amount. Only its
    // answer decides whether _annuler() proceeds.
    confirmerAnnulation = [this](const VenteEmballageRecord &v) {
        return DialogConfirmation::demander(
            this, {u"Annuler cette vente ?"_s,
                   u"Vente %1 — %2 — %3\nLe stock des emballages sera restauré."_s.arg(
                       QString::number(v.id), v.clientNom, Formatters::montant(v.montantTotal)),
                   u"Non"_s, u"Annuler la vente"_s, DialogConfirmation::Ton::Danger});
    };
    // Default preview: opens the invoice titled with the sale id; print errors reach the snack
    // flagged as errors.
    apercu = [this](const FactureEmballageData &f, const QString &format) {
        apercuFactureEmballage(
            this, f, format, u"Bon de vente %1"_s.arg(f.id),
            [this](const QString &e) { _snack(u"Erreur impression : "_s + e, true); });
    };

    const AppTheme &t = AppTheme::current();
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(12, 10, 12, 10);
    auto *filtres = new QHBoxLayout;
    _rechercheCtrl = new QLineEdit;
    _rechercheCtrl->setPlaceholderText(u"Rechercher client"_s);
    _rechercheCtrl->addAction(MaterialIcons::icone(u"search"_s, t.textMuted),
                              QLineEdit::LeadingPosition);
    _rechercheCtrl->setMinimumWidth(160);
    filtres->addWidget(_rechercheCtrl, 2);
    _statutChoix = new QComboBox;
    // The item data, not the label, is what _charger() passes; "tous" means no status filter.
    _statutChoix->addItem(u"Tous statuts"_s, u"tous"_s);
    _statutChoix->addItem(u"Actives"_s, u"actif"_s);
    _statutChoix->addItem(u"Annulées"_s, u"annule"_s);
    filtres->addWidget(_statutChoix);
    _duBtn = new QPushButton(
        MaterialIcons::icone(u"calendar_today"_s, MaterialIcons::Teinte::SurPrimaire, 16), u"Du"_s);
    _auBtn = new QPushButton(
        MaterialIcons::icone(u"calendar_today"_s, MaterialIcons::Teinte::SurPrimaire, 16), u"Au"_s);
    _effacerDates = new QPushButton(u"Effacer dates"_s);
    auto *rafraichirBtn = new QPushButton(
        MaterialIcons::icone(u"refresh"_s, MaterialIcons::Teinte::SurPrimaire), QString());
    rafraichirBtn->setToolTip(u"Actualiser"_s);
    filtres->addWidget(_duBtn);
    filtres->addWidget(_auBtn);
    filtres->addWidget(_effacerDates);
    filtres->addWidget(rafraichirBtn);
    _compte = new QLabel;
    SuiviTheme::feuille(_compte,
                        [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.textMuted.name()); });
    filtres->addWidget(_compte);
    racine->addLayout(filtres);

    _pile = new QStackedWidget;
    // Page 0 is the loading indicator, page 1 the empty message and page 2 the table; _charger()
    // and afficher() rely on this order.
    _pile->addWidget(new IndicateurChargement);
    _vide = new QLabel;
    _vide->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_vide, [](const AppTheme &t) {
        return u"color: %1; font-style: italic;"_s.arg(t.textMuted.name());
    });
    _pile->addWidget(_vide);
    _table = new QTableWidget(0, NbCol);
    _table->setHorizontalHeaderLabels(
        {u"N°"_s, u"Date"_s, u"Client"_s, u"Mode"_s, u"Montant"_s, u"Statut"_s, QString()});
    // Each heading stands where its values stand, not centred over the wide client column.
    for (int c = 0; c < ColActions; ++c)
        _table->horizontalHeaderItem(c)->setTextAlignment((c == ColMontant  ? Qt::AlignRight
                                                           : c == ColStatut ? Qt::AlignHCenter
                                                                            : Qt::AlignLeft) |
                                                          Qt::AlignVCenter);
    _table->verticalHeader()->hide();
    // Rows are fixed at 46 px, taller than the 30 px action buttons placed in them.
    _table->verticalHeader()->setDefaultSectionSize(46);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setShowGrid(false);
    _table->setWordWrap(false);
    auto *h = _table->horizontalHeader();
    // Every column sizes to its content except the client column, which stretches over the
    // remaining width.
    h->setSectionResizeMode(QHeaderView::ResizeToContents);
    h->setSectionResizeMode(ColClient, QHeaderView::Stretch);
    _pile->addWidget(_table);
    racine->addWidget(_pile, 1);

    // The search only reloads on Return, not on each keystroke.
    connect(_rechercheCtrl, &QLineEdit::returnPressed, this,
            &HistoriqueVentesEmballageTab::_charger);
    connect(_statutChoix, &QComboBox::currentIndexChanged, this,
            &HistoriqueVentesEmballageTab::_charger);
    connect(_duBtn, &QPushButton::clicked, this, [this] { _pickDate(true); });
    connect(_auBtn, &QPushButton::clicked, this, [this] { _pickDate(false); });
    // Clearing both dates goes through setPeriode(), which reloads.
    connect(_effacerDates, &QPushButton::clicked, this,
            [this] { setPeriode(std::nullopt, std::nullopt); });
    connect(rafraichirBtn, &QPushButton::clicked, this, &HistoriqueVentesEmballageTab::_charger);
    // The first read happens at construction, so the tab opens already filled.
    _charger();
}

void HistoriqueVentesEmballageTab::setVersion(int version) {
    // An unchanged counter does nothing, so passing the same version twice does not reread.
    if (version == _version)
        return;
    _version = version;
    _charger();
}

void HistoriqueVentesEmballageTab::setPeriode(const std::optional<QDate> &du,
                                              const std::optional<QDate> &au) {
    _du = du;
    _au = au;
    _charger();
}

void HistoriqueVentesEmballageTab::_pickDate(bool debut) {
    // The picker opens on the current bound, or on today when that bound is unset, and accepts
    // dates from 2020-01-01 to today.
    const std::optional<QDate> courante = debut ? _du : _au;
    const auto choisi = DialogChoixDate::demander(this, courante.value_or(QDate::currentDate()),
                                                  QDate(2020, 1, 1), QDate::currentDate());
    // A cancelled picker leaves both bounds and the list unchanged. Otherwise the conditional
    // expression selects _du or _au as an lvalue, and the date is stored there.
    if (!choisi)
        return;
    (debut ? _du : _au) = *choisi;
    _charger();
}

void HistoriqueVentesEmballageTab::_charger() {
    _loading = true;
    // The loading page is shown first; afficher() then chooses page 1 or 2 once the read returns.
    _pile->setCurrentIndex(0);
    const QString texte = _rechercheCtrl->text().trimmed();
    const QString statut = _statutChoix->currentData().toString();
    // Empty search text and the "tous" status become nullopt, so the service applies no filter for
    // them; both date bounds are passed as they stand.
    const auto lus = _services.venteEmballage->getVentes(
        texte.isEmpty() ? std::nullopt : std::optional<QString>(texte), _du, _au,
        statut == u"tous"_s ? std::nullopt : std::optional<QString>(statut));
    // The rows and the read's message are kept apart, so afficher() can tell a failed read from a
    // read with no sale.
    _ventes = lus.ouVide();
    _echec = lus.message;
    _loading = false;
    afficher();
}

void HistoriqueVentesEmballageTab::afficher() {
    const AppTheme &t = AppTheme::current();
    // Each date button shows its chosen date or its plain label. "Effacer dates" is visible only
    // while at least one bound is set.
    _duBtn->setText(_du ? _du->toString(u"dd/MM/yyyy"_s) : u"Du"_s);
    _auBtn->setText(_au ? _au->toString(u"dd/MM/yyyy"_s) : u"Au"_s);
    _effacerDates->setVisible(_du || _au);
    // The counter and the empty message are both given _echec along with their normal content.
    _compte->setText(Lecture::nombre(_echec, _ventes.size()) + u" vente(s)"_s);
    EtatVide::afficher(_vide, u"Aucune vente trouvée"_s, _echec);
    // An empty list shows page 1 with its message; otherwise page 2 shows the table.
    _pile->setCurrentIndex(_ventes.isEmpty() ? 1 : 2);
    // Every cell of each row is set again below, so the items and cell widgets from the previous
    // listing are replaced.
    _table->setRowCount(int(_ventes.size()));
    for (int i = 0; i < _ventes.size(); ++i) {
        const VenteEmballageRecord &v = _ventes.at(i);
        const bool annulee = v.estAnnule();
        // Row background: translucent red (alpha 28) for a cancelled sale, otherwise surfaceAlt on
        // odd rows and transparent on even ones. For example, active row 3 gets surfaceAlt and
        // active row 2 stays transparent.
        const auto fond = [annulee, impaire = i % 2 == 1](const AppTheme &th) {
            return annulee ? QColor(0xF4, 0x43, 0x36, 28)
                           : (impaire ? th.surfaceAlt : QColor(Qt::transparent));
        };
        // Every item carries the row's background function, so TeinteCellule can colour it from
        // the theme.
        const auto item = [&](const QString &texte, Qt::Alignment a = Qt::AlignLeft) {
            auto *it = new QTableWidgetItem(texte);
            it->setTextAlignment(a | Qt::AlignVCenter);
            TeinteCellule::fond(it, fond);
            return it;
        };
        _table->setItem(i, ColNumero, item(QString::number(v.id)));
        // createdAt is parsed back to a date-time; if that fails, the current time is shown
        // instead.
        const QDateTime quand =
            RowReader::dateTimeOrNone(QVariant(v.createdAt)).value_or(QDateTime::currentDateTime());
        _table->setItem(i, ColDate, item(quand.toString(u"dd/MM/yyyy HH:mm"_s)));
        // Two lines: the buyer, or "Client de passage" when the name is empty, then the line
        // count, e.g. "Client de passage\n2 article(s)".
        _table->setItem(i, ColClient,
                        item((v.clientNom.isEmpty() ? u"Client de passage"_s : v.clientNom) +
                             u"\n"_s + QString::number(v.lignes.size()) + u" article(s)"_s));
        _table->setItem(i, ColMode, item(libelleMode(v.modePaiement)));
        QTableWidgetItem *montant = item(Formatters::montant(v.montantTotal), Qt::AlignRight);
        // A cancelled amount uses muted ink adjusted to contrast with the row background flattened
        // onto the surface. An active amount is teal, switched to a lighter teal when the surface
        // lightness is below 128.
        TeinteCellule::texte(montant, [=](const AppTheme &th) {
            // The teal lightened on a dark surface, where the page's own teal would not read.
            const QColor teal = th.surface.lightness() < 128 ? QColor(0x4D, 0xB6, 0xAC) : kTeal;
            return annulee
                       ? Contraste::encreSur(th.textMuted, Contraste::opaque(fond(th), th.surface))
                       : teal;
        });
        _table->setItem(i, ColMontant, montant);
        // The badge sits in a centring frame as a cell widget, and an empty item under it gives
        // the cell the row background; the actions cell does the same.
        auto *badge = new QLabel(annulee ? u"Annulée"_s : u"Active"_s);
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedHeight(22);
        SuiviTheme::feuille(badge, [=](const AppTheme &t) {
            return u"color: white; background: %1; border-radius: 8px; padding: 2px 8px; "
                   "font-size: 11px;"_s.arg(
                       Contraste::encreSur(annulee ? t.error : t.success, Qt::white).name());
        });
        auto *cadreBadge = new QWidget;
        auto *lb = new QHBoxLayout(cadreBadge);
        lb->setContentsMargins(4, 0, 4, 0);
        lb->addWidget(badge, 0, Qt::AlignCenter);
        _table->setCellWidget(i, ColStatut, cadreBadge);
        _table->setItem(i, ColStatut, item(QString()));
        auto *actions = new QWidget;
        auto *la = new QHBoxLayout(actions);
        la->setContentsMargins(2, 0, 2, 0);
        auto *reimprimer =
            new QPushButton(MaterialIcons::icone(u"print"_s, t.onPrimary), QString());
        reimprimer->setObjectName(u"reimprimer"_s);
        reimprimer->setToolTip(u"Réimprimer"_s);
        reimprimer->setFlat(true);
        reimprimer->setFixedSize(36, 30);
        la->addWidget(reimprimer);
        // The sale is captured by value, so the button keeps its record after a reload replaces
        // _ventes.
        connect(reimprimer, &QPushButton::clicked, this, [this, v] { _reimprimer(v); });
        // A cancelled sale gets only the reprint button.
        if (!annulee) {
            auto *annuler = new QPushButton(
                MaterialIcons::icone(u"cancel"_s, MaterialIcons::Teinte::SurPrimaire), QString());
            annuler->setObjectName(u"annuler"_s);
            annuler->setToolTip(u"Annuler"_s);
            annuler->setFlat(true);
            annuler->setFixedSize(36, 30);
            la->addWidget(annuler);
            connect(annuler, &QPushButton::clicked, this, [this, v] { _annuler(v); });
        }
        la->addStretch();
        _table->setCellWidget(i, ColActions, actions);
        _table->setItem(i, ColActions, item(QString()));
    }
}

void HistoriqueVentesEmballageTab::_reimprimer(const VenteEmballageRecord &vente) {
    const std::optional<ConfigCave> config =
        ConfigImpression::lue(this, _services.parametres->lireConfig());
    if (!config)
        return;
    // The format is A5 only when the configuration says exactly "A5"; any other value gives A4.
    apercu(FactureEmballageData::depuisRecord(vente, *config),
           config->formatFacture == u"A5"_s ? u"A5"_s : u"A4"_s);
}

void HistoriqueVentesEmballageTab::_annuler(const VenteEmballageRecord &vente) {
    // A refused confirmation leaves the sale untouched.
    if (!confirmerAnnulation(vente))
        return;
    // annulerVente() is synchronous, and the QPointer confirms the tab still exists before the
    // snack and the reload touch it.
    QPointer<HistoriqueVentesEmballageTab> garde(this);
    const bool ok = _services.venteEmballage->annulerVente(vente.id);
    if (!garde)
        return;
    // Success reloads the list so the row shows as cancelled. On failure the service's last
    // failure message is shown, or a generic text when that message is empty.
    if (ok) {
        _snack(u"Vente annulée"_s, false);
        _charger();
    } else {
        const QString pourquoi = _services.venteEmballage->dernierEchec().message;
        _snack(pourquoi.isEmpty() ? u"Erreur lors de l'annulation"_s : pourquoi, true);
    }
}
