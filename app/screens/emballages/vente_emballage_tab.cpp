/*
 * Runs the packaging sale form: a customer column, a grid with one quantity field per packaging
 * type, and a payment bar with the total. These sit in a PileCaisse, and _charger picks the page
 * to show from whether the signed-in user has a caisse id. _charger reads the types and the
 * settings and rebuilds the grid. Every edit then goes through rafraichir, which recomputes every
 * amount from the field texts each time. _valider checks the entry, builds a
 * NouvelleVenteEmballage and saves it. On success it offers the invoice through the replaceable
 * choisirImpression, apercu and imprimer, then clears the entry, reloads and calls the callback
 * given at construction.
 */
#include "screens/emballages/vente_emballage_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/theme/texte_riche.h"
#include "core/utils/config_impression.h"
#include "core/utils/diagnostic.h"
#include "core/utils/formatters.h"
#include "core/utils/impression_pdf.h"
#include "core/utils/lecture.h"
#include "core/widgets/apercu_facture_emballage.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/dialog_choix_impression.h"
#include "core/widgets/lectures_manquantes.h"
#include "core/widgets/libelle_echec.h"
#include "core/widgets/pile_caisse.h"
#include "core/widgets/snack_bar.h"
#include "models/caisse/caisse_verrouillee_exception.h"
#include "services/acces/auth_service.h"
#include "services/parametres/modes_paiement.h"
#include "services/parametres/parametres_service.h"
#include "services/ventes/vente_emballage_service.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QColor kTeal(0x00, 0x69, 0x5C);
const QColor kOrange(0xEF, 0x6C, 0x00);

// The modes offered, in this order.
const QStringList kModesOfferts{u"especes"_s, u"mobile"_s, u"carte"_s, u"virement"_s, u"cheque"_s};

// Cash alone before the settings' first read (an unread setting switches no mode on); after it,
// the modes they switch on.
bool modeAutorise(const QString &cle, const std::optional<ConfigCave> &c) {
    return c ? c->modeActif(cle) : cle == u"especes"_s;
}

// A typed number: decimal comma or point; empty or unreadable reads as 0 ("1.2.3" too).
double lireNombre(QString texte, bool sansEspaces) {
    // Quantities keep their spaces and so fail to parse. Amounts drop ordinary and U+202F spaces
    // first, so "1 250,5" reads as 1250.5.
    if (sansEspaces)
        texte.remove(u' ').remove(QChar(0x202F));
    texte.replace(u',', u'.');
    bool ok = false;
    const double v = texte.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

QLineEdit *champNumerique() {
    auto *e = new QLineEdit;
    // Only digits, point and comma can be typed, so no minus sign gets in. A quantity or amount is
    // never negative, and an empty field reads as 0.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9.,]*"_s), e));
    e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return e;
}

QLabel *titreSection(const QString &texte) {
    auto *l = new QLabel(texte);
    SuiviTheme::feuille(l, [](const AppTheme &t) {
        return u"color: %1; font-weight: bold; font-size: 12px;"_s.arg(
            Contraste::encre(t, kTeal).name());
    });
    return l;
}

} // namespace

VenteEmballageTab::VenteEmballageTab(const ServicesPartages &services,
                                     std::function<void(const QString &, bool)> snack,
                                     std::function<void()> onVenteEnregistree, QWidget *parent)
    : QWidget(parent), _services(services), _service(*services.venteEmballage),
      _snack(std::move(snack)), _onVenteEnregistree(std::move(onVenteEnregistree)) {
    // The default print question is a modal dialog. A test can replace it with a function that
    // returns "", "apercu" or "imprimer" directly.
    choisirImpression = [this](int id) {
        DialogChoixImpression d(u"Voulez-vous imprimer la facture ?"_s, this,
                                u"✔ Facture #%1 enregistrée"_s.arg(id));
        // After a sale, declining means going on without an invoice.
        if (auto *b = d.findChild<QPushButton *>(u"annuler"_s))
            b->setText(u"Ignorer"_s);
        d.exec();
        return d.choix();
    };
    apercu = [this](const FactureEmballageData &f, const QString &format) {
        apercuFactureEmballage(
            this, f, format, u"Bon de vente #%1"_s.arg(f.id),
            [this](const QString &e) { _snack(u"Erreur génération PDF : "_s + e, true); });
    };
    // PDF generation errors are caught here and shown as a message, so a failed print never
    // interrupts the flow after a recorded sale.
    imprimer = [this](const FactureEmballageData &f) {
        try {
            imprimerDirect(this, genererFactureEmballagePdf(f, u"A4"_s), nomFactureEmballage(f.id));
        } catch (const std::exception &e) {
            _snack(u"Erreur génération PDF : "_s + Diagnostic::texte(e), true);
        }
    };

    // The form goes into the pile first; the page actually shown is chosen in _charger.
    _pile = new PileCaisse(this);
    _pile->addWidget(construireFormulaire());
    // The payment lines are rich text in the theme's shades.
    connect(&SuiviTheme::instance(), &SuiviTheme::change, this, &VenteEmballageTab::rafraichir);
    // This comes last because _charger touches every widget built above. Until it runs, _loading
    // is true, so any rafraichir triggered during construction only sets the property and returns.
    _charger();
}

