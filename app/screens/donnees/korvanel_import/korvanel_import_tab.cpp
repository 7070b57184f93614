/*
 * Builds the tab that migrates data from a legacy Access database. It has a card for the path, the
 * password and the analysis; a card of import phases with check boxes, a progress block and a
 * launch button; and a fixed information panel. All state lives in members: the path, the
 * analysis, the error, the options, two busy flags and the progress counters. Each change goes
 * through majAffichage, which redraws every widget from that state and emits etatChange. The
 * expected order is pick a base, analyse it (the service answers through a callback), choose
 * phases, then import on the UI thread with a progress callback, then show the result dialog.
 * Accepting that dialog drops the analysis, so another run needs a new analysis.
 */
#include "korvanel_import_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/theme/texte_riche.h"
#include "core/utils/installation_settings.h"
#include "core/utils/paths.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/dialog_cadre.h"
#include "core/widgets/elements_page.h"
#include "core/widgets/label_elide.h"
#include "screens/donnees/elements_donnees.h"
#include "screens/donnees/interactions_donnees.h"
#include "services/base/database_service.h"
#include "services/donnees/korvanel_import_service.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using ElementsDonnees::gras;

namespace {

// Used for skipped counts and the "nothing new" icon, in both the per-phase lines and the result
// dialog.
const QColor kOrange(0xE67E22);

// One row of the phase grid, tying what it shows to the options flag it toggles.
struct Phase {
    QString titre;
    // The analysis's count, or none for a phase that shows no count.
    int KorvanelAnalyse::*compte;
    // Appended after the count, or shown alone when `compte` is null (the packaging phase).
    QString texte;
    // Pointer to the option's bool: basculerPhase writes through it and majAffichage reads it to
    // set the box.
    bool KorvanelImportOptions::*interrupteur;
    QString icone;
    QColor couleur;
    // Switching it on switches the products on: it looks products up by name.
    bool besoinProduits = false;
};

// The table is built once, on first call, and shared. A phase's position in it is the index used
// by _cases, _sousTitres and the "phase_i" object names, and it sets the display order.
const QList<Phase> &phases() {
    static const QList<Phase> table = {
        {u"Emballages"_s, nullptr, u"Emballage 12/16/24 existants + valeurs + stock courant"_s,
         &KorvanelImportOptions::emballages, u"inventory"_s, QColor(0x8D6E63)},
        {u"Produits"_s, &KorvanelAnalyse::nbTarifs, u" produits (prix, stock)"_s,
         &KorvanelImportOptions::produits, u"local_drink"_s, QColor(0x16A085)},
        {u"Clients"_s, &KorvanelAnalyse::nbClients, u" clients"_s, &KorvanelImportOptions::clients,
         u"people"_s, QColor(0x2E6DB4)},
        {u"Versements clients"_s, &KorvanelAnalyse::nbRetoursClients,
         u" versements (retours emballages/crédit)"_s, &KorvanelImportOptions::versementsClients,
         u"payments"_s, QColor(0x2E6DB4)},
        {u"Clients affinité"_s, &KorvanelAnalyse::nbClientsAffinite, u" comptes affinité"_s,
         &KorvanelImportOptions::clientsAffinite, u"handshake"_s, QColor(0x7B1FA2)},
        {u"Versements affinité"_s, &KorvanelAnalyse::nbRetoursAffinite, u" versements affinité"_s,
         &KorvanelImportOptions::versementsAffinite, u"payments"_s, QColor(0x7B1FA2)},
        {u"Fournisseurs"_s, &KorvanelAnalyse::nbFournisseurs, u" fournisseurs"_s,
         &KorvanelImportOptions::fournisseurs, u"local_shipping"_s, QColor(0x8E44AD)},
        {u"Versements fournisseurs"_s, &KorvanelAnalyse::nbRetoursFournisseurs,
         u" versements (paiements/retours emballages)"_s,
         &KorvanelImportOptions::versementsFournisseurs, u"account_balance_wallet"_s,
         QColor(0x8E44AD)},
        {u"Commandes fournisseur"_s, &KorvanelAnalyse::nbCommandesFournisseur,
         u" commandes (achats)"_s, &KorvanelImportOptions::commandesFournisseur, u"shopping_cart"_s,
         QColor(0xD35400), true},
        {u"Historique de vente"_s, &KorvanelAnalyse::nbOperations, u" ventes historiques"_s,
         &KorvanelImportOptions::historiqueVentes, u"receipt_long"_s, QColor(0x00897B), true},
        {u"Retraits défectueux"_s, &KorvanelAnalyse::nbDefectueux, u" retraits"_s,
         &KorvanelImportOptions::retraitsDefectueux, u"report_problem"_s, QColor(0xC0392B), true},
        {u"Arrêts de caisse"_s, &KorvanelAnalyse::nbArrets, u" arrêts historiques"_s,
         &KorvanelImportOptions::arretsCaisse, u"point_of_sale"_s, QColor(0x455A64)},
        {u"Banques & comptes"_s, &KorvanelAnalyse::nbInstitutions, u" banque(s)/compte(s)"_s,
         &KorvanelImportOptions::banques, u"account_balance"_s, QColor(0x1565C0)},
        {u"Dépenses"_s, &KorvanelAnalyse::nbDepenses, u" dépenses historiques"_s,
         &KorvanelImportOptions::depenses, u"money_off"_s, QColor(0xC0392B)},
        {u"Versements bancaires"_s, &KorvanelAnalyse::nbVersements, u" versements historiques"_s,
         &KorvanelImportOptions::versementsBancaires, u"savings"_s, QColor(0x1565C0)},
    };
    return table;
}

// A frame that runs an action when pressed anywhere outside its own buttons.
class CadreCliquable : public QFrame {
public:
    // May be left empty, in which case a press only does the frame's default handling.
    std::function<void()> action;
    using QFrame::QFrame;

protected:
    // A press on the check box inside the row is handled by the box itself, so it does not also
    // trigger `action`. The base handler still runs after the action.
    void mousePressEvent(QMouseEvent *e) override {
        if (e->button() == Qt::LeftButton && action)
            action();
        QFrame::mousePressEvent(e);
    }
};

// A panel with rounded corners, a one-pixel border and 16 pixels of margin.
QFrame *carte(const QString &nom, const CouleurTheme &fond, const CouleurTheme &bord,
              QWidget *parent) {
    // The two colours are resolved against the theme each time the sheet is built; HexArgb keeps
    // any transparency in them.
    auto *c = new QFrame(parent);
    c->setObjectName(nom);
    SuiviTheme::feuille(c, [nom, fond, bord](const AppTheme &t) {
        return u"QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }"_s.arg(
            nom, fond(t).name(QColor::HexArgb), bord(t).name(QColor::HexArgb));
    });
    return c;
}

// How much of a phase's hue tints its icon's tile.
constexpr qreal kVoileTuile = 0.12;

// Returns a copy; for example, kVoileTuile gives the hue at 12% opacity.
QColor teinte(QColor c, qreal alpha) {
    c.setAlphaF(alpha);
    return c;
}

// An icon followed by a bold text in one colour.
QWidget *statPuce(const QString &icone, const QColor &couleur, const QString &texte,
                  const QString &nom, QWidget *parent) {
    // The object name goes on the text label, not on the container.
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ElementsPage::icone(icone, couleur, 18, w));
    auto *t = new QLabel(texte, w);
    t->setObjectName(nom);
    SuiviTheme::feuille(t, [couleur](const AppTheme &t) {
        return u"color: %1; font-weight: bold;"_s.arg(Contraste::encre(t, couleur).name());
    });
    l->addWidget(t);
    l->addStretch(1);
    return w;
}

