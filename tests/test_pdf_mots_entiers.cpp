// The documents with narrow fixed columns, on A4 and A5, read back from the PDF: every date,
// figure and heading word is printed whole, never cut across two lines.
#include "core/utils/bon_commande_pdf.h"
#include "core/utils/facture_emballage_pdf.h"
#include "core/utils/formatters.h"
#include "screens/caisse/historique_arrets_pdf.h"
#include "screens/etats/mouvements_client_pdf.h"
#include "screens/historique_ventes/historique_ventes_pdf.h"
#include "screens/statistiques/rapport_pdf.h"
#include "screens/transferts/transfert_pdf.h"
#include "support/pdf_lu.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QDate jour(2026, 12, 17);
const QString produitLong = u"Bière blonde Castel Beer export bouteille consignée 65 cl"_s;

ConfigCave cave(const QString &format) {
    ConfigCave c;
    c.nom = u"Cave du Port"_s;
    c.adresse = u"Rue 12, Zone portuaire"_s;
    c.ville = u"Cotonou"_s;
    c.telephone = u"21 00 00 00"_s;
    c.formatFacture = format;
    return c;
}

// A document and what it must hold whole: each blank-separated word of each text (dates,
// figures with their group separators, heading words).
struct Cas {
    QByteArray pdf;
    QStringList attendus;
};

Cas historiqueVentes(const QString &format) {
    HistoriqueVentesPdfArgs a;
    a.config = cave(format);
    a.du = jour.addDays(-30);
    a.au = jour;
    Cas c;
    for (int i = 0; i < 12; ++i) {
        LigneHistorique v;
        v.id = 10480 + i;
        v.createdAt = QDateTime(jour.addDays(-i), QTime(9 + i % 8, 5));
        v.clientNom = u"Établissements Kouassi & Frères Distribution"_s;
        v.montantTotal = 12345678 + i * 1000;
        v.modePaiement = i % 2 ? u"credit"_s : u"cash"_s;
        v.statut = i % 5 ? u"ferme"_s : u"annule"_s;
        a.ventes << v;
        c.attendus << QString::number(v.id) << v.createdAt.toString(u"dd/MM/yyyy"_s)
                   << Formatters::nombre(v.montantTotal);
    }
    c.attendus << u"N°"_s << u"Date"_s << u"Client"_s << u"Montant"_s << u"Mode"_s << u"Statut"_s
               << u"Espèces"_s << u"Crédit"_s << u"Réglé"_s << u"Annulé"_s;
    c.pdf = construireHistoriqueVentesPdf(a, format);
    return c;
}

Cas rapportStatistiques(const QString &format) {
    RapportStatsArgs a;
    a.config = cave(format);
    a.debut = jour.addDays(-6);
    a.fin = jour;
    Cas c;
    for (int i = 0; i < 7; ++i) {
        StatCaveJour j;
        j.jour = QDateTime(a.debut.addDays(i), QTime(0, 0));
        j.nbVentes = 128 + i;
        j.caTtc = 2345678 + i * 1000;
        j.caPaye = 1987654 + i * 1000;
        a.jours << j;
        a.kpis.caPaye += j.caPaye;
        c.attendus << j.jour.date().toString(u"dd/MM/yyyy"_s) << QString::number(j.nbVentes)
                   << Formatters::nombre(j.caTtc) << Formatters::nombre(j.caPaye)
                   << Formatters::nombre(j.caTtc - j.caPaye);
    }
    for (int i = 0; i < 5; ++i) {
        a.topProduits << StatProduit{produitLong, u"Bières"_s, 12500.0 + i, 98765432.0 + i};
        c.attendus << Formatters::quantite(12500.0 + i) << Formatters::nombre(98765432.0 + i);
    }
    c.attendus << u"Date"_s << u"Nb ventes"_s << u"CA total"_s << u"Encaissé"_s << u"Créances"_s;
    c.pdf = buildRapportPdf(a, format);
    return c;
}

