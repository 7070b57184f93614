// The access rights of user accounts: the permission catalogue and the role defaults, the
// permission tree's three-state logic with its prerequisites, and the rules that keep the
// signed-in editor, as their account is stored, from granting more than they may, checked by
// the settings service against the real server.

#include "core/utils/mot_de_passe.h"
#include "models/base/row_reader.h"
#include "screens/parametres/tabs/selection_permissions.h"
#include "services/acces/auth_service.h"
#include "services/acces/edition_comptes.h"
#include "services/acces/permissions.h"
#include "services/base/database_service.h"
#include "services/parametres/parametres_service.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

Q_DECLARE_METATYPE(RoleUtilisateur)

using namespace Qt::StringLiterals;

namespace {

// Each refusal below is checked by exact comparison with Resultat::message, so these strings must
// match the service's wording word for word; a change of wording on either side fails every row
// that expects it.
const QString kRoleOuPermissions =
    u"Seul un administrateur peut modifier le rôle ou les permissions."_s;
const QString kCompteAdmin = u"Seul un administrateur peut gérer un compte administrateur."_s;
const QString kDroitsNonDetenus = u"Vous ne pouvez accorder que les droits que vous détenez."_s;
const QString kSesPropresDroits = u"Vous ne pouvez pas élever vos propres droits."_s;
const QString kCompteProtege = u"Ce compte ne peut pas être modifié ici."_s;

// Every helper, the AuthService member and the ParametresService all work on this one test
// connection, so rows inserted here are what the service reads back.
DatabaseService &db() {
    return TestDatabase::service();
}

// Serialises codes as a compact JSON array, the form stored in utilisateurs.permissions and handed
// to SessionTest: {1, 101} gives "[1,101]" and an empty list gives "[]".
QString json(const QList<int> &codes) {
    QJsonArray a;
    for (int c : codes)
        a.append(c);
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// Inserts the account directly, without going through the service, with the name 'Test' and
// password 'x'. A refused save is later recognised by that name still being stored. The returned
// auto-increment id is narrowed to int.
int compte(const QString &login, const QString &role, const QList<int> &permissions) {
    return static_cast<int>(
        db().query(u"INSERT INTO utilisateurs (login, nom, role, mot_de_passe, "
                   "permissions) VALUES (:l, 'Test', :r, 'x', :p)"_s,
                   {{u"l"_s, login}, {u"r"_s, role}, {u"p"_s, json(permissions)}})
            .lastInsertId);
}

// The tree operations of a row: "m9" operates module 9's box, "s9:908" the box of 908.
void appliquer(QList<int> &liste, const QString &operations) {
    // Tokens are applied left to right on the same list, so each operation sees what the earlier
    // ones did; repeated spaces produce no empty tokens.
    for (const QString &op : operations.split(u' ', Qt::SkipEmptyParts)) {
        // Only the first character chooses the operation: 'm' toggles a whole module, and any
        // other prefix is read as a sub-code toggle.
        if (op.startsWith(u'm')) {
            SelectionPermissions::basculerModule(liste, op.mid(1).toInt());
        } else {
            // Everything after the prefix is split at the colon into module and code: "s9:908"
            // gives module 9 and code 908.
            const QStringList p = op.mid(1).split(u':');
            SelectionPermissions::basculerSous(liste, p[0].toInt(), p[1].toInt());
        }
    }
}

} // namespace

// The service is rebuilt before every function and every data row, and it is bound to _auth, so
// each save or action is judged against whichever editor the row has just signed in.
class TestDroitsUtilisateurs : public QObject {
    Q_OBJECT

    AuthService _auth{db()};
    // Held by pointer so init() can replace it with a fresh instance on the emptied database.
    std::unique_ptr<ParametresService> _service;

    // Signs the editor in under `login`; answers their id.
    int editeur(const QString &login, const QString &role, const QList<int> &permissions) {
        _auth.deconnecter();
        return SessionTest::ouvrir(
            _auth, {.login = login, .role = role, .permissions = json(permissions)});
    }

private slots:
    // Creates the dedicated database once for the whole run; init() then empties it before every
    // row.
    void initTestCase() { TestDatabase::preparer(u"droits_utilisateurs"_s); }