// One line of the result dialog: the phase, what came in, what was left, the errors.
QWidget *lignePhase(const QString &label, const ImportResult &r, QWidget *parent) {
    // The phase name has a fixed width of 160 px, so the details start at the same place on every
    // line.
    auto *w = new QWidget(parent);
    w->setObjectName(u"lignePhase"_s);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 2, 0, 2);
    auto *nom = new QLabel(label, w);
    nom->setFixedWidth(160);
    l->addWidget(nom);
    auto *detail = new QLabel(w);
    detail->setObjectName(u"detail"_s);
    detail->setTextFormat(Qt::RichText);
    // Only plain counts are captured, so the styler keeps no reference to `r` once the dialog is
    // built. For example, 3 inserted, 2 skipped and no errors give "3 importés" in bold green,
    // then "•" and "2 ignorés" in orange.
    SuiviTheme::texte(detail, [inseres = r.inseres, ignores = r.ignores, erreurs = r.erreurs.size(),
                               completes = r.completes.size()](const AppTheme &t) {
        const QString importes = u"%1 importés"_s.arg(inseres);
        // With nothing inserted, the count stays plain text rather than green.
        QString html = inseres >= 1
                           ? TexteRiche::encre(t, t.success, importes, u"font-weight:bold"_s)
                           : importes;
        if (completes > 0)
            html += u"  •  "_s + TexteRiche::encre(t, t.accent, u"%1 complété(s)"_s.arg(completes),
                                                   u"font-weight:bold"_s);
        if (ignores > 0)
            html += u"  •  "_s + TexteRiche::encre(t, kOrange, u"%1 ignorés"_s.arg(ignores));
        if (erreurs > 0)
            html += u"  •  "_s + TexteRiche::encre(t, t.error, u"%1 erreur(s)"_s.arg(erreurs));
        return html;
    });
    detail->setWordWrap(true);
    l->addWidget(detail, 1);
    return w;
}

