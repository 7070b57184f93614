/*
 * Builds the customer zone of the account-customer sale screen and keeps the selected customer in
 * step with the rest of the sale. The search field opens a floating suggestion panel filtered from
 * the customers that chargerComptes last read. A pick sets _client and hands its balance and type
 * to compteChange. rafraichirClient then draws the type and balance line and shows the slate box
 * only for a debt and the credit box only for a credit. Both boxes write into _reglement and call
 * rafraichir. preparerCompte dereferences _client without a check, so it needs a customer to be
 * selected.
 */
#include "screens/vente/vente_screen.h"

#include "core/theme/suivi_theme.h"
#include "core/theme/texte_riche.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/utils/formatters.h"
#include "services/comptes/clients_service.h"

#include <QCheckBox>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

VenteScreen::VenteScreen(const ServicesPartages &services, QWidget *parent)
    : EcranVente(services, true, QStringLiteral("Vente — Client à compte"), parent) {
    // Run from the derived constructor so that any virtual call it makes reaches this class's
    // overrides.
    construire();
}

QWidget *VenteScreen::construireZoneClient() {
    auto *zone = new QWidget;
    auto *v = new QVBoxLayout(zone);
    v->setContentsMargins(0, 0, 0, 0);
    auto *libelle = new QLabel(QStringLiteral("Client"));
    SuiviTheme::feuille(libelle, [](const AppTheme &t) {
        return QStringLiteral("font-size: 11px; color: %1;").arg(t.textMuted.name());
    });
    v->addWidget(libelle);
    _clientRecherche = new QLineEdit;
    _clientRecherche->setPlaceholderText(QStringLiteral("Rechercher un client..."));
    _clientRecherche->addAction(
        MaterialIcons::icone(QStringLiteral("search"), AppTheme::current().textMuted),
        QLineEdit::LeadingPosition);
    // Routes presses and keys on the field through eventFilter, which opens the panel or moves
    // into it.
    _clientRecherche->installEventFilter(this);
    v->addWidget(_clientRecherche);
    _ligneType = new QLabel;
    _ligneType->setTextFormat(Qt::RichText);
    // On a narrow window the balance goes to a second line rather than being cut.
    _ligneType->setWordWrap(true);
    v->addWidget(_ligneType);
    _ardoise = new QCheckBox(QStringLiteral("Inclure cette ardoise dans le paiement"));
    _avoir = new QCheckBox(QStringLiteral("Utiliser cet avoir dans le paiement"));
    // Small enough for the zone's width on a laptop, as on the walk-in screen.
    for (QCheckBox *c : {_ardoise, _avoir})
        c->setStyleSheet(QStringLiteral("font-size: 11px;"));
    v->addWidget(_ardoise);
    v->addWidget(_avoir);
    v->addStretch();
    // textEdited fires only on the user's typing, not on the setText in _selectionnerClient, so a
    // pick does not reopen the panel.
    connect(_clientRecherche, &QLineEdit::textEdited, this, [this] {
        _listeClientsOuverte = true;
        _updateClientDropdown();
    });
    // These signals come only from the user: rafraichirClient blocks them while it syncs the boxes
    // from _reglement.
    connect(_ardoise, &QCheckBox::toggled, this, [this](bool on) {
        _reglement.setInclureArdoise(on);
        rafraichir();
    });
    connect(_avoir, &QCheckBox::toggled, this, [this](bool on) {
        _reglement.setUtiliserAvoir(on);
        rafraichir();
    });

    // The suggestion panel floats over the screen, under the search field.
    _liste = new QListView(this);
    _listeModel = new QStandardItemModel(_liste);
    _liste->setModel(_listeModel);
    _liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _liste->setObjectName(QStringLiteral("suggestionsClients"));
    auto *ombre = new QGraphicsDropShadowEffect(_liste);
    ombre->setBlurRadius(12);
    ombre->setOffset(0, 3);
    _liste->setGraphicsEffect(ombre);
    _liste->hide();
    // The row check ignores the failure row, which comes after the customers offered.
    connect(_liste, &QListView::clicked, this, [this](const QModelIndex &i) {
        if (i.row() < _proposes.size())
            _selectionnerClient(_proposes.at(i.row()));
    });
    // activated covers Enter and double-click, so the keyboard can pick too.
    connect(_liste, &QListView::activated, this, [this](const QModelIndex &i) {
        if (i.row() < _proposes.size())
            _selectionnerClient(_proposes.at(i.row()));
    });
    return zone;
}

