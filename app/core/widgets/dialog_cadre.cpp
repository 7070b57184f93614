#include "dialog_cadre.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "fermeture_au_clic_exterieur.h"
#include "voile_dialogue.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainterPath>
#include <QRegion>

namespace {
constexpr int kRayon = 12;
} // namespace

DialogCadre::DialogCadre(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setProperty("cadre", true);
    setAttribute(Qt::WA_StyledBackground);
    setModal(true);
}

DialogCadre::~DialogCadre() {
    retirerVoile();
}

void DialogCadre::setFermeAuClicExterieur(bool ferme) {
    if (ferme)
        FermetureAuClicExterieur::installer(this);
}

QLabel *DialogCadre::titre(const QString &texte, QWidget *parent) {
    auto *l = new QLabel(texte, parent);
    l->setObjectName(QStringLiteral("titreDialogue"));
    l->setProperty("role", "dialogTitle");
    l->setWordWrap(true);
    return l;
}

QHBoxLayout *DialogCadre::enTete(const QString &texte, const QString &icone) {
    auto *ligne = new QHBoxLayout;
    ligne->setSpacing(10);
    if (!icone.isEmpty()) {
        auto *image = new QLabel;
        image->setPixmap(MaterialIcons::pixmap(icone, AppTheme::current().accent, 24));
        ligne->addWidget(image, 0, Qt::AlignVCenter);
    }
    ligne->addWidget(titre(texte), 1);
    return ligne;
}

QWidget *DialogCadre::voile() const {
    return _voile;
}

QWidget *DialogCadre::hote() const {
    return parentWidget() ? parentWidget()->window() : nullptr;
}

bool DialogCadre::event(QEvent *event) {
    // A message appearing under a field asks for more room: the dialog grows rather than
    // squeezing its fields.
    if (event->type() == QEvent::LayoutRequest && layout() && isVisible()) {
        const bool r = QDialog::event(event);
        const QSize voulu = layout()->totalSizeHint();
        if (voulu.height() > height() || voulu.width() > width()) {
            resize(size().expandedTo(voulu));
            placer();
        }
        return r;
    }
    return QDialog::event(event);
}

void DialogCadre::showEvent(QShowEvent *event) {
    QWidget *h = hote();
    if (h && !_voile) {
        _hote = h;
        _voile = new VoileDialogue(h, this);
        _voile->show();
        h->installEventFilter(this);
    }
    // The size a dialog takes at its first showing is bounded by a share of the screen and
    // ignores its layout's minimum when a minimum width is set on it: no field is cut.
    if (layout())
        resize(size().expandedTo(layout()->totalMinimumSize()));
    placer();
    QDialog::showEvent(event);
}

void DialogCadre::hideEvent(QHideEvent *event) {
    QDialog::hideEvent(event);
    retirerVoile();
}

void DialogCadre::retirerVoile() {
    if (_hote)
        _hote->removeEventFilter(this);
    _hote.clear();
    delete _voile;
}

void DialogCadre::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    // The window is square to the platform: the corners are cut to the card's curve.
    QPainterPath chemin;
    chemin.addRoundedRect(QRectF(rect()), kRayon, kRayon);
    setMask(QRegion(chemin.toFillPolygon().toPolygon()));
    if (_voile)
        _voile->update();
}

bool DialogCadre::eventFilter(QObject *objet, QEvent *event) {
    if (objet == _hote && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placer();
    return QDialog::eventFilter(objet, event);
}

void DialogCadre::placer() {
    QWidget *h = _hote ? _hote.data() : hote();
    if (h) {
        // Centred over the window it opens from, kept inside it when it can be.
        const QRect zone(h->mapToGlobal(QPoint(0, 0)), h->size());
        QRect r(QPoint(), size());
        r.moveCenter(zone.center());
        r.moveLeft(qMax(zone.left(), qMin(r.left(), zone.right() - r.width())));
        r.moveTop(qMax(zone.top(), qMin(r.top(), zone.bottom() - r.height())));
        move(r.topLeft());
    }
    if (_voile)
        _voile->suivre();
}