    // Runs before each test function and each of its data rows: tables emptied, nobody signed in,
    // new service.
    void init() {
        TestDatabase::vider();
        _auth.deconnecter();
        _service = std::make_unique<ParametresService>(db(), _auth);
    }

    // The module order checked here is catalogue order, not numeric order: module 14 sits between
    // 10 and 11.
    void catalogue() {
        const auto &modules = Permissions::catalogue();
        QList<int> ids;
        for (const auto &m : modules)
            ids << m.id;
        QCOMPARE(ids, (QList<int>{1, 2, 8, 9, 10, 14, 11, 12}));
        const QList<int> &complete = Permissions::listeComplete();
        // 85 codes in all, the module ids counted among them.
        QCOMPARE(complete.size(), 85);
        // The complete list puts each module id first, followed by its sub-codes in catalogue
        // order; 113 following 104 shows that this order is not numeric.
        QCOMPARE(complete.mid(0, 6), (QList<int>{1, 101, 102, 103, 104, 113}));
        // Within module 9, code 901 is followed directly by 929 and 930, again in catalogue order.
        QCOMPARE(complete.mid(complete.indexOf(9), 4), (QList<int>{9, 901, 929, 930}));
        QCOMPARE(complete.mid(complete.size() - 7),
                 (QList<int>{12, 1201, 1205, 1202, 1203, 1206, 1204}));
        // Module 8 has no sub-codes, so tous(8) answers only its own id; 13 is not a module of the
        // catalogue and answers nothing.
        QCOMPARE(Permissions::tous(8), QList<int>{8});
        QVERIFY(Permissions::tous(13).isEmpty());
        // The menu labels come from the same table.
        QCOMPARE(Permissions::labelModule(14), modules[5].label);
    }

    // A base of 0 means the code has no prerequisite, matching the value_or(0) in prerequis().
    void prerequis_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("base");
        QTest::newRow("908") << 908 << 903;
        QTest::newRow("930") << 930 << 901;
        QTest::newRow("911") << 911 << 906;
        QTest::newRow("214") << 214 << 204;
        QTest::newRow("206") << 206 << 203;
        QTest::newRow("1011") << 1011 << 1001;
        QTest::newRow("1012 has none") << 1012 << 0;
        QTest::newRow("202 has none") << 202 << 0;
        QTest::newRow("1402 has none") << 1402 << 0;
    }
    void prerequis() {
        QFETCH(int, code);
        QFETCH(int, base);
        // value_or(0) turns an empty optional into 0, so a single comparison covers both the codes
        // with a prerequisite and those without.
        QCOMPARE(Permissions::prerequis(code).value_or(0), base);
    }

    void defautsDesRoles_data() {
        QTest::addColumn<RoleUtilisateur>("role");
        QTest::addColumn<QList<int>>("attendu");
        QList<int> gerant = Permissions::listeComplete();
        // A manager's default is the complete list without module 9 and its sub-codes: integer
        // division catches 901 to 999 (908 / 100 == 9), and module id 9 itself is caught by c ==
        // 9.
        gerant.removeIf([](int c) { return c == 9 || c / 100 == 9; });
        // An administrator's default is the whole catalogue, in the same order.
        QTest::newRow("admin") << RoleUtilisateur::admin << Permissions::listeComplete();
        QTest::newRow("gerant") << RoleUtilisateur::gerant << gerant;
        QTest::newRow("caissier") << RoleUtilisateur::caissier
                                  << QList<int>{1, 101, 102, 104, 105, 106, 11, 1101, 1102, 1105};
        QTest::newRow("comptable")
            << RoleUtilisateur::comptable
            << QList<int>{1,    103,  107, 109,  110,  8,    11,   1101, 1103,
                          1104, 1105, 12,  1201, 1205, 1202, 1203, 1206};
    }
    void defautsDesRoles() {
        QFETCH(RoleUtilisateur, role);
        QFETCH(QList<int>, attendu);
        // The default list is taken by value so that it can be altered just below.
        QList<int> l = Permissions::permissionsDefautRole(role);
        QCOMPARE(l, attendu);
        // Each call answers a list of its own.
        l.append(4242);
        QCOMPARE(Permissions::permissionsDefautRole(role), attendu);
        // Still 85: the default lists do not share storage with the complete list.
        QCOMPARE(Permissions::listeComplete().size(), 85);
    }

