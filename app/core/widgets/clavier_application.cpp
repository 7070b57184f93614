#include "clavier_application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QStyle>

namespace {
bool g_clavier = false;
} // namespace

void ClavierApplication::installer() {
    static ClavierApplication *filtre = [] {
        auto *f = new ClavierApplication(qApp);
        qApp->installEventFilter(f);
        return f;
    }();
    Q_UNUSED(filtre);
}

bool ClavierApplication::focusAuClavier() {
    return g_clavier;
}

bool ClavierApplication::eventFilter(QObject *objet, QEvent *event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        // The style sheet rings a focused button only when the keyboard took it there.
        if (auto *b = qobject_cast<QAbstractButton *>(objet);
            b && b->property("focusClavier").toBool() != g_clavier) {
            b->setProperty("focusClavier", g_clavier);
            b->style()->unpolish(b);
            b->style()->polish(b);
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        g_clavier = false;
        break;
    case QEvent::KeyPress: {
        auto *touche = static_cast<QKeyEvent *>(event);
        switch (touche->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            g_clavier = true;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter may take away the widget that had the focus: where the focus lands
            // then was not the user's choice.
            g_clavier = false;
            break;
        default:
            break;
        }
        const bool entree = touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter;
        auto *bouton = qobject_cast<QAbstractButton *>(objet);
        if (!entree || !bouton || !bouton->hasFocus() || !bouton->isEnabled() ||
            touche->modifiers() & ~Qt::KeypadModifier)
            break;
        // Held down, the key would press again and again.
        if (!touche->isAutoRepeat())
            bouton->animateClick();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(objet, event);
}
