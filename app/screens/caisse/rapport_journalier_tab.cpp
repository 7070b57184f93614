/*
 * Implements the daily-report tab: a date bar with refresh, print and PDF buttons above a stacked
 * widget that shows a spinner, an error page or the report cards. Two separate loads feed it.
 * _charger reads the day's report from RapportJournalierService into _data, and _chargerStock
 * reads the stock check from CaisseService into _stock, _stockLu and _echecStock. Each load raises
 * its flag and calls rafraichir, then lowers the flag and calls rafraichir again; rafraichir
 * rebuilds every card from scratch. Printing and export both need _data and a successfully read
 * stock check, and both build the same RapportJournalierPdfArgs from the tab's current state.
 */
#include "rapport_journalier_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/config_impression.h"
#include "core/utils/formatters.h"
#include "core/utils/lecture.h"
#include "core/widgets/action_document.h"
#include "core/widgets/carte_section.h"
#include "core/widgets/dialog_choix_date.h"
#include "core/widgets/disposition_barre.h"
#include "core/widgets/indicateur_chargement.h"
#include "core/widgets/snack_bar.h"
#include "platform/platform_registry.h"
#include "platform/url_launcher.h"
#include "screens/caisse/rapport_journalier_pdf.h"
#include "screens/caisse/tableau_bordure.h"
#include "services/acces/auth_service.h"
#include "services/caisse/caisse_service.h"
#include "services/caisse/rapport_journalier_service.h"
#include "services/parametres/parametres_service.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// These are the indices of the stacked pages. The constructor inserts the pages in this order, so
// the enum and the insertions must stay aligned.
enum Page { PageChargement, PageErreur, PageRapport };

const Qt::Alignment G = Qt::AlignLeft;
const Qt::Alignment C = Qt::AlignHCenter;
const Qt::Alignment D = Qt::AlignRight;

QString m(double v) {
    return Formatters::montant(v);
}
QString q(double v) {
    return Formatters::quantite(v);
}

// A centred, muted placeholder label used for an empty section.
QLabel *vide(const QString &texte) {
    auto *l = new QLabel(texte);
    l->setObjectName(u"videSection"_s);
    l->setAlignment(Qt::AlignCenter);
    l->setProperty("role", "muted");
    l->setContentsMargins(0, 8, 0, 8);
    return l;
}

QLabel *sousTitre(const QString &texte) {
    auto *l = new QLabel(texte);
    l->setProperty("role", "muted");
    l->setStyleSheet(u"font-weight: 600; font-size: 9pt;"_s);
    return l;
}

} // namespace

