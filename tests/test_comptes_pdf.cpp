// The account documents: the width and orientation arithmetic, and each document read back
// in A4 and A5 with few and with many packaging types, nothing cut at the right margin.
#include "screens/clients/comptes_pdf.h"
#include "support/pdf_lu.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds n packaging types with ids 1 to n. Only the first two get two-word names ("Emballage
// 33cl", "Casier 12"), so documents() can check that the "Emballage" word is shortened and that a
// narrow heading breaks between words; the rest are short ("T3", "T4", …). n = 0 gives an empty
// list.
QList<Emballage> types(int n) {
    QList<Emballage> out;
    for (int i = 1; i <= n; ++i) {
        Emballage e;
        e.id = i;
        e.nom = i == 1 ? u"Emballage 33cl"_s : i == 2 ? u"Casier 12"_s : u"T%1"_s.arg(i);
        out << e;
    }
    return out;
}

// Builds one account line with a fixed phone and type; the holdings map is stored as given and
// also sets detientEmballage, so A's {{1, 2}} turns it on while C's {{1, -1}, {2, 0}} does not.
LigneComptePdf compte(const QString &nom, double solde, double consigne,
                      QHash<int, double> detenus = {}) {
    LigneComptePdf l;
    l.nom = nom;
    l.telephone = u"0700"_s;
    l.type = u"Standard"_s;
    l.solde = solde;
    l.consigne = consigne;
    l.detenus = detenus;
    // The flag is ORed across the quantities, so one quantity above zero is enough whatever the
    // hash order; with no holdings it keeps the value LigneComptePdf starts with.
    for (double q : detenus)
        l.detientEmballage = l.detientEmballage || q > 0;
    return l;
}

// The shop block every document prints: documents() looks for the name upper-cased, the address
// with no town after it, and the second mobile number.
ConfigCave cave() {
    ConfigCave c;
    c.nom = u"Cave Test"_s;
    c.adresse = u"Rue 12"_s;
    c.mobile2 = u"0555"_s;
    return c;
}

// The rightmost end of any word of `mots` stays inside the right margin.
void verifierDansLaPage(PdfLu &pdf, const FormatPdf &f, const QStringList &mots) {
    // The page's right text edge in points for the chosen paper and orientation, plus one point so
    // that a word ending exactly on the margin still passes once its box is measured back with
    // rounding.
    const qreal bord = f.taillePoints().width() - f.marges.right() + 1;
    for (const QString &m : mots) {
        // Only page 0 is searched; a word not found there gives an empty box and fails the first
        // check, with the word as the message.
        const QRectF r = pdf.cadre(0, m);
        QVERIFY2(!r.isEmpty(), qPrintable(m));
        QVERIFY2(r.right() <= bord, qPrintable(u"%1 à %2 > %3"_s.arg(m).arg(r.right()).arg(bord)));
    }
}

} // namespace

