#pragma once

#include "screens/fournisseur/dialog_action.h"

#include <functional>

class QLineEdit;

// Adds a debt to a supplier's account: an amount above 0 and an optional reason, handed to
// `onValider`, which answers whether the debt was recorded.
class DialogDebit : public DialogAction {
    Q_OBJECT
public:
    using Validation = std::function<bool(double montant, const QString &motif)>;

    explicit DialogDebit(Validation onValider, QWidget *parent = nullptr);

    QLineEdit *champMontant() const { return _montant; }
    QLineEdit *champMotif() const { return _motif; }

protected:
    void valider() override;

private:
    Validation _onValider;
    QLineEdit *_montant;
    QLineEdit *_motif;
};
