// The transfer note and the list of notes, read back as a reader of the PDF sees them: page
// format, parties, lines and totals, the full packaging and the carrier, the cancellation,
// the signatures; the list's columns by direction and its totals.
#include "screens/transferts/transfert_pdf.h"
#include "support/pdf_lu.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Fills every header field of the shop settings so that each header line can be found in the text.
// Only the paper format varies, through formatFacture, which formatDuBon feeds with lowercase and
// empty values.
ConfigCave cave(const QString &format = u"A4"_s) {
    ConfigCave c;
    c.nom = u"Cave du Port"_s;
    c.enteteFacture = u"Boissons en gros"_s;
    c.adresse = u"Rue 12"_s;
    c.ville = u"Cotonou"_s;
    c.telephone = u"21 00 00 00"_s;
    c.mobile2 = u"97 11 11 11"_s;
    c.mentionsLegales = u"Merci de votre confiance"_s;
    c.formatFacture = format;
    return c;
}

// Every line is counted in the unit "casier". A non-empty plein names the full packaging that
// travels with the line, and lines naming the same packaging are summed on one row, so 10 and 5
// under one name print as 15.
TransfertLigne ligne(const QString &designation, double quantite,
                     const QString &plein = QString()) {
    TransfertLigne l;
    l.designation = designation;
    l.unite = u"casier"_s;
    l.quantite = quantite;
    l.emballagePleinNom = plein;
    return l;
}

// Builds a validated note whose id and numero share one value. Sens and nature pick the title and
// the number's prefix, as the expected texts show: an envoi of produits numbered 12 prints
// TP-000012, and a reception of emballages numbered 7 prints RE-000007, with the number padded to
// six digits.
Transfert note(const QString &sens, const QString &nature, int numero,
               const QList<TransfertLigne> &lignes) {
    Transfert t;
    t.id = numero;
    t.sens = sens;
    t.nature = nature;
    t.numero = numero;
    t.depotNomCache = u"Dépôt Nord (Parakou)"_s;
    t.depotTelephone = u"96 22 22 22"_s;
    t.statut = u"valide"_s;
    t.agentNomCache = u"Awa Diallo"_s;
    t.createdAt = QDateTime(QDate(2026, 5, 4), QTime(10, 15));
    t.lignes = lignes;
    return t;
}

// An unreadable PDF yields a marker string rather than an empty one, so every failing contains
// check prints it. When taille is given, it receives the size in points of the first page, the
// only page whose width these tests measure.
QString texte(const QByteArray &pdf, QSizeF *taille = nullptr) {
    PdfLu lu(pdf);
    if (!lu.pret())
        return u"<illisible>"_s;
    if (taille)
        *taille = lu.taille(0);
    QString t;
    for (int p = 0; p < lu.pages(); ++p)
        t += lu.texte(p) + u"\n"_s;
    // The reader breaks lines where the layout wrapped them.
    return t.simplified();
}

} // namespace

