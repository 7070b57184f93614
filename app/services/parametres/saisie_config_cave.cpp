#include "saisie_config_cave.h"

#include "services/base/valeurs_saisies.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// TEXT holds 65,535 bytes: that many characters of four bytes each.
constexpr int kLongueurTexte = 16383;

// A rate in per cent, DECIMAL(6,2).
double pourcentage(double valeur, const QString &libelle) {
    if (!std::isfinite(valeur) || valeur < 0 || valeur > 100)
        throw SaisieRefusee(libelle + u" : valeur hors de 0 à 100."_s);
    return std::round(valeur * 100) / 100;
}

} // namespace

namespace SaisieConfigCave {

Changements changements(const ConfigCave &a, const ConfigCave &b) {
    Changements c;
    c.identite = a.nom != b.nom || a.adresse != b.adresse || a.ville != b.ville ||
                 a.pays != b.pays || a.telephone != b.telephone || a.mobile1 != b.mobile1 ||
                 a.mobile2 != b.mobile2 || a.mobile3 != b.mobile3 || a.email != b.email ||
                 a.siteWeb != b.siteWeb || a.devise != b.devise || a.rccm != b.rccm ||
                 a.ifu != b.ifu || a.numAutorisation != b.numAutorisation ||
                 a.tauxTva != b.tauxTva || a.regimeFiscal != b.regimeFiscal ||
                 a.signataire != b.signataire;
    c.impression = a.formatFacture != b.formatFacture || a.enteteFacture != b.enteteFacture ||
                   a.mentionsLegales != b.mentionsLegales;
    // A NaN differs from everything, itself included: it counts as a change and is refused.
    c.vente = a.remiseActivee != b.remiseActivee || a.remiseDefautPct != b.remiseDefautPct ||
              a.mobileMoneyActif != b.mobileMoneyActif || a.carteActif != b.carteActif ||
              a.virementActif != b.virementActif || a.chequeActif != b.chequeActif;
    return c;
}

ConfigCave verifier(const ConfigCave &apres, const Changements &groupes) {
    using namespace ValeursSaisies;
    ConfigCave c = apres;
    if (groupes.identite) {
        c.nom = texteRequis(c.nom, u"Nom de la cave"_s, 150);
        c.adresse = texte(c.adresse, u"Adresse"_s, 255);
        c.ville = texte(c.ville, u"Ville"_s, 100);
        c.pays = texte(c.pays, u"Pays"_s, 100);
        c.telephone = texte(c.telephone, u"Téléphone"_s, 50);
        c.mobile1 = texte(c.mobile1, u"Mobile 1"_s, 50);
        c.mobile2 = texte(c.mobile2, u"Mobile 2"_s, 50);
        c.mobile3 = texte(c.mobile3, u"Mobile 3"_s, 50);
        c.email = texte(c.email, u"E-mail"_s, 150);
        c.siteWeb = texte(c.siteWeb, u"Site web"_s, 255);
        c.devise = texteRequis(c.devise, u"Devise"_s, 20, true);
        c.rccm = texte(c.rccm, u"RCCM"_s, 100);
        c.ifu = texte(c.ifu, u"IFU"_s, 100);
        c.numAutorisation = texte(c.numAutorisation, u"N° d'autorisation"_s, 100);
        c.tauxTva = pourcentage(c.tauxTva, u"Taux de TVA"_s);
        c.regimeFiscal = texte(c.regimeFiscal, u"Régime fiscal"_s, 100);
        c.signataire = texte(c.signataire, u"Signataire"_s, 150);
    }
    if (groupes.impression) {
        c.formatFacture = valeurConnue(c.formatFacture, {u"A4"_s, u"A5"_s}, u"Format"_s);
        c.enteteFacture = texte(c.enteteFacture, u"Activités / Services"_s, kLongueurTexte);
        c.mentionsLegales = texte(c.mentionsLegales, u"Pied de facture"_s, kLongueurTexte);
    }
    if (groupes.vente)
        c.remiseDefautPct = pourcentage(c.remiseDefautPct, u"Remise par défaut"_s);
    return c;
}

} // namespace SaisieConfigCave
