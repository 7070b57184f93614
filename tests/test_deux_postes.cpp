// Two workstations on one base: one opens a form and changes an unrelated field while the
// other records a sale, a payment or an administrator's change on the same record. The save
// of the form never undoes the other workstation; where both changed the same field, the
// form is refused with nothing written.
#include "core/theme/app_theme.h"
#include "models/base/row_reader.h"
#include "screens/clients/dialog_compte.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/caisse/versement_bancaire_service.h"
#include "services/comptes/affinite_service.h"
#include "services/comptes/clients_service.h"
#include "services/comptes/versement_affinite_service.h"
#include "services/comptes/versement_client_service.h"
#include "services/fournisseurs/fournisseur_service.h"
#include "services/parametres/parametres_service.h"
#include "services/transferts/transfert_service.h"
#include "services/ventes/vente_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

// What the form's save answered, and the stored columns the case looks at.
struct Issue {
    // Whether the form's save was accepted.
    bool ok = false;
    // Refusal text, empty when the save went through.
    QString message;
    // The single string returned by the case's etat query after the form's save.
    QString etat;
};

// One case: the form workstation, then the other one.
using Scenario = std::function<Issue(Services &formulaire, Services &autre)>;

// For example, "Cette caisse" becomes "Cette caisse a changé sur un autre poste pendant la
// modification. Fermez la fiche, rechargez et recommencez."
QString conflit(const QString &sujet) {
    return sujet + u" a changé sur un autre poste pendant la modification. Fermez la fiche, "
                   "rechargez et recommencez."_s;
}

// Linear search by id; when nothing matches, qFail records the failure and a default T is returned
// so the caller can still finish.
template <typename T> T trouver(const QList<T> &liste, int id) {
    for (const T &t : liste)
        if (t.id == id)
            return t;
    QTest::qFail("fiche introuvable", __FILE__, __LINE__);
    return T{};
}

// Adapts the bool saves of ParametresService to a Resultat, taking the message from dernierEchec()
// only when the save failed.
Resultat reponse(ParametresService &s, bool ok) {
    return ok ? Resultat::ok() : Resultat::echec(s.dernierEchec().message);
}

// How a list of records is edited: the rows its form loads and the save from the form.
template <typename T> struct Formulaire {
    // Loads every record of the list as one workstation sees it.
    std::function<QList<T>(Services &)> lire;
    // Receives the record as loaded and as typed, so the service can tell which fields the form
    // changed.
    std::function<Resultat(Services &, const T &, const T &)> sauver;
};

// The form loads the record on its workstation; the other workstation loads it, changes it
// with `autre` and saves; then the form saves its own change `saisie` over what it loaded.
// `etat` reads the stored row (":id" is the record's id).
template <typename T>
Scenario scenario(const Formulaire<T> &f, std::function<int()> creer,
                  std::function<void(T &)> autre, std::function<void(T &)> saisie,
                  const QString &etat) {
    // Both workstations load the record before either one saves, so after B's save the form is
    // holding a stale copy. The form then saves its own edit of that copy.
    return [=](Services &a, Services &b) {
        const int id = creer();
        const T charge = trouver(f.lire(a), id);
        const T chezB = trouver(f.lire(b), id);
        T modifie = chezB;
        autre(modifie);
        const Resultat deB = f.sauver(b, chezB, modifie);
        // The other workstation's save must succeed, or there is no concurrent change for the form
        // to respect.
        if (!deB.success)
            QTest::qFail(qPrintable(u"l'autre poste est refusé : "_s + deB.message), __FILE__,
                         __LINE__);
        T tape = charge;
        saisie(tape);
        const Resultat r = f.sauver(a, charge, tape);
        // The state is read after the form's save, so it shows what survived both saves.
        return Issue{r.success, r.message, valeur(etat, {{u"id"_s, id}}).toString()};
    };
}

// Each getter's result is dereferenced before trouver searches it.
const Formulaire<Caisse> kCaisses{[](Services &s) { return *s.parametres().getCaisses(); },
                                  [](Services &s, const Caisse &c, const Caisse &t) {
                                      ParametresService &p = s.parametres();
                                      return reponse(p, p.sauvegarderCaisse(c, t));
                                  }};
const Formulaire<Emballage> kEmballages{[](Services &s) { return *s.parametres().getEmballages(); },
                                        [](Services &s, const Emballage &c, const Emballage &t) {
                                            ParametresService &p = s.parametres();
                                            return reponse(p, p.sauvegarderEmballage(c, t));
                                        }};
const Formulaire<Banque> kBanques{[](Services &s) { return *s.parametres().getBanques(); },
                                  [](Services &s, const Banque &c, const Banque &t) {
                                      ParametresService &p = s.parametres();
                                      return reponse(p, p.sauvegarderBanque(c, t));
                                  }};
const Formulaire<CompteBancaire> kComptesBancaires{
    [](Services &s) { return *s.parametres().getComptesBancaires(); },
    [](Services &s, const CompteBancaire &c, const CompteBancaire &t) {
        ParametresService &p = s.parametres();
        return reponse(p, p.sauvegarderCompteBancaire(c, t));
    }};
