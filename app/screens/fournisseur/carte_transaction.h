#pragma once

#include "models/fournisseurs/fournisseur_transaction.h"

#include <QFrame>

class QWidget;

// One debt or payment of the list: supplier, kind, amount and time; a click opens the
// reason, the source reference, the author and the empties handed back in it.
class CarteTransaction : public QFrame {
    Q_OBJECT
public:
    explicit CarteTransaction(const FournisseurTransaction &transaction, QWidget *parent = nullptr);

    bool ouverte() const;
    void basculer();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *_details;
};
