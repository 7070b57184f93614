/*
 * Builds the widgets that the transfer tabs share and runs the printing of a note. CarteTransfert
 * wraps a tab's content in a scrollable card and watches its viewport's resizes to adjust the
 * card's minimum width and, optionally, its fixed height. proposerImpressionBon shows a
 * three-button dialog and passes the choice on to apercuBonTransfert or imprimerBonTransfert. Both
 * of those read the shop configuration through `impression.parametres`, then stop if the view is
 * gone or the configuration is unusable, and generate the PDF with TransfertPdf. The hooks in
 * ImpressionTransfert (`executer`, `imprimer`, `imprimantes`) take the place of running the
 * dialogs and printing whenever they are set.
 */
#include "transfert_commun.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/config_impression.h"
#include "core/utils/formatters.h"
#include "core/widgets/bouton_plein.h"
#include "core/widgets/dialog_apercu_pdf.h"
#include "core/widgets/fermeture_au_clic_exterieur.h"
#include "services/parametres/parametres_service.h"
#include "transfert_pdf.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor kRougeBadge(0xD3, 0x2F, 0x2F);
const QColor kVertBadge(0x38, 0x8E, 0x3C);
const QColor kBleuFonce(0x1A, 0x3A, 0x5C);

// The same margin is used around the card in the grid and is subtracted twice, once per side, from
// the viewport in eventFilter; the two uses must agree.
constexpr int kMarge = 24;

// The values are the codes passed to `done()`. `Aucun` is 0, the same as QDialog::Rejected, so
// closing the dialog any other way also reads as "no choice".
enum Choix { Aucun = 0, Apercu = 1, Imprimer = 2 };

// Builds a CSS colour with an alpha channel; for example, QColor(10, 20, 30) at 0.5 gives
// "rgba(10,20,30,0.5)".
QString teinte(const QColor &c, double opacite) {
    return u"rgba(%1,%2,%3,%4)"_s.arg(c.red()).arg(c.green()).arg(c.blue()).arg(opacite);
}

} // namespace

CarteTransfert::CarteTransfert(QWidget *contenu, int largeurMin, int largeurMax,
                               std::optional<int> hauteur, QWidget *parent)
    : QWidget(parent), _carte(new QFrame), _largeurMin(largeurMin), _hauteur(hauteur) {
    setObjectName(u"CarteTransfert"_s);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);

    // Below what the card's content needs the page scrolls sideways instead of squeezing it.
    auto *defilement = new QScrollArea;
    // Makes the background follow the viewport's size, which lets the grid centre the card in it.
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    // Without a fixed height the card fills the viewport's height, so only a card of fixed height
    // can need a vertical scroll bar.
    defilement->setVerticalScrollBarPolicy(hauteur ? Qt::ScrollBarAsNeeded
                                                   : Qt::ScrollBarAlwaysOff);
    racine->addWidget(defilement);
    // The filter watches the viewport, not the card, so eventFilter sees the room actually
    // available.
    defilement->viewport()->installEventFilter(this);

    auto *fond = new QWidget;
    fond->setObjectName(u"fondCarteTransfert"_s);
    fond->setAutoFillBackground(true);
    SuiviTheme::feuille(fond, [=](const AppTheme &t) {
        return u"#fondCarteTransfert { background: %1; }"_s.arg(t.background.name());
    });
    defilement->setWidget(fond);

    auto *grille = new QGridLayout(fond);
    grille->setContentsMargins(kMarge, kMarge, kMarge, kMarge);
    _carte->setObjectName(u"carteTransfert"_s);
    SuiviTheme::feuille(_carte, [=](const AppTheme &t) {
        return u"#carteTransfert { background: %1; border-radius: 12px; }"_s.arg(t.surface.name());
    });
    _carte->setMaximumWidth(largeurMax);
    _carte->setSizePolicy(QSizePolicy::Expanding,
                          hauteur ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    // This is only the starting height; eventFilter shrinks it to the viewport on each resize.
    if (hauteur)
        _carte->setFixedHeight(*hauteur);
    auto *ombre = new QGraphicsDropShadowEffect(_carte);
    ombre->setBlurRadius(16);
    ombre->setOffset(0, 4);
    ombre->setColor(QColor(0, 0, 0, 38));
    _carte->setGraphicsEffect(ombre);
    auto *dedans = new QVBoxLayout(_carte);
    dedans->setContentsMargins(0, 0, 0, 0);
    dedans->setSpacing(0);
    dedans->addWidget(contenu);
    // With a height, the card is centred both ways. Without one, it is centred horizontally only
    // and, being Expanding, fills the height.
    grille->addWidget(_carte, 0, 0, hauteur ? Qt::AlignCenter : Qt::AlignHCenter);
}

