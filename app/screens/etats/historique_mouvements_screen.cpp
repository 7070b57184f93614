/*
 * Lists customers with their balances on the left, narrowed by a search that reads after a pause
 * in typing, and shows on the right the selected customer's movements (sales, payments, returns)
 * over a date range and type, with totals, a packaging-owed dialog and a PDF print. The
 * constructor builds both panels, draws the empty movement side, then reads customers; clicking a
 * row stores that customer and reads its movements. Each customer read looks the selected customer
 * up again by id, and `_soldeLu` records whether its balance comes from that read.
 * `afficherMouvements` redraws the whole right side from `_clientSelectionne`, `_mouvements` and
 * the two failure messages, so every reload ends by calling it.
 */
#include "screens/etats/historique_mouvements_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/config_impression.h"
#include "core/utils/formatters.h"
#include "core/utils/lecture.h"
#include "core/utils/repris_par_id.h"
#include "core/widgets/action_document.h"
#include "core/widgets/barre_filtres.h"
#include "core/widgets/bouton_date.h"
#include "core/widgets/dialog_cadre.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/table_liste.h"
#include "core/widgets/teinte_cellule.h"
#include "core/widgets/titre_ecran.h"
#include "screens/etats/mouvements_client_pdf.h"
#include "services/parametres/parametres_service.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Any type other than "vente" or "versement", including an empty or unknown one, is labelled
// "Retour".
QString typeBadge(const QString &type) {
    if (type == u"vente"_s)
        return u"Vente"_s;
    if (type == u"versement"_s)
        return u"Versement"_s;
    return u"Retour"_s;
}

// Falls back to the warning colour for the same types that typeBadge labels "Retour", so a badge's
// text and colour stay paired.
CouleurTheme couleurBadge(const QString &type) {
    if (type == u"vente"_s)
        return &AppTheme::accent;
    if (type == u"versement"_s)
        return &AppTheme::success;
    return &AppTheme::warning;
}

// Only a balance above zero takes the error colour; zero and negative balances take the success
// colour.
QColor couleurSolde(double solde) {
    return solde > 0.0 ? AppTheme::current().error : AppTheme::current().success;
}

// Whole values get no decimals and others two, in French notation: 3 gives "3", 2.5 gives "2,50".
QString quantite(double q) {
    return QLocale(QLocale::French, QLocale::France).toString(q, 'f', q == qRound(q) ? 0 : 2);
}

// A footer figure: a small caption (returned) over its amount (`valeur`).
QLabel *figure(const QString &libelle, QLabel *&valeur, const CouleurTheme &couleur) {
    // The amount label is created here and handed back through `valeur`; the caller must add the
    // returned caption and then that label to its own layout.
    valeur = new QLabel;
    SuiviTheme::feuille(valeur, [couleur](const AppTheme &t) {
        return u"color: %1; font-weight: bold; font-size: 14px;"_s.arg(
            Contraste::encre(t, couleur(t)).name());
    });
    valeur->setAlignment(Qt::AlignRight);
    auto *titre = new QLabel(libelle);
    SuiviTheme::feuille(titre, [](const AppTheme &t) {
        return u"color: %1; font-size: 11px;"_s.arg(t.textMuted.name());
    });
    titre->setAlignment(Qt::AlignRight);
    return titre;
}

} // namespace

// The default period ends now and starts 2592000 seconds earlier, that is 30 × 86400, thirty days
// back. `montrerEmballages` is the hook `_afficherEmballagesDus` goes through; by default it opens
// dialogEmballages.
HistoriqueMouvementsScreen::HistoriqueMouvementsScreen(const ServicesPartages &services,
                                                       QWidget *parent)
    : QWidget(parent), _services(services), _service(services.historiqueMouvements),
      _debut(QDateTime::currentDateTime().addSecs(-2592000)), _fin(QDateTime::currentDateTime()) {
    montrerEmballages = [this](const QString &titre, const QList<EmballageDuClient> &liste,
                               const QString &echec) { dialogEmballages(titre, liste, echec); };
    _document = new ActionDocument(this);
    // Single-shot and restarted on each keystroke, so a search is read once, 400 ms after the last
    // change.
    _debounce = new QTimer(this);
    _debounce->setSingleShot(true);
    _debounce->setInterval(400);
    connect(_debounce, &QTimer::timeout, this, &HistoriqueMouvementsScreen::_chargerClients);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *titre = new TitreEcran(u"Historique des mouvements client"_s);
    titre->setObjectName(u"titreMouvementsClient"_s);
    v->addWidget(titre);
    auto *corps = new QHBoxLayout;
    corps->setContentsMargins(0, 0, 0, 0);
    corps->setSpacing(0);
    _panneauClients = construirePanneauClients();
    corps->addWidget(_panneauClients);
    corps->addWidget(construirePanneauMouvements(), 1);
    v->addLayout(corps, 1);
    // Needs both panels built first, since it writes the date buttons, the stack and the footer;
    // it shows "Selectionnez un client" until a customer is picked.
    afficherMouvements();
    _chargerClients();
}

