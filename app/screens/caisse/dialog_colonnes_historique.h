#pragma once

#include "core/widgets/dialog_cadre.h"

#include <QStringList>
#include <functional>

// "Colonnes": one box per column the closing history can hide, ticked when shown. Each
// change is handed on at once, so the table behind follows it.
class DialogColonnesHistorique : public DialogCadre {
    Q_OBJECT
public:
    // The keys and labels of the columns that can be hidden, in the dialog's order.
    static const QList<std::pair<QString, QString>> &colonnes();

    DialogColonnesHistorique(const QStringList &masquees,
                             std::function<void(const QString &cle, bool visible)> onChanged,
                             QWidget *parent = nullptr);

private:
    QStringList _masquees;
};
