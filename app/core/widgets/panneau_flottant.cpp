/*
 * Builds a panel from three bands: a strip with a drag icon, an optional symbol, the title and a
 * close button; a stacked widget whose page 0 is a busy bar and page 1 the content; and a bottom
 * grip. While floating, an event filter on the strip and the grip turns left-button drags into
 * deplace and redimensionne signals. The panel connects those signals to itself. placer, deplacer
 * and redimensionner clamp the kept position and height into the area passed to the last placer
 * call, below the heading row.
 */
#include "panneau_flottant.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
constexpr int kMarge = 16;
}

PanneauFlottant::PanneauFlottant(const QString &titre, const QString &icone, int hauteurMin,
                                 int hauteurDefaut, QWidget *parent)
    : QFrame(parent), _hauteurMin(hauteurMin), _hauteurDefaut(hauteurDefaut), _icone(icone) {
    setObjectName(u"panneauFlottant"_s);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(1, 1, 1, 1);
    v->setSpacing(0);
    _bandeau = new QWidget;
    _bandeau->setObjectName(u"bandeauDetail"_s);
    _bandeau->setFixedHeight(34);
    _bandeau->setAttribute(Qt::WA_StyledBackground);
    auto *h = new QHBoxLayout(_bandeau);
    h->setContentsMargins(8, 0, 4, 0);
    _deplacer = new QLabel;
    h->addWidget(_deplacer);
    if (!icone.isEmpty()) {
        _symbole = new QLabel;
        h->addWidget(_symbole);
    }
    _libelle = new QLabel(titre);
    _libelle->setObjectName(u"titrePanneau"_s);
    h->addWidget(_libelle, 1);
    _fermer = new QToolButton;
    _fermer->setObjectName(u"fermerDetail"_s);
    _fermer->setAutoRaise(true);
    _fermer->setToolTip(u"Fermer"_s);
    h->addWidget(_fermer);
    v->addWidget(_bandeau);

    _pile = new QStackedWidget;
    auto *attente = new QWidget;
    auto *la = new QVBoxLayout(attente);
    auto *barre = new QProgressBar;
    barre->setRange(0, 0);
    barre->setMaximumWidth(160);
    la->addStretch();
    la->addWidget(barre, 0, Qt::AlignCenter);
    la->addStretch();
    _pile->addWidget(attente);
    v->addWidget(_pile, 1);

    _poignee = new QWidget;
    _poignee->setObjectName(u"poigneeDetail"_s);
    _poignee->setFixedHeight(8);
    _poignee->setCursor(Qt::SizeVerCursor);
    _poignee->setAttribute(Qt::WA_StyledBackground);
    _poignee->setToolTip(u"Glisser pour changer la hauteur"_s);
    SuiviTheme::feuille(_poignee, [=](const AppTheme &t) {
        return u"QWidget#poigneeDetail { border-top: 1px solid %1; }"_s.arg(t.border.name());
    });
    auto *hp = new QHBoxLayout(_poignee);
    hp->setContentsMargins(0, 2, 0, 2);
    auto *marque = new QFrame;
    marque->setObjectName(u"marquePoignee"_s);
    marque->setFixedSize(36, 4);
    SuiviTheme::feuille(marque, [=](const AppTheme &t) {
        return u"QFrame#marquePoignee { background: %1; border-radius: 1px; }"_s.arg(
            t.border.name());
    });
    hp->addWidget(marque, 0, Qt::AlignCenter);
    v->addWidget(_poignee);

    // The strip and grip send their events to eventFilter, which lets them through unchanged while
    // the panel is docked.
    _bandeau->installEventFilter(this);
    _poignee->installEventFilter(this);
    connect(_fermer, &QToolButton::clicked, this, &PanneauFlottant::fermer);
    // A drag step, from the mouse or from a caller, moves the panel the same way.
    connect(this, &PanneauFlottant::deplace, this, &PanneauFlottant::deplacer);
    connect(this, &PanneauFlottant::redimensionne, this, &PanneauFlottant::redimensionner);
    // Tints and the docked state are applied here, so every band has its colours and visibility
    // before the panel is first shown.
    setTeinte(&AppTheme::primary, &AppTheme::onPrimary);
    setFlottant(false);
}

