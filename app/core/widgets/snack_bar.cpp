#include "snack_bar.h"

#include "core/theme/contraste.h"
#include "core/theme/suivi_theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <optional>

namespace {

const char *const kProtegee = "snackBarProtegee";
// The gap kept between the bar and what it must not cover.
constexpr int kEcart = 8;

// The part of `w` in view, in the coordinates of its ancestor `p`: clipped by every widget
// between the two, so that what a scroll area hides counts for nothing.
QRect partVisible(const QWidget *w, const QWidget *p) {
    QRect r = w->rect();
    for (const QWidget *c = w; c != p; c = c->parentWidget()) {
        r.translate(c->pos());
        r &= c->parentWidget()->rect();
        if (r.isEmpty())
            return {};
    }
    return r;
}

// `r` moved up (or down) past each obstacle it meets, until it meets none; nothing when it
// leaves the parent's `hauteur` first.
std::optional<QRect> degager(QRect r, const QList<QRect> &obstacles, bool versLeHaut, int hauteur) {
    // Each pass moves the bar past one obstacle at least, always the same way.
    for (qsizetype passe = 0; passe <= obstacles.size(); ++passe) {
        bool deplace = false;
        for (const QRect &o : obstacles)
            if (o.intersects(r.adjusted(0, 1 - kEcart, 0, kEcart - 1))) {
                if (versLeHaut)
                    r.moveBottom(o.top() - kEcart);
                else
                    r.moveTop(o.bottom() + kEcart);
                deplace = true;
            }
        if (r.top() < 0 || r.bottom() >= hauteur)
            return std::nullopt;
        if (!deplace)
            return r;
    }
    return std::nullopt;
}

} // namespace

SnackBar::SnackBar(QWidget *parent) : QFrame(parent), _label(new QLabel(this)) {
    setObjectName(QStringLiteral("snackBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    _label->setWordWrap(true);
    layout->addWidget(_label);
    parent->installEventFilter(this);
}

QColor SnackBar::couleur(Genre genre, const AppTheme &t) {
    switch (genre) {
    case Genre::Erreur:
        return t.error;
    case Genre::Succes:
        return t.success;
    case Genre::Avertissement:
        return t.warning;
    case Genre::Info:
        break;
    }
    return t.primary;
}

SnackBar *SnackBar::afficher(QWidget *parent, const QString &message, const CouleurTheme &fond,
                             int dureeMs) {
    // One bar at a time per screen: a new message replaces the one shown.
    for (SnackBar *ancien : parent->findChildren<SnackBar *>(QString(), Qt::FindDirectChildrenOnly))
        ancien->deleteLater();
    auto *bar = new SnackBar(parent);
    bar->_label->setText(message);
    // The fill of the theme in force, even when it changes while the bar is shown; the text
    // and the actions in the ink that reads on it (dark on a light fill).
    SuiviTheme::feuille(bar, [fond](const AppTheme &t) {
        const Contraste::Aplat a = Contraste::aplat(fond(t));
        return QStringLiteral("QFrame#snackBar { background: %1; border-radius: 8px; }"
                              "QLabel { color: %2; font-weight: 500; }"
                              "QPushButton { color: %2; font-weight: 600; border: none; "
                              "background: transparent; padding: 2px 6px; }")
            .arg(a.fond.name(), a.texte.name());
    });
    bar->placer();
    bar->show();
    bar->raise();
    QTimer::singleShot(dureeMs, bar, &QObject::deleteLater);
    return bar;
}

SnackBar *SnackBar::afficher(QWidget *parent, const QString &message, Genre genre, int dureeMs) {
    return afficher(
        parent, message, [genre](const AppTheme &t) { return couleur(genre, t); }, dureeMs);
}

SnackBar *SnackBar::erreur(QWidget *parent, const QString &message, int dureeMs) {
    return afficher(parent, message, Genre::Erreur, dureeMs);
}

SnackBar *SnackBar::succes(QWidget *parent, const QString &message, int dureeMs) {
    return afficher(parent, message, Genre::Succes, dureeMs);
}

SnackBar *SnackBar::avertissement(QWidget *parent, const QString &message, int dureeMs) {
    return afficher(parent, message, Genre::Avertissement, dureeMs);
}

SnackBar *SnackBar::info(QWidget *parent, const QString &message, int dureeMs) {
    return afficher(parent, message, Genre::Info, dureeMs);
}

void SnackBar::proteger(QWidget *zone) {
    zone->setProperty(kProtegee, true);
}

QString SnackBar::texte() const {
    return _label->text();
}

QPushButton *SnackBar::ajouterAction(const QString &texte, std::function<void()> action) {
    auto *b = new QPushButton(texte, this);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    static_cast<QHBoxLayout *>(layout())->addWidget(b);
    _actions << b;
    placer();
    return b;
}

void SnackBar::placer() {
    const QWidget *p = parentWidget();
    const int largeur = qMin(p->width() - 32, 560);
    int largeurActions = 0;
    for (const QPushButton *b : _actions)
        largeurActions += b->sizeHint().width() + layout()->spacing();
    _label->setFixedWidth(qMax(80, largeur - 32 - largeurActions));
    adjustSize();
    resize(largeur, sizeHint().height());
    // What the bar keeps clear of: every button in view (a form's or a preview's action bar,
    // so that the action it reports on stays within reach) and the zones its screen protects.
    QList<QRect> zones;
    QList<QRect> boutons;
    for (QWidget *w : p->findChildren<QWidget *>()) {
        const bool protegee = w->property(kProtegee).toBool();
        if ((!protegee && !qobject_cast<QAbstractButton *>(w)) || w == this || isAncestorOf(w) ||
            w->window() != p->window() || !w->isVisibleTo(p))
            continue;
        // A zone that grows or moves (its screen laying out what it loaded) moves the bar.
        if (protegee)
            w->installEventFilter(this);
        if (const QRect r = partVisible(w, p); !r.isEmpty())
            (protegee ? zones : boutons) << r;
    }
    const QRect bas((p->width() - largeur) / 2, p->height() - height() - 16, largeur, height());
    const QRect haut(bas.x(), 16, largeur, height());
    // At the bottom, raised above all of them, else at the top, lowered below them; where
    // they leave no room, clear of the protected zones alone; else at the bottom.
    std::optional<QRect> r = degager(bas, zones + boutons, true, p->height());
    if (!r)
        r = degager(haut, zones + boutons, false, p->height());
    if (!r)
        r = degager(bas, zones, true, p->height());
    if (!r)
        r = degager(haut, zones, false, p->height());
    move(r.value_or(bas).topLeft());
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == parentWidget() && event->type() == QEvent::Resize) ||
        (watched != parentWidget() &&
         (event->type() == QEvent::Resize || event->type() == QEvent::Move)))
        placer();
    return QFrame::eventFilter(watched, event);
}
