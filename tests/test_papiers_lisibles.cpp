// The papers a busy depot prints with long names and large amounts, from rows stored through
// the services and read back as a reader sees them: every name and word stays at 6 pt or more,
// inside its cell and its page, whole or cut with « … » after its stored start; the day's date
// stays whole at 6 pt or more; every figure stays whole and equal to the stored one.
#include "core/utils/bon_commande_pdf.h"
#include "core/utils/formatters.h"
#include "screens/caisse/depenses_pdf.h"
#include "screens/caisse/historique_arrets_pdf.h"
#include "screens/caisse/rapport_journalier_pdf.h"
#include "screens/caisse/versements_bancaires_pdf.h"
#include "screens/fournisseur/versements_pdf.h"
#include "screens/stock/flux_boissons_pdf.h"
#include "screens/stock/stock_liste_pdf.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/caisse/caisse_service.h"
#include "services/caisse/depenses_service.h"
#include "services/caisse/rapport_journalier_service.h"
#include "services/caisse/versement_bancaire_service.h"
#include "services/fournisseurs/appro_service.h"
#include "services/fournisseurs/fournisseur_service.h"
#include "services/stock/rapports_service.h"
#include "services/stock/stock_service.h"
#include "services/ventes/vente_service.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/papier_relu.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

DatabaseService &db() {
    return TestDatabase::service();
}

// A stored row refused: the row fails, its paper is not read.
void refus(const QString &message) {
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

// A company's name as a depot stores it, with and without blanks; a reference or a
// description of 40 characters, with and without.
const QString kNomBlancs =
    u"Établissements Hounkpatin Zinsou et Frères Distribution de Boissons Sarl"_s;
const QString kNomSansBlanc =
    u"ÉtablissementsHounkpatinZinsouEtFrèresDistributionDeBoissonsCotonou"_s;
const QString kTexteBlancs = u"Remise recette espèces semaine cinquante"_s;
const QString kTexteSansBlanc = u"VRS20261217COTONOUAGENCEPORTZOGBO0451278"_s;
const double kNeufChiffres = 123456789;

// A readable size, the glyphs of the program's two faces differing by a hair.
constexpr qreal kTailleMin = 6 * 0.98;

// A cell's column as its paper lays it out: the writing width between two equal margins,
// shared by fixed columns (points) and stretching ones (a negative value is a weight). Its
// text stays inside the cell's inner margin.
struct Colonne {
    qreal marge = 0;
    QList<qreal> largeurs;
    int index = 0;
    qreal interieur = 0;

    QPair<qreal, qreal> bornes(qreal largeurPage) const {
        const qreal zone = largeurPage - 2 * marge;
        qreal fixes = 0, poids = 0;
        for (qreal l : largeurs)
            (l < 0 ? poids : fixes) += qAbs(l);
        qreal x = marge;
        for (int i = 0; i < largeurs.size(); ++i) {
            const qreal l = largeurs[i] < 0 ? (zone - fixes) * -largeurs[i] / poids : largeurs[i];
            if (i == index)
                return {x + interieur, x + l - interieur};
            x += l;
        }
        return {marge, marge + zone};
    }
};

// A stored text and the cells it is printed in, in the order of the text layer.
struct Texte {
    QString stocke;
    QList<Colonne> cellules;
};

struct Papier {
    QByteArray pdf;
    QList<Texte> textes;
    // Each stored figure and how many times the paper prints it.
    QList<QPair<double, int>> chiffres;
};

} // namespace

class TestPapiersLisibles : public QObject {
    Q_OBJECT

    std::unique_ptr<Services> _poste;
    int _caisse = 0;
    int _agent = 0;
    QDate _jour;

