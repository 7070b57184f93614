/*
 * Builds the walk-in sale screen for Affinité customers on top of EcranVente. It supplies the
 * customer zone, the packaging types and accounts read from the Affinité service, and the account
 * part of the sale. The customer is either a selected Affinité account, held in _client, or a name
 * and contact typed into two fields that show "Ordinaire" and "non fourni" while blank. Selecting,
 * dropping or reloading an account passes its balance on through compteChange or setSoldeCompte.
 * rafraichirClient then shows the debt or credit box that matches that balance. When no account is
 * selected but the sale needs one, preparerCompte asks the sale to create one under the typed
 * name.
 */
#include "screens/vente/vente_ligne_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/formatters.h"
#include "screens/vente/dialog_recherche_client_affinite.h"
#include "services/comptes/affinite_service.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString ordinaire = QStringLiteral("Ordinaire");
const QString nonFourni = QStringLiteral("non fourni");

QLabel *libelleChamp(const QString &texte) {
    auto *l = new QLabel(texte);
    SuiviTheme::feuille(l, [](const AppTheme &t) {
        return QStringLiteral("font-size: 11px; color: %1;").arg(t.textMuted.name());
    });
    return l;
}

} // namespace

VenteLigneScreen::VenteLigneScreen(const ServicesPartages &services, QWidget *parent)
    : EcranVente(services, false, QStringLiteral("Vente en ligne — Affinité"), parent) {
    construire();
}

QWidget *VenteLigneScreen::construireZoneClient() {
    auto *zone = new QWidget;
    auto *v = new QVBoxLayout(zone);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(libelleChamp(QStringLiteral("Client")));
    auto *ligne = new QHBoxLayout;
    _nom = new QLineEdit(ordinaire);
    // The screen filters the focus events of both fields so it can clear and restore their default
    // texts.
    _nom->installEventFilter(this);
    ligne->addWidget(_nom, 1);
    auto *chercher = new QToolButton;
    SuiviTheme::icone(chercher, [=](const AppTheme &) {
        return MaterialIcons::icone(QStringLiteral("person_search"), AppTheme::current().primary);
    });
    chercher->setToolTip(QStringLiteral("Client affinité existant"));
    ligne->addWidget(chercher);
    v->addLayout(ligne);
    v->addWidget(libelleChamp(QStringLiteral("Contact")));
    _contact = new QLineEdit(nonFourni);
    _contact->installEventFilter(this);
    v->addWidget(_contact);
    _noteCompte = libelleChamp(QStringLiteral("Compte affinité existant sélectionné"));
    v->addWidget(_noteCompte);
    _ardoise = new QCheckBox;
    _avoir = new QCheckBox;
    for (QCheckBox *c : {_ardoise, _avoir})
        c->setStyleSheet(QStringLiteral("font-size: 11px;"));
    v->addWidget(_ardoise);
    v->addWidget(_avoir);
    v->addStretch();
    connect(chercher, &QToolButton::clicked, this, &VenteLigneScreen::_ouvrirRechercheClient);
    // Each box writes its choice into the footer and redraws, because the net to settle depends on
    // it.
    connect(_ardoise, &QCheckBox::toggled, this, [this](bool on) {
        _reglement.setInclureArdoise(on);
        rafraichir();
    });
    connect(_avoir, &QCheckBox::toggled, this, [this](bool on) {
        _reglement.setUtiliserAvoir(on);
        rafraichir();
    });
    return zone;
}

bool VenteLigneScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _nom || watched == _contact) {
        auto *edit = static_cast<QLineEdit *>(watched);
        if (event->type() == QEvent::FocusIn) {
            // Focusing the name field while an account is selected drops the account: the balance
            // becomes none and prices stay standard.
            if (edit == _nom && _client) {
                // Typing a name makes the sale a walk-in sale again.
                _client.reset();
                compteChange(std::nullopt, QStringLiteral("standard"));
            }
            // The field is cleared on every focus, wiping the default text or the account's
            // details so the cashier can type.
            edit->clear();
        } else if (event->type() == QEvent::FocusOut && edit->text().trimmed().isEmpty()) {
            edit->setText(edit == _nom ? ordinaire : nonFourni);
        }
        // Answers false so the field still receives the event.
        return false;
    }
    return EcranVente::eventFilter(watched, event);
}