// Under `titre`, each phase's lines of `liste` prefixed with the phase, up to five in all.
void lignesNommees(QVBoxLayout *l, QDialog *d, const KorvanelImportResult &r,
                   QStringList ImportResult::*liste, const QString &titre, const QString &objet,
                   QColor AppTheme::*couleur) {
    // `liste` picks which list of each ImportResult to read (completes or ignoresNommes). Lines
    // from all phases are gathered in phase order and then capped at five in total, not five per
    // phase. For example, 4 lines in phase A and 3 in phase B show A's four lines, B's first line,
    // then "… et 2 autre(s)".
    QStringList lignes;
    for (const auto &p : r.resultats)
        for (const QString &ligne : p.second.*liste)
            lignes << u"• ["_s + p.first + u"] "_s + ligne;
    // With no lines at all, not even the title is added.
    if (lignes.isEmpty())
        return;
    l->addWidget(gras(titre, d));
    // One styler is shared by every line; its colour is read from the theme through the member
    // pointer, such as accent or warning.
    const auto style = [couleur](const AppTheme &t) {
        return u"color: %1; font-size: 11px;"_s.arg((t.*couleur).name());
    };
    for (qsizetype i = 0; i < std::min<qsizetype>(5, lignes.size()); ++i) {
        auto *e = new QLabel(lignes.at(i), d);
        e->setObjectName(objet);
        e->setWordWrap(true);
        SuiviTheme::feuille(e, style);
        l->addWidget(e);
    }
    if (lignes.size() > 5) {
        auto *plus = new QLabel(u"… et %1 autre(s)"_s.arg(lignes.size() - 5), d);
        SuiviTheme::feuille(plus, style);
        l->addWidget(plus);
    }
}

} // namespace

