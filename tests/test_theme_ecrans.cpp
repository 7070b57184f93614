// Every page and tab in both themes, signed in over a realistic depot in the shops' most
// common window (1366 × 768): each text must read against what is drawn behind it, and a
// switch of theme must restyle the open page as if it had been built in the new theme. Also
// what the walk through the pages does not show: snack bars of each kind, the dialogs and
// panels with buttons filled in a colour of their own, and rich text after a switch.
#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/widgets/dialog_confirmation.h"
#include "core/widgets/snack_bar.h"
#include "korvanel_app.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/emballages/vente_emballage_screen.h"
#include "screens/emballages/vente_emballage_tab.h"
#include "screens/fournisseur/detail_commande.h"
#include "screens/fournisseur/detail_fournisseur.h"
#include "screens/fournisseur/dialog_debit.h"
#include "screens/fournisseur/dialog_paiement.h"
#include "screens/fournisseur/form_reception.h"
#include "screens/historique_ventes/detail_vente.h"
#include "screens/stock/dialog_form_mouvement.h"
#include "screens/stock/journal_retraits_tab.h"
#include "screens/stock/mouvements_tab.h"
#include "screens/transferts/detail_transfert.h"
#include "screens/transferts/transfert_commun.h"
#include "screens/vente/vente_screen.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "support/jeu_de_donnees.h"
#include "support/parcours_pages.h"
#include "support/test_database.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kMotDePasse = u"theme123"_s;
const QSize kEcranBoutique(1366, 768);
// How long a page that showed a fault is left to finish loading before it is looked at again.
constexpr int kAttenteReprise = 1500;

// The signed-in window, built in one theme.
class Fenetre {
public:
    Fenetre(Services &services, bool sombre) : _hote(std::make_unique<QWidget>()) {
        auto *l = new QVBoxLayout(_hote.get());
        l->setContentsMargins(0, 0, 0, 0);
        _app = new KorvanelApp(services.partages(), sombre, nullptr, _hote.get());
        l->addWidget(_app);
        _hote->resize(kEcranBoutique);
        _hote->show();
        if (!services.auth().connecter(u"admin"_s, kMotDePasse).success)
            qFatal("connexion refusée");
        QTest::qWait(200);
        _auth = &services.auth();
    }
    ~Fenetre() { _auth->deconnecter(); }

    QWidget *widget() const { return _hote.get(); }
    KorvanelApp &app() const { return *_app; }
    DashboardScreen &tableau() const {
        return *qobject_cast<DashboardScreen *>(_app->ecranCourant());
    }
    // The switch is applied to the page once the toggle returns.
    void basculer() const {
        _app->_toggleTheme();
        QTest::qWait(50);
    }

private:
    std::unique_ptr<QWidget> _hote;
    KorvanelApp *_app;
    AuthService *_auth = nullptr;
};

QString nomWidget(const QWidget *w) {
    QString n = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        n += u'#' + w->objectName();
    return n;
}

// The colour seen where `c` (maybe translucent) is drawn over `fond`.
QColor sur(const QColor &c, const QColor &fond) {
    const qreal a = c.alphaF();
    return QColor::fromRgbF(c.redF() * a + fond.redF() * (1 - a),
                            c.greenF() * a + fond.greenF() * (1 - a),
                            c.blueF() * a + fond.blueF() * (1 - a));
}

// What is drawn in one rectangle of the window: the background is its most frequent colour,
// the ink the colour farthest from it in contrast (the solid pixels of the strokes; the
// anti-aliased edges lie between the two).
struct Zone {
    QColor fond;
    QHash<QRgb, int> couleurs;

    Zone(const QImage &image, const QRect &r) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto *ligne = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = r.left(); x <= r.right(); ++x)
                ++couleurs[ligne[x] | 0xFF000000u];
        }
        QRgb dominante = 0;
        int n = -1;
        for (auto it = couleurs.cbegin(); it != couleurs.cend(); ++it)
            if (it.value() > n) {
                n = it.value();
                dominante = it.key();
            }
        fond = QColor(dominante);
    }

    std::optional<QColor> encre() const {
        std::optional<QColor> meilleure;
        qreal max = 1.0;
        for (auto it = couleurs.cbegin(); it != couleurs.cend(); ++it) {
            if (it.value() < 2)
                continue;
            const qreal r = Contraste::rapport(QColor(it.key()), fond);
            if (r > max) {
                max = r;
                meilleure = QColor(it.key());
            }
        }
        return meilleure;
    }

    // Whether the colour is drawn here (give or take the rounding of a blend).
    bool contient(const QColor &c) const {
        for (auto it = couleurs.cbegin(); it != couleurs.cend(); ++it) {
            const QColor p(it.key());
            if (qAbs(p.red() - c.red()) <= 6 && qAbs(p.green() - c.green()) <= 6 &&
                qAbs(p.blue() - c.blue()) <= 6)
                return true;
        }
        return false;
    }
};

