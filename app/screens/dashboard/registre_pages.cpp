/*
 * Builds, once per process, the table that maps a dashboard module and tab to the page shown for
 * it: its kind name, key pattern, frame and factory. Helper lambdas fill in the repeated parts of
 * the sales, cash-desk and help rows. A tab without a row of its own falls back to its module's
 * kAutresOnglets row. trouver looks a module and tab up in this table. cle turns a row's key
 * pattern into a concrete key by putting a generation number in place of {g}.
 */
#include "registre_pages.h"

#include "core/utils/installation_settings.h"
#include "core/widgets/ecran_en_construction.h"
#include "core/widgets/notice_view.h"
#include "platform/platform_registry.h"
#include "screens/aide/a_propos_screen.h"
#include "screens/aide/contact_screen.h"
#include "screens/aide/manuel_data.h"
#include "screens/aide/manuel_screen.h"
#include "screens/caisse/caisse_arrets_screen.h"
#include "screens/caisse/depenses_caisse_screen.h"
#include "screens/caisse/rapport_journalier_tab.h"
#include "screens/caisse/versement_bancaire_screen.h"
#include "screens/clients/affinite_screen.h"
#include "screens/clients/clients_screen.h"
#include "screens/clients/performance_clients_screen.h"
#include "screens/donnees/donnees_screen.h"
#include "screens/emballages/vente_emballage_screen.h"
#include "screens/etats/etats_vente_screen.h"
#include "screens/etats/historique_mouvements_screen.h"
#include "screens/etats/historique_retour_screen.h"
#include "screens/fournisseur/fournisseur_screen.h"
#include "screens/historique_ventes/historique_vente_screen.h"
#include "screens/parametres/parametres_screen.h"
#include "screens/retours/retour_boisson_screen.h"
#include "screens/statistiques/statistiques_screen.h"
#include "screens/stock/stock_screen.h"
#include "screens/transferts/transferts_screen.h"
#include "screens/vente/vente_ligne_screen.h"
#include "screens/vente/vente_screen.h"
#include "screens/versements/historique_versements_screen.h"
#include "screens/versements/versement_affinite_screen.h"
#include "screens/versements/versement_client_screen.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/acces/permissions.h"