QWidget *VenteEmballageTab::construireFormulaire() {
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(12, 12, 12, 12);
    h->setSpacing(16);
    // This is kept as a member so that resizeEvent can widen the column.
    _colonneGauche = construireClient();
    h->addWidget(_colonneGauche);
    auto *droite = new QVBoxLayout;
    droite->addWidget(construireTable(), 1);
    droite->addWidget(construireBas());
    h->addLayout(droite, 1);
    return page;
}

QWidget *VenteEmballageTab::construireClient() {
    auto *col = new QWidget;
    col->setFixedWidth(270);
    auto *v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(titreSection(u"Client"_s));
    _libelleNom = new QLabel;
    _libelleNom->setProperty("role", "muted");
    _libelleNom->setStyleSheet(u"font-size: 11px;"_s);
    v->addWidget(_libelleNom);
    _nomCtrl = new QLineEdit;
    _nomCtrl->setObjectName(u"nomClientEmballage"_s);
    // This clear action is the first action added to _nomCtrl. rafraichir finds it through
    // actions().constFirst(), so adding another action before it would make rafraichir show or
    // hide the wrong one.
    auto *effacer =
        _nomCtrl->addAction(MaterialIcons::icone(u"close"_s, AppTheme::current().textMuted, 16),
                            QLineEdit::TrailingPosition);
    v->addWidget(_nomCtrl);
    _suggestionsVue = new QListWidget;
    _suggestionsVue->setMaximumHeight(180);
    v->addWidget(_suggestionsVue);
    _carteClient = new QLabel;
    _carteClient->setTextFormat(Qt::RichText);
    _carteClient->setStyleSheet(
        u"border: 1px solid %1; border-radius: 6px; padding: 6px;"_s.arg(kTeal.name()));
    v->addWidget(_carteClient);
    _telCtrl = new QLineEdit;
    _telCtrl->setPlaceholderText(u"Téléphone (optionnel)"_s);
    _telCtrl->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    v->addWidget(_telCtrl);
    v->addSpacing(12);
    v->addWidget(titreSection(u"Mode de paiement"_s));
    // Above the modes while the settings are unread: they show as last read.
    _lecturesIllisibles =
        new LecturesManquantes(u"Aucune vente n'est enregistrée avant leur lecture."_s);
    _lecturesIllisibles->setObjectName(u"lecturesIllisibles"_s);
    v->addWidget(_lecturesIllisibles);
    // A QButtonGroup is exclusive by default, so checking one mode unchecks the one before.
    _groupeModes = new QButtonGroup(this);
    for (const QString &cle : kModesOfferts) {
        auto *r = new QRadioButton(ModesPaiement::libelle(cle));
        _modes.insert(cle, r);
        _groupeModes->addButton(r);
        v->addWidget(r);
        // Only the newly checked button acts; the one being unchecked emits false and is ignored.
        // rafraichir sets the checked states under a QSignalBlocker, so it does not re-enter
        // itself through this slot.
        connect(r, &QRadioButton::toggled, this, [this, cle](bool on) {
            if (on) {
                _mode = cle;
                rafraichir();
            }
        });
    }
    v->addStretch();

    // textEdited fires only for typing, not for setText. Filling in the name in
    // _selectionnerClient therefore starts no search that would drop the chosen client.
    connect(_nomCtrl, &QLineEdit::textEdited, this, &VenteEmballageTab::_rechercherClients);
    // Clearing the client also lifts the read-only state and the teal border, since rafraichir
    // derives both from _client.
    connect(effacer, &QAction::triggered, this, [this] {
        _client.reset();
        _nomCtrl->clear();
        _suggestions.clear();
        rafraichir();
    });
    // rafraichir fills the list in the order of _suggestions, so the row is an index into it. The
    // bounds check guards a click against a list that no longer matches.
    connect(_suggestionsVue, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int i = _suggestionsVue->row(item);
        if (i >= 0 && i < _suggestions.size())
            _selectionnerClient(_suggestions.at(i));
    });
    return col;
}