struct Constat {
    QString cle; // the same text on the same widget is told once
    QString ligne;
};

class Examen {
public:
    Examen(QWidget *fenetre, const QString &page)
        : _fenetre(fenetre), _page(page),
          _image(fenetre->grab().toImage().convertToFormat(QImage::Format_RGB32)) {}

    QList<Constat> constats;

    // The widgets of `racine` (by default the whole window).
    void toutExaminer(QWidget *racine = nullptr) {
        for (QWidget *w : (racine ? racine : _fenetre)->findChildren<QWidget *>()) {
            if (!w->isVisible() || !w->isEnabled())
                continue;
            if (auto *l = qobject_cast<QLabel *>(w))
                label(l);
            else if (auto *b = qobject_cast<QAbstractButton *>(w))
                bouton(b);
            else if (auto *h = qobject_cast<QHeaderView *>(w))
                entetes(h);
            else if (auto *v = qobject_cast<QAbstractItemView *>(w))
                cellules(v);
        }
    }

private:
    // The part of the widget's rectangle that is on screen, in window coordinates.
    QRect zoneVisible(QWidget *w, const QRect &local) const {
        const QRect visible = w->visibleRegion().boundingRect().intersected(local);
        if (visible.isEmpty())
            return {};
        return QRect(w->mapTo(_fenetre, visible.topLeft()), visible.size())
            .intersected(_image.rect());
    }

    void juger(QWidget *w, const QString &texte, const QRect &zone,
               std::optional<QColor> encrePalette, bool grand) {
        if (zone.width() < 2 || zone.height() < 2)
            return;
        const Zone z(_image, zone);
        std::optional<QColor> encre;
        // The palette's colour when it is the one drawn; else what the pixels show (rich
        // text, text drawn by the widget itself).
        if (encrePalette) {
            const QColor vue = sur(*encrePalette, z.fond);
            if (z.contient(vue))
                encre = vue;
        }
        if (!encre)
            encre = z.encre();
        if (!encre)
            return;
        const qreal requis = grand ? Contraste::kGrandTexte : Contraste::kTexte;
        const qreal ratio = Contraste::rapport(*encre, z.fond);
        if (ratio + 0.005 >= requis)
            return;
        const QString court = texte.simplified().left(50);
        constats.append({nomWidget(w) + u'|' + court + u'|' + encre->name() + z.fond.name(),
                         u"%1 | %2 « %3 » : %4 sur %5 = %6 (%7 requis)"_s.arg(
                             _page, nomWidget(w), court, encre->name(), z.fond.name(),
                             QString::number(ratio, 'f', 2), QString::number(requis, 'f', 1))});
    }

