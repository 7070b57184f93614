/*
 * Builds the yes-or-no dialog from a Question: the title, the wrapped text, then a row with the
 * "no" button as text and the "yes" button styled by its tone. demander() runs it modally and
 * answers true only on Accepted, which only the "yes" button triggers.
 */
#include "dialog_confirmation.h"

#include "core/theme/app_theme.h"
#include "core/widgets/bouton_plein.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DialogConfirmation::DialogConfirmation(const Question &question, QWidget *parent)
    : DialogCadre(parent) {
    setWindowTitle(question.titre);
    setMinimumWidth(380);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(DialogCadre::kMarges);
    racine->setSpacing(14);
    auto *titre = DialogCadre::titre(question.titre, this);
    auto *texte = new QLabel(question.texte, this);
    texte->setWordWrap(true);
    racine->addWidget(titre);
    racine->addWidget(texte);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    auto *non = new QPushButton(question.non, this);
    non->setObjectName(QStringLiteral("non"));
    non->setProperty("variant", "text");
    auto *oui = new QPushButton(question.oui, this);
    oui->setObjectName(QStringLiteral("oui"));
    // Normal keeps the default filled "yes" button; Danger switches its variant, and Succes tints
    // it with the theme's success colour.
    if (question.ton == Ton::Danger)
        oui->setProperty("variant", "danger");
    else if (question.ton == Ton::Succes)
        BoutonPlein::teinter(oui, &AppTheme::success);
    boutons->addWidget(non);
    boutons->addWidget(oui);
    racine->addLayout(boutons);
    connect(non, &QPushButton::clicked, this, &QDialog::reject);
    connect(oui, &QPushButton::clicked, this, &QDialog::accept);
}

bool DialogConfirmation::demander(QWidget *parent, const Question &question) {
    DialogConfirmation d(question, parent);
    return d.exec() == QDialog::Accepted;
}
