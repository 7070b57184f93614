/*
 * Shows the packaging count as a widget tab. setCompte turns the raw count into a
 * CompteEmballageCroise and calls redessiner. redessiner empties the scroll page's layout and
 * rebuilds it in order: either an empty-state label or a fixed-size grid of cells, then the pallet
 * tiles when there are any, then the dark band with the two global figures. The toolbar buttons
 * call back the refresh and inventory functions given at construction. Imprimer builds a PDF from
 * a copy of the current cross table through ActionDocument.
 */
#include "compte_emballage_tab.h"

#include "core/utils/config_impression.h"
#include "core/utils/lecture.h"
#include "core/widgets/action_document.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/snack_bar.h"
#include "screens/stock/compte_emballage_pdf.h"
#include "services/parametres/parametres_service.h"

#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Width of the grid's label column and of each packaging column; redessiner derives the grid width
// from these.
constexpr int kLibelle = 162;
constexpr int kColonne = 118;

// On screen quantities always carry one decimal.
QString quantite(double q) {
    // French formatting gives a comma decimal separator, so 2.5 shows as 2,5.
    return QLocale(QLocale::French, QLocale::France).toString(q, 'f', 1);
}

// Every grid cell is a fixed-size, centred, word-wrapped label, so a long packaging name wraps
// inside its header cell instead of widening the column.
QLabel *case_(const QString &texte, int largeur, int hauteur, const QString &style) {
    auto *l = new QLabel(texte);
    l->setFixedSize(largeur, hauteur);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setStyleSheet(style);
    return l;
}

const QString kEntete =
    u"background:#1A3A5C; color:white; font-weight:bold; border:1px solid #2C4F73;"_s;
const QString kCase = u"border:1px solid rgba(128,128,128,0.35);"_s;
const QString kLibelleStyle = u"font-weight:bold; border:1px solid rgba(128,128,128,0.35); "
                              "padding-left:8px;"_s;

} // namespace

CompteEmballageTab::CompteEmballageTab(ParametresService &parametres,
                                       std::function<void()> onRefresh,
                                       std::function<void()> onInventaire, QWidget *parent)
    : QWidget(parent), _parametres(parametres), _onRefresh(std::move(onRefresh)),
      _onInventaire(std::move(onInventaire)), _document(new ActionDocument(this)) {
    setObjectName(u"compteEmballageTab"_s);
    // construire ends with redessiner, so the tab shows its state for the default cross table
    // before any setCompte.
    construire();
}

void CompteEmballageTab::construire() {
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(16, 12, 16, 12);
    auto *barre = new QHBoxLayout;
    auto *titre = new QLabel(u"Vue Compte Emballage Cave"_s);
    QFont f = titre->font();
    f.setPointSize(14);
    f.setBold(true);
    titre->setFont(f);
    barre->addWidget(titre);
    auto *jour = new QLabel(QDate::currentDate().toString(u"dd/MM/yyyy"_s));
    jour->setProperty("role", "muted");
    barre->addWidget(jour);
    barre->addStretch();
    auto *rafraichir = new QPushButton(u"⟳"_s);
    rafraichir->setObjectName(u"actualiser"_s);
    rafraichir->setToolTip(u"Actualiser"_s);
    connect(rafraichir, &QPushButton::clicked, this, [this] {
        if (_onRefresh)
            _onRefresh();
    });
    auto *inventaire = new QPushButton(u"Inventaire"_s);
    inventaire->setObjectName(u"inventaire"_s);
    connect(inventaire, &QPushButton::clicked, this, [this] {
        if (_onInventaire)
            _onInventaire();
    });
    auto *imprimer = new QPushButton(u"Imprimer"_s);
    imprimer->setObjectName(u"imprimer"_s);
    connect(imprimer, &QPushButton::clicked, this, &CompteEmballageTab::_imprimerListe);
    barre->addWidget(rafraichir);
    barre->addWidget(inventaire);
    barre->addWidget(imprimer);
    racine->addLayout(barre);

    auto *defile = new QScrollArea;
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    page->setMaximumWidth(1600);
    // _contenu is the layout that redessiner clears and refills; the page is capped at 1600 wide
    // and its content kept at the top, centred.
    _contenu = new QVBoxLayout(page);
    _contenu->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    defile->setWidget(page);
    racine->addWidget(defile, 1);
    redessiner();
}

