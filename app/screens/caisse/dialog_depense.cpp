/*
 * Form for a new expense: description, kind, amount, date, payment mode, reason, beneficiary and
 * reference. The two rights are read from the service once, at construction; they decide which
 * kinds the combo offers. _type follows the user's choice, and majBouton enables saving only for a
 * kind the user may record. _sauvegarder validates the form, checks the payment-mode settings, and
 * sends a SaisieDepense to DepensesService. It closes the dialog on success, and on failure
 * re-enables the form with the fields kept.
 */
#include "dialog_depense.h"

#include "core/utils/montant_formatter.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/snack_bar.h"
#include "screens/caisse/choix_mode_reglement.h"
#include "services/caisse/depenses_service.h"
#include "services/parametres/parametres_service.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The opening words of the service's message when the register is being closed; _sauvegarder
// matches them as a prefix.
const QString kPhraseVerrou = u"Cette caisse est en cours de clôture"_s;

QLabel *ligneErreur(const QString &nom) {
    auto *l = new QLabel;
    l->setObjectName(nom);
    // The role property lets the stylesheet style these labels as field errors.
    l->setProperty("role", "fieldError");
    return l;
}

QLineEdit *saisie(const QString &nom) {
    auto *e = new QLineEdit;
    e->setObjectName(nom);
    return e;
}

} // namespace

DialogDepense::DialogDepense(DepensesService &service, ParametresService &parametres,
                             QWidget *parent)
    : DialogSaisieCaisse(480, parent), _service(service), _parametres(parametres),
      _droitCaisse(service.peutDepenseCaisse()), _droitComptable(service.peutDepenseComptable()),
      _type(_droitCaisse ? u"caisse"_s : u"comptable"_s) {
    setObjectName(u"DialogDepense"_s);
    QVBoxLayout *racine = construireRacine(u"Nouvelle depense"_s, u"receipt_long"_s);

    _description = saisie(u"description"_s);
    _erreurDescription = ligneErreur(u"erreurDescription"_s);
    _choixType = new QComboBox;
    _choixType->setObjectName(u"type"_s);
    if (_droitCaisse)
        _choixType->addItem(u"Caisse (deduit a l'arret)"_s, u"caisse"_s);
    if (_droitComptable)
        _choixType->addItem(u"Comptable (hors caisse)"_s, u"comptable"_s);
    // With neither right the combo is empty, findData returns -1 and nothing is selected.
    _choixType->setCurrentIndex(_choixType->findData(_type));
    // activated fires only on a user's choice, so _type and the button follow the user, not
    // programmatic changes.
    connect(_choixType, &QComboBox::activated, this, [this](int i) {
        _type = _choixType->itemData(i).toString();
        majBouton();
    });
    _montant = saisie(u"montant"_s);
    _montant->setAlignment(Qt::AlignRight);
    MontantFormatter::attach(_montant);
    _erreurMontant = ligneErreur(u"erreurMontant"_s);
    construireBoutonDate();
    _modes = new ChoixModeReglement({{u"especes"_s, u"Especes"_s},
                                     {u"mobile"_s, u"Mobile"_s},
                                     {u"carte"_s, u"Carte"_s},
                                     {u"virement"_s, u"Virement"_s},
                                     {u"cheque"_s, u"Chèque"_s}},
                                    u"especes"_s);
    _motif = saisie(u"motif"_s);
    _beneficiaire = saisie(u"beneficiaire"_s);
    _piece = saisie(u"piece"_s);

    auto *grille = new QGridLayout;
    grille->setHorizontalSpacing(12);
    grille->setVerticalSpacing(8);
    grille->addWidget(champ(u"Description *"_s, _description, _erreurDescription), 0, 0, 1, 2);
    grille->addWidget(champ(u"Type *"_s, _choixType), 1, 0);
    grille->addWidget(champ(u"Montant *"_s, _montant, _erreurMontant), 1, 1);
    grille->addWidget(champ(u"Date *"_s, _boutonDate), 2, 0);
    grille->addWidget(champ(u"Mode reglement"_s, _modes), 2, 1);
    grille->addWidget(champ(u"Motif"_s, _motif), 3, 0);
    grille->addWidget(champ(u"Beneficiaire"_s, _beneficiaire), 3, 1);
    grille->addWidget(champ(u"N° piece / reference"_s, _piece), 4, 0, 1, 2);
    racine->addLayout(grille);

    ajouterBoutons(racine, [this] { _sauvegarder(); });

    setDate(_date);
    majBouton();
    // The result is not used here; _sauvegarder asks again through pretAEnregistrer before
    // recording.
    _chargerConfig();
}

bool DialogDepense::_chargerConfig() {
    return _modes->lire(_parametres);
}

QComboBox *DialogDepense::choixMode() const {
    return _modes->combo();
}

QString DialogDepense::mode() const {
    return _modes->mode();
}

void DialogDepense::majBouton() {
    // Saving needs both a free dialog and a permitted kind; cancel is blocked only while a save
    // runs.
    const bool permis =
        (_type == u"caisse"_s && _droitCaisse) || (_type == u"comptable"_s && _droitComptable);
    _enregistrer->setEnabled(!_saving && permis);
    _annuler->setEnabled(!_saving);
}

bool DialogDepense::verifier() {
    bool ok = true;
    if (_description->text().trimmed().isEmpty()) {
        _erreurDescription->setText(u"Champ requis"_s);
        ok = false;
    } else {
        _erreurDescription->clear();
    }
    const QString brut = _montant->text().trimmed();
    if (brut.isEmpty()) {
        _erreurMontant->setText(u"Requis"_s);
        ok = false;
    } else {
        bool lu = false;
        // Every character except digits and dots is stripped before parsing, so "12 500" checks as
        // 12500 and "0" is refused. The amount actually recorded is parsed again by
        // MontantFormatter::parse in _sauvegarder.
        const double v = QString(brut).remove(QRegularExpression(u"[^0-9.]"_s)).toDouble(&lu);
        if (!lu || v <= 0) {
            _erreurMontant->setText(u"Invalide"_s);
            ok = false;
        } else {
            _erreurMontant->clear();
        }
    }
    return ok;
}

void DialogDepense::_sauvegarder() {
    // _saving stops repeated clicks from sending a second expense while one is being stored.
    if (_saving || !verifier())
        return;
    // Settings unread are no "every mode is on": read first, and let the user see the modes
    // they give before anything is recorded.
    if (!_modes->pretAEnregistrer(this, _parametres))
        return;
    _saving = true;
    _enregistrer->setBusy(true);
    majBouton();
    SaisieDepense s;
    s.date = _date;
    s.description = _description->text().trimmed();
    s.categorie = _motif->text().trimmed();
    s.beneficiaire = _beneficiaire->text().trimmed();
    s.pieceRef = _piece->text().trimmed();
    s.type = _type;
    s.montant = MontantFormatter::parse(_montant->text());
    s.modeReglement = _modes->mode();
    // Guards against the dialog being destroyed during saveDepense; if it is gone, nothing more is
    // touched.
    QPointer<DialogDepense> moi(this);
    const Resultat r = _service.saveDepense(s);
    if (!moi)
        return;
    if (r.success) {
        accept();
        return;
    }
    // On refusal the busy state is undone and every field keeps its text, so the user can correct
    // and retry.
    _saving = false;
    _enregistrer->setBusy(false);
    majBouton();
    // The register being closed names who closes it, for longer.
    if (r.message.startsWith(kPhraseVerrou))
        SnackBar::erreur(this, r.message, 5000);
    else
        SnackBar::erreur(this, u"Erreur : "_s + r.message);
}