bool CarteTransfert::eventFilter(QObject *cible, QEvent *event) {
    if (event->type() == QEvent::Resize) {
        // The card keeps its usual smallest width where the window has it; on a narrower one
        // it takes the room there is, down to what its content needs.
        const QSize viewport = static_cast<QResizeEvent *>(event)->size();
        // The card's minimum width is the larger of what its layout needs and `_largeurMin` capped
        // by the viewport less both margins. For example, with `_largeurMin` 1150 and a layout
        // needing 800: a 1000 px viewport gives min(1150, 952) = 952; a 600 px viewport gives 552,
        // so the layout's 800 wins and the page scrolls sideways. The height works the same way:
        // `_hauteur` 900 in a 700 px viewport gives 652.
        const QSize besoin = _carte->layout() ? _carte->layout()->minimumSize() : QSize();
        _carte->setMinimumWidth(
            qMax(besoin.width(), qMin(_largeurMin, viewport.width() - 2 * kMarge)));
        // A card of fixed height keeps it where the window has it; in a lower one it takes the
        // height there is, so that its lists scroll alone rather than the page cutting them.
        if (_hauteur)
            _carte->setFixedHeight(
                qMax(besoin.height(), qMin(*_hauteur, viewport.height() - 2 * kMarge)));
    }
    // The base result is returned, so the resize is not swallowed and the viewport still handles
    // it.
    return QWidget::eventFilter(cible, event);
}

QWidget *barreTitreTransfert(const QString &titre, std::function<void()> rafraichir) {
    auto *barre = new QFrame;
    barre->setObjectName(u"barreTitreTransfert"_s);
    SuiviTheme::feuille(barre, [=](const AppTheme &t) {
        return u"#barreTitreTransfert { background: %1; border-top-left-radius: 12px; "
               "border-top-right-radius: 12px; }"_s.arg(t.titleBar.name());
    });
    auto *l = new QHBoxLayout(barre);
    l->setContentsMargins(16, 9, 16, 9);
    // Matches the refresh button's width (a 16 px icon plus 4 px padding on each side), so the
    // stretched title is centred on the whole bar.
    l->addSpacing(24);
    auto *label = new QLabel(titre);
    label->setObjectName(u"titre"_s);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    // In integer arithmetic 13 × 4 / 3 = 17 px.
    f.setPixelSize(13 * 4 / 3);
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    label->setFont(f);
    SuiviTheme::feuille(
        label, [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.titleBarText.name()); });
    l->addWidget(label, 1);
    auto *bouton = new QToolButton;
    bouton->setObjectName(u"rafraichir"_s);
    SuiviTheme::icone(bouton, [=](const AppTheme &t) {
        return MaterialIcons::icone(u"refresh"_s, t.titleBarText, 16);
    });
    bouton->setToolTip(u"Actualiser"_s);
    bouton->setCursor(Qt::PointingHandCursor);
    bouton->setStyleSheet(u"QToolButton { padding: 4px; border-radius: 4px; border: none; }"_s);
    // The callback is copied into the lambda, and the connection's context is the bar, so it is
    // dropped together with the bar.
    QObject::connect(bouton, &QToolButton::clicked, barre, [rafraichir] { rafraichir(); });
    l->addWidget(bouton);
    return barre;
}

QLabel *badgeStatutTransfert(bool annule) {
    const QColor c = annule ? kRougeBadge : kVertBadge;
    auto *badge = new QLabel(annule ? u"Annulé"_s : u"Validé"_s);
    badge->setObjectName(u"badgeStatut"_s);
    badge->setAlignment(Qt::AlignCenter);
    // The state's hue on its pale tint, in the shade that reads on it in the theme in force.
    SuiviTheme::feuille(badge, [c](const AppTheme &t) {
        return u"QLabel { color: %1; background: %2; border-radius: 4px; "
               "padding: 2px 6px; font-size: 10pt; font-weight: 500; }"_s.arg(
                   Contraste::encreSurTeinte(t, c, 0.1).name(), teinte(c, 0.1));
    });
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return badge;
}