QWidget *VenteEmballageTab::construireTable() {
    auto *zone = new QScrollArea;
    zone->setWidgetResizable(true);
    zone->setFrameShape(QFrame::NoFrame);
    auto *contenu = new QWidget;
    _grille = new QGridLayout(contenu);
    _grille->setHorizontalSpacing(12);
    _grille->setVerticalSpacing(6);
    _grille->setAlignment(Qt::AlignTop);
    zone->setWidget(contenu);
    return zone;
}

void VenteEmballageTab::construireLignes() {
    // Every label is deleted, including those held in _montants, which is why that map is emptied
    // right after. The quantity fields are only detached from the grid.
    while (QLayoutItem *item = _grille->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Quantity fields outlive a reload with their text; only the rest is rebuilt.
            if (!_qteCtrls.values().contains(qobject_cast<QLineEdit *>(w)))
                delete w;
        }
        delete item;
    }
    _montants.clear();
    const QStringList titres{u"Emballage"_s, u"Stock"_s, u"Prix unitaire"_s, u"Quantité"_s,
                             u"Montant"_s};
    for (int c = 0; c < titres.size(); ++c) {
        auto *t = new QLabel(titres.at(c));
        SuiviTheme::feuille(t, [](const AppTheme &th) {
            return u"font-weight: bold; color: %1;"_s.arg(Contraste::encre(th, kTeal).name());
        });
        t->setAlignment(c == 0 ? Qt::AlignLeft : Qt::AlignRight);
        _grille->addWidget(t, 0, c);
    }
    _grille->setColumnStretch(0, 3);
    if (!_echecEmballages.isEmpty()) {
        // Types that could not be read are not shown as none.
        QLabel *echec = LibelleEchec::creer(_echecEmballages);
        echec->setObjectName(u"echecEmballages"_s);
        _grille->addWidget(echec, 1, 0, 1, titres.size());
    }
    // A type no longer offered keeps its field, out of sight.
    for (QLineEdit *q : std::as_const(_qteCtrls))
        q->hide();
    int ligne = 1;
    for (const Emballage &e : std::as_const(_emballages)) {
        auto *nom = new QLabel(e.nom);
        auto *stock = new QLabel(Formatters::quantite(e.stockMagasin));
        stock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The stock colour is fixed from the value read at build time. It changes only on the next
        // construireLignes.
        SuiviTheme::feuille(stock, [=](const AppTheme &) {
            return u"color: %1;"_s.arg(
                (e.stockMagasin > 0 ? AppTheme::current().success : AppTheme::current().error)
                    .name());
        });
        auto *prix = new QLabel(Formatters::montant(e.valeur));
        prix->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The field is looked up by type id, so a reload reattaches the same field with its typed
        // quantity. A type seen for the first time gets a new field.
        QLineEdit *qte = _qteCtrls.value(e.id);
        if (!qte) {
            qte = champNumerique();
            qte->setAlignment(Qt::AlignCenter);
            qte->setFixedWidth(90);
            _qteCtrls.insert(e.id, qte);
            // Any typed quantity recomputes the line amounts and the total live.
            connect(qte, &QLineEdit::textChanged, this, [this] { rafraichir(); });
        }
        auto *montant = new QLabel;
        montant->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        montant->setMinimumWidth(110);
        _montants.insert(e.id, montant);
        _grille->addWidget(nom, ligne, 0);
        _grille->addWidget(stock, ligne, 1);
        _grille->addWidget(prix, ligne, 2);
        _grille->addWidget(qte, ligne, 3, Qt::AlignRight);
        qte->show();
        _grille->addWidget(montant, ligne, 4);
        ++ligne;
    }
}

