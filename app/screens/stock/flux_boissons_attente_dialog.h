#pragma once

#include <QDialog>

// "Génération du PDF..." with a busy bar, shown while the worker lays the document out.
// The user cannot dismiss it; only terminer() closes it.
class FluxBoissonsAttenteDialog : public QDialog {
    Q_OBJECT
public:
    explicit FluxBoissonsAttenteDialog(QWidget *parent = nullptr);

    void terminer();
    void reject() override; // Escape does nothing

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool _termine = false;
};
