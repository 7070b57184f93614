/*
 * Shows one checkbox per history column that can be hidden. A box starts ticked unless its key is
 * in the hidden list passed in. Each tick change updates the dialog's own copy of the hidden keys
 * and reports the key and its new visibility through onChanged at once. Fermer only accepts.
 */
#include "dialog_colonnes_historique.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QList<std::pair<QString, QString>> &DialogColonnesHistorique::colonnes() {
    // A function-local static, built on the first call; its order is the checkbox order.
    static const QList<std::pair<QString, QString>> liste{
        {u"especes"_s, u"Especes"_s},   {u"mobile"_s, u"Mobile"_s}, {u"carte"_s, u"Carte"_s},
        {u"virement"_s, u"Virement"_s}, {u"cheque"_s, u"Chèque"_s}, {u"agent"_s, u"Agent"_s},
        {u"caisse"_s, u"Caisse"_s}};
    return liste;
}

DialogColonnesHistorique::DialogColonnesHistorique(
    const QStringList &masquees, std::function<void(const QString &, bool)> onChanged,
    QWidget *parent)
    : DialogCadre(parent), _masquees(masquees) {
    setObjectName(u"DialogColonnesHistorique"_s);
    setWindowTitle(u"Colonnes"_s);
    setMinimumWidth(360);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(DialogCadre::kMarges);
    l->setSpacing(8);
    l->addLayout(DialogCadre::enTete(u"Colonnes"_s, u"view_column"_s));
    auto *texte = new QLabel(u"Décochez les colonnes à masquer — utile sur un petit écran pour "
                             "que le tableau tienne à l'affichage."_s);
    texte->setWordWrap(true);
    l->addWidget(texte);
    for (const auto &[cle, libelle] : colonnes()) {
        auto *c = new QCheckBox(libelle);
        c->setObjectName(u"colonne_"_s + cle);
        c->setChecked(!_masquees.contains(cle));
        // Any state other than Unchecked counts as visible. The key is removed first and added
        // back only when hidden, so it appears at most once in _masquees however often the box is
        // toggled.
        connect(c, &QCheckBox::stateChanged, this, [this, cle, onChanged](int etat) {
            const bool visible = etat != Qt::Unchecked;
            _masquees.removeAll(cle);
            if (!visible)
                _masquees.append(cle);
            onChanged(cle, visible);
        });
        l->addWidget(c);
    }
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    auto *fermer = new QPushButton(u"Fermer"_s);
    fermer->setObjectName(u"fermer"_s);
    connect(fermer, &QPushButton::clicked, this, &QDialog::accept);
    boutons->addWidget(fermer);
    l->addLayout(boutons);
}