QWidget *VenteEmballageTab::construireBas() {
    auto *bas = new QWidget;
    // The payment, the total and "Valider & Imprimer" stay in view while a message shows.
    SnackBar::proteger(bas);
    auto *v = new QVBoxLayout(bas);
    v->setContentsMargins(0, 0, 0, 0);
    auto *paiement = new QHBoxLayout;
    auto *champs = new QVBoxLayout;
    auto *lp = new QLabel(u"Montant payé"_s);
    _montantPayeCtrl = champNumerique();
    // An empty paid amount means full payment: _estCredit is then false, and _valider takes the
    // total as paid.
    _montantPayeCtrl->setPlaceholderText(u"Vide = totalité"_s);
    _montantPayeCtrl->setAlignment(Qt::AlignRight);
    _montantPayeCtrl->setMaximumWidth(220);
    champs->addWidget(lp);
    champs->addWidget(_montantPayeCtrl);
    _ligneVersCompte = new QWidget;
    auto *lv = new QVBoxLayout(_ligneVersCompte);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(new QLabel(u"Dont vers compte"_s));
    _versCompteCtrl = champNumerique();
    _versCompteCtrl->setAlignment(Qt::AlignRight);
    _versCompteCtrl->setMaximumWidth(220);
    lv->addWidget(_versCompteCtrl);
    champs->addWidget(_ligneVersCompte);
    paiement->addLayout(champs);
    paiement->addStretch();
    _info = new QLabel;
    _info->setTextFormat(Qt::RichText);
    _info->setAlignment(Qt::AlignRight | Qt::AlignTop);
    paiement->addWidget(_info);
    v->addLayout(paiement);

    auto *actions = new QHBoxLayout;
    _badge = new QLabel;
    _badge->setObjectName(u"badgeTotalEmballage"_s);
    actions->addWidget(_badge);
    actions->addStretch();
    auto *reinit = new QPushButton(
        MaterialIcons::icone(u"refresh"_s, AppTheme::current().onPrimary), u"Réinitialiser"_s);
    actions->addWidget(reinit);
    _boutonValider = new BusyButton(
        u"Valider && Imprimer"_s, MaterialIcons::icone(u"print"_s, AppTheme::current().onPrimary));
    _boutonValider->setObjectName(u"primaire"_s);
    _boutonValider->setMinimumHeight(40);
    actions->addWidget(_boutonValider);
    v->addLayout(actions);

    connect(_montantPayeCtrl, &QLineEdit::textChanged, this, [this] { rafraichir(); });
    connect(_versCompteCtrl, &QLineEdit::textChanged, this, [this] { rafraichir(); });
    // A fresh page: the entry cleared, the types, prices and stock read again (a failed read
    // is retried here, as the entry it would have kept is gone).
    connect(reinit, &QPushButton::clicked, this, [this] {
        _reset();
        _charger();
    });
    connect(_boutonValider, &QPushButton::clicked, this, &VenteEmballageTab::_valider);
    return bas;
}

// Above a width of 1200 the column grows in proportion. At 1800 it becomes 270 × 1.5 = 405; below
// 1200 it stays 270.
void VenteEmballageTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (_colonneGauche)
        _colonneGauche->setFixedWidth(int(270 * std::max(1.0, width() / 1200.0)));
}

void VenteEmballageTab::_charger() {
    // A failed read gives an empty list through ouVide, and its message is kept in
    // _echecEmballages. That empties the grid, shows the failure label, and makes _valider refuse
    // the sale.
    const Reponse<QList<Emballage>> emballages = _service.getEmballages();
    _emballages = emballages.ouVide();
    _echecEmballages = emballages.message;
    lireConfig();
    construireLignes();
    // _loading is cleared only here, after the grid exists, so rafraichir never reads amounts from
    // a half-built grid.
    _loading = false;
    _pile->montrerPage(_services.auth->caisseId().has_value());
    rafraichir();
}

void VenteEmballageTab::lireConfig() {
    // Settings that could not be read switch no mode off: the modes stay as last read, and
    // nothing is sold until they are read.
    const Reponse<ConfigCave> config = _services.parametres->lireConfig();
    // Only a successful read replaces _config. If the current mode is now switched off, say
    // "cheque", the entry falls back to "especes".
    if (config.valeur) {
        _config = config.valeur;
        if (!modeAutorise(_mode, _config))
            _mode = u"especes"_s;
    }
    // The notice is updated on every read, whatever its outcome.
    _lecturesIllisibles->setLectures({{u"Modes de paiement non lus"_s, config.message}});
}

