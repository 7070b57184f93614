#pragma once

#include "models/fournisseurs/fournisseur.h"
#include "models/fournisseurs/lignes_appro.h"
#include "screens/fournisseur/dialog_action.h"

#include <QList>
#include <QMap>
#include <functional>

class QLineEdit;

// Records a payment to a supplier with the empties handed back to it: the amount (whole
// units, 0 allowed when empties go back), an optional reason and, per packaging type still
// out with the supplier, the units returned.
class DialogPaiement : public DialogAction {
    Q_OBJECT
public:
    using Validation =
        std::function<bool(double montant, const QString &motif, const QList<RetourVide> &)>;

    DialogPaiement(const Fournisseur &fournisseur, Validation onValider, QWidget *parent = nullptr);

    QLineEdit *champMontant() const { return _montant; }
    QLineEdit *champMotif() const { return _motif; }
    // The returned-quantity fields, by packaging id, of the types still out.
    const QMap<int, QLineEdit *> &champsRetours() const { return _embCtrl; }

protected:
    void valider() override;

private:
    Validation _onValider;
    QLineEdit *_montant;
    QLineEdit *_motif;
    QList<int> _ordre;
    QMap<int, QLineEdit *> _embCtrl;
};
