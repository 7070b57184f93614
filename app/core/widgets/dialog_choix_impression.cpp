/*
 * A three-button question (cancel, preview, print) whose answer is the value string of the button
 * clicked, kept in _choix. demander() shows it modally and returns that string, which stays empty
 * when the dialog closes without a button.
 */
#include "dialog_choix_impression.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DialogChoixImpression::DialogChoixImpression(const QString &texte, QWidget *parent,
                                             const QString &titre, const QString &annuler)
    : DialogCadre(parent) {
    setWindowTitle(titre);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(DialogCadre::kMarges);
    l->setSpacing(12);
    setMinimumWidth(380);
    l->addWidget(DialogCadre::titre(titre, this));
    auto *corps = new QLabel(texte, this);
    corps->setObjectName(u"texte"_s);
    corps->setWordWrap(true);
    l->addWidget(corps);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    // Each button stores its value when clicked. The empty value marks the cancel button: it gets
    // the object name "annuler" and rejects, while the others accept. Only the filled button
    // (plein) keeps the default look.
    const auto bouton = [&](const QString &libelle, const QString &valeur, bool plein) {
        auto *b = new QPushButton(libelle, this);
        b->setObjectName(valeur.isEmpty() ? u"annuler"_s : valeur);
        if (!plein)
            b->setProperty("variant", "text");
        connect(b, &QPushButton::clicked, this, [this, valeur] {
            _choix = valeur;
            valeur.isEmpty() ? reject() : accept();
        });
        boutons->addWidget(b);
    };
    bouton(annuler, QString(), false);
    bouton(u"Aperçu"_s, u"apercu"_s, false);
    bouton(u"Imprimer"_s, u"imprimer"_s, true);
    l->addLayout(boutons);
}

QString DialogChoixImpression::demander(QWidget *parent, const QString &texte, const QString &titre,
                                        const QString &annuler) {
    DialogChoixImpression d(texte, parent, titre, annuler);
    d.exec();
    return d.choix();
}
