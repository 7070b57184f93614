/*
 * Builds the bank-deposit form on DialogSaisieCaisse: date, bank, optional account, mode, amount,
 * reference and notes, filled from _versement when correcting. The bank combo drives the account
 * list through _banque and _compteId, which majComptes rebuilds from, while majBouton enables
 * saving from _saving and _valid(). Saving checks validity, lets ChoixModeReglement confirm the
 * modes against the settings, calls updateVersement or saveVersement, then accepts on success or
 * shows the message in a snack bar.
 */
#include "dialog_form_versement.h"

#include "core/theme/material_icons.h"
#include "core/utils/montant_formatter.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/dialog_choix_date.h"
#include "core/widgets/snack_bar.h"
#include "screens/caisse/choix_mode_reglement.h"
#include "screens/caisse/modes_versement.h"
#include "services/caisse/versement_bancaire_service.h"
#include "services/parametres/parametres_service.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {} // namespace

DialogFormVersement::DialogFormVersement(const QList<BanqueVersement> &banques,
                                         VersementBancaireService &service,
                                         ParametresService &parametres,
                                         const std::optional<VersementBancaire> &versement,
                                         QWidget *parent)
    : DialogSaisieCaisse(460, parent), _banques(banques), _service(service),
      _parametres(parametres), _versement(versement) {
    setObjectName(u"DialogFormVersement"_s);

    // Starting values: the deposit's when correcting, else the first bank and its first account.
    if (_versement) {
        _date = _versement->date;
        // When no bank's id matches, _banque stays −1 and the form is invalid until a bank is
        // picked. With duplicate ids, the last match wins.
        for (int i = 0; i < _banques.size(); ++i)
            if (_banques[i].id == _versement->banqueId)
                _banque = i;
        // The stored account is kept only if it belongs to the matched bank. Otherwise _compteId
        // stays empty.
        if (_banque >= 0 && _versement->compteBancaireId)
            for (const CompteBancaireVersement &c : _banques[_banque].comptes)
                if (c.id == *_versement->compteBancaireId)
                    _compteId = c.id;
    } else if (!_banques.isEmpty()) {
        // With no banks at all, _banque stays −1 and nothing can be saved.
        _banque = 0;
        if (!_banques[0].comptes.isEmpty())
            _compteId = _banques[0].comptes.first().id;
    }

    QVBoxLayout *racine =
        construireRacine(_versement ? u"Modifier le versement"_s : u"Nouveau versement bancaire"_s,
                         u"account_balance"_s);

    construireBoutonDate();
    _choixBanque = new QComboBox;
    _choixBanque->setObjectName(u"banque"_s);
    for (const BanqueVersement &b : _banques)
        _choixBanque->addItem(b.nom, b.id);
    // An index of −1 leaves the combo with no current item.
    _choixBanque->setCurrentIndex(_banque);
    // activated fires only on a user's choice, not on setCurrentIndex. Switching bank resets the
    // account to the new bank's first one, or to none.
    connect(_choixBanque, &QComboBox::activated, this, [this](int i) {
        _banque = i;
        const QList<CompteBancaireVersement> &comptes = _banques[i].comptes;
        _compteId = comptes.isEmpty() ? std::nullopt : std::optional<int>(comptes.first().id);
        majComptes();
        majBouton();
    });
    _choixCompte = new QComboBox;
    _choixCompte->setObjectName(u"compte"_s);
    // Item 0, "-- Aucun --", carries no data, so choosing it clears _compteId.
    connect(_choixCompte, &QComboBox::activated, this, [this](int i) {
        const QVariant v = _choixCompte->itemData(i);
        _compteId = v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
    });
    _champCompte = champ(u"Compte bancaire"_s, _choixCompte);
    // A correction keeps the mode it was recorded in, even when switched off since.
    _modes = new ChoixModeReglement(
        ModesVersement::tous(), _versement ? _versement->mode : u"especes"_s,
        _versement ? std::optional<QString>(_versement->mode) : std::nullopt);
    _montant = new QLineEdit;
    _montant->setObjectName(u"montant"_s);
    _montant->setAlignment(Qt::AlignRight);
    _montant->setPlaceholderText(u"0"_s);
    MontantFormatter::attach(_montant);
    // Every edit re-checks the amount, so Enregistrer follows whether it parses above zero.
    connect(_montant, &QLineEdit::textChanged, this, &DialogFormVersement::majBouton);
    auto *suffixe = new QLabel(u"FCFA"_s);
    suffixe->setProperty("role", "muted");
    auto *ligneMontant = new QWidget;
    auto *hm = new QHBoxLayout(ligneMontant);
    hm->setContentsMargins(0, 0, 0, 0);
    hm->addWidget(_montant, 1);
    hm->addWidget(suffixe);
    _reference = new QLineEdit;
    _reference->setObjectName(u"reference"_s);
    _reference->setPlaceholderText(u"No. recu, reference..."_s);
    _notes = new QPlainTextEdit;
    _notes->setObjectName(u"notes"_s);
    _notes->setPlaceholderText(u"Observations..."_s);
    // The notes box is sized to three text lines plus 16 px of padding.
    _notes->setFixedHeight(_notes->fontMetrics().lineSpacing() * 3 + 16);
    if (_versement) {
        // The whole part, as plain digits.
        _montant->setText(QString::number(qint64(_versement->montant)));
        _reference->setText(_versement->reference);
        _notes->setPlainText(_versement->notes);
    }
    // Read back from the field after filling it, so the comparison in _sauvegarder is against what
    // the field actually shows.
    _montantCharge = _montant->text();

    auto *grille = new QGridLayout;
    grille->setHorizontalSpacing(12);
    grille->setVerticalSpacing(10);
    grille->addWidget(champ(u"Date"_s, _boutonDate), 0, 0);
    grille->addWidget(champ(u"Banque *"_s, _choixBanque), 0, 1);
    grille->addWidget(_champCompte, 1, 0);
    grille->addWidget(champ(u"Mode"_s, _modes), 1, 1);
    grille->addWidget(champ(u"Montant (FCFA) *"_s, ligneMontant), 2, 0, 1, 2);
    grille->addWidget(champ(u"Reference"_s, _reference), 3, 0, 1, 2);
    grille->addWidget(champ(u"Notes"_s, _notes), 4, 0, 1, 2);
    racine->addLayout(grille);

    // ajouterBoutons creates _enregistrer and _annuler. Until then, majBouton returns without
    // doing anything.
    ajouterBoutons(racine, [this] { _sauvegarder(); });

    // These must run after ajouterBoutons: setDate writes the date button's text, majComptes fills
    // or hides the account field, and majBouton then finds both buttons.
    setDate(_date);
    majComptes();
    majBouton();
    _chargerConfig();
}