class TestTransfertPdf : public QObject {
    Q_OBJECT

private slots:
    // Three lines of 10, 2.5 and 5 give the total 17.5, printed with a decimal comma like 2,5. "3
    // articles" counts lines, not units, and two of the lines share one full packaging.
    void bonEnvoiDeProduits() {
        Transfert t = note(u"envoi"_s, u"produits"_s, 12,
                           {ligne(u"Castel"_s, 10, u"Casier 12"_s), ligne(u"Coca"_s, 2.5),
                            ligne(u"Flag"_s, 5, u"Casier 12"_s)});
        t.notes = u"Koffi, 97 33 33 33"_s;
        QSizeF taille;
        const QString s = texte(TransfertPdf::genererBon(t, cave()), &taille);
        // 595 points is the width of an A4 page in portrait; A5 is 420.
        QCOMPARE(qRound(taille.width()), 595);
        for (const QString &attendu : {u"CAVE DU PORT"_s,
                                       u"Boissons en gros"_s,
                                       u"Rue 12 - Cotonou"_s,
                                       u"21 00 00 00 - 97 11 11 11"_s,
                                       u"BON DE TRANSFERT DE PRODUITS"_s,
                                       u"N° TP-000012 — 04/05/2026 10:15"_s,
                                       u"Expéditeur :"_s,
                                       u"Destinataire :"_s,
                                       u"Dépôt Nord (Parakou)"_s,
                                       u"Tél. : 96 22 22 22"_s,
                                       u"Produit"_s,
                                       u"Unité"_s,
                                       u"Quantité"_s,
                                       u"2,5"_s,
                                       u"TOTAL (3 articles)"_s,
                                       u"17,5"_s,
                                       u"EMBALLAGES PLEINS EXPÉDIÉS AVEC LES PRODUITS"_s,
                                       u"Casier 12 :"_s,
                                       u"Chauffeur / Transporteur :"_s,
                                       u"Koffi, 97 33 33 33"_s,
                                       u"Transporteur"_s,
                                       u"Réceptionnaire"_s,
                                       u"Awa Diallo"_s,
                                       u"Merci de votre confiance"_s})
            QVERIFY2(s.contains(attendu), qPrintable(attendu + u" absent de : "_s + s));
        // Both lines of the same crate are summed on one row.
        QVERIFY(s.contains(QRegularExpression(u"Casier 12 :\\s*15"_s)));
        // A valid note prints no cancellation banner, and a single-page note prints no page
        // footer.
        QVERIFY(!s.contains(u"ANNULÉ"_s));
        QVERIFY(!s.contains(u"Page 1"_s));
    }

    // Only the exact setting "A5" selects A5. The lowercase spelling and an empty setting both
    // fall back to A4, so the match is case-sensitive.
    void formatDuBon_data() {
        QTest::addColumn<QString>("reglage");
        QTest::addColumn<int>("largeur");
        QTest::newRow("A5") << u"A5"_s << 420;
        QTest::newRow("A4") << u"A4"_s << 595;
        QTest::newRow("a5 minuscule: A4") << u"a5"_s << 595;
        QTest::newRow("vide: A4") << QString() << 595;
    }
    void formatDuBon() {
        QFETCH(QString, reglage);
        QFETCH(int, largeur);
        QSizeF taille;
        texte(TransfertPdf::genererBon(note(u"envoi"_s, u"produits"_s, 1, {ligne(u"Castel"_s, 1)}),
                                       cave(reglage)),
              &taille);
        QCOMPARE(qRound(taille.width()), largeur);
        // A format handed by the caller wins over the setting.
        texte(TransfertPdf::genererBon(note(u"envoi"_s, u"produits"_s, 1, {ligne(u"Castel"_s, 1)}),
                                       cave(reglage), FormatPdf::depuisNom(u"A5"_s)),
              &taille);
        // This holds for every row, including those whose setting alone gave 595 above.
        QCOMPARE(qRound(taille.width()), 420);
    }

    // A cancelled reception of packaging with no agent and no depot phone. The title and prefix
    // follow sens and nature, the banner carries the cancellation time and agent, and the
    // signature labels become those of a reception.
    void receptionAnnuleeDEmballages() {
        Transfert t = note(u"reception"_s, u"emballages"_s, 7, {ligne(u"Casier"_s, 4, u"X"_s)});
        t.statut = u"annule"_s;
        t.annuleAt = QDateTime(QDate(2026, 5, 6), QTime(8, 5));
        t.annuleAgentNomCache = u"Jean Kpade"_s;
        t.agentNomCache.clear();
        t.depotTelephone.clear();
        const QString s = texte(TransfertPdf::genererBon(t, cave(u"A5"_s)));
        for (const QString &attendu :
             {u"BON DE RÉCEPTION D'EMBALLAGES"_s, u"N° RE-000007"_s,
              u"ANNULÉ le 06/05/2026 08:05 par Jean Kpade"_s, u"Reçu de :"_s,
              u"Bon d'origine N° :"_s, u"—"_s, u"Emballage vide"_s, u"TOTAL (1 article)"_s,
              u"Reçu par"_s, u"Livré par"_s, u"Cave du Port"_s})
            QVERIFY2(s.contains(attendu), qPrintable(attendu + u" absent de : "_s + s));
        // No full packaging on a packaging note, no carrier without notes.
        QVERIFY(!s.contains(u"EMBALLAGES PLEINS"_s));
        QVERIFY(!s.contains(u"Chauffeur"_s));
        // With depotTelephone cleared, no phone line follows the depot.
        QVERIFY(!s.contains(u"Tél. :"_s + u" 96"_s));
    }

