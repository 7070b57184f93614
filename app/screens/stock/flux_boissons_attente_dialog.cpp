/*
 * Shows a modal wait dialog with an endless busy bar that refuses to close until terminer is
 * called. The _termine flag gates both reject and closeEvent, so Escape and a close request are
 * ignored until then.
 */
#include "flux_boissons_attente_dialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

FluxBoissonsAttenteDialog::FluxBoissonsAttenteDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("attentePdf"));
    setModal(true);
    // Only the title hint is kept, so the title bar has no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Flux boissons"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(24, 20, 24, 20);
    l->setSpacing(12);
    auto *barre = new QProgressBar;
    // A range of 0 to 0 makes the bar run as a busy indicator with no end.
    barre->setRange(0, 0);
    barre->setTextVisible(false);
    barre->setFixedWidth(220);
    l->addWidget(barre, 0, Qt::AlignHCenter);
    l->addWidget(new QLabel(QStringLiteral("Génération du PDF...")), 0, Qt::AlignHCenter);
}

void FluxBoissonsAttenteDialog::terminer() {
    // Set before done so the gates in reject and closeEvent let the dialog close.
    _termine = true;
    done(QDialog::Accepted);
}

void FluxBoissonsAttenteDialog::reject() {
    if (_termine)
        QDialog::reject();
}

void FluxBoissonsAttenteDialog::closeEvent(QCloseEvent *event) {
    if (_termine)
        QDialog::closeEvent(event);
    else
        event->ignore();
}