Cas mouvementsClient(const QString &format) {
    MouvementsClientPdfArgs a;
    a.config = cave(format);
    a.client.nom = u"Établissements Kouassi & Frères"_s;
    a.client.solde = 12345678;
    a.debut = jour.addDays(-30);
    a.fin = jour;
    Cas c;
    for (int i = 0; i < 10; ++i) {
        MouvementClient m;
        m.createdAt = QDateTime(jour.addDays(-i), QTime(14, 30));
        m.type = i % 2 ? u"versement"_s : u"vente"_s;
        m.description = u"Vente N° 10482 — 12 casiers Castel Beer 65 cl et emballages"_s;
        (i % 2 ? m.verse : m.commande) = 12345678 + i;
        a.mouvements << m;
        c.attendus << m.createdAt.toString(u"dd/MM/yyyy HH:mm"_s)
                   << Formatters::nombre(12345678 + i) << (i % 2 ? u"Versement"_s : u"Vente"_s);
    }
    c.attendus << u"Date et heure"_s << u"Type"_s << u"Description"_s << u"Commande"_s
               << u"Versement"_s << u"Total Commande"_s << u"Total Versement"_s;
    c.pdf = construireMouvementsPdf(a, format);
    return c;
}

Cas historiqueArrets(const QString &format) {
    Cas c;
    QList<ArretHistorique> arrets;
    for (int i = 0; i < 8; ++i) {
        ArretHistorique a;
        a.id = i + 1;
        a.createdAt = QDateTime(jour.addDays(-i), QTime(18, 45));
        a.periodeDebut = a.createdAt.addDays(-1);
        a.periodeFin = a.createdAt;
        a.sysEspeces = 12345678 + i;
        a.netSysteme = a.sysEspeces;
        a.cntEspeces = 12340000 + i;
        a.sysMobile = 3456789;
        a.cntMobile = 3456789;
        a.sysCarte = 1234567;
        a.cntCarte = 1234567;
        a.sysVirement = 9876543;
        a.sysCheque = 2345678;
        a.cntCheque = 2345678;
        a.agentNom = u"Awa Diallo-Kouyaté"_s;
        a.caisseNom = u"Caisse principale"_s;
        arrets << a;
        c.attendus << a.createdAt.toString(u"dd/MM/yyyy HH:mm"_s)
                   << Formatters::nombre(HistoriqueArretsPdf::totalSysteme(a))
                   << Formatters::nombre(HistoriqueArretsPdf::totalCompte(a))
                   << Formatters::nombre(a.sysEspeces);
    }
    c.attendus << u"Date arrêt"_s << u"Net Système"_s << u"Mt Caisse"_s << u"Ecart"_s
               << u"Espèces"_s << u"Mobile"_s << u"Virement"_s << u"Chèque"_s << u"Agent"_s
               << Formatters::nombre(3456789) << Formatters::nombre(9876543);
    c.pdf = HistoriqueArretsPdf::liste(arrets, jour.addDays(-8), jour, cave(format),
                                       format == u"A4"_s, QDateTime(jour, QTime(19, 0)));
    return c;
}

Cas bonDeTransfert(const QString &format) {
    Transfert t;
    t.id = 12;
    t.sens = u"envoi"_s;
    t.nature = u"produits"_s;
    t.numero = 1024;
    t.depotNomCache = u"Dépôt Nord (Parakou)"_s;
    t.statut = u"valide"_s;
    t.agentNomCache = u"Awa Diallo"_s;
    t.createdAt = QDateTime(jour, QTime(10, 15));
    Cas c;
    for (int i = 0; i < 6; ++i) {
        TransfertLigne l;
        l.designation = produitLong;
        l.unite = u"casier de 24 bouteilles"_s;
        l.quantite = 12500.5 + i;
        t.lignes << l;
        c.attendus << Formatters::quantite(l.quantite);
    }
    c.attendus << jour.toString(u"dd/MM/yyyy"_s) << u"Produit"_s << u"Unité"_s << u"Quantité"_s
               << Formatters::quantite(t.totalQuantite());
    FormatPdf f = FormatPdf::depuisNom(format);
    c.pdf = TransfertPdf::genererBon(t, cave(format), f);
    return c;
}

Cas commandeFournisseur(const QString &format, bool recue) {
    StockAppro a;
    a.id = 1024;
    a.fournisseurNom = u"Société Béninoise de Brasseries"_s;
    a.dateCommande = u"2026-12-17 10:15:00"_s;
    a.statut = recue ? u"recu"_s : u"en_attente"_s;
    Cas c;
    for (int i = 0; i < 6; ++i) {
        StockApproLigne l;
        l.produitNom = produitLong;
        l.produitUnite = u"casier"_s;
        l.quantite = 12500 + i;
        l.qteRecue = recue ? l.quantite : 0;
        l.prixUnitaire = 9870;
        a.lignes << l;
        a.montantTotal += l.quantite * l.prixUnitaire;
        c.attendus << Formatters::quantite(l.quantite);
        if (recue)
            c.attendus << Formatters::nombre(l.quantite * l.prixUnitaire)
                       << Formatters::nombre(l.prixUnitaire);
    }
    c.attendus << jour.toString(u"dd/MM/yyyy"_s) << u"Désignation"_s << u"Unité"_s;
    if (recue)
        c.attendus << u"Qté reçue"_s << u"Prix Unit."_s << u"Montant"_s
                   << Formatters::nombre(a.montantTotal);
    else
        c.attendus << u"Qté commandée"_s << u"Qté approuvée"_s;
    c.pdf = BonCommandePdf::generer(a, cave(format), format);
    return c;
}

