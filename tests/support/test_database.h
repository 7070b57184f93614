#pragma once

#include "services/base/connexion.h"
#include "services/donnees/sauvegarde_service.h"

#include <QString>
#include <QStringList>

// Gives a test program a database of its own on the private test server, built from
// the migrations, and points DatabaseService at it. The test script provides the server
// through KORVANEL_TEST_DB_PORT, KORVANEL_TEST_DB_SOCKET and KORVANEL_TEST_DB_PASSWORD.
class DatabaseService;

class TestDatabase {
public:
    // The test program's own connection, as a workstation's program has one; the tests that
    // play several workstations create more DatabaseService objects of their own.
    static DatabaseService &service();
    // Drops and recreates korvanel_t_<nom> (and drops the staging and replaced bases a
    // restore makes beside it), applies every migration, connects DatabaseService to it.
    // Fails the test program with a message when no server is set.
    static void preparer(const QString &nom);
    // Drops what a restore left beside the base, its staging base and the tables it
    // replaced (an interrupted restore, of this run or an earlier one on the same server):
    // the next restore starts from nothing.
    static void oublierRestaurations();
    // Empties every table but db_version (those that never held a row are left as they are).
    static void vider();
    // The connection parameters of the test database.
    static ParametresConnexion parametres();
    // The same database through the server's local socket, in plain, as a workstation
    // without the shop's network reaches its own server: a connection lost there is told as
    // lost during its statement (over TLS the same loss is told as a TLS error). Set up by
    // preparer(), before the program's first connection.
    static ParametresConnexion parametresLocaux();
    // The server stays where it is; the workstation's connection `db` is sent where nothing
    // listens, as when the server stops or the network cable is pulled; and brought back.
    static void couperServeur(DatabaseService &db = service());
    static void retablirServeur(DatabaseService &db = service());
    // Runs SQL as the server's administrator through the command-line client.
    static void admin(const QString &sql, const QString &base = QString());
    static QString base();
    // Backup locations under `racine` that dump and restore the test database with the
    // server's real tools (the migrations come from `migrations`, the sources' by default).
    static EmplacementsSauvegarde emplacementsSauvegarde(const QString &racine,
                                                         const QString &migrations = QString());
};