    // An icon (a label's picture or a button's) against what is drawn behind it: its ink is
    // the colour of most of its solid pixels, as it was drawn, so one lost on its ground (the
    // primary on a primary button, a dark grey on a dark tile) shows even where it leaves no
    // pixel of its own on screen.
    // `ajuste`: the widget is the icon's own size (a label), so the icon may fill most of it.
    void icone(QWidget *w, const QImage &image, const QRect &zone, bool ajuste) {
        if (image.isNull() || image.width() > 48 || zone.width() < 2 || zone.height() < 2)
            return;
        QHash<QRgb, int> solides;
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x)
                if (const QRgb p = argb.pixel(x, y); qAlpha(p) > 200)
                    ++solides[p | 0xFF000000u];
        if (solides.isEmpty())
            return;
        const QRgb encre = std::max_element(solides.cbegin(), solides.cend()).key();
        // The ground: the zone's most frequent colour, other than the icon's own where the
        // icon may fill the widget (a button's fill, even of the icon's colour, is its ground).
        const Zone z(_image, zone);
        QColor fond = z.fond;
        int n = -1;
        for (auto it = z.couleurs.cbegin(); it != z.couleurs.cend(); ++it)
            if (ajuste && it.value() > n &&
                Contraste::rapport(QColor(it.key()), QColor(encre)) > 1.1) {
                n = it.value();
                fond = QColor(it.key());
            }
        const qreal ratio = Contraste::rapport(QColor(encre), fond);
        if (ratio + 0.005 >= Contraste::kIcone)
            return;
        constats.append(
            {nomWidget(w) + u"|icône|"_s + QColor(encre).name() + fond.name(),
             u"%1 | %2 icône : %3 sur %4 = %5 (%6 requis)"_s.arg(
                 _page, nomWidget(w), QColor(encre).name(), fond.name(),
                 QString::number(ratio, 'f', 2), QString::number(Contraste::kIcone, 'f', 1))});
    }

    static bool grandTexte(const QFont &f) {
        const int px = QFontInfo(f).pixelSize();
        return (f.weight() >= QFont::Bold && px >= 18) || px >= 24;
    }

    void label(QLabel *l) {
        // A ranking's medals are decoration: their gold, silver and bronze mean the metal, and
        // the rank they stand for is told by their place in the list.
        if (!l->pixmap().isNull() && l->objectName() != u"rang"_s)
            icone(l, l->pixmap().toImage(), zoneVisible(l, l->rect()), true);
        if (!l->pixmap().isNull() || l->movie())
            return;
        const bool riche = l->textFormat() == Qt::RichText ||
                           (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        QString texte = l->text();
        if (riche) {
            QTextDocument doc;
            doc.setHtml(texte);
            texte = doc.toPlainText();
        }
        if (texte.trimmed().isEmpty())
            return;
        // The whole label: its margins show the ground even where the text fills the rest.
        const QRect zone = zoneVisible(l, l->rect());
        juger(l, texte, zone,
              riche ? std::nullopt : std::optional(l->palette().color(l->foregroundRole())),
              grandTexte(l->font()));
        if (riche)
            fragments(l, zone, grandTexte(l->font()));
    }

    // Each run of a rich text in a colour of its own, against the label's ground: the pixels
    // tell only the ink that reads best, and a run left in the other theme's colour (a red
    // amount after a switch) is fainter than the text around it.
    void fragments(QLabel *l, const QRect &zone, bool grand) {
        if (zone.width() < 2 || zone.height() < 2)
            return;
        const Zone z(_image, zone);
        QTextDocument doc;
        doc.setHtml(l->text());
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (!f.isValid() || f.text().trimmed().isEmpty() ||
                    !f.charFormat().hasProperty(QTextFormat::ForegroundBrush))
                    continue;
                const QColor encre = f.charFormat().foreground().color();
                const qreal requis = grand ? Contraste::kGrandTexte : Contraste::kTexte;
                const qreal ratio = Contraste::rapport(encre, z.fond);
                if (ratio + 0.005 >= requis)
                    continue;
                const QString court = f.text().simplified().left(50);
                constats.append(
                    {nomWidget(l) + u'|' + court + u'|' + encre.name() + z.fond.name(),
                     u"%1 | %2 « %3 » (texte riche) : %4 sur %5 = %6 (%7 requis)"_s.arg(
                         _page, nomWidget(l), court, encre.name(), z.fond.name(),
                         QString::number(ratio, 'f', 2), QString::number(requis, 'f', 1))});
            }
    }

    void bouton(QAbstractButton *b) {
        if (!b->icon().isNull())
            icone(b, b->icon().pixmap(b->iconSize()).toImage(), zoneVisible(b, b->rect()), false);
        if (b->text().trimmed().isEmpty())
            return;
        if (auto *t = qobject_cast<QToolButton *>(b);
            t && t->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        juger(b, b->text(), zoneVisible(b, b->rect()), b->palette().color(b->foregroundRole()),
              grandTexte(b->font()));
    }

    void entetes(QHeaderView *h) {
        if (!h->model())
            return;
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i))
                continue;
            const QString texte =
                h->model()->headerData(i, h->orientation(), Qt::DisplayRole).toString();
            if (texte.trimmed().isEmpty())
                continue;
            const int pos = h->sectionViewportPosition(i);
            const QRect section = h->orientation() == Qt::Horizontal
                                      ? QRect(pos, 0, h->sectionSize(i), h->height())
                                      : QRect(0, pos, h->width(), h->sectionSize(i));
            QWidget *vue = h->viewport();
            juger(h, texte, zoneVisible(vue, section.adjusted(1, 1, -1, -1)), std::nullopt, false);
        }
    }

    // The cells on screen (the first rows are enough to show a colour that does not read).
    void cellules(QAbstractItemView *v) {
        QAbstractItemModel *m = v->model();
        if (!m)
            return;
        const QModelIndex racine = v->rootIndex();
        const QModelIndex premiere = v->indexAt(QPoint(1, 1));
        const int debut = premiere.isValid() ? premiere.row() : 0;
        const QRect zoneVue = v->viewport()->rect();
        for (int r = debut; r < qMin(m->rowCount(racine), debut + 40); ++r)
            for (int c = 0; c < m->columnCount(racine); ++c) {
                const QModelIndex i = m->index(r, c, racine);
                const QString texte = i.data(Qt::DisplayRole).toString();
                if (texte.trimmed().isEmpty())
                    continue;
                const QRect entiere = v->visualRect(i);
                const QRect cellule = entiere.intersected(zoneVue);
                // A row cut by the list's lower edge may show its rule and ground but none of
                // its text: only the rows seen whole are judged.
                if (cellule.isEmpty() ||
                    (cellule.height() < entiere.height() && entiere.height() <= zoneVue.height()))
                    continue;
                const QVariant couleur = i.data(Qt::ForegroundRole);
                const QColor encre = couleur.isValid() ? couleur.value<QBrush>().color()
                                                       : v->palette().color(QPalette::Text);
                juger(v, texte, zoneVisible(v->viewport(), cellule.adjusted(1, 1, -1, -1)), encre,
                      false);
            }
    }

    QWidget *_fenetre;
    QString _page;
    QImage _image;
};

