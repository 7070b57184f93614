// Every public write checks, in the service, the right of the user signed in on this
// workstation as their account is stored at that moment: a user without the right, or one
// deactivated or demoted after signing in, is refused with the reason and nothing written; a
// user holding it succeeds.
#include "droits/cas_droits.h"
#include "platform/platform_registry.h"
#include "services/acces/auth_service.h"
#include "services/acces/permissions.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "support/donnees_test.h"
#include "support/empreinte_test.h"
#include "support/memory_secure_storage.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(CasDroit)

namespace {

// Every code of the catalogue, but `sauf`.
QString listeDroits(std::optional<int> sauf) {
    QJsonArray codes;
    for (const int c : Permissions::listeComplete())
        if (!sauf || c != *sauf)
            codes.append(c);
    return QString::fromUtf8(QJsonDocument(codes).toJson(QJsonDocument::Compact));
}

} // namespace

class TestDroitsEcritures : public QObject {
    Q_OBJECT

    QTemporaryDir _racine;
    // The test server's password, where the backup tools read it: an emptying dumps first.
    MemorySecureStorage _coffre;
    std::unique_ptr<Services> _services;

    int ouvrir(const QString &role, std::optional<int> sauf, int caisse) {
        _services->auth().deconnecter();
        return SessionTest::ouvrir(
            _services->auth(),
            {.role = role, .permissions = listeDroits(sauf), .caisseId = caisse});
    }

    // The stored account changed on another workstation after the sign-in.
    static void changerCompte(int id, const QString &role, std::optional<int> sauf) {
        TestDatabase::service().query(
            u"UPDATE utilisateurs SET role = :role, permissions = :perms WHERE id = :id"_s,
            {{u"role"_s, role}, {u"perms"_s, listeDroits(sauf)}, {u"id"_s, id}});
    }

    // The write is refused, says why, and leaves the rows as they were.
    static bool refusee(const Ecriture &ecrire, Services &s, const QStringList &empreinte,
                        const QString &avant, const char *quand) {
        const Ecrit e = ecrire(s);
        if (e.fait) {
            qWarning("%s : accepté", quand);
            return false;
        }
        if (e.raison.isEmpty()) {
            qWarning("%s : refus sans raison", quand);
            return false;
        }
        if (empreinteTables(empreinte) != avant) {
            qWarning("%s : écrit malgré le refus", quand);
            return false;
        }
        return true;
    }

private slots:
    void initTestCase() {
        TestDatabase::preparer(u"droits_ecritures"_s);
        _coffre.valeurs.insert(u"korvanel_user_pwd"_s, TestDatabase::parametres().motDePasse);
        PlatformRegistry::instance().registerSecureStorage(&_coffre);
        _services = std::make_unique<Services>(
            TestDatabase::service(), TestDatabase::emplacementsSauvegarde(_racine.path()));
    }
    void cleanupTestCase() {
        _services.reset();
        PlatformRegistry::instance().registerSecureStorage(nullptr);
    }

    void ecriture_data() {
        QTest::addColumn<CasDroit>("cas");
        bool aucun = true;
        for (const auto &liste :
             {casDroitsVentes, casDroitsComptes, casDroitsCaisse, casDroitsStock,
              casDroitsFournisseurs, casDroitsTransferts, casDroitsParametres, casDroitsDonnees})
            for (const CasDroit &cas : liste()) {
                QTest::newRow(qPrintable(cas.nom)) << cas;
                aucun = false;
            }
        // QtTest runs a test without rows once, with no data to fetch.
        if (aucun)
            QTest::newRow("aucune") << CasDroit{};
    }

    void ecriture() {
        QFETCH(CasDroit, cas);
        if (!cas.preparer)
            return;
        TestDatabase::vider();
        const int caisse = DonneesTest::caisse();
        const auto ecrire = cas.preparer();
        // Administrators' writes are tried by a manager holding every other right.
        const QString sansDroit = cas.role == u"admin"_s ? u"gerant"_s : cas.role;

        ouvrir(sansDroit, cas.droit, caisse);
        const QString avant = empreinteTables(cas.empreinte);
        QVERIFY(refusee(ecrire, *_services, cas.empreinte, avant, "sans le droit"));

        // Deactivated on another workstation after signing in: refused at once.
        const int id = ouvrir(cas.role, std::nullopt, caisse);
        TestDatabase::service().query(u"UPDATE utilisateurs SET actif = 0 WHERE id = :id"_s,
                                      {{u"id"_s, id}});
        QVERIFY(refusee(ecrire, *_services, cas.empreinte, avant, "compte désactivé"));
        TestDatabase::service().query(u"UPDATE utilisateurs SET actif = 1 WHERE id = :id"_s,
                                      {{u"id"_s, id}});

        // Demoted on another workstation after signing in with every right: an administrator
        // made a cashier without the right, then an account of the write's role that only
        // lost the right. The workstation still holds the sign-in's role and rights.
        const QString chef = cas.role == u"super_admin"_s ? cas.role : u"admin"_s;
        changerCompte(ouvrir(chef, std::nullopt, caisse), u"caissier"_s, cas.droit);
        QVERIFY(refusee(ecrire, *_services, cas.empreinte, avant, "administrateur rétrogradé"));
        changerCompte(ouvrir(sansDroit, std::nullopt, caisse), sansDroit, cas.droit);
        QVERIFY(refusee(ecrire, *_services, cas.empreinte, avant, "droit retiré"));

        ouvrir(cas.role, std::nullopt, caisse);
        const Ecrit fait = ecrire(*_services);
        QVERIFY2(fait.fait, qPrintable(u"refusé avec le droit : "_s + fait.raison));
    }
};

QTEST_MAIN(TestDroitsEcritures)
#include "test_droits_ecritures.moc"
