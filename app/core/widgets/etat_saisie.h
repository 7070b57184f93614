#pragma once

class QWidget;

// What a page holds that a rebuild would lose, read from its widgets so that no page has to
// remember to say it.
namespace EtatSaisie {

// The user's own entry: text typed into a field (a line, a note) and not yet saved or
// cleared by the page, or a choice the page marks with its property "saisieEnCours" (a
// cart, a customer picked), on the widget or any widget inside it.
bool tientSaisie(const QWidget *widget);

// Work that answers into the widget later: a busy button (an import, a backup, a restore,
// a clean-up under way), or the property "operationEnCours" (a document built in the
// background), on the widget or any widget inside it.
bool operationEnCours(const QWidget *widget);

} // namespace EtatSaisie