    // A module counts as complete when all its sub-codes are present, with or without its own id,
    // and as partial when only some are. A module without sub-codes, such as 8, is judged by its
    // id alone; complete and partial are never both true in these rows.
    void etatsDesModules_data() {
        QTest::addColumn<QList<int>>("liste");
        QTest::addColumn<int>("module");
        QTest::addColumn<bool>("complet");
        QTest::addColumn<bool>("partiel");
        QTest::newRow("none") << QList<int>{1} << 1 << false << false;
        QTest::newRow("some") << QList<int>{1101} << 11 << false << true;
        QTest::newRow("all, without the module id")
            << QList<int>{1101, 1102, 1103, 1104, 1105} << 11 << true << false;
        QTest::newRow("statistics by its id") << QList<int>{8} << 8 << true << false;
        QTest::newRow("statistics without it") << QList<int>{} << 8 << false << false;
    }
    void etatsDesModules() {
        QFETCH(QList<int>, liste);
        QFETCH(int, module);
        QTEST(SelectionPermissions::moduleComplet(liste, module), "complet");
        QTEST(SelectionPermissions::modulePartiel(liste, module), "partiel");
    }

    // The expected lists also fix the order: a checked code is appended first, then its
    // prerequisite, then the module id if it is missing. From an empty list, "s9:908" gives 908,
    // 903, 9.
    void arbre_data() {
        QTest::addColumn<QList<int>>("avant");
        QTest::addColumn<QString>("operations");
        QTest::addColumn<QList<int>>("apres");
        QTest::newRow("908 brings 903 and the module")
            << QList<int>{} << u"s9:908"_s << QList<int>{908, 903, 9};
        QTest::newRow("1012 brings its module only")
            << QList<int>{} << u"s10:1012"_s << QList<int>{1012, 10};
        // Unchecking prerequisite 903 leaves the codes that depend on it, and the module stays
        // because codes of it remain. The 9 between 907 and 908 was added when 907, the first
        // code, was checked.
        QTest::newRow("clearing 903 keeps 907 and 908")
            << QList<int>{} << u"s9:907 s9:908 s9:903"_s << QList<int>{907, 9, 908};
        // Unchecking a module's last sub-code also drops the module id, leaving the list empty.
        QTest::newRow("clearing the last code drops the module")
            << QList<int>{101, 1} << u"s1:101"_s << QList<int>{};
        QTest::newRow("empty module fills in catalogue order")
            << QList<int>{} << u"m11"_s << QList<int>{11, 1101, 1102, 1103, 1104, 1105};
        // Entries already present keep their place; only the missing sub-codes are appended, in
        // catalogue order.
        QTest::newRow("partial module fills the rest")
            << QList<int>{1103, 11} << u"m11"_s << QList<int>{1103, 11, 1101, 1102, 1104, 1105};
        // Unchecking a full module removes its id and all its sub-codes, but a code outside the
        // catalogue such as 999 stays.
        QTest::newRow("full module clears, unknown codes stay")
            << QList<int>{999, 11, 1101, 1102, 1103, 1104, 1105} << u"m11"_s << QList<int>{999};
        // Three toggles of module 8 leave it on: on, off, on.
        QTest::newRow("statistics toggles its id")
            << QList<int>{} << u"m8 m8 m8"_s << QList<int>{8};
        // m2 fills all of module 2, then s2:201 removes only 201; every other code of module 2
        // stays, in the order shown.
        QTest::newRow("a module's box ignores prerequisites of others")
            << QList<int>{} << u"m2 s2:201"_s
            << QList<int>{2, 207, 208, 209, 202, 205, 203, 210, 211, 212, 206, 213, 204, 214};
    }
    void arbre() {
        QFETCH(QList<int>, avant);
        QFETCH(QString, operations);
        // The list is changed in place, and QTEST then compares it with the "apres" column of the
        // row.
        appliquer(avant, operations);
        QTEST(avant, "apres");
    }

