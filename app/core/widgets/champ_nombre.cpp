#include "champ_nombre.h"

#include "core/utils/lecture_nombre.h"

#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

ChampNombre::ChampNombre(const QString &indication, QWidget *parent)
    : QWidget(parent), _edit(new QLineEdit(this)), _erreur(new QLabel(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _edit->setPlaceholderText(indication);
    _edit->setAccessibleName(indication);
    _erreur->setProperty("role", "fieldError");
    _erreur->setStyleSheet(QStringLiteral("font-size: 10px;"));
    _erreur->hide();
    layout->addWidget(_edit);
    layout->addWidget(_erreur);
    connect(_edit, &QLineEdit::textEdited, this, [this](const QString &t) {
        setErreur(QString());
        emit texteModifie(t);
    });
}

std::optional<double> ChampNombre::lireOuZero(const QString &texte) {
    if (texte.trimmed().isEmpty())
        return 0.0;
    return LectureNombre::lire(texte);
}

std::optional<double> ChampNombre::lire() {
    const std::optional<double> v = lireOuZero(_edit->text());
    setErreur(v ? QString() : QStringLiteral("Nombre invalide"));
    return v;
}

QString ChampNombre::erreur() const {
    return _erreur->isHidden() ? QString() : _erreur->text();
}

void ChampNombre::setErreur(const QString &message) {
    _erreur->setText(message);
    _erreur->setVisible(!message.isEmpty());
    _edit->setProperty("invalid", !message.isEmpty());
    _edit->style()->unpolish(_edit);
    _edit->style()->polish(_edit);
}
