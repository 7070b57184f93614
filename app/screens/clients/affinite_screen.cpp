/*
 * Runs the partner ("affinité") account screen by filling in the hooks of the shared account
 * screen. lire fetches the accounts and packaging types from the affinity service, caches the
 * accounts by id and returns the first read error. editer and _imprimerListe both work from that
 * cache, so they only see what the last lire loaded. Deleting goes straight to the service. The
 * single print button turns the rows that pass the current filter into the partner list PDF.
 */
#include "affinite_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/utils/config_impression.h"
#include "core/utils/lecture.h"
#include "core/widgets/disposition_barre.h"
#include "screens/clients/comptes_pdf.h"
#include "screens/clients/dialog_compte.h"
#include "screens/clients/impression_comptes.h"
#include "services/comptes/affinite_service.h"
#include "services/parametres/parametres_service.h"

#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

AffiniteScreen::AffiniteScreen(const ServicesPartages &services, QWidget *parent)
    : ComptesScreen(services.auth, false, u"Gestion des comptes affinité"_s,
                    u"Aucun client affinité"_s, parent),
      _services(services) {
    // Called here rather than from the base constructor: a virtual call made while ComptesScreen
    // is still being built would not reach this class's overrides.
    construire();
}

QString AffiniteScreen::lire(QList<LigneCompteEcran> &comptes, QList<Emballage> &emballages) {
    const auto lus = _services.affinite->getClients();
    const auto types = _services.affinite->getEmballages();
    // Accounts listed without the packaging types would read as holding none: either read
    // failing, the page says why in place of the list.
    const QString echec = Lecture::premierEchec({lus.message, types.message});
    // On any read error the account list is left empty, so a partial list never shows beside the
    // error text; the packaging types are still kept through ouVide.
    const QList<ClientAffinite> liste = echec.isEmpty() ? lus.ouVide() : QList<ClientAffinite>();
    _emballages = types.ouVide();
    // Emptied before refilling so that accounts deleted since the last load cannot be reached by
    // editer or printing, which both look ids up here.
    _comptes.clear();
    comptes.reserve(liste.size());
    for (const ClientAffinite &c : liste) {
        // A repeated id overwrites the earlier entry here but still adds a second screen row, and
        // both rows then resolve to the last account read.
        _comptes.insert(c.id, c);
        comptes << LigneCompteEcran::depuis(c);
    }
    emballages = _emballages;
    return echec;
}

bool AffiniteScreen::editer(std::optional<int> id) {
    std::optional<ClientAffinite> compte;
    // An empty id opens the dialog with no account. An id missing from the cache still yields a
    // default-built ClientAffinite from QHash::value, not an empty optional.
    if (id)
        compte = _comptes.value(*id);
    DialogCompte d(*_services.affinite, _emballages, compte, this);
    return executer(d);
}

Resultat AffiniteScreen::retirer(int id) {
    return _services.affinite->supprimerClient(id);
}

void AffiniteScreen::ajouterImpressions(DispositionBarre *barre) {
    _liste = new QPushButton(MaterialIcons::icone(u"print"_s, AppTheme::current().primary, 18),
                             u"Imprimer liste"_s, this);
    _liste->setObjectName(u"imprimerListe"_s);
    _liste->setProperty("variant", "outlined");
    connect(_liste, &QPushButton::clicked, this, &AffiniteScreen::_imprimerListe);
    barre->ajouterDroite(_liste);
}

// _liste stays null until ajouterImpressions has built it, so a filter applied before that is
// ignored here; an empty filtered view disables printing.
void AffiniteScreen::filtreApplique(bool vide) {
    if (_liste)
        _liste->setEnabled(!vide);
}

void AffiniteScreen::_imprimerListe() {
    QList<LigneComptePdf> lignes;
    // Rows follow the order of idsFiltres; an id missing from the cache prints as a default, empty
    // account row.
    for (int id : idsFiltres())
        lignes << LigneComptePdf::depuis(_comptes.value(id));
    // The choice dialog can let the event loop run; if the screen is destroyed meanwhile garde
    // turns null and the method stops before touching any member.
    QPointer<AffiniteScreen> garde(this);
    const QString choix = choisirImpression(u"Liste Affinité"_s, QString());
    // An empty choice means the user cancelled.
    if (choix.isEmpty() || !garde)
        return;
    const std::optional<ConfigCave> lue =
        ConfigImpression::lue(this, _services.parametres->lireConfig());
    if (!lue)
        return;
    const ConfigCave config = *lue;
    // Any invoice format other than "A5" prints on A4.
    const QString papier = config.formatFacture == u"A5"_s ? u"A5"_s : u"A4"_s;
    const QList<Emballage> embs = model()->emballages();
    const ImpressionComptes impression{u"Aperçu — Liste Affinité"_s, u"Liste_Affinite"_s,
                                       u"Document"_s, papier, true};
    // The rows, settings and packaging types are captured by value, so the PDF can be built after
    // this method returns without reading the screen again.
    impression.lancer(this, choix, [lignes, config, embs](const QString &f, bool paysage) {
        return ComptesPdf::liste(ComptesPdf::Liste::Affinite, lignes, config, embs,
                                 ComptesPdf::format(f, paysage, 20), QDate::currentDate());
    });
}