    // Saving an account on behalf of an editor: what the rules refuse, and that a refusal
    // leaves the stored account as it was.
    void enregistrementParEditeur_data() {
        QTest::addColumn<QString>("roleEditeur");
        QTest::addColumn<QList<int>>("droitsEditeur");
        QTest::addColumn<QString>("roleCible"); // empty: a new account
        QTest::addColumn<QList<int>>("droitsCible");
        QTest::addColumn<bool>("propreCompte");
        QTest::addColumn<RoleUtilisateur>("roleApres");
        QTest::addColumn<QList<int>>("droitsApres");
        QTest::addColumn<QString>("refus");

        // Judging by the rows: with 9 and 903 alone an edit is refused, adding 908 allows it, a
        // create succeeds with this set but not with {9, 903, 908}, and 909 is what deletion needs
        // further down.
        const QList<int> gerantUtil{9, 903, 907, 908};
        // The cashier defaults are copied once so they can serve both as the editor's rights and
        // as the rights granted.
        const QList<int> caissier = Permissions::permissionsDefautRole(RoleUtilisateur::caissier);
        // An administrator signed in with an empty list passes every rule in these rows; one with
        // a list (called "narrowed" below) is held to it.
        QTest::newRow("admin changes a cashier's rights")
            << u"admin"_s << QList<int>{} << u"caissier"_s << QList<int>{} << false
            << RoleUtilisateur::comptable << QList<int>{1, 101} << QString();
        // Saving a cashier with role and rights unchanged passes even for a manager: the rules
        // compare the new values with the stored ones.
        QTest::newRow("manager keeps role and rights")
            << u"gerant"_s << gerantUtil << u"caissier"_s << QList<int>{} << false
            << RoleUtilisateur::caissier << QList<int>{} << QString();
        // Changing only the role is refused in the same way as changing rights.
        QTest::newRow("manager changes a role")
            << u"gerant"_s << gerantUtil << u"caissier"_s << QList<int>{1, 101} << false
            << RoleUtilisateur::comptable << QList<int>{1, 101} << kRoleOuPermissions;
        QTest::newRow("manager changes rights")
            << u"gerant"_s << gerantUtil << u"caissier"_s << QList<int>{1, 101} << false
            << RoleUtilisateur::caissier << QList<int>{1, 101, 102} << kRoleOuPermissions;
        QTest::newRow("manager edits an admin")
            << u"gerant"_s << gerantUtil << u"admin"_s << QList<int>{} << false
            << RoleUtilisateur::admin << QList<int>{} << kCompteAdmin;
        // Creating an administrator is refused because of the role, before the rights granted are
        // even considered.
        QTest::newRow("manager creates an admin")
            << u"gerant"_s << gerantUtil << QString() << QList<int>{} << false
            << RoleUtilisateur::admin << Permissions::listeComplete() << kCompteAdmin;
        // Accepted because every granted code is held by the editor.
        QTest::newRow("manager creates a cashier with rights held")
            << u"gerant"_s << (gerantUtil + caissier) << QString() << QList<int>{} << false
            << RoleUtilisateur::caissier << caissier << QString();
        // Code 102 is granted but not held, so the save is refused even though 1 and 101 are held.
        QTest::newRow("manager creates a cashier with a right not held")
            << u"gerant"_s << (gerantUtil + QList<int>{1, 101}) << QString() << QList<int>{}
            << false << RoleUtilisateur::caissier << QList<int>{1, 101, 102} << kDroitsNonDetenus;
        // A narrowed administrator is held to its own list: 12 and 1201 are not in it.
        QTest::newRow("narrowed admin grants beyond its list")
            << u"admin"_s << QList<int>{9, 903, 908, 1, 101} << u"caissier"_s << QList<int>{1, 101}
            << false << RoleUtilisateur::caissier << QList<int>{1, 101, 12, 1201}
            << kDroitsNonDetenus;
        // An administrator with an empty list stands for the role's full rights, which are more
        // than this editor holds.
        QTest::newRow("narrowed admin makes an admin of the role's full rights")
            << u"admin"_s << QList<int>{9, 903, 908, 1, 101} << u"caissier"_s << QList<int>{1, 101}
            << false << RoleUtilisateur::admin << QList<int>{} << kDroitsNonDetenus;
        // On its own account, adding 102 gets the self-elevation message.
        QTest::newRow("admin raises its own rights")
            << u"admin"_s << QList<int>{9, 903, 908, 1, 101} << u"admin"_s
            << QList<int>{9, 903, 908, 1, 101} << true << RoleUtilisateur::admin
            << QList<int>{9, 903, 908, 1, 101, 102} << kSesPropresDroits;
        // Emptying its own narrowed list is an elevation too: for an administrator, an empty list
        // stands for every right.
        QTest::newRow("admin empties its own narrowed list")
            << u"admin"_s << QList<int>{9, 903, 908} << u"admin"_s << QList<int>{9, 903, 908}
            << true << RoleUtilisateur::admin << QList<int>{} << kSesPropresDroits;
        // A cashier naming themself administrator meets the administrator-account rule first,
        // hence its message.
        QTest::newRow("cashier makes themself admin")
            << u"caissier"_s << QList<int>{9, 903, 908, 1, 101} << u"caissier"_s
            << QList<int>{9, 903, 908, 1, 101} << true << RoleUtilisateur::admin
            << QList<int>{9, 903, 908, 1, 101} << kCompteAdmin;
        // Lowering one's own rights is accepted: the empty list becomes three codes.
        QTest::newRow("admin lowers its own rights")
            << u"admin"_s << QList<int>{} << u"admin"_s << QList<int>{} << true
            << RoleUtilisateur::admin << QList<int>{9, 903, 908} << QString();
        // A missing right is reported with its label after "Droit refusé : ".
        QTest::newRow("without the right to edit")
            << u"admin"_s << QList<int>{9, 903} << u"caissier"_s << QList<int>{1} << false
            << RoleUtilisateur::caissier << QList<int>{1}
            << u"Droit refusé : Modifier utilisateur"_s;
        QTest::newRow("without the right to create")
            << u"admin"_s << QList<int>{9, 903, 908} << QString() << QList<int>{} << false
            << RoleUtilisateur::caissier << QList<int>{1} << u"Droit refusé : Nouvel utilisateur"_s;
        // The super administrator's account is refused even to an administrator without
        // restrictions.
        QTest::newRow("the super administrator's account")
            << u"admin"_s << QList<int>{} << u"super_admin"_s << QList<int>{} << false
            << RoleUtilisateur::admin << QList<int>{} << kCompteProtege;
    }
    void enregistrementParEditeur() {
        QFETCH(QString, roleEditeur);
        QFETCH(QList<int>, droitsEditeur);
        QFETCH(QString, roleCible);
        QFETCH(QList<int>, droitsCible);
        QFETCH(bool, propreCompte);
        QFETCH(RoleUtilisateur, roleApres);
        QFETCH(QList<int>, droitsApres);
        QFETCH(QString, refus);

        // The editor always signs in as "editeur"; for its own account the same row is the target.
        const int editeurId = editeur(u"editeur"_s, roleEditeur, droitsEditeur);
        // Own account: the editor's id; empty roleCible: 0, meaning a new account; otherwise a
        // fresh 'Test' row is inserted.
        const int cibleId = propreCompte          ? editeurId
                            : roleCible.isEmpty() ? 0
                                                  : compte(u"cible"_s, roleCible, droitsCible);
        Utilisateur u;
        u.id = cibleId;
        u.nom = u"Awa Traoré"_s;
        // The login decides the row read back after the save, since a new account has no id known
        // beforehand.
        u.login = propreCompte ? u"editeur"_s : u"cible"_s;
        u.role = roleApres;
        u.actif = true;
        u.permissions = droitsApres;
        // The dialog loaded the account as stored.
        Utilisateur charge;
        // For a new account, charge stays a default Utilisateur; otherwise it is the stored row,
        // the state the service compares the edited values against.
        if (cibleId != 0)
            charge = Utilisateur::fromJson(
                db().query(u"SELECT * FROM utilisateurs WHERE id = :id"_s, {{u"id"_s, cibleId}})
                    .first());
        const Resultat r = _service->sauvegarderUtilisateur(charge, u, u"secret1"_s);
        // An empty expected message stands for success, so the message and the success flag are
        // checked together.
        QCOMPARE(r.message, refus);
        QCOMPARE(r.success, refus.isEmpty());

        const QueryResult stocke =
            db().query(u"SELECT * FROM utilisateurs WHERE login = :l"_s, {{u"l"_s, u.login}});
        // A refusal must leave things as they were: no row at all for a creation, the name 'Test'
        // otherwise.
        if (!refus.isEmpty()) {
            if (cibleId == 0)
                QVERIFY(stocke.isEmpty());
            else
                QCOMPARE(RowReader::text(stocke.first(), u"nom"_s), u"Test"_s);
            return;
        }
        // On success the stored name, role, rights and password are all the new ones.
        QCOMPARE(RowReader::text(stocke.first(), u"nom"_s), u"Awa Traoré"_s);
        QCOMPARE(RowReader::text(stocke.first(), u"role"_s), roleUtilisateurName(roleApres));
        QCOMPARE(Utilisateur::_parsePermissions(stocke.first().value(u"permissions"_s)),
                 droitsApres);
        // The stored password is not compared as text but checked with MotDePasse::verifier
        // against the clear one.
        QVERIFY(
            MotDePasse::verifier(u"secret1"_s, RowReader::text(stocke.first(), u"mot_de_passe"_s)));
    }

