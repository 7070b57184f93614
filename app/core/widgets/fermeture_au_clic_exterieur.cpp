/*
 * Gives a non-modal dialog modal behaviour through an application-wide event filter owned by the
 * dialog. While the dialog is visible, mouse, wheel, key, shortcut and context-menu events aimed
 * at widgets outside it and its pop-ups are swallowed. A mouse press there also rejects the
 * dialog. executer waits in a local event loop until the dialog finishes or is destroyed.
 */
#include "fermeture_au_clic_exterieur.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>

void FermetureAuClicExterieur::installer(QDialog *dialogue) {
    dialogue->setWindowModality(Qt::NonModal);
    // The filter is parented to the dialog and is deleted along with it.
    new FermetureAuClicExterieur(dialogue);
}

int FermetureAuClicExterieur::executer(QDialog *dialogue) {
    installer(dialogue);
    // This stays Rejected if the dialog is destroyed without emitting finished.
    int resultat = QDialog::Rejected;
    QEventLoop boucle;
    // The lambda captures by reference, which holds only because the loop and the result live
    // until exec returns.
    QObject::connect(dialogue, &QDialog::finished, &boucle, [&](int r) {
        resultat = r;
        boucle.quit();
    });
    QObject::connect(dialogue, &QObject::destroyed, &boucle, &QEventLoop::quit);
    dialogue->show();
    boucle.exec();
    return resultat;
}

FermetureAuClicExterieur::FermetureAuClicExterieur(QDialog *dialogue)
    : QObject(dialogue), _dialogue(dialogue) {
    qApp->installEventFilter(this);
}

bool FermetureAuClicExterieur::appartientAuDialogue(const QWidget *widget) const {
    // Pop-ups opened from the dialog (drop-down lists, context menus) are windows of
    // their own whose parent chain leads back to it; tooltips go away by themselves.
    if (widget->windowType() == Qt::ToolTip)
        return true;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == _dialogue)
            return true;
    }
    return false;
}

bool FermetureAuClicExterieur::eventFilter(QObject *cible, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
        break;
    default:
        return false;
    }
    if (!cible->isWidgetType() || !_dialogue->isVisible() ||
        appartientAuDialogue(static_cast<QWidget *>(cible)))
        return false;
    // Only the press rejects. The release and any double-click of that same click are swallowed
    // without acting.
    if (event->type() == QEvent::MouseButtonPress)
        _dialogue->reject();
    return true;
}