    // A sale of one `nom` at `prix` made on the register: in cash, or on credit to `client`.
    void vendre(const QString &nom, double prix, std::optional<int> client = {}) {
        const int produit = DonneesTest::produit({.nom = nom, .stock = 10, .pvStandard = prix});
        NouvelleVente v;
        v.caisseId = _caisse;
        v.clientId = client;
        v.lignes = {ligneVente(produit, nom, 1, prix)};
        if (client)
            v.mode = u"credit"_s;
        else
            v.montantPaye = v.montantEspeces = prix;
        if (!_poste->vente().saveVente(v))
            refus(u"vente refusée : "_s + _poste->vente().dernierEchec().message);
    }

    // The daily report: a company customer's purchase on credit.
    Papier rapportJournalier(const QString &format, const QString &nom, double montant) {
        vendre(u"Castel"_s, montant, DonneesTest::client({.nom = nom}));
        RapportJournalierPdfArgs a;
        a.config = caveDeTest(format);
        a.data = _poste->rapportJournalier().getRapport(_jour).value_or(RapportJournalierData{});
        a.agent = u"Awa Diallo"_s;
        a.imprimeLe = QDateTime(_jour, QTime(19, 0));
        const Colonne clients{28, {-21, -4, -10, -10, -9, -21, -8, -9, -8}, 0, 3};
        // Unit price, amount and total of the drinks, the section's sum, bought and unpaid.
        return {construireRapportJournalierPdf(a), {{nom, {clients}}}, {{montant, 6}}};
    }

    // The closings' history: the register's and the agent's names, the day's cash.
    Papier historiqueArrets(const QString &format, const QString &caisse, const QString &agent,
                            double montant) {
        db().query(u"UPDATE caisses SET nom = :n WHERE id = :id"_s,
                   {{u"n"_s, caisse}, {u"id"_s, _caisse}});
        db().query(u"UPDATE utilisateurs SET nom = :n WHERE id = :id"_s,
                   {{u"n"_s, agent}, {u"id"_s, _agent}});
        vendre(u"Castel"_s, montant);
        fermerCaisse(_poste->caisse(), _caisse, caisse);
        const QList<ArretHistorique> arrets =
            _poste->caisse().getHistorique(QString(), _jour.addDays(-1), _jour.addDays(1)).ouVide();
        QByteArray pdf =
            HistoriqueArretsPdf::liste(arrets, _jour.addDays(-1), _jour, caveDeTest(format),
                                       format == u"A4"_s, QDateTime(_jour, {19, 0}));
        QList<qreal> colonnes{80};
        for (int i = 0; i < 10; ++i)
            colonnes << -1;
        // Net system, cash in the system, the gap (negative) and their totals.
        return {pdf,
                {{agent, {{20, colonnes, 9, 4}}}, {caisse, {{20, colonnes, 10, 4}}}},
                {{montant, 6}, {-montant, 2}}};
    }

    // The bank deposits: a bank's name and a deposit's reference.
    Papier versementsBancaires(const QString &format, const QString &banque,
                               const QString &reference, double montant) {
        const int id = static_cast<int>(
            db().query(u"INSERT INTO banques (nom) VALUES (:n)"_s, {{u"n"_s, banque}})
                .lastInsertId);
        SaisieVersement s;
        s.date = _jour;
        s.banqueId = id;
        s.montant = montant;
        s.reference = reference;
        const Resultat r = _poste->versementsBancaires().saveVersement(s);
        if (!r.success)
            refus(u"versement refusé : "_s + r.message);
        VersementsBancairesPdfArgs a{
            .config = caveDeTest(format),
            .versements = _poste->versementsBancaires()
                              .getVersements(std::nullopt, std::nullopt, _jour, _jour)
                              .ouVide(),
            .du = _jour,
            .au = _jour,
            .imprimeLe = QDateTime(_jour, {19, 0})};
        const QList<qreal> colonnes{72, -2, -2, -1.2, -1.5, -1.5, -1.5};
        return {construireVersementsBancairesPdf(a, format),
                {{banque, {{20, colonnes, 1, 4}}}, {reference, {{20, colonnes, 5, 4}}}},
                {{montant, 2}}};
    }