// What a widget of the page takes from the theme: its own style sheet, the colours it is
// painted with, the picture it shows.
struct Aspect {
    QString identite;
    QString feuille;
    QColor encre;
    QColor fond;
    QImage image;
    QString texteRiche;
    // The colours the first cells of a list are given (their text's and their ground's).
    QStringList cellules;
};

QStringList couleursCellules(QAbstractItemView *v) {
    QStringList couleurs;
    QAbstractItemModel *m = v->model();
    if (!m)
        return couleurs;
    const auto nom = [](const QVariant &c) {
        if (!c.isValid())
            return QString();
        return (c.typeId() == QMetaType::QColor ? c.value<QColor>() : c.value<QBrush>().color())
            .name(QColor::HexArgb);
    };
    for (int r = 0; r < qMin(m->rowCount(v->rootIndex()), 20); ++r)
        for (int c = 0; c < m->columnCount(v->rootIndex()); ++c) {
            const QModelIndex i = m->index(r, c, v->rootIndex());
            couleurs << nom(i.data(Qt::ForegroundRole)) + u'/' + nom(i.data(Qt::BackgroundRole));
        }
    return couleurs;
}

// The widgets the user sees, by kind and name, in the order they were made: the tabs not
// yet opened are made on demand, so hidden widgets may differ from one page to the other.
QMap<QString, QList<Aspect>> aspects(QWidget *page) {
    QMap<QString, QList<Aspect>> parIdentite;
    for (QWidget *w : page->findChildren<QWidget *>()) {
        // A drop-down's list window is not part of what the page shows.
        if (w->isWindow() || !w->isVisibleTo(page))
            continue;
        Aspect a{nomWidget(w),
                 w->styleSheet(),
                 w->palette().color(w->foregroundRole()),
                 w->palette().color(w->backgroundRole()),
                 {},
                 {},
                 {}};
        if (auto *l = qobject_cast<QLabel *>(w); l && !l->pixmap().isNull())
            a.image = l->pixmap().toImage();
        // A rich text's colours are written in its text.
        else if (l && (l->textFormat() == Qt::RichText ||
                       (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))))
            a.texteRiche = l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(w); b && !b->icon().isNull())
            a.image = b->icon().pixmap(16).toImage();
        else if (auto *v = qobject_cast<QAbstractItemView *>(w))
            a.cellules = couleursCellules(v);
        parIdentite[a.identite].append(a);
    }
    return parIdentite;
}

// Where the page switched to a theme differs from the page built in it.
QStringList ecarts(const QString &page, const QMap<QString, QList<Aspect>> &bascule,
                   const QMap<QString, QList<Aspect>> &construite) {
    QStringList liste;
    for (auto it = construite.cbegin(); it != construite.cend(); ++it) {
        const QList<Aspect> avant = bascule.value(it.key());
        if (avant.size() != it->size())
            qWarning("%s : %lld %s après la bascule, %lld dans la page construite",
                     qPrintable(page), static_cast<long long>(avant.size()), qPrintable(it.key()),
                     static_cast<long long>(it->size()));
        for (qsizetype i = 0; i < qMin(avant.size(), it->size()); ++i) {
            const Aspect &a = avant[i];
            const Aspect &b = it->at(i);
            if (a.feuille != b.feuille)
                liste.append(u"%1 | %2 : feuille « %3 » au lieu de « %4 »"_s.arg(
                    page, a.identite, a.feuille.simplified().left(160),
                    b.feuille.simplified().left(160)));
            else if (a.encre != b.encre || a.fond != b.fond)
                liste.append(u"%1 | %2 : couleurs %3 sur %4 au lieu de %5 sur %6"_s.arg(
                    page, a.identite, a.encre.name(QColor::HexArgb), a.fond.name(QColor::HexArgb),
                    b.encre.name(QColor::HexArgb), b.fond.name(QColor::HexArgb)));
            else if (a.image != b.image)
                liste.append(u"%1 | %2 : image de l'autre thème"_s.arg(page, a.identite));
            else if (a.cellules != b.cellules)
                liste.append(
                    u"%1 | %2 : couleurs de cellules de l'autre thème"_s.arg(page, a.identite));
            else if (a.texteRiche != b.texteRiche)
                liste.append(u"%1 | %2 : texte « %3 » au lieu de « %4 »"_s.arg(
                    page, a.identite, a.texteRiche.left(160), b.texteRiche.left(160)));
        }
    }
    return liste;
}

