/*
 * A modal form with a title, fields stacked in the order they are added, an error line and Cancel
 * and validate buttons. valider first checks the required fields. When no save function was given
 * it then accepts; otherwise it runs the save with the button busy and accepts only on success,
 * else it shows the returned message in the dialog. The first field added gets focus the first
 * time the dialog is shown.
 */
#include "dialog_formulaire.h"

#include "core/widgets/busy_button.h"
#include "core/widgets/champ_texte.h"
#include "core/widgets/interrupteur.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DialogFormulaire::DialogFormulaire(const QString &titre, int largeur, const QString &libelleValider,
                                   QWidget *parent)
    : QDialog(parent), _corps(new QVBoxLayout), _message(new QLabel(this)),
      _valider(new BusyButton(libelleValider, QIcon(), this)) {
    setWindowTitle(titre);
    setFixedWidth(largeur);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(24, 20, 24, 16);
    racine->setSpacing(14);
    auto *entete = new QLabel(titre, this);
    entete->setObjectName(u"titre"_s);
    entete->setStyleSheet(u"font-size: 17px; font-weight: 700;"_s);
    racine->addWidget(entete);
    _corps->setSpacing(12);
    racine->addLayout(_corps);

    _message->setObjectName(u"message"_s);
    _message->setProperty("role", "fieldError");
    _message->setWordWrap(true);
    _message->hide();
    racine->addWidget(_message);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    auto *annuler = new QPushButton(u"Annuler"_s, this);
    annuler->setObjectName(u"annuler"_s);
    annuler->setProperty("variant", "text");
    annuler->setAutoDefault(false);
    _valider->setObjectName(u"valider"_s);
    // Validate is the default button, so Enter in a field runs valider; Cancel has autoDefault off
    // so it never takes that role.
    _valider->setDefault(true);
    boutons->addWidget(annuler);
    boutons->addWidget(_valider);
    racine->addLayout(boutons);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(_valider, &QPushButton::clicked, this, &DialogFormulaire::valider);
}

ChampTexte *DialogFormulaire::ajouterChamp(const QString &libelle, const QString &indication,
                                           const QString &requis, int longueurMax) {
    auto *champ = new ChampTexte(libelle, QString(), this);
    champ->setPlaceholder(indication);
    // A length of 0 or less leaves the edit's own limit.
    if (longueurMax > 0)
        champ->edit()->setMaxLength(longueurMax);
    _corps->addWidget(champ);
    _champs.append(champ);
    // An empty message makes the field optional, as it gets no required check.
    if (!requis.isEmpty())
        _requis.append({champ, requis});
    return champ;
}

Interrupteur *DialogFormulaire::ajouterInterrupteur(const QString &libelle, bool valeur) {
    auto *ligne = new QHBoxLayout;
    auto *texte = new QLabel(libelle, this);
    auto *bouton = new Interrupteur(this);
    bouton->setChecked(valeur);
    bouton->setAccessibleName(libelle);
    ligne->addWidget(texte, 1);
    ligne->addWidget(bouton);
    _corps->addLayout(ligne);
    return bouton;
}

void DialogFormulaire::setEnregistrement(std::function<Resultat()> enregistrer) {
    _enregistrer = std::move(enregistrer);
}

QString DialogFormulaire::message() const {
    // Returns empty while the line is hidden, so a text from an earlier failure is not reported.
    return _message->isHidden() ? QString() : _message->text();
}

void DialogFormulaire::valider() {
    // A click or Enter during a running save is ignored.
    if (_valider->isBusy())
        return;
    bool valide = true;
    // Every required field is checked without stopping at the first, so each empty one shows its
    // error and filled ones clear an old one.
    for (const Requis &r : std::as_const(_requis)) {
        const bool vide = r.champ->texte().trimmed().isEmpty();
        r.champ->setErreur(vide ? r.message : QString());
        valide = valide && !vide;
    }
    if (!valide)
        return;
    // Without a save function, passing validation alone closes the dialog as accepted.
    if (!_enregistrer) {
        accept();
        return;
    }
    _message->hide();
    _valider->setBusy(true, u""_s);
    QPointer<DialogFormulaire> moi(this);
    const Resultat r = _enregistrer();
    // The save function may delete the dialog, which is then left untouched.
    if (!moi)
        return;
    _valider->setBusy(false);
    if (r.success) {
        accept();
        return;
    }
    _message->setText(r.message);
    // A failure with an empty message keeps the line hidden, and the dialog stays open in either
    // case.
    _message->setVisible(!r.message.isEmpty());
}

void DialogFormulaire::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // _focusDonne keeps later shows from moving the focus back to the first field.
    if (!_focusDonne && !_champs.isEmpty()) {
        _focusDonne = true;
        _champs.first()->edit()->setFocus();
    }
}