    // The expenses: a description and a payee's name.
    Papier depenses(const QString &format, const QString &description, const QString &beneficiaire,
                    double montant) {
        SaisieDepense s;
        s.date = _jour;
        s.description = description;
        s.beneficiaire = beneficiaire;
        s.montant = montant;
        const Resultat r = _poste->depenses().saveDepense(s);
        if (!r.success)
            refus(u"dépense refusée : "_s + r.message);
        DepensesPdfArgs a{.config = caveDeTest(format),
                          .depenses =
                              _poste->depenses().getDepenses(_jour, _jour, u"tous"_s).ouVide(),
                          .du = _jour,
                          .au = _jour};
        const bool a4 = format == u"A4"_s;
        const QList<qreal> colonnes{a4 ? 62. : 52., -3, -2, a4 ? 58. : 48., a4 ? 55. : 46.};
        // The row, the register's total and the grand total under the table.
        return {construireDepensesPdf(a, format),
                {{description, {{22, colonnes, 1, 4}}}, {beneficiaire, {{22, colonnes, 2, 4}}}},
                {{montant, 3}}};
    }

    // The stock list: a product's name and its price.
    Papier listeStock(const QString &format, const QString &nom, double prix) {
        DonneesTest::produit({.nom = nom, .stock = 5, .pvStandard = prix});
        ListeStockPdfArgs a;
        a.config = caveDeTest(format);
        a.produits = _poste->stock().getData().ouVide().produits;
        a.imprimeLe = QDateTime(_jour, {19, 0});
        return {construireListeStockPdf(a, format),
                {{nom, {{20, {-3, -1.5, -1.1, -0.9, -0.8, -0.8, -0.8, -0.8}, 0, 4}}}},
                {{prix, 1}}};
    }

    // The supplier payments: a supplier's name and a debt's motif.
    Papier versementsFournisseurs(const QString &format, const QString &fournisseur,
                                  const QString &motif, double montant) {
        const int f = DonneesTest::fournisseur({.nom = fournisseur});
        if (!_poste->fournisseur().saveTransaction(f, u"debit"_s, montant, motif, {}))
            refus(u"dette refusée"_s);
        VersementsPdfArgs a;
        a.config = caveDeTest(format);
        a.transactions = _poste->fournisseur().getTransactions().ouVide();
        a.imprimeLe = QDateTime(_jour, {19, 0});
        const bool a4 = format == u"A4"_s;
        const Colonne nom{
            a4 ? 30. : 20., {a4 ? 68. : 56., -2, a4 ? 60. : 50., -1.5, a4 ? 90. : 75.}, 1, 4};
        Colonne libelle = nom;
        libelle.index = 3;
        // The row, the debts' total and what is still due.
        return {construireVersementsPdf(a, format),
                {{fournisseur, {nom}}, {motif, {libelle}}},
                {{montant, 3}}};
    }

    // The drinks flow: a product sold at its price.
    Papier fluxBoissons(const QString &format, const QString &nom, double prix) {
        vendre(nom, prix);
        FluxPdfArgs a;
        a.config = caveDeTest(format);
        const QString jour = _jour.toString(u"yyyy-MM-dd"_s);
        a.categories =
            _poste->rapports().getProduitsSortis(jour, jour, false, false, false, true).ouVide();
        a.debut = QDateTime(_jour, {0, 0});
        a.fin = QDateTime(_jour, {23, 59});
        // Price, amount, the category's total and the grand total.
        return {genererFluxPdfBytesV2(a),
                {{nom, {{22, {-140, -300, -65, -65, -75, -95}, 1, 3}}}},
                {{prix, 4}}};
    }

