/*
 * Stacks a label, a QLineEdit and a LigneMessage error line in a column. In password mode a
 * trailing eye action toggles _visible and the echo mode together. The action is created on the
 * first setMotDePasse(true) and reused on later calls. An edit clears any shown error.
 */
#include "champ_texte.h"

#include "core/theme/material_icons.h"
#include "ligne_message.h"

#include <QAction>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

ChampTexte::ChampTexte(const QString &libelle, const QString &icone, QWidget *parent)
    : QWidget(parent), _libelle(new QLabel(libelle, this)), _edit(new QLineEdit(this)),
      _erreur(LigneMessage::creer(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    _libelle->setProperty("role", "fieldLabel");
    layout->addWidget(_libelle);
    layout->addWidget(_edit);
    layout->addWidget(_erreur);
    if (!icone.isEmpty())
        _edit->addAction(MaterialIcons::icone(icone, MaterialIcons::Teinte::Discret, 20),
                         QLineEdit::LeadingPosition);
    _edit->setAccessibleName(libelle);
    // The error is only cleared when one is shown, so ordinary typing does not re-polish the field
    // on every keystroke.
    connect(_edit, &QLineEdit::textEdited, this, [this] {
        if (!_erreur->text().isEmpty())
            setErreur(QString());
    });
}

void ChampTexte::setMotDePasse(bool motDePasse) {
    if (!motDePasse) {
        _edit->setEchoMode(QLineEdit::Normal);
        return;
    }
    _edit->setEchoMode(QLineEdit::Password);
    // Created once; a later call only refreshes the icon.
    if (!_oeil) {
        _oeil = _edit->addAction(QIcon(), QLineEdit::TrailingPosition);
        _oeil->setObjectName(QStringLiteral("oeil"));
        connect(_oeil, &QAction::triggered, this, [this] { setTexteVisible(!_visible); });
    }
    majIconeOeil();
}

void ChampTexte::setTexteVisible(bool visible) {
    _visible = visible;
    _edit->setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password);
    majIconeOeil();
}

void ChampTexte::majIconeOeil() {
    if (!_oeil)
        return;
    // The icon shows what a click will do: "visibility_off" while the text is shown, "visibility"
    // while it is hidden.
    _oeil->setIcon(MaterialIcons::icone(_visible ? QStringLiteral("visibility_off")
                                                 : QStringLiteral("visibility"),
                                        MaterialIcons::Teinte::Discret, 20));
    _oeil->setToolTip(_visible ? QStringLiteral("Masquer") : QStringLiteral("Afficher"));
}

void ChampTexte::setErreur(const QString &message) {
    _erreur->setText(message);
    _edit->setProperty("invalid", !message.isEmpty());
    // Unpolish then polish makes the style sheet re-read the dynamic "invalid" property; setting
    // the property alone does not restyle the widget.
    _edit->style()->unpolish(_edit);
    _edit->style()->polish(_edit);
}

QString ChampTexte::erreur() const {
    return _erreur->text();
}
