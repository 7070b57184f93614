#pragma once

#include "core/widgets/dialog_cadre.h"
#include <optional>

// The super administrator's question before a stock correction: journalled ("Traçable") or
// applied without a trace ("Directe").
class DialogTracabilite : public DialogCadre {
    Q_OBJECT
public:
    explicit DialogTracabilite(QWidget *parent = nullptr);

    // True for "Traçable", false for "Directe", none when closed without a choice.
    static std::optional<bool> demander(QWidget *parent);
    std::optional<bool> choix() const { return _choix; }

private:
    std::optional<bool> _choix;
};