// A dialog or panel that the walk through the pages does not open, with buttons filled in a
// colour of their own: `montrer` builds it and hands it to `examiner`.
struct CasBouton {
    QString nom;
    std::function<void(AuthService &, const std::function<void(QWidget *)> &examiner)> montrer;
};

template <typename T> void montrerSeul(T *w, const std::function<void(QWidget *)> &examiner) {
    std::unique_ptr<T> garde(w);
    examiner(w);
}

StockAppro commandeEnAttente() {
    StockAppro a;
    a.id = 12;
    a.fournisseurId = 1;
    a.fournisseurNom = u"Brasseries du Bénin"_s;
    a.dateCommande = QDate::currentDate().toString(Qt::ISODate);
    StockApproLigne l;
    l.id = 1;
    l.produitId = 1;
    l.produitNom = u"Castel 65cl"_s;
    l.quantite = 24;
    l.prixUnitaire = 450;
    a.lignes = {l};
    a.montantTotal = 24 * 450;
    return a;
}

Fournisseur fournisseurDebiteur() {
    Fournisseur f;
    f.id = 1;
    f.nom = u"Brasseries du Bénin"_s;
    f.telephone = u"21 33 10 10"_s;
    f.soldeCredit = 150000;
    return f;
}

Transfert transfertEnvoye() {
    Transfert t;
    t.id = 3;
    t.sens = u"envoi"_s;
    t.nature = u"produits"_s;
    t.numero = 3;
    t.depotNomCache = u"Dépôt de Cotonou"_s;
    t.statut = u"valide"_s;
    t.createdAt = QDateTime::currentDateTime();
    return t;
}

const QList<CasBouton> &casBoutons() {
    static const QList<CasBouton> cas{
        {u"retrait défectueux"_s,
         [](AuthService &, const auto &examiner) {
             StockProduit p;
             p.nom = u"Castel 65cl"_s;
             p.stockActuel = 48;
             montrerSeul(new DialogFormMouvement(p, [](double, const QString &) { return true; }),
                         examiner);
         }},
        {u"confirmation d'une réussite"_s,
         [](AuthService &, const auto &examiner) {
             montrerSeul(new DialogConfirmation({u"Clôturer l'inventaire"_s,
                                                 u"Les quantités saisies deviennent le stock."_s,
                                                 u"Annuler"_s, u"Clôturer"_s,
                                                 DialogConfirmation::Ton::Succes}),
                         examiner);
         }},
        {u"confirmation d'une suppression"_s,
         [](AuthService &, const auto &examiner) {
             montrerSeul(new DialogConfirmation({u"Supprimer"_s, u"Ce versement sera supprimé."_s,
                                                 u"Annuler"_s, u"Supprimer"_s,
                                                 DialogConfirmation::Ton::Danger}),
                         examiner);
         }},
        {u"réception d'une commande"_s,
         [](AuthService &, const auto &examiner) {
             montrerSeul(new FormReception(
                             commandeEnAttente(),
                             [](const QList<int> &) {
                                 return Reponse<QList<EmballageDisponible>>::succes({});
                             },
                             [](const QString &, const QList<LigneRecue> &,
                                const QList<RetourVide> &) { return true; }),
                         examiner);
         }},
        {u"dette envers un fournisseur"_s,
         [](AuthService &, const auto &examiner) {
             montrerSeul(new DialogDebit([](double, const QString &) { return true; }), examiner);
         }},
        {u"paiement d'un fournisseur"_s,
         [](AuthService &, const auto &examiner) {
             montrerSeul(new DialogPaiement(fournisseurDebiteur(),
                                            [](double, const QString &, const QList<RetourVide> &) {
                                                return true;
                                            }),
                         examiner);
         }},
        {u"détail d'un fournisseur"_s,
         [](AuthService &auth, const auto &examiner) {
             montrerSeul(new DetailFournisseur(fournisseurDebiteur(), auth, {}), examiner);
         }},
        {u"détail d'une commande"_s,
         [](AuthService &auth, const auto &examiner) {
             montrerSeul(new DetailCommande(commandeEnAttente(), auth, {}), examiner);
         }},
        {u"détail d'un transfert"_s,
         [](AuthService &auth, const auto &examiner) {
             montrerSeul(new DetailTransfert(transfertEnvoye(), auth), examiner);
         }},
        {u"impression d'un bon de transfert"_s,
         [](AuthService &, const auto &examiner) {
             ImpressionTransfert impression;
             impression.executer = [&examiner](QDialog &d) {
                 examiner(&d);
                 return int(QDialog::Rejected);
             };
             QWidget vue;
             proposerImpressionBon(&vue, impression, transfertEnvoye());
         }},
    };
    return cas;
}