// Returning true for Down and Escape keeps those keys from the field. A press and every other
// event still reach it.
bool VenteScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _clientRecherche) {
        if (event->type() == QEvent::MouseButtonPress) {
            _listeClientsOuverte = true;
            _updateClientDropdown();
        } else if (event->type() == QEvent::KeyPress && _listeVisible) {
            // Down moves into the suggestions, Escape closes them.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Down) {
                _liste->setFocus();
                _liste->setCurrentIndex(_listeModel->index(0, 0));
                return true;
            }
            if (key == Qt::Key_Escape) {
                _closeClientDropdown();
                return true;
            }
        }
        return false;
    }
    return EcranVente::eventFilter(watched, event);
}

Reponse<QList<Emballage>> VenteScreen::chargerEmballages() {
    return _services.clients->getEmballages();
}

// _nomsMinuscules is rebuilt in the same order as _clients, so index i in one matches index i in
// the other for _clientsFiltres. A selected customer missing from the new read keeps its earlier
// copy in _client. A change of type goes through compteChange, while a change of balance alone
// only updates _reglement.
void VenteScreen::chargerComptes() {
    const auto lus = _services.clients->getClients();
    _clients = lus.ouVide();
    _echecClients = lus.message;
    _nomsMinuscules.clear();
    _nomsMinuscules.reserve(_clients.size());
    for (const Client &c : std::as_const(_clients)) {
        _nomsMinuscules.append(c.nomComplet().toLower());
        // The customer selected, as just read: its debt or credit may have moved.
        if (_client && c.id == _client->id) {
            const Client avant = *_client;
            _client = c;
            if (c.typeClient != avant.typeClient)
                compteChange(c.solde, c.typeClient);
            else if (c.solde != avant.solde)
                _reglement.setSoldeCompte(c.solde);
        }
    }
}

// An empty query yields the first 8 customers. A name is matched in lower case, and the phone
// against the same lower-cased query. For example, "du" matches "Dupont".
QList<Client> VenteScreen::_clientsFiltres() const {
    const QString q = _clientRecherche->text().trimmed().toLower();
    QList<Client> r;
    for (int i = 0; i < _clients.size() && r.size() < 8; ++i)
        if (q.isEmpty() || _nomsMinuscules.at(i).contains(q) ||
            _clients.at(i).telephone.contains(q))
            r.append(_clients.at(i));
    return r;
}

// With the panel closed (_listeClientsOuverte false), nothing is proposed and no failure is shown,
// so the panel hides. The height is 40 px per row plus 4, capped at 200: 3 rows give 124, and 5
// rows would give 204, which is capped to 200.
void VenteScreen::_updateClientDropdown() {
    _proposes = _listeClientsOuverte ? _clientsFiltres() : QList<Client>();
    // Customers that could not be read are not offered as none: the panel says why.
    const bool illisibles = _listeClientsOuverte && !_echecClients.isEmpty();
    if (_proposes.isEmpty() && !illisibles) {
        _closeClientDropdown();
        return;
    }
    _listeModel->clear();
    for (const Client &c : std::as_const(_proposes)) {
        auto *item =
            new QStandardItem(c.nomComplet() + "\n" + c.telephone + "  •  " + c.labelType());
        item->setToolTip(c.nomComplet());
        _listeModel->appendRow(item);
    }
    // The failure's words wrap within the panel's width (no customer is listed beside it).
    _liste->setWordWrap(illisibles);
    if (illisibles) {
        // Past the customers offered: a click on it picks nobody.
        auto *item = new QStandardItem(_echecClients);
        // Enabled but not selectable. Its row is past _proposes, so the click handlers ignore it.
        item->setFlags(Qt::ItemIsEnabled);
        _listeModel->appendRow(item);
    }
    const QPoint bas = _clientRecherche->mapTo(this, QPoint(0, _clientRecherche->height() + 4));
    // Before the field is laid out its width is 0, so 260 stands in.
    const int largeur = _clientRecherche->width() > 0 ? _clientRecherche->width() : 260;
    _liste->setGeometry(bas.x(), bas.y(), largeur,
                        std::min(200, int(_listeModel->rowCount()) * 40 + 4));
    _liste->show();
    _liste->raise();
    _listeVisible = true;
}