    // Switching off and deleting follow the same administrator-account and protected-account rules
    // as saving.
    void actionsParEditeur_data() {
        QTest::addColumn<QString>("roleEditeur");
        QTest::addColumn<QList<int>>("droitsEditeur");
        QTest::addColumn<QString>("roleCible");
        QTest::addColumn<bool>("suppression");
        QTest::addColumn<QString>("refus");
        // With 909 added this manager may delete, as the "without the right to delete" row shows
        // by leaving it out.
        const QList<int> gerant{9, 903, 908, 909};
        QTest::newRow("manager switches a cashier off")
            << u"gerant"_s << gerant << u"caissier"_s << false << QString();
        QTest::newRow("manager deletes a cashier")
            << u"gerant"_s << gerant << u"caissier"_s << true << QString();
        QTest::newRow("manager switches an admin off")
            << u"gerant"_s << gerant << u"admin"_s << false << kCompteAdmin;
        QTest::newRow("manager deletes an admin")
            << u"gerant"_s << gerant << u"admin"_s << true << kCompteAdmin;
        // An unrestricted administrator may switch another administrator off.
        QTest::newRow("admin switches an admin off")
            << u"admin"_s << QList<int>{} << u"admin"_s << false << QString();
        QTest::newRow("without the right to delete")
            << u"gerant"_s << QList<int>{9, 903, 908} << u"caissier"_s << true
            << u"Droit refusé : Supprimer utilisateur"_s;
        QTest::newRow("the super administrator")
            << u"admin"_s << QList<int>{} << u"super_admin"_s << false << kCompteProtege;
    }
    void actionsParEditeur() {
        QFETCH(QString, roleEditeur);
        QFETCH(QList<int>, droitsEditeur);
        QFETCH(QString, roleCible);
        QFETCH(bool, suppression);
        QFETCH(QString, refus);
        editeur(u"editeur"_s, roleEditeur, droitsEditeur);
        // The target is inserted with no rights and with the table's default actif, which a
        // refusal must leave reading back as "1".
        const int cibleId = compte(u"cible"_s, roleCible, {});
        const Resultat r = suppression ? _service->supprimerUtilisateur(cibleId)
                                       : _service->toggleActifUtilisateur(cibleId, false);
        QCOMPARE(r.message, refus);
        const QueryResult reste =
            db().query(u"SELECT actif FROM utilisateurs WHERE id = :id"_s, {{u"id"_s, cibleId}});
        // Refused: still active and present. Accepted: the row is gone after a deletion, and actif
        // is 0 after a switch-off.
        if (!refus.isEmpty())
            QCOMPARE(RowReader::text(reste.first(), u"actif"_s), u"1"_s);
        else if (suppression)
            QVERIFY(reste.isEmpty());
        else
            QCOMPARE(RowReader::text(reste.first(), u"actif"_s), u"0"_s);
    }