// _date starts at the current moment, and the services are only ever asked for its date part.
RapportJournalierTab::RapportJournalierTab(RapportJournalierService &service, CaisseService &caisse,
                                           ParametresService &parametres, const AuthService &auth,
                                           QWidget *parent)
    : QWidget(parent), _service(service), _caisseService(caisse), _parametres(parametres),
      _auth(auth), _date(QDateTime::currentDateTime()) {
    setObjectName(u"RapportJournalierTab"_s);
    _document = new ActionDocument(this);
    // choisirDate and dossierRapports are replaceable callables. The default choisirDate opens the
    // date dialog, bounded by a fixed earliest date and today. The default dossierRapports returns
    // a Rapports folder under the user's documents location.
    choisirDate = [this](const QDate &initial) {
        return DialogChoixDate::demander(this, initial, QDate(2020, 1, 1), QDate::currentDate());
    };
    dossierRapports = [] {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
               u"/KORVANEL/Rapports"_s;
    };

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    _barre = new QWidget;
    _barre->setObjectName(u"barreRapport"_s);
    auto *d = new DispositionBarre(_barre, 8);
    d->setContentsMargins(12, 10, 12, 10);
    d->setHauteurControles(34);
    auto *calendrier = new QLabel;
    SuiviTheme::image(calendrier, [](const AppTheme &t) {
        return MaterialIcons::pixmap(u"calendar_today"_s, t.accent, 20);
    });
    _boutonDate = new QPushButton(
        MaterialIcons::icone(u"arrow_drop_down"_s, MaterialIcons::Teinte::Texte, 20), QString());
    _boutonDate->setObjectName(u"choixDate"_s);
    // The right-to-left direction places the drop-down arrow icon after the date text.
    _boutonDate->setLayoutDirection(Qt::RightToLeft);
    _boutonDate->setProperty("variant", "text");
    _boutonDate->setStyleSheet(u"font-weight: 600; font-size: 12pt;"_s);
    connect(_boutonDate, &QPushButton::clicked, this, &RapportJournalierTab::_choisirDate);
    auto *actualiser = new QToolButton;
    actualiser->setObjectName(u"actualiser"_s);
    actualiser->setIcon(MaterialIcons::icone(u"refresh"_s, MaterialIcons::Teinte::Accent, 22));
    actualiser->setToolTip(u"Actualiser"_s);
    actualiser->setAutoRaise(true);
    // Refresh reloads the report first and then the stock check.
    connect(actualiser, &QToolButton::clicked, this, [this] {
        _charger();
        _chargerStock();
    });
    _imprimer = new QPushButton(MaterialIcons::icone(u"print"_s, MaterialIcons::Teinte::Accent, 18),
                                u"Imprimer"_s);
    _imprimer->setObjectName(u"imprimer"_s);
    _imprimer->setProperty("variant", "outlined");
    connect(_imprimer, &QPushButton::clicked, this, &RapportJournalierTab::_imprimerPdf);
    _pdf = new QPushButton(
        MaterialIcons::icone(u"picture_as_pdf"_s, MaterialIcons::Teinte::SurPrimaire, 18),
        u"Générer PDF"_s);
    _pdf->setObjectName(u"genererPdf"_s);
    // The path that _exporterPdf returns is discarded on a click.
    connect(_pdf, &QPushButton::clicked, this, [this] { _exporterPdf(); });
    d->ajouterGauche(calendrier);
    d->ajouterGauche(_boutonDate);
    d->ajouterGauche(actualiser);
    d->ajouterDroite(_imprimer);
    d->ajouterDroite(_pdf);
    racine->addWidget(_barre);

    _pile = new QStackedWidget;
    _pile->insertWidget(PageChargement, new IndicateurChargement);
    auto *erreur = new QWidget;
    auto *ve = new QVBoxLayout(erreur);
    ve->addStretch();
    auto *icone = new QLabel;
    icone->setAlignment(Qt::AlignCenter);
    SuiviTheme::image(icone, [=](const AppTheme &t) {
        return MaterialIcons::pixmap(u"error_outline"_s, t.error, 48);
    });
    auto *texte = new QLabel(u"Impossible de charger les données"_s);
    texte->setObjectName(u"erreurChargement"_s);
    texte->setAlignment(Qt::AlignCenter);
    auto *reessayer = new QPushButton(
        MaterialIcons::icone(u"refresh"_s, MaterialIcons::Teinte::Accent, 18), u"Réessayer"_s);
    reessayer->setObjectName(u"reessayer"_s);
    reessayer->setProperty("variant", "outlined");
    // The stock check failed with the report when the server was lost: both are read again.
    connect(reessayer, &QPushButton::clicked, this, [this] {
        _charger();
        _chargerStock();
    });
    ve->addWidget(icone);
    ve->addWidget(texte);
    ve->addWidget(reessayer, 0, Qt::AlignHCenter);
    ve->addStretch();
    _pile->insertWidget(PageErreur, erreur);

    auto *defile = new QScrollArea;
    defile->setObjectName(u"defileRapport"_s);
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    _contenuRapport = new QWidget;
    auto *hf = new QHBoxLayout(_contenuRapport);
    // The report takes the card's whole width: at 1366 px its nine customer columns show
    // names and amounts whole.
    auto *colonne = new QWidget;
    // _sections holds the cards; remplirSections empties it and fills it again on every refresh.
    _sections = new QVBoxLayout(colonne);
    _sections->setContentsMargins(8, 12, 8, 16);
    _sections->setSpacing(14);
    hf->addWidget(colonne);
    defile->setWidget(_contenuRapport);
    _pile->insertWidget(PageRapport, defile);
    racine->addWidget(_pile, 1);

    // The first display is the spinner, until the first load ends.
    _loading = true;
    _loadingStock = true;
    rafraichir();
    // Both loads start together once the page is shown; each applies its own result.
    QTimer::singleShot(0, this, [this] {
        _charger();
        _chargerStock();
    });
}