void VenteScreen::_closeClientDropdown() {
    _liste->hide();
    _listeVisible = false;
}

// Clearing the open flag keeps later refreshes from reopening the panel until the user types or
// clicks again.
void VenteScreen::_selectionnerClient(const Client &c) {
    _closeClientDropdown();
    _client = c;
    _listeClientsOuverte = false;
    _clientRecherche->setText(c.nomComplet());
    compteChange(c.solde, c.typeClient);
}

std::optional<AvisVente> VenteScreen::preparerCompte(NouvelleVente &vente) {
    // Assumes a selected customer: _client is dereferenced directly.
    vente.clientId = _client->id;
    return std::nullopt;
}

QString VenteScreen::nomRecu() const {
    // The receipt falls back to "Anonyme" when no customer is selected.
    return _client ? _client->nomComplet() : QStringLiteral("Anonyme");
}

QString VenteScreen::contactRecu() const {
    return _client ? _client->telephone : QString();
}

void VenteScreen::reinitialiserClient() {
    _client.reset();
    _clientRecherche->clear();
    _closeClientDropdown();
    // With no customer, the sale goes back to no balance and the "standard" type.
    compteChange(std::nullopt, QStringLiteral("standard"));
}

void VenteScreen::rafraichirClient() {
    _ligneType->setVisible(_client.has_value());
    // A positive balance is a debt (slate box) and a negative one a credit (credit box). A zero
    // balance shows neither.
    _ardoise->setVisible(_client && _client->solde > 0);
    _avoir->setVisible(_client && _client->solde < 0);
    if (!_client)
        return;
    // Made again in the new theme's red or green after a switch.
    // The balance is kept on one line: a narrow window puts it under the type, whole.
    SuiviTheme::texte(
        _ligneType, [type = _client->labelType(), solde = _client->solde](const AppTheme &t) {
            const auto entier = [](const QString &texte) {
                // The rich-text layout breaks at the narrow space that groups the digits.
                return texte.toHtmlEscaped()
                    .replace(u' ', QStringLiteral("&nbsp;"))
                    .replace(Formatters::separateurMilliers, QStringLiteral("&nbsp;"));
            };
            QString texteSolde = entier(QStringLiteral("Solde : 0"));
            if (solde > 0)
                texteSolde = entier(QStringLiteral("Doit : ")) +
                             TexteRiche::encre(t, t.error, entier(Formatters::montant(solde)));
            else if (solde < 0)
                texteSolde = entier(QStringLiteral("Avoir : ")) +
                             TexteRiche::encre(t, t.success, entier(Formatters::montant(-solde)));
            return QStringLiteral("Type : %1 &nbsp; %2").arg(type.toHtmlEscaped(), texteSolde);
        });
    // Without the blockers, setChecked would emit toggled, write the same value back into
    // _reglement and call rafraichir again.
    const QSignalBlocker b1(_ardoise), b2(_avoir);
    _ardoise->setChecked(_reglement.inclureArdoise());
    _avoir->setChecked(_reglement.utiliserAvoir());
}