const Formulaire<Utilisateur> kUtilisateurs{
    [](Services &s) { return *s.parametres().getUtilisateurs(); },
    [](Services &s, const Utilisateur &c, const Utilisateur &t) {
        // sauvegarderUtilisateur already answers with a Resultat, so reponse() is not needed here.
        return s.parametres().sauvegarderUtilisateur(c, t, std::nullopt);
    }};
// A bank deposit's correction, from the deposits page.
const Formulaire<VersementBancaire> kVersementsBancaires{
    [](Services &s) {
        // The listed range must include the date that versementBancaire() gives its row, or
        // trouver would not find the deposit.
        return *s.versementsBancaires().getVersements(std::nullopt, std::nullopt, QDate(2026, 3, 1),
                                                      QDate(2026, 3, 31));
    },
    [](Services &s, const VersementBancaire &c, const VersementBancaire &t) {
        // Every correctable field is copied from the typed deposit, and the loaded deposit goes
        // alongside it so that unchanged fields can be told apart.
        return s.versementsBancaires().updateVersement(
            c, {t.date, t.banqueId, t.compteBancaireId, t.montant, t.mode, t.reference, t.notes});
    }};
// A depot's edit, from the transfers page.
const Formulaire<Depot> kDepots{[](Services &s) { return *s.transferts().getDepots(true); },
                                [](Services &s, const Depot &c, const Depot &t) {
                                    return s.transferts().enregistrerDepot(c, t);
                                }};

// A register named Comptoir; init() also uses this to create the register both workstations sign
// in on.
int caisse() {
    return DonneesTest::caisse({.nom = u"Comptoir"_s});
}

int emballage() {
    return DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
}

// Inserted directly with RETURNING id, since the test only needs the id back.
int banque() {
    return valeur(u"INSERT INTO banques (nom, actif) VALUES ('BOA', 1) RETURNING id"_s).toInt();
}

// Creates its own bank on every call, so each bank-account case starts from a new bank.
int compteBancaire() {
    const int b = banque();
    return valeur(u"INSERT INTO comptes_bancaires (banque_id, intitule, numero_compte, actif) "
                  "VALUES (:b, 'Recettes', 'BJ066 01001', 1) RETURNING id"_s,
                  {{u"b"_s, b}})
        .toInt();
}

// A deposit of 150 000.50 with its reference.
int versementBancaire() {
    // The expected states show the amount read back with two decimals, e.g. a correction to 90000
    // reads "90000.00".
    return valeur(u"INSERT INTO versements_bancaires (date, banque_id, montant, mode, reference) "
                  "VALUES ('2026-03-10', :b, 150000.50, 'especes', 'Reçu 1') RETURNING id"_s,
                  {{u"b"_s, banque()}})
        .toInt();
}

int depot() {
    return valeur(u"INSERT INTO depots (nom, ville, telephone) VALUES ('Dépôt Nord', 'Parakou', "
                  "'97 00 00 00') RETURNING id"_s)
        .toInt();
}

// The permissions string "[1,2,10]" is what the user cases read back when no workstation changed
// the rights.
int caissiere() {
    return DonneesTest::utilisateur({.login = u"rita"_s,
                                     .nom = u"Agossou"_s,
                                     .prenom = u"Rita"_s,
                                     .permissions = u"[1,2,10]"_s});
}

// The other workstation's events on an account: a credit sale taking 2 crates out, or a
// payment bringing 1 back.
enum class Evenement { VenteCredit, Versement };

} // namespace

// These metatypes let the scenario, the account type and the event travel as QTest data columns.
Q_DECLARE_METATYPE(Scenario)
Q_DECLARE_METATYPE(TypeCompte)
Q_DECLARE_METATYPE(Evenement)

class TestDeuxPostes : public QObject {
    Q_OBJECT

    // Each workstation has its connection, its composition root and its signed-in user.
    std::unique_ptr<DatabaseService> _dbA, _dbB;
    // _a is the workstation holding the form and _b is the other one; each is built over its own
    // DatabaseService.
    std::unique_ptr<Services> _a, _b;
    // Register id, recreated by each init() because vider() empties the base.
    int _comptoir = 0;

    // Closes any open session before signing in again, so a test can switch a workstation from
    // admin to manager.
    void signer(Services &poste, const QString &nom, const QString &role,
                std::optional<QString> permissions = std::nullopt) {
        poste.auth().deconnecter();
        SessionTest::ouvrir(poste.auth(), {.nom = nom,
                                           .role = role,
                                           .permissions = std::move(permissions),
                                           .caisseId = _comptoir});
    }