    // Here the cancellation is known only by its status: the banner still appears, but the date
    // part and the agent part are each left out rather than printed empty.
    void annuleSansDateNiAgent() {
        Transfert t = note(u"envoi"_s, u"produits"_s, 3, {ligne(u"Castel"_s, 1)});
        t.statut = u"annule"_s;
        const QString s = texte(TransfertPdf::genererBon(t, cave()));
        QVERIFY(s.contains(u"ANNULÉ"_s));
        QVERIFY(!s.contains(u"ANNULÉ le"_s));
        QVERIFY(!s.contains(u" par "_s));
    }

    // The list totals count only valid notes. The first note's 10 and 2 make 12 units, while the
    // cancelled note's 5 are left out and counted only as one cancelled note. The articles column
    // joins each line as designation × quantity, separated by commas, and a list of sends has no
    // origin-note column.
    void listeEnvoyee() {
        Transfert a =
            note(u"envoi"_s, u"produits"_s, 12, {ligne(u"Castel"_s, 10), ligne(u"Coca"_s, 2)});
        Transfert b = note(u"envoi"_s, u"emballages"_s, 4, {ligne(u"Casier"_s, 5)});
        b.statut = u"annule"_s;
        const QString s = texte(TransfertPdf::genererListe(cave(), FormatPdf::depuisNom(u"A4"_s),
                                                           u"Du 01/05/2026 au 31/05/2026"_s,
                                                           u"HISTORIQUE DES TRANSFERTS"_s, {a, b}));
        for (const QString &attendu :
             {u"HISTORIQUE DES TRANSFERTS"_s, u"Du 01/05/2026 au 31/05/2026"_s, u"Date"_s,
              u"N° bon"_s, u"Destinataire"_s, u"Articles"_s, u"Qté"_s, u"Statut"_s, u"TP-000012"_s,
              u"Castel × 10, Coca × 2"_s, u"TE-000004"_s, u"Annulé"_s, u"Validé"_s,
              u"1 bon(s) validé(s) — 12 unité(s) — 1 annulé(s)"_s})
            QVERIFY2(s.contains(attendu), qPrintable(attendu + u" absent de : "_s + s));
        QVERIFY(!s.contains(u"Bon d'origine"_s));
    }

    // A list of receptions names the party column Provenance and adds the origin-note column. The
    // cancelled count is left out when no note is cancelled. An empty list still prints its
    // headers and totals of zero.
    void listeRecueEtListeVide() {
        Transfert r = note(u"reception"_s, u"produits"_s, 2, {ligne(u"Castel"_s, 3)});
        r.bonOrigine = u"TP-000099"_s;
        QString s = texte(TransfertPdf::genererListe(cave(), FormatPdf::depuisNom(u"A4"_s), u"Du"_s,
                                                     u"HISTORIQUE DES RÉCEPTIONS"_s, {r}));
        QVERIFY(s.contains(u"Provenance"_s));
        QVERIFY(s.contains(u"Bon d'origine"_s));
        QVERIFY(s.contains(u"TP-000099"_s));
        QVERIFY(s.contains(u"1 bon(s) validé(s) — 3 unité(s)"_s));
        QVERIFY(!s.contains(u"annulé(s)"_s));

        s = texte(TransfertPdf::genererListe(cave(), FormatPdf::depuisNom(u"A4"_s), u"Du"_s,
                                             u"HISTORIQUE DES TRANSFERTS"_s, {}));
        QVERIFY(s.contains(u"Destinataire"_s));
        QVERIFY(s.contains(u"0 bon(s) validé(s) — 0 unité(s)"_s));
    }
};

// QTEST_MAIN creates a full application object, where the service tests use QTEST_GUILESS_MAIN.
QTEST_MAIN(TestTransfertPdf)
#include "test_transfert_pdf.moc"