    // Three saves fail for three different reasons, and only the editor's own row may remain at
    // the end.
    void echecsDeLaBase() {
        editeur(u"chef"_s, u"admin"_s, {});
        Utilisateur u;
        u.nom = u"Doublon"_s;
        u.login = u"chef"_s;
        u.actif = true;
        u.permissions = {1, 101};
        // The login is taken: the database refuses.
        QCOMPARE(_service->sauvegarderUtilisateur({}, u, u"secret1"_s).message,
                 u"Erreur lors de l'enregistrement"_s);
        // Without a password, creating an account is refused with its own message, before the
        // duplicate login is reached.
        QCOMPARE(_service->sauvegarderUtilisateur({}, u, std::nullopt).message,
                 u"Mot de passe requis"_s);
        // An id matching no row makes the save report the account as not found.
        u.id = 9999;
        QCOMPARE(_service->sauvegarderUtilisateur({}, u, std::nullopt).message,
                 u"Utilisateur introuvable"_s);
        // A single row, the editor "chef", shows that none of the three attempts wrote anything;
        // the count comes back as the text "1".
        QCOMPARE(db().query(u"SELECT COUNT(*) AS n FROM utilisateurs"_s).first().value(u"n"_s),
                 QVariant(u"1"_s));
    }

    // The default discount is accepted from 0 to 100 inclusive; anything outside is refused.
    void remiseParDefautHorsBornes_data() {
        QTest::addColumn<double>("pct");
        QTest::addColumn<bool>("accepte");
        QTest::newRow("0") << 0.0 << true;
        QTest::newRow("100") << 100.0 << true;
        QTest::newRow("12.5") << 12.5 << true;
        QTest::newRow("-1") << -1.0 << false;
        QTest::newRow("100.01") << 100.01 << false;
    }
    void remiseParDefautHorsBornes() {
        QFETCH(double, pct);
        QFETCH(bool, accepte);
        // The stored 5 is what a refused save must leave in place.
        db().query(u"INSERT INTO caves (id, remise_defaut_pct) VALUES (1, 5)"_s);
        editeur(u"chef"_s, u"admin"_s, {});
        const ConfigCave chargee = _service->getConfig();
        ConfigCave c = chargee;
        c.remiseDefautPct = pct;
        // The save receives both the loaded configuration and the edited one, and answers whether
        // it was accepted.
        QCOMPARE(_service->sauvegarderConfig(SaisieConfigCave::Groupe::Vente, chargee, c), accepte);
        QCOMPARE(_service->getConfig().remiseDefautPct, accepte ? pct : 5.0);
    }
};

// No GUI application object is created; the permission selection is used only through its static
// functions.
QTEST_GUILESS_MAIN(TestDroitsUtilisateurs)
#include "test_droits_utilisateurs.moc"