// A page in a state the walk does not reach, whose labels hold rich text with colours.
struct CasTexteRiche {
    QString nom;
    int page;
    int onglet;
    std::function<void(QWidget *page)> preparer;
};

const QList<CasTexteRiche> &casTexteRiche() {
    static const QList<CasTexteRiche> cas{
        {u"vente à un client qui doit"_s, Page::Vente, 0,
         [](QWidget *page) {
             auto *e = qobject_cast<VenteScreen *>(page);
             for (const Client &c : e->_clientsFiltres())
                 if (c.solde > 0)
                     e->_selectionnerClient(c);
             QVERIFY(e->client() && e->client()->solde > 0);
         }},
        {u"vente d'emballages payée"_s, Page::Vente, 13,
         [](QWidget *page) {
             VenteEmballageTab *t = qobject_cast<VenteEmballageScreen *>(page)->ongletVente();
             QTest::keyClicks(t->champQuantite(1), u"2"_s);
             QTest::keyClicks(t->champMontantPaye(), u"15000"_s);
         }},
        {u"mouvements de stock"_s, Page::Stock, 3,
         [](QWidget *page) {
             auto *t = page->findChild<MouvementsTab *>();
             QVERIFY(t);
             QTRY_VERIFY(t->findChild<QLabel *>(u"pied"_s)->isVisible());
         }},
        {u"retrait défectueux choisi"_s, Page::Stock, 6,
         [](QWidget *page) {
             auto *t = page->findChild<JournalRetraitsTab *>();
             QVERIFY(t);
             QTRY_VERIFY(!t->retraits().isEmpty());
             t->selectionner(t->retraits().first().id);
         }},
    };
    return cas;
}
} // namespace

class TestThemeEcrans : public QObject {
    Q_OBJECT

