// The papers that say what they are on every page, read back page by page: the supplier
// payments list (its header and its totals at the foot of each page) and the papers whose
// later pages repeat a header, a heading row or a numbered footer.
#include "core/utils/formatters.h"
#include "screens/fournisseur/versements_pdf.h"
#include "screens/statistiques/rapport_pdf.h"
#include "screens/stock/inventaire_pdf.h"
#include "screens/stock/mouvements_pdf.h"
#include "support/papier_relu.h"
#include "support/pdf_lu.h"

#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

using Papier = std::function<QByteArray()>;
Q_DECLARE_METATYPE(Papier)

namespace {

// The text without its blanks: the text read back loses some of them (between the groups of
// an amount, in a run of several) and keeps others.
QString compact(QString texte) {
    texte.removeIf([](QChar c) { return c.isSpace(); });
    return texte;
}

ConfigCave cave() {
    ConfigCave c;
    c.nom = u"Cave du Port"_s;
    c.enteteFacture = u"Vente de boissons en gros"_s;
    c.adresse = u"Quai 3"_s;
    c.ville = u"Cotonou"_s;
    c.telephone = u"21 30 00 00"_s;
    c.mobile1 = u"97 00 00 01"_s;
    c.rccm = u"RB/123"_s;
    c.ifu = u"3201900"_s;
    return c;
}

// Debts of 35 000 and payments of 36 000 in turn to one supplier, newest first, each with a
// motif of its own.
VersementsPdfArgs versements(int nombre) {
    VersementsPdfArgs a;
    a.config = cave();
    for (int i = 0; i < nombre; ++i) {
        FournisseurTransaction t;
        t.fournisseurNom = u"Brasseries du Bénin"_s;
        t.type = i % 2 ? u"paiement"_s : u"debit"_s;
        t.montant = i % 2 ? 36000 : 35000;
        t.motif = u"Pièce %1"_s.arg(i + 1, 3, 10, QChar(u'0'));
        t.createdAt = QDateTime(QDate(2026, 3, 31), QTime(18, 0)).addSecs(-3600 * i);
        a.transactions << t;
    }
    a.debut = QDate(2026, 3, 1);
    a.fin = QDate(2026, 3, 31);
    a.fournisseurNom = u"Brasseries du Bénin"_s;
    a.imprimeLe = QDateTime(QDate(2026, 4, 2), QTime(9, 30));
    return a;
}

// A report whose top drinks alone run over several pages.
RapportStatsArgs rapportLong() {
    RapportStatsArgs a;
    a.config = cave();
    a.debut = QDate(2026, 3, 1);
    a.fin = QDate(2026, 3, 31);
    a.kpis.caTtc = 1000000;
    a.kpis.caPaye = 900000;
    a.kpis.nbVentes = 120;
    for (int i = 0; i < 90; ++i)
        a.topProduits << StatProduit{u"Boisson %1"_s.arg(i + 1), u"biere"_s, 10.0 + i, 5000.0 * i};
    return a;
}

StockInventaire inventaireLong() {
    StockInventaire inv;
    inv.id = 12;
    inv.dateDebut = u"2026-03-01"_s;
    for (int i = 0; i < 80; ++i) {
        StockInventaireLigne l;
        l.produitNom = u"Castel %1"_s.arg(i + 1);
        l.stockTheorique = 24;
        l.prixAchatMoyen = 450;
        l.stockReel = 20 + i % 6;
        inv.lignes << l;
    }
    return inv;
}

MouvementsPdfArgs journalLong() {
    MouvementsPdfArgs a;
    a.config = cave();
    for (int i = 0; i < 90; ++i) {
        StockMouvement m;
        m.createdAt = u"2026-03-10 10:00:00"_s;
        m.produitNom = u"Castel"_s;
        m.type = u"entree"_s;
        m.quantite = 24;
        m.motif = u"Livraison %1"_s.arg(i + 1);
        m.userNom = u"Awa"_s;
        a.mouvements << m;
    }
    a.du = QDate(2026, 3, 1);
    a.au = QDate(2026, 3, 31);
    a.produit = u"Castel"_s;
    return a;
}

} // namespace

