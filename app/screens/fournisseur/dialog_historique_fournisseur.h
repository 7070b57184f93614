#pragma once

#include "models/fournisseurs/fournisseur.h"
#include "models/fournisseurs/fournisseur_transaction.h"
#include "services/base/reponse.h"

#include <QDialog>
#include <QList>

// Every debit and payment of one supplier, newest first, as read once when it opens: the
// kind, the reason and source reference, the amount, the day and who recorded it.
class DialogHistoriqueFournisseur : public QDialog {
    Q_OBJECT
public:
    DialogHistoriqueFournisseur(const Fournisseur &fournisseur,
                                const Reponse<QList<FournisseurTransaction>> &mouvements,
                                QWidget *parent = nullptr);
};
