/*
 * Fits the shared payment screen EcranVersement to partner clients: every read and the save go to
 * the versementsAffinite service, and its clients become CompteVersement entries. The balance
 * panel and the notice panel are specific to these accounts. The constructor gives the base its
 * titles, hints and messages, then builds the screen.
 */
#include "screens/versements/versement_affinite_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/formatters.h"
#include "services/comptes/versement_affinite_service.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// A fixed violet, not taken from the theme: used for a slate of exactly zero and for the notice's
// border and icon.
const QColor kViolet(0x7B, 0x1F, 0xA2);
}

VersementAffiniteScreen::VersementAffiniteScreen(const ServicesPartages &services, QWidget *parent)
    : EcranVersement(services,
                     {u"Versement Affinité"_s, u"Client Affinité"_s,
                      u"Sélectionnez un client Affinité"_s,
                      u"Tous les clients affinité actifs sont listés"_s, u"groups"_s,
                      u"Versement enregistré — compte mis à jour"_s,
                      u"Saisissez un montant, un avoir, une consigne ou des emballages à rendre"_s},
                     true, parent) {
    // construire runs here rather than in the base constructor, so any virtual call it makes
    // reaches these overrides.
    construire();
}

// On failure the service message goes into erreur and nullopt is returned; otherwise each partner
// client becomes one account labelled "Client Affinité", in the service's order.
std::optional<QList<CompteVersement>> VersementAffiniteScreen::chargerComptes(QString &erreur) {
    const Reponse<QList<ClientAffinite>> r = _services.versementsAffinite->getClients();
    if (!r.ok()) {
        erreur = r.message;
        return std::nullopt;
    }
    QList<CompteVersement> out;
    for (const ClientAffinite &c : *r.valeur)
        out << CompteVersement{c.id,          c.nomComplet(), c.telephone, u"Client Affinité"_s,
                               c.initiales(), c.solde,        c.consigne};
    return out;
}

Reponse<QList<LigneVersementEmballage>> VersementAffiniteScreen::chargerLignes(int compteId) {
    return _services.versementsAffinite->getEmballagesClient(compteId);
}

Reponse<PlastiqueInfo> VersementAffiniteScreen::chargerPlastique() {
    return _services.versementsAffinite->getPlastiqueInfo();
}

Resultat VersementAffiniteScreen::enregistrer(const NouveauVersement &versement) {
    return _services.versementsAffinite->saveVersement(versement);
}

void VersementAffiniteScreen::remplirSoldes(QVBoxLayout *panneau, const CompteVersement &c) {
    const double solde = c.solde;
    // A slate of zero or more is shown as a debt, in the error colour above 0 and violet at
    // exactly 0. A negative slate is a credit shown as its opposite: -2500 appears as 2500 under
    // "Avoir client".
    if (solde >= 0)
        panneau->addWidget(
            ligneInfo(u"Ardoise actuelle"_s, Formatters::montant(solde),
                      [solde](const AppTheme &t) { return solde > 0 ? t.error : kViolet; }));
    else
        panneau->addWidget(
            ligneInfo(u"Avoir client"_s, Formatters::montant(-solde), &AppTheme::warning));
}

QWidget *VersementAffiniteScreen::noticePanneau() {
    auto *cadre = new QFrame;
    cadre->setObjectName(u"noticeSuppression"_s);
    // The border colour is set once from kViolet, while the text below follows the theme through
    // SuiviTheme::feuille.
    cadre->setStyleSheet(
        u"QFrame#noticeSuppression { border: 1px solid %1; border-radius: 6px; }"_s.arg(
            kViolet.name()));
    auto *h = new QHBoxLayout(cadre);
    h->setContentsMargins(8, 6, 8, 6);
    auto *icone = new QLabel;
    icone->setPixmap(MaterialIcons::pixmap(u"info"_s, kViolet, 18));
    h->addWidget(icone, 0, Qt::AlignTop);
    auto *texte = new QLabel(u"Ce compte sera supprimé automatiquement si ardoise, consigne et "
                             "emballages tombent à zéro."_s);
    texte->setWordWrap(true);
    SuiviTheme::feuille(texte, [=](const AppTheme &t) {
        return u"color: %1; font-size: 11px;"_s.arg(t.text.name());
    });
    h->addWidget(texte, 1);
    return cadre;
}
