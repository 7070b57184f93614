#include "etiquette_menu.h"

#include "core/theme/app_theme.h"
#include "core/widgets/clavier_application.h"

#include <QFocusEvent>
#include <QPainter>

namespace {

constexpr int kHauteur = 44;

QFont police(const QFont &base, bool surligne, int pixels) {
    QFont f = base;
    // The narrow metrics of Arial (or Liberation Sans, its twin) let every menu fit.
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(pixels);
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

QString EtiquetteMenu::texteAffiche() const {
    const QString t = text();
    if (!_deuxLignes || !t.contains(u' '))
        return t;
    const QFontMetrics fm(police(font(), true, _pixels));
    QString meilleur = t;
    int largeur = fm.horizontalAdvance(t);
    for (int i = t.indexOf(u' '); i >= 0; i = t.indexOf(u' ', i + 1)) {
        const int l = qMax(fm.horizontalAdvance(t.left(i)), fm.horizontalAdvance(t.mid(i + 1)));
        if (l < largeur) {
            largeur = l;
            meilleur = t.left(i) + u'\n' + t.mid(i + 1);
        }
    }
    return meilleur;
}

void EtiquetteMenu::setDensite(int marge, int pixels, bool deuxLignes) {
    if (marge == _marge && pixels == _pixels && deuxLignes == _deuxLignes)
        return;
    _marge = marge;
    _pixels = pixels;
    _deuxLignes = deuxLignes;
    updateGeometry();
    update();
}

void EtiquetteMenu::setSurligne(bool surligne) {
    if (surligne == _surligne)
        return;
    _surligne = surligne;
    update();
}

QSize EtiquetteMenu::sizeHint() const {
    // Measured in the bolder weight, so that highlighting never moves the other labels.
    const QFontMetrics fm(police(font(), true, _pixels));
    int largeur = 0;
    for (const QString &ligne : texteAffiche().split(u'\n'))
        largeur = qMax(largeur, fm.horizontalAdvance(ligne));
    // Two spare pixels: rounding must never elide a title that has its full room.
    return {largeur + 2 * _marge + 2, kHauteur};
}

QSize EtiquetteMenu::minimumSizeHint() const {
    const QFontMetrics fm(police(font(), true, _pixels));
    return {fm.horizontalAdvance(QStringLiteral("Ab…")) + 2 * _marge, kHauteur};
}

void EtiquetteMenu::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont f = police(font(), _surligne, _pixels);
    p.setFont(f);
    QColor couleur(Qt::white);
    if (!_surligne)
        couleur.setAlphaF(0.7);
    p.setPen(couleur);
    const QRect zone = rect().adjusted(_marge - 1, 0, -_marge + 1, 0);
    QStringList lignes;
    for (const QString &ligne : texteAffiche().split(u'\n'))
        lignes << QFontMetrics(f).elidedText(ligne, Qt::ElideRight, zone.width());
    p.drawText(zone, Qt::AlignCenter, lignes.join(u'\n'));
    if (_focusClavier && hasFocus() && ClavierApplication::focusAuClavier()) {
        QColor cadre(Qt::white);
        cadre.setAlphaF(0.4);
        p.setPen(QPen(cadre, 1, Qt::DotLine));
        p.drawRect(rect().adjusted(2, 8, -3, -9));
    }
    if (_surligne)
        p.fillRect(QRect(_marge / 2, height() - 2, width() - _marge, 2),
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