    // What the other workstation records on the account, which holds 4 crates.
    void surLAutrePoste(Evenement e, TypeCompte type, int compte, int casier) {
        // The product is tied to the crate type, so the 2 crates sold on credit raise the
        // account's holding from 4 to 6.
        if (e == Evenement::VenteCredit) {
            const int castel =
                DonneesTest::produit({.nom = u"Castel"_s, .stock = 100, .emballageId = casier});
            NouvelleVente v;
            v.caisseId = _comptoir;
            v.mode = u"credit"_s;
            v.lignes = {ligneVente(castel, u"Castel"_s, 2, 1000)};
            v.emballages = {emballageVendu(casier, 2, 0)};
            (type == TypeCompte::Client ? v.clientId : v.clientAffiniteId) = compte;
            // QVERIFY2 only returns from this helper, so callers check QTest::currentTestFailed()
            // afterwards.
            QVERIFY2(_b->vente().saveVente(v), qPrintable(_b->vente().dernierEchec().message));
            return;
        }
        // With these fields, the account's holding of 4 crates ends at 3 in the payment rows of
        // detentions.
        LigneVersementEmballage l;
        l.eid = casier;
        l.nom = u"Casier"_s;
        l.valeur = 1000;
        l.quantite = 4;
        l.qteComplet = 1;
        NouveauVersement v;
        v.compteId = compte;
        v.lignes = {l};
        // The payment goes to the customer service or the partner service, according to the
        // account type.
        const Resultat r = type == TypeCompte::Client ? _b->versementsClient().saveVersement(v)
                                                      : _b->versementsAffinite().saveVersement(v);
        QVERIFY2(r.success, qPrintable(r.message));
    }

    // The account dialog's save on one workstation.
    static Resultat enregistrer(Services &poste, TypeCompte type, int compte,
                                const SaisieCompte &saisie) {
        // The customer and partner services return their own result types; both are mapped to
        // Resultat so the tests compare a single shape.
        if (type == TypeCompte::Client) {
            const auto r = poste.clients().saveClient(compte, saisie);
            return r.success() ? Resultat::ok() : Resultat::echec(r.message);
        }
        const auto r = poste.affinite().saveClient(compte, saisie);
        return r.success() ? Resultat::ok() : Resultat::echec(r.message);
    }

private slots:
    void initTestCase() {
        // The light theme is applied once, before any dialog is built.
        AppTheme::light().apply();
        TestDatabase::preparer(u"deux_postes"_s);
        // Two DatabaseService objects sharing one set of parameters give two separate connections
        // to the same base, which is how the two workstations are simulated.
        for (auto *db : {&_dbA, &_dbB}) {
            *db = std::make_unique<DatabaseService>();
            (*db)->setParametres(TestDatabase::parametres());
        }
        _a = std::make_unique<Services>(*_dbA);
        _b = std::make_unique<Services>(*_dbB);
    }

    // Each Services is destroyed before the DatabaseService it was built over.
    void cleanupTestCase() {
        _a.reset();
        _b.reset();
        _dbA.reset();
        _dbB.reset();
    }

    // Every test starts from an empty base holding cave 1, the row ongletsDeLaCave reads, plus a
    // new register, with both workstations signed in as admin.
    void init() {
        TestDatabase::vider();
        valeur(u"INSERT INTO caves (id, nom) VALUES (1, 'Cave du Port')"_s);
        _comptoir = caisse();
        signer(*_a, u"Awa"_s, u"admin"_s);
        signer(*_b, u"Koffi"_s, u"admin"_s);
    }

    // The customer and partner holdings: the form changes the phone and, on a second
    // packaging type, a count; the other workstation's sale or payment moved the crates.
    void detentions_data() {
        // memeEmballage: the form types over the crate count itself, not the bottle count;
        // casiers: the crate holding expected afterwards.
        QTest::addColumn<TypeCompte>("type");
        QTest::addColumn<Evenement>("evenement");
        QTest::addColumn<bool>("memeEmballage");
        QTest::addColumn<double>("casiers");
        for (TypeCompte t : {TypeCompte::Client, TypeCompte::Affinite}) {
            const char *qui = t == TypeCompte::Client ? "customer" : "partner";
            // 4 crates plus 2 sold on credit gives 6; 4 minus 1 paid back gives 3; typing 5 over
            // the 4 loaded, after the sale made it 6, is refused and leaves 6.
            QTest::addRow("%s, credit sale", qui) << t << Evenement::VenteCredit << false << 6.0;
            QTest::addRow("%s, payment", qui) << t << Evenement::Versement << false << 3.0;
            QTest::addRow("%s, crates typed over a sale", qui)
                << t << Evenement::VenteCredit << true << 6.0;
        }
    }
    void detentions() {
        QFETCH(TypeCompte, type);
        QFETCH(Evenement, evenement);
        QFETCH(bool, memeEmballage);
        QFETCH(double, casiers);
        const bool client = type == TypeCompte::Client;
        const QString table = client ? u"client_emballages"_s : u"client_affinite_emballages"_s;
        // Only the crate type gets a holding row; the bottle type starts with none.
        const int casier = emballage();
        const int bouteille = DonneesTest::emballage({.nom = u"Bouteille"_s, .valeur = 100});
        const int compte = client ? DonneesTest::client({.nom = u"Awa"_s})
                                  : DonneesTest::affinite({.nom = u"Bar"_s});
        valeur(u"INSERT INTO "_s + table +
                   u" (client_id, emballage_id, quantite) VALUES (:c, :e, 4)"_s,
               {{u"c"_s, compte}, {u"e"_s, casier}});

        // The form loads the holdings, then the other workstation records its event.
        const QMap<int, double> charge = client ? *_a->clients().getClientEmballages(compte)
                                                : *_a->affinite().getClientEmballages(compte);
        // The form has already loaded the holdings, so its copy still shows 4 crates.
        surLAutrePoste(evenement, type, compte, casier);
        // A failure inside the helper only left the helper, so the test stops here.
        if (QTest::currentTestFailed())
            return;

        // One save: the phone and the one count the form changed.
        SaisieCompte saisie;
        // Each field maps to the value as loaded and the value as typed; the phone was loaded
        // empty.
        saisie.identite = {{u"telephone"_s, {QString(), u"0700"_s}}};
        // The bottle's loaded count comes from QMap::value, which gives 0 when the account holds
        // no bottles.
        saisie.emballages =
            memeEmballage ? QMap<int, ValeurModifiee>{{casier, {charge.value(casier), 5}}}
                          : QMap<int, ValeurModifiee>{{bouteille, {charge.value(bouteille), 1}}};
        // Phone and count go into one save, so either both are written or neither is.
        const Resultat r = enregistrer(*_a, type, compte, saisie);

        // In the refused case the bottle is expected to read 0.0 because no row was written for
        // it.
        const auto detenu = [&](int e) {
            return reel(u"SELECT quantite FROM "_s + table +
                            u" WHERE client_id = :c AND emballage_id = :e"_s,
                        {{u"c"_s, compte}, {u"e"_s, e}});
        };
        QCOMPARE(detenu(casier), casiers);
        QCOMPARE(r.success, !memeEmballage);
        QCOMPARE(r.message, memeEmballage
                                ? conflit(u"La quantité de Casier détenue par ce compte"_s)
                                : QString());
        // An accepted save writes the bottle count of 1 alongside the unchanged crate holding.
        QCOMPARE(detenu(bouteille), memeEmballage ? 0.0 : 1.0);
        const QString comptes = client ? u"clients"_s : u"clients_affinite"_s;
        // A refused count refuses the whole save: the phone is not written either.
        QCOMPARE(valeur(u"SELECT IFNULL(telephone, '') FROM "_s + comptes + u" WHERE id = :id"_s,
                        {{u"id"_s, compte}})
                     .toString(),
                 memeEmballage ? QString() : u"0700"_s);
    }