// _data takes the service's result as it comes. If the result holds no value, rafraichir shows the
// error page.
void RapportJournalierTab::_charger() {
    _loading = true;
    rafraichir();
    const auto r = _service.getRapport(_date.date());
    _data = r;
    _loading = false;
    rafraichir();
}

void RapportJournalierTab::_chargerStock() {
    _loadingStock = true;
    rafraichir();
    // _stockLu records whether the read succeeded, and _echecStock keeps lu.message. The message
    // is shown by sectionVerifStock when no line is loaded, and by stockPret.
    const auto lu = _caisseService.getRapportStockJournalier();
    _stock = lu.ouVide();
    _stockLu = lu.ok();
    _echecStock = lu.message;
    _loadingStock = false;
    rafraichir();
}

// The same date does nothing. A new date reloads only the report; the stock check is left as it
// was.
void RapportJournalierTab::setDate(const QDateTime &date) {
    if (date == _date)
        return;
    _date = date;
    _charger();
}

void RapportJournalierTab::_choisirDate() {
    // A cancelled dialog returns no date and nothing changes. A picked day is taken at the start
    // of that day.
    if (const auto j = choisirDate(_date.date()))
        setDate(j->startOfDay());
}

void RapportJournalierTab::rafraichir() {
    _boutonDate->setText(_date.toString(u"dd/MM/yyyy"_s));
    // The print and PDF buttons are shown only while a report is loaded.
    _imprimer->setVisible(_data.has_value());
    _pdf->setVisible(_data.has_value());
    // Loading takes priority; otherwise a missing report means the error page. The stock flags
    // never choose the page, they only change the stock card.
    _pile->setCurrentIndex(_loading ? PageChargement : !_data ? PageErreur : PageRapport);
    // The cards are rebuilt on every call that has a loaded report, including both steps of a
    // stock load.
    if (!_loading && _data)
        remplirSections();
}

CarteSection *RapportJournalierTab::carte(const QString &titre, const QString &icone,
                                          CouleurTheme accent, const QString &resume) {
    // The card is added to the sections layout and recorded in _cartes; remplirSections clears
    // both.
    auto *c = new CarteSection(titre, icone, std::move(accent));
    c->setResume(resume);
    _sections->addWidget(c);
    _cartes.append(c);
    return c;
}

