#pragma once

#include "models/transferts/transfert.h"

#include <QFrame>

class AuthService;
class QPushButton;
class QVBoxLayout;

// The detail of one note in the history, under the title strip of the panel that shows it:
// number, status and time, depot, origin note, agent and carrier, its lines, the full
// packaging, the total, the cancellation, and the actions the user's rights allow (preview,
// reprint, cancel).
class DetailTransfert : public QFrame {
    Q_OBJECT
public:
    DetailTransfert(const Transfert &transfert, const AuthService &auth, QWidget *parent = nullptr);

    const Transfert &transfert() const { return _transfert; }

signals:
    void apercu();
    void reimprimer();
    void annuler();

private:
    Transfert _transfert;
};
