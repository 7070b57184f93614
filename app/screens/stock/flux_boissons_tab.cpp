#include "flux_boissons_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/utils/apercu_pdf.h"
#include "core/utils/impression_pdf.h"
#include "core/widgets/dialog_choix_impression.h"
#include "core/widgets/snack_bar.h"
#include "flux_boissons_attente_dialog.h"
#include "flux_boissons_delegate.h"
#include "flux_boissons_flow_layout.h"
#include "flux_boissons_pdf.h"
#include "flux_boissons_table_model.h"
#include "services/parametres_service.h"
#include "services/rapports_service.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString formatJour = QStringLiteral("dd/MM/yyyy");
const QString formatRequete = QStringLiteral("yyyy-MM-dd");

enum Page { PageMessage, PageChargement, PageTable };

QColor accent(const AppTheme &t) {
    return t.isDark ? t.primary.lighter(150) : t.primary;
}

QString styleBarre(const AppTheme &t) {
    const QColor a = accent(t);
    QColor teinte = a;
    teinte.setAlpha(28);
    const QString rgba = QStringLiteral("rgba(%1,%2,%3,%4)")
                             .arg(teinte.red())
                             .arg(teinte.green())
                             .arg(teinte.blue())
                             .arg(teinte.alpha());
    return QStringLiteral(
               "QPushButton[chip] { background: %1; color: %2; border: 1px solid %1;"
               " border-radius: 16px; padding: 6px 12px; font-weight: 600; }"
               "QPushButton[chip]:checked { background: %3; color: white; border-color: %3; }"
               "QPushButton[chip]:hover { border-color: %3; }")
        .arg(rgba, t.text.name(), a.name());
}