void PanneauFlottant::setContenu(QWidget *contenu) {
    // Page 0 is always the busy page, so a content, when there is one, is page 1.
    QWidget *ancien = _pile->count() > 1 ? _pile->widget(1) : nullptr;
    if (ancien == contenu)
        return;
    if (ancien) {
        _pile->removeWidget(ancien);
        // Hidden at once, because deleteLater leaves it alive and possibly visible until the event
        // loop runs.
        ancien->hide();
        ancien->deleteLater();
    }
    if (contenu)
        _pile->addWidget(contenu);
    // Applies the loading flag again, so a new content shows unless the panel is loading, and
    // removing the content falls back to the busy page.
    setChargement(_chargement);
}

void PanneauFlottant::setChargement(bool chargement) {
    _chargement = chargement;
    // Page 1 shows only when not loading and a content exists; with no content the busy bar shows
    // even when not loading.
    _pile->setCurrentIndex(chargement || _pile->count() < 2 ? 0 : 1);
}

void PanneauFlottant::setTeinte(CouleurTheme fond, CouleurTheme texte) {
    // Kept as colours of the theme: a switch of theme paints the strip again in the new one.
    SuiviTheme::feuille(_bandeau, [fond](const AppTheme &t) {
        const QColor c = fond(t);
        // rgba carries the colour's alpha, which QColor::name() in its default format leaves out.
        return u"QWidget#bandeauDetail { background: rgba(%1, %2, %3, %4); }"_s.arg(c.red())
            .arg(c.green())
            .arg(c.blue())
            .arg(c.alpha());
    });
    SuiviTheme::feuille(_libelle, [texte](const AppTheme &t) {
        return u"color: %1; font-size: 11px; font-weight: bold;"_s.arg(texte(t).name());
    });
    SuiviTheme::image(_deplacer, [texte](const AppTheme &t) {
        return MaterialIcons::pixmap(u"drag_indicator"_s, texte(t), 16);
    });
    if (_symbole)
        SuiviTheme::image(_symbole, [this, texte](const AppTheme &t) {
            return MaterialIcons::pixmap(_icone, texte(t), 16);
        });
    _fermer->setIcon(MaterialIcons::icone(u"close"_s, texte, 16));
}

