#pragma once

#include "dialog_cadre.h"

class QLabel;

// A wait the user cannot dismiss: a turning indicator and what is being done. It closes
// when the work calls terminer().
class DialogAttente : public DialogCadre {
    Q_OBJECT
public:
    explicit DialogAttente(const QString &texte, QWidget *parent = nullptr);

    void terminer();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool _termine = false;
};