class TestPagesPdf : public QObject {
    Q_OBJECT

private slots:
    void versementsSurTroisPages_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("nombre");
        QTest::addColumn<QStringList>("totaux"); // debts, payments, balance
        QTest::newRow("A4") << u"A4"_s << 70
                            << QStringList{u"1 225 000"_s, u"1 260 000"_s, u"-35 000"_s};
        QTest::newRow("A5") << u"A5"_s << 50
                            << QStringList{u"875 000"_s, u"900 000"_s, u"-25 000"_s};
    }

    // Each page carries the shop header, the title with the day of printing, the filter line,
    // the column headings, the totals of the whole list and its own number; no row is lost
    // under the foot or printed twice.
    void versementsSurTroisPages() {
        QFETCH(QString, format);
        QFETCH(int, nombre);
        QFETCH(QStringList, totaux);
        const VersementsPdfArgs a = versements(nombre);
        PdfLu lu(construireVersementsPdf(a, format));
        QVERIFY(lu.pret());
        QCOMPARE(lu.pages(), 3);

        const QStringList chaquePage{u"CAVE DU PORT"_s,
                                     u"Vente de boissons en gros"_s,
                                     u"Quai 3 - Cotonou"_s,
                                     u"Tél : 21 30 00 00  —  97 00 00 01"_s,
                                     u"RCCM : RB/123  —  IFU : 3201900"_s,
                                     u"VERSEMENTS FOURNISSEURS"_s,
                                     u"02/04/2026"_s,
                                     u"Période : 01/03/2026 → 31/03/2026"_s,
                                     u"Fournisseur : Brasseries du Bénin"_s,
                                     u"Date"_s,
                                     u"Type"_s,
                                     u"Motif"_s,
                                     u"Montant"_s,
                                     u"Total débits : "_s + totaux[0],
                                     u"Total paiements : "_s + totaux[1],
                                     u"Solde restant dû"_s,
                                     totaux[2]};
        int lignes = 0;
        for (int p = 0; p < lu.pages(); ++p) {
            const QString t = lu.texte(p);
            for (const QString &attendu : chaquePage + QStringList{u"Page %1 / 3"_s.arg(p + 1)})
                QVERIFY2(compact(t).contains(compact(attendu)),
                         qPrintable(u"page %1: %2 in\n%3"_s.arg(p + 1).arg(attendu, t)));
            // The column headings stand above the rows, the foot below them: a row's cell
            // (4 points under its text) ends above the rule, 4.8 points over the foot's texts.
            const qreal titres = lu.cadre(p, u"Montant"_s).bottom();
            const qreal pied = lu.cadre(p, u"Solde restant dû"_s).top() - 8.8;
            for (int i = 0; i < a.transactions.size(); ++i) {
                const QRectF r = lu.cadre(p, a.transactions[i].motif);
                if (r.isNull())
                    continue;
                ++lignes;
                QVERIFY2(r.top() > titres && r.bottom() < pied,
                         qPrintable(u"page %1: %2"_s.arg(p + 1).arg(a.transactions[i].motif)));
            }
        }
        QCOMPARE(lignes, nombre);
    }

    void totauxSansChevauchement_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("debits");
        QTest::addColumn<double>("paiements");
        for (const QString &format : {u"A5"_s, u"A4"_s}) {
            QTest::addRow("%s, deux totaux de 15 chiffres", qPrintable(format))
                << format << 999999999999998.0 << 888888888888888.0;
            QTest::addRow("%s, solde dû de 15 chiffres", qPrintable(format))
                << format << 999999999999998.0 << 3000.0;
            QTest::addRow("%s, avance de 15 chiffres", qPrintable(format))
                << format << 3000.0 << 999999999999998.0;
        }
    }

    // Totals of fifteen digits at the foot of the supplier payments list: each total, label
    // and amount, stays whole, readable and clear of the balance and its label, on the page.
    void totauxSansChevauchement() {
        QFETCH(QString, format);
        QFETCH(double, debits);
        QFETCH(double, paiements);
        // Each total is split over two movements, so that it stands only in the foot.
        VersementsPdfArgs a = versements(0);
        for (int i = 0; i < 4; ++i) {
            FournisseurTransaction t;
            t.fournisseurNom = u"Brasseries du Bénin"_s;
            t.type = i < 2 ? u"debit"_s : u"paiement"_s;
            t.montant = (i < 2 ? debits : paiements) / 2;
            t.motif = u"Pièce %1"_s.arg(i + 1);
            t.createdAt = QDateTime(QDate(2026, 3, 31), QTime(18, 0)).addSecs(-3600 * i);
            a.transactions << t;
        }
        PdfLu lu(construireVersementsPdf(a, format));
        QVERIFY(lu.pret());
        const QSizeF page = lu.taille(0);
        const qreal marge = format == u"A5"_s ? 20 : 30;
        const auto cadreSeul = [&](const QString &nombre) {
            const QList<QRectF> cadres = lu.cadresNombre(0, nombre);
            return cadres.size() == 1 ? cadres.first() : QRectF();
        };
        const QString solde = Formatters::nombre(debits - paiements);
        const QList<QPair<QString, QRectF>> soldes{
            {u"Solde restant dû"_s, lu.cadre(0, u"Solde restant dû"_s)}, {solde, cadreSeul(solde)}};
        const QList<QPair<QString, QRectF>> totaux{
            {u"Total débits :"_s, lu.cadre(0, u"Total débits :"_s)},
            {u"Total paiements :"_s, lu.cadre(0, u"Total paiements :"_s)},
            {Formatters::nombre(debits), cadreSeul(Formatters::nombre(debits))},
            {Formatters::nombre(paiements), cadreSeul(Formatters::nombre(paiements))}};
        for (const auto &[texte, cadre] : soldes + totaux) {
            QVERIFY2(!cadre.isEmpty(), qPrintable(texte + u" absent de\n"_s + lu.texte(0)));
            QVERIFY2(cadre.left() >= marge - 0.5 && cadre.right() <= page.width() - marge + 0.5,
                     qPrintable(u"%1 : %2 – %3"_s.arg(texte).arg(cadre.left()).arg(cadre.right())));
        }
        for (const auto &[texte, cadre] : totaux)
            for (const auto &[texteSolde, cadreSolde] : soldes)
                QVERIFY2(!cadre.intersects(cadreSolde),
                         qPrintable(u"%1 (%2 – %3) sur %4 (%5 – %6)"_s.arg(texte)
                                        .arg(cadre.left())
                                        .arg(cadre.right())
                                        .arg(texteSolde)
                                        .arg(cadreSolde.left())
                                        .arg(cadreSolde.right())));
        // The two totals do not overprint each other either.
        QVERIFY(!totaux[2].second.intersects(totaux[3].second));
        QVERIFY(!totaux[0].second.intersects(totaux[3].second));
        QVERIFY(!totaux[1].second.intersects(totaux[2].second));
        for (const int i : {0, 1})
            QVERIFY2(tailleLue(totaux[i].first, totaux[i].second) >= 5.9,
                     qPrintable(totaux[i].first));
    }

    void nomsLongsAuDessusDuPied_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("A4") << u"A4"_s;
        QTest::newRow("A5") << u"A5"_s;
    }

    // Rows made taller by long names wrapped over several lines still break between pages
    // whole: each stays under the column headings and above the foot of its page, none is
    // lost or printed twice.
    void nomsLongsAuDessusDuPied() {
        QFETCH(QString, format);
        VersementsPdfArgs a = versements(40);
        for (int i = 0; i < a.transactions.size(); ++i) {
            a.transactions[i].fournisseurNom =
                u"Établissements Commerciaux Kouassi-Diallo et Fils Distribution Générale"_s;
            a.transactions[i].motif =
                u"Pièce %1 livraison de casiers consignés et bouteilles Fin%1"_s.arg(i + 1, 3, 10,
                                                                                     QChar(u'0'));
        }
        PdfLu lu(construireVersementsPdf(a, format));
        QVERIFY(lu.pret());
        QVERIFY(lu.pages() >= 2);
        const qreal bas = lu.taille(0).height();
        int lignes = 0;
        for (int p = 0; p < lu.pages(); ++p) {
            const int avant = lignes;
            const qreal titres = lu.cadre(p, u"Montant"_s).bottom();
            const qreal pied = lu.cadre(p, u"Solde restant dû"_s).top() - 8.8;
            QVERIFY2(pied > titres && pied < bas, qPrintable(lu.texte(p)));
            const QString t = lu.texte(p);
            for (int i = 0; i < a.transactions.size(); ++i) {
                const QString debut = u"Pièce %1"_s.arg(i + 1, 3, 10, QChar(u'0'));
                const QString fin = u"Fin%1"_s.arg(i + 1, 3, 10, QChar(u'0'));
                const QRectF haut = lu.cadre(p, debut), derniere = lu.cadre(p, fin);
                QCOMPARE(haut.isNull(), derniere.isNull());
                if (haut.isNull())
                    continue;
                ++lignes;
                QCOMPARE(t.count(debut), 1);
                QVERIFY2(haut.top() > titres && derniere.bottom() < pied,
                         qPrintable(u"page %1: %2"_s.arg(p + 1).arg(debut)));
            }
            // Every wrapped name whole on its page: as many of its last words as rows.
            QCOMPARE(int(t.count(u"Générale"_s)), lignes - avant);
        }
        QCOMPARE(lignes, int(a.transactions.size()));
    }

    void partiesRepetees_data() {
        QTest::addColumn<Papier>("papier");
        QTest::addColumn<QStringList>("chaquePage");
        // "%1" and "%2" stand for the page number and the page count.
        const QString jour = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
        QTest::newRow("statistics report, A4")
            << Papier([] { return buildRapportPdf(rapportLong(), u"A4"_s); })
            << QStringList{u"Imprimé le %1  •  Page %2/%3"_s.arg(jour, u"%1"_s, u"%2"_s)};
        QTest::newRow("statistics report, A5")
            << Papier([] { return buildRapportPdf(rapportLong(), u"A5"_s); })
            << QStringList{u"Imprimé le %1  •  Page %2/%3"_s.arg(jour, u"%1"_s, u"%2"_s)};
        const QStringList enteteJournal{u"Cave du Port"_s,
                                        u"MOUVEMENTS DE STOCK"_s,
                                        u"Quai 3"_s,
                                        u"Du 01/03/2026 au 31/03/2026 | Produit : Castel"_s,
                                        u"Tél : 21 30 00 00"_s,
                                        u"Édité le : "_s + jour};
        QTest::newRow("stock movements, A4")
            << Papier([] { return MouvementsPdf::construire(journalLong(), u"A4"_s); })
            << enteteJournal;
        QTest::newRow("stock movements, A5")
            << Papier([] { return MouvementsPdf::construire(journalLong(), u"A5"_s); })
            << enteteJournal;
        QTest::newRow("inventory report")
            << Papier([] { return InventairePdf::construire(inventaireLong()); })
            << QStringList{u"Produit"_s,     u"Unité"_s,     u"Prix unit."_s,   u"Val. système"_s,
                           u"Qté comptée"_s, u"Écart qté"_s, u"Écart montant"_s};
    }

    // What the paper repeats is on its last page as on its first.
    void partiesRepetees() {
        QFETCH(Papier, papier);
        QFETCH(QStringList, chaquePage);
        PdfLu lu(papier());
        QVERIFY(lu.pret());
        QVERIFY2(lu.pages() >= 2, qPrintable(QString::number(lu.pages())));
        for (int p = 0; p < lu.pages(); ++p) {
            const QString t = lu.texte(p);
            for (const QString &modele : chaquePage) {
                const QString attendu =
                    modele.contains(u"%1"_s) ? modele.arg(p + 1).arg(lu.pages()) : modele;
                QVERIFY2(compact(t).contains(compact(attendu)),
                         qPrintable(u"page %1: %2 in\n%3"_s.arg(p + 1).arg(attendu, t)));
            }
        }
    }
};

QTEST_MAIN(TestPagesPdf)
#include "test_pages_pdf.moc"