// The path starts at the default legacy base location. The constructor ends with majAffichage, so
// the initial visibility comes from the state: the phase card and the error box stay hidden until
// there is an analysis or an error.
KorvanelImportTab::KorvanelImportTab(KorvanelImportService &service,
                                     InteractionsDonnees &interactions, QWidget *parent)
    : QWidget(parent), _interactions(interactions), _service(service),
      _chemin(Paths::ancienneBase()) {
    setObjectName(u"KorvanelImportTab"_s);
    const AppTheme &t = AppTheme::current();
    QVBoxLayout *col = ElementsPage::installerPage(this, 860);
    col->setSpacing(14);

    auto *tete = new QHBoxLayout;
    tete->addWidget(ElementsPage::icone(u"download"_s, &AppTheme::primary, 28, this));
    auto *titres = new QVBoxLayout;
    titres->addWidget(gras(u"Importation depuis KORVANEL (ancienne version)"_s, this, 3));
    titres->addWidget(ElementsDonnees::muet(
        u"Migrez vos données depuis la base Access (.accdb) de l'ancien KORVANEL."_s, this));
    tete->addLayout(titres, 1);
    col->addLayout(tete);

    // The database card.
    QFrame *base = carte(u"carteBase"_s, &AppTheme::surface, &AppTheme::border, this);
    auto *lb = new QVBoxLayout(base);
    lb->setContentsMargins(16, 16, 16, 16);
    lb->addWidget(gras(u"Base de données KORVANEL"_s, base, 1));
    auto *ligneChemin = new QHBoxLayout;
    _libelleChemin = new LabelElide(base);
    _libelleChemin->setObjectName(u"chemin"_s);
    ligneChemin->addWidget(_libelleChemin, 1);
    auto *parcourir = new QPushButton(MaterialIcons::icone(u"folder_open"_s, t.onPrimary, 18),
                                      u"Parcourir"_s, base);
    parcourir->setObjectName(u"parcourir"_s);
    connect(parcourir, &QPushButton::clicked, this, &KorvanelImportTab::_parcourir);
    ligneChemin->addWidget(parcourir);
    lb->addLayout(ligneChemin);
    auto *ligneAnalyse = new QHBoxLayout;
    // Prefilled with the password kept in the installation settings.
    _motDePasse = new QLineEdit(InstallationSettings::load().motDePasseAncienneBase, base);
    _motDePasse->setObjectName(u"motDePasse"_s);
    _motDePasse->setEchoMode(QLineEdit::Password);
    _motDePasse->setPlaceholderText(u"Mot de passe de l'ancienne base"_s);
    _motDePasse->setMaximumWidth(260);
    ligneAnalyse->addWidget(_motDePasse);
    ligneAnalyse->addStretch(1);
    _boutonAnalyser =
        new BusyButton(u"Analyser"_s, MaterialIcons::icone(u"search"_s, Qt::white, 18), base);
    _boutonAnalyser->setObjectName(u"analyser"_s);
    connect(_boutonAnalyser, &QPushButton::clicked, this, &KorvanelImportTab::_analyser);
    ligneAnalyse->addWidget(_boutonAnalyser);
    lb->addLayout(ligneAnalyse);
    _boiteErreur = new QLabel(base);
    _boiteErreur->setObjectName(u"erreur"_s);
    _boiteErreur->setWordWrap(true);
    // The error box uses the error colour for its text, at 8% opacity for its background and at
    // 40% for its border.
    SuiviTheme::feuille(_boiteErreur, [=](const AppTheme &t) {
        return u"QLabel#erreur { color: %1; background: %2; border: 1px solid %3; border-radius: "
               u"8px; "
               "padding: 10px; }"_s.arg(t.error.name(), teinte(t.error, 0.08).name(QColor::HexArgb),
                                        teinte(t.error, 0.4).name(QColor::HexArgb));
    });
    lb->addWidget(_boiteErreur);
    col->addWidget(base);

    // The phase card, shown while an analysis is held.
    _cartePhases = carte(u"cartePhases"_s, t.surface, t.border, this);
    auto *lp = new QVBoxLayout(_cartePhases);
    lp->setContentsMargins(16, 16, 16, 16);
    auto *ok = new QHBoxLayout;
    ok->addWidget(ElementsPage::icone(u"check_circle"_s, &AppTheme::success, 22, _cartePhases));
    ok->addWidget(gras(u"Base analysée — sélectionnez les données à importer"_s, _cartePhases, 1));
    ok->addStretch(1);
    lp->addLayout(ok);
    auto *grille = new QGridLayout;
    grille->setHorizontalSpacing(12);
    // Rows per column, rounded up: 15 phases give 8, so i % 8 is the row and i / 8 the column.
    // Phases 0–7 fill the left column and 8–14 the right.
    const int parColonne = (static_cast<int>(phases().size()) + 1) / 2;
    for (int i = 0; i < phases().size(); ++i) {
        const Phase &p = phases().at(i);
        auto *ligne = new CadreCliquable(_cartePhases);
        ligne->setObjectName(u"phase_%1"_s.arg(i));
        ligne->setCursor(Qt::PointingHandCursor);
        // The row toggles from the stored option rather than from the box, so it stays right after
        // majAffichage resets every box. The phase is copied into the lambda.
        ligne->action = [this, i, p] { basculerPhase(i, !(_options.*(p.interrupteur))); };
        auto *l = new QHBoxLayout(ligne);
        l->setContentsMargins(4, 4, 4, 4);
        auto *c = new QCheckBox(ligne);
        c->setObjectName(u"case"_s);
        // The box passes its new checked state; basculerPhase then redraws, which also ticks the
        // products box when a dependent phase forced it on.
        connect(c, &QCheckBox::clicked, this, [this, i](bool v) { basculerPhase(i, v); });
        l->addWidget(c);
        auto *tuile = new QLabel(ligne);
        // The phase's hue in the shade that stands out on its tile in the theme in force: a
        // dark grey or a deep purple vanishes on the dark cards.
        SuiviTheme::image(tuile, [p](const AppTheme &t) {
            return MaterialIcons::icone(
                       p.icone,
                       Contraste::encreSurTeinte(t, p.couleur, kVoileTuile, Contraste::kIcone), 18)
                .pixmap(18, 18);
        });
        tuile->setFixedSize(30, 30);
        tuile->setAlignment(Qt::AlignCenter);
        // The tile's background is the fixed hue at kVoileTuile opacity, set once; only the icon's
        // colour follows the theme.
        tuile->setStyleSheet(u"background: %1; border-radius: 6px;"_s.arg(
            teinte(p.couleur, kVoileTuile).name(QColor::HexArgb)));
        l->addWidget(tuile);
        auto *textes = new QVBoxLayout;
        textes->setSpacing(0);
        textes->addWidget(gras(p.titre, ligne));
        auto *sous = new QLabel(ligne);
        sous->setObjectName(u"sousTitre"_s);
        sous->setProperty("role", "muted");
        sous->setWordWrap(true);
        textes->addWidget(sous);
        l->addLayout(textes, 1);
        // Both lists are filled in phase order, so entry i matches phases().at(i); majAffichage
        // indexes them that way.
        _cases << c;
        _sousTitres << sous;
        grille->addWidget(ligne, i % parColonne, i / parColonne);
    }
    grille->setColumnStretch(0, 1);
    grille->setColumnStretch(1, 1);
    lp->addLayout(grille);
    auto *trait = new QFrame(_cartePhases);
    trait->setFrameShape(QFrame::HLine);
    SuiviTheme::feuille(trait,
                        [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.border.name()); });
    lp->addWidget(trait);
    auto *tout = new CadreCliquable(_cartePhases);
    tout->setObjectName(u"toutCocher"_s);
    // A press anywhere on the row, or on its box, runs the same all-or-nothing toggle.
    tout->action = [this] { _toggleTout(); };
    auto *lt = new QHBoxLayout(tout);
    lt->setContentsMargins(4, 2, 4, 2);
    _caseTout = new QCheckBox(tout);
    _caseTout->setObjectName(u"caseTout"_s);
    connect(_caseTout, &QCheckBox::clicked, this, [this] { _toggleTout(); });
    lt->addWidget(_caseTout);
    _libelleTout = new QLabel(tout);
    _libelleTout->setObjectName(u"libelleTout"_s);
    lt->addWidget(_libelleTout, 1);
    lp->addWidget(tout);

    // Shown only while an import runs; majProgression sets its visibility and contents.
    _blocProgression = new QWidget(_cartePhases);
    _blocProgression->setObjectName(u"progression"_s);
    auto *lpr = new QVBoxLayout(_blocProgression);
    lpr->setContentsMargins(0, 4, 0, 4);
    auto *textesPr = new QHBoxLayout;
    _libellePhase = new QLabel(_blocProgression);
    _libellePhase->setObjectName(u"phaseEnCours"_s);
    textesPr->addWidget(_libellePhase, 1);
    _libelleCompte = new QLabel(_blocProgression);
    _libelleCompte->setObjectName(u"compte"_s);
    textesPr->addWidget(_libelleCompte);
    lpr->addLayout(textesPr);
    _barre = new QProgressBar(_blocProgression);
    _barre->setObjectName(u"barre"_s);
    _barre->setFixedHeight(8);
    _barre->setTextVisible(false);
    lpr->addWidget(_barre);
    lp->addWidget(_blocProgression);

    _boutonImporter = new BusyButton(
        u"Lancer l'importation"_s, MaterialIcons::icone(u"upload"_s, Qt::white, 18), _cartePhases);
    _boutonImporter->setObjectName(u"importer"_s);
    connect(_boutonImporter, &QPushButton::clicked, this, &KorvanelImportTab::_importer);
    lp->addWidget(_boutonImporter);
    col->addWidget(_cartePhases);

    // What this program does with the legacy database, as it really is.
    QFrame *info = carte(
        u"informations"_s, [](const AppTheme &th) { return teinte(th.primary, 0.06); },
        [](const AppTheme &th) { return teinte(th.primary, 0.3); }, this);
    auto *li = new QVBoxLayout(info);
    li->setContentsMargins(16, 16, 16, 16);
    auto *ti = new QHBoxLayout;
    ti->addWidget(ElementsPage::icone(u"info"_s, &AppTheme::primary, 20, info));
    ti->addWidget(gras(u"Informations"_s, info));
    ti->addStretch(1);
    li->addLayout(ti);
    auto *texte = new QLabel(
        u"• Produits, clients, comptes affinité, fournisseurs et comptes bancaires déjà présents "
        "sont reconnus par leur nom (ou numéro de compte) et ne sont pas modifiés.\n"
        "• Versements, dépenses, commandes, ventes, retraits et arrêts déjà importés sont "
        "reconnus : relancer l'importation ne crée pas de doublons.\n"
        "• L'historique des ventes est importé par la phase « Historique de vente » (ventes, "
        "lignes, emballages et paiements), sans modifier le stock.\n"
        "• Les paramètres de la cave ne sont pas modifiés. Les comptes utilisateurs de l'ancienne "
        "base ne sont pas importés — recréez-les dans Paramètres.\n"
        "• La base est lue par mdbtools, ou par Node.js et mdb-reader pour les fichiers .accdb "
        "chiffrés : aucun pilote Access 32 bits n'est nécessaire."_s,
        info);
    texte->setObjectName(u"texteInformations"_s);
    texte->setWordWrap(true);
    li->addWidget(texte);
    col->addWidget(info);
    col->addStretch(1);
    majAffichage();
}

