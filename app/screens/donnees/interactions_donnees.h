#pragma once

#include "core/widgets/dialog_confirmation.h"

#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

// The questions, dialogs and outside programs the data page's tabs use, replaceable so that
// the tabs can be driven without them.
struct InteractionsDonnees {
    // A yes-or-no question; true for yes.
    std::function<bool(const DialogConfirmation::Question &)> confirmer;
    // Runs a dialog until it closes; answers its result.
    std::function<int(QDialog &)> executer;
    // The file picked for an import; none when the user cancelled.
    std::function<std::optional<QString>()> choisirFichier;
    // The legacy Access database picked for the migration; none when cancelled.
    std::function<std::optional<QString>()> choisirBaseAccess;
    // The .sql file picked for a restore; none when the user cancelled.
    std::function<std::optional<QString>()> choisirFichierSql;
    // A line of text asked in a small dialog (title, field label, text shown above the field,
    // initial value); none when cancelled.
    std::function<std::optional<QString>(const QString &, const QString &, const QString &,
                                         const QString &)>
        demanderTexte;
    // Opens a folder in the system's file browser.
    std::function<void(const QString &)> ouvrirDossier;

    // The real ones, over `parent`.
    static InteractionsDonnees parDefaut(QWidget *parent);
};
