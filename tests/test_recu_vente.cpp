// The sale receipt, read back from the PDF as a customer would read it.
#include "core/utils/recu_vente_pdf.h"
#include "core/widgets/dialog_apercu_pdf.h"
#include "support/pdf_lu.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <QtTest>

namespace {

RecuVenteData recu(int lignes, const QString &format) {
    RecuVenteData d;
    d.id = 42;
    d.clientNom = QStringLiteral("Awa Traoré");
    d.clientTel = QStringLiteral("70 11 22 33");
    d.createdAt = QDateTime(QDate(2026, 3, 5), QTime(14, 7));
    d.cave.nom = QStringLiteral("Dépôt du Marché");
    d.cave.adresse = QStringLiteral("Rue 12");
    d.cave.ville = QStringLiteral("Bamako");
    d.cave.telephone = QStringLiteral("20 00 00 00");
    d.cave.formatFacture = format;
    d.caissier = QStringLiteral("Moussa Diarra");
    for (int i = 1; i <= lignes; ++i) {
        LigneVente l;
        l.produit.nom = QStringLiteral("Boisson %1").arg(i, 2, 10, QLatin1Char('0'));
        l.quantite = i == 1 ? 2.5 : 1;
        l.prixUnitaire = 1500;
        d.lignes << l;
    }
    VenteEmballage e;
    e.emballage.nom = QStringLiteral("Emballage 24");
    e.qteLivree = 5;
    e.qteRendue = 2;
    d.emballages << e;
    d.consignation = 3000;
    d.netAPayer = 6750;
    d.montantPaye = 10000;
    d.montantRendu = 3250;
    return d;
}

// The page's text without blanks: the reader does not always give back the thin group
// separators of the smaller A5 text.
QString espaces(QString t) {
    t.remove(QChar(0x202F)).remove(QChar(0x00A0));
    // simplified() turns any other whitespace into single spaces, and those are then removed as
    // well. So "1 500,00" matches whatever spacing the reader returned.
    return t.simplified().remove(' ');
}

} // namespace

class TestRecuVente : public QObject {
    Q_OBJECT

private slots:
    void format_data();
    void format();
    void contenu_cash();
    void contenu_credit();
    void soixanteLignes_surDeuxPages();
    void totaux_enPiedDePage_data();
    void totaux_enPiedDePage();
    void apercu_formatDeLaBoutique();
};

// Only the exact text "A5" gives the narrower page, about 419.53 points wide. Lower case, empty
// and "A4" all give the A4 width of 595.28 points.
void TestRecuVente::format_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<qreal>("largeur");
    QTest::newRow("A5") << "A5" << 419.53;
    QTest::newRow("a5 minuscule") << "a5" << 595.28;
    QTest::newRow("vide") << "" << 595.28;
    QTest::newRow("A4") << "A4" << 595.28;
}

void TestRecuVente::format() {
    QFETCH(QString, format);
    QFETCH(qreal, largeur);
    PdfLu pdf(genererRecuPdf(recu(3, format)));
    QVERIFY(pdf.pret());
    QCOMPARE(pdf.pages(), 1);
    // A one-point tolerance absorbs the rounding of page sizes.
    QVERIFY(qAbs(pdf.taille(0).width() - largeur) < 1);
}

