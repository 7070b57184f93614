// The shared pieces every screen is built from: number fields against their column, the
// keyboard's Enter on buttons, the dialog frame, snack bars clear of the actions, the
// toolbar that wraps instead of overlapping, the empty table's hint, the floating detail
// panel that stays inside its area, and the drop-down list's arrow.

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/utils/bornes_nombre.h"
#include "core/widgets/champ_nombre.h"
#include "core/widgets/delegue_badge.h"
#include "core/widgets/dialog_cadre.h"
#include "core/widgets/disposition_barre.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/panneau_flottant.h"
#include "core/widgets/snack_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

enum class Colonne { Prix, Quantite };

BornesNombre bornes(Colonne c) {
    return c == Colonne::Prix ? BornesNombre::prix() : BornesNombre::quantite();
}

} // namespace

Q_DECLARE_METATYPE(Colonne)

class TestWidgets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppTheme::light().apply(); }

    // What a DECIMAL(15,2) price or DECIMAL(15,3) quantity column holds, read as typed.
    void nombresLusContreLeurColonne_data() {
        QTest::addColumn<Colonne>("colonne");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<double>("valeur"); // read when no message
        QTest::addColumn<QString>("message");
        QTest::newRow("blank is 0") << Colonne::Prix << u"  "_s << 0.0 << QString();
        QTest::newRow("comma, blanks") << Colonne::Prix << u"1 250,5"_s << 1250.5 << QString();
        QTest::newRow("13 digits")
            << Colonne::Prix << u"9999999999999"_s << 9999999999999.0 << QString();
        QTest::newRow("14 digits")
            << Colonne::Prix << u"99999999999999"_s << 0.0 << u"Nombre trop grand"_s;
        QTest::newRow("20 digits")
            << Colonne::Quantite << u"12345678901234567890"_s << 0.0 << u"Nombre trop grand"_s;
        QTest::newRow("leading zeros")
            << Colonne::Quantite << u"000000000000012"_s << 12.0 << QString();
        QTest::newRow("negative price")
            << Colonne::Prix << u"-500"_s << 0.0 << u"Le prix ne peut pas être négatif"_s;
        QTest::newRow("negative stock") << Colonne::Quantite << u"-4,5"_s << -4.5 << QString();
        QTest::newRow("minus zero") << Colonne::Prix << u"-0"_s << 0.0 << QString();
        QTest::newRow("3 decimals price")
            << Colonne::Prix << u"12,345"_s << 0.0 << u"2 décimales au plus"_s;
        QTest::newRow("trailing zeros") << Colonne::Prix << u"12,3400"_s << 12.34 << QString();
        QTest::newRow("3 decimals stock") << Colonne::Quantite << u"2,125"_s << 2.125 << QString();
        QTest::newRow("exponent") << Colonne::Prix << u"1e5"_s << 0.0 << u"Nombre invalide"_s;
        QTest::newRow("two points") << Colonne::Prix << u"1.2,5"_s << 0.0 << u"Nombre invalide"_s;
        QTest::newRow("letters") << Colonne::Quantite << u"douze"_s << 0.0 << u"Nombre invalide"_s;
    }
    void nombresLusContreLeurColonne() {
        QFETCH(Colonne, colonne);
        QFETCH(QString, texte);
        QFETCH(double, valeur);
        QFETCH(QString, message);
        const BornesNombre::Lecture l = bornes(colonne).lire(texte);
        QCOMPARE(l.erreur, message);
        QCOMPARE(l.valeur.has_value(), message.isEmpty());
        if (l.valeur)
            QCOMPARE(*l.valeur, valeur);
    }

    // A form field says why under itself, on a line that was there already: the form does
    // not move. A compact field says it in a bubble under itself.
    void champNombreDitPourquoiSansBougerLeFormulaire() {
        QWidget fenetre;
        auto *col = new QVBoxLayout(&fenetre);
        ChampNombre *prix =
            ChampNombre::avecLibelle(u"Prix vente standard"_s, BornesNombre::prix(), &fenetre);
        auto *dessous = new QLabel(u"suite"_s, &fenetre);
        col->addWidget(prix);
        col->addWidget(dessous);
        col->addStretch();
        fenetre.resize(400, 300);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        const int avant = dessous->y();

        QTest::keyClicks(prix->edit(), u"-500"_s);
        QCOMPARE(prix->lire(), std::nullopt);
        QCOMPARE(prix->erreur(), u"Le prix ne peut pas être négatif"_s);
        QVERIFY(prix->findChild<QLabel *>(u"ligneMessage"_s)->text() == prix->erreur());
        QApplication::processEvents();
        QCOMPARE(dessous->y(), avant);
        // Typing again clears the message.
        QTest::keyClick(prix->edit(), Qt::Key_Backspace);
        QCOMPARE(prix->erreur(), QString());

        ChampNombre compact(u"Min."_s, BornesNombre::quantite(), &fenetre);
        compact.show();
        compact.setTexte(u"12345678901234567890"_s);
        QCOMPARE(compact.lire(), std::nullopt);
        auto *bulle = fenetre.findChild<QLabel *>(u"bulleMessage"_s);
        QVERIFY(bulle && !bulle->isHidden());
        QCOMPARE(bulle->text(), u"Nombre trop grand"_s);
        QCOMPARE(bulle->y(), compact.mapTo(&fenetre, QPoint(0, compact.edit()->height())).y() + 2);
    }

    // Enter presses the focused button like Space, in a window and in a dialog whose buttons
    // are not default ones; held down, it presses once.
    void entreeSurUnBoutonLePresse_data() {
        QTest::addColumn<bool>("dansUnDialogue");
        QTest::addColumn<int>("touche");
        QTest::newRow("window, Return") << false << int(Qt::Key_Return);
        QTest::newRow("window, keypad Enter") << false << int(Qt::Key_Enter);
        QTest::newRow("dialog, Return") << true << int(Qt::Key_Return);
    }
    void entreeSurUnBoutonLePresse() {
        QFETCH(bool, dansUnDialogue);
        QFETCH(int, touche);
        QWidget fenetre;
        DialogCadre dialogue(&fenetre);
        QWidget *hote = dansUnDialogue ? static_cast<QWidget *>(&dialogue) : &fenetre;
        auto *l = new QHBoxLayout(hote);
        auto *premier = new QPushButton(u"Annuler"_s);
        auto *bouton = new QPushButton(u"Valider"_s);
        premier->setAutoDefault(false);
        bouton->setAutoDefault(false);
        l->addWidget(premier);
        l->addWidget(bouton);
        fenetre.resize(300, 200);
        fenetre.show();
        if (dansUnDialogue)
            dialogue.show();
        QVERIFY(QTest::qWaitForWindowActive(hote));
        QSignalSpy clics(bouton, &QPushButton::clicked);
        QSignalSpy autres(premier, &QPushButton::clicked);
        bouton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(bouton, Qt::Key(touche),
                        touche == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QTRY_COMPARE(clics.size(), 1);
        QKeyEvent repete(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(bouton, &repete);
        QTest::qWait(300);
        QCOMPARE(clics.size(), 1);
        QCOMPARE(autres.size(), 0);
        // A click does not leave the focus on a button: its ring is for the keyboard.
        QTest::mouseClick(premier, Qt::LeftButton);
        QVERIFY(!premier->hasFocus());
    }

    // The frame dims the window under the dialog while it shows, and grows the dialog when
    // a message appears, never squeezing its fields.
    void cadreDuDialogue() {
        QWidget fenetre;
        fenetre.resize(800, 600);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        auto *dialogue = new DialogCadre(&fenetre);
        auto *col = new QVBoxLayout(dialogue);
        col->addWidget(DialogCadre::titre(u"Titre"_s));
        auto *champ = new QLineEdit;
        col->addWidget(champ);
        auto *message = new QLabel;
        message->hide();
        col->addWidget(message);
        dialogue->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialogue));
        QWidget *voile = dialogue->voile();
        QVERIFY(voile && voile->isVisible());
        QCOMPARE(voile->parentWidget(), &fenetre);
        QCOMPARE(voile->geometry(), fenetre.rect());
        // Centred over the window.
        const QPoint centre = dialogue->geometry().center() - fenetre.geometry().center();
        QVERIFY(qAbs(centre.x()) <= 1 && qAbs(centre.y()) <= 1);

        const int hauteurChamp = champ->height();
        message->setText(u"Identifiants incorrects ou compte non Super-Admin\nsur deux lignes"_s);
        message->show();
        QTRY_VERIFY(dialogue->height() >= dialogue->layout()->totalSizeHint().height());
        QCOMPARE(champ->height(), hauteurChamp);

        dialogue->hide();
        QVERIFY(!dialogue->voile());
        delete dialogue;
    }

    // A snack bar rises above the buttons at the bottom of its screen.
    void snackBarLaisseLesActionsVisibles() {
        QWidget ecran;
        ecran.resize(640, 480);
        auto *col = new QVBoxLayout(&ecran);
        col->addStretch();
        auto *pied = new QHBoxLayout;
        pied->addStretch();
        auto *creer = new QPushButton(u"Créer"_s);
        pied->addWidget(creer);
        col->addLayout(pied);
        ecran.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ecran));
        SnackBar *bar = SnackBar::erreur(&ecran, u"La désignation est obligatoire"_s);
        const QRect action(creer->mapTo(&ecran, QPoint()), creer->size());
        QVERIFY(!bar->geometry().intersects(action));
        QVERIFY(bar->geometry().bottom() < action.top());
        QVERIFY(bar->geometry().bottom() > ecran.height() / 2);
    }

    // A zone its screen protects (totals and their validate button) is never covered: the
    // bar rises above it, and lies over it only when it fills the whole screen.
    void snackBarEviteLesZonesProtegees_data() {
        QTest::addColumn<int>("hauteurZone");
        QTest::addColumn<bool>("auDessus");
        QTest::addColumn<bool>("recouvre");
        QTest::newRow("room above") << 160 << true << false;
        QTest::newRow("little room above") << 400 << true << false;
        QTest::newRow("whole screen") << 480 << false << true;
    }
    void snackBarEviteLesZonesProtegees() {
        QFETCH(int, hauteurZone);
        QFETCH(bool, auDessus);
        QFETCH(bool, recouvre);
        QWidget ecran;
        ecran.resize(640, 480);
        auto *col = new QVBoxLayout(&ecran);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addStretch();
        auto *totaux = new QFrame;
        totaux->setFixedHeight(hauteurZone);
        auto *l = new QHBoxLayout(totaux);
        l->addWidget(new QLabel(u"Total à régler"_s));
        l->addStretch();
        l->addWidget(new QPushButton(u"Encaisser"_s));
        col->addWidget(totaux);
        SnackBar::proteger(totaux);
        ecran.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ecran));
        SnackBar *bar = SnackBar::erreur(&ecran, u"Montant insuffisant"_s);
        const QRect zone(totaux->mapTo(&ecran, QPoint()), totaux->size());
        QCOMPARE(bar->geometry().intersects(zone), recouvre);
        if (auDessus)
            QVERIFY(bar->geometry().bottom() < zone.top());
        QVERIFY(ecran.rect().contains(bar->geometry()));
        // Still clear of it once the window grows or shrinks.
        ecran.resize(700, 470);
        QCoreApplication::processEvents();
        const QRect zone2(totaux->mapTo(&ecran, QPoint()), totaux->size());
        QCOMPARE(bar->geometry().intersects(zone2), recouvre);
    }

    // The protected zone grows after the bar is shown (its screen laying out what it just
    // loaded): the bar moves up with it.
    void snackBarSuitLaZoneQuiGrandit() {
        QWidget ecran;
        ecran.resize(640, 480);
        auto *col = new QVBoxLayout(&ecran);
        col->setContentsMargins(0, 0, 0, 0);
        col->addStretch();
        auto *totaux = new QFrame;
        totaux->setFixedHeight(60);
        col->addWidget(totaux);
        SnackBar::proteger(totaux);
        ecran.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ecran));
        SnackBar *bar = SnackBar::erreur(&ecran, u"Montant insuffisant"_s);
        totaux->setFixedHeight(240);
        QTRY_VERIFY(totaux->height() == 240);
        QCoreApplication::processEvents();
        const QRect zone(totaux->mapTo(&ecran, QPoint()), totaux->size());
        QVERIFY(bar->geometry().bottom() < zone.top());
    }

    // Too narrow for one line, the toolbar wraps: the actions keep together at the right,
    // and no control overlaps another or leaves the bar.
    // Centred, each line sits in the middle of the bar and the actions follow the rest.
    void barreOutilsRevientALaLigne_data() {
        QTest::addColumn<int>("largeur");
        QTest::addColumn<int>("lignes");
        QTest::addColumn<bool>("centree");
        for (const bool centree : {false, true}) {
            const char *mode = centree ? "centred" : "split";
            QTest::addRow("wide, %s", mode) << 1200 << 1 << centree;
            QTest::addRow("narrow, %s", mode) << 700 << 2 << centree;
            QTest::addRow("very narrow, %s", mode) << 380 << 3 << centree;
        }
    }
    void barreOutilsRevientALaLigne() {
        QFETCH(int, largeur);
        QFETCH(int, lignes);
        QFETCH(bool, centree);
        QWidget barre;
        auto *l = new DispositionBarre(&barre);
        l->setHauteurControles(34);
        l->setCentree(centree);
        QList<QWidget *> tous;
        for (const QString &t : {u"Rechercher une boisson…"_s, u"Toutes catégories"_s,
                                 u"7 alertes"_s, u"1 rupture"_s, u"15 en stock"_s}) {
            auto *w = new QPushButton(t);
            l->ajouterGauche(w);
            tous << w;
        }
        QList<QWidget *> droite;
        for (const QString &t : {u"Nouveau produit"_s, u"Imprimer"_s, u"Sélection"_s}) {
            auto *w = new QPushButton(t);
            l->ajouterDroite(w);
            droite << w;
            tous << w;
        }
        barre.resize(largeur, l->heightForWidth(largeur));
        barre.show();
        QApplication::processEvents();
        QSet<int> ys;
        for (int i = 0; i < tous.size(); ++i) {
            const QRect r = tous[i]->geometry();
            ys.insert(r.y());
            QCOMPARE(r.height(), 34);
            QVERIFY2(barre.rect().contains(r), qPrintable(tous[i]->objectName()));
            for (int j = i + 1; j < tous.size(); ++j)
                QVERIFY(!r.intersects(tous[j]->geometry()));
        }
        if (lignes == 1)
            QCOMPARE(ys.size(), 1);
        else
            QVERIFY(ys.size() >= lignes);
        // The actions share one line and end at the right edge, or the line is centred.
        QCOMPARE(droite[0]->y(), droite[2]->y());
        if (!centree) {
            QCOMPARE(droite[2]->geometry().right(), barre.width() - 1);
            return;
        }
        for (const int y : ys) {
            int gauche = barre.width(), fin = 0;
            for (QWidget *w : tous)
                if (w->y() == y) {
                    gauche = qMin(gauche, w->x());
                    fin = qMax(fin, w->geometry().right() + 1);
                }
            QVERIFY2(qAbs(gauche - (barre.width() - fin)) <= 1,
                     qPrintable(u"%1 | %2"_s.arg(gauche).arg(barre.width() - fin)));
        }
    }

    // The floating panel in an area of 1000 x 600, 400 wide, 220 high at least and 420 at
    // first: each step (a move or a height change) and the geometry it leaves.
    void panneauFlottantResteDansSaZone_data() {
        QTest::addColumn<QList<QPoint>>("deplacements");
        QTest::addColumn<QList<int>>("hauteurs");
        QTest::addColumn<QRect>("attendu");
        using P = QList<QPoint>;
        using H = QList<int>;
        QTest::newRow("top right at first") << P{} << H{} << QRect(584, 16, 400, 420);
        QTest::newRow("stops 16 from the right") << P{{5000, 0}} << H{} << QRect(584, 16, 400, 420);
        QTest::newRow("stops at the top left") << P{{-5000, -5000}} << H{} << QRect(0, 0, 400, 420);
        QTest::newRow("down: shorter, then stops")
            << P{{0, 5000}} << H{} << QRect(584, 364, 400, 220);
        QTest::newRow("back up: its height again")
            << P{{0, 5000}, {0, -300}} << H{} << QRect(584, 64, 400, 420);
        QTest::newRow("never below the smallest height")
            << P{} << H{-5000} << QRect(584, 16, 400, 220);
        QTest::newRow("never past the lower edge less 16")
            << P{} << H{5000} << QRect(584, 16, 400, 568);
    }
    void panneauFlottantResteDansSaZone() {
        QFETCH(QList<QPoint>, deplacements);
        QFETCH(QList<int>, hauteurs);
        QFETCH(QRect, attendu);
        QWidget zone;
        zone.resize(1000, 600);
        auto *p = new PanneauFlottant(u"DÉTAIL"_s, QString(), 220, 420, &zone);
        p->setFlottant(true);
        p->placer(zone.size(), 400);
        for (const QPoint &pas : deplacements)
            emit p->deplace(pas);
        for (int pas : hauteurs)
            emit p->redimensionne(pas);
        QCOMPARE(p->geometry(), attendu);
        // A new layout of the same area keeps it where it is.
        p->placer(zone.size(), 400);
        QCOMPARE(p->geometry(), attendu);
    }

    // The mouse drags the floating panel by its strip and changes its height by the grip at
    // its bottom; beside a list it does neither.
    void panneauFlottantSuitLaSouris() {
        QWidget zone;
        zone.resize(1000, 600);
        auto *p = new PanneauFlottant(u"DÉTAIL"_s, u"receipt_long"_s, 220, 420, &zone);
        auto *contenu = new QLabel(u"Contenu"_s);
        p->setContenu(contenu);
        p->setChargement(false);
        p->setFlottant(true);
        p->placer(zone.size(), 400);
        zone.show();
        QVERIFY(QTest::qWaitForWindowExposed(&zone));
        QVERIFY(contenu->isVisible());
        const auto glisser = [](QWidget *w, QPoint pas) {
            const QPoint depart(w->width() / 2, w->height() / 2);
            const QPoint global = w->mapToGlobal(depart);
            QMouseEvent appui(QEvent::MouseButtonPress, depart, global, Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w, &appui);
            QMouseEvent mouvement(QEvent::MouseMove, depart + pas, global + pas, Qt::NoButton,
                                  Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w, &mouvement);
            QMouseEvent relache(QEvent::MouseButtonRelease, depart + pas, global + pas,
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &relache);
        };
        auto *bandeau = p->findChild<QWidget *>(u"bandeauDetail"_s);
        auto *poignee = p->findChild<QWidget *>(u"poigneeDetail"_s);
        QVERIFY(bandeau && poignee && poignee->isVisible());
        glisser(bandeau, QPoint(-100, 40));
        QCOMPARE(p->geometry(), QRect(484, 56, 400, 420));
        QCOMPARE(p->position().value_or(QPoint()), QPoint(484, 56));
        glisser(poignee, QPoint(0, -50));
        QCOMPARE(p->height(), 370);
        QCOMPARE(p->hauteur().value_or(0), 370);

        p->setFlottant(false);
        QVERIFY(!poignee->isVisible());
        const QRect avant = p->geometry();
        glisser(bandeau, QPoint(-100, 40));
        QCOMPARE(p->geometry(), avant);
    }

    // A new content takes the place of the one before, which goes once the event loop runs
    // (its own button may have asked for the change); none leaves the panel empty.
    void panneauFlottantChangeDeContenu() {
        QWidget zone;
        zone.resize(1000, 600);
        auto *p = new PanneauFlottant(u"DÉTAIL"_s, QString(), 220, 420, &zone);
        const QPointer<QLabel> premier = new QLabel(u"Premier"_s);
        p->setContenu(premier);
        zone.show();
        QVERIFY(QTest::qWaitForWindowExposed(&zone));
        QVERIFY(premier->isVisible());
        auto *second = new QLabel(u"Second"_s);
        p->setContenu(second);
        QVERIFY(premier && !premier->isVisible());
        QVERIFY(second->isVisible());
        QTRY_VERIFY(!premier);
        p->setChargement(true);
        QVERIFY(!second->isVisible());
        const QPointer<QLabel> garde = second;
        p->setContenu(nullptr);
        QTRY_VERIFY(!garde);
    }

    // An empty table shows its hint under its headings; rows take it away.
    void tableVideMontreSonIndice() {
        QStandardItemModel modele(0, 2);
        modele.setHorizontalHeaderLabels({u"Désignation"_s, u"Stock"_s});
        QTableView vue;
        vue.setModel(&modele);
        EtatVide *indice = EtatVide::installer(&vue, u"Aucun produit"_s);
        vue.resize(400, 300);
        vue.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vue));
        QVERIFY(indice->isVisible());
        QCOMPARE(indice->text(), u"Aucun produit"_s);
        QVERIFY(vue.horizontalHeader()->isVisible());
        modele.appendRow({new QStandardItem(u"Flag"_s), new QStandardItem(u"3"_s)});
        QVERIFY(!indice->isVisible());
        modele.removeRows(0, 1);
        QVERIFY(indice->isVisible());
    }

    // A state badge: a tinted pill around the text, the row's own background beside it, and
    // in the dark theme a lighter text on a denser tint so that it stays readable.
    void badgeDessineUnePilule_data() {
        QTest::addColumn<bool>("sombre");
        QTest::newRow("clair") << false;
        QTest::newRow("sombre") << true;
    }
    void badgeDessineUnePilule() {
        QFETCH(bool, sombre);
        AppTheme::of(sombre).apply();
        const QColor vert(0x38, 0x8E, 0x3C);
        QStandardItemModel modele(1, 1);
        auto *item = new QStandardItem(u"Reçu"_s);
        item->setForeground(vert);
        modele.setItem(0, 0, item);
        QTableView vue;
        vue.setModel(&modele);
        DelegueBadge badge;
        QImage image(90, 44, QImage::Format_ARGB32);
        const QColor fondLigne = sombre ? QColor(0x20, 0x20, 0x20) : Qt::white;
        image.fill(fondLigne);
        {
            QPainter p(&image);
            QStyleOptionViewItem o;
            o.initFrom(&vue);
            o.rect = image.rect();
            o.widget = &vue;
            badge.paint(&p, o, modele.index(0, 0));
        }
        // Beside the pill: the row's background; at the pill's edge, the tint.
        QCOMPARE(image.pixelColor(1, 22), fondLigne);
        const int bord = 45 - QFontMetrics(vue.font()).horizontalAdvance(u"Reçu"_s) / 2 - 2;
        const QColor teinte = image.pixelColor(bord, 22);
        QVERIFY2(teinte != fondLigne, qPrintable(teinte.name()));
        QVERIFY(teinte.green() > teinte.red());
        // The text keeps a clear contrast with its pill on both themes.
        const QColor texte = DelegueBadge::texte(vert);
        const qreal ecart = std::abs(texte.lightnessF() - fondLigne.lightnessF());
        QVERIFY2(ecart > 0.3, qPrintable(QString::number(ecart)));
        AppTheme::light().apply();
    }

    // A drop-down list shows its arrow, plain to see on the field in either theme: without
    // it, a list looks like a text field.
    void listeDeroulanteMontreSaFleche_data() {
        QTest::addColumn<bool>("sombre");
        QTest::newRow("clair") << false;
        QTest::newRow("sombre") << true;
    }
    void listeDeroulanteMontreSaFleche() {
        QFETCH(bool, sombre);
        const AppTheme theme = AppTheme::of(sombre);
        theme.apply();
        QComboBox liste;
        liste.addItems({u"Tous"_s, u"Entreprise"_s});
        liste.resize(200, 36);
        liste.show();
        QVERIFY(QTest::qWaitForWindowExposed(&liste));
        const QImage image = liste.grab().toImage();
        // The drop-down part: the right end of the field, clear of its border.
        qreal meilleur = 1;
        for (int y = 4; y < image.height() - 4; ++y)
            for (int x = image.width() - 24; x < image.width() - 4; ++x)
                meilleur =
                    std::max(meilleur, Contraste::rapport(image.pixelColor(x, y), theme.surface));
        QVERIFY2(meilleur >= Contraste::kIcone, qPrintable(QString::number(meilleur)));
        AppTheme::light().apply();
    }
};

QTEST_MAIN(TestWidgets)
#include "test_widgets.moc"