QWidget *HistoriqueMouvementsScreen::construirePanneauClients() {
    auto *panneau = new QFrame;
    panneau->setObjectName(u"panneauClients"_s);
    SuiviTheme::feuille(panneau, [=](const AppTheme &t) {
        return u"QFrame#panneauClients { border-right: 1px solid %1; }"_s.arg(t.border.name());
    });
    auto *v = new QVBoxLayout(panneau);
    v->setContentsMargins(8, 8, 8, 8);
    _recherche = new QLineEdit;
    _recherche->setObjectName(u"rechercheClient"_s);
    _recherche->setPlaceholderText(u"Rechercher un client..."_s);
    _recherche->setClearButtonEnabled(true);
    // Only restarts the timer; the read itself happens in _chargerClients on timeout.
    connect(_recherche, &QLineEdit::textChanged, this, [this] { _debounce->start(); });
    v->addWidget(_recherche);
    _tableClients = new QTableWidget(0, 2);
    _tableClients->setObjectName(u"tableClients"_s);
    _tableClients->setHorizontalHeaderLabels({u"Client"_s, u"Ardoise"_s});
    _tableClients->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    _tableClients->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    _tableClients->verticalHeader()->hide();
    _tableClients->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tableClients->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tableClients->setSelectionMode(QAbstractItemView::SingleSelection);
    _tableClients->setWordWrap(false);
    _tableClients->setTextElideMode(Qt::ElideRight);
    // Name and phone stacked need room off the row lines and the list's border.
    _tableClients->setStyleSheet(u"QTableView::item { padding: 4px 8px; }"_s);
    // Table rows follow the order of `_clients`, so the row index picks the customer; an index
    // outside that list is ignored.
    connect(_tableClients, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (row >= 0 && row < _clients.size())
            _selectionnerClient(_clients[row]);
    });
    v->addWidget(_tableClients, 1);
    _aucunClient = new QLabel(u"Aucun client"_s);
    _aucunClient->setObjectName(u"aucunClient"_s);
    _aucunClient->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_aucunClient,
                        [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.textMuted.name()); });
    v->addWidget(_aucunClient);
    return panneau;
}