void PanneauFlottant::setFlottant(bool flottant) {
    _flottant = flottant;
    _deplacer->setVisible(flottant);
    _fermer->setVisible(flottant);
    _poignee->setVisible(flottant);
    _bandeau->setCursor(flottant ? Qt::SizeAllCursor : Qt::ArrowCursor);
    SuiviTheme::feuille(this, [=](const AppTheme &t) {
        return flottant ? u"QFrame#panneauFlottant { background: %1; border: 1px solid %2; "
                          "border-radius: 8px; }"_s.arg(t.surface.name(), t.border.name())
                        : u"QFrame#panneauFlottant { background: %1; border: none; "
                          "border-left: 1px solid %2; }"_s.arg(t.surface.name(), t.border.name());
    });
    if (flottant) {
        // Installing a new effect makes the widget delete the previous one, so calling this again
        // does not pile up shadows.
        auto *ombre = new QGraphicsDropShadowEffect(this);
        ombre->setBlurRadius(20);
        ombre->setOffset(0, 4);
        ombre->setColor(QColor(0, 0, 0, 90));
        setGraphicsEffect(ombre);
    } else {
        setGraphicsEffect(nullptr);
        // Docked, the size limits are cleared so that the surrounding layout can size the panel
        // freely.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

int PanneauFlottant::xMax(int largeur) const {
    // With an area 800 wide and a panel 300 wide, the panel's left edge may go up to 484.
    return std::max(0, _zone.width() - largeur - kMarge);
}

void PanneauFlottant::setEntete(QWidget *entete) {
    _entete = entete;
}

int PanneauFlottant::yMin() const {
    // The heading's lower edge in the area, once it is laid out and shown.
    QWidget *zone = parentWidget();
    // Returns 0 when there is no heading, the heading has been deleted, it lies outside the
    // parent, or it is hidden.
    if (!_entete || !zone || !zone->isAncestorOf(_entete) || !_entete->isVisibleTo(zone))
        return 0;
    return std::max(0, _entete->mapTo(zone, QPoint(0, _entete->height())).y());
}

int PanneauFlottant::yMax() const {
    // Never lower than yMin, so the clamps that use both bounds keep lo ≤ hi even in a short area.
    return std::max(yMin(), _zone.height() - _hauteurMin - kMarge);
}

int PanneauFlottant::hauteurMax(int y) const {
    // An area lower than the smallest height: the panel keeps its smallest height.
    return std::clamp(_zone.height() - y - kMarge, _hauteurMin,
                      std::max(_hauteurMin, _zone.height()));
}

void PanneauFlottant::placer(const QSize &zone, int largeur) {
    _zone = zone;
    // With no position kept, the panel goes to the top right: x at xMax and 16 below the heading.
    const QPoint p = _position.value_or(QPoint(xMax(largeur), yMin() + kMarge));
    const int x = std::clamp(p.x(), 0, xMax(largeur));
    const int y = std::clamp(p.y(), yMin(), yMax());
    const int h = std::clamp(_hauteur.value_or(_hauteurDefaut), _hauteurMin, hauteurMax(y));
    // setGeometry adjusts the size to the minimum and maximum sizes, so earlier limits are cleared
    // first.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setGeometry(x, y, largeur, h);
}

void PanneauFlottant::deplacer(QPoint pas) {
    // Docked, drag steps are ignored.
    if (!_flottant)
        return;
    const QRect g = geometry();
    // The clamped position is kept, then placer clamps it again against the heading as it is now.
    _position = QPoint(std::clamp(g.x() + pas.x(), 0, xMax(g.width())),
                       std::clamp(g.y() + pas.y(), yMin(), yMax()));
    placer(_zone, g.width());
}

void PanneauFlottant::redimensionner(int pas) {
    if (!_flottant)
        return;
    const QRect g = geometry();
    // A 300-high panel at y 100, in a 600-high area, dragged by +50 becomes 350; dragged by +300
    // it stops at 484.
    _hauteur = std::clamp(g.height() + pas, _hauteurMin, hauteurMax(g.y()));
    placer(_zone, g.width());
}

bool PanneauFlottant::eventFilter(QObject *objet, QEvent *event) {
    if (!_flottant || (objet != _bandeau && objet != _poignee))
        return QFrame::eventFilter(objet, event);
    // The cast is read only in the three mouse cases.
    auto *souris = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        _glisse = souris->button() == Qt::LeftButton;
        _dernier = souris->globalPosition().toPoint();
        // Only a left press starts a drag and is consumed; other presses are not consumed.
        return _glisse;
    case QEvent::MouseMove:
        if (_glisse) {
            const QPoint ici = souris->globalPosition().toPoint();
            // Steps are taken between global positions, because local coordinates change as the
            // panel moves under the pointer.
            const QPoint pas = ici - _dernier;
            _dernier = ici;
            // A drag on the strip moves the panel; a drag on the grip resizes it using only the
            // vertical part of the step.
            if (objet == _bandeau)
                emit deplace(pas);
            else
                emit redimensionne(pas.y());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        // A release ends the drag and is not consumed.
        _glisse = false;
        break;
    default:
        break;
    }
    return QFrame::eventFilter(objet, event);
}
