// The documents with narrow fixed columns, on A4 and A5, read back from the PDF: every date,
// figure and heading word is printed whole, never cut across two lines, a narrow column's
// heading within its cell's borders; the names the layout
// cuts at their cell's edge keep their size; the purchase order's supplier name stays in its
// half of the page.
#include "core/utils/bon_commande_pdf.h"
#include "core/utils/facture_emballage_pdf.h"
#include "core/utils/formatters.h"
#include "core/utils/pdf/format_pdf.h"
#include "core/utils/recu_vente_pdf.h"
#include "screens/caisse/historique_arrets_pdf.h"
#include "screens/caisse/rapport_journalier_pdf.h"
#include "screens/clients/comptes_pdf.h"
#include "screens/etats/mouvements_client_pdf.h"
#include "screens/fournisseur/historique_commandes_pdf.h"
#include "screens/historique_ventes/historique_ventes_pdf.h"
#include "screens/statistiques/rapport_pdf.h"
#include "screens/stock/flux_boissons_pdf.h"
#include "screens/transferts/transfert_pdf.h"
#include "support/papier_relu.h"
#include "support/pdf_lu.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QDate jour(2026, 12, 17);
const QString produitLong = u"Bière blonde Castel Beer export bouteille consignée 65 cl"_s;

// A heading of a narrow column and its cell's borders on the page.
struct Entete {
    QString texte;
    qreal gauche = 0;
    qreal droite = 0;
};

// A document and what it must hold whole: each blank-separated word of each text (dates,
// figures with their group separators, heading words), and headings printed whole, in the
// order of the text layer, readable and inside their cells' borders.
struct Cas {
    QByteArray pdf;
    QStringList attendus;
    QList<Entete> entetes;
};