    // The account dialog's identity: the other workstation changed the address; the form
    // saves a new phone, and in some rows an address of its own.
    void identiteDesComptes_data() {
        QTest::addColumn<TypeCompte>("type");
        QTest::addColumn<bool>("memeChamp");
        for (TypeCompte t : {TypeCompte::Client, TypeCompte::Affinite}) {
            const char *qui = t == TypeCompte::Client ? "customer" : "partner";
            QTest::addRow("%s, address changed elsewhere, phone by the form", qui) << t << false;
            QTest::addRow("%s, address changed on both", qui) << t << true;
        }
    }
    // The address is set to Zongo before either workstation saves, so both inputs carry Zongo as
    // the loaded value.
    void identiteDesComptes() {
        QFETCH(TypeCompte, type);
        QFETCH(bool, memeChamp);
        const bool client = type == TypeCompte::Client;
        const QString table = client ? u"clients"_s : u"clients_affinite"_s;
        const int compte = client ? DonneesTest::client({.nom = u"Awa"_s})
                                  : DonneesTest::affinite({.nom = u"Bar"_s});
        valeur(u"UPDATE "_s + table + u" SET adresse = 'Zongo' WHERE id = :id"_s,
               {{u"id"_s, compte}});

        // The other workstation moves the address from Zongo to Cadjehoun.
        SaisieCompte autre;
        autre.identite = {{u"adresse"_s, {u"Zongo"_s, u"Cadjehoun"_s}}};
        const Resultat deB = enregistrer(*_b, type, compte, autre);
        QVERIFY2(deB.success, qPrintable(deB.message));

        SaisieCompte saisie;
        saisie.identite = {{u"telephone"_s, {QString(), u"0700"_s}}};
        // The form's address change starts from the same Zongo, so it collides with B's change.
        if (memeChamp)
            saisie.identite.insert(u"adresse"_s, {u"Zongo"_s, u"Akpakpa"_s});
        const Resultat r = enregistrer(*_a, type, compte, saisie);
        QCOMPARE(r.message, memeChamp ? conflit(u"Ce compte"_s) : QString());
        QCOMPARE(r.success, !memeChamp);
        // Reads name|phone|address; the phone stays empty when the form was refused, and Cadjehoun
        // from B survives in every row.
        QCOMPARE(valeur(u"SELECT CONCAT(nom, '|', IFNULL(telephone, ''), '|', adresse) FROM "_s +
                            table + u" WHERE id = :id"_s,
                        {{u"id"_s, compte}})
                     .toString(),
                 (client ? u"Awa|"_s : u"Bar|"_s) + (memeChamp ? u""_s : u"0700"_s) +
                     u"|Cadjehoun"_s);
    }