    // The purchase order: a supplier's name, in the parties and in its signature block;
    // with a price, the order as received.
    Papier bonDeCommande(const QString &format, const QString &fournisseur, double prix) {
        const int f = DonneesTest::fournisseur({.nom = fournisseur});
        const int castel = DonneesTest::produit({.nom = u"Castel"_s});
        ApproService &appro = _poste->appro();
        const std::optional<int> id = appro.saveAppro(f, {{castel, 1, prix}}, QString());
        if (!id)
            refus(u"commande refusée : "_s + appro.dernierEchec().message);
        const int recue = prix >= kNeufChiffres ? 3 : 0;
        if (recue) {
            const int ligne = int(reel(u"SELECT id FROM lignes_approvisionnement"_s));
            if (!appro.recevoirAppro(*id, _jour.toString(u"yyyy-MM-dd"_s), {}, {{ligne, 1, prix}}))
                refus(u"réception refusée : "_s + appro.dernierEchec().message);
        }
        StockAppro commande;
        for (const StockAppro &a : _poste->fournisseur().getData().ouVide().appros)
            if (id && a.id == *id)
                commande = a;
        // Price, amount and total once received.
        return {BonCommandePdf::generer(commande, caveDeTest(format), format),
                {{fournisseur, {{20, {-1}, 0}, {20, {-1, 40, -1}, 2}}}},
                {{prix, recue}}};
    }

    Papier papier(const QString &nom, const QString &format, const QString &cas) {
        const bool chiffres = cas == u"neuf chiffres"_s;
        const QString longNom = chiffres                 ? u"Awa Traoré"_s
                                : cas == u"sans blanc"_s ? kNomSansBlanc
                                                         : kNomBlancs;
        const QString texte = chiffres                 ? u"Remise"_s
                              : cas == u"sans blanc"_s ? kTexteSansBlanc
                                                       : kTexteBlancs;
        const double montant = chiffres ? kNeufChiffres : 1500;
        if (nom == u"rapport journalier"_s)
            return rapportJournalier(format, longNom, montant);
        if (nom == u"historique des arrêts"_s)
            return historiqueArrets(format, longNom, texte, montant);
        if (nom == u"versements bancaires"_s)
            return versementsBancaires(format, longNom, texte, montant);
        if (nom == u"dépenses"_s)
            return depenses(format, texte, longNom, montant);
        if (nom == u"liste du stock"_s)
            return listeStock(format, longNom, montant);
        if (nom == u"versements fournisseurs"_s)
            return versementsFournisseurs(format, longNom, texte, montant);
        if (nom == u"flux boissons"_s)
            return fluxBoissons(format, longNom, montant);
        return bonDeCommande(format, longNom, montant);
    }

private slots:
    void initTestCase() {
        TestDatabase::preparer(u"papiers_lisibles"_s);
        _poste = std::make_unique<Services>(db());
    }

    void init() {
        TestDatabase::vider();
        _poste->auth().deconnecter();
        _jour = QDate::currentDate();
        _caisse = DonneesTest::caisse({.nom = u"Comptoir"_s});
        _agent = SessionTest::ouvrir(_poste->auth(), {.role = u"admin"_s, .caisseId = _caisse});
    }

