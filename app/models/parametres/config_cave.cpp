/*
 * Reads the single shop-settings row and tells which payment modes are on. fromJson reads the row
 * column by column. Texts read as empty unless they have a fallback, numbers read as 0, the
 * discount switch reads as off and the payment modes as on. vide gives the default-built value
 * that areas use when the row cannot be read.
 */
#include "config_cave.h"

using namespace Qt::StringLiterals;

ConfigCave ConfigCave::fromJson(const Row &row) {
    using namespace RowReader;
    ConfigCave c;
    // A NULL name reads as empty, not as the default "KORVANEL": the shop cleared it.
    c.nom = text(row, u"nom"_s);
    c.adresse = text(row, u"adresse"_s);
    c.ville = text(row, u"ville"_s);
    c.pays = text(row, u"pays"_s);
    c.telephone = text(row, u"telephone"_s);
    c.mobile1 = text(row, u"mobile1"_s);
    c.mobile2 = text(row, u"mobile2"_s);
    c.mobile3 = text(row, u"mobile3"_s);
    c.email = text(row, u"email"_s);
    c.siteWeb = text(row, u"site_web"_s);
    // Only devise and formatFacture carry a fallback text; every other missing text reads as
    // empty.
    c.devise = text(row, u"devise"_s, u"FCFA"_s);
    c.rccm = text(row, u"rccm"_s);
    c.ifu = text(row, u"ifu"_s);
    c.numAutorisation = text(row, u"num_autorisation"_s);
    c.tauxTva = real(row, u"taux_tva"_s);
    c.mentionsLegales = text(row, u"mentions_legales"_s);
    c.enteteFacture = text(row, u"entete_facture"_s);
    c.regimeFiscal = text(row, u"regime_fiscal"_s);
    c.formatFacture = text(row, u"format_facture"_s, u"A4"_s);
    c.logoUrl = text(row, u"logo_url"_s);
    c.signataire = text(row, u"signataire"_s);
    // A NULL here means no discount, while the four payment-mode switches below read a NULL as on.
    c.remiseActivee = flag(row, u"remise_activee"_s);
    c.remiseDefautPct = real(row, u"remise_defaut_pct"_s);
    c.mobileMoneyActif = flagNullOn(row, u"mobile_money_actif"_s);
    c.carteActif = flagNullOn(row, u"carte_actif"_s);
    c.virementActif = flagNullOn(row, u"virement_actif"_s);
    c.chequeActif = flagNullOn(row, u"cheque_actif"_s);
    return c;
}

ConfigCave ConfigCave::vide() {
    return ConfigCave{};
}

// Keys are compared exactly, so "Carte" or "mobile_money" falls through to false.
bool ConfigCave::modeActif(const QString &cle) const {
    // Cash has no switch of its own and cannot be turned off.
    if (cle == u"especes"_s)
        return true;
    if (cle == u"mobile"_s)
        return mobileMoneyActif;
    if (cle == u"carte"_s)
        return carteActif;
    if (cle == u"virement"_s)
        return virementActif;
    if (cle == u"cheque"_s)
        return chequeActif;
    return false;
}