// Every expected string also goes through espaces, so the spacing written in this list does not
// matter. modePaiement is not set by recu, and the receipt must still say "Espèces".
void TestRecuVente::contenu_cash() {
    PdfLu pdf(genererRecuPdf(recu(3, "A4")));
    const QString t = espaces(pdf.texte(0));
    for (const QString &attendu : QStringList{"DÉPÔT DU MARCHÉ",
                                              "Rue 12 - Bamako",
                                              "Facture N° : 42",
                                              "Date : 05/03/2026 14:07",
                                              "Client : Awa Traoré",
                                              "Contact : 70 11 22 33",
                                              "Boisson",
                                              "Quantité",
                                              "PVUTTC",
                                              "2,5",
                                              "1 500,00",
                                              "3 750,00",
                                              "Emb. 24 :",
                                              "Rendu",
                                              "Restant",
                                              "Consig : 3 000 FCFA",
                                              "Net à payer :",
                                              "6 750 FCFA",
                                              "Mt Payé :",
                                              "10 000 FCFA",
                                              "Mt Rendu :",
                                              "3 250 FCFA",
                                              "Mode : Espèces",
                                              "La Caisse",
                                              "Moussa Diarra"})
        QVERIFY2(t.contains(espaces(attendu)), qPrintable(attendu + " absent de\n" + t));
    // These account, balance, tab and advance lines must not appear when none of their amounts is
    // set.
    for (const QString &absent : QStringList{"Vrst cpte", "Solde cpte", "Ardoise", "Avance payée"})
        QVERIFY2(!t.contains(espaces(absent)), qPrintable(absent));
    // The totals sit below the lines.
    QVERIFY(pdf.cadre(0, "Net à payer").top() > pdf.cadre(0, "Boisson 03").top());
}

// A mode with no known label prints as written ("cheque"). The balance used, the debt settled and
// the account deposit each appear with their sign. With no phone the Contact line disappears, and
// with no packaging so does Restant, but the deposit line still prints at 0.
void TestRecuVente::contenu_credit() {
    RecuVenteData d = recu(2, "A5");
    d.modePaiement = "cheque";
    d.clientTel.clear();
    d.caissier.clear();
    d.emballages.clear();
    d.consignation = 0;
    d.soldeUtilise = 1000;
    d.detteReglee = 2000;
    d.versCompte = 500;
    PdfLu cheque(genererRecuPdf(d));
    QString t = espaces(cheque.texte(0));
    for (const QString &attendu :
         QStringList{"Mode : cheque", "Solde cpte :", "- 1 000 FCFA",
                     "Ardoise réglée :", "+ 2 000 FCFA", "Vrst cpte :", "Consig : 0 FCFA"})
        QVERIFY2(t.contains(espaces(attendu)), qPrintable(attendu + " absent de\n" + t));
    for (const QString &absent : QStringList{"Contact", "Restant"})
        QVERIFY2(!t.contains(espaces(absent)), qPrintable(absent));

    // On credit with nothing paid, "Avance payée" and "Reste à payer" appear and the change line
    // is gone. The account-deposit line is gone too, even though versCompte is still 500. The
    // signature block stays even though the cashier name is empty.
    d.modePaiement = "credit";
    d.montantPaye = 0;
    PdfLu credit(genererRecuPdf(d));
    t = espaces(credit.texte(0));
    for (const QString &attendu :
         QStringList{"Avance payée :", "0 FCFA", "Reste à payer :", "6 750 FCFA", "Mode : Crédit"})
        QVERIFY2(t.contains(espaces(attendu)), qPrintable(attendu + " absent de\n" + t));
    QVERIFY(!t.contains("MtRendu") && !t.contains("Vrstcpte"));
    QVERIFY(t.contains("LaCaisse"));
}

void TestRecuVente::soixanteLignes_surDeuxPages() {
    // Sixty A4 lines must spread over exactly two pages, with the header repeated and the totals
    // only on the last page.
    const QByteArray octets = genererRecuPdf(recu(60, "A4"));
    // A copy to look at when KORVANEL_CAPTURES names a folder.
    if (const QString dossier = qEnvironmentVariable("KORVANEL_CAPTURES"); !dossier.isEmpty()) {
        QFile f(dossier + "/recu_60_lignes.pdf");
        if (f.open(QIODevice::WriteOnly))
            f.write(octets);
        // An A5 sample is written next to it, for checking by eye.
        QFile a5(dossier + "/recu_a5.pdf");
        if (a5.open(QIODevice::WriteOnly))
            a5.write(genererRecuPdf(recu(4, "A5")));
    }
    PdfLu pdf(octets);
    QCOMPARE(pdf.pages(), 2);
    const QString p1 = pdf.texte(0), p2 = pdf.texte(1);
    QVERIFY(p1.contains("Boisson 01"));
    QVERIFY(p2.contains("PVUTTC")); // header repeated
    int lues = 0;
    for (int i = 1; i <= 60; ++i) {
        const QString nom = QStringLiteral("Boisson %1").arg(i, 2, 10, QLatin1Char('0'));
        // A name counts once if it is on either page. A total of 60 shows that no line is lost at
        // the page break.
        lues += (p1.contains(nom) || p2.contains(nom)) ? 1 : 0;
    }
    QCOMPARE(lues, 60);
    QVERIFY(!p1.contains("Net à payer"));
    QVERIFY(p2.contains("Net à payer") && p2.contains("La Caisse"));
}