QWidget *HistoriqueMouvementsScreen::construirePanneauMouvements() {
    auto *panneau = new QWidget;
    auto *v = new QVBoxLayout(panneau);
    v->setContentsMargins(10, 8, 10, 8);
    auto *filtres = new BarreFiltres;
    // The panel's own margins already frame the bar.
    filtres->layout()->setContentsMargins(0, 0, 0, 6);
    _du = filtres->ajouterDate(u"Du"_s, u"du"_s);
    _au = filtres->ajouterDate(u"Au"_s, u"au"_s);
    // The data values are the type strings that typeBadge and couleurBadge test and that are
    // passed to getMouvements.
    _type = filtres->ajouterChoix(u"Type"_s, u"typeFiltre"_s,
                                  {{u"Tous"_s, u"tous"_s},
                                   {u"Ventes"_s, u"vente"_s},
                                   {u"Versements"_s, u"versement"_s},
                                   {u"Retours"_s, u"retour"_s}});
    auto *actualiser = filtres->ajouterBouton(u"refresh"_s, u"Actualiser"_s, u"actualiser"_s);
    _imprimer = filtres->ajouterBouton(u"print"_s, u"Imprimer"_s, u"imprimer"_s);
    v->addWidget(filtres);

    _infoClient = new QWidget;
    auto *info = new QHBoxLayout(_infoClient);
    info->setContentsMargins(0, 0, 0, 0);
    info->addStretch();
    auto *icone = new QLabel;
    SuiviTheme::image(icone, [=](const AppTheme &t) {
        return MaterialIcons::icone(u"person"_s, t.accent, 18).pixmap(18, 18);
    });
    info->addWidget(icone);
    _nomClient = new QLabel;
    _nomClient->setObjectName(u"nomClient"_s);
    _nomClient->setStyleSheet(u"font-weight: bold;"_s);
    info->addWidget(_nomClient);
    _ardoise = new QPushButton;
    _ardoise->setObjectName(u"chipArdoise"_s);
    _ardoise->setFlat(true);
    info->addWidget(_ardoise);
    _consigne =
        new QPushButton(MaterialIcons::icone(u"info"_s, MaterialIcons::Teinte::Accent, 14), {});
    _consigne->setObjectName(u"chipConsigne"_s);
    // Right-to-left direction puts the info icon after the text.
    _consigne->setLayoutDirection(Qt::RightToLeft);
    _consigne->setCursor(Qt::PointingHandCursor);
    SuiviTheme::feuille(_consigne, [=](const AppTheme &t) {
        return u"QPushButton { color: %1; border: 1px solid %1; border-radius: 10px; "
               "padding: 2px 8px; background: transparent; }"_s.arg(t.accent.name());
    });
    info->addWidget(_consigne);
    v->addWidget(_infoClient);

    // Page 0 holds the message and page 1 the movement table; afficherMouvements chooses which one
    // shows.
    _pile = new QStackedWidget;
    _messageMouvements = new QLabel;
    _messageMouvements->setObjectName(u"messageMouvements"_s);
    _messageMouvements->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_messageMouvements, [=](const AppTheme &t) {
        return u"color: %1; font-size: 14px;"_s.arg(t.textMuted.name());
    });
    _pile->addWidget(_messageMouvements);
    _tableMouvements = new TableListe(
        {u"Date et heure"_s, u"Type"_s, u"Description"_s, u"Commande"_s, u"Versement"_s},
        {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter,
         Qt::AlignRight | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter});
    _tableMouvements->setObjectName(u"tableMouvements"_s);
    // Small bases: each column grows to its texts, the description taking what is left.
    _tableMouvements->setLargeurs({130, 80, 260, 100, 100, 0});
    _tableMouvements->setColumnHidden(5, true);
    _pile->addWidget(_tableMouvements);
    v->addWidget(_pile, 1);

    auto *pied = new QHBoxLayout;
    _nbMouvements = new QLabel;
    _nbMouvements->setObjectName(u"nbMouvements"_s);
    pied->addWidget(_nbMouvements);
    pied->addStretch();
    auto *blocCommande = new QVBoxLayout;
    // figure returns the caption and fills `_totalCommandeLabel`, which is added right below it.
    blocCommande->addWidget(figure(u"Total Commande"_s, _totalCommandeLabel, &AppTheme::error));
    blocCommande->addWidget(_totalCommandeLabel);
    pied->addLayout(blocCommande);
    pied->addSpacing(24);
    auto *blocVerse = new QVBoxLayout;
    blocVerse->addWidget(figure(u"Total Versement"_s, _totalVerseLabel, &AppTheme::success));
    blocVerse->addWidget(_totalVerseLabel);
    pied->addLayout(blocVerse);
    // The value labels only exist once figure has run, so their object names are set here.
    _totalCommandeLabel->setObjectName(u"totalCommande"_s);
    _totalVerseLabel->setObjectName(u"totalVersement"_s);
    v->addLayout(pied);

    connect(_du, &QPushButton::clicked, this, [this] { choisirDate(true); });
    connect(_au, &QPushButton::clicked, this, [this] { choisirDate(false); });
    // `activated` fires on a user choice only; an item without data counts as "tous".
    connect(_type, &QComboBox::activated, this, [this] {
        _typeFiltre = _type->currentData().toString();
        if (_typeFiltre.isEmpty())
            _typeFiltre = u"tous"_s;
        _chargerMouvements();
    });
    connect(actualiser, &QPushButton::clicked, this,
            &HistoriqueMouvementsScreen::_chargerMouvements);
    connect(_imprimer, &QPushButton::clicked, this,
            &HistoriqueMouvementsScreen::_imprimerMouvements);
    connect(_consigne, &QPushButton::clicked, this,
            &HistoriqueMouvementsScreen::_afficherEmballagesDus);
    return panneau;
}

void HistoriqueMouvementsScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // 300 pixels up to 1200 available, then in proportion.
    _panneauClients->setFixedWidth(width() <= 1200 ? 300 : 300 * width() / 1200);
}

void HistoriqueMouvementsScreen::_chargerClients() {
    // Stopped so a direct call, from the constructor or relire, is not followed by a second read
    // when a pending timeout fires.
    _debounce->stop();
    const auto lus = _service->getClients(_recherche->text());
    // On failure the list is empty and `message` carries the failure text used by the empty states
    // and figures.
    _clients = lus.ouVide();
    _echecClients = lus.message;
    // The selected customer's figures are this read's: unknown when it failed or no longer
    // holds the customer (a search that leaves it out).
    if (_clientSelectionne) {
        // When found, the stored copy is replaced to take the fresh balance and deposit; when not
        // found the old copy stays selected but `_soldeLu` turns false, so its figures show a
        // dash.
        const std::optional<ClientSolde> lu = reprisParId(_clients, _clientSelectionne);
        _soldeLu = lu.has_value();
        if (lu)
            _clientSelectionne = lu;
    }
    // With a customer selected only its info chips are redrawn and its movements are left as they
    // were; otherwise the footer is redrawn against this read's failure.
    afficherClients();
    if (_clientSelectionne)
        afficherInfoClient();
    else
        afficherMouvements();
}

void HistoriqueMouvementsScreen::afficherClients() {
    // Every cell is recreated on each redraw; the selected customer's name is set in bold and its
    // row reselected.
    _tableClients->setRowCount(int(_clients.size()));
    for (int i = 0; i < _clients.size(); ++i) {
        const ClientSolde &c = _clients[i];
        const bool choisi = _clientSelectionne && _clientSelectionne->id == c.id;
        auto *nom =
            new QTableWidgetItem(c.telephone.isEmpty() ? c.nom : c.nom + u"\n"_s + c.telephone);
        QFont police = nom->font();
        police.setBold(choisi);
        nom->setFont(police);
        nom->setToolTip(c.nom);
        auto *solde = new QTableWidgetItem(Formatters::montant(c.solde));
        TeinteCellule::texte(solde, [s = c.solde](const AppTheme &) { return couleurSolde(s); });
        solde->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        _tableClients->setItem(i, 0, nom);
        _tableClients->setItem(i, 1, solde);
        if (choisi)
            _tableClients->selectRow(i);
    }
    _tableClients->resizeRowsToContents();
    _tableClients->setVisible(!_clients.isEmpty());
    // Shows the failure text when the read failed, otherwise "Aucun client"; the label is only
    // visible when the list is empty.
    EtatVide::afficher(_aucunClient, u"Aucun client"_s, _echecClients);
    _aucunClient->setVisible(_clients.isEmpty());
}

void HistoriqueMouvementsScreen::_selectionnerClient(const ClientSolde &client) {
    // Picked from the list as last read.
    _clientSelectionne = client;
    // The customer comes straight from the last read, so its balance is current.
    _soldeLu = true;
    afficherClients();
    _chargerMouvements();
}

void HistoriqueMouvementsScreen::setPeriode(const QDate &debut, const QDate &fin) {
    // Only the dates change; the time parts of the current bounds are kept, and getMouvements
    // receives only the dates.
    _debut = QDateTime(debut, _debut.time());
    _fin = QDateTime(fin, _fin.time());
    _chargerMouvements();
}

void HistoriqueMouvementsScreen::setTypeFiltre(const QString &type) {
    // An unknown type makes findData return -1, which qMax turns into the first item, while
    // `_typeFiltre` still keeps the given value.
    _type->setCurrentIndex(qMax(0, _type->findData(type)));
    _typeFiltre = type;
    _chargerMouvements();
}