double VenteEmballageTab::quantite(int emballageId) const {
    const QLineEdit *e = _qteCtrls.value(emballageId);
    // A type with no field yet counts as quantity 0.
    return e ? lireNombre(e->text(), false) : 0.0;
}

bool VenteEmballageTab::_panierVide() const {
    return std::none_of(_emballages.cbegin(), _emballages.cend(),
                        [this](const Emballage &e) { return quantite(e.id) > 0; });
}

// The total sums quantity × price over the types read. For example, 3 × 500 + 2 × 250 gives 2000.
double VenteEmballageTab::_total() const {
    double t = 0.0;
    for (const Emballage &e : _emballages)
        t += quantite(e.id) * e.valeur;
    return t;
}

double VenteEmballageTab::_montantPaye() const {
    return lireNombre(_montantPayeCtrl->text(), true);
}

double VenteEmballageTab::_versCompteVal() const {
    return lireNombre(_versCompteCtrl->text(), true);
}

// This is the change owed. Paid 5000 against a total of 3800 gives 1200; paying less gives 0,
// never a negative amount.
double VenteEmballageTab::_vousLuiDevez() const {
    return std::max(_montantPaye() - _total(), 0.0);
}

bool VenteEmballageTab::_estCredit() const {
    // A sale is on credit only when the total is above zero, an amount was typed, and it is short.
    // A total of 3800 with "2000" typed is credit; with the field empty it is not.
    return _total() > 0 && !_montantPayeCtrl->text().trimmed().isEmpty() &&
           _montantPaye() < _total();
}

void VenteEmballageTab::_rechercherClients(const QString &texte) {
    if (_client && texte != _client->nom)
        _client.reset();
    // Fewer than two non-blank characters clear the suggestions. A search that returns no value
    // leaves the previous suggestions in place.
    if (texte.trimmed().size() < 2) {
        _suggestions.clear();
    } else if (const auto trouves = _service.rechercherClients(texte)) {
        _suggestions = *trouves;
    }
    rafraichir();
}

void VenteEmballageTab::_selectionnerClient(const Client &c) {
    _client = c;
    _nomCtrl->setText(c.nom);
    _suggestions.clear();
    rafraichir();
}

