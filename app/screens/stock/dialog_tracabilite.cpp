/*
 * Asks whether a stock correction is journalled or applied directly, and keeps the answer in
 * _choix. Each button sets the choice and accepts. Closing the dialog any other way leaves it
 * empty, and demander returns that as none.
 */
#include "dialog_tracabilite.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DialogTracabilite::DialogTracabilite(QWidget *parent) : DialogCadre(parent) {
    setWindowTitle(u"Modification du stock"_s);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(DialogCadre::kMarges);
    l->setSpacing(12);
    setMinimumWidth(420);
    auto *titre = DialogCadre::titre(u"Modification du stock"_s, this);
    auto *texte = new QLabel(u"Modification directe ou traçable ?\n\n"
                             "• Traçable : la modification est enregistrée dans l'historique "
                             "des mouvements de stock.\n"
                             "• Directe : aucune trace n'est conservée."_s,
                             this);
    texte->setWordWrap(true);
    l->addWidget(titre);
    l->addWidget(texte);
    auto *b = new QHBoxLayout;
    b->addStretch();
    auto *directe = new QPushButton(u"Directe"_s, this);
    directe->setObjectName(u"directe"_s);
    directe->setProperty("variant", "outlined");
    auto *tracable = new QPushButton(u"Traçable"_s, this);
    tracable->setObjectName(u"tracable"_s);
    b->addWidget(directe);
    b->addWidget(tracable);
    l->addLayout(b);
    // "Directe" stores false and "Traçable" stores true before accepting.
    connect(directe, &QPushButton::clicked, this, [this] {
        _choix = false;
        accept();
    });
    connect(tracable, &QPushButton::clicked, this, [this] {
        _choix = true;
        accept();
    });
}

// Runs the dialog modally on the stack and returns its choice once exec returns; Escape or the
// window's close leaves the optional empty.
std::optional<bool> DialogTracabilite::demander(QWidget *parent) {
    DialogTracabilite d(parent);
    d.exec();
    return d.choix();
}
