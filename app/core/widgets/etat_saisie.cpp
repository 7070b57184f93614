#include "etat_saisie.h"

#include "busy_button.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The widget and every widget inside it, until `test` holds for one.
template <typename Test> bool unAuMoins(const QWidget *widget, Test test) {
    if (!widget)
        return false;
    if (test(widget))
        return true;
    const QList<QWidget *> enfants = widget->findChildren<QWidget *>();
    return std::any_of(enfants.cbegin(), enfants.cend(), test);
}

bool texteSaisi(const QString &texte, bool modifie) {
    return modifie && !texte.trimmed().isEmpty();
}

} // namespace

bool EtatSaisie::tientSaisie(const QWidget *widget) {
    return unAuMoins(widget, [](const QWidget *w) {
        if (w->property("saisieEnCours").toBool())
            return true;
        // A text the page set itself (a value loaded, a form reset) is not modified.
        if (const auto *ligne = qobject_cast<const QLineEdit *>(w))
            return texteSaisi(ligne->text(), ligne->isModified());
        // A read-only text area is a text shown, not one typed.
        if (const auto *note = qobject_cast<const QPlainTextEdit *>(w))
            return !note->isReadOnly() &&
                   texteSaisi(note->toPlainText(), note->document()->isModified());
        if (const auto *texte = qobject_cast<const QTextEdit *>(w))
            return !texte->isReadOnly() &&
                   texteSaisi(texte->toPlainText(), texte->document()->isModified());
        return false;
    });
}

bool EtatSaisie::operationEnCours(const QWidget *widget) {
    return unAuMoins(widget, [](const QWidget *w) {
        if (w->property("operationEnCours").toBool())
            return true;
        const auto *bouton = qobject_cast<const BusyButton *>(w);
        return bouton && bouton->isBusy();
    });
}