    // The supplier form: the other workstation changed the address or the crates still held
    // from the supplier; the form saves a new phone and, in some rows, its own address or
    // crates count. -1: that workstation leaves the count as loaded.
    void fournisseur_data() {
        QTest::addColumn<QString>("adresseAutre");
        QTest::addColumn<int>("casiersAutre");
        QTest::addColumn<QString>("adresseFormulaire");
        QTest::addColumn<int>("casiersFormulaire");
        QTest::addColumn<QString>("refus");
        QTest::addColumn<QString>("etat");
        const QString casiers = u"Le nombre d'emballages en cours chez ce fournisseur"_s;
        // Expected states read phone|address|outstanding crates, where 20 sent minus 5 returned
        // gives the 15 loaded.
        QTest::newRow("address changed elsewhere, phone by the form")
            << u"Cotonou"_s << -1 << QString() << -1 << QString() << u"0700|Cotonou|15"_s;
        QTest::newRow("crates changed elsewhere, phone by the form")
            << QString() << 10 << QString() << -1 << QString() << u"0700|Zongo|10"_s;
        QTest::newRow("address changed on both")
            << u"Cotonou"_s << -1 << u"Porto-Novo"_s << -1 << conflit(u"Ce fournisseur"_s)
            << u"|Cotonou|15"_s;
        // B takes the count from 15 to 10 and the form types 12 over the 15 it loaded, so the form
        // is refused and B's 10 stays.
        QTest::newRow("crates changed on both")
            << QString() << 10 << QString() << 12 << conflit(casiers) << u"|Zongo|10"_s;
    }
    void fournisseur() {
        QFETCH(QString, adresseAutre);
        QFETCH(int, casiersAutre);
        QFETCH(QString, adresseFormulaire);
        QFETCH(int, casiersFormulaire);
        QFETCH(QString, refus);
        QFETCH(QString, etat);
        const int casier = emballage();
        const int f = DonneesTest::fournisseur({.nom = u"Brasseries"_s});
        valeur(u"UPDATE fournisseurs SET adresse = 'Zongo' WHERE id = :id"_s, {{u"id"_s, f}});
        // 20 sent and 5 returned is the outstanding count of 15 that both workstations pass as
        // emballagesCharges.
        valeur(u"INSERT INTO fournisseur_emballages (fournisseur_id, emballage_id, qte_envoyees, "
               "qte_retournees) VALUES (:f, :e, 20, 5)"_s,
               {{u"f"_s, f}, {u"e"_s, casier}});

        // The form as it hands a supplier loaded on a workstation, left as loaded.
        const auto charger = [&](Services &poste) {
            // Every field is copied from the loaded supplier, so an untouched field matches its
            // loaded value; soldeSaisi equals soldeCharge, so the balance is never changed.
            const Fournisseur charge = trouver(poste.fournisseur().getData()->fournisseurs, f);
            SaisieFournisseur s;
            s.id = f;
            s.charge = charge;
            s.nom = charge.nom;
            s.contact = charge.contact;
            s.telephone = charge.telephone;
            s.email = charge.email;
            s.adresse = charge.adresse;
            s.notes = charge.notes;
            s.soldeCharge = s.soldeSaisi = charge.soldeCredit;
            return s;
        };
        SaisieFournisseur formulaire = charger(*_a);
        SaisieFournisseur autre = charger(*_b);
        // An empty adresseAutre means B leaves the address as loaded.
        if (!adresseAutre.isEmpty())
            autre.adresse = adresseAutre;
        if (casiersAutre >= 0) {
            autre.emballages.insert(casier, casiersAutre);
            // The loaded count goes with the typed one, so the service can tell a change from a
            // value left as it was.
            autre.emballagesCharges.insert(casier, 15);
        }
        // B's save must succeed before the form's save is judged.
        QVERIFY2(_b->fournisseur().saveFournisseur(autre),
                 qPrintable(_b->fournisseur().dernierEchec().message));

        formulaire.telephone = u"0700"_s;
        if (!adresseFormulaire.isEmpty())
            formulaire.adresse = adresseFormulaire;
        if (casiersFormulaire >= 0) {
            formulaire.emballages.insert(casier, casiersFormulaire);
            formulaire.emballagesCharges.insert(casier, 15);
        }
        const bool ok = _a->fournisseur().saveFournisseur(formulaire).has_value();
        // The message is compared even on success, so an accepted save must leave dernierEchec()
        // empty.
        QCOMPARE(_a->fournisseur().dernierEchec().message, refus);
        QCOMPARE(ok, refus.isEmpty());
        // ROUND of sent minus returned gives the outstanding count shown in the expected state.
        QCOMPARE(valeur(u"SELECT CONCAT(IFNULL(telephone, ''), '|', adresse, '|', "
                        "ROUND(e.qte_envoyees - e.qte_retournees)) FROM fournisseurs f JOIN "
                        "fournisseur_emballages e ON e.fournisseur_id = f.id WHERE f.id = :id"_s,
                        {{u"id"_s, f}})
                     .toString(),
                 etat);
    }