void VenteEmballageTab::rafraichir() {
    // A customer picked from the suggestions is the user's choice, though no field shows it
    // as typed: the page is kept when the server comes back.
    setProperty("saisieEnCours", _client.has_value());
    // The property is set before the early return, so it stays current even while loading.
    if (_loading)
        return;
    // Buyer.
    _libelleNom->setText(_client ? u"Client sélectionné"_s : u"Nom client (libre ou à compte)"_s);
    // A chosen customer locks the name field until the clear action is used.
    _nomCtrl->setReadOnly(_client.has_value());
    _nomCtrl->setStyleSheet(_client ? u"border: 2px solid %1;"_s.arg(kTeal.name()) : QString());
    _nomCtrl->actions().constFirst()->setVisible(_client || !_nomCtrl->text().isEmpty());
    _suggestionsVue->clear();
    for (const Client &c : std::as_const(_suggestions))
        _suggestionsVue->addItem(c.nom +
                                 (c.telephone.isEmpty() ? QString() : "  •  " + c.telephone));
    _suggestionsVue->setVisible(!_suggestions.isEmpty());
    _carteClient->setVisible(_client.has_value());
    if (_client)
        _carteClient->setText(u"<b>%1</b>%2"_s.arg(
            _client->nom.toHtmlEscaped(), _client->telephone.isEmpty()
                                              ? QString()
                                              : "<br>" + _client->telephone.toHtmlEscaped()));
    _telCtrl->setVisible(!_client);
    // Modes the settings switch off are hidden rather than removed. Before the first read, only
    // cash is visible, through modeAutorise.
    for (auto it = _modes.cbegin(); it != _modes.cend(); ++it) {
        it.value()->setVisible(modeAutorise(it.key(), _config));
        const QSignalBlocker b(it.value());
        it.value()->setChecked(it.key() == _mode);
    }

    // Lines.
    for (const Emballage &e : std::as_const(_emballages)) {
        const double q = quantite(e.id);
        // A quantity above the stock turns its amount and field red. With a stock of 10, typing 12
        // does this, and _valider refuses the sale.
        const bool depasse = q > 0 && q > e.stockMagasin;
        if (QLabel *m = _montants.value(e.id)) {
            m->setText(q > 0 ? Formatters::montant(q * e.valeur) : QString());
            SuiviTheme::feuille(m, [=](const AppTheme &t) {
                return depasse ? u"color: %1;"_s.arg(t.error.name()) : QString();
            });
        }
        SuiviTheme::feuille(_qteCtrls.value(e.id), [=](const AppTheme &t) {
            return depasse ? u"border: 2px solid %1;"_s.arg(t.error.name()) : QString();
        });
    }

    // Payment.
    const bool credit = _estCredit();
    const bool payeVide = _montantPayeCtrl->text().trimmed().isEmpty();
    // The "vers compte" field appears only when change is owed on a sale that is not credit.
    _ligneVersCompte->setVisible(!credit && _vousLuiDevez() > 0);
    QStringList info;
    // Made again on a theme switch (see the constructor), in the shades of the new theme.
    const AppTheme &theme = AppTheme::current();
    const auto ligneInfo = [&theme](const QString &libelle, double v, const QColor &c) {
        return TexteRiche::encre(theme, c, u"%1 <b>%2</b>"_s.arg(libelle, Formatters::montant(v)));
    };
    // With the paid field empty, no payment line is shown.
    if (!payeVide) {
        if (credit) {
            // The remainder is total minus paid: 3800 − 2000 shows 1800.
            info << ligneInfo(u"Reste à payer :"_s, std::max(_total() - _montantPaye(), 0.0),
                              kOrange);
        } else {
            info << ligneInfo(u"Monnaie à rendre :"_s, _vousLuiDevez(), kTeal);
            // Cash handed back is the change less the part kept on account: 1200 − 500 = 700. If
            // the part kept exceeds the change, the line shows 0.
            if (_versCompteVal() > 0)
                info << ligneInfo(u"Rendu espèces :"_s,
                                  std::max(_vousLuiDevez() - _versCompteVal(), 0.0),
                                  theme.textMuted);
        }
    }
    _info->setText(info.join(u"<br>"_s));
    _badge->setText((credit ? u"TOTAL (crédit) "_s : u"TOTAL "_s) +
                    Lecture::montant(_echecEmballages, _total()));
    // A fill deep enough for its white text.
    _badge->setStyleSheet(u"background: %1; color: white; font-weight: bold; font-size: 14px; "
                          "padding: 8px 10px; border-radius: 6px;"_s.arg(
                              Contraste::encreSur(credit ? kOrange : kTeal, Qt::white).name()));
    // The button stays off while the basket is empty or a save is running.
    _boutonValider->setEnabled(!_panierVide() && !_boutonValider->isBusy());
}