    // Each paper on A4 and A5 with a long name with blanks, one without any, and an amount
    // of nine digits.
    void lisible_data() {
        QTest::addColumn<QString>("papier");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("cas");
        for (const QString &papier :
             {u"rapport journalier"_s, u"historique des arrêts"_s, u"versements bancaires"_s,
              u"dépenses"_s, u"liste du stock"_s, u"versements fournisseurs"_s, u"flux boissons"_s,
              u"bon de commande"_s})
            for (const QString &format : {u"A4"_s, u"A5"_s})
                for (const QString &cas :
                     {u"nom avec blancs"_s, u"sans blanc"_s, u"neuf chiffres"_s})
                    QTest::addRow("%s %s %s", qPrintable(papier), qPrintable(format),
                                  qPrintable(cas))
                        << papier << format << cas;
    }
    void lisible() {
        QFETCH(QString, papier);
        QFETCH(QString, format);
        QFETCH(QString, cas);
        const Papier p = this->papier(papier, format, cas);
        if (QTest::currentTestFailed())
            return;
        PapierRelu relu(p.pdf);
        QVERIFY(relu.lu().pret());
        QStringList fautes;

        // Each piece of a text readable and inside its page, and inside its cell when it has one.
        const auto verifier = [&](const PapierRelu::Nom &n, const std::optional<Colonne> &cellule) {
            const QSizeF page = relu.lu().taille(n.page);
            for (const auto &[morceau, cadre] : n.morceaux) {
                const qreal taille = relu.taille(morceau, cadre);
                if (taille < kTailleMin)
                    fautes << u"« %1 » à %2 pt"_s.arg(morceau).arg(taille, 0, 'f', 1);
                if (!QRectF(QPointF(), page).contains(cadre))
                    fautes << u"« %1 » hors de la page"_s.arg(morceau);
                if (!cellule)
                    continue;
                const auto [gauche, droite] = cellule->bornes(page.width());
                if (cadre.left() < gauche - 0.5 || cadre.right() > droite + 0.5)
                    fautes << u"« %1 » de %2 à %3, hors de sa cellule (%4 à %5)"_s.arg(morceau)
                                  .arg(cadre.left(), 0, 'f', 1)
                                  .arg(cadre.right(), 0, 'f', 1)
                                  .arg(gauche, 0, 'f', 1)
                                  .arg(droite, 0, 'f', 1);
            }
        };

        if (cas != u"neuf chiffres"_s)
            for (const Texte &t : p.textes) {
                const QList<PapierRelu::Nom> places = relu.nom(t.stocke);
                if (places.size() < t.cellules.size())
                    fautes << u"« %1 » imprimé %2 fois sur %3"_s.arg(t.stocke)
                                  .arg(places.size())
                                  .arg(t.cellules.size());
                for (int k = 0; k < qMin(places.size(), t.cellules.size()); ++k) {
                    if (!places[k].entier && !places[k].coupe)
                        fautes << u"« %1 » ni entier ni coupé par « … » : « %2 »"_s.arg(
                            t.stocke, places[k].lu);
                    verifier(places[k], t.cellules[k]);
                }
            }

        // The day the rows were stored on, wherever the paper prints it: never cut.
        const QString jour = _jour.toString(u"dd/MM/yyyy"_s);
        const QList<PapierRelu::Nom> dates = relu.nom(jour);
        if (dates.isEmpty())
            fautes << u"%1 absent"_s.arg(jour);
        for (const PapierRelu::Nom &d : dates) {
            if (!d.entier)
                fautes << u"%1 coupé : « %2 »"_s.arg(jour, d.lu);
            verifier(d, std::nullopt);
        }

        for (const auto &[valeur, fois] : p.chiffres) {
            const QString nombre = Formatters::nombre(valeur);
            const QList<PapierRelu::Chiffre> places = relu.chiffre(nombre);
            if (places.size() != fois)
                fautes << u"%1 imprimé entier %2 fois sur %3"_s.arg(nombre)
                              .arg(places.size())
                              .arg(fois);
            for (const PapierRelu::Chiffre &c : places) {
                if (!QRectF(QPointF(), relu.lu().taille(c.page)).contains(c.cadre))
                    fautes << u"%1 hors de la page"_s.arg(nombre);
                // Figures may be smaller than a name by their columns' widths: told, not
                // failed.
                if (c.taille < kTailleMin)
                    qInfo("%s : %s à %.1f pt (x %.0f à %.0f)", qPrintable(papier + u' ' + format),
                          qPrintable(nombre), c.taille, c.cadre.left(), c.cadre.right());
            }
        }
        QVERIFY2(fautes.isEmpty(), qPrintable(fautes.join(u'\n')));
    }
};

QTEST_MAIN(TestPapiersLisibles)
#include "test_papiers_lisibles.moc"
