/*
 * Builds the CSV import tab: a header, one card per list (clients, suppliers, products), and a
 * panel describing the expected file format. Each card's button is bound to the matching
 * ImportService call. A click goes through _importer. It asks the injected interactions for a file
 * and runs the import on the calling thread while that card's button shows busy. It then builds
 * the outcome dialog with dialogResultat and hands it back to the interactions to run. _enCours
 * holds the keys of imports underway, and _boutons maps each key to its card's button.
 */
#include "import_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/dialog_cadre.h"
#include "core/widgets/elements_page.h"
#include "elements_donnees.h"
#include "services/donnees/import_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using ElementsDonnees::gras;

// An icon and a coloured text on one line.
QWidget *statLigne(const QString &icone, const QColor &couleur, const QString &texte,
                   QWidget *parent, const QString &nom) {
    // The object name goes on the container, not on the label, so `nom` finds the whole line (icon
    // and text).
    auto *w = new QWidget(parent);
    w->setObjectName(nom);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ElementsPage::icone(icone, couleur, 18, w));
    auto *t = new QLabel(texte, w);
    // The style is given as a function of the theme rather than as a fixed string. The fixed hue
    // goes through Contraste::encre for that theme, so the text colour can differ from `couleur`
    // itself.
    SuiviTheme::feuille(t, [couleur](const AppTheme &t) {
        return u"color: %1;"_s.arg(Contraste::encre(t, couleur).name());
    });
    l->addWidget(t, 1);
    return w;
}

} // namespace

ImportTab::ImportTab(ImportService &service, InteractionsDonnees &interactions, QWidget *parent)
    : QWidget(parent), _service(service), _interactions(interactions) {
    setObjectName(u"ImportTab"_s);
    QVBoxLayout *col = ElementsPage::installerPage(this, 860);
    col->setSpacing(12);
    auto *tete = new QHBoxLayout;
    tete->addWidget(ElementsPage::icone(u"upload_file"_s, &AppTheme::primary, 24, this));
    tete->addWidget(gras(u"Import CSV"_s, this, 3));
    tete->addStretch(1);
    col->addLayout(tete);
    auto *info = new QLabel(u"Importez des données depuis un fichier CSV (même format que "
                            "l'export)."_s,
                            this);
    info->setProperty("role", "muted");
    info->setWordWrap(true);
    col->addWidget(info);

    // One entry per card. The key builds the card's name ("import_clients") and the button's name
    // ("importer_clients"), and it indexes _boutons and _enCours.
    struct Carte {
        QString titre, colonnes, cle, icone;
        QColor couleur;
        std::function<ImportResult(const QString &)> action;
    };
    // The lambdas capture a plain pointer to the service, which the tab holds by reference, so the
    // service must outlive the tab.
    ImportService *s = &_service;
    const QList<Carte> cartes = {
        {u"Clients"_s, u"Colonnes : Nom, Prénom, Téléphone, Adresse, Type"_s, u"clients"_s,
         u"people"_s, QColor(0x2E6DB4), [s](const QString &c) { return s->importerClients(c); }},
        {u"Fournisseurs"_s, u"Colonnes : Nom, Contact, Téléphone, Email, Adresse"_s,
         u"fournisseurs"_s, u"local_shipping"_s, QColor(0x8E44AD),
         [s](const QString &c) { return s->importerFournisseurs(c); }},
        {u"Produits — Stock"_s,
         u"Colonnes : Nom, Référence, Catégorie, Unité, Prix achat, PV standard, Stock"_s,
         u"produits"_s, u"inventory_2"_s, QColor(0x16A085),
         [s](const QString &c) { return s->importerProduits(c); }},
    };
    for (const Carte &c : cartes) {
        QFrame *carte = ElementsPage::carte(u"import_"_s + c.cle, false, this);
        auto *ligne = new QHBoxLayout(carte);
        ligne->addWidget(ElementsPage::icone(c.icone, c.couleur, 28, carte));
        auto *textes = new QVBoxLayout;
        textes->addWidget(gras(c.titre, carte));
        auto *d = new QLabel(c.colonnes, carte);
        d->setProperty("role", "muted");
        d->setWordWrap(true);
        textes->addWidget(d);
        ligne->addLayout(textes, 1);
        auto *b =
            new BusyButton(u"Importer"_s, MaterialIcons::icone(u"upload"_s, Qt::white, 18), carte);
        b->setObjectName(u"importer_"_s + c.cle);
        // The key and action are copied into the slot because `c` belongs to the local list
        // `cartes`, which is gone once the constructor returns.
        connect(b, &QPushButton::clicked, this,
                [this, cle = c.cle, action = c.action] { _importer(cle, action); });
        _boutons.insert(c.cle, b);
        ligne->addWidget(b);
        col->addWidget(carte);
    }

    auto *aide = new QFrame(this);
    aide->setObjectName(u"formatAttendu"_s);
    // The panel is the primary colour at 8% opacity; name(HexArgb) keeps that alpha in the style
    // sheet, which plain name() would drop.
    SuiviTheme::feuille(aide, [=](const AppTheme &t) {
        QColor teinte = t.primary;
        teinte.setAlphaF(0.08);
        return u"QFrame#formatAttendu { background: %1; border: 1px solid %2; "
               "border-radius: 8px; }"_s.arg(teinte.name(QColor::HexArgb), t.border.name());
    });
    auto *la = new QVBoxLayout(aide);
    auto *ta = new QHBoxLayout;
    ta->addWidget(ElementsPage::icone(u"info"_s, &AppTheme::primary, 20, aide));
    ta->addWidget(gras(u"Format attendu"_s, aide));
    ta->addStretch(1);
    la->addLayout(ta);
    for (const QString &l : {u"• Fichier .csv (séparateur ;, encodage UTF-8) ou .xlsx (Excel)"_s,
                             u"• Première ligne = en-têtes de colonnes"_s,
                             u"• Si la colonne ID est présente, les doublons sont ignorés"_s})
        la->addWidget(new QLabel(l, aide));
    col->addWidget(aide);
    col->addStretch(1);
}

