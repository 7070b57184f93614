/*
 * Builds the real dialogs behind InteractionsParametres: a confirmation question, a dialog runner
 * that treats an outside click as closing, and a file picker for the logo.
 */
#include "interactions_parametres.h"

#include "core/widgets/fermeture_au_clic_exterieur.h"

#include <QDialog>
#include <QFileDialog>
#include <QPointer>

InteractionsParametres InteractionsParametres::parDefaut(QWidget *parent) {
    // The parent is held weakly, so a dialog opened after the parent is destroyed gets a null
    // parent rather than a dangling one.
    QPointer<QWidget> p(parent);
    InteractionsParametres i;
    i.confirmer = [p](const DialogConfirmation::Question &q) {
        return DialogConfirmation::demander(p, q);
    };
    // A click outside a dialog closes it like "Annuler".
    i.executer = [](QDialog &d) { return FermetureAuClicExterieur::executer(&d); };
    i.choisirLogo = [p]() -> std::optional<QString> {
        const QString chemin =
            QFileDialog::getOpenFileName(p, QStringLiteral("Choisir un logo"), QString(),
                                         QStringLiteral("Images (*.jpg *.jpeg *.png *.webp)"));
        // A cancelled picker returns an empty path, which is reported as no choice.
        if (chemin.isEmpty())
            return std::nullopt;
        return chemin;
    };
    return i;
}
