// The restore of SauvegardeService: check the file, keep a safety copy, load the file into
// the staging database, replay the migrations there, then swap the tables in one statement.
#include "sauvegarde_service.h"

#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/donnees/outil_mysql.h"
#include "services/donnees/schema_reference.h"

#include <QRegularExpression>
#include <QTimer>

namespace {

constexpr int kVersionMax = 30;
constexpr qint64 kMorceauVerification = 1024 * 1024;
// How long the swap waits for other workstations' statements on the live tables: beyond it
// the restore fails and changes nothing, instead of holding every workstation up.
constexpr int kAttenteVerrouSecondes = 5;

// Every run of the client on a file: in its sandbox (no shell, no other file, no output
// file), without reading local files for the server, and reading the file in the one
// character set in which the check before it read it. Without --force: it stops at the
// first failing statement.
const QStringList kClientRestreint{QStringLiteral("--sandbox"), QStringLiteral("--local-infile=0"),
                                   QStringLiteral("--default-character-set=utf8mb4")};

QString nomSql(const QString &nom) {
    QString n = nom;
    return QLatin1Char('`') + n.replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
}

QString texteSql(const QString &texte) {
    QString t = texte;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString minusculeInitiale(const QString &texte) {
    return texte.isEmpty() ? texte : texte.front().toLower() + texte.mid(1);
}

// Why a run of the client failed, in French, from what it wrote: the statement's line and the
// server's words when it names them. None when it succeeded (a run that wrote an error line
// failed, whatever its exit code).
std::optional<QString> raisonClient(const OutilMysql::Resultat &r) {
    if (!r.exception.isEmpty())
        return r.exception.endsWith(QStringLiteral("s'est arrêté brutalement"))
                   ? QStringLiteral("le client SQL s'est arrêté brutalement avant la fin")
                   : minusculeInitiale(r.exception);
    static const QRegularExpression serveur(
        QStringLiteral("^ERROR (\\d+) \\([0-9A-Z]+\\)(?: at line (\\d+))?[^:]*: (.*)$"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression client(QStringLiteral("^ERROR at line (\\d+)[^:]*: (.*)$"),
                                           QRegularExpression::MultilineOption);
    if (const QRegularExpressionMatch m = serveur.match(r.erreurs); m.hasMatch()) {
        const QString detail = QStringLiteral("erreur %1 : %2").arg(m.captured(1), m.captured(3));
        return m.captured(2).isEmpty()
                   ? QStringLiteral("le serveur a répondu par une erreur (%1)").arg(detail)
                   : QStringLiteral("le serveur a refusé l'instruction de la ligne %1 du fichier "
                                    "(%2)")
                         .arg(m.captured(2), detail);
    }
    if (const QRegularExpressionMatch m = client.match(r.erreurs); m.hasMatch())
        return QStringLiteral("le client SQL s'est arrêté à la ligne %1 du fichier (%2)")
            .arg(m.captured(1), m.captured(2));
    if (r.code == 0)
        return std::nullopt;
    const QString premiere = r.erreurs.trimmed().section(QLatin1Char('\n'), 0, 0);
    return premiere.isEmpty()
               ? QStringLiteral("le client SQL s'est arrêté avec le code %1 sans en donner la "
                                "raison")
                     .arg(r.code)
               : QStringLiteral("le client SQL s'est arrêté avec le code %1 (%2)")
                     .arg(r.code)
                     .arg(premiere);
}

QString journalClient(const QString &quoi, const OutilMysql::Resultat &r) {
    return r.exception.isEmpty() ? QStringLiteral("ERREUR %1: ").arg(quoi) + r.erreurs
                                 : QStringLiteral("EXCEPTION %1: ").arg(quoi) + r.exception;
}

} // namespace

bool SauvegardeService::refuserRestauration(std::optional<int> superAdmin) {
    if (!superAdmin)
        return refuserSansDroit({SousDroit::DonneesRestauration});
    return refuserSelon([&](Connexion &cx) {
        GardeAcces::exigerSuperAdmin(
            cx, *superAdmin, GardeAcces::messageDroitRefuse(SousDroit::DonneesRestauration));
    });
}

void SauvegardeService::restaurer(const QString &chemin, std::function<void(bool)> fini,
                                  std::optional<int> superAdmin) {
    if (refuserRestauration(superAdmin) || refuserSiOccupe()) {
        if (fini)
            fini(false);
        return;
    }
    commencerRestauration();
    // A file the check refuses costs nothing: not one statement of it runs.
    verifierDump(chemin, [this, chemin, fini](bool sur) {
        if (!sur) {
            finirRestauration(false, fini);
            return;
        }
        // The retention runs once the restore has ended, and spares the file restored:
        // neither a safety copy nor the rotation may cost the backup being restored.
        _restauration = Restauration{chemin, [this, chemin, fini](bool ok) {
                                         nettoyer(chemin);
                                         if (fini)
                                             fini(ok);
                                     }};
        preparerBase(motDePasse());
    });
}

QString SauvegardeService::mentionCopieSecurite() const {
    return _copieSecurite ? QStringLiteral(" Copie de sécurité de la base remplacée : ") +
                                QFileInfo(*_copieSecurite).fileName() + QLatin1Char('.')
                          : QString();
}

QString SauvegardeService::messageRestaurationReussie() const {
    return QStringLiteral("Restauration réussie.") + mentionCopieSecurite() +
           QStringLiteral(" Redémarrez l'application pour actualiser les données.");
}

void SauvegardeService::commencerRestauration() {
    _restaurationEnCours = true;
    _annulationDemandee = false;
    _basculee = false;
    _dernierMessage.reset();
    _copieSecurite.reset();
    emit changed();
}

void SauvegardeService::verifierDump(const QString &chemin, std::function<void(bool)> suite) {
    _verification = std::make_unique<Verification>();
    _verification->suite = std::move(suite);
    _verification->fichier.setFileName(chemin);
    QTimer::singleShot(0, this, &SauvegardeService::poursuivreVerification);
}

void SauvegardeService::poursuivreVerification() {
    if (!_verification)
        return;
    Verification &v = *_verification;
    const auto finir = [this](bool sur) {
        const std::function<void(bool)> suite = std::move(_verification->suite);
        _verification.reset();
        suite(sur);
    };
    if (_annulationDemandee) {
        noterAnnulation();
        finir(false);
        return;
    }
    const QByteArray morceau = v.fichier.isOpen() || v.fichier.open(QIODevice::ReadOnly)
                                   ? v.fichier.read(kMorceauVerification)
                                   : QByteArray();
    if (!v.fichier.isOpen() || v.fichier.error() != QFileDevice::NoError) {
        const QString texte = QStringLiteral("Lecture impossible de %1 : %2")
                                  .arg(v.fichier.fileName(), v.fichier.errorString());
        _dernierMessage = texte;
        _log(QStringLiteral("EXCEPTION restauration: ") + texte);
        finir(false);
        return;
    }
    const bool fin = morceau.isEmpty();
    if (fin ? !v.analyse.terminer() : !v.analyse.lire(morceau)) {
        const AnalyseDump::Refus &refus = *v.analyse.refus();
        if (refus.incomplet) {
            _dernierMessage = QStringLiteral("Sauvegarde incomplète : ") + refus.raison +
                              QStringLiteral(". Rien n'a été modifié.");
            _log(QStringLiteral("Restauration refusée, sauvegarde incomplète: ") +
                 v.fichier.fileName());
        } else {
            _dernierMessage = QStringLiteral("Restauration refusée : ") + refus.raison +
                              QStringLiteral(" (ligne %1). Rien n'a été modifié.").arg(refus.ligne);
            _log(QStringLiteral("Restauration refusée, fichier non conforme: ") +
                 v.fichier.fileName() + QStringLiteral(": ") + *_dernierMessage);
        }
        finir(false);
        return;
    }
    if (fin)
        finir(true);
    else
        QTimer::singleShot(0, this, &SauvegardeService::poursuivreVerification);
}

QString SauvegardeService::baseRestauration() const {
    return _emplacements.base + QStringLiteral("_restauration");
}

QString SauvegardeService::baseRemplacee() const {
    return _emplacements.base + QStringLiteral("_remplacee");
}

// How a restore starts and leaves the staging database, and what follows a leftovers' copy.
QString SauvegardeService::sqlBaseVide(const QString &base) {
    return QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 CHARACTER SET utf8mb4 "
                          "COLLATE utf8mb4_general_ci")
        .arg(nomSql(base));
}

void SauvegardeService::noterAnnulation() {
    _dernierMessage = QStringLiteral("Restauration annulée.");
    _log(QStringLiteral("Restauration annulée par l'utilisateur"));
}

// Every step before the swap asks this when it ends: a cancellation then leaves everything as
// it was.
bool SauvegardeService::annulationNotee() {
    if (!_annulationDemandee)
        return false;
    noterAnnulation();
    return true;
}

OutilMysql *SauvegardeService::executer(const QString &mdp, const QString &sql, const QString &base,
                                        bool garderSortie) {
    QStringList arguments = compte() + kClientRestreint;
    if (garderSortie)
        arguments << QStringLiteral("-N");
    if (!base.isEmpty())
        arguments << base;
    // No statement here may wait for ever behind another workstation's.
    arguments
        << QStringLiteral("-e")
        << QStringLiteral("SET SESSION lock_wait_timeout = %1; ").arg(kAttenteVerrouSecondes) + sql;
    return OutilMysql::lancer(_emplacements.client, mdp, arguments, QString(), garderSortie, this);
}

void SauvegardeService::echouer(const QString &raison) {
    _dernierMessage = QStringLiteral("Restauration échouée : ") + raison +
                      QStringLiteral(". La base n'a pas été modifiée.");
}

void SauvegardeService::abandonner(const QString &mdp) {
    viderBaseRestauration(mdp, [this] { terminerRestauration(false); });
}

void SauvegardeService::terminerRestauration(bool ok) {
    const std::function<void(bool)> fini = _restauration ? _restauration->fini : nullptr;
    _restauration.reset();
    _basculee = false;
    finirRestauration(ok, fini);
}

void SauvegardeService::finirRestauration(bool ok, const std::function<void(bool)> &fini) {
    _restaurationEnCours = false;
    _processus.clear();
    emit changed();
    if (fini)
        fini(ok);
}

void SauvegardeService::viderBaseRestauration(const QString &mdp, std::function<void()> suite) {
    OutilMysql *outil = executer(mdp, sqlBaseVide(baseRestauration()), QString(), false);
    connect(outil, &OutilMysql::termine, this, [this, suite](const OutilMysql::Resultat &r) {
        if (raisonClient(r))
            _log(journalClient(QStringLiteral("nettoyage base de restauration"), r));
        suite();
    });
}

// What an earlier restore left in the staging database (the program quit, the server
// stopped) goes first. Tables that a program stopped after its swap left behind are a
// database it replaced: in baseRemplacee(), or, from the previous release, in the staging
// database under the names `ancienne_<n>`. They are copied before anything empties them, and
// the restore does not start without that copy. Without leftovers this stays one run of the
// client: the staging database is emptied in it only when it holds none of those tables.
void SauvegardeService::preparerBase(const QString &mdp) {
    const QString travail = baseRestauration();
    _processus = executer(
        mdp,
        QStringLiteral(
            "SET @anciennes = (SELECT COUNT(*) FROM information_schema.tables WHERE "
            "table_schema = %1 AND table_name REGEXP '^ancienne_[0-9]+$'); EXECUTE IMMEDIATE "
            "IF(@anciennes = 0, %2, 'DO 0'); CREATE DATABASE IF NOT EXISTS %3 CHARACTER SET "
            "utf8mb4 COLLATE utf8mb4_general_ci; CREATE DATABASE IF NOT EXISTS %4 CHARACTER "
            "SET utf8mb4 COLLATE utf8mb4_general_ci; SELECT (SELECT COUNT(*) FROM "
            "information_schema.tables WHERE table_schema = %5), @anciennes")
            .arg(texteSql(travail),
                 texteSql(QStringLiteral("DROP DATABASE IF EXISTS ") + nomSql(travail)),
                 nomSql(travail), nomSql(baseRemplacee()), texteSql(baseRemplacee())),
        QString(), true);
    connect(_processus, &OutilMysql::termine, this, [this, mdp](const OutilMysql::Resultat &r) {
        _processus.clear();
        // Nothing here empties the staging database: it may still hold an older release's
        // leftovers, and the next restore empties it anyway.
        if (annulationNotee()) {
            terminerRestauration(false);
        } else if (const std::optional<QString> raison = raisonClient(r)) {
            echouer(QStringLiteral("la base de travail « %1 » n'a pas pu être préparée (%2)")
                        .arg(baseRestauration(), *raison));
            _log(journalClient(QStringLiteral("préparation restauration"), r));
            terminerRestauration(false);
        } else {
            // Anything but a plain count of none is taken for leftovers: a copy too many
            // costs a file, one too few the tables.
            const QStringList comptes = r.sortie.simplified().split(QLatin1Char(' '));
            QStringList laissees;
            if (comptes.value(1) != QLatin1String("0"))
                laissees << baseRestauration();
            if (comptes.value(0) != QLatin1String("0"))
                laissees << baseRemplacee();
            copierLaisseesPuisCharger(mdp, laissees);
        }
    });
}

void SauvegardeService::copierLaisseesPuisCharger(const QString &mdp, QStringList bases) {
    if (bases.isEmpty()) {
        charger(mdp);
        return;
    }
    const QString base = bases.takeFirst();
    _log(QStringLiteral("Tables remplacées par une restauration interrompue, copiées d'abord: ") +
         base);
    copierLaissees(mdp, base, [this, mdp, base, bases](std::optional<QString> raison) {
        if (annulationNotee()) {
            terminerRestauration(false);
        } else if (raison) {
            _dernierMessage =
                QStringLiteral("Restauration refusée : les tables qu'une restauration "
                               "interrompue a laissées dans la base « %1 » du serveur "
                               "n'ont pas pu être copiées (%2) ; elles y restent. Rien "
                               "n'a été modifié.")
                    .arg(base, *raison);
            terminerRestauration(false);
        } else {
            copierLaisseesPuisCharger(mdp, bases);
        }
    });
}

void SauvegardeService::charger(const QString &mdp) {
    const QString chemin = _restauration->chemin;
    _processus = OutilMysql::lancer(_emplacements.client, mdp,
                                    compte() + kClientRestreint + QStringList{baseRestauration()},
                                    chemin, false, this);
    connect(_processus, &OutilMysql::termine, this, [this, mdp](const OutilMysql::Resultat &r) {
        _processus.clear();
        if (annulationNotee()) {
            abandonner(mdp);
        } else if (const std::optional<QString> raison = raisonClient(r)) {
            echouer(*raison);
            _log(journalClient(QStringLiteral("restauration"), r));
            abandonner(mdp);
        } else {
            // Still busy: nothing may start until the schema is up to date and swapped in.
            _rattraperMigrations(mdp, [this, mdp](bool ok) {
                if (ok)
                    basculer(mdp);
                else
                    abandonner(mdp);
            });
        }
    });
}

void SauvegardeService::_rattraperMigrations(const QString &mdp, std::function<void(bool)> fini) {
    _processus = OutilMysql::lancer(
        _emplacements.client, mdp,
        compte() + kClientRestreint +
            QStringList{QStringLiteral("-N"), baseRestauration(), QStringLiteral("-e"),
                        QStringLiteral("SELECT version FROM db_version LIMIT 1")},
        QString(), true, this);
    connect(
        _processus, &OutilMysql::termine, this, [this, mdp, fini](const OutilMysql::Resultat &r) {
            _processus.clear();
            if (annulationNotee()) {
                fini(false);
                return;
            }
            // A file without the version table is no database of the program's: what
            // its scripts would do to it is unknown. An empty table means version 1;
            // anything else unread stops the replay rather than running scripts blindly.
            if (r.exception.isEmpty() && r.erreurs.contains(QLatin1String("ERROR 1146"))) {
                _log(QStringLiteral("ERREUR restauration: pas de table db_version dans ") +
                     _restauration->chemin);
                echouer(QStringLiteral("la sauvegarde ne contient pas la table « db_version "
                                       "»"));
                fini(false);
                return;
            }
            std::optional<int> version;
            QString probleme;
            const QString sortie = r.sortie.trimmed();
            if (!r.exception.isEmpty()) {
                probleme = r.exception;
            } else if (r.code != 0) {
                probleme = r.erreurs.trimmed();
            } else if (sortie.isEmpty()) {
                version = 1;
            } else {
                bool ok = false;
                const int v = sortie.toInt(&ok);
                if (ok && v >= 0)
                    version = v;
                else
                    probleme = QStringLiteral("version « %1 » illisible").arg(sortie);
            }
            if (!version) {
                _log(QStringLiteral("ERREUR lecture version du schéma: ") + probleme);
                echouer(
                    QStringLiteral("la version du schéma de la sauvegarde n'a pas pu être lue"));
                fini(false);
                return;
            }
            rejouerDepuis(*version + 1, mdp, fini);
        });
}

void SauvegardeService::rejouerDepuis(int version, const QString &mdp,
                                      std::function<void(bool)> fini) {
    while (version <= kVersionMax &&
           !QFileInfo::exists(_emplacements.dossierMigrations +
                              QStringLiteral("/migration_v%1.sql").arg(version)))
        ++version;
    if (version > kVersionMax) {
        fini(true);
        return;
    }
    _log(QStringLiteral("Rattrapage migration v%1 après restauration...").arg(version));
    _processus = OutilMysql::lancer(
        _emplacements.client, mdp, compte() + kClientRestreint + QStringList{baseRestauration()},
        _emplacements.dossierMigrations + QStringLiteral("/migration_v%1.sql").arg(version), false,
        this);
    connect(_processus, &OutilMysql::termine, this,
            [this, version, mdp, fini](const OutilMysql::Resultat &r) {
                _processus.clear();
                if (annulationNotee()) {
                    fini(false);
                } else if (raisonClient(r)) {
                    _log(journalClient(QStringLiteral("rattrapage migration v%1").arg(version), r));
                    echouer(QStringLiteral("la mise à niveau du schéma a échoué (migration v%1)")
                                .arg(version));
                    fini(false);
                } else {
                    _log(QStringLiteral("Migration v%1 rattrapée.").arg(version));
                    rejouerDepuis(version + 1, mdp, fini);
                }
            });
}

// The restored database is held against the schema this version works with before anything
// of the live one moves: a table or a column the file lacks fails the restore here.
void SauvegardeService::basculer(const QString &mdp) {
    // The last moment a cancellation can still leave everything as it was.
    if (annulationNotee()) {
        abandonner(mdp);
        return;
    }
    _processus = executer(
        mdp,
        QStringLiteral("SELECT CONCAT('R ', HEX(table_name), ' ', HEX(column_name), ' ', "
                       "HEX(column_type)) FROM information_schema.columns WHERE table_schema = "
                       "DATABASE() UNION ALL SELECT CONCAT('B ', HEX(table_name)) FROM "
                       "information_schema.tables WHERE table_schema = %1")
            .arg(texteSql(_emplacements.base)),
        baseRestauration(), true);
    connect(_processus, &OutilMysql::termine, this, [this, mdp](const OutilMysql::Resultat &r) {
        _processus.clear();
        if (annulationNotee()) {
            abandonner(mdp);
            return;
        }
        if (const std::optional<QString> raison = raisonClient(r)) {
            echouer(QStringLiteral("les tables n'ont pas pu être listées (%1)").arg(*raison));
            _log(journalClient(QStringLiteral("liste des tables"), r));
            abandonner(mdp);
            return;
        }
        const auto texte = [](const QString &hex) {
            return QString::fromUtf8(QByteArray::fromHex(hex.toLatin1()));
        };
        QStringList actuelles, restaurees;
        QList<SchemaReference::Colonne> colonnes;
        for (const QString &ligne : r.sortie.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList champs = ligne.trimmed().split(QLatin1Char(' '));
            if (champs.first() == QLatin1String("B")) {
                actuelles << texte(champs.value(1));
                continue;
            }
            const SchemaReference::Colonne c{texte(champs.value(1)), texte(champs.value(2)),
                                             texte(champs.value(3))};
            if (restaurees.isEmpty() || restaurees.last() != c.table)
                restaurees << c.table;
            colonnes << c;
        }
        restaurees.removeDuplicates();
        const std::optional<QString> ecart =
            restaurees.isEmpty()
                ? std::optional<QString>(QStringLiteral("la sauvegarde ne contient aucune table"))
                : SchemaReference::ecart(colonnes);
        if (ecart) {
            echouer(*ecart);
            _log(QStringLiteral("ERREUR restauration: ") + *ecart + QStringLiteral(" (") +
                 _restauration->chemin + QLatin1Char(')'));
            abandonner(mdp);
            return;
        }
        echanger(mdp, actuelles, restaurees);
    });
}

// Every live table leaves for baseRemplacee() under its own name while every restored table
// takes its place, in one RENAME TABLE: the server applies it whole or not at all. A live
// table the restored database does not hold leaves too (the restore replaces the whole
// database), and goes into the safety copy with the others.
void SauvegardeService::echanger(const QString &mdp, const QStringList &actuelles,
                                 const QStringList &restaurees) {
    const QString base = nomSql(_emplacements.base);
    const QString travail = nomSql(baseRestauration());
    const QString remplacee = nomSql(baseRemplacee());
    QStringList renommages;
    QStringList retirees;
    for (const QString &t : actuelles) {
        renommages << base + QLatin1Char('.') + nomSql(t) + QStringLiteral(" TO ") + remplacee +
                          QLatin1Char('.') + nomSql(t);
        if (!restaurees.contains(t))
            retirees << t;
    }
    for (const QString &t : restaurees)
        renommages << travail + QLatin1Char('.') + nomSql(t) + QStringLiteral(" TO ") + base +
                          QLatin1Char('.') + nomSql(t);
    _processus =
        executer(mdp, QStringLiteral("RENAME TABLE ") + renommages.join(QStringLiteral(", ")),
                 baseRestauration(), false);
    connect(_processus, &OutilMysql::termine, this,
            [this, mdp, retirees](const OutilMysql::Resultat &e) {
                _processus.clear();
                if (const std::optional<QString> raison = raisonClient(e)) {
                    echouer(e.erreurs.contains(QLatin1String("ERROR 1205"))
                                ? QStringLiteral("la base est utilisée en ce moment par un autre "
                                                 "poste (plus de %1 s d'attente) ; réessayez "
                                                 "quand il aura terminé")
                                      .arg(kAttenteVerrouSecondes)
                                : *raison);
                    _log(journalClient(QStringLiteral("échange des tables"), e));
                    abandonner(mdp);
                    return;
                }
                // Swapped: from here the restore goes to its end, whatever is asked.
                _basculee = true;
                _annulationDemandee = false;
                emit changed();
                _log(QStringLiteral("Restauration réussie depuis ") + _restauration->chemin);
                if (!retirees.isEmpty())
                    _log(QStringLiteral("Tables absentes de la sauvegarde, retirées après leur "
                                        "copie: ") +
                         retirees.join(QStringLiteral(", ")));
                copierLaissees(mdp, baseRemplacee(), [this, mdp](std::optional<QString> raison) {
                    if (raison) {
                        _dernierMessage =
                            QStringLiteral("Restauration réussie, mais la copie de sécurité de "
                                           "la base remplacée n'a pas pu être écrite (%1) : ses "
                                           "tables restent dans la base « %2 » du serveur.")
                                .arg(*raison, baseRemplacee());
                        _log(QStringLiteral("ERREUR copie de la base remplacée: ") + *raison);
                    } else {
                        _dernierMessage.reset();
                    }
                    viderBaseRestauration(mdp, [this, ok = !raison] { terminerRestauration(ok); });
                });
            });
}

void SauvegardeService::copierLaissees(const QString &mdp, const QString &base,
                                       std::function<void(std::optional<QString>)> suite) {
    // The dump takes the busy state over, with no wait in between: nothing else can start.
    _restaurationEnCours = false;
    const bool annulee = _annulationDemandee;
    _dump(
        cheminManuel(true),
        [this, mdp, base, suite, annulee](std::optional<QString> copie) {
            _restaurationEnCours = true;
            _annulationDemandee = _annulationDemandee || annulee;
            emit changed();
            if (!copie) {
                suite(_dernierMessage.value_or(QStringLiteral("copie impossible")));
                return;
            }
            _copieSecurite = copie;
            _processus = executer(mdp, sqlBaseVide(base), QString(), false);
            connect(_processus, &OutilMysql::termine, this,
                    [this, suite, copie](const OutilMysql::Resultat &r) {
                        _processus.clear();
                        const std::optional<QString> raison = raisonClient(r);
                        if (raison)
                            _log(journalClient(QStringLiteral("retrait des tables remplacées"), r));
                        suite(raison ? std::optional<QString>(
                                           QStringLiteral("copiées dans %1, mais pas retirées : %2")
                                               .arg(QFileInfo(*copie).fileName(), *raison))
                                     : std::nullopt);
                    });
        },
        {}, base);
}