std::optional<QDate> dialogueDate(QWidget *parent, const QDate &courante) {
    QDialog d(parent);
    d.setWindowTitle(QStringLiteral("Choisir une date"));
    auto *l = new QVBoxLayout(&d);
    auto *calendrier = new QCalendarWidget;
    calendrier->setLocale(QLocale(QLocale::French, QLocale::France));
    calendrier->setFirstDayOfWeek(Qt::Monday);
    calendrier->setMinimumDate(QDate(2020, 1, 1));
    calendrier->setMaximumDate(QDate::currentDate());
    calendrier->setSelectedDate(courante);
    l->addWidget(calendrier);
    auto *boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    boutons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    QObject::connect(boutons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(boutons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(calendrier, &QCalendarWidget::activated, &d, &QDialog::accept);
    l->addWidget(boutons);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return calendrier->selectedDate();
}

QString dialogueAction(QWidget *parent) {
    return DialogChoixImpression::demander(parent, QStringLiteral("Choisissez une action :"),
                                           QStringLiteral("Imprimer Flux boissons"));
}

void dialogueApercu(QWidget *parent, const QByteArray &pdf) {
    // The document is not laid out again: whatever format or orientation is chosen in
    // the preview, it shows these bytes.
    DialogApercuPdf d([pdf](const QString &, bool) { return pdf; }, QStringLiteral("Flux boissons"),
                      QStringLiteral("A4"), QStringLiteral("Flux boissons"), false, parent);
    if (auto *partager = d.findChild<QPushButton *>(QStringLiteral("partager")))
        partager->hide();
    const QWidget *fenetre = parent ? parent->window() : nullptr;
    const QSize dispo = fenetre ? fenetre->size() - QSize(48, 48) : QSize(900, 650);
    d.resize(qMin(900, dispo.width()), qMin(650, dispo.height()));
    d.exec();
}

QPushButton *bouton(const QString &texte, const QString &icone, const QString &nom,
                    const QColor &couleur) {
    auto *b = new QPushButton(MaterialIcons::icone(icone, couleur, 18), texte);
    b->setObjectName(nom);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

FluxBoissonsTab::FluxBoissonsTab(RapportsService &rapports, ParametresService &parametres,
                                 QWidget *parent)
    : QWidget(parent), _service(rapports), _parametres(parametres),
      _debut(QDateTime::currentDateTime().addSecs(-2592000)), _fin(QDateTime::currentDateTime()) {
    const AppTheme &t = AppTheme::current();
    setObjectName(QStringLiteral("fluxBoissonsTab"));

    choisirDate = [this](const QDate &courante, bool) { return dialogueDate(this, courante); };
    choisirAction = [this] { return dialogueAction(this); };
    choisirFichier = [this](const QString &propose) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Enregistrer le PDF"), propose,
                                            QStringLiteral("pdf (*.pdf)"));
    };
    afficherApercu = [this](const QByteArray &pdf) { dialogueApercu(this, pdf); };
    imprimer = [this](const QByteArray &pdf) { imprimerDirect(this, pdf); };

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    auto *barre = new QWidget;
    barre->setObjectName(QStringLiteral("barreFlux"));
    barre->setStyleSheet(styleBarre(t));
    construireBarre(barre);
    racine->addWidget(barre);

    auto *trait = new QFrame;
    trait->setFrameShape(QFrame::HLine);
    trait->setProperty("divider", true);
    racine->addWidget(trait);

    _contenu = new QStackedWidget;
    _message = new QLabel;
    _message->setObjectName(QStringLiteral("message"));
    _message->setAlignment(Qt::AlignCenter);
    _message->setProperty("role", QStringLiteral("muted"));
    _message->setStyleSheet(QStringLiteral("color: %1;").arg(t.textMuted.name()));
    _contenu->insertWidget(PageMessage, _message);

    auto *chargement = new QWidget;
    auto *lc = new QVBoxLayout(chargement);
    auto *barreProgres = new QProgressBar;
    barreProgres->setObjectName(QStringLiteral("chargement"));
    barreProgres->setRange(0, 0);
    barreProgres->setTextVisible(false);
    barreProgres->setFixedWidth(200);
    lc->addStretch(1);
    lc->addWidget(barreProgres, 0, Qt::AlignHCenter);
    lc->addStretch(1);
    _contenu->insertWidget(PageChargement, chargement);

    _modele = new FluxBoissonsTableModel(this);
    QColor fondTotal = accent(t);
    fondTotal.setAlpha(24);
    _modele->setAccent(accent(t), fondTotal);
    _table = new QTableView;
    _table->setObjectName(QStringLiteral("tableFlux"));
    _table->setModel(_modele);
    _table->setItemDelegate(new FluxBoissonsDelegate(accent(t), _table));
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setFocusPolicy(Qt::NoFocus);
    _table->setWordWrap(true);
    _table->setTextElideMode(Qt::ElideRight);
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->verticalHeader()->setDefaultSectionSize(48);
    QHeaderView *entete = _table->horizontalHeader();
    entete->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    entete->setFixedHeight(62);
    entete->setSectionResizeMode(QHeaderView::Fixed);
    entete->setHighlightSections(false);
    QColor teinteEntete = accent(t);
    teinteEntete.setAlpha(22);
    entete->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: rgba(%1,%2,%3,%4); color: %5;"
                       " font-weight: bold; padding: 4px; border: none;"
                       " border-right: 1px solid %6; border-bottom: 1px solid %6; }")
            .arg(teinteEntete.red())
            .arg(teinteEntete.green())
            .arg(teinteEntete.blue())
            .arg(teinteEntete.alpha())
            .arg(t.text.name(), t.border.name()));
    QFont grasEntete = entete->font();
    grasEntete.setBold(true);
    entete->setFont(grasEntete);
    _contenu->insertWidget(PageTable, _table);
    racine->addWidget(_contenu, 1);

    _charger();
}

FluxBoissonsTab::~FluxBoissonsTab() = default;

