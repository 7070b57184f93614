#include "etiquette_menu.h"

#include "core/theme/app_theme.h"

#include <QFocusEvent>
#include <QPainter>

namespace {

constexpr int kMarge = 9;
constexpr int kHauteur = 44;

QFont police(const QFont &base, bool surligne) {
    QFont f = base;
    // The narrow metrics of Arial (or Liberation Sans, its twin) let every menu fit.
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(13);
    f.setWeight(surligne ? QFont::DemiBold : QFont::Normal);
    return f;
}

} // namespace

EtiquetteMenu::EtiquetteMenu(const QString &texte, QWidget *parent) : QAbstractButton(parent) {
    setText(texte);
    setCursor(Qt::PointingHandCursor);
    // A click on the bar must not take the focus away from the page's fields.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void EtiquetteMenu::setSurligne(bool surligne) {
    if (surligne == _surligne)
        return;
    _surligne = surligne;
    update();
}

QSize EtiquetteMenu::sizeHint() const {
    // Measured in the bolder weight, so that highlighting never moves the other labels.
    const QFontMetrics fm(police(font(), true));
    // Two spare pixels: rounding must never elide a title that has its full room.
    return {fm.horizontalAdvance(text()) + 2 * kMarge + 2, kHauteur};
}

QSize EtiquetteMenu::minimumSizeHint() const {
    const QFontMetrics fm(police(font(), true));
    return {fm.horizontalAdvance(QStringLiteral("Ab…")) + 2 * kMarge, kHauteur};
}

void EtiquetteMenu::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont f = police(font(), _surligne);
    p.setFont(f);
    QColor couleur(Qt::white);
    if (!_surligne)
        couleur.setAlphaF(0.7);
    p.setPen(couleur);
    const QRect zone = rect().adjusted(kMarge - 1, 0, -kMarge + 1, 0);
    const QString texte = QFontMetrics(f).elidedText(text(), Qt::ElideRight, zone.width());
    p.drawText(zone, Qt::AlignCenter, texte);
    if (_focusClavier && hasFocus()) {
        QColor cadre(Qt::white);
        cadre.setAlphaF(0.4);
        p.setPen(QPen(cadre, 1, Qt::DotLine));
        p.drawRect(rect().adjusted(2, 8, -3, -9));
    }
    if (_surligne)
        p.fillRect(QRect(kMarge / 2, height() - 2, width() - kMarge, 2),
                   AppTheme::current().secondary);
}

void EtiquetteMenu::focusInEvent(QFocusEvent *event) {
    QAbstractButton::focusInEvent(event);
    // The focus frame is for keyboard users only.
    _focusClavier =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
}

void EtiquetteMenu::enterEvent(QEnterEvent *event) {
    QAbstractButton::enterEvent(event);
    emit survole();
}

void EtiquetteMenu::resizeEvent(QResizeEvent *event) {
    QAbstractButton::resizeEvent(event);
    // An elided title is read in full in its tooltip.
    const bool coupe = width() < sizeHint().width();
    setToolTip(coupe ? text() : QString());
}
