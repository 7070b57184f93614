#pragma once

#include "models/transferts/transfert.h"

#include <QFrame>

class AuthService;
class QPushButton;
class QVBoxLayout;

// The detail of one note in the history: number, status and time, depot, origin note, agent
// and carrier, its lines, the full packaging, the total, the cancellation, and the actions
// the user's rights allow (preview, reprint, cancel).
class DetailTransfert : public QFrame {
    Q_OBJECT
public:
    // `flottant`: the title strip carries a grip and a close button, and can be dragged.
    DetailTransfert(const Transfert &transfert, const AuthService &auth, bool flottant,
                    QWidget *parent = nullptr);

    const Transfert &transfert() const { return _transfert; }
    QWidget *bandeauTitre() const { return _bandeau; }
    QWidget *poignee() const { return _poignee; }

signals:
    void apercu();
    void reimprimer();
    void annuler();
    void fermer();

private:
    Transfert _transfert;
    QWidget *_bandeau;
    QWidget *_poignee = nullptr;
};
