/*
 * Runs the depot SQL file, whose path is fixed at build time, on the test base, then inserts the
 * accounts, all hashed from the given password except one.
 */
#include "jeu_de_donnees.h"

#include "core/utils/installation_settings.h"
#include "core/utils/mot_de_passe.h"
#include "services/base/database_service.h"
#include "test_database.h"

#include <QFile>
#include <QStringList>

using namespace Qt::StringLiterals;

void JeuDeDonnees::charger(const QString &motDePasse) {
    QFile f(QStringLiteral(KORVANEL_JEU_DE_DONNEES));
    // A file that cannot be read stops the whole test program rather than letting tests run on a
    // base without its data.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("jeu de données illisible : %s", qPrintable(f.fileName()));
    TestDatabase::admin(QString::fromUtf8(f.readAll()), TestDatabase::base());
    DatabaseService &db = TestDatabase::service();
    const QString hash = MotDePasse::hacher(motDePasse);
    const InstallationSettings install = InstallationSettings::load();
    // "nouveau" stores the installation's marker hash rather than a hash of the password. Each row
    // is prenom, nom, login, role, hash, in the order the insert below binds them.
    const QList<QStringList> comptes{
        {u"Awa"_s, u"Dossou"_s, u"admin"_s, u"admin"_s, hash},
        {u"Koffi"_s, u"Mensah"_s, u"koffi"_s, u"caissier"_s, hash},
        {u"Super"_s, u"Administrateur"_s, u"superadmin"_s, u"super_admin"_s, hash},
        {u"Nouvel"_s, u"Employé"_s, u"nouveau"_s, u"gerant"_s, install.markerHash},
    };
    // Each of these four accounts is tied to register 1.
    for (const QStringList &c : comptes)
        db.query(u"INSERT INTO utilisateurs (prenom, nom, login, role, mot_de_passe, caisse_id) "
                 "VALUES (:p, :n, :l, :r, :h, 1)"_s,
                 {{u"p"_s, c[0]}, {u"n"_s, c[1]}, {u"l"_s, c[2]}, {u"r"_s, c[3]}, {u"h"_s, c[4]}});
    // A manager without a register of their own: the cash-closing page opens on every register.
    db.query(u"INSERT INTO utilisateurs (prenom, nom, login, role, mot_de_passe) "
             "VALUES ('Mariam', 'Koné', 'gerante', 'gerant', :h)"_s,
             {{u"h"_s, hash}});
}