void RapportJournalierTab::remplirSections() {
    // Every item is taken out and its widget deleted. The trailing stretch has no widget, so only
    // its item is deleted.
    while (QLayoutItem *item = _sections->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _cartes.clear();
    sectionBoissons();
    sectionClients();
    sectionEmballagesVendus();
    sectionCredits();
    sectionVerifStock();
    // The stretch goes last so the cards stay packed at the top.
    _sections->addStretch();
}

// Each section dereferences _data, so it must run only through remplirSections, which rafraichir
// calls only when a report is loaded.
void RapportJournalierTab::sectionBoissons() {
    const RapportJournalierData &d = *_data;
    CarteSection *c =
        carte(u"BOISSONS VENDUES"_s, u"local_drink"_s, &AppTheme::accent,
              u"%1 produit(s) — Total : %2"_s.arg(d.produits.size()).arg(m(d.totalBoissons())));
    if (d.produits.isEmpty()) {
        c->contenu()->addWidget(vide(u"Aucune vente de boissons ce jour"_s));
        return;
    }
    QList<QStringList> lignes;
    for (const LigneProduitVendu &p : d.produits)
        lignes.append(
            {p.nom, q(p.qte), q(p.qteRendue), q(p.qteRestante()), m(p.prixUnitaire), m(p.montant)});
    // These are the same columns as the PDF's drinks table, but amounts are formatted with
    // Formatters::montant rather than nombre.
    c->contenu()->addWidget(new TableauBordure({G, C, C, C, D, D},
                                               {u"Produit"_s, u"Qté livrée"_s, u"Qté rendue"_s,
                                                u"Restants"_s, u"Prix unit."_s, u"Montant"_s},
                                               lignes,
                                               {u"TOTAL"_s, {}, {}, {}, {}, m(d.totalBoissons())}));
}

void RapportJournalierTab::sectionClients() {
    const RapportJournalierData &d = *_data;
    CarteSection *c =
        carte(u"CLIENTS DU JOUR"_s, u"people"_s, QColor(0x2E, 0x7D, 0x32),
              u"%1 client(s) — %2 vente(s)"_s.arg(d.clients.size()).arg(d.nbFolios()));
    if (d.clients.isEmpty()) {
        c->contenu()->addWidget(vide(u"Aucune vente ce jour"_s));
        return;
    }
    QList<QStringList> lignes;
    for (const LigneClientJour &cl : d.clients) {
        const QStringList entete{cl.clientNom, QString::number(cl.nbVentes), m(cl.totalAchats),
                                 m(cl.totalPaye), cl.impaye() > 0 ? m(cl.impaye()) : u"-"_s};
        if (cl.emballages.isEmpty()) {
            // With no packaging, four dashes fill the packaging columns.
            lignes.append(entete + QStringList{u"-"_s, u"-"_s, u"-"_s, u"-"_s});
            continue;
        }
        for (int i = 0; i < cl.emballages.size(); ++i) {
            const LigneEmballageClient &e = cl.emballages[i];
            // Rows after a customer's first packaging leave the five customer cells empty. For
            // example, two packagings give the full customer row, then one row with only packaging
            // cells.
            lignes.append(
                (i == 0 ? entete : QStringList{{}, {}, {}, {}, {}}) +
                QStringList{e.emballageNom, q(e.qteLivree), q(e.qteRendue), q(e.qteRestante())});
        }
    }
    c->contenu()->addWidget(
        new TableauBordure({G, C, D, D, D, G, C, C, C},
                           {u"Client"_s, u"Ventes"_s, u"Achats"_s, u"Payé"_s, u"Impayé"_s,
                            u"Emballage"_s, u"Livrés"_s, u"Rendus"_s, u"Restants"_s},
                           lignes));
}

void RapportJournalierTab::sectionEmballagesVendus() {
    const RapportJournalierData &d = *_data;
    CarteSection *c =
        carte(u"VENTES D'EMBALLAGES"_s, u"inventory_2"_s, QColor(0x6A, 0x1B, 0x9A),
              u"%1 vente(s) — Total : %2"_s.arg(d.nbVentesEmb()).arg(m(d.totalEmb())));
    // The card shows its placeholder only when both lists are empty; either sub-table can appear
    // alone.
    if (d.emballagesVendus.isEmpty() && d.modesEmballage.isEmpty()) {
        c->contenu()->addWidget(vide(u"Aucune vente d'emballages ce jour"_s));
        return;
    }
    if (!d.emballagesVendus.isEmpty()) {
        QList<QStringList> lignes;
        for (const LigneEmballageVendu &e : d.emballagesVendus)
            lignes.append({e.nom, q(e.qte), m(e.montant)});
        c->contenu()->addWidget(sousTitre(u"Détail par emballage"_s));
        c->contenu()->addWidget(new TableauBordure({G, C, D},
                                                   {u"Emballage"_s, u"Qté vendue"_s, u"Montant"_s},
                                                   lignes, {u"TOTAL"_s, {}, m(d.totalEmb())}));
    }
    if (!d.modesEmballage.isEmpty()) {
        QList<QStringList> lignes;
        for (const LigneModeVenteEmb &mo : d.modesEmballage)
            lignes.append({libelleModeVenteEmballage(mo.modePaiement), QString::number(mo.nb),
                           m(mo.total), m(mo.paye), mo.impaye > 0 ? m(mo.impaye) : u"-"_s});
        c->contenu()->addWidget(sousTitre(u"Par mode de paiement"_s));
        c->contenu()->addWidget(new TableauBordure(
            {G, C, D, D, D}, {u"Mode"_s, u"Nb"_s, u"Total"_s, u"Payé"_s, u"Impayé"_s}, lignes));
    }
}

void RapportJournalierTab::sectionCredits() {
    const RapportJournalierData &d = *_data;
    // The card total adds drink and packaging credits. The entry count is one per drink credit
    // line, plus one in total for packaging if any mode has an unpaid amount. For example, 3
    // credit lines and two unpaid modes give 4 entries.
    const double t = d.totalCreditsBoissons() + d.totalCreditsEmb();
    bool creditEmb = false;
    for (const LigneModeVenteEmb &mo : d.modesEmballage)
        creditEmb = creditEmb || mo.impaye > 0;
    const int entrees = int(d.credits.size()) + (creditEmb ? 1 : 0);
    CarteSection *c = carte(u"CRÉDITS DU JOUR"_s, u"credit_card"_s, &AppTheme::error,
                            t > 0 ? u"%1 entrée(s) — Total impayé : %2"_s.arg(entrees).arg(m(t))
                                  : u"Aucun crédit ce jour"_s);
    // Nothing is listed when the combined total is zero or less, whatever the lines hold.
    if (t <= 0) {
        c->contenu()->addWidget(vide(u"Aucun crédit accordé ce jour"_s));
        return;
    }
    if (!d.credits.isEmpty()) {
        QList<QStringList> lignes;
        for (const LigneCreditJour &cr : d.credits)
            lignes.append({cr.clientNom, m(cr.montantTotal), m(cr.montantPaye), m(cr.impaye())});
        c->contenu()->addWidget(sousTitre(u"Crédits boissons"_s));
        c->contenu()->addWidget(new TableauBordure(
            {G, D, D, D}, {u"Client"_s, u"Total achat"_s, u"Payé"_s, u"Impayé"_s}, lignes,
            {u"TOTAL"_s, {}, {}, m(d.totalCreditsBoissons())}));
    }
    // The packaging sub-table lists only the modes with an unpaid amount above zero.
    if (d.totalCreditsEmb() > 0) {
        QList<QStringList> lignes;
        for (const LigneModeVenteEmb &mo : d.modesEmballage)
            if (mo.impaye > 0)
                lignes.append({libelleModeVenteEmballage(mo.modePaiement), QString::number(mo.nb),
                               m(mo.total), m(mo.impaye)});
        c->contenu()->addWidget(sousTitre(u"Crédits emballages"_s));
        c->contenu()->addWidget(new TableauBordure(
            {G, C, D, D}, {u"Mode"_s, u"Nb"_s, u"Total"_s, u"Impayé"_s}, lignes));
    }
}

void RapportJournalierTab::sectionVerifStock() {
    // The summary reads as a loading text while loading, the product count after a successful
    // read, and no count after a failure.
    CarteSection *c =
        carte(u"VÉRIFICATION STOCK"_s, u"fact_check"_s, QColor(0x00, 0x83, 0x8F),
              _loadingStock ? u"Chargement…"_s
              : _stockLu    ? u"Depuis le dernier arrêt — %1 produit(s)"_s.arg(_stock.size())
                            : u"Depuis le dernier arrêt"_s);
    if (_loadingStock) {
        auto *b = new QProgressBar;
        // A range of 0 to 0 turns the QProgressBar into a busy indicator with no fixed end.
        b->setRange(0, 0);
        b->setTextVisible(false);
        b->setFixedWidth(120);
        c->contenu()->addWidget(b, 0, Qt::AlignHCenter);
        return;
    }
    if (_stock.isEmpty()) {
        // An empty list shows a placeholder that Lecture::vide builds from the read's failure
        // message and the no-active-product text.
        c->contenu()->addWidget(vide(Lecture::vide(_echecStock, u"Aucun produit actif"_s)));
        return;
    }
    QList<QStringList> lignes;
    for (const RapportStockLigne &l : _stock)
        lignes.append({l.nom, l.stockArret ? q(*l.stockArret) : u"-"_s, q(l.entrees), q(l.vendus),
                       q(l.defectueux), q(l.stockActuel)});
    c->contenu()->addWidget(
        new TableauBordure({G, C, C, C, C, C},
                           {u"Boisson"_s, u"Stock initial"_s, u"Qté Entrée"_s, u"Qté Vendue"_s,
                            u"Qté Défectueux"_s, u"Stock Final"_s},
                           lignes, {}, {3, 1, 1, 1, 1, 1}));
}

// Copies the loaded report, the stock lines, the signed-in user's full name and the current time.
// Callers must check _data first, because it is dereferenced here.
RapportJournalierPdfArgs RapportJournalierTab::prepPdf(const ConfigCave &cave) const {
    RapportJournalierPdfArgs a;
    a.config = cave;
    a.data = *_data;
    a.stock = _stock;
    a.agent = _auth.userNomComplet();
    a.imprimeLe = QDateTime::currentDateTime();
    return a;
}

// The stock check is read again only if no read has succeeded yet. If it still fails, the message
// shows for five seconds and the call returns false.
bool RapportJournalierTab::stockPret() {
    if (!_stockLu)
        _chargerStock();
    if (!_stockLu)
        SnackBar::erreur(this, _echecStock, 5000);
    return _stockLu;
}

void RapportJournalierTab::_imprimerPdf() {
    // Nothing prints without both a report and a stock check.
    if (!_data || !stockPret())
        return;
    // When ConfigImpression::lue returns no config, printing stops here.
    if (const std::optional<ConfigCave> cave =
            ConfigImpression::lue(this, _parametres.lireConfig()))
        _document->imprimer(documentPdf(*cave));
}

DocumentImprimable RapportJournalierTab::documentPdf(const ConfigCave &cave) const {
    const RapportJournalierPdfArgs args = prepPdf(cave);
    DocumentImprimable doc;
    doc.titre = u"Rapport journalier"_s;
    doc.nomFichier = u"Rapport_"_s + _date.toString(u"dd-MM-yyyy"_s);
    doc.format = args.config.formatFacture == u"A5"_s ? u"A5"_s : u"A4"_s;
    // The args are captured by value now, so the preview renders the report as it stood at this
    // moment. The format and flag the preview passes in are ignored.
    doc.construire = [args](const QString &, bool) { return construireRapportJournalierPdf(args); };
    // Its layout belongs to the shop's page format.
    doc.apercu.choixFormat = false;
    doc.apercu.choixOrientation = false;
    return doc;
}

// Returns the saved file's path, or an empty string when nothing was saved.
QString RapportJournalierTab::_exporterPdf() {
    if (!_data || !stockPret())
        return QString();
    const std::optional<ConfigCave> cave = ConfigImpression::lue(this, _parametres.lireConfig());
    if (!cave)
        return QString();
    const QByteArray pdf = construireRapportJournalierPdf(prepPdf(*cave));
    const QString dossier = dossierRapports();
    // The file is named after the report's day, so exporting the same day again replaces the
    // earlier file.
    const QString chemin =
        QDir(dossier).filePath(u"Rapport_"_s + _date.toString(u"dd-MM-yyyy"_s) + u".pdf"_s);
    QSaveFile fichier(chemin);
    // Each step runs only if the one before it succeeded. An empty PDF, a folder that cannot be
    // created, a failed open, a short write or a failed commit all lead to the error message.
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves any earlier file in place.
    const bool ecrit = !pdf.isEmpty() && QDir().mkpath(dossier) &&
                       fichier.open(QIODevice::WriteOnly) && fichier.write(pdf) == pdf.size() &&
                       fichier.commit();
    if (!ecrit) {
        SnackBar::erreur(this,
                         u"Impossible d'enregistrer le rapport dans "_s +
                             QDir::toNativeSeparators(dossier) + u"."_s,
                         5000);
        return QString();
    }
    // The saved PDF is opened only when the platform provides a URL launcher; the success message
    // shows either way.
    if (UrlLauncher *lanceur = PlatformRegistry::instance().urlLauncher())
        lanceur->openUrl(QUrl::fromLocalFile(chemin));
    SnackBar::succes(this, u"Fichier enregistré : "_s + QDir::toNativeSeparators(chemin), 5000);
    return chemin;
}