// The steps are: pick a file, mark the card busy, run the service call, clear the busy state, then
// show the outcome dialog through the interactions. A cancelled pick stops before anything is
// marked busy.
void ImportTab::_importer(const QString &cle,
                          const std::function<ImportResult(const QString &)> &action) {
    // A click on a card whose import is still marked underway is ignored; the other cards are
    // unaffected.
    if (_enCours.contains(cle))
        return;
    // The file picker runs its own event loop, during which the tab may be destroyed; the QPointer
    // is then null and the method stops before touching members.
    QPointer<ImportTab> moi(this);
    const std::optional<QString> chemin = _interactions.choisirFichier();
    if (!chemin || !moi)
        return;
    _enCours.insert(cle);
    BusyButton *b = _boutons.value(cle);
    if (b)
        b->setBusy(true, u"Import…"_s);
    // The service call runs on this thread; the tab is checked again afterwards before its members
    // are used.
    const ImportResult r = action(*chemin);
    if (!moi)
        return;
    _enCours.remove(cle);
    if (b)
        b->setBusy(false);
    // The dialog has the tab as its parent but is owned by the unique_ptr, so it is deleted when
    // the method returns, after executer has finished with it.
    std::unique_ptr<QDialog> d(dialogResultat(r, this));
    _interactions.executer(*d);
}

// Builds the dialog but does not run it; the caller owns the returned pointer.
QDialog *ImportTab::dialogResultat(const ImportResult &r, QWidget *parent) {
    const AppTheme &t = AppTheme::current();
    const QColor orange(0xE67E22);
    auto *d = new DialogCadre(parent);
    d->setObjectName(u"dialogResultatImport"_s);
    d->setWindowTitle(u"Résultat de l'import"_s);
    d->setMinimumWidth(420);
    auto *l = new QVBoxLayout(d);
    l->setContentsMargins(DialogCadre::kMarges);
    auto *tete = new QHBoxLayout;
    // Green check when at least one record was stored, orange info otherwise; for example, inseres
    // = 0 gives the orange icon.
    tete->addWidget(ElementsPage::icone(
        r.inseres >= 1 ? u"check_circle"_s : u"info"_s,
        [ok = r.inseres >= 1, orange](const AppTheme &th) { return ok ? th.success : orange; }, 24,
        d));
    tete->addWidget(gras(u"Résultat de l'import"_s, d, 2));
    tete->addStretch(1);
    l->addLayout(tete);
    l->addWidget(statLigne(u"add_circle"_s, t.success,
                           QString::number(r.inseres) + u" enregistrement(s) importé(s)"_s, d,
                           u"inseres"_s));
    l->addWidget(statLigne(u"skip_next"_s, orange,
                           QString::number(r.ignores) + u" ignoré(s) (doublon ou ligne vide)"_s, d,
                           u"ignores"_s));
    // At most five skipped names are listed; with 8 names, five bullets are shown followed by "…
    // et 3 autre(s)".
    for (qsizetype i = 0; i < std::min<qsizetype>(5, r.ignoresNommes.size()); ++i) {
        auto *e = new QLabel(u"• "_s + r.ignoresNommes.at(i), d);
        e->setObjectName(u"ignore"_s);
        e->setWordWrap(true);
        SuiviTheme::feuille(e, [](const AppTheme &t) {
            return u"color: %1; font-size: 11px;"_s.arg(t.textMuted.name());
        });
        l->addWidget(e);
    }
    if (r.ignoresNommes.size() > 5)
        l->addWidget(new QLabel(u"… et %1 autre(s)"_s.arg(r.ignoresNommes.size() - 5), d));
    // The errors section appears only when there is at least one error, with the same cap of five
    // lines and a remainder count.
    if (!r.erreurs.isEmpty()) {
        l->addWidget(gras(u"Erreurs :"_s, d));
        for (qsizetype i = 0; i < std::min<qsizetype>(5, r.erreurs.size()); ++i) {
            auto *e = new QLabel(u"• "_s + r.erreurs.at(i), d);
            e->setObjectName(u"erreur"_s);
            e->setWordWrap(true);
            SuiviTheme::feuille(e, [=](const AppTheme &t) {
                return u"color: %1; font-size: 11px;"_s.arg(t.error.name());
            });
            l->addWidget(e);
        }
        if (r.erreurs.size() > 5) {
            auto *plus = new QLabel(u"… et %1 autre(s)"_s.arg(r.erreurs.size() - 5), d);
            plus->setObjectName(u"autresErreurs"_s);
            SuiviTheme::feuille(plus, [=](const AppTheme &t) {
                return u"color: %1; font-size: 11px;"_s.arg(t.error.name());
            });
            l->addWidget(plus);
        }
    }
    auto *fermer = new QPushButton(u"Fermer"_s, d);
    fermer->setObjectName(u"fermer"_s);
    QObject::connect(fermer, &QPushButton::clicked, d, &QDialog::accept);
    l->addWidget(fermer, 0, Qt::AlignRight);
    return d;
}
