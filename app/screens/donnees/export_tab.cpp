/*
 * Builds the CSV export tab: a header with a button that opens the export folder, then one card
 * per list. Each card pairs a title and an Exporter busy button with an action that returns the
 * written path, or nothing on failure. Clicks go through _exporter, which keeps two exports with
 * the same key from running at once, shows the busy state, and reports the result in a snack bar.
 * Only the sales card adds range chips; the chosen key is stored in _plage and turned into dates
 * by _plageVentes when the export runs.
 */
#include "export_tab.h"

#include "choix_intervalle.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/utils/paths.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/elements_page.h"
#include "core/widgets/snack_bar.h"
#include "elements_donnees.h"
#include "fichier_tile.h"
#include "services/donnees/export_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using ElementsDonnees::gras;

} // namespace

std::pair<std::optional<QDateTime>, std::optional<QDateTime>>
ExportTab::_plageVentes(const QString &cle, const QDateTime &maintenant) {
    // For "mois" and "annee", the start is the first day of the month or year at 00:00 and the end
    // is `maintenant` itself.
    const QDate jour = maintenant.date();
    if (cle == u"mois"_s)
        return {QDateTime(QDate(jour.year(), jour.month(), 1), QTime(0, 0)), maintenant};
    if (cle == u"precedent"_s) {
        // The first day of the current month minus one month. From January this lands on December
        // of the year before; the end is that first day plus daysInMonth − 1, at 23:59:59.
        const QDate debut = QDate(jour.year(), jour.month(), 1).addMonths(-1);
        return {QDateTime(debut, QTime(0, 0)),
                QDateTime(debut.addDays(debut.daysInMonth() - 1), QTime(23, 59, 59))};
    }
    if (cle == u"annee"_s)
        return {QDateTime(QDate(jour.year(), 1, 1), QTime(0, 0)), maintenant};
    // "tout" and any unknown key give two open ends, that is, every sale.
    return {std::nullopt, std::nullopt};
}

