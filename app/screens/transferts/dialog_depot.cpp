/*
 * Form dialog that creates a depot when given none, and otherwise edits a copy of the depot given.
 * The constructor fills the fields from that copy. _enregistrer checks the name, builds a new
 * Depot from the fields and hands both the original and the new one to
 * TransfertService::enregistrerDepot. A success accepts the dialog. A failure shows the service's
 * message in the error label and leaves the fields as typed.
 */
#include "dialog_depot.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/champ_texte.h"
#include "services/transferts/transfert_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DialogDepot::DialogDepot(TransfertService &service, std::optional<Depot> depot, QWidget *parent)
    : QDialog(parent), _service(service), _depot(std::move(depot)),
      _nom(new ChampTexte(u"Nom du dépôt ou de la cave *"_s, u"warehouse"_s)),
      _ville(new ChampTexte(u"Ville / localité"_s, u"location_city"_s)),
      _tel(new ChampTexte(u"Téléphone"_s, u"phone"_s)),
      _resp(new ChampTexte(u"Responsable"_s, u"person"_s)), _notes(new QPlainTextEdit),
      _erreur(new QLabel), _annuler(new QPushButton(u"Annuler"_s)),
      _enregistrerBouton(new BusyButton(
          u"Enregistrer"_s, MaterialIcons::icone(u"check"_s, AppTheme::current().onPrimary, 18))) {
    const AppTheme &t = AppTheme::current();
    setObjectName(u"DialogDepot"_s);
    // Whether a depot was given decides both the mode and the title; the same string is used for
    // the window and for the header.
    const QString titre = _depot ? u"Modifier le dépôt"_s : u"Nouveau dépôt"_s;
    setWindowTitle(titre);
    setModal(true);

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(24, 20, 24, 16);
    racine->setSpacing(12);
    auto *entete = new QHBoxLayout;
    auto *icone = new QLabel;
    icone->setPixmap(MaterialIcons::pixmap(u"warehouse"_s, t.primary, 24));
    auto *titreLabel = new QLabel(titre);
    titreLabel->setObjectName(u"titre"_s);
    QFont f = titreLabel->font();
    f.setBold(true);
    f.setPixelSize(18);
    titreLabel->setFont(f);
    entete->addWidget(icone);
    entete->addWidget(titreLabel, 1);
    racine->addLayout(entete);

    auto *formulaire = new QWidget;
    formulaire->setFixedWidth(460);
    auto *champs = new QVBoxLayout(formulaire);
    champs->setContentsMargins(0, 0, 0, 0);
    champs->setSpacing(12);
    for (ChampTexte *c : {_nom, _ville, _tel, _resp})
        champs->addWidget(c);
    auto *libelleNotes = new QLabel(u"Notes"_s);
    libelleNotes->setProperty("role", "fieldLabel");
    _notes->setObjectName(u"notes"_s);
    // Height of two lines of text plus 16 px of margin.
    _notes->setFixedHeight(_notes->fontMetrics().lineSpacing() * 2 + 16);
    // Tab moves focus to the next widget instead of inserting a tab character into the notes.
    _notes->setTabChangesFocus(true);
    auto *blocNotes = new QVBoxLayout;
    blocNotes->setSpacing(4);
    blocNotes->addWidget(libelleNotes);
    blocNotes->addWidget(_notes);
    champs->addLayout(blocNotes);
    _erreur->setObjectName(u"erreur"_s);
    _erreur->setWordWrap(true);
    _erreur->setStyleSheet(u"color: %1; font-size: 12pt;"_s.arg(t.error.name()));
    // Hidden until a save is refused; erreur() reports an empty string while it is hidden.
    _erreur->hide();
    champs->addWidget(_erreur);
    racine->addWidget(formulaire);

    if (_depot) {
        _nom->setTexte(_depot->nom);
        _ville->setTexte(_depot->ville);
        _tel->setTexte(_depot->telephone);
        _resp->setTexte(_depot->responsable);
        _notes->setPlainText(_depot->notes);
    }

    auto *boutons = new QHBoxLayout;
    boutons->addStretch(1);
    _annuler->setObjectName(u"annuler"_s);
    _annuler->setProperty("variant", u"text"_s);
    _enregistrerBouton->setObjectName(u"enregistrer"_s);
    // Default button, so pressing Enter in a field saves.
    _enregistrerBouton->setDefault(true);
    boutons->addWidget(_annuler);
    boutons->addWidget(_enregistrerBouton);
    racine->addLayout(boutons);
    connect(_annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(_enregistrerBouton, &QPushButton::clicked, this, &DialogDepot::_enregistrer);
    _nom->edit()->setFocus();
}

// Empty while the label is hidden, even if the label still holds the text of an earlier refusal.
QString DialogDepot::erreur() const {
    return _erreur->isHidden() ? QString() : _erreur->text();
}

void DialogDepot::_enregistrer() {
    // Only the name is required, and a name made only of spaces counts as empty. The name is still
    // sent untrimmed, and the other fields are sent exactly as typed.
    if (_nom->texte().trimmed().isEmpty()) {
        _nom->setErreur(u"Nom obligatoire"_s);
        return;
    }
    // Clears any earlier name error and service message before the new attempt.
    _nom->setErreur(QString());
    _erreur->hide();
    // Cancel and save are blocked while the service call runs synchronously; both are restored
    // before the result is examined.
    _annuler->setEnabled(false);
    _enregistrerBouton->setBusy(true);

    Depot d;
    // Id 0 marks a new depot; an edit keeps the id of the depot that was loaded.
    d.id = _depot ? _depot->id : 0;
    d.nom = _nom->texte();
    d.ville = _ville->texte();
    d.telephone = _tel->texte();
    d.responsable = _resp->texte();
    d.notes = _notes->toPlainText();
    // A new depot starts active. Editing keeps the active flag as it was, so this dialog never
    // deactivates or reactivates a depot.
    d.actif = _depot ? _depot->actif : true;
    // For a new depot, a default-constructed Depot is passed as the original.
    const Resultat r = _service.enregistrerDepot(_depot.value_or(Depot()), d);

    _enregistrerBouton->setBusy(false);
    _annuler->setEnabled(true);
    if (r.success) {
        accept();
        return;
    }
    _erreur->setText(r.message);
    _erreur->show();
}
