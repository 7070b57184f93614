/*
 * Wraps a QLineEdit whose text is checked against BornesNombre only when lire() is called.
 * setErreur shows the result in one of two places. The form variant from avecLibelle uses a
 * LigneMessage line under the field. The compact constructor uses a BulleMessage bubble. setErreur
 * also toggles the field's "invalid" property for the style sheet, and any edit by the user clears
 * the message.
 */
#include "champ_nombre.h"

#include "bulle_message.h"
#include "ligne_message.h"

#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

ChampNombre::ChampNombre(const QString &indication, const BornesNombre &bornes, QWidget *parent)
    : QWidget(parent), _edit(new QLineEdit(this)), _bornes(bornes) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    _edit->setPlaceholderText(indication);
    _edit->setAccessibleName(indication);
    _edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout->addWidget(_edit);
    _bulle = new BulleMessage(_edit);
    connect(_edit, &QLineEdit::textEdited, this, [this](const QString &t) {
        setErreur(QString());
        emit texteModifie(t);
    });
}

ChampNombre *ChampNombre::avecLibelle(const QString &libelle, const BornesNombre &bornes,
                                      QWidget *parent) {
    auto *c = new ChampNombre(QString(), bornes, parent);
    c->_edit->setAccessibleName(libelle);
    auto *layout = static_cast<QVBoxLayout *>(c->layout());
    auto *etiquette = new QLabel(libelle, c);
    etiquette->setProperty("role", "fieldLabel");
    layout->insertWidget(0, etiquette);
    c->_ligneMessage = LigneMessage::creer(c);
    layout->addWidget(c->_ligneMessage);
    // The constructor's bubble is dropped for the form variant: its message goes to the line
    // below, and setErreur skips a null bubble.
    delete c->_bulle;
    c->_bulle = nullptr;
    return c;
}

std::optional<double> ChampNombre::lire() {
    const BornesNombre::Lecture l = _bornes.lire(_edit->text());
    setErreur(l.erreur);
    return l.valeur;
}

void ChampNombre::setErreur(const QString &message) {
    _message = message;
    if (_ligneMessage)
        _ligneMessage->setText(message);
    if (_bulle)
        _bulle->afficher(message);
    // Re-polishing is skipped when the property already matches, so repeated calls in the same
    // state do not restyle the field.
    if (_edit->property("invalid").toBool() == !message.isEmpty())
        return;
    _edit->setProperty("invalid", !message.isEmpty());
    _edit->style()->unpolish(_edit);
    _edit->style()->polish(_edit);
}
