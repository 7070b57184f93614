/*
 * Runs the customer account screen on the same shared base as the partner screen, adding a
 * price-type filter, an "Inactifs" switch and three documents. lire asks the service for inactive
 * accounts only while the switch is checked, then caches the accounts by id for editing and
 * printing. Changing the type only refilters the loaded rows, while toggling the switch reloads
 * from the service. Each print button goes through imprimer, which collects the filtered rows,
 * asks where to print, reads the shop settings, then picks a PDF builder for the chosen document
 * and hands it to ImpressionComptes.
 */
#include "clients_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/utils/config_impression.h"
#include "core/utils/lecture.h"
#include "core/widgets/disposition_barre.h"
#include "screens/clients/comptes_pdf.h"
#include "screens/clients/dialog_compte.h"
#include "screens/clients/impression_comptes.h"
#include "services/comptes/clients_service.h"
#include "services/parametres/parametres_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

ClientsScreen::ClientsScreen(const ServicesPartages &services, QWidget *parent)
    : ComptesScreen(services.auth, true, u"Gestion des comptes clients"_s, u"Aucun client"_s,
                    parent),
      _services(services) {
    // Called from the derived constructor so that any virtual hook it reaches dispatches to this
    // class and not to ComptesScreen.
    construire();
}

QString ClientsScreen::lire(QList<LigneCompteEcran> &comptes, QList<Emballage> &emballages) {
    // Before ajouterFiltres has created the checkbox, _inactifs is null and only active accounts
    // are requested.
    const auto lus = _services.clients->getClients(_inactifs && _inactifs->isChecked());
    const auto types = _services.clients->getEmballages();
    // Accounts listed without the packaging types would read as holding none: either read
    // failing, the page says why in place of the list.
    const QString echec = Lecture::premierEchec({lus.message, types.message});
    // Any read error empties the list, so no partial set of accounts shows beside the error text.
    const QList<Client> liste = echec.isEmpty() ? lus.ouVide() : QList<Client>();
    _emballages = types.ouVide();
    // Refilled on every read; editer and imprimer look ids up here, so accounts deleted since the
    // last load drop out.
    _clients.clear();
    comptes.reserve(liste.size());
    for (const Client &c : liste) {
        _clients.insert(c.id, c);
        comptes << LigneCompteEcran::depuis(c);
    }
    emballages = _emballages;
    return echec;
}

bool ClientsScreen::editer(std::optional<int> id) {
    std::optional<Client> client;
    // An id absent from the cache gives a default-built Client through QHash::value, not an empty
    // optional.
    if (id)
        client = _clients.value(*id);
    DialogCompte d(*_services.clients, _emballages, client, this);
    return executer(d);
}

Resultat ClientsScreen::retirer(int id) {
    return _services.clients->supprimerClient(id);
}

void ClientsScreen::ajouterFiltres(DispositionBarre *barre) {
    _filtreType = new QComboBox(this);
    _filtreType->setObjectName(u"filtreType"_s);
    // "tous" is also what typeFiltre returns before this combo exists, so both cases mean no type
    // filter.
    _filtreType->addItem(u"Tous les types"_s, u"tous"_s);
    // Labels come from ComptesTableModel::labelType so the choices read exactly like the table's
    // type column.
    for (const QString &cle : {u"standard"_s, u"ps1"_s, u"ps2"_s, u"ps3"_s})
        _filtreType->addItem(ComptesTableModel::labelType(cle), cle);
    // A type change only refilters the rows already loaded, with no new read from the service.
    connect(_filtreType, &QComboBox::currentIndexChanged, this, [this] { appliquerFiltre(); });
    _inactifs = new QCheckBox(u"Inactifs"_s, this);
    _inactifs->setObjectName(u"inactifs"_s);
    // Toggling reloads through charger, because the inactive accounts come from a new service call
    // in lire.
    connect(_inactifs, &QCheckBox::toggled, this, [this] { charger(); });
    barre->ajouterGauche(_filtreType);
    barre->ajouterGauche(_inactifs);
}