KorvanelImportTab::~KorvanelImportTab() = default;

// Called after each state change. A phase's subtitle shows its count followed by its text only
// when the phase has a count and an analysis is held; for example, nbClients = 42 gives "42
// clients". Otherwise only the text is shown.
void KorvanelImportTab::majAffichage() {
    _libelleChemin->setComplet(QDir::toNativeSeparators(_chemin));
    _boutonAnalyser->setBusy(_analyseEnCours, u"Analyse…"_s);
    _boiteErreur->setVisible(_erreur.has_value());
    _boiteErreur->setText(_erreur.value_or(QString()));
    _cartePhases->setVisible(_analyse.has_value());
    for (int i = 0; i < phases().size(); ++i) {
        const Phase &p = phases().at(i);
        _cases.at(i)->setChecked(_options.*(p.interrupteur));
        _sousTitres.at(i)->setText(
            p.compte && _analyse ? QString::number((*_analyse).*(p.compte)) + p.texte : p.texte);
    }
    _caseTout->setChecked(_toutCoche());
    // When every phase is on, the label offers to untick them all, and the next toggle clears
    // them.
    _libelleTout->setText(_toutCoche() ? u"Tout décocher"_s : u"Cocher tout"_s);
    _boutonImporter->setBusy(_importEnCours, u"Importation en cours…"_s);
    majProgression();
    emit etatChange();
}