QString _titreCourt(const Transfert &tr) {
    // Four titles, from the two flags: direction (send or receive) and nature (products or
    // packaging).
    if (tr.estEnvoi())
        return tr.estProduits() ? u"Transfert de produits"_s : u"Transfert d'emballages"_s;
    return tr.estProduits() ? u"Réception de produits"_s : u"Réception d'emballages"_s;
}

std::optional<QDate> choisirJourTransfert(QWidget *parent, const QDate &courante) {
    // A stack dialog run modally; the calendar and buttons belong to it through the layout and go
    // away with it.
    QDialog d(parent);
    d.setWindowTitle(u"Choisir la date"_s);
    auto *l = new QVBoxLayout(&d);
    auto *calendrier = new QCalendarWidget;
    calendrier->setMinimumDate(QDate(2020, 1, 1));
    calendrier->setMaximumDate(QDate::currentDate());
    calendrier->setSelectedDate(courante);
    l->addWidget(calendrier);
    auto *boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(boutons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(boutons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    l->addWidget(boutons);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read while the dialog still exists, before it is destroyed at the end of the function.
    return calendrier->selectedDate();
}

QWidget *pageChargementTransfert() {
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    auto *progres = new QProgressBar;
    // A range of 0 to 0 makes QProgressBar show an indeterminate busy bar.
    progres->setRange(0, 0);
    progres->setMaximumWidth(200);
    l->addWidget(progres, 0, Qt::AlignCenter);
    return page;
}

QString nfQTransfert(double quantite) {
    return Formatters::quantite(quantite);
}

ImpressionTransfert ImpressionTransfert::systeme(ParametresService &parametres) {
    ImpressionTransfert i;
    i.parametres = &parametres;
    // Because `executer` is set here, proposerImpressionBon runs `exec()` instead of the
    // outside-click variant. `imprimer` is left empty, so imprimerBonTransfert ends in
    // imprimerDirect.
    i.executer = [](QDialog &d) { return d.exec(); };
    i.imprimantes = imprimantesSysteme;
    return i;
}

void proposerImpressionBon(QWidget *vue, const ImpressionTransfert &impression,
                           const Transfert &tr) {
    // Read once, so the preview icon's colour is fixed when the dialog is built; the success icon
    // is instead built from the theme its callback receives.
    const AppTheme &t = AppTheme::current();
    QDialog dialogue(vue);
    dialogue.setObjectName(u"offreImpressionBon"_s);
    dialogue.setWindowTitle(u"Impression du bon"_s);
    auto *racine = new QVBoxLayout(&dialogue);
    racine->setContentsMargins(24, 20, 24, 16);
    racine->setSpacing(14);

    auto *entete = new QHBoxLayout;
    auto *icone = new QLabel;
    SuiviTheme::image(icone, [=](const AppTheme &t) {
        return MaterialIcons::pixmap(u"check_circle"_s, t.success, 26);
    });
    auto *titre =
        new QLabel(_titreCourt(tr) + u" enregistré"_s + (tr.estEnvoi() ? QString() : u"e"_s));
    titre->setObjectName(u"titre"_s);
    QFont f = titre->font();
    f.setBold(true);
    f.setPixelSize(18);
    titre->setFont(f);
    entete->addWidget(icone);
    entete->addWidget(titre, 1);
    racine->addLayout(entete);

    auto *corps = new QLabel(u"Bon N° "_s + tr.numeroBon() + u" — "_s + tr.depotNomCache + u"\n"_s +
                             QString::number(tr.lignes.size()) + u" article(s), "_s +
                             nfQTransfert(tr.totalQuantite()) + u" unité(s)."_s);
    corps->setObjectName(u"corps"_s);
    QFont fc = corps->font();
    fc.setPixelSize(13 * 4 / 3);
    corps->setFont(fc);
    racine->addWidget(corps);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch(1);
    auto *fermer = new QPushButton(u"Fermer"_s);
    fermer->setObjectName(u"fermer"_s);
    fermer->setProperty("variant", u"text"_s);
    auto *apercu =
        new QPushButton(MaterialIcons::icone(u"visibility"_s, t.primary, 18), u"Aperçu"_s);
    apercu->setObjectName(u"apercu"_s);
    apercu->setProperty("variant", u"outlined"_s);
    auto *imprimer = new QPushButton(u"Imprimer le bon"_s);
    imprimer->setObjectName(u"imprimer"_s);
    BoutonPlein::teinter(imprimer, kBleuFonce, u"print"_s, 18);
    // Enter triggers printing.
    imprimer->setDefault(true);
    for (QPushButton *b : {fermer, apercu, imprimer}) {
        b->setCursor(Qt::PointingHandCursor);
        boutons->addWidget(b);
    }
    racine->addLayout(boutons);
    // The lambdas capture the stack dialog by reference, which holds because the dialog outlives
    // every click.
    QObject::connect(fermer, &QPushButton::clicked, &dialogue, [&] { dialogue.done(Aucun); });
    QObject::connect(apercu, &QPushButton::clicked, &dialogue, [&] { dialogue.done(Apercu); });
    QObject::connect(imprimer, &QPushButton::clicked, &dialogue, [&] { dialogue.done(Imprimer); });

    // Both follow-ups use `vue` as a parent, so nothing happens if it was destroyed while the
    // dialog ran.
    const QPointer<QWidget> garde(vue);
    // A custom `executer` takes priority; otherwise FermetureAuClicExterieur runs the dialog.
    const int choix = impression.executer ? impression.executer(dialogue)
                                          : FermetureAuClicExterieur::executer(&dialogue);
    if (!garde)
        return;
    if (choix == Imprimer)
        imprimerBonTransfert(vue, impression, tr);
    else if (choix == Apercu)
        apercuBonTransfert(vue, impression, tr);
}

void apercuBonTransfert(QWidget *vue, const ImpressionTransfert &impression, const Transfert &tr) {
    const QPointer<QWidget> garde(vue);
    const Reponse<ConfigCave> lecture = impression.parametres->lireConfig();
    // The settings read happens before any dialog exists, so the view is checked again before it
    // is used as a parent.
    if (!garde)
        return;
    const std::optional<ConfigCave> lue = ConfigImpression::lue(vue, lecture);
    // When ConfigImpression yields no configuration, the preview is not opened.
    if (!lue)
        return;
    const ConfigCave cave = *lue;
    const FormatPdf format =
        FormatPdf::depuisNom(cave.formatFacture == u"A5"_s ? u"A5"_s : u"A4"_s);
    // The note keeps the layout of the shop's format whatever the preview proposes.
    DialogApercuPdf dialogue(
        [tr, cave, format](const QString &, bool) {
            // Both generator arguments are ignored, so the note is always laid out in `format`.
            // The note, the configuration and the format are captured by value.
            return TransfertPdf::genererBon(tr, cave, format);
        },
        u"Aperçu — "_s + _titreCourt(tr) + u" N° "_s + tr.numeroBon(), format.nom(), tr.numeroBon(),
        false, vue);
    dialogue.setObjectName(u"apercuBonTransfert"_s);
    dialogue.figerFormat();
    // The size is capped at 900×700 and keeps 32 px free on each side; an 800×600 window gives
    // 736×536. Without a view, the dialog keeps its own size.
    if (const QWidget *fenetre = vue ? vue->window() : nullptr)
        dialogue.resize(qMin(900, fenetre->width() - 64), qMin(700, fenetre->height() - 64));
    if (impression.executer)
        impression.executer(dialogue);
    else
        dialogue.exec();
}

void imprimerBonTransfert(QWidget *vue, const ImpressionTransfert &impression,
                          const Transfert &tr) {
    const QPointer<QWidget> garde(vue);
    const Reponse<ConfigCave> lecture = impression.parametres->lireConfig();
    if (!garde)
        return;
    const std::optional<ConfigCave> cave = ConfigImpression::lue(vue, lecture);
    if (!cave)
        return;
    // Laid out in the shop's format; the job takes the page size of the document.
    const QByteArray pdf = TransfertPdf::genererBon(tr, *cave);
    // A custom `imprimer` hook replaces the direct print entirely; the note number is passed as
    // the job name.
    if (impression.imprimer) {
        impression.imprimer(vue, pdf, tr.numeroBon());
        return;
    }
    ListeurImprimantes listeur = impression.imprimantes;
    // An ImpressionTransfert built without a lister still prints through the system's printers.
    if (!listeur)
        listeur = imprimantesSysteme;
    imprimerDirect(vue, pdf, tr.numeroBon(), listeur);
}
