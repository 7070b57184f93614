#pragma once

#include "models/fournisseurs/stock_appro.h"

#include <QWidget>
#include <functional>

class AuthService;
class QPushButton;

// What the order history shows of the selected order: number, state, date, supplier and
// notes, its product lines, the packaging that came and went, its stored total, and the
// actions its state and the user's rights allow.
class DetailCommande : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const StockAppro &)> onReceptionner;
        std::function<void(const StockAppro &)> onImprimer;
        std::function<void(const StockAppro &)> onAnnuler;
        std::function<void(const StockAppro &)> onReprendre;
        // None without the right to modify a received order.
        std::function<void(const StockAppro &)> onModifier;
    };

    DetailCommande(const StockAppro &appro, const AuthService &auth, const Actions &actions,
                   QWidget *parent = nullptr);

    // The button of that label, none when it is not offered.
    QPushButton *bouton(const QString &texte) const;
    const StockAppro &appro() const { return _appro; }

private:
    StockAppro _appro;
};