// With a total of 0, the range 0..0 makes the bar indeterminate and the "fait / total" label is
// hidden. For example, 30 done out of 120 shows "30 / 120" with the bar at a quarter.
void KorvanelImportTab::majProgression() {
    _blocProgression->setVisible(_importEnCours);
    _libellePhase->setText(_progressionPhase.isEmpty() ? u"Démarrage…"_s : _progressionPhase);
    _libelleCompte->setVisible(_progressionTotal > 0);
    _libelleCompte->setText(u"%1 / %2"_s.arg(_progressionFait).arg(_progressionTotal));
    if (_progressionTotal >= 1) {
        _barre->setRange(0, _progressionTotal);
        _barre->setValue(_progressionFait);
    } else {
        _barre->setRange(0, 0); // indeterminate
    }
}

// Turning on a phase marked besoinProduits also turns products on. Turning a phase off, products
// included, changes only that phase.
void KorvanelImportTab::basculerPhase(int index, bool valeur) {
    const Phase &p = phases().at(index);
    _options.*(p.interrupteur) = valeur;
    if (valeur && p.besoinProduits)
        _options.produits = true;
    majAffichage();
}

// If every option is set, all of them are cleared; otherwise all of them are set through
// KorvanelImportOptions::toutes.
void KorvanelImportTab::_toggleTout() {
    _options = KorvanelImportOptions::toutes(!_toutCoche());
    majAffichage();
}