Cas historiqueVentes(const QString &format) {
    HistoriqueVentesPdfArgs a;
    a.config = caveDeTest(format);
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
    a.config = caveDeTest(format);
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
    a.config = caveDeTest(format);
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
    c.pdf = HistoriqueArretsPdf::liste(arrets, jour.addDays(-8), jour, caveDeTest(format),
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
    c.pdf = TransfertPdf::genererBon(t, caveDeTest(format), f);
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
    c.pdf = BonCommandePdf::generer(a, caveDeTest(format), format);
    return c;
}

Cas factureEmballages(const QString &format) {
    FactureEmballageData d;
    d.id = 1024;
    d.client = u"Établissements Kouassi & Frères"_s;
    d.config = caveDeTest(format);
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

// The customers table's headings of four and eight hundredths of the width: "Vts" and
// "Restants" are too wide for their cells' insides at 6 points on A5.
Cas rapportJournalier(const QString &format) {
    RapportJournalierPdfArgs a;
    a.config = caveDeTest(format);
    a.data.date = jour;
    LigneProduitVendu p;
    p.nom = u"Castel"_s;
    p.qte = 24;
    p.prixUnitaire = 600;
    p.montant = 14400;
    a.data.produits << p;
    LigneClientJour c;
    c.clientNom = u"Awa Traoré"_s;
    c.nbVentes = 3;
    c.totalAchats = 14400;
    c.totalPaye = 10000;
    c.emballages << LigneEmballageClient{u"Casier"_s, 2, 1};
    a.data.clients << c;
    a.agent = u"Koffi"_s;
    a.imprimeLe = QDateTime(jour, QTime(18, 0));
    Cas k;
    k.attendus << u"Qté livrée"_s << u"Qté rendue"_s << u"Restants"_s << u"Client"_s << u"Vts"_s
               << u"Achats"_s << u"Payé"_s << u"Impayé"_s << u"Livrés"_s << u"Rendus"_s
               << u"Restants"_s;
    // Its columns share the width between margins of 28 points by weights adding up to 100.
    const qreal centieme = (FormatPdf::depuisNom(format).taillePoints().width() - 56) / 100;
    k.entetes << Entete{u"Vts"_s, 28 + 21 * centieme, 28 + 25 * centieme}
              << Entete{u"Restants"_s, 28 + 92 * centieme, 28 + 100 * centieme};
    k.pdf = construireRapportJournalierPdf(a);
    return k;
}

// Three days of one beer sold, on paper `format`.
FluxPdfArgs fluxCastel(const QString &format) {
    FluxPdfArgs a;
    a.config = caveDeTest(format);
    a.debut = QDateTime(jour.addDays(-3), QTime(0, 0));
    a.fin = QDateTime(jour, QTime(0, 0));
    ProduitSortiCategorie c;
    c.nom = u"Bières"_s;
    ProduitSortiProduit p;
    p.nom = u"Castel"_s;
    p.lignesVente << ProduitSortiLignePrix{600, 24, 14400};
    c.produits << p;
    c.totalVendu = 14400;
    a.categories << c;
    return a;
}

// All four options: landscape, every column of its two-level head.
Cas fluxBoissons(const QString &format) {
    FluxPdfArgs a = fluxCastel(format);
    a.entrees = a.defectueux = a.transferts = true;
    Cas k;
    k.attendus << u"Qté Ent."_s << u"Qté Vte"_s << u"Qté Defect."_s << u"Qté Transf."_s
               << u"Qté Reçue"_s << u"Mt Def."_s;
    k.pdf = genererFluxPdfBytesV2(a);
    return k;
}

Cas construire(const QString &document, const QString &format) {
    if (document == u"rapport journalier"_s)
        return rapportJournalier(format);
    if (document == u"flux des boissons"_s)
        return fluxBoissons(format);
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

// A name long enough to be cut at its cell's edge on every paper.
const QString nomTropLong =
    u"Établissements Kouassi et Frères Distribution Générale de Boissons du Littoral"_s;

// A paper where a name is cut at its cell's edge on purpose, and a text printed at the same
// size near it (a short name in the same column), or else that size.
struct NomCoupe {
    QByteArray pdf;
    QString nom;
    QString voisin;
    qreal taille = 0;
};

NomCoupe papierANomCoupe(const QString &papier, const QString &format) {
    NomCoupe n;
    n.nom = nomTropLong;
    if (papier == u"reçu"_s) {
        RecuVenteData d;
        d.id = 42;
        d.clientNom = u"Awa Traoré"_s;
        d.createdAt = QDateTime(jour, QTime(14, 7));
        d.cave = caveDeTest(format);
        LigneVente l;
        l.produit.nom = u"Castel"_s;
        l.quantite = 2;
        l.prixUnitaire = 1500;
        d.lignes << l;
        VenteEmballage e;
        e.emballage.nom = nomTropLong;
        e.qteLivree = 5;
        e.qteRendue = 2;
        d.emballages << e;
        e.emballage.nom = u"Casier"_s;
        d.emballages << e;
        d.netAPayer = 3000;
        d.montantPaye = 3000;
        n.pdf = genererRecuPdf(d);
        n.voisin = u"Casier"_s;
    } else if (papier == u"performance"_s) {
        PerformanceClient p;
        p.rang = 1;
        p.nom = nomTropLong;
        p.nbVentes = 2;
        p.montantTotal = 4000;
        p.montantPaye = 3000;
        p.panierMoyen = 2000;
        PerformanceClient court = p;
        court.rang = 2;
        court.nom = u"Awa"_s;
        n.pdf =
            ComptesPdf::performance({p, court}, caveDeTest(format),
                                    ComptesPdf::format(format, true, 22), jour.addDays(-30), jour);
        n.voisin = u"Awa"_s;
    } else if (papier == u"historique des commandes"_s) {
        HistoriqueCommandesPdfArgs a;
        a.config = caveDeTest(format);
        StockAppro c;
        c.id = 1024;
        c.fournisseurNom = nomTropLong;
        c.dateCommande = u"2026-12-17 10:15:00"_s;
        c.statut = u"recu"_s;
        c.montantTotal = 12500;
        a.commandes << c;
        c.id = 1025;
        c.fournisseurNom = u"Sobebra"_s;
        a.commandes << c;
        a.debut = QDateTime(jour.addDays(-30), QTime(0, 0));
        a.fin = QDateTime(jour, QTime(0, 0));
        a.imprimeLe = QDateTime(jour, QTime(9, 0));
        n.pdf = construireHistoriqueCommandesPdf(a, format);
        n.voisin = u"Sobebra"_s;
    } else {
        FluxPdfArgs a = fluxCastel(format);
        a.config.nom = nomTropLong;
        a.config.adresse = nomTropLong;
        n.pdf = genererFluxPdfBytesV2(a);
        // The shop's name in bold 16, its address one point over the sheet's base size.
        n.taille = papier == u"bandeau du flux, nom"_s ? 16 : planFluxPdf(format, 1, 1).taille + 1;
    }
    return n;
}

// The lines of `texte` read back between `apres` and the next `avant`, without their blanks
// at the ends.
QStringList lignesEntre(const QString &texte, const QString &apres, const QString &avant) {
    const qsizetype debut = texte.indexOf(apres);
    if (debut < 0)
        return {};
    const qsizetype fin = texte.indexOf(avant, debut + apres.size());
    QStringList lignes = texte.mid(debut + apres.size(), fin < 0 ? -1 : fin - debut - apres.size())
                             .split(QRegularExpression(u"[\r\n]+"_s), Qt::SkipEmptyParts);
    for (QString &l : lignes)
        l = l.trimmed();
    lignes.removeAll(QString());
    return lignes;
}

// One of the papers whose sizes follow their format, the shop's name at the head of each.
QByteArray papierAuFormat(const QString &papier, const QString &format) {
    if (papier == u"bon de commande"_s)
        return commandeFournisseur(format, false).pdf;
    if (papier == u"bon de transfert"_s)
        return bonDeTransfert(format).pdf;
    if (papier == u"historique des commandes"_s) {
        HistoriqueCommandesPdfArgs a;
        a.config = caveDeTest(format);
        StockAppro c;
        c.id = 1024;
        c.fournisseurNom = u"Sobebra"_s;
        c.dateCommande = u"2026-12-17 10:15:00"_s;
        c.statut = u"recu"_s;
        c.montantTotal = 12500;
        a.commandes << c;
        a.debut = QDateTime(jour.addDays(-30), QTime(0, 0));
        a.fin = QDateTime(jour, QTime(0, 0));
        a.imprimeLe = QDateTime(jour, QTime(9, 0));
        return construireHistoriqueCommandesPdf(a, format);
    }
    LigneComptePdf l;
    l.nom = u"Awa Traoré"_s;
    l.solde = 12500;
    return ComptesPdf::credits({l}, caveDeTest(format), ComptesPdf::format(format, false, 22),
                               jour);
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
              u"facture de commande"_s, u"facture d'emballages"_s, u"rapport journalier"_s,
              u"flux des boissons"_s})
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

        // Each heading whole, at 6 points or more, within its cell's borders.
        qsizetype de = 0;
        const QString page = lu.texte(0);
        for (const Entete &e : cas.entetes) {
            const qsizetype i = page.indexOf(e.texte, de);
            QVERIFY2(i >= 0, qPrintable(e.texte + u" absent de\n"_s + page));
            de = i + e.texte.size();
            const QRectF r =
                lu.document.getSelectionAtIndex(0, int(i), int(e.texte.size())).boundingRectangle();
            const qreal taille = tailleLue(e.texte, r);
            QVERIFY2(taille >= 5.9 && r.left() >= e.gauche && r.right() <= e.droite,
                     qPrintable(u"%1 : %2 points, %3 – %4 dans %5 – %6"_s.arg(e.texte)
                                    .arg(taille)
                                    .arg(r.left())
                                    .arg(r.right())
                                    .arg(e.gauche)
                                    .arg(e.droite)));
        }
    }

    // A paper laid out with large sizes for an A4 page and small ones for an A5 page gets
    // them on each: the page's width is read in whole points.
    void taillesDuFormat_data() {
        QTest::addColumn<QString>("papier");
        QTest::addColumn<QString>("format");
        QTest::addColumn<qreal>("taille"); // the shop's name
        const QList<std::tuple<QString, qreal, qreal>> papiers{
            {u"bon de commande"_s, 20, 16},
            {u"bon de transfert"_s, 20, 16},
            {u"historique des commandes"_s, 18, 14},
            {u"état des crédits"_s, 18, 14}};
        for (const auto &[papier, a4, a5] : papiers) {
            QTest::addRow("%s A4", qPrintable(papier)) << papier << u"A4"_s << a4;
            QTest::addRow("%s A5", qPrintable(papier)) << papier << u"A5"_s << a5;
        }
    }
    void taillesDuFormat() {
        QFETCH(QString, papier);
        QFETCH(QString, format);
        QFETCH(qreal, taille);
        PdfLu lu(papierAuFormat(papier, format));
        QVERIFY(lu.pret());
        const QString nom = u"CAVE DU PORT"_s;
        const QRectF r = lu.cadre(0, nom);
        QVERIFY2(!r.isEmpty(), qPrintable(lu.texte(0)));
        const qreal lue = tailleLue(nom, r);
        QVERIFY2(qAbs(lue - taille) < 0.5,
                 qPrintable(u"%1 points au lieu de %2"_s.arg(lue).arg(taille)));
    }

    void nomsCoupesATaillePleine_data() {
        QTest::addColumn<QString>("papier");
        QTest::addColumn<QString>("format");
        for (const QString &papier : {u"reçu"_s, u"performance"_s, u"historique des commandes"_s,
                                      u"bandeau du flux, nom"_s, u"bandeau du flux, adresse"_s})
            for (const QString &format : {u"A4"_s, u"A5"_s})
                QTest::addRow("%s %s", qPrintable(papier), qPrintable(format)) << papier << format;
    }
    // The names the layout cuts at their cell's edge on purpose (the receipt's packaging, the
    // performance list's customer, the orders' history supplier, the drinks-flow banner's
    // shop name and address) stay as they are: at the size of the texts beside them, neither
    // shrunk nor ended with « … ».
    void nomsCoupesATaillePleine() {
        QFETCH(QString, papier);
        QFETCH(QString, format);
        const NomCoupe n = papierANomCoupe(papier, format);
        PdfLu lu(n.pdf);
        QVERIFY(lu.pret());
        // The clip leaves the whole name in the text layer, its end mixed with the texts its
        // line runs under: its first word stands alone.
        const QString texte = lu.texte(0);
        const QString premierMot = n.nom.section(u' ', 0, 0);
        QVERIFY2(!texte.contains(QChar(0x2026)), qPrintable(texte));
        const qsizetype i = texte.indexOf(premierMot + u' ');
        QVERIFY2(i >= 0, qPrintable(texte));
        const QRectF premier =
            lu.document.getSelectionAtIndex(0, int(i), int(premierMot.size())).boundingRectangle();
        const qreal taille = tailleLue(premierMot, premier);
        qreal attendue = n.taille;
        if (!n.voisin.isEmpty()) {
            const QRectF voisin = lu.cadre(0, n.voisin);
            QVERIFY2(!voisin.isEmpty(), qPrintable(texte));
            attendue = tailleLue(n.voisin, voisin);
        }
        QVERIFY2(taille >= attendue * 0.9,
                 qPrintable(u"%1 points au lieu de %2"_s.arg(taille).arg(attendue)));
    }

    void nomDuFournisseurDansSaMoitie_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("coupe");
        for (const QString &format : {u"A4"_s, u"A5"_s}) {
            QTest::addRow("%s, nom de 69 caractères avec blancs", qPrintable(format))
                << format
                << u"Société Béninoise des Brasseries et Boissons Gazeuses de Cotonou Nord"_s
                << false;
            QTest::addRow("%s, nom de 69 caractères sans blanc", qPrintable(format))
                << format
                << u"SOCIETEBENINOISEDESBRASSERIESETBOISSONSGAZEUSESDECOTONOUETPORTONOVOSA"_s
                << true;
        }
    }
    // The purchase order's « Approuvé par le fournisseur » block takes half of the width: the
    // supplier's name stays in it, wrapped between its words (the block grows, its rule and
    // « Signature et cachet » below the name), or cut after its stored start with « … » when
    // it has no blank, at 6 points or more.
    void nomDuFournisseurDansSaMoitie() {
        QFETCH(QString, format);
        QFETCH(QString, nom);
        QFETCH(bool, coupe);
        StockAppro a;
        a.id = 1024;
        a.fournisseurNom = nom;
        a.dateCommande = u"2026-12-17 10:15:00"_s;
        a.statut = u"en_attente"_s;
        StockApproLigne l;
        l.produitNom = u"Castel"_s;
        l.produitUnite = u"casier"_s;
        l.quantite = 12;
        a.lignes << l;
        PdfLu lu(BonCommandePdf::generer(a, caveDeTest(format), format));
        QVERIFY(lu.pret());
        const QString texte = lu.texte(0);
        const QString titre = u"Approuvé par le fournisseur"_s;
        const QString signature = u"Signature et cachet"_s;
        const QStringList lignes = lignesEntre(texte, titre, signature);
        const QString imprime = lignes.join(u' ');
        const QString suspension(QChar(0x2026));
        if (coupe) {
            QVERIFY2(imprime.endsWith(suspension), qPrintable(imprime));
            const QString tete = imprime.chopped(1);
            QVERIFY2(tete.size() >= 10 && nom.startsWith(tete), qPrintable(imprime));
        } else {
            QVERIFY2(lignes.size() >= 2, qPrintable(imprime));
            QCOMPARE(imprime, nom);
        }

        // Half of the width left after the 40 points between the blocks, page margins of 20.
        const qreal page = lu.taille(0).width();
        const qreal moitie = (page - 40 - 40) / 2;
        const qreal gauche = 20 + moitie + 40, droite = page - 20;
        qsizetype de = texte.indexOf(titre) + titre.size();
        qreal bas = 0;
        for (const QString &mot : imprime.split(u' ')) {
            const qsizetype i = texte.indexOf(mot, de);
            QVERIFY2(i >= 0, qPrintable(mot));
            de = i + mot.size();
            const QRectF r =
                lu.document.getSelectionAtIndex(0, int(i), int(mot.size())).boundingRectangle();
            QVERIFY2(r.left() >= gauche - 0.5 && r.right() <= droite + 0.5,
                     qPrintable(u"%1 : %2 – %3 hors de %4 – %5"_s.arg(mot)
                                    .arg(r.left())
                                    .arg(r.right())
                                    .arg(gauche)
                                    .arg(droite)));
            const QString lettres = mot.endsWith(suspension) ? mot.chopped(1) : mot;
            const QRectF rLettres =
                lu.document.getSelectionAtIndex(0, int(i), int(lettres.size())).boundingRectangle();
            QVERIFY2(tailleLue(lettres, rLettres) >= 5.9,
                     qPrintable(u"%1 : %2 points"_s.arg(mot).arg(tailleLue(lettres, rLettres))));
            bas = qMax(bas, r.bottom());
        }
        const qsizetype s = texte.indexOf(signature, de);
        QVERIFY(s >= 0);
        const QRectF sous =
            lu.document.getSelectionAtIndex(0, int(s), int(signature.size())).boundingRectangle();
        QVERIFY2(sous.top() > bas + 30, qPrintable(u"%1 sous %2"_s.arg(sous.top()).arg(bas)));
    }
};

QTEST_MAIN(TestPdfMotsEntiers)
#include "test_pdf_mots_entiers.moc"
