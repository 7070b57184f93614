/*
 * A modal wait dialog that refuses every way of closing until terminer() is called: terminer()
 * sets the flag, then done(Accepted) closes it, and reject() and closeEvent() pass through to the
 * base only once that flag is set.
 */
#include "dialog_attente.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

DialogAttente::DialogAttente(const QString &texte, QWidget *parent) : DialogCadre(parent) {
    setObjectName(QStringLiteral("dialogAttente"));
    setModal(true);
    setWindowTitle(texte);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(32, 24, 32, 24);
    l->setSpacing(14);
    auto *barre = new QProgressBar;
    // A range of 0 to 0 shows the bar as busy, with no progress value.
    barre->setRange(0, 0);
    barre->setTextVisible(false);
    barre->setFixedWidth(220);
    l->addWidget(barre, 0, Qt::AlignHCenter);
    auto *libelle = new QLabel(texte);
    libelle->setObjectName(QStringLiteral("texte"));
    l->addWidget(libelle, 0, Qt::AlignHCenter);
}

void DialogAttente::terminer() {
    _termine = true;
    done(QDialog::Accepted);
}

void DialogAttente::reject() {
    if (_termine)
        DialogCadre::reject();
}

void DialogAttente::closeEvent(QCloseEvent *event) {
    if (_termine)
        DialogCadre::closeEvent(event);
    else
        event->ignore();
}