void HistoriqueMouvementsScreen::choisirDate(bool debut) {
    // Reloads only when deplacerBorne returns true for the bound it was given.
    if (BoutonDate::deplacerBorne(this, debut ? _debut : _fin))
        _chargerMouvements();
}

void HistoriqueMouvementsScreen::relire() {
    // Reading customers never rereads movements, so a selected customer's movements are read again
    // here.
    _chargerClients();
    if (_clientSelectionne)
        _chargerMouvements();
}

void HistoriqueMouvementsScreen::_chargerMouvements() {
    // With no customer selected nothing is read; the right side just shows the selection prompt.
    if (!_clientSelectionne) {
        afficherMouvements();
        return;
    }
    const auto lus =
        _service->getMouvements(_clientSelectionne->id, _debut.date(), _fin.date(), _typeFiltre);
    _mouvements = lus.ouVide();
    _echecMouvements = lus.message;
    afficherMouvements();
}

// Sums every movement held, which is the filtered list currently shown.
double HistoriqueMouvementsScreen::_totalCommande() const {
    double total = 0.0;
    for (const MouvementClient &m : _mouvements)
        total += m.commande;
    return total;
}

double HistoriqueMouvementsScreen::_totalVerse() const {
    double total = 0.0;
    for (const MouvementClient &m : _mouvements)
        total += m.verse;
    return total;
}

void HistoriqueMouvementsScreen::afficherMouvements() {
    // The date buttons are rewritten on every redraw, so they follow setPeriode and choisirDate.
    _du->setText(_debut.toString(u"dd/MM/yyyy"_s));
    _au->setText(_fin.toString(u"dd/MM/yyyy"_s));
    afficherInfoClient();
    QList<QStringList> lignes;
    for (const MouvementClient &m : _mouvements)
        lignes << QStringList{m.createdAt.toString(u"dd/MM/yyyy HH:mm"_s), typeBadge(m.type),
                              m.description,
                              m.commande > 0.0 ? Formatters::montant(m.commande) : QString(),
                              m.verse > 0.0 ? Formatters::montant(m.verse) : QString()};
    _tableMouvements->remplir(lignes);
    // Column 1 takes the badge colour of its type, column 3 the error colour and column 4 the
    // success colour.
    for (int i = 0; i < _mouvements.size(); ++i) {
        _tableMouvements->accentuer(i, 1, couleurBadge(_mouvements[i].type));
        _tableMouvements->accentuer(i, 3, &AppTheme::error);
        _tableMouvements->accentuer(i, 4, &AppTheme::success);
    }
    // When a customer has movements the message is left unchanged, since the stack then shows the
    // table.
    if (!_clientSelectionne)
        _messageMouvements->setText(u"Selectionnez un client"_s);
    else if (_mouvements.isEmpty())
        _messageMouvements->setText(
            Lecture::vide(_echecMouvements, u"Aucun mouvement sur cette periode"_s));
    _pile->setCurrentIndex(_clientSelectionne && !_mouvements.isEmpty() ? 1 : 0);
    // Without a customer picked, the figures rest on the customers' read.
    const QString &echec = _clientSelectionne ? _echecMouvements : _echecClients;
    _nbMouvements->setText(u"%1 mouvement(s)"_s.arg(Lecture::nombre(echec, _mouvements.size())));
    _totalCommandeLabel->setText(Lecture::montant(echec, _totalCommande()));
    _totalVerseLabel->setText(Lecture::montant(echec, _totalVerse()));
    // Printing needs a customer and at least one movement; _imprimerMouvements checks the same
    // again.
    _imprimer->setEnabled(_clientSelectionne && !_mouvements.isEmpty());
}

void HistoriqueMouvementsScreen::afficherInfoClient() {
    _infoClient->setVisible(_clientSelectionne.has_value());
    if (!_clientSelectionne)
        return;
    const ClientSolde &c = *_clientSelectionne;
    // Shows a dash in place of an amount whenever the selected customer was not found in the last
    // customer read.
    const auto chiffre = [this](double v) {
        return _soldeLu ? Formatters::montant(v) : Lecture::tiret();
    };
    _nomClient->setText(c.nom);
    _ardoise->setText(u"Ardoise : "_s + chiffre(c.solde));
    // The balance and the read state are captured by value, so each call sets a new style for the
    // current customer.
    SuiviTheme::feuille(_ardoise, [solde = c.solde, lu = _soldeLu](const AppTheme &t) {
        return u"QPushButton { color: %1; border: 1px solid %1; border-radius: 10px; "
               "padding: 2px 8px; background: transparent; font-weight: bold; }"_s.arg(
                   (lu ? couleurSolde(solde) : t.textMuted).name());
    });
    _consigne->setText(u"Consigne : "_s + chiffre(c.consigne));
}

