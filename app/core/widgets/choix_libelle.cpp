/*
 * Wraps a choice widget in a column: a field-style label, the widget, and optionally the given
 * error label, styled as a field error and hidden, then a stretch that keeps them top-aligned.
 */
#include "choix_libelle.h"

#include <QLabel>
#include <QVBoxLayout>

QWidget *choixLibelle(const QString &libelle, QWidget *choix, QWidget *parent, QLabel *erreur) {
    auto *w = new QWidget(parent);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    auto *lbl = new QLabel(libelle, w);
    lbl->setProperty("role", "fieldLabel");
    l->addWidget(lbl);
    l->addWidget(choix);
    if (erreur) {
        erreur->setProperty("role", "fieldError");
        erreur->hide();
        l->addWidget(erreur);
    }
    l->addStretch();
    return w;
}
