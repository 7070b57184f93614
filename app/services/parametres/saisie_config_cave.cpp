/*
 * Validates a save of the shop settings one group at a time and declares which columns that group
 * writes. verifier starts from the submitted record and runs a field's check only when that field
 * differs from the loaded record, so unchanged values pass as they are even if they would fail
 * today. champs registers on a ModificationFiche only the columns of the same group, so a save
 * from one tab never writes another tab's fields. Both functions switch over the same three groups
 * and must agree on them.
 */
#include "saisie_config_cave.h"

#include "services/base/valeurs_saisies.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// TEXT holds 65,535 bytes: that many characters of four bytes each.
constexpr int kLongueurTexte = 16383;

// A rate in per cent, DECIMAL(6,2).
double pourcentage(double valeur, const QString &libelle) {
    // NaN and infinities are refused along with anything outside 0 to 100; both bounds are
    // included, so 100 passes and 100.01 throws.
    if (!std::isfinite(valeur) || valeur < 0 || valeur > 100)
        throw SaisieRefusee(libelle + u" : valeur hors de 0 à 100."_s);
    // Rounds to two decimals to fit the column's scale: 7.125 becomes round(712.5) / 100 = 7.13,
    // because std::round sends halves away from zero.
    return std::round(valeur * 100) / 100;
}

} // namespace

namespace SaisieConfigCave {

// Works on a copy of saisie, so fields outside the group come back exactly as submitted. The first
// check that throws ends the call, and the caller never receives a half-checked record.
ConfigCave verifier(const ConfigCave &chargee, const ConfigCave &saisie, Groupe groupe) {
    using namespace ValeursSaisies;
    ConfigCave c = saisie;
    // Checks the field only when the save changes it. A NaN differs from everything, itself
    // included: it counts as a change and is refused.
    const auto si = [&](auto ConfigCave::*membre, auto &&verifie) {
        // The member pointer lets one lambda handle both QString and double fields; the member's
        // type decides which checker overload is used.
        if (chargee.*membre != saisie.*membre)
            c.*membre = verifie(saisie.*membre);
    };
    // Makes a checker for an optional text from its label and maximum length. Required fields call
    // texteRequis directly instead.
    const auto texteDe = [](const QString &libelle, int longueur) {
        return [=](const QString &v) { return texte(v, libelle, longueur); };
    };
    switch (groupe) {
    case Groupe::Identite:
        si(&ConfigCave::nom,
           [](const QString &v) { return texteRequis(v, u"Nom de la cave"_s, 150); });
        si(&ConfigCave::adresse, texteDe(u"Adresse"_s, 255));
        si(&ConfigCave::ville, texteDe(u"Ville"_s, 100));
        si(&ConfigCave::pays, texteDe(u"Pays"_s, 100));
        si(&ConfigCave::telephone, texteDe(u"Téléphone"_s, 50));
        si(&ConfigCave::mobile1, texteDe(u"Mobile 1"_s, 50));
        si(&ConfigCave::mobile2, texteDe(u"Mobile 2"_s, 50));
        si(&ConfigCave::mobile3, texteDe(u"Mobile 3"_s, 50));
        si(&ConfigCave::email, texteDe(u"E-mail"_s, 150));
        si(&ConfigCave::siteWeb, texteDe(u"Site web"_s, 255));
        si(&ConfigCave::devise,
           [](const QString &v) { return texteRequis(v, u"Devise"_s, 20, true); });
        si(&ConfigCave::rccm, texteDe(u"RCCM"_s, 100));
        si(&ConfigCave::ifu, texteDe(u"IFU"_s, 100));
        si(&ConfigCave::numAutorisation, texteDe(u"N° d'autorisation"_s, 100));
        // For example, 18.5 is kept as 18.5, while 150 or NaN throws with the label "Taux de TVA".
        si(&ConfigCave::tauxTva, [](double v) { return pourcentage(v, u"Taux de TVA"_s); });
        si(&ConfigCave::regimeFiscal, texteDe(u"Régime fiscal"_s, 100));
        si(&ConfigCave::signataire, texteDe(u"Signataire"_s, 150));
        break;
    case Groupe::Impression:
        si(&ConfigCave::formatFacture, [](const QString &v) {
            // Only the two listed formats pass. A stored format outside this list blocks nothing
            // until someone changes the format itself.
            return valeurConnue(v, {u"A4"_s, u"A5"_s}, u"Format"_s);
        });
        si(&ConfigCave::enteteFacture, texteDe(u"Activités / Services"_s, kLongueurTexte));
        si(&ConfigCave::mentionsLegales, texteDe(u"Pied de facture"_s, kLongueurTexte));
        break;
    case Groupe::Vente:
        // The discount rate is the only check in this group. The payment and discount switches
        // that champs declares are booleans, with nothing to refuse.
        si(&ConfigCave::remiseDefautPct,
           [](double v) { return pourcentage(v, u"Remise par défaut"_s); });
        break;
    }
    return c;
}

// Chains champ calls that pair each column name with its member. The Vente case also declares the
// boolean switches that verifier leaves unchecked.
void champs(ModificationFiche<ConfigCave> &fiche, Groupe groupe) {
    switch (groupe) {
    case Groupe::Identite:
        fiche.champ(u"nom"_s, &ConfigCave::nom)
            .champ(u"adresse"_s, &ConfigCave::adresse)
            .champ(u"ville"_s, &ConfigCave::ville)
            .champ(u"pays"_s, &ConfigCave::pays)
            .champ(u"telephone"_s, &ConfigCave::telephone)
            .champ(u"mobile1"_s, &ConfigCave::mobile1)
            .champ(u"mobile2"_s, &ConfigCave::mobile2)
            .champ(u"mobile3"_s, &ConfigCave::mobile3)
            .champ(u"email"_s, &ConfigCave::email)
            .champ(u"site_web"_s, &ConfigCave::siteWeb)
            .champ(u"devise"_s, &ConfigCave::devise)
            .champ(u"rccm"_s, &ConfigCave::rccm)
            .champ(u"ifu"_s, &ConfigCave::ifu)
            .champ(u"num_autorisation"_s, &ConfigCave::numAutorisation)
            .champ(u"taux_tva"_s, &ConfigCave::tauxTva)
            .champ(u"regime_fiscal"_s, &ConfigCave::regimeFiscal)
            .champ(u"signataire"_s, &ConfigCave::signataire);
        break;
    case Groupe::Impression:
        fiche.champ(u"format_facture"_s, &ConfigCave::formatFacture)
            .champ(u"entete_facture"_s, &ConfigCave::enteteFacture)
            .champ(u"mentions_legales"_s, &ConfigCave::mentionsLegales);
        break;
    case Groupe::Vente:
        fiche.champ(u"remise_activee"_s, &ConfigCave::remiseActivee)
            .champ(u"remise_defaut_pct"_s, &ConfigCave::remiseDefautPct)
            .champ(u"mobile_money_actif"_s, &ConfigCave::mobileMoneyActif)
            .champ(u"carte_actif"_s, &ConfigCave::carteActif)
            .champ(u"virement_actif"_s, &ConfigCave::virementActif)
            .champ(u"cheque_actif"_s, &ConfigCave::chequeActif);
        break;
    }
}

} // namespace SaisieConfigCave