void HistoriqueMouvementsScreen::_afficherEmballagesDus() {
    if (!_clientSelectionne)
        return;
    // Reads the owed packaging on each click; a failure reaches the dialog as an empty list with
    // its message.
    const auto dus = _service->getEmballagesDus(_clientSelectionne->id);
    montrerEmballages(u"Emballages dus — "_s + _clientSelectionne->nom, dus.ouVide(), dus.message);
}

void HistoriqueMouvementsScreen::dialogEmballages(const QString &titre,
                                                  const QList<EmballageDuClient> &liste,
                                                  const QString &echec) {
    // Modal, and closed by a click outside it as well as by "Fermer".
    DialogCadre dialog(this);
    dialog.setFermeAuClicExterieur(true);
    auto *v = new QVBoxLayout(&dialog);
    v->addWidget(DialogCadre::titre(titre));
    auto *contenu = new QWidget;
    contenu->setFixedWidth(280);
    auto *lignes = new QVBoxLayout(contenu);
    lignes->setContentsMargins(0, 0, 0, 0);
    // An empty list shows the failure text when the read failed, otherwise "Aucun emballage dû.".
    if (liste.isEmpty())
        lignes->addWidget(new QLabel(Lecture::vide(echec, u"Aucun emballage dû."_s)));
    for (const EmballageDuClient &e : liste) {
        auto *h = new QHBoxLayout;
        h->addWidget(new QLabel(e.nom), 1);
        auto *q = new QLabel(quantite(e.quantite));
        q->setStyleSheet(u"font-weight: bold;"_s);
        h->addWidget(q);
        lignes->addLayout(h);
    }
    v->addWidget(contenu);
    auto *boutons = new QDialogButtonBox;
    boutons->addButton(u"Fermer"_s, QDialogButtonBox::AcceptRole);
    connect(boutons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    v->addWidget(boutons);
    dialog.exec();
}

void HistoriqueMouvementsScreen::_imprimerMouvements() {
    if (!_clientSelectionne || _mouvements.isEmpty())
        return;
    const std::optional<ConfigCave> cave =
        ConfigImpression::lue(this, _services.parametres->lireConfig());
    if (!cave)
        return;
    MouvementsClientPdfArgs args;
    args.config = *cave;
    args.client = *_clientSelectionne;
    args.soldeLu = _soldeLu;
    args.debut = _debut.date();
    args.fin = _fin.date();
    args.mouvements = _mouvements;
    DocumentImprimable doc;
    doc.titre = u"Aperçu — Mouvements de "_s + args.client.nom;
    doc.nomFichier = nomFichierMouvements(args.client.nom, args.debut, args.fin);
    // Any invoice format other than "A5" prints on A4.
    doc.format = args.config.formatFacture == u"A5"_s ? u"A5"_s : u"A4"_s;
    // `args` is captured by value, so the PDF is built from this snapshot even if the screen
    // reloads before it is generated.
    doc.construire = [args](const QString &format, bool) {
        return construireMouvementsPdf(args, format);
    };
    doc.apercu.choixOrientation = false;
    doc.apercu.copie = OptionsApercu::Copie::Enregistrer;
    doc.apercu.taille = QSize(1000, 700);
    // The summary shows the movement count, the customer name and the period, for example "12
    // mouvement(s) — name" over "01/03/2024 → 31/03/2024".
    _document->imprimerOuApercu(doc, u"%1 mouvement(s) — %2\n%3 → %4"_s.arg(_mouvements.size())
                                         .arg(args.client.nom, args.debut.toString(u"dd/MM/yyyy"_s),
                                              args.fin.toString(u"dd/MM/yyyy"_s)));
}