void FluxBoissonsTab::construireBarre(QWidget *barre) {
    const AppTheme &t = AppTheme::current();
    auto *flow = new FluxBoissonsFlowLayout(barre, 8);
    flow->setContentsMargins(12, 10, 12, 10);

    auto chipDate = [&](const QString &nom, bool debut) {
        QPushButton *b = bouton(QString(), QStringLiteral("calendar_today"), nom, accent(t));
        b->setProperty("chip", true);
        connect(b, &QPushButton::clicked, this, [this, debut] { _pickDate(debut); });
        return b;
    };
    _chipDebut = chipDate(QStringLiteral("chipDebut"), true);
    _chipFin = chipDate(QStringLiteral("chipFin"), false);
    auto *fleche = new QLabel;
    fleche->setPixmap(MaterialIcons::pixmap(QStringLiteral("arrow_forward"), t.textMuted, 18));
    flow->addWidget(_chipDebut);
    flow->addWidget(fleche);
    flow->addWidget(_chipFin);

    const QList<std::tuple<QString, QString, bool OptionsFlux::*>> options{
        {QStringLiteral("Ventes"), QStringLiteral("optionVentes"), &OptionsFlux::ventes},
        {QStringLiteral("Retraits défectueux"), QStringLiteral("optionDefectueux"),
         &OptionsFlux::defectueux},
        {QStringLiteral("Entrées (commandes)"), QStringLiteral("optionEntrees"),
         &OptionsFlux::entrees},
        {QStringLiteral("Transferts / Réceptions"), QStringLiteral("optionTransferts"),
         &OptionsFlux::transferts},
    };
    for (const auto &[texte, nom, champ] : options) {
        auto *b = new QPushButton(texte);
        b->setObjectName(nom);
        b->setProperty("chip", true);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, c = champ] { basculer(c); });
        _chipsOptions.append({b, champ});
        flow->addWidget(b);
    }

    _exporter = bouton(QStringLiteral("Exporter"), QStringLiteral("picture_as_pdf"),
                       QStringLiteral("exporter"), t.error);
    _exporter->setProperty("variant", QStringLiteral("outlined"));
    _imprimer = bouton(QStringLiteral("Imprimer"), QStringLiteral("print"),
                       QStringLiteral("imprimer"), t.onPrimary);
    connect(_exporter, &QPushButton::clicked, this, &FluxBoissonsTab::_exporterPdf);
    connect(_imprimer, &QPushButton::clicked, this, &FluxBoissonsTab::_imprimerListe);
    flow->addWidget(_exporter);
    flow->addWidget(_imprimer);
}

QString FluxBoissonsTab::nomFichierPropose(const QDateTime &maintenant) {
    return QStringLiteral("flux_boissons_%1.pdf")
        .arg(maintenant.toString(QStringLiteral("yyyyMMdd_HHmm")));
}

void FluxBoissonsTab::setPeriode(const QDate &debut, const QDate &fin) {
    _debut = QDateTime(debut, _debut.time());
    _fin = QDateTime(fin, _fin.time());
    _charger();
}

void FluxBoissonsTab::setOptions(const OptionsFlux &options) {
    _options = options;
    _charger();
}

void FluxBoissonsTab::_charger() {
    const quint64 requete = ++_requeteChargement;
    _loading = true;
    rafraichir();
    // Queued rather than run at once: changes made in a row collapse into the latest,
    // and an answer is shown only while its request is still the latest.
    QTimer::singleShot(0, this, [this, requete] {
        if (requete != _requeteChargement)
            return;
        const auto reponse = _service.getProduitsSortis(
            _debut.toString(formatRequete), _fin.toString(formatRequete), _options.defectueux,
            _options.entrees, _options.transferts, _options.ventes);
        if (requete != _requeteChargement)
            return;
        _categories = reponse;
        _loading = false;
        _modele->setDonnees(_categories, _options);
        rafraichir();
        emit chargementTermine();
    });
}

void FluxBoissonsTab::_pickDate(bool debut) {
    QDateTime &jour = debut ? _debut : _fin;
    const std::optional<QDate> choisi =
        choisirDate ? choisirDate(jour.date(), debut) : std::nullopt;
    if (!choisi || !choisi->isValid())
        return;
    jour = QDateTime(*choisi, jour.time());
    _charger();
}

void FluxBoissonsTab::basculer(bool OptionsFlux::*option) {
    _options.*option = !(_options.*option);
    _charger();
}