void CompteEmballageTab::setCompte(const CompteEmballage &compte, const QString &echec) {
    // The cross table is recomputed from the raw count on every call and replaces the previous one
    // whole; the failure text is stored alongside it for the band and for printing.
    _croise = CompteEmballageCroise::calculer(compte);
    _echec = echec;
    redessiner();
}

void CompteEmballageTab::redessiner() {
    while (QLayoutItem *item = _contenu->takeAt(0)) {
        // Detached, then deleted later: the button that asked for this redraw may still
        // be sending its signal.
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        // The layout item itself is deleted at once; only its widget waits for the event loop.
        delete item;
    }
    // The grid width is 163 plus 118 per packaging column, so three types give 517; the pallet
    // block and the band reuse this width.
    const int largeur = 163 + kColonne * static_cast<int>(_croise.colonnes.size());
    if (_croise.colonnes.isEmpty()) {
        auto *vide = new QLabel;
        EtatVide::afficher(vide, u"Aucun emballage configuré"_s, _echec);
        vide->setObjectName(u"vide"_s);
        vide->setAlignment(Qt::AlignCenter);
        vide->setFixedHeight(160);
        _contenu->addWidget(vide);
        // _table is cleared so that table() reports no grid while the empty state shows.
        _table = nullptr;
    } else {
        auto *defile = new QScrollArea;
        defile->setFrameShape(QFrame::NoFrame);
        // Only horizontal scrolling: many types can make the grid wider than the tab, while its
        // height is fixed.
        defile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _table = new QWidget;
        _table->setObjectName(u"tableCroisee"_s);
        auto *g = new QGridLayout(_table);
        g->setSpacing(0);
        g->setContentsMargins(0, 0, 0, 0);
        g->addWidget(case_(QString(), kLibelle, 52, kEntete), 0, 0);
        const QStringList libelles{u"En Stock"_s, u"En Boisson"_s, u"En Sutur Client"_s,
                                   u"En Sutur Affinité"_s};
        for (int r = 0; r < 4; ++r) {
            QLabel *l = case_(libelles[r], kLibelle, 38, kLibelleStyle);
            l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            g->addWidget(l, r + 1, 0);
        }
        g->addWidget(case_(u"STOCK TOTAL EN"_s, kLibelle, 44, kEntete), 5, 0);
        for (int c = 0; c < _croise.colonnes.size(); ++c) {
            const auto &col = _croise.colonnes[c];
            auto *nom = case_(col.nom, kColonne, 52, kEntete);
            nom->setToolTip(col.nom);
            g->addWidget(nom, 0, c + 1);
            const double q[] = {col.stock, col.boisson, col.clients, col.affinite};
            for (int r = 0; r < 4; ++r)
                g->addWidget(case_(quantite(q[r]), kColonne, 38, kCase), r + 1, c + 1);
            g->addWidget(case_(quantite(col.total()), kColonne, 44, kEntete), 5, c + 1);
        }
        // The height is 52 for the header, four rows of 38 and 44 for the total row: 248 in all.
        _table->setFixedSize(largeur, 52 + 4 * 38 + 44);
        defile->setWidget(_table);
        // The 18 extra pixels leave room below the grid for the horizontal scroll bar.
        defile->setFixedHeight(_table->height() + 18);
        defile->setMaximumWidth(largeur + 2);
        _contenu->addWidget(defile);
    }

    if (!_croise.palettes.isEmpty() || _croise.plastique) {
        auto *bloc = new QFrame;
        bloc->setObjectName(u"blocPalettes"_s);
        bloc->setFrameShape(QFrame::StyledPanel);
        // The pallet block and the band take the grid's width, never less than 400, so the three
        // blocks line up.
        bloc->setFixedWidth(std::max(largeur, 400));
        auto *v = new QVBoxLayout(bloc);
        auto *t = new QLabel(u"STOCK PALETTES & PLASTIQUE"_s);
        t->setStyleSheet(u"font-weight:bold;"_s);
        v->addWidget(t);
        auto *tuiles = new QHBoxLayout;
        auto tuile = [&](const QString &nom, double q) {
            // The name is HTML-escaped because the label renders it as rich text; the quantity
            // comes from the number formatter.
            auto *l = new QLabel(u"<div align='center'><small>%1</small><br><b "
                                 "style='font-size:16pt'>%2</b></div>"_s.arg(
                                     nom.toUpper().toHtmlEscaped(), quantite(q)));
            l->setFrameShape(QFrame::StyledPanel);
            l->setMinimumWidth(110);
            tuiles->addWidget(l);
        };
        for (const auto &p : _croise.palettes)
            tuile(p.nom, p.stock);
        if (_croise.plastique)
            tuile(_croise.plastique->nom, _croise.plastique->stock);
        tuiles->addStretch();
        v->addLayout(tuiles);
        _contenu->addWidget(bloc);
    }

    auto *bande = new QFrame;
    bande->setObjectName(u"bandeGlobale"_s);
    bande->setStyleSheet(u"#bandeGlobale { background:#1A3A5C; border-radius:8px; } "
                         "#bandeGlobale QLabel { color:white; }"_s);
    auto *h = new QHBoxLayout(bande);
    auto stat = [&](const QString &titre, const QString &valeur, const QString &nom) {
        auto *l = new QLabel(
            u"<small>%1</small><br><b style='font-size:18pt'>%2</b>"_s.arg(titre, valeur));
        l->setObjectName(nom);
        l->setAlignment(Qt::AlignCenter);
        h->addWidget(l, 1);
    };
    // Nothing was counted when the read failed: "—", not zeros.
    stat(u"STOCK GLOBAL EMBALLAGE"_s, Lecture::compte(_echec, quantite(_croise.nbUnites)),
         u"stockGlobal"_s);
    // The value uses the same rule: with a failed read, Lecture::montant is given the failure
    // instead of showing the computed total as real.
    stat(u"VALEUR TOTALE EMBALLAGE"_s, Lecture::montant(_echec, _croise.valeurTotale),
         u"valeurTotale"_s);
    bande->setFixedWidth(std::max(largeur, 400));
    _contenu->addWidget(bande);
    _contenu->addStretch();
}

