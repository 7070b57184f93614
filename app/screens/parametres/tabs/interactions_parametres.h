#pragma once

#include "core/widgets/dialog_confirmation.h"

#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

// The questions and windows the settings tabs open, replaceable so the tabs can be
// driven without them.
struct InteractionsParametres {
    // A yes-or-no question; true for yes.
    std::function<bool(const DialogConfirmation::Question &)> confirmer;
    // Runs a dialog until it closes; answers its result.
    std::function<int(QDialog &)> executer;
    // The picture file chosen as the shop's logo; none when the user picked nothing.
    std::function<std::optional<QString>()> choisirLogo;

    // The real dialogs, over `parent`.
    static InteractionsParametres parDefaut(QWidget *parent);
};