ExportTab::ExportTab(ExportService &service, InteractionsDonnees &interactions, QWidget *parent)
    : QWidget(parent), _service(service), _interactions(interactions) {
    setObjectName(u"ExportTab"_s);
    // The page column is built with 860 as a width for ElementsPage::installerPage.
    QVBoxLayout *col = ElementsPage::installerPage(this, 860);
    col->setSpacing(12);

    auto *tete = new QHBoxLayout;
    tete->addWidget(ElementsPage::icone(u"table_chart"_s, &AppTheme::primary, 24, this));
    tete->addWidget(gras(u"Export CSV"_s, this, 3));
    tete->addStretch(1);
    // Outlined, a lighter action than the exports: its icon in the accent it is outlined with
    // (in the primary, it vanished on the filled button the style sheet made of it).
    auto *ouvrir =
        new QPushButton(MaterialIcons::icone(u"folder_open"_s, MaterialIcons::Teinte::Accent, 18),
                        u"Ouvrir le dossier"_s, this);
    ouvrir->setObjectName(u"ouvrirDossier"_s);
    ouvrir->setProperty("variant", "outlined");
    ouvrir->setCursor(Qt::PointingHandCursor);
    connect(ouvrir, &QPushButton::clicked, this,
            [this] { _interactions.ouvrirDossier(_service.dossier()); });
    tete->addWidget(ouvrir);
    col->addLayout(tete);
    auto *info = new QLabel(u"Les fichiers sont enregistrés dans "_s +
                                ElementsDonnees::dossierAffiche(_service.dossier()) +
                                u" et s'ouvrent directement dans Excel."_s,
                            this);
    info->setObjectName(u"dossierExports"_s);
    info->setWordWrap(true);
    info->setProperty("role", "muted");
    col->addWidget(info);

    struct Carte {
        QString titre, description, cle, icone;
        QColor couleur;
        std::function<std::optional<QString>()> action;
    };
    // The card actions capture the service by pointer, which avoids capturing the whole tab,
    // except for sales, which also needs `this`.
    ExportService *s = &_service;
    const QList<Carte> cartes = {
        {u"Clients"_s, u"Liste complète : coordonnées, solde, historique achats"_s, u"clients"_s,
         u"people"_s, QColor(0x2E6DB4), [s] { return s->exporterClients(); }},
        {u"Fournisseurs"_s, u"Liste complète : coordonnées, solde crédit"_s, u"fournisseurs"_s,
         u"local_shipping"_s, QColor(0x8E44AD), [s] { return s->exporterFournisseurs(); }},
        {u"Stock — Produits"_s, u"Catalogue complet : prix, niveaux de stock, catégories"_s,
         u"stock"_s, u"inventory_2"_s, QColor(0x16A085), [s] { return s->exporterStock(); }},
        {u"Historique des ventes"_s, u"Ventes par période : date, client, montant, mode paiement"_s,
         u"ventes"_s, u"receipt_long"_s, QColor(0xD35400),
         [this, s] {
             // The range is read at click time, so the chip chosen last applies and "now" is the
             // moment of the export.
             const auto [debut, fin] = _plageVentes(_plage, QDateTime::currentDateTime());
             return s->exporterVentes(debut, fin);
         }},
        {u"Arrêts de caisse"_s, u"Historique complet des arrêts : espèces, mobile, écarts"_s,
         u"caisse"_s, u"point_of_sale"_s, QColor(0xC0392B),
         [s] { return s->exporterArretsCaisse(); }},
    };
    for (const Carte &c : cartes) {
        QFrame *carte = ElementsPage::carte(u"export_"_s + c.cle, false, this);
        auto *lc = new QVBoxLayout(carte);
        auto *ligne = new QHBoxLayout;
        ligne->addWidget(ElementsPage::icone(c.icone, c.couleur, 28, carte));
        auto *textes = new QVBoxLayout;
        textes->addWidget(gras(c.titre, carte));
        auto *d = new QLabel(c.description, carte);
        d->setProperty("role", "muted");
        d->setWordWrap(true);
        textes->addWidget(d);
        ligne->addLayout(textes, 1);
        auto *b = new BusyButton(u"Exporter"_s, MaterialIcons::icone(u"download"_s, Qt::white, 18),
                                 carte);
        b->setObjectName(u"exporter_"_s + c.cle);
        connect(b, &QPushButton::clicked, this,
                [this, cle = c.cle, action = c.action] { _exporter(cle, action); });
        // Stored by card key so that _exporter can find the button to set busy.
        _boutons.insert(c.cle, b);
        ligne->addWidget(b);
        lc->addLayout(ligne);
        if (c.cle == u"ventes"_s) {
            auto *periode = new QHBoxLayout;
            periode->addWidget(new QLabel(u"Période : "_s, carte));
            for (const auto &[cle, label] :
                 QList<std::pair<QString, QString>>{{u"mois"_s, u"Ce mois"_s},
                                                    {u"precedent"_s, u"Mois préc."_s},
                                                    {u"annee"_s, u"Cette année"_s},
                                                    {u"tout"_s, u"Tout"_s}}) {
                // The chip matching the initial "mois" starts chosen; each chip is kept in _chips
                // so that setPlage can restyle all of them.
                auto *chip = new ChoixIntervalle(label, cle == _plage, carte);
                chip->setObjectName(u"plage_"_s + cle);
                chip->setProperty("cle", cle);
                connect(chip, &QPushButton::clicked, this, [this, cle = cle] { setPlage(cle); });
                _chips << chip;
                periode->addWidget(chip);
            }
            periode->addStretch(1);
            lc->addLayout(periode);
        }
        col->addWidget(carte);
    }
    col->addStretch(1);
}

void ExportTab::setPlage(const QString &cle) {
    _plage = cle;
    // Every chip is restyled. A key that no chip has leaves none chosen, and _plageVentes then
    // treats it as "tout".
    for (ChoixIntervalle *c : std::as_const(_chips))
        c->setSelectionne(c->property("cle").toString() == cle);
}

void ExportTab::_exporter(const QString &cle,
                          const std::function<std::optional<QString>()> &action) {
    // A second click on the same card while its export is still marked as running is ignored;
    // other cards are not blocked.
    if (_enCours.contains(cle))
        return;
    _enCours.insert(cle);
    BusyButton *b = _boutons.value(cle);
    if (b)
        b->setBusy(true, u"Export…"_s);
    QPointer<ExportTab> moi(this);
    // The action runs synchronously here. The QPointer check after it stops any further step if
    // the tab was destroyed while it ran.
    const std::optional<QString> chemin = action();
    if (!moi)
        return;
    _enCours.remove(cle);
    if (b)
        b->setBusy(false);
    if (!chemin) {
        const QString raison = _service.dernierEchec();
        // The service's last failure is shown for 4 seconds, with a generic message when it is
        // empty.
        SnackBar::erreur(this, raison.isEmpty() ? u"Erreur lors de l'export"_s : raison, 4000);
        return;
    }
    SnackBar *barre =
        SnackBar::succes(this, u"Export réussi : "_s + FichierTile::_nomFichier(*chemin), 6000);
    barre->ajouterAction(u"Ouvrir le dossier"_s,
                         [this] { _interactions.ouvrirDossier(_service.dossier()); });
    barre->ajouterAction(u"Fermer"_s, [barre] { barre->hide(); });
}