void CompteEmballageTab::_imprimerListe() {
    // A document of zeros would pass a failed read off as an empty shop.
    if (!_echec.isEmpty()) {
        SnackBar::erreur(this, _echec);
        return;
    }
    const QString jour = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    // The guard lets the method stop if the tab was destroyed while choisir was open.
    QPointer<CompteEmballageTab> moi(this);
    const QString choix = _document->choisir(u"Compte Emballage — "_s + jour, u"Impression"_s);
    // An empty choice means nothing was picked, and printing ends here.
    if (choix.isEmpty() || !moi)
        return;
    // When no configuration comes back, printing stops without showing anything.
    const std::optional<ConfigCave> lue = ConfigImpression::lue(this, _parametres.lireConfig());
    if (!lue)
        return;
    const ConfigCave cave = *lue;
    DocumentImprimable d;
    d.titre = u"Aperçu — Compte Emballage"_s;
    d.nomFichier = u"CompteEmballage_"_s + QDate::currentDate().toString(u"dd-MM-yyyy"_s);
    // Only a stored format of exactly "A5" gives A5; any other value prints on A4.
    d.format = cave.formatFacture == u"A5"_s ? u"A5"_s : u"A4"_s;
    d.paysage = true;
    d.apercu.choixOrientation = false;
    d.apercu.copie = OptionsApercu::Copie::Enregistrer;
    d.apercu.taille = QSize(960, 720);
    // The lambda captures copies of the configuration and the cross table, so the PDF matches what
    // was on screen when Imprimer was pressed, even if setCompte runs before the document is
    // built.
    const CompteEmballageCroise croise = _croise;
    d.construire = [cave, croise](const QString &format, bool) {
        return construireCompteEmballagePdf(cave, croise, format);
    };
    // Any other non-empty choice opens the preview instead.
    if (choix == u"imprimer"_s)
        _document->imprimer(d);
    else
        _document->apercu(d);
}