// A new path discards the analysis and the error, so the phase card hides until the new base is
// analysed. The QPointer covers the tab being destroyed during the picker.
void KorvanelImportTab::_parcourir() {
    QPointer<KorvanelImportTab> moi(this);
    const std::optional<QString> choisi = _interactions.choisirBaseAccess();
    if (!moi || !choisi)
        return;
    _chemin = *choisi;
    _analyse.reset();
    _erreur.reset();
    majAffichage();
}

// A second press while an analysis runs is ignored. The old result and error are cleared first, so
// the redraw hides the phase card and shows the button busy.
void KorvanelImportTab::_analyser() {
    if (_analyseEnCours)
        return;
    _analyseEnCours = true;
    _erreur.reset();
    _analyse.reset();
    majAffichage();
    // The tab is passed to the service along with the callback. When the answer holds no analysis,
    // the callback keeps its error message instead.
    _service.analyser(_chemin, _motDePasse->text(), this, [this](const ResultatAnalyse &r) {
        _analyseEnCours = false;
        _analyse = r.analyse;
        if (!r.analyse)
            _erreur = r.erreur;
        majAffichage();
    });
}

// Needs an analysis, and only one import runs at a time. The progress is reset to 0/0, so the bar
// starts indeterminate with "Démarrage…".
void KorvanelImportTab::_importer() {
    if (!_analyse || _importEnCours)
        return;
    _importEnCours = true;
    _progressionPhase.clear();
    _progressionFait = 0;
    _progressionTotal = 0;
    majAffichage();
    QPointer<KorvanelImportTab> moi(this);
    QElapsedTimer dessin;
    dessin.start();
    // The run keeps the UI thread: the bar is drawn again a few times a second.
    const std::optional<KorvanelImportResult> r = _service.importer(
        _analyse->donnees, _options, [&, moi](const QString &phase, int fait, int total) {
            if (!moi)
                return;
            _progressionPhase = phase;
            _progressionFait = fait;
            _progressionTotal = total;
            // Redraws at most every 100 ms, and always when `fait` is 0 so a new phase's name
            // appears at once. User input is left queued until the run ends.
            if (dessin.elapsed() >= 100 || fait == 0) {
                majProgression();
                dessin.restart();
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        });
    if (!moi)
        return;
    _importEnCours = false;
    // A missing result means the run stopped; the message adds the service's last failure. The
    // analysis is kept, so the import can be launched again.
    if (!r) {
        _erreur = u"L'importation s'est arrêtée : "_s + _service.dernierEchec();
        majAffichage();
        return;
    }
    majAffichage();
    _afficherResultat(*r);
}

// Only acceptance, through "Fermer", drops the analysis. Closing the dialog any other way rejects
// it and keeps the analysis.
void KorvanelImportTab::_afficherResultat(const KorvanelImportResult &r) {
    QPointer<KorvanelImportTab> moi(this);
    std::unique_ptr<QDialog> d(dialogResultat(r, this));
    const int reponse = _interactions.executer(*d);
    if (!moi || reponse != QDialog::Accepted)
        return;
    // Another run needs a new analysis.
    _analyse.reset();
    majAffichage();
}

// Builds the dialog without running it; the caller owns it. The success icon is chosen when
// rienDeNouveau() is false.
QDialog *KorvanelImportTab::dialogResultat(const KorvanelImportResult &r, QWidget *parent) {
    const AppTheme &t = AppTheme::current();
    auto *d = new DialogCadre(parent);
    d->setObjectName(u"dialogResultatKorvanel"_s);
    d->setWindowTitle(u"Résultat de l'import KORVANEL"_s);
    d->setFixedWidth(420);
    auto *l = new QVBoxLayout(d);
    l->setContentsMargins(DialogCadre::kMarges);
    auto *tete = new QHBoxLayout;
    const bool succes = !r.rienDeNouveau();
    auto *icone = ElementsPage::icone(
        succes ? u"check_circle"_s : u"info"_s,
        [succes](const AppTheme &th) { return succes ? th.success : kOrange; }, 24, d);
    icone->setObjectName(succes ? u"iconeSucces"_s : u"iconeInfo"_s);
    tete->addWidget(icone);
    tete->addWidget(gras(u"Résultat de l'import KORVANEL"_s, d, 2));
    tete->addStretch(1);
    l->addLayout(tete);
    QFrame *totaux = carte(
        u"totaux"_s, [](const AppTheme &th) { return teinte(th.success, 0.08); },
        [](const AppTheme &th) { return teinte(th.success, 0.3); }, d);
    auto *lt = new QHBoxLayout(totaux);
    lt->addWidget(statPuce(u"add_circle"_s, t.success,
                           QString::number(r.totalInseres()) + u" importés"_s, u"totalInseres"_s,
                           totaux));
    // The "complété(s)" chip appears only when at least one account was completed.
    if (r.totalCompletes() > 0)
        lt->addWidget(statPuce(u"how_to_reg"_s, t.accent,
                               QString::number(r.totalCompletes()) + u" complété(s)"_s,
                               u"totalCompletes"_s, totaux));
    lt->addWidget(statPuce(u"skip_next"_s, kOrange,
                           QString::number(r.totalIgnores()) + u" ignorés"_s, u"totalIgnores"_s,
                           totaux));
    l->addWidget(totaux);
    l->addWidget(gras(u"Détail par phase :"_s, d));
    for (const auto &p : r.resultats)
        l->addWidget(lignePhase(p.first, p.second, d));
    // The "nothing new" notice needs at least one phase result; an empty run shows no notice.
    if (r.rienDeNouveau() && !r.resultats.isEmpty()) {
        auto *rien =
            new QLabel(u"Rien de nouveau : tout ce que cette base contient est déjà importé."_s, d);
        rien->setObjectName(u"rienDeNouveau"_s);
        rien->setWordWrap(true);
        l->addWidget(rien);
    }
    lignesNommees(l, d, r, &ImportResult::completes,
                  u"Comptes complétés depuis leur ligne d'origine :"_s, u"ligneComplete"_s,
                  &AppTheme::accent);
    lignesNommees(l, d, r, &ImportResult::ignoresNommes, u"Laissés tels quels :"_s,
                  u"ligneIgnoree"_s, &AppTheme::warning);
    // Tells whether any phase reported an error, so the section's title is added only when at
    // least one error line follows.
    bool erreurs = false;
    for (const auto &p : r.resultats)
        erreurs = erreurs || !p.second.erreurs.isEmpty();
    if (erreurs) {
        auto *titre = gras(u"Erreurs :"_s, d);
        SuiviTheme::feuille(titre,
                            [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.error.name()); });
        l->addWidget(titre);
        for (const auto &p : r.resultats)
            for (qsizetype i = 0; i < std::min<qsizetype>(3, p.second.erreurs.size()); ++i) {
                auto *e = new QLabel(u"• ["_s + p.first + u"] "_s + p.second.erreurs.at(i), d);
                e->setObjectName(u"ligneErreur"_s);
                e->setWordWrap(true);
                SuiviTheme::feuille(e, [=](const AppTheme &t) {
                    return u"color: %1; font-size: 11px;"_s.arg(t.error.name());
                });
                l->addWidget(e);
            }
    }
    auto *fermer = new QPushButton(u"Fermer"_s, d);
    fermer->setObjectName(u"fermer"_s);
    QObject::connect(fermer, &QPushButton::clicked, d, &QDialog::accept);
    l->addWidget(fermer, 0, Qt::AlignRight);
    // Wrapped lines need the height they take at this width, which a dialog does not ask.
    const int hauteur =
        l->hasHeightForWidth() ? l->totalHeightForWidth(420) : l->totalSizeHint().height();
    d->setMinimumHeight(hauteur);
    return d;
}