    std::unique_ptr<Services> composition;

private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName(u"KORVANEL-tests"_s);
        QCoreApplication::setApplicationName(u"test_theme_ecrans"_s);
        QSettings().clear();
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        MaterialIcons::charger();
        TestDatabase::preparer(u"theme_ecrans"_s);
        JeuDeDonnees::charger(kMotDePasse);
        composition = std::make_unique<Services>(TestDatabase::service());
    }

    void textesLisiblesSurChaquePage_data() {
        QTest::addColumn<bool>("sombre");
        QTest::newRow("clair") << false;
        QTest::newRow("sombre") << true;
    }

    // Each visible label, button, table header and table cell, and each icon, against the
    // colour drawn behind it.
    void textesLisiblesSurChaquePage() {
        QFETCH(bool, sombre);
        Fenetre f(*composition, sombre);
        QStringList vus;
        QStringList lignes;
        int vues = 0;
        ParcoursPages::parcourir(f.tableau(), [&](const ParcoursPages::Vue &v) {
            v.montrer();
            QTest::qWait(v.estOnglet ? 300 : 50);
            const auto examiner = [&] {
                Examen examen(f.widget(), v.nom);
                examen.toutExaminer();
                return examen.constats;
            };
            QList<Constat> constats = examiner();
            // On a loaded machine a page may still be loading or laying out what it loaded
            // when it is first looked at: a fault is told only if it is still there later.
            if (!constats.isEmpty()) {
                QTest::qWait(kAttenteReprise);
                constats = examiner();
            }
            for (const Constat &c : std::as_const(constats))
                if (!vus.contains(c.cle)) {
                    vus.append(c.cle);
                    lignes.append(c.ligne);
                }
            ++vues;
        });
        QVERIFY2(vues > 20, "les pages n'ont pas été parcourues");
        // One line each: the test's message is cut when long.
        for (const QString &l : std::as_const(lignes))
            qInfo().noquote() << l;
        QVERIFY2(lignes.isEmpty(),
                 qPrintable(u"%1 écart(s), listés plus haut"_s.arg(lignes.size())));
    }

    // Built in one theme, switched to the other and back: at each step the page looks as if
    // it had been built in the theme in force.
    void basculeRestyleLaPageOuverte() {
        Fenetre f(*composition, false);
        QStringList lignes;
        ParcoursPages::parcourir(f.tableau(), [&](const ParcoursPages::Vue &v) {
            v.montrer();
            QTest::qWait(v.estOnglet ? 300 : 50);
            // The page switched to the theme now in force against one built in it.
            const auto comparer = [&](int attenteMs) {
                const auto bascule = aspects(f.tableau().pageAffichee());
                QWidget *neuve = ParcoursPages::rouvrir(f.tableau(), v, attenteMs);
                return neuve
                           ? ecarts(v.nom + (f.app().isDark() ? u" (→ sombre)"_s : u" (→ clair)"_s),
                                    bascule, aspects(neuve))
                           : QStringList{v.nom + u" : la page ne s'est pas rouverte"_s};
            };
            for (int etape = 0; etape < 2; ++etape) {
                f.basculer();
                QStringList ecartsEtape = comparer(300);
                if (!ecartsEtape.isEmpty()) {
                    // Once more with the time a loaded machine may need to finish loading: a
                    // page built afresh in the theme before, switched, against one built after.
                    f.basculer();
                    QVERIFY2(ParcoursPages::rouvrir(f.tableau(), v, kAttenteReprise),
                             qPrintable(v.nom));
                    f.basculer();
                    ecartsEtape = comparer(kAttenteReprise);
                }
                lignes += ecartsEtape;
            }
        });
        // One line each: the test's message is cut when long.
        for (const QString &l : std::as_const(lignes))
            qInfo().noquote() << l;
        QVERIFY2(lignes.isEmpty(),
                 qPrintable(u"%1 écart(s), listés plus haut"_s.arg(lignes.size())));
    }

    // A snack bar of each kind, with an action, reads on its fill in both themes, and still
    // once the theme is switched while it is shown.
    void snackBarsLisibles_data() {
        QTest::addColumn<bool>("sombre");
        QTest::addColumn<int>("genre");
        const QList<std::pair<const char *, SnackBar::Genre>> genres{
            {"erreur", SnackBar::Genre::Erreur},
            {"succès", SnackBar::Genre::Succes},
            {"avertissement", SnackBar::Genre::Avertissement},
            {"information", SnackBar::Genre::Info}};
        for (const bool sombre : {false, true})
            for (const auto &[nom, genre] : genres)
                QTest::addRow("%s, %s", nom, sombre ? "sombre" : "clair") << sombre << int(genre);
    }
    void snackBarsLisibles() {
        QFETCH(bool, sombre);
        QFETCH(int, genre);
        Fenetre f(*composition, sombre);
        f.tableau()._naviguerVers(Page::Vente, 0);
        QTest::qWait(200);
        SnackBar *bar =
            SnackBar::afficher(f.tableau().pageAffichee(),
                               u"Montant insuffisant. Saisissez un montant ≥ au total à régler"_s,
                               SnackBar::Genre(genre), 60000);
        bar->ajouterAction(u"Réessayer"_s, [] {});
        QStringList lignes;
        for (int etape = 0; etape < 2; ++etape) {
            QTest::qWait(50);
            Examen examen(f.widget(),
                          u"snack bar"_s + (f.app().isDark() ? u" (sombre)"_s : u" (clair)"_s));
            examen.toutExaminer(bar);
            for (const Constat &c : std::as_const(examen.constats))
                lignes.append(c.ligne);
            f.basculer();
        }
        for (const QString &l : std::as_const(lignes))
            qInfo().noquote() << l;
        QVERIFY2(lignes.isEmpty(),
                 qPrintable(u"%1 écart(s), listés plus haut"_s.arg(lignes.size())));
    }

    // The text and icon of every button filled in a colour of its own (a light orange or
    // green takes dark text), with the rest of its dialog or panel, in both themes.
    void boutonsPleinsLisibles_data() {
        QTest::addColumn<bool>("sombre");
        QTest::addColumn<int>("cas");
        for (const bool sombre : {false, true})
            for (int i = 0; i < casBoutons().size(); ++i)
                QTest::addRow("%s, %s", qPrintable(casBoutons().at(i).nom),
                              sombre ? "sombre" : "clair")
                    << sombre << i;
    }
    void boutonsPleinsLisibles() {
        QFETCH(bool, sombre);
        QFETCH(int, cas);
        AppTheme::of(sombre).apply();
        AuthService &auth = composition->auth();
        QVERIFY(auth.connecter(u"admin"_s, kMotDePasse).success);
        QStringList lignes;
        int vus = 0;
        casBoutons().at(cas).montrer(auth, [&](QWidget *w) {
            if (!w->isWindow() || !qobject_cast<QDialog *>(w))
                w->resize(720, 520);
            w->show();
            QTest::qWait(80);
            Examen examen(w, casBoutons().at(cas).nom);
            examen.toutExaminer();
            for (const Constat &c : std::as_const(examen.constats))
                lignes.append(c.ligne);
            vus += int(w->findChildren<QPushButton *>().size());
            w->hide();
        });
        auth.deconnecter();
        QVERIFY2(vus > 0, "aucun bouton montré");
        for (const QString &l : std::as_const(lignes))
            qInfo().noquote() << l;
        QVERIFY2(lignes.isEmpty(),
                 qPrintable(u"%1 écart(s), listés plus haut"_s.arg(lignes.size())));
    }

    // Labels whose rich text carries colours (an amount owed in red, a count in its kind's
    // hue) read in the theme switched to, from light to dark and back, as a page built in it.
    void texteRicheSuitLaBascule_data() {
        QTest::addColumn<int>("cas");
        for (int i = 0; i < casTexteRiche().size(); ++i)
            QTest::addRow("%s", qPrintable(casTexteRiche().at(i).nom)) << i;
    }
    void texteRicheSuitLaBascule() {
        QFETCH(int, cas);
        const CasTexteRiche &c = casTexteRiche().at(cas);
        Fenetre f(*composition, false);
        f.tableau()._naviguerVers(c.page, c.onglet);
        QTest::qWait(300);
        QWidget *page = f.tableau().pageAffichee();
        QVERIFY(page);
        c.preparer(page);
        if (QTest::currentTestFailed())
            return;
        QTest::qWait(100);
        int riches = 0;
        for (const QLabel *l : page->findChildren<QLabel *>())
            riches += l->isVisible() && l->text().contains(u"color:"_s) &&
                      (l->textFormat() == Qt::RichText ||
                       (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())));
        QVERIFY2(riches > 0, "aucun texte riche en couleur sur la page");
        QStringList lignes;
        for (int etape = 0; etape < 2; ++etape) {
            f.basculer();
            QCOMPARE(f.tableau().pageAffichee(), page);
            Examen examen(f.widget(),
                          c.nom + (f.app().isDark() ? u" (→ sombre)"_s : u" (→ clair)"_s));
            examen.toutExaminer(page);
            for (const Constat &k : std::as_const(examen.constats))
                lignes.append(k.ligne);
        }
        for (const QString &l : std::as_const(lignes))
            qInfo().noquote() << l;
        QVERIFY2(lignes.isEmpty(),
                 qPrintable(u"%1 écart(s), listés plus haut"_s.arg(lignes.size())));
    }

    // The supplier account, opened in one theme, switched to the other and back: at each step
    // it looks as if it had been opened in the theme then in force (its action icons too).
    void compteFournisseurSuitLaBascule_data() {
        QTest::addColumn<bool>("sombre");
        QTest::newRow("opened light") << false;
        QTest::newRow("opened dark") << true;
    }
    void compteFournisseurSuitLaBascule() {
        QFETCH(bool, sombre);
        AppTheme::of(sombre).apply();
        AuthService &auth = composition->auth();
        QVERIFY(auth.connecter(u"admin"_s, kMotDePasse).success);
        const auto ouvrir = [&auth] {
            auto compte = std::make_unique<DetailFournisseur>(fournisseurDebiteur(), auth,
                                                              RappelsDetailFournisseur{});
            compte->resize(720, 520);
            compte->show();
            QTest::qWait(50);
            return compte;
        };
        const auto compte = ouvrir();
        QVERIFY(compte->findChild<QPushButton *>(u"modifier"_s));
        QStringList lignes;
        for (const bool vers : {!sombre, sombre}) {
            AppTheme::of(vers).apply();
            QTest::qWait(50);
            const auto bascule = aspects(compte.get());
            lignes += ecarts(vers ? u"compte fournisseur (→ sombre)"_s
                                  : u"compte fournisseur (→ clair)"_s,
                             bascule, aspects(ouvrir().get()));
        }
        auth.deconnecter();
        AppTheme::light().apply();
        for (const QString &l : std::as_const(lignes))
            qInfo().noquote() << l;
        QVERIFY2(lignes.isEmpty(),
                 qPrintable(u"%1 écart(s), listés plus haut"_s.arg(lignes.size())));
    }

    // What the user typed stays, and the page takes the new theme's colours at once.
    void basculeGardeLaSaisie() {
        Fenetre f(*composition, false);
        f.tableau()._naviguerVers(Page::Vente, 0);
        QTest::qWait(200);
        QWidget *page = f.tableau().pageAffichee();
        QVERIFY(page);
        QLineEdit *champ = nullptr;
        for (QLineEdit *e : page->findChildren<QLineEdit *>())
            if (e->isVisible() && !e->isReadOnly()) {
                champ = e;
                break;
            }
        QVERIFY(champ);
        champ->setText(u"Flag"_s);
        QLabel *muet = nullptr;
        for (QLabel *l : page->findChildren<QLabel *>())
            if (l->isVisible() && !l->text().isEmpty() &&
                l->palette().color(l->foregroundRole()) == AppTheme::light().textMuted) {
                muet = l;
                break;
            }
        QVERIFY(muet);

        f.basculer();
        QCOMPARE(f.tableau().pageAffichee(), page);
        QCOMPARE(champ->text(), u"Flag"_s);
        QCOMPARE(muet->palette().color(muet->foregroundRole()), AppTheme::dark().textMuted);
        QCOMPARE(champ->palette().color(QPalette::Base), AppTheme::dark().surface);
    }
};

QTEST_MAIN(TestThemeEcrans)
#include "test_theme_ecrans.moc"