void ClientsScreen::ajouterImpressions(DispositionBarre *barre) {
    const QColor c = AppTheme::current().primary;
    // Each call appends to the right of the bar, so the buttons appear in the order they are built
    // below: packaging, credit, list.
    const auto bouton = [&](const QString &nom, const QString &texte, const QString &icone) {
        auto *b = new QPushButton(MaterialIcons::icone(icone, c, 18), texte, this);
        b->setObjectName(nom);
        b->setProperty("variant", "outlined");
        barre->ajouterDroite(b);
        return b;
    };
    // A single "&" in a QPushButton label marks a keyboard shortcut, so "&&" is needed to show one
    // ampersand.
    _emballagesBouton = bouton(u"imprimerEmballages"_s, u"Emb. && Consigné"_s, u"inventory_2"_s);
    _credit = bouton(u"imprimerCredit"_s, u"Créance && Avoir"_s, u"account_balance_wallet"_s);
    _liste = bouton(u"imprimerListe"_s, u"Liste clients"_s, u"print"_s);
    connect(_emballagesBouton, &QPushButton::clicked, this, &ClientsScreen::_imprimerEmballages);
    connect(_credit, &QPushButton::clicked, this, &ClientsScreen::_imprimerCredit);
    connect(_liste, &QPushButton::clicked, this, &ClientsScreen::_imprimerListe);
}

QString ClientsScreen::typeFiltre() const {
    return _filtreType ? _filtreType->currentData().toString() : u"tous"_s;
}

void ClientsScreen::filtreApplique(bool vide) {
    // All three documents are disabled together when the filtered view is empty; buttons not built
    // yet are skipped.
    for (QPushButton *b : {_liste, _credit, _emballagesBouton})
        if (b)
            b->setEnabled(!vide);
}

void ClientsScreen::_imprimerListe() {
    imprimer(Document::Liste);
}

void ClientsScreen::_imprimerCredit() {
    imprimer(Document::Credit);
}

void ClientsScreen::_imprimerEmballages() {
    imprimer(Document::Emballages);
}

void ClientsScreen::imprimer(Document document) {
    // Both tables are indexed by int(Document), so their order must stay Liste, Credit, Emballages
    // as in the enum.
    static const QStringList titres{u"Liste des clients"_s, u"Créance & Avoir"_s,
                                    u"Emballages & Consigné"_s};
    static const QStringList fichiers{u"Liste_Clients"_s, u"Credit_Avoir"_s,
                                      u"Emballages_Consigne"_s};
    const int i = int(document);
    QList<LigneComptePdf> lignes;
    for (int id : idsFiltres())
        lignes << LigneComptePdf::depuis(_clients.value(id));
    QPointer<ClientsScreen> garde(this);
    const QString choix =
        choisirImpression(titres[i], QString::number(lignes.size()) + u" client(s)"_s);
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
    ImpressionComptes impression{u"Aperçu — "_s + titres[i], fichiers[i], fichiers[i], papier};
    ConstructeurPdf construire;
    switch (document) {
    case Document::Liste:
        // The list always starts in landscape.
        impression.paysage = true;
        construire = [lignes, config, embs](const QString &f, bool paysage) {
            return ComptesPdf::liste(ComptesPdf::Liste::Clients, lignes, config, embs,
                                     ComptesPdf::format(f, paysage, 20), QDate::currentDate());
        };
        break;
    case Document::Credit:
        // Only accounts with a non-zero balance are kept; the filtering is done once, before
        // capture, not on each rebuild.
        construire = [l = ComptesPdf::lignesCredits(lignes), config](const QString &f,
                                                                     bool paysage) {
            return ComptesPdf::credits(l, config, ComptesPdf::format(f, paysage, 22),
                                       QDate::currentDate());
        };
        break;
    case Document::Emballages:
        // The orientation depends on the number of packaging columns. On A4, 10 types give 62 + 80
        // + 380 = 522, which fits 551 in portrait; 11 types give 560 and switch to landscape.
        impression.paysage = ComptesPdf::paysageEmballages(int(embs.size()), papier == u"A5"_s);
        construire = [l = ComptesPdf::lignesEmballages(lignes), config, embs](const QString &f,
                                                                              bool paysage) {
            return ComptesPdf::emballages(l, config, embs, ComptesPdf::format(f, paysage, 20),
                                          QDate::currentDate());
        };
        break;
    }
    // Every builder captures its data by value, so ImpressionComptes can call it again with other
    // format names or orientations.
    impression.lancer(this, choix, construire);
}