Cas factureEmballages(const QString &format) {
    FactureEmballageData d;
    d.id = 1024;
    d.client = u"Établissements Kouassi & Frères"_s;
    d.config = cave(format);
    d.date = QDateTime(jour, QTime(16, 40));
    d.mode = u"cash"_s;
    Cas c;
    for (int i = 0; i < 4; ++i) {
        LigneFactureEmballage l;
        l.nom = u"Casier plastique 24 bouteilles 65 cl consigné"_s;
        l.quantite = 12500 + i;
        l.prixUnitaire = 98765;
        l.montant = l.quantite * l.prixUnitaire;
        d.lignes << l;
        d.montantTotal += l.montant;
        c.attendus << Formatters::quantite(l.quantite) << Formatters::nombre(l.montant);
    }
    d.montantPaye = d.montantTotal;
    c.attendus << d.date.toString(u"dd/MM/yyyy HH:mm"_s) << u"Emballage"_s << u"Quantité"_s
               << u"P.U."_s << u"Montant"_s << Formatters::nombre(98765);
    c.pdf = genererFactureEmballagePdf(d, format);
    return c;
}

Cas construire(const QString &document, const QString &format) {
    if (document == u"historique des ventes"_s)
        return historiqueVentes(format);
    if (document == u"rapport de statistiques"_s)
        return rapportStatistiques(format);
    if (document == u"mouvements du client"_s)
        return mouvementsClient(format);
    if (document == u"historique des arrêts"_s)
        return historiqueArrets(format);
    if (document == u"bon de transfert"_s)
        return bonDeTransfert(format);
    if (document == u"bon de commande"_s || document == u"facture de commande"_s)
        return commandeFournisseur(format, document == u"facture de commande"_s);
    return factureEmballages(format);
}

// Without blanks of any kind, line breaks kept: a figure drawn smaller may read back
// without its group separators, a word cut in two has a line break inside.
QString compact(QString t) {
    t.removeIf([](QChar c) { return c == u' ' || c == QChar(0x202F) || c == QChar(0x00A0); });
    return t;
}

} // namespace

class TestPdfMotsEntiers : public QObject {
    Q_OBJECT

private slots:
    void motsEntiers_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("format");
        for (const QString &document :
             {u"historique des ventes"_s, u"rapport de statistiques"_s, u"mouvements du client"_s,
              u"historique des arrêts"_s, u"bon de transfert"_s, u"bon de commande"_s,
              u"facture de commande"_s, u"facture d'emballages"_s})
            for (const QString &format : {u"A4"_s, u"A5"_s})
                QTest::addRow("%s %s", qPrintable(document), qPrintable(format))
                    << document << format;
    }
    void motsEntiers() {
        QFETCH(QString, document);
        QFETCH(QString, format);
        const Cas cas = construire(document, format);
        PdfLu lu(cas.pdf);
        QVERIFY(lu.pret());
        const QString texte = compact(lu.toutLeTexte());
        // A text of several words may wrap between them, so each word is looked for on its
        // own, as many times as the document prints it; a figure's group separators never
        // break.
        QMap<QString, int> fois;
        for (const QString &attendu : cas.attendus)
            for (const QString &mot : attendu.split(u' ', Qt::SkipEmptyParts))
                ++fois[compact(mot)];
        for (auto it = fois.cbegin(); it != fois.cend(); ++it)
            QVERIFY2(texte.count(it.key()) >= it.value(),
                     qPrintable(u"« %1 » coupé ou absent (%2 fois sur %3) dans :\n%4"_s.arg(
                         it.key(), QString::number(texte.count(it.key())),
                         QString::number(it.value()), texte)));
    }
};

QTEST_MAIN(TestPdfMotsEntiers)
#include "test_pdf_mots_entiers.moc"