void FluxBoissonsTab::rafraichir() {
    _chipDebut->setText(_debut.toString(formatJour));
    _chipFin->setText(_fin.toString(formatJour));
    const AppTheme &t = AppTheme::current();
    for (const auto &[b, champ] : _chipsOptions) {
        const bool coche = _options.*champ;
        b->setChecked(coche);
        b->setIcon(MaterialIcons::icone(coche ? QStringLiteral("check_box")
                                              : QStringLiteral("check_box_outline_blank"),
                                        coche ? QColor(Qt::white) : t.text, 18));
    }
    const bool donnees = !_categories.isEmpty();
    _exporter->setEnabled(donnees);
    _imprimer->setEnabled(donnees);

    if (_options.aucune()) {
        _message->setText(QStringLiteral("Cochez au moins une option ci-dessus"));
        _contenu->setCurrentIndex(PageMessage);
    } else if (_loading) {
        _contenu->setCurrentIndex(PageChargement);
    } else if (!donnees) {
        _message->setText(QStringLiteral("Aucun mouvement sur cette période"));
        _contenu->setCurrentIndex(PageMessage);
    } else {
        _contenu->setCurrentIndex(PageTable);
    }

    if (_loading)
        return;
    _table->clearSpans();
    const QList<ColonneFlux> &colonnes = _modele->colonnes();
    for (int c = 0; c < colonnes.size(); ++c) {
        _table->setColumnWidth(c, FluxBoissonsTableModel::largeur(colonnes[c]));
        if (!colonneDeBloc(colonnes[c]))
            continue;
        for (const GroupeFlux &g : _modele->blocs())
            if (g.fin - g.debut > 1)
                _table->setSpan(g.debut, c, g.fin - g.debut, 1);
    }
}

void FluxBoissonsTab::_imprimerListe() {
    const QString action = choisirAction ? choisirAction() : QString();
    if (action != QLatin1String("apercu") && action != QLatin1String("imprimer"))
        return;
    const ConfigCave config = _parametres.getConfig();
    genererPdf(config, [this, action](const QByteArray &pdf) {
        if (action == QLatin1String("apercu")) {
            if (afficherApercu)
                afficherApercu(pdf);
        } else if (imprimer) {
            imprimer(pdf);
        }
    });
}

void FluxBoissonsTab::_exporterPdf() {
    const ConfigCave config = _parametres.getConfig();
    QString dossier = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dossier.isEmpty())
        dossier = QDir::homePath();
    const QString propose = QDir(dossier).filePath(nomFichierPropose(QDateTime::currentDateTime()));
    const QString chemin = choisirFichier ? choisirFichier(propose) : QString();
    if (chemin.isEmpty())
        return;
    genererPdf(config, [this, chemin](const QByteArray &pdf) {
        QSaveFile fichier(chemin);
        if (fichier.open(QIODevice::WriteOnly) && fichier.write(pdf) == pdf.size() &&
            fichier.commit())
            SnackBar::afficher(this, QStringLiteral("PDF enregistré : ") + chemin,
                               AppTheme::current().success);
        else
            SnackBar::erreur(this, QStringLiteral("Impossible d'enregistrer le PDF."));
    });
}

void FluxBoissonsTab::genererPdf(const ConfigCave &config,
                                 std::function<void(const QByteArray &)> suite) {
    const quint64 requete = ++_requetePdf;
    const quint64 chargement = _requeteChargement;
    auto estActuelle = [this, requete, chargement] {
        return requete == _requetePdf && chargement == _requeteChargement;
    };
    QPointer<FluxBoissonsAttenteDialog> attente = new FluxBoissonsAttenteDialog(this);
    attente->setAttribute(Qt::WA_DeleteOnClose);
    attente->open();

    FluxPdfArgs args;
    args.config = config;
    args.categories = _categories;
    args.ventes = _options.ventes;
    args.defectueux = _options.defectueux;
    args.entrees = _options.entrees;
    args.transferts = _options.transferts;
    args.debut = _debut;
    args.fin = _fin;

    // One turn of the event loop first, so the waiting dialog is drawn.
    QTimer::singleShot(0, this, [this, args, attente, estActuelle, suite] {
        if (!estActuelle()) {
            if (attente)
                attente->terminer();
            return;
        }
        auto *veilleur = new QFutureWatcher<QByteArray>(this);
        connect(veilleur, &QFutureWatcher<QByteArray>::finished, this,
                [this, veilleur, attente, estActuelle, suite] {
                    veilleur->deleteLater();
                    if (attente)
                        attente->terminer();
                    if (!estActuelle())
                        return;
                    const QByteArray pdf = veilleur->result();
                    if (pdf.isEmpty())
                        SnackBar::erreur(this, QStringLiteral("La génération du PDF a échoué."));
                    else
                        suite(pdf);
                    emit pdfTermine();
                });
        veilleur->setFuture(genererFluxPdfEnArrierePlan(args));
    });
}
