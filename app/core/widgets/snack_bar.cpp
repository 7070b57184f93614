#include "snack_bar.h"

#include "core/theme/app_theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

SnackBar::SnackBar(QWidget *parent) : QFrame(parent), _label(new QLabel(this)) {
    setObjectName(QStringLiteral("snackBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    _label->setWordWrap(true);
    layout->addWidget(_label);
    parent->installEventFilter(this);
}

SnackBar *SnackBar::afficher(QWidget *parent, const QString &message, const QColor &couleur,
                             int dureeMs) {
    // One bar at a time per screen: a new message replaces the one shown.
    for (SnackBar *ancien : parent->findChildren<SnackBar *>(QString(), Qt::FindDirectChildrenOnly))
        ancien->deleteLater();
    auto *bar = new SnackBar(parent);
    bar->_label->setText(message);
    bar->setStyleSheet(QStringLiteral("QFrame#snackBar { background: %1; border-radius: 8px; }"
                                      "QLabel { color: white; font-weight: 500; }")
                           .arg(couleur.name()));
    bar->placer();
    bar->show();
    bar->raise();
    QTimer::singleShot(dureeMs, bar, &QObject::deleteLater);
    return bar;
}

SnackBar *SnackBar::erreur(QWidget *parent, const QString &message, int dureeMs) {
    return afficher(parent, message, AppTheme::current().error, dureeMs);
}

SnackBar *SnackBar::succes(QWidget *parent, const QString &message, int dureeMs) {
    return afficher(parent, message, AppTheme::current().success, dureeMs);
}

QString SnackBar::texte() const {
    return _label->text();
}

QPushButton *SnackBar::ajouterAction(const QString &texte, std::function<void()> action) {
    auto *b = new QPushButton(texte, this);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: 600; border: none; "
                                    "background: transparent; padding: 2px 6px; }"));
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
    // At the bottom, raised above every button it would hide (a form's or a preview's
    // action bar), so that the action it reports on stays within reach.
    QRect r((p->width() - largeur) / 2, p->height() - height() - 16, largeur, height());
    const QList<QAbstractButton *> boutons = p->findChildren<QAbstractButton *>();
    // Each pass only raises the bar; one pass per button is the most it can take.
    for (qsizetype passe = 0; passe <= boutons.size() && r.top() > 0; ++passe) {
        bool deplace = false;
        for (const QAbstractButton *b : boutons) {
            // A button scrolled out of sight is no action within reach.
            if (!b->isVisibleTo(p) || isAncestorOf(b) || b->visibleRegion().isEmpty())
                continue;
            const QRect zone(b->mapTo(p, b->visibleRegion().boundingRect().topLeft()),
                             b->visibleRegion().boundingRect().size());
            // Kept 8 pixels clear of the button.
            if (zone.intersects(r.adjusted(0, 0, 0, 7))) {
                r.moveBottom(zone.top() - 8);
                deplace = true;
            }
        }
        if (!deplace)
            break;
    }
    if (r.top() < 0)
        r.moveTop(p->height() - height() - 16);
    move(r.topLeft());
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placer();
    return QFrame::eventFilter(watched, event);
}