namespace {

using L = CadrePage::Largeur;
using H = CadrePage::Hauteur;
// The tab value of a catch-all row; trouver returns such a row when no row has the exact tab.
constexpr int kAutres = EntreePage::kAutresOnglets;

// The notice of a page whose screen is not built yet, titled with its module's label.
std::function<QWidget *(const ContextePage &)> enConstruction(const QString &titre) {
    // Each call builds a new notice. The title is captured by value, so the factory outlives the
    // caller's string.
    return [titre](const ContextePage &) -> QWidget * { return new EcranEnConstruction(titre); };
}

QList<EntreePage> construire() {
    const QString vente = Permissions::labelModule(Page::Vente);
    // vente is captured by reference. Every call happens inside construire's return expression,
    // while vente still exists.
    const auto pageVente = [&](int onglet, const char *genre, const CadrePage &cadre,
                               bool cleFixe = false,
                               std::function<QWidget *(const ContextePage &)> fabrique = {}) {
        // With cleFixe, the key has no {g}, so cle gives the same key for every generation: tab 4
        // always gives nav_1_4. Otherwise tab 2 at generation 3 gives nav_1_2_3.
        const QString cle = cleFixe ? QStringLiteral("nav_1_%1").arg(onglet)
                                    : QStringLiteral("nav_1_%1_{g}").arg(onglet);
        // An empty fabrique falls back to the under-construction notice titled with the sales
        // module's label.
        return EntreePage{Page::Vente,
                          onglet,
                          QString::fromLatin1(genre),
                          cle,
                          false,
                          cadre,
                          fabrique ? fabrique : enConstruction(vente)};
    };
    // Unlike pageVente, the tab written into the key is passed apart from the tab that is matched,
    // and the key always carries {g}. An empty fabrique falls back to the notice titled with the
    // cash-desk label.
    const auto pageCaisse = [](int onglet, int ongletCle, const char *genre, const CadrePage &cadre,
                               std::function<QWidget *(const ContextePage &)> fabrique = {}) {
        return EntreePage{Page::Caisse,
                          onglet,
                          QString::fromLatin1(genre),
                          QStringLiteral("nav_11_%1_{g}").arg(ongletCle),
                          false,
                          cadre,
                          fabrique ? fabrique
                                   : enConstruction(Permissions::labelModule(Page::Caisse))};
    };
    // The help pages are shared fixed instances: no key.
    const auto pageAide = [](int onglet, const char *genre,
                             std::function<QWidget *(const ContextePage &)> fabrique) {
        // With an empty key pattern, cle returns an empty string for any generation.
        return EntreePage{Page::Aide,         onglet, QString::fromLatin1(genre),
                          QString(),          false,  CadrePage::aide(),
                          std::move(fabrique)};
    };

    // trouver returns the first row whose module and tab both match, in this order. A kAutres row
    // serves every tab of its module that has no exact row.
    return {
        pageVente(0, "VenteScreen", CadrePage::carte(L::Reduite, 1150, H::Fixe, 900), false,
                  [](const ContextePage &c) -> QWidget * { return new VenteScreen(c.services); }),
        pageVente(
            1, "VenteLigneScreen", CadrePage::carte(L::Reduite, 1150, H::Fixe, 900), false,
            [](const ContextePage &c) -> QWidget * { return new VenteLigneScreen(c.services); }),
        pageVente(2, "ClientsScreen", CadrePage::zoneEntiere(), false,
                  [](const ContextePage &c) -> QWidget * { return new ClientsScreen(c.services); }),
        pageVente(
            3, "AffiniteScreen", CadrePage::zoneEntiere(), false,
            [](const ContextePage &c) -> QWidget * { return new AffiniteScreen(c.services); }),
        pageVente(
            4, "RetourBoissonScreen", CadrePage::carte(L::Reduite, 1100, H::Fixe, 860), true,
            [](const ContextePage &c) -> QWidget * { return new RetourBoissonScreen(c.services); }),
        pageVente(5, "VersementClientScreen", CadrePage::carte(L::Reduite, 1100, H::Fixe, 860),
                  true,
                  [](const ContextePage &c) -> QWidget * {
                      return new VersementClientScreen(c.services);
                  }),
        pageVente(6, "VersementAffiniteScreen", CadrePage::carte(L::Reduite, 1100, H::Fixe, 860),
                  true,
                  [](const ContextePage &c) -> QWidget * {
                      return new VersementAffiniteScreen(c.services);
                  }),
        pageVente(7, "HistoriqueVersementsScreen", CadrePage::bordure(), false,
                  [](const ContextePage &c) -> QWidget * {
                      return new HistoriqueVersementsScreen(c.services);
                  }),
        pageVente(8, "DepensesCaisseScreen", CadrePage::carte(L::Pleine, 1200, H::Fixe, 700), false,
                  [](const ContextePage &c) -> QWidget * {
                      // depenses and parametres are dereferenced here, so both must be set in the
                      // services when this page is built.
                      return new DepensesCaisseScreen(*c.services.depenses, *c.services.parametres);
                  }),
        pageVente(9, "HistoriqueVenteScreen", CadrePage::carte(L::Pleine, 1200, H::Zone), false,
                  [](const ContextePage &c) -> QWidget * {
                      return new HistoriqueVenteScreen(c.services);
                  }),
        pageVente(10, "HistoriqueMouvementsScreen", CadrePage::carte(L::Reduite, 1200, H::Zone),
                  false,
                  [](const ContextePage &c) -> QWidget * {
                      return new HistoriqueMouvementsScreen(c.services);
                  }),
        pageVente(11, "PerformanceClientsScreen", CadrePage::carte(L::Reduite, 1200, H::Zone),
                  false,
                  [](const ContextePage &c) -> QWidget * {
                      return new PerformanceClientsScreen(c.services);
                  }),
        pageVente(12, "EtatsVenteScreen", CadrePage::carte(L::Pleine, 1200, H::Fixe, 700), false,
                  [](const ContextePage &c) -> QWidget * {
                      // The reports are guarded here too, not only by the menu.
                      if (!c.services.auth->hasSousAccess(SousDroit::VenteEtats))
                          return new NoticeView(
                              QStringLiteral("lock"), QStringLiteral("Accès refusé"),
                              QStringLiteral("Droit refusé : ") +
                                  Permissions::labelSousPermission(SousDroit::VenteEtats));
                      // Reached only when the user holds the sales-reports sub-right; otherwise
                      // the access-denied notice above is returned in place of the screen.
                      return new EtatsVenteScreen(c.services);
                  }),
        pageVente(13, "VenteEmballageScreen", CadrePage::carte(L::Reduite, 1200, H::Fixe, 800),
                  false,
                  [](const ContextePage &c) -> QWidget * {
                      return new VenteEmballageScreen(c.services);
                  }),
        pageVente(14, "HistoriqueRetourScreen", CadrePage::carte(L::Pleine, 1200, H::Zone), false,
                  [](const ContextePage &c) -> QWidget * {
                      return new HistoriqueRetourScreen(c.services);
                  }),
        EntreePage{Page::Vente, kAutres, QStringLiteral("EcranEnConstruction"), QString(), false,
                   CadrePage::zoneEntiere(), enConstruction(vente)},
        EntreePage{Page::Fournisseurs, kAutres, QStringLiteral("FournisseurScreen"),
                   QStringLiteral("nav_2_{g}"), true, CadrePage::zoneEntiere(),
                   [](const ContextePage &c) -> QWidget * {
                       // The key of a single-screen module carries no tab, so every tab of the
                       // module gives the same key for a given generation. Example: nav_2_{g} at
                       // generation 5 gives nav_2_5. The tab reaches the screen through c.onglet
                       // instead.
                       return new FournisseurScreen(c.services, c.onglet);
                   }},
        EntreePage{Page::Statistiques, kAutres, QStringLiteral("StatistiquesScreen"),
                   QStringLiteral("nav_8_{g}"), true, CadrePage::zoneEntiere(),
                   [](const ContextePage &c) -> QWidget * {
                       return new StatistiquesScreen(c.services, c.onglet);
                   }},
        EntreePage{Page::Parametres, kAutres, QStringLiteral("ParametresScreen"),
                   QStringLiteral("nav_9_{g}"), true, CadrePage::zoneEntiere(),
                   [](const ContextePage &c) -> QWidget * {
                       // auth and parametres are dereferenced, so both must be set in the
                       // services.
                       return new ParametresScreen(*c.services.auth, *c.services.parametres,
                                                   c.onglet);
                   }},
        EntreePage{Page::Stock, kAutres, QStringLiteral("StockScreen"),
                   QStringLiteral("nav_10_{g}"), true, CadrePage::zoneEntiere(),
                   [](const ContextePage &c) -> QWidget * {
                       return new StockScreen(c.services, c.onglet);
                   }},
        pageCaisse(1, 1, "VersementBancaireScreen", CadrePage::carte(L::Pleine, 1200, H::Fixe, 700),
                   [](const ContextePage &c) -> QWidget * {
                       // Dereferences versementsBancaires and parametres; both must be set when
                       // the page is built.
                       return new VersementBancaireScreen(*c.services.versementsBancaires,
                                                          *c.services.parametres);
                   }),
        pageCaisse(2, 2, "RapportJournalierTab", CadrePage::carte(L::Pleine, 1200, H::Zone),
                   [](const ContextePage &c) -> QWidget * {
                       // Dereferences four services: rapportJournalier, caisse, parametres and
                       // auth, each of which must be set.
                       return new RapportJournalierTab(*c.services.rapportJournalier,
                                                       *c.services.caisse, *c.services.parametres,
                                                       *c.services.auth);
                   }),
        // Every other tab shows the closings page, under the key of tab 0.
        EntreePage{
            Page::Caisse, kAutres, QStringLiteral("CaisseArretsScreen"),
            QStringLiteral("nav_11_0_{g}"), false, CadrePage::carte(L::Pleine, 1100, H::Contenu),
            [](const ContextePage &c) -> QWidget * { return new CaisseArretsScreen(c.services); }},
        EntreePage{Page::Donnees, kAutres, QStringLiteral("DonneesScreen"),
                   QStringLiteral("nav_12_{g}"), true, CadrePage::zoneEntiere(),
                   [](const ContextePage &c) -> QWidget * {
                       // Same pattern as the other single-screen modules: a key with only the
                       // generation, and the tab passed to the screen.
                       return new DonneesScreen(c.services, c.onglet);
                   }},
        pageAide(1, "ContactScreen",
                 [](const ContextePage &) -> QWidget * {
                     // The installation settings are loaded anew each time this page is built, not
                     // once when the table is built.
                     return new ContactScreen(InstallationSettings::load(),
                                              PlatformRegistry::instance().urlLauncher());
                 }),
        pageAide(2, "AProposScreen",
                 [](const ContextePage &) -> QWidget * {
                     // The update-check address from the installation settings is wrapped in a
                     // QUrl; an empty address gives an empty URL.
                     return new AProposScreen(
                         QUrl(InstallationSettings::load().adresseVerificationMaj),
                         PlatformRegistry::instance().urlLauncher());
                 }),
        pageAide(kAutres, "ManuelScreen",
                 [](const ContextePage &c) -> QWidget * {
                     // The manual's sections depend on the settings and on the signed-in role.
                     // With no auth service, the role passed is std::nullopt.
                     return new ManuelScreen(ManuelData::sectionsPour(
                         InstallationSettings::load(),
                         c.services.auth ? c.services.auth->role() : std::nullopt));
                 }),
        EntreePage{Page::Transferts, kAutres, QStringLiteral("TransfertsScreen"),
                   QStringLiteral("nav_14_{g}"), true, CadrePage::zoneEntiere(),
                   [](const ContextePage &c) -> QWidget * {
                       // The transfers module takes the tab through c.onglet, under a key that
                       // carries only the generation.
                       return new TransfertsScreen(c.services, c.onglet);
                   }},
    };
}

} // namespace