void TestRecuVente::totaux_enPiedDePage_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("lignes");
    QTest::newRow("A4, 3 lignes") << "A4" << 3;
    QTest::newRow("A5, 3 lignes") << "A5" << 3;
    QTest::newRow("A4, 60 lignes") << "A4" << 60;
    // Twenty-five lines fill much of an A5 page, which checks the foot position when the cart is
    // long.
    QTest::newRow("A5, 25 lignes") << "A5" << 25;
}

// The totals and the signature close the foot of the last page, however short the cart.
void TestRecuVente::totaux_enPiedDePage() {
    QFETCH(QString, format);
    QFETCH(int, lignes);
    PdfLu pdf(genererRecuPdf(recu(lignes, format)));
    QVERIFY(pdf.pret());
    const int derniere = pdf.pages() - 1;
    // The 20-point bottom margin is assumed by this check.
    const qreal bas = pdf.taille(derniere).height() - 20; // bottom margin
    const QRectF signature = pdf.cadre(derniere, "Moussa Diarra");
    // The signature's bottom must lie on the margin (within 1 point) and no more than 30 points
    // above it. That holds whether the cart is short or spills onto a second page.
    QVERIFY2(signature.isValid() && signature.bottom() <= bas + 1 && signature.bottom() > bas - 30,
             qPrintable(QString::number(signature.bottom()) + " / " + QString::number(bas)));
    const QString dernierNom = QStringLiteral("Boisson %1").arg(lignes, 2, 10, QLatin1Char('0'));
    // The totals must start below the last product line of the same page.
    QVERIFY(pdf.cadre(derniere, "Net à payer").top() > pdf.cadre(derniere, dernierNom).bottom());
}

// The preview keeps the shop's format: no paper or orientation choice, a saved copy named
// after the sale.
void TestRecuVente::apercu_formatDeLaBoutique() {
    // A shown parent gives the modal preview a window to sit over.
    QWidget ecran;
    ecran.resize(1000, 760);
    ecran.show();
    bool vu = false;
    // The zero-delay timer fires inside the modal event loop that apercuRecuVente enters. The
    // dialog can then be inspected and closed, which lets the call return. vu records that the
    // dialog was really found.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<DialogApercuPdf *>(QApplication::activeModalWidget());
        // With no active modal dialog, vu stays false and the check after the call fails.
        if (!d)
            return;
        vu = true;
        QCOMPARE(d->format(), QStringLiteral("A5"));
        QVERIFY(!d->findChild<QWidget *>(QStringLiteral("formatA4"))->isVisibleTo(d));
        QVERIFY(!d->findChild<QWidget *>(QStringLiteral("portrait"))->isVisibleTo(d));
        auto *copie = d->findChild<QPushButton *>(QStringLiteral("partager"));
        QVERIFY(copie->isVisibleTo(d));
        QCOMPARE(copie->text(), QStringLiteral("Enregistrer"));
        // The saved file's name comes from the sale id, 42.
        QCOMPARE(d->nomFichierPdf(), QStringLiteral("Recu_Vente_42.pdf"));
        d->close();
    });
    apercuRecuVente(&ecran, recu(3, "A5"));
    QVERIFY(vu);
}

// This suite creates the full QApplication that the preview dialog needs.
QTEST_MAIN(TestRecuVente)
#include "test_recu_vente.moc"