class TestComptesPdf : public QObject {
    Q_OBJECT

private slots:
    // The rows pin the switch to landscape: on A4, 10 types stay portrait and 11 turn landscape;
    // on A5, 8 stay and 9 turn; no type at all stays portrait.
    void orientationEmballages_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("a5");
        QTest::addColumn<bool>("paysage");
        QTest::newRow("A4 10") << 10 << false << false;
        QTest::newRow("A4 11") << 11 << false << true;
        QTest::newRow("A5 8") << 8 << true << false;
        QTest::newRow("A5 9") << 9 << true << true;
        QTest::newRow("A4 0") << 0 << false << false;
    }
    void orientationEmballages() {
        QFETCH(int, n);
        QFETCH(bool, a5);
        QFETCH(bool, paysage);
        QCOMPARE(ComptesPdf::paysageEmballages(n, a5), paysage);
    }

    // The customer column's width next to the packaging columns: 220 is reached both as the cap
    // with 12 types in landscape and when no type shares the room, and 80 is the floor hit with 20
    // types.
    void largeurClientEmballages_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("large");
        QTest::addColumn<bool>("paysage");
        QTest::addColumn<qreal>("largeur");
        QTest::newRow("A4 portrait 10") << 10 << true << false << 109.0;
        QTest::newRow("A4 paysage 12, plafond") << 12 << true << true << 220.0;
        QTest::newRow("A5 portrait 8") << 8 << false << false << 82.0;
        QTest::newRow("aucun type") << 0 << true << false << 220.0;
        QTest::newRow("plancher") << 20 << true << true << 80.0;
    }
    void largeurClientEmballages() {
        QFETCH(int, n);
        QFETCH(bool, large);
        QFETCH(bool, paysage);
        QFETCH(qreal, largeur);
        QCOMPARE(ComptesPdf::largeurClientEmballages(n, large, paysage), largeur);
    }

    // Widths that fit beside the minimum are kept, otherwise they are scaled to what remains: in
    // "réduit" 200 + 200 must share 300 − 100 = 200, giving 100 each; in "sans flexible" 300 + 100
    // shrink to 200, halving each to 150 and 50; "juste" shows an exact fit is left alone.
    void ajusterLargeurs_data() {
        QTest::addColumn<QList<qreal>>("fixes");
        QTest::addColumn<qreal>("utile");
        QTest::addColumn<qreal>("minimum");
        QTest::addColumn<QList<qreal>>("attendu");
        QTest::newRow("tient") << QList<qreal>{100, 50} << 300.0 << 100.0 << QList<qreal>{100, 50};
        QTest::newRow("juste") << QList<qreal>{100, 100} << 300.0 << 100.0
                               << QList<qreal>{100, 100};
        QTest::newRow("réduit") << QList<qreal>{200, 200} << 300.0 << 100.0
                                << QList<qreal>{100, 100};
        QTest::newRow("sans flexible")
            << QList<qreal>{300, 100} << 200.0 << 0.0 << QList<qreal>{150, 50};
    }
    void ajusterLargeurs() {
        QFETCH(QList<qreal>, fixes);
        QFETCH(qreal, utile);
        QFETCH(qreal, minimum);
        QFETCH(QList<qreal>, attendu);
        QCOMPARE(ComptesPdf::ajusterLargeurs(fixes, utile, minimum), attendu);
    }

    // The word is shortened to "Emb" wherever it sits in the name, and a lower-case one comes back
    // capitalised.
    void enteteEmballage() {
        QCOMPARE(ComptesPdf::enteteEmballage(u"Emballage 33cl"_s), u"Emb 33cl"_s);
        QCOMPARE(ComptesPdf::enteteEmballage(u"Petit emballage"_s), u"Petit Emb"_s);
    }

    // B and E are the only lines with a non-zero balance, matching the two credit lines. For
    // packaging only A (holds 2) and E (deposit 500) are kept, in input order; C's holdings of −1
    // and 0 and D's negative deposit leave them out.
    void lignesRetenues() {
        const QList<LigneComptePdf> l{compte(u"A"_s, 0, 0, {{1, 2}}), compte(u"B"_s, -1500, 0),
                                      compte(u"C"_s, 0, 0, {{1, -1}, {2, 0}}),
                                      compte(u"D"_s, 0, -100), compte(u"E"_s, 10, 500)};
        QCOMPARE(ComptesPdf::lignesCredits(l).size(), 2);
        const QList<LigneComptePdf> e = ComptesPdf::lignesEmballages(l);
        QCOMPARE(e.size(), 2);
        QCOMPARE(e[0].nom, u"A"_s);
        QCOMPARE(e[1].nom, u"E"_s);
    }

    // The list's packaging headings take their room from the wide customer column: their
    // longest word prints at the heading size, as "Client" does, on both papers.
    void entetesEmballagesLisibles_data() {
        QTest::addColumn<QString>("papier");
        QTest::newRow("A4") << u"A4"_s;
        QTest::newRow("A5") << u"A5"_s;
    }
    void entetesEmballagesLisibles() {
        QFETCH(QString, papier);
        QList<Emballage> embs;
        for (const QString &nom : {u"Bouteille 1 L"_s, u"Casier 12"_s, u"Plastique"_s}) {
            Emballage e;
            e.id = int(embs.size()) + 1;
            e.nom = nom;
            embs << e;
        }
        // Same paper and arguments as the lists in documents(), so the headings are measured as
        // they print there.
        const FormatPdf f = ComptesPdf::format(papier, true, 20);
        PdfLu lu(ComptesPdf::liste(ComptesPdf::Liste::Clients, {compte(u"Awa Kone"_s, 0, 0)},
                                   cave(), embs, f, QDate(2026, 3, 31)));
        // A heading's box height stands for its font size; the 0.95 factor leaves room for
        // rounding between words read back from the PDF.
        const qreal client = lu.cadre(0, u"Client"_s).height();
        QVERIFY(client > 0);
        for (const QString &mot : {u"Bouteille"_s, u"Plastique"_s, u"Casier"_s}) {
            const QRectF r = lu.cadre(0, mot);
            QVERIFY2(r.height() >= client * 0.95,
                     qPrintable(u"%1 : %2 contre %3"_s.arg(mot).arg(r.height()).arg(client)));
        }
        // Besides keeping their size, the headings must still end inside the right margin.
        verifierDansLaPage(lu, f, {u"Bouteille"_s, u"Plastique"_s, u"Type"_s});
    }

    // Every document on both papers, with 3 and with 15 packaging types.
    void documents_data() {
        // Five documents × two papers × two type counts give 20 rows, named like "liste A4 3".
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("papier");
        QTest::addColumn<int>("n");
        for (const char *doc : {"liste", "affinite", "credits", "emballages", "performance"})
            for (const char *papier : {"A4", "A5"})
                for (int n : {3, 15})
                    QTest::addRow("%s %s %d", doc, papier, n)
                        << QString::fromLatin1(doc) << QString::fromLatin1(papier) << n;
    }
    void documents() {
        QFETCH(QString, document);
        QFETCH(QString, papier);
        QFETCH(int, n);
        // Awa holds 2.5 of every type and has a positive balance and deposit; Bah only owes. So
        // the lists count "2 client(s)", while the packaging state, which keeps holders only,
        // counts "1 client(s)".
        const QList<Emballage> embs = types(n);
        QHash<int, double> tout;
        for (const Emballage &e : embs)
            tout.insert(e.id, 2.5);
        const QList<LigneComptePdf> lignes{compte(u"Awa Kone"_s, 1250, 3000, tout),
                                           compte(u"Bah"_s, -1500, 0)};
        const QDate jour(2026, 3, 31);
        QByteArray pdf;
        FormatPdf f;
        QStringList mots;
        if (document == u"liste"_s || document == u"affinite"_s) {
            f = ComptesPdf::format(papier, true, 20);
            const bool clients = document == u"liste"_s;
            pdf = ComptesPdf::liste(clients ? ComptesPdf::Liste::Clients
                                            : ComptesPdf::Liste::Affinite,
                                    lignes, cave(), embs, f, jour);
            mots << (clients ? u"LISTE DES CLIENTS"_s : u"LISTE DES CLIENTS AFFINITÉ"_s)
                 << u"Consig."_s << u"TOTAUX"_s << u"2 client(s)"_s;
            // A narrow packaging heading breaks between its words, never inside one.
            mots << u"Casier"_s;
            // With 3 types the last heading "T3" must appear whole; with 15, only the shared words
            // are checked.
            if (n == 3)
                mots << u"T3"_s;
            if (clients)
                mots << u"Type"_s;
        } else if (document == u"credits"_s) {
            f = ComptesPdf::format(papier, false, 22);
            pdf = ComptesPdf::credits(ComptesPdf::lignesCredits(lignes), cave(), f, jour);
            mots << u"ÉTAT DES CRÉDITS ET AVOIRS CLIENTS"_s << u"Solde"_s << u"Total dû : "_s
                 << u"Total avoir : "_s;
        } else if (document == u"emballages"_s) {
            // The packaging state takes the orientation that paysageEmballages chooses: 15 types
            // exceed both the A4 and the A5 threshold and print landscape, while 3 stay portrait.
            f = ComptesPdf::format(papier, ComptesPdf::paysageEmballages(n, papier == u"A5"_s), 20);
            pdf =
                ComptesPdf::emballages(ComptesPdf::lignesEmballages(lignes), cave(), embs, f, jour);
            mots << u"ÉTAT DES EMBALLAGES ET CONSIGNATIONS"_s << u"Consig."_s << u"1 client(s)"_s
                 << u"Casier"_s;
        } else {
            f = ComptesPdf::format(papier, true, 22);
            PerformanceClient p;
            p.rang = 1;
            p.nom = u"Client de passage"_s;
            p.nbVentes = 2;
            p.montantTotal = 4000;
            p.montantPaye = 3000;
            p.panierMoyen = 2000;
            pdf = ComptesPdf::performance({p}, cave(), f, QDate(2026, 3, 1), jour);
            mots << u"PERFORMANCE DES CLIENTS"_s << u"Du 01/03/2026 au 31/03/2026"_s
                 << u"Panier moyen"_s << u"Reste : "_s;
        }
        PdfLu lu(pdf);
        QVERIFY(lu.pret());
        // The page read back must have the format's size in whole points, which also proves the
        // chosen orientation is the one printed.
        QCOMPARE(lu.taille(0).toSize(), f.taillePoints().toSize());
        const QString t = lu.texte(0);
        // Documents with packaging columns print the type names shortened: "Emb" must appear and
        // the full "Emballage" never.
        if (document != u"credits"_s && document != u"performance"_s)
            QVERIFY(t.contains(u"Emb"_s) && !t.contains(u"Emballage"_s));
        QVERIFY(t.contains(u"CAVE TEST"_s));
        QVERIFY(t.contains(u"Rue 12"_s));
        QVERIFY(!t.contains(u"Rue 12 -"_s)); // no town
        QVERIFY(t.contains(u"0555"_s));
        // Each document here fits on one page, and that page carries no "Page 1" footer.
        QVERIFY(!t.contains(u"Page 1"_s));
        // The performance document prints its period line instead of a single day.
        if (document != u"performance"_s)
            QVERIFY(t.contains(u"Le 31/03/2026"_s));
        verifierDansLaPage(lu, f, mots);
        // The credit's amount, whole, its group separator read back as it comes (at some
        // sizes not at all).
        if (document == u"credits"_s)
            QVERIFY2(!lu.cadresNombre(0, u"1 500"_s).isEmpty(), qPrintable(t));
    }
};

QTEST_MAIN(TestComptesPdf)
#include "test_comptes_pdf.moc"
