/*
 * Shows a supplier's details as a read-only grid of icon, muted label and selectable value. When
 * the supplier has packaging records, the shared packaging table follows. Everything sits inside a
 * scroll area.
 */
#include "screens/fournisseur/dialog_informations_fournisseur.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/utils/formatters.h"
#include "screens/fournisseur/elements_fournisseur.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ElementsFournisseur;

namespace {

QLabel *cellule(const QString &texte, const QString &style = QString()) {
    auto *l = new QLabel(texte);
    l->setStyleSheet(style);
    return l;
}

} // namespace

DialogInformationsFournisseur::DialogInformationsFournisseur(const Fournisseur &f, QWidget *parent)
    : QDialog(parent) {
    const AppTheme &theme = AppTheme::current();
    setWindowTitle(u"Informations — "_s + f.nom);
    setMaximumWidth(520);
    resize(500, 460);
    auto *racine = new QVBoxLayout(this);
    racine->addLayout(titreDialogue(this, u"info"_s, u"Informations — "_s + f.nom));

    auto *contenu = new QWidget;
    auto *v = new QVBoxLayout(contenu);
    auto *infos = new QGridLayout;
    // Only the value column stretches, so the icons and labels keep their width.
    infos->setColumnStretch(2, 1);
    int ligne = 0;
    const auto ajouter = [&](const QString &ic, const QString &libelle, const QString &valeur,
                             const QString &style = QString()) {
        auto *i = new QLabel;
        i->setPixmap(MaterialIcons::pixmap(ic, theme.textMuted, 16));
        infos->addWidget(i, ligne, 0);
        infos->addWidget(cellule(libelle, u"color: %1;"_s.arg(theme.textMuted.name())), ligne, 1);
        // Empty values show an en dash. Each value is named "info_" plus its label, such as
        // "info_Téléphone".
        QLabel *val = cellule(valeur.isEmpty() ? u"–"_s : valeur, style);
        val->setObjectName(u"info_"_s + libelle);
        val->setWordWrap(true);
        val->setTextInteractionFlags(Qt::TextSelectableByMouse);
        infos->addWidget(val, ligne, 2);
        ++ligne;
    };
    ajouter(u"person"_s, u"Contact"_s, f.contact);
    ajouter(u"phone"_s, u"Téléphone"_s, f.telephone);
    ajouter(u"email"_s, u"Email"_s, f.email);
    ajouter(u"place"_s, u"Adresse"_s, f.adresse);
    // Notes get a row only when present, while the four contact rows always appear.
    if (!f.notes.isEmpty())
        ajouter(u"notes"_s, u"Notes"_s, f.notes);
    // couleurSolde colours the balance red above 0 and green at 0 or below.
    ajouter(u"account_balance_wallet"_s, u"Ardoise"_s, Formatters::montant(f.soldeCredit),
            u"color: %1; font-weight: bold;"_s.arg(couleurSolde(f.soldeCredit).name()));
    v->addLayout(infos);

    // With no packaging records, the section and its heading are left out.
    if (!f.emballages.isEmpty()) {
        auto *titreEmb = new QLabel(u"Emballages dus"_s);
        titreEmb->setStyleSheet(u"font-weight: bold; margin-top: 10px;"_s);
        v->addWidget(titreEmb);
        v->addLayout(tableEmballages(
            f.emballages, {u"Emballage"_s, u"Reçus"_s, u"Rendus"_s, u"En cours"_s},
            [&theme](int enCours) {
                // Units still out are shown in deep orange at 1 or more, in red below 0, and in
                // the theme's text colour at exactly 0.
                return enCours >= 1 ? kOrangeProfond : enCours < 0 ? kRouge : theme.text;
            }));
    }
    v->addStretch();
    auto *defile = new QScrollArea;
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    defile->setWidget(contenu);
    racine->addWidget(defile, 1);
}