// Replaces every {g} with the generation in decimal. Example: nav_11_0_{g} at generation 7 gives
// nav_11_0_7. A pattern with no {g} comes back unchanged.
QString EntreePage::cle(int generation) const {
    // A copy, because QString::replace changes its string in place and the row here is const.
    QString c = modeleCle;
    return c.replace(QStringLiteral("{g}"), QString::number(generation));
}

const QList<EntreePage> &RegistrePages::entrees() {
    // A function-local static, built on the first call and shared after that; the pointers trouver
    // returns into it stay valid for the rest of the program.
    static const QList<EntreePage> table = construire();
    return table;
}

// Returns the row with the exact tab if there is one. Otherwise it returns the module's kAutres
// row, or nullptr when the module has neither. Example: Caisse tab 1 finds its own row, Caisse tab
// 0 or 5 gets the closings row, and an unknown module gives nullptr.
const EntreePage *RegistrePages::trouver(int page, int onglet) {
    const EntreePage *autres = nullptr;
    for (const EntreePage &e : entrees()) {
        if (e.page != page)
            continue;
        if (e.onglet == onglet)
            return &e;
        // An exact row returns as soon as it is met, wherever it sits in the table. If a module
        // had several kAutres rows, the last one would be kept.
        if (e.onglet == kAutres)
            autres = &e;
    }
    return autres;
}