void VenteEmballageTab::_valider() {
    // The checks run in this order: a failed packaging read, unread settings, an empty basket, a
    // missing name, then stock per line. Each one stops with its own message.
    if (!_echecEmballages.isEmpty()) {
        _snack(_echecEmballages, true);
        return;
    }
    // Settings that could not be read are no "every mode offered": they are read first, and
    // the cashier sees the modes they offer before the sale is recorded.
    if (_lecturesIllisibles->manquantes()) {
        // The settings are read again and the modes redrawn, and the cashier must press again. A
        // successful re-read therefore never records a sale in a mode the cashier has not seen.
        lireConfig();
        rafraichir();
        const auto [message, erreur] = _lecturesIllisibles->apresRelecture(
            u"Modes de paiement lus : vérifiez le mode, puis validez."_s);
        _snack(message, erreur);
        return;
    }
    if (_panierVide()) {
        _snack(u"Aucun emballage sélectionné"_s, true);
        return;
    }
    // A chosen customer's name wins over the field text, which is trimmed.
    const QString nom = _client ? _client->nom : _nomCtrl->text().trimmed();
    if (nom.isEmpty()) {
        _snack(u"Saisir un nom client"_s, true);
        return;
    }
    NouvelleVenteEmballage v;
    for (const Emballage &e : std::as_const(_emballages)) {
        const double q = quantite(e.id);
        if (q <= 0)
            continue;
        // The first line over stock stops the whole sale; no partial sale is recorded.
        if (q > e.stockMagasin) {
            _snack(u"Stock insuffisant pour "_s + e.nom + u" (dispo: "_s +
                       Formatters::quantite(e.stockMagasin) + u")"_s,
                   true);
            return;
        }
        v.lignes << LigneVenteEmballage{e.id, e.nom, e.valeur, q};
    }
    const double total = _total();
    const double paye = _montantPayeCtrl->text().trimmed().isEmpty() ? total : _montantPaye();
    v.clientId = _client ? std::optional<int>(_client->id) : std::nullopt;
    v.clientNom = nom;
    v.clientTel = _client ? _client->telephone : _telCtrl->text().trimmed();
    // A short payment records the sale as "credit", while modeAvance keeps the chosen mode for the
    // part paid. Total 3800, paid 2000, mode "mobile" gives "credit" with a "mobile" advance.
    v.mode = paye < total ? u"credit"_s : _mode;
    v.modeAvance = _mode;
    v.montantPaye = paye;
    // The raw field value is sent here; only the invoice's copy is clamped below.
    v.versCompte = _versCompteVal();

    _boutonValider->setBusy(true);
    // If the tab is destroyed while saveVente runs, garde becomes null and the method returns
    // without touching any member.
    QPointer<VenteEmballageTab> garde(this);
    std::optional<int> id;
    try {
        id = _service.saveVente(v);
    } catch (const CaisseVerrouilleeException &e) {
        _boutonValider->setBusy(false);
        rafraichir();
        _snack(e.message(), true);
        return;
    }
    if (!garde)
        return;
    _boutonValider->setBusy(false);
    rafraichir();
    if (!id) {
        // The failure message is taken before _charger calls the service again.
        const QString pourquoi = _service.dernierEchec().message;
        // The prices and stock shown are read again (another workstation may have changed
        // them); what was typed stays.
        _charger();
        _snack(pourquoi.isEmpty() ? u"Erreur lors de l'enregistrement"_s : pourquoi, true);
        return;
    }
    _snack(u"Vente enregistrée"_s, false);

    FactureEmballageData f;
    f.id = *id;
    f.client = nom;
    f.telephone = v.clientTel;
    f.caissier = _services.auth->userNomComplet();
    f.date = QDateTime::currentDateTime();
    f.montantPaye = paye;
    f.montantTotal = total;
    // The amount kept on account is clamped between 0 and the change. Paid 5000 on 3800 with 2000
    // typed gives 1200 on the invoice; with no change owed it gives 0.
    f.versCompte = std::clamp(v.versCompte, 0.0, std::max(paye - total, 0.0));
    for (const LigneVenteEmballage &l : std::as_const(v.lignes))
        f.lignes << LigneFactureEmballage{l.quantite * l.prixUnitaire, l.emballageNom,
                                          l.prixUnitaire, l.quantite};
    f.mode = v.mode;
    // The print dialog runs its own event loop, hence the guard checked again afterwards.
    _dialogImpression(*id, f);
    if (!garde)
        return;
    // The entry is cleared, then the types and stock are reread, and only then is the screen told.
    _reset();
    _charger();
    _onVenteEnregistree();
}

void VenteEmballageTab::_dialogImpression(int id, const FactureEmballageData &facture) {
    const QString choix = choisirImpression(id);
    // Any other answer, such as "" for "Ignorer", ends here without reading the settings.
    if (choix != u"apercu"_s && choix != u"imprimer"_s)
        return;
    const std::optional<ConfigCave> config =
        ConfigImpression::lue(this, _services.parametres->lireConfig());
    if (!config)
        return;
    FactureEmballageData f = facture;
    f.config = *config;
    if (choix == u"imprimer"_s)
        imprimer(f);
    else
        apercu(f, f.config.formatFacture == u"A5"_s ? u"A5"_s : u"A4"_s);
}

void VenteEmballageTab::_reset() {
    _nomCtrl->clear();
    _telCtrl->clear();
    _client.reset();
    _suggestions.clear();
    // Signals are blocked so clearing each quantity does not trigger a rafraichir; one runs at the
    // end instead.
    for (QLineEdit *q : std::as_const(_qteCtrls)) {
        const QSignalBlocker b(q);
        q->clear();
    }
    _mode = u"especes"_s;
    _montantPayeCtrl->clear();
    _versCompteCtrl->clear();
    rafraichir();
}