    // The real customer dialog, opened before a credit sale on the other workstation, saved
    // with a new phone number.
    void dialogueClientApresVenteACredit() {
        const int casier = emballage();
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        valeur(u"INSERT INTO client_emballages (client_id, emballage_id, quantite) "
               "VALUES (:c, :e, 4)"_s,
               {{u"c"_s, awa}, {u"e"_s, casier}});
        const Client charge = trouver(*_a->clients().getClients(), awa);
        // The dialog is built on the form's workstation with the packaging list and the client as
        // loaded, before the sale on B.
        DialogCompte d(_a->clients(), _a->clients().getEmballages().ouVide(), charge);
        d.chargerEmballages();
        // The field shows the 4 crates held when the dialog was loaded.
        QCOMPARE(d.champEmballage(casier)->text(), u"4"_s);

        // The sale on B raises the stored holding to 6 while the dialog still shows 4.
        surLAutrePoste(Evenement::VenteCredit, TypeCompte::Client, awa, casier);
        if (QTest::currentTestFailed())
            return;

        // Only the phone is typed; the crate field is left untouched, so its 4 must not be written
        // back over the 6.
        QTest::keyClicks(d.champTelephone(), u"0700"_s);
        QTest::mouseClick(d.boutonConfirmer(), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The sale's 6 crates survive the dialog's save.
        QCOMPARE(
            reel(u"SELECT quantite FROM client_emballages WHERE client_id = :c"_s, {{u"c"_s, awa}}),
            6.0);
        QCOMPARE(
            valeur(u"SELECT telephone FROM clients WHERE id = :id"_s, {{u"id"_s, awa}}).toString(),
            u"0700"_s);
    }

    // Registers, packaging types, banks, bank accounts, bank deposits, depots and users: the
    // other workstation's change survives an unrelated one; the same field changed on both is
    // refused.
    void fiches_data() {
        QTest::addColumn<Scenario>("scenario");
        QTest::addColumn<QString>("refus");
        QTest::addColumn<QString>("etat");

        // Shared by both register rows, so in each of them the form renames the register to
        // Annexe.
        const auto renommerCaisse = [](Caisse &c) { c.nom = u"Annexe"_s; };
        // Deactivation by B and the rename by the form are both kept, giving "Annexe|0".
        QTest::newRow("register deactivated, renamed by the form")
            << scenario<Caisse>(
                   kCaisses, caisse, [](Caisse &c) { c.actif = false; }, renommerCaisse,
                   u"SELECT CONCAT(nom, '|', actif) FROM caisses WHERE id = :id"_s)
            << QString() << u"Annexe|0"_s;
        // Both workstations rename, so the form is refused; B's name stays and actif is still 1.
        QTest::newRow("register renamed on both")
            << scenario<Caisse>(
                   kCaisses, caisse, [](Caisse &c) { c.nom = u"Bar"_s; }, renommerCaisse,
                   u"SELECT CONCAT(nom, '|', actif) FROM caisses WHERE id = :id"_s)
            << conflit(u"Cette caisse"_s) << u"Bar|1"_s;

        // actif and livrable are joined with no separator: "10" means active but not deliverable,
        // "11" both.
        const QString emb =
            u"SELECT CONCAT(nom, '|', valeur, '|', actif, livrable) FROM emballages "
            "WHERE id = :id"_s;
        QTest::newRow("packaging not deliverable, renamed by the form")
            << scenario<Emballage>(
                   kEmballages, emballage, [](Emballage &e) { e.livrable = false; },
                   [](Emballage &e) { e.nom = u"Casier 24"_s; }, emb)
            << QString() << u"Casier 24|1000.00|10"_s;
        // Both change the value, so B's 1500 stays and livrable is untouched.
        QTest::newRow("packaging value changed on both")
            << scenario<Emballage>(
                   kEmballages, emballage, [](Emballage &e) { e.valeur = 1500; },
                   [](Emballage &e) { e.valeur = 1200; }, emb)
            << conflit(u"Ce type d'emballage"_s) << u"Casier|1500.00|11"_s;

        const QString bq = u"SELECT CONCAT(nom, '|', actif) FROM banques WHERE id = :id"_s;
        QTest::newRow("bank deactivated, renamed by the form")
            << scenario<Banque>(
                   kBanques, banque, [](Banque &b) { b.actif = false; },
                   [](Banque &b) { b.nom = u"Bank of Africa"_s; }, bq)
            << QString() << u"Bank of Africa|0"_s;

        const QString cb = u"SELECT CONCAT(intitule, '|', numero_compte, '|', actif) "
                           "FROM comptes_bancaires WHERE id = :id"_s;
        QTest::newRow("bank account number changed, renamed by the form")
            << scenario<CompteBancaire>(
                   kComptesBancaires, compteBancaire,
                   [](CompteBancaire &c) { c.numeroCompte = u"BJ066 09999"_s; },
                   [](CompteBancaire &c) { c.intitule = u"Dépôts"_s; }, cb)
            << QString() << u"Dépôts|BJ066 09999|1"_s;
        QTest::newRow("bank account deactivated, renamed by the form")
            << scenario<CompteBancaire>(
                   kComptesBancaires, compteBancaire, [](CompteBancaire &c) { c.actif = false; },
                   [](CompteBancaire &c) { c.intitule = u"Dépôts"_s; }, cb)
            << QString() << u"Dépôts|BJ066 01001|0"_s;
        QTest::newRow("bank account number changed on both")
            << scenario<CompteBancaire>(
                   kComptesBancaires, compteBancaire,
                   [](CompteBancaire &c) { c.numeroCompte = u"BJ066 09999"_s; },
                   [](CompteBancaire &c) { c.numeroCompte = u"BJ066 01002"_s; }, cb)
            << conflit(u"Ce compte bancaire"_s) << u"Recettes|BJ066 09999|1"_s;

        // Reads amount|reference; a refused correction leaves B's amount with the original
        // reference.
        const QString vb = u"SELECT CONCAT(montant, '|', reference) FROM versements_bancaires "
                           "WHERE id = :id"_s;
        QTest::newRow("bank deposit's amount corrected, its reference by the form")
            << scenario<VersementBancaire>(
                   kVersementsBancaires, versementBancaire,
                   [](VersementBancaire &v) { v.montant = 90000; },
                   [](VersementBancaire &v) { v.reference = u"Reçu 2"_s; }, vb)
            << QString() << u"90000.00|Reçu 2"_s;
        QTest::newRow("bank deposit's amount corrected on both")
            << scenario<VersementBancaire>(
                   kVersementsBancaires, versementBancaire,
                   [](VersementBancaire &v) { v.montant = 90000; },
                   [](VersementBancaire &v) { v.montant = 80000; }, vb)
            << conflit(u"Ce versement"_s) << u"90000.00|Reçu 1"_s;

        const QString dp =
            u"SELECT CONCAT(nom, '|', ville, '|', telephone) FROM depots WHERE id = :id"_s;
        // B's phone and the form's town are both kept, and the name stays as created.
        QTest::newRow("depot's phone changed, its town by the form")
            << scenario<Depot>(
                   kDepots, depot, [](Depot &d) { d.telephone = u"96 11 11 11"_s; },
                   [](Depot &d) { d.ville = u"Djougou"_s; }, dp)
            << QString() << u"Dépôt Nord|Djougou|96 11 11 11"_s;
        // Both rename, so B's Cave Nord stays and the form's Annexe Nord is refused.
        QTest::newRow("depot renamed on both")
            << scenario<Depot>(
                   kDepots, depot, [](Depot &d) { d.nom = u"Cave Nord"_s; },
                   [](Depot &d) { d.nom = u"Annexe Nord"_s; }, dp)
            << conflit(u"Ce dépôt"_s) << u"Cave Nord|Parakou|97 00 00 00"_s;

        const QString us = u"SELECT CONCAT(nom, '|', actif, '|', permissions) FROM utilisateurs "
                           "WHERE id = :id"_s;
        const auto renommer = [](Utilisateur &u) { u.nom = u"Dossou"_s; };
        QTest::newRow("user deactivated, renamed by the form")
            << scenario<Utilisateur>(
                   kUtilisateurs, caissiere, [](Utilisateur &u) { u.actif = false; }, renommer, us)
            << QString() << u"Dossou|0|[1,2,10]"_s;
        // B cuts the rights to [1]; the form's rename keeps that cut instead of restoring
        // [1,2,10].
        QTest::newRow("user's rights cut, renamed by the form")
            << scenario<Utilisateur>(
                   kUtilisateurs, caissiere, [](Utilisateur &u) { u.permissions = {1}; }, renommer,
                   us)
            << QString() << u"Dossou|1|[1]"_s;
        // B cuts the rights to [1] and the form types [1,2] over the loaded [1,2,10], so the form
        // is refused and the name stays Agossou.
        QTest::newRow("user's rights changed on both")
            << scenario<Utilisateur>(
                   kUtilisateurs, caissiere, [](Utilisateur &u) { u.permissions = {1}; },
                   [](Utilisateur &u) {
                       u.permissions = {1, 2};
                   },
                   us)
            << conflit(u"Cet utilisateur"_s) << u"Agossou|1|[1]"_s;
    }
    void fiches() {
        QFETCH(Scenario, scenario);
        QFETCH(QString, refus);
        QFETCH(QString, etat);
        // The scenario creates the record, then runs the other workstation's save before the
        // form's save.
        const Issue issue = scenario(*_a, *_b);
        QCOMPARE(issue.message, refus);
        QCOMPARE(issue.ok, refus.isEmpty());
        QCOMPARE(issue.etat, etat);
    }

    // The other workstation commits its change while the form's save is under way: the save
    // waits for it under the row's lock, then judges and writes over the row as now stored.
    // A register renamed on both is refused; a manager renaming a cashier keeps the rights and
    // the role an administrator changed meanwhile, and is refused once that cashier was made an
    // administrator.
    void pendantLaSauvegarde_data() {
        QTest::addColumn<bool>("utilisateur"); // else a register
        QTest::addColumn<QString>("autre");    // the other workstation's change of row :id
        QTest::addColumn<QString>("refus");
        QTest::addColumn<QString>("etat");
        QTest::newRow("register renamed on both")
            << false << u"UPDATE caisses SET nom = 'Bar' WHERE id = :id"_s
            << conflit(u"Cette caisse"_s) << u"Bar"_s;
        QTest::newRow("user's rights cut, renamed by a manager")
            << true << u"UPDATE utilisateurs SET permissions = '[1]' WHERE id = :id"_s << QString()
            << u"Dossou|caissier|[1]"_s;
        QTest::newRow("user made a manager, renamed by a manager")
            << true << u"UPDATE utilisateurs SET role = 'gerant' WHERE id = :id"_s << QString()
            << u"Dossou|gerant|[1,2,10]"_s;
        QTest::newRow("user made an administrator, renamed by a manager")
            << true << u"UPDATE utilisateurs SET role = 'admin' WHERE id = :id"_s
            << u"Seul un administrateur peut gérer un compte administrateur."_s
            << u"Agossou|admin|[1,2,10]"_s;
    }
    void pendantLaSauvegarde() {
        QFETCH(bool, utilisateur);
        QFETCH(QString, autre);
        QFETCH(QString, refus);
        QFETCH(QString, etat);
        ParametresService &p = _a->parametres();
        int id = 0;
        QString lecture;
        std::function<Resultat()> sauver;
        if (utilisateur) {
            // The form's workstation signs in as a manager with its own rights, so the last row
            // can exercise the refusal of administrator accounts.
            signer(*_a, u"Awa"_s, u"gerant"_s, u"[9,908]"_s);
            id = caissiere();
            const Utilisateur charge = trouver(*p.getUtilisateurs(), id);
            Utilisateur saisie = charge;
            saisie.nom = u"Dossou"_s;
            // charge and saisie are captured by value because they are locals of this branch, and
            // the save runs after the branch has ended.
            sauver = [&p, charge, saisie] {
                return p.sauvegarderUtilisateur(charge, saisie, std::nullopt);
            };
            lecture = u"SELECT CONCAT(nom, '|', role, '|', permissions) FROM utilisateurs "
                      "WHERE id = :id"_s;
        } else {
            id = caisse();
            const Caisse charge = trouver(*p.getCaisses(), id);
            Caisse saisie = charge;
            saisie.nom = u"Annexe"_s;
            sauver = [&p, charge, saisie] {
                return reponse(p, p.sauvegarderCaisse(charge, saisie));
            };
            lecture = u"SELECT nom FROM caisses WHERE id = :id"_s;
        }

        // The row's id binds :id in the other workstation's statement; the save runs inside
        // pendant() and its result is captured into r.
        ChangementTenu changement({autre}, {{u"id"_s, id}});
        Resultat r;
        changement.pendant([&] { r = sauver(); });
        QCOMPARE(r.message, refus);
        QCOMPARE(r.success, refus.isEmpty());
        // The expected state shows what the form's save kept of the change committed meanwhile.
        QCOMPARE(valeur(lecture, {{u"id"_s, id}}).toString(), etat);
    }

    // Each settings tab writes its own group only, behind its own right: a user holding only
    // the sale settings' right saves them over a phone number saved meanwhile from the
    // "Informations" tab.
    void ongletsDeLaCave_data() {
        // -1 means B saves only the Informations tab and never the sale settings.
        QTest::addColumn<double>("remiseAutrePoste");
        QTest::addColumn<QString>("refus");
        QTest::addColumn<QString>("etat");
        QTest::newRow("another tab saved") << -1.0 << QString() << u"0700|1|10.00"_s;
        QTest::newRow("the same tab saved")
            << 5.0 << conflit(u"Cette page de paramètres"_s) << u"0700|1|5.00"_s;
    }
    void ongletsDeLaCave() {
        QFETCH(double, remiseAutrePoste);
        QFETCH(QString, refus);
        QFETCH(QString, etat);
        using G = SaisieConfigCave::Groupe;
        // A manager holding only the sale settings' right, per the test's comment, so the save
        // must not depend on the Identite group.
        signer(*_a, u"Awa"_s, u"gerant"_s, u"[9,905]"_s);
        // Loaded before B saves anything, so the form's copy still lacks the phone 0700.
        const ConfigCave charge = _a->parametres().getConfig();

        const ConfigCave chezB = _b->parametres().getConfig();
        ConfigCave infos = chezB;
        infos.telephone = u"0700"_s;
        // The Identite group is saved from B's own loaded copy, storing the phone.
        QVERIFY(_b->parametres().sauvegarderConfig(G::Identite, chezB, infos));
        if (remiseAutrePoste >= 0) {
            ConfigCave vente = infos;
            vente.remiseActivee = true;
            vente.remiseDefautPct = remiseAutrePoste;
            // The sale group is saved from the state just stored, so B's second save is not
            // refused itself.
            QVERIFY(_b->parametres().sauvegarderConfig(G::Vente, infos, vente));
        }

        // Saved from the stale copy, yet only the sale group is written, so the phone 0700
        // survives; when B changed the same group, the form is refused and 5.00 stays.
        ConfigCave saisie = charge;
        saisie.remiseActivee = true;
        saisie.remiseDefautPct = 10;
        const bool ok = _a->parametres().sauvegarderConfig(G::Vente, charge, saisie);
        QCOMPARE(_a->parametres().dernierEchec().message, refus);
        QCOMPARE(ok, refus.isEmpty());
        // remise_activee reads 1 in both rows because B and the form each turn the discount on.
        QCOMPARE(valeur(u"SELECT CONCAT(telephone, '|', remise_activee, '|', remise_defaut_pct) "
                        "FROM caves WHERE id = 1"_s)
                     .toString(),
                 etat);
    }
};

QTEST_MAIN(TestDeuxPostes)
#include "test_deux_postes.moc"
