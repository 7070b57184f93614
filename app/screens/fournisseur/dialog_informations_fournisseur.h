#pragma once

#include "models/fournisseurs/fournisseur.h"

#include <QDialog>

// A supplier's contact details, its balance ("Ardoise") and the packaging it is owed.
class DialogInformationsFournisseur : public QDialog {
    Q_OBJECT
public:
    explicit DialogInformationsFournisseur(const Fournisseur &fournisseur,
                                           QWidget *parent = nullptr);
};