Reponse<QList<Emballage>> VenteLigneScreen::chargerEmballages() {
    return _services.affinite->getEmballages();
}

void VenteLigneScreen::chargerComptes() {
    const auto lus = _services.affinite->getClients();
    _clientsAffinite = lus.ouVide();
    // The read failure's message is kept so the search dialog can show it.
    _echecClients = lus.message;
    // The account selected, as just read: its debt or credit may have moved.
    for (const ClientAffinite &c : std::as_const(_clientsAffinite))
        if (_client && c.id == _client->id) {
            // Only a changed balance is passed on, because setSoldeCompte unticks both account
            // boxes.
            if (c.solde != _client->solde)
                _reglement.setSoldeCompte(c.solde);
            _client = c;
        }
}

void VenteLigneScreen::_ouvrirRechercheClient() {
    DialogRechercheClientAffinite d(_clientsAffinite, _echecClients, this);
    if (d.exec() == QDialog::Accepted && d.choisi())
        _selectionnerClientAffinite(*d.choisi());
}

void VenteLigneScreen::_selectionnerClientAffinite(const ClientAffinite &c) {
    _client = c;
    {
        // Signals of both fields are blocked while the account's name and phone are written.
        const QSignalBlocker b1(_nom), b2(_contact);
        _nom->setText(c.nom);
        // A blank phone shows the default text instead.
        _contact->setText(c.telephone.trimmed().isEmpty() ? nonFourni : c.telephone);
    }
    // The cart keeps its standard prices.
    compteChange(c.solde, QStringLiteral("standard"));
}

std::optional<AvisVente> VenteLigneScreen::preparerCompte(NouvelleVente &vente) {
    vente.clientNomCache = _nom->text().trimmed();
    vente.clientTelCache = _contact->text().trimmed();
    // A selected account is linked by its id, and no further account check is made.
    if (_client) {
        vente.clientAffiniteId = _client->id;
        return std::nullopt;
    }
    // With no selected account, the sale stays anonymous unless it needs an account: credit left
    // to pay, packaging not returned, or change kept on the account.
    if (!_reglement.compteNecessaire(false))
        return std::nullopt;
    if (const QString refus = ReglementVente::refusNomNouveauCompte(vente.clientNomCache);
        !refus.isEmpty())
        return AvisVente{refus};
    // The account is created by the sale, in its transaction, where its name is judged: a
    // refused sale leaves no account that a retry would find in its way.
    vente.creerCompteAffinite = true;
    return std::nullopt;
}

QString VenteLigneScreen::nomRecu() const {
    const QString nom = _nom->text().trimmed();
    // A blank name is recorded as "Ordinaire".
    return nom.isEmpty() ? ordinaire : nom;
}

QString VenteLigneScreen::contactRecu() const {
    const QString contact = _contact->text().trimmed();
    // The default text means no contact, so it becomes an empty string.
    return contact == nonFourni ? QString() : contact;
}

void VenteLigneScreen::reinitialiserClient() {
    _client.reset();
    const QSignalBlocker b1(_nom), b2(_contact);
    _nom->setText(ordinaire);
    _contact->setText(nonFourni);
    compteChange(std::nullopt, QStringLiteral("standard"));
}

void VenteLigneScreen::rafraichirClient() {
    // Without an account the balance counts as 0, which hides both boxes.
    const double solde = _client ? _client->solde : 0.0;
    _noteCompte->setVisible(_client.has_value());
    _ardoise->setVisible(solde > 0);
    _avoir->setVisible(solde < 0);
    _ardoise->setText("Inclure cette ardoise (" + Formatters::montant(solde) +
                      ") dans le paiement");
    _avoir->setText("Utiliser cet avoir (" + Formatters::montant(-solde) + ") dans le paiement");
    // The boxes are blocked so that setting them from the footer's state does not fire toggled,
    // which would write that state back and redraw once more.
    const QSignalBlocker b1(_ardoise), b2(_avoir);
    _ardoise->setChecked(_reglement.inclureArdoise());
    _avoir->setChecked(_reglement.utiliserAvoir());
}
