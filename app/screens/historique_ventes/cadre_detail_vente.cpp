/*
 * Builds a frame made of a header strip, a stacked area and a bottom handle, and turns mouse drags
 * into signals while it floats. In the stacked area, page 0 is a busy indicator and page 1 is the
 * shared detail once `prendre` has added it. `setChargement` switches between those two pages.
 * `setFlottant` shows or hides the drag icon, the close button and the handle, and swaps the
 * border style and the drop shadow. The event filter watches only the strip and the handle, and
 * reports each drag step as a relative offset.
 */
#include "cadre_detail_vente.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "screens/historique_ventes/detail_vente.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CadreDetailVente::CadreDetailVente(DetailVente *detail, bool flottant, QWidget *parent)
    : QFrame(parent) {
    const AppTheme &t = AppTheme::current();
    setObjectName(u"cadreDetailVente"_s);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(1, 1, 1, 1);
    v->setSpacing(0);
    _bandeau = new QWidget;
    _bandeau->setObjectName(u"bandeauDetail"_s);
    _bandeau->setFixedHeight(34);
    _bandeau->setAttribute(Qt::WA_StyledBackground);
    _bandeau->setStyleSheet(u"QWidget#bandeauDetail { background: %1; }"_s.arg(t.primary.name()));
    auto *h = new QHBoxLayout(_bandeau);
    h->setContentsMargins(8, 0, 4, 0);
    _deplacer = new QLabel;
    _deplacer->setPixmap(MaterialIcons::icone(u"drag_indicator"_s, Qt::white, 16).pixmap(16));
    h->addWidget(_deplacer);
    auto *recu = new QLabel;
    recu->setPixmap(MaterialIcons::icone(u"receipt_long"_s, Qt::white, 16).pixmap(16));
    h->addWidget(recu);
    auto *titre = new QLabel(u"DÉTAIL DE LA VENTE"_s);
    titre->setStyleSheet(u"color: white; font-size: 11px; font-weight: bold;"_s);
    h->addWidget(titre, 1);
    _fermer = new QToolButton;
    _fermer->setObjectName(u"fermerDetail"_s);
    _fermer->setIcon(MaterialIcons::icone(u"close"_s, Qt::white, 16));
    _fermer->setAutoRaise(true);
    _fermer->setToolTip(u"Fermer"_s);
    h->addWidget(_fermer);
    v->addWidget(_bandeau);

    _pile = new QStackedWidget;
    auto *attente = new QWidget;
    auto *la = new QVBoxLayout(attente);
    auto *barre = new QProgressBar;
    // A 0..0 range makes the bar an indeterminate busy indicator.
    barre->setRange(0, 0);
    barre->setMaximumWidth(160);
    la->addStretch();
    la->addWidget(barre, 0, Qt::AlignCenter);
    la->addStretch();
    // The waiting page is index 0, so a detail taken later lands at index 1, which `setChargement`
    // relies on.
    _pile->addWidget(attente);
    v->addWidget(_pile, 1);

    _poignee = new QWidget;
    _poignee->setObjectName(u"poigneeDetail"_s);
    _poignee->setFixedHeight(8);
    _poignee->setCursor(Qt::SizeVerCursor);
    _poignee->setAttribute(Qt::WA_StyledBackground);
    _poignee->setStyleSheet(
        u"QWidget#poigneeDetail { border-top: 1px solid %1; }"_s.arg(t.border.name()));
    v->addWidget(_poignee);

    _bandeau->installEventFilter(this);
    _poignee->installEventFilter(this);
    connect(_fermer, &QToolButton::clicked, this, &CadreDetailVente::fermer);
    // The detail may be null here and be handed over later through `prendre`.
    if (detail)
        prendre(detail);
    // Runs last because it touches `_deplacer`, `_fermer` and `_poignee`, which must already
    // exist.
    setFlottant(flottant);
}

void CadreDetailVente::prendre(DetailVente *detail) {
    // The index check keeps the detail from being added twice. `addWidget` reparents the detail
    // into this stack, so it leaves the frame that held it.
    if (_pile->indexOf(detail) < 0)
        _pile->addWidget(detail);
}

void CadreDetailVente::setChargement(bool chargement) {
    // With fewer than two pages there is no detail, so the busy page stays shown even after
    // loading ends. With two pages and loading over, index 1 is shown.
    _pile->setCurrentIndex(chargement || _pile->count() < 2 ? 0 : 1);
}

void CadreDetailVente::setFlottant(bool flottant) {
    _flottant = flottant;
    const AppTheme &t = AppTheme::current();
    _deplacer->setVisible(flottant);
    _fermer->setVisible(flottant);
    _poignee->setVisible(flottant);
    _bandeau->setCursor(flottant ? Qt::SizeAllCursor : Qt::ArrowCursor);
    setStyleSheet(flottant
                      ? u"QFrame#cadreDetailVente { background: %1; border: 1px solid %2; "
                        "border-radius: 8px; }"_s.arg(t.surface.name(), t.border.name())
                      : u"QFrame#cadreDetailVente { background: %1; border: none; "
                        "border-left: 1px solid %2; }"_s.arg(t.surface.name(), t.border.name()));
    // `setGraphicsEffect` deletes any effect already installed, so making a new shadow on every
    // call does not pile shadows up.
    if (flottant) {
        auto *ombre = new QGraphicsDropShadowEffect(this);
        ombre->setBlurRadius(20);
        ombre->setOffset(0, 4);
        ombre->setColor(QColor(0, 0, 0, 90));
        setGraphicsEffect(ombre);
    } else {
        setGraphicsEffect(nullptr);
    }
}

bool CadreDetailVente::eventFilter(QObject *objet, QEvent *event) {
    // While the frame is fixed, and for any other watched object, events pass through untouched,
    // so dragging does nothing.
    if (!_flottant || (objet != _bandeau && objet != _poignee))
        return QFrame::eventFilter(objet, event);
    // The cast is only used in the mouse cases below.
    auto *souris = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        _glisse = souris->button() == Qt::LeftButton;
        _dernier = souris->globalPosition().toPoint();
        // Only a left press is consumed and starts a drag; other buttons pass on.
        return _glisse;
    case QEvent::MouseMove:
        if (_glisse) {
            const QPoint ici = souris->globalPosition().toPoint();
            // `_dernier` is reset on each move, so the offsets are per step. Last point (100,200)
            // and now (105,198) give a step of (5,-2): the strip emits `deplace((5,-2))`, the
            // handle emits `redimensionne(-2)`.
            const QPoint pas = ici - _dernier;
            _dernier = ici;
            if (objet == _bandeau)
                emit deplace(pas);
            else
                emit redimensionne(pas.y());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        // A release ends the drag but is not consumed.
        _glisse = false;
        break;
    default:
        break;
    }
    return QFrame::eventFilter(objet, event);
}
