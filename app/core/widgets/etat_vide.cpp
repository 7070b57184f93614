/*
 * Lays a label over an item view's viewport and shows it while the model has no row under the
 * view's root index. It hears of row insertion and removal, reset and layout change through four
 * connections, and of viewport resizes through an event filter. Mouse events pass through it to
 * the view. The text shown is taken from Lecture::vide on the failure text and the empty-list
 * text.
 */
#include "etat_vide.h"

#include "core/utils/lecture.h"

#include <QAbstractItemView>
#include <QEvent>

EtatVide *EtatVide::installer(QAbstractItemView *vue, const QString &texte) {
    return new EtatVide(vue, texte);
}

void EtatVide::afficher(QLabel *libelle, const QString &texte, const QString &echec) {
    // A failure's text is longer than an empty list's: it wraps within the label's width
    // rather than being cut.
    libelle->setWordWrap(true);
    libelle->setText(Lecture::vide(echec, texte));
}

void EtatVide::setEchec(const QString &echec) {
    _echec = echec;
    majVisibilite();
}

EtatVide::EtatVide(QAbstractItemView *vue, const QString &texte)
    : QLabel(texte, vue->viewport()), _vue(vue), _texte(texte) {
    setObjectName(QStringLiteral("etatVide"));
    setProperty("role", "emptyState");
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWordWrap(true);
    // Clicks and wheel events reach the view beneath the label.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setContentsMargins(16, 32, 16, 16);
    vue->viewport()->installEventFilter(this);
    suivreModele();
}

void EtatVide::suivreModele() {
    // Any connections from an earlier call are dropped before new ones are made, so a previous
    // model stops updating the label.
    for (QMetaObject::Connection &c : _connexions)
        disconnect(c);
    QAbstractItemModel *m = _vue ? _vue->model() : nullptr;
    if (m) {
        _connexions[0] =
            connect(m, &QAbstractItemModel::rowsInserted, this, &EtatVide::majVisibilite);
        _connexions[1] =
            connect(m, &QAbstractItemModel::rowsRemoved, this, &EtatVide::majVisibilite);
        _connexions[2] =
            connect(m, &QAbstractItemModel::modelReset, this, &EtatVide::majVisibilite);
        _connexions[3] =
            connect(m, &QAbstractItemModel::layoutChanged, this, &EtatVide::majVisibilite);
    }
    majVisibilite();
}

void EtatVide::majVisibilite() {
    QAbstractItemModel *m = _vue ? _vue->model() : nullptr;
    setText(Lecture::vide(_echec, _texte));
    // With no model, the view counts as empty and the hint shows.
    setVisible(!m || m->rowCount(_vue->rootIndex()) == 0);
    if (isVisible()) {
        // Once visible, the label is resized to cover the viewport and raised above the rows and
        // editors.
        setGeometry(parentWidget()->rect());
        raise();
    }
}

bool EtatVide::eventFilter(QObject *objet, QEvent *event) {
    // The viewport's resizes are followed, so the label keeps covering it.
    if (objet == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QLabel::eventFilter(objet, event);
}