bool DialogFormVersement::_chargerConfig() {
    return _modes->lire(_parametres);
}

QComboBox *DialogFormVersement::choixMode() const {
    return _modes->combo();
}

QString DialogFormVersement::mode() const {
    return _modes->mode();
}

void DialogFormVersement::majComptes() {
    // The list is rebuilt from scratch for the current bank each time the bank changes.
    _choixCompte->clear();
    const bool avecComptes = _banque >= 0 && !_banques[_banque].comptes.isEmpty();
    // The account field is hidden when no bank is chosen or the bank has no accounts.
    _champCompte->setVisible(avecComptes);
    if (!avecComptes)
        return;
    _choixCompte->addItem(u"-- Aucun --"_s);
    for (const CompteBancaireVersement &c : _banques[_banque].comptes)
        _choixCompte->addItem(c.numeroCompte, c.id);
    // An unknown id makes findData return −1, which qMax turns into 0, "-- Aucun --". No account
    // also selects 0.
    const int i = _compteId ? _choixCompte->findData(*_compteId) : 0;
    _choixCompte->setCurrentIndex(qMax(0, i));
}

bool DialogFormVersement::_valid() const {
    // Only a chosen bank and an amount above zero are required. Account, reference and notes may
    // stay empty.
    return _banque >= 0 && MontantFormatter::parse(_montant->text()) > 0;
}

void DialogFormVersement::majBouton() {
    if (!_enregistrer) // still being built
        return;
    // While a save runs, both buttons are disabled, so it can be neither repeated nor abandoned
    // halfway.
    _enregistrer->setEnabled(!_saving && _valid());
    _annuler->setEnabled(!_saving);
}

void DialogFormVersement::_sauvegarder() {
    // Guards the direct call path as well as the button, against a second save or an invalid form.
    if (_saving || !_valid())
        return;
    // Settings unread are no "every mode is on": read first, and let the user see the modes
    // they give before anything is recorded.
    if (!_modes->pretAEnregistrer(this, _parametres))
        return;
    // The busy state is set before the service call and cleared after it, whatever the outcome.
    _saving = true;
    _enregistrer->setBusy(true, u"Enregistrement..."_s);
    majBouton();
    SaisieVersement s;
    s.date = _date;
    s.banqueId = _banques[_banque].id;
    s.compteBancaireId = _compteId;
    // While the field still shows the loaded figure, that figure is the amount, cents
    // included, not the whole part the field shows.
    s.montant = _versement && _montant->text() == _montantCharge
                    ? _versement->montant
                    : MontantFormatter::parse(_montant->text());
    s.mode = _modes->mode();
    s.reference = _reference->text().trimmed();
    s.notes = _notes->toPlainText().trimmed();
    // If the dialog is destroyed during the service call, moi becomes null and the method returns
    // without touching any member.
    QPointer<DialogFormVersement> moi(this);
    const Resultat r =
        _versement ? _service.updateVersement(*_versement, s) : _service.saveVersement(s);
    if (!moi)
        return;
    _saving = false;
    _enregistrer->setBusy(false);
    majBouton();
    // On failure the dialog stays open with its entries. An empty message falls back to "Erreur".
    if (r.success)
        accept();
    else
        SnackBar::erreur(this, r.message.isEmpty() ? u"Erreur"_s : r.message);
}
