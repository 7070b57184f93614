/*
 * Checks, one token at a time, that an SQL file holds only the statements a dump of the program
 * writes. lire drives a state machine for each statement: _sorte is fixed by the first word, and
 * _etape names what may come next. Each token either moves the step on or yields a French refusal;
 * CREATE bodies go to lireCorps and SET assignments to lireSet and valeurSet. finir must be called
 * at each statement's end: it resets the statement's state, refuses a statement stopped where it
 * may not end, and records whether a SET only put saved settings back. The saved-variable map and
 * the open set last across statements, so clotureLue can tell whether the file ends with every
 * saved setting restored.
 */
#include "regles_dump.h"

#include <QSet>

namespace {

// Past this many bytes, the pieces of one SQL mode count as cut and verifierModeSql refuses them.
constexpr qsizetype kModeSqlMax = 256;
// Caps the distinct user variables that may hold a saved setting; assigning a variable already in
// the map is still accepted at the cap.
constexpr qsizetype kSauvegardesMax = 64;

// The session settings the dump tool saves and changes at the head of a dump and puts back at
// its end.
bool reglageAdmis(QByteArrayView nom) {
    // The lookup is exact on lower-case names; a scoped name such as "session.sql_mode" is first
    // stripped by variableDeSession.
    static const QSet<QByteArray> reglages{"character_set_client",
                                           "character_set_results",
                                           "collation_connection",
                                           "time_zone",
                                           "unique_checks",
                                           "foreign_key_checks",
                                           "sql_mode",
                                           "sql_notes",
                                           "note_verbosity"};
    return reglages.contains(nom.toByteArray());
}

// Character sets in which the client and the server cut a text alike: none of them has a
// byte that reads as a backslash or a quote inside another character.
bool jeuAdmis(QByteArrayView nom) {
    static const QSet<QByteArray> jeux{"utf8mb4", "utf8mb3", "utf8", "latin1", "ascii", "binary"};
    return jeux.contains(nom.toByteArray());
}

bool moteurAdmis(QByteArrayView nom) {
    return nom == "innodb" || nom == "aria" || nom == "myisam" || nom == "memory";
}

// Words a table's definition in a dump never holds: reading other tables into it, a merge of
// tables, another server's table, files in other folders.
bool interditDansCreate(QByteArrayView mot) {
    // Only tokens of the Mot kind are tested by lireCorps, so a backquoted identifier spelled like
    // one of these words passes.
    return mot == "select" || mot == "union" || mot == "connection" || mot == "directory";
}

bool signe(const ReglesDump::Jeton &j, const char *s) {
    return j.genre == ReglesDump::Genre::Signe && j.texte == s;
}

bool mot(const ReglesDump::Jeton &j, const char *s) {
    // A cut word never matches a keyword, so a keyword cut short is refused wherever one is
    // required.
    return j.genre == ReglesDump::Genre::Mot && !j.coupe && j.texte == s;
}

// A table's name on its own: a word or a quoted name, never cut.
bool nom(const ReglesDump::Jeton &j) {
    // An empty quoted name is refused as well.
    return (j.genre == ReglesDump::Genre::Mot || j.genre == ReglesDump::Genre::Identifiant) &&
           !j.coupe && !j.texte.isEmpty();
}

// A value as the dump tool writes it inside a row: a string, a number (its sign, point and
// exponent come as tokens of their own), NULL, a string's character set or hexadecimal or
// bit marker. Never a name followed by "(" (a function) or a query.
bool elementDeValeur(const ReglesDump::Jeton &j) {
    using G = ReglesDump::Genre;
    switch (j.genre) {
    case G::Chaine:
        return true;
    case G::Signe:
        return j.texte == "," || j.texte == "." || j.texte == "-" || j.texte == "+";
    case G::Mot:
        // "x", "b" and "n" admit the markers before x'..', b'..' and N'..' literals, whose string
        // follows as a Chaine; an uncut word starting with "_" admits a character-set introducer
        // such as _utf8mb4.
        return j.nombre || j.texte == "null" || j.texte == "x" || j.texte == "b" ||
               j.texte == "n" || (j.texte.startsWith('_') && !j.coupe);
    default:
        return false;
    }
}

// A system variable of this session, without its "session." or "local." scope; none for a
// global one.
std::optional<QByteArrayView> variableDeSession(QByteArrayView texte) {
    // For example, "session.sql_mode" gives "sql_mode", "sql_mode" stays as it is, and
    // "global.sql_mode" gives no value, which every caller refuses.
    const qsizetype point = texte.indexOf('.');
    if (point < 0)
        return texte;
    const QByteArrayView portee = texte.first(point);
    if (portee == "session" || portee == "local")
        return texte.sliced(point + 1);
    return std::nullopt;
}

// Words appear upper case with "…" when cut, names in backquotes and variables with their @ or @@;
// a string appears only as '…', so its content never shows in a refusal.
QString texteDeTete(const ReglesDump::Jeton &j) {
    const QString t = QString::fromUtf8(j.texte);
    switch (j.genre) {
    case ReglesDump::Genre::Mot:
        return t.toUpper() + (j.coupe ? QStringLiteral("…") : QString());
    case ReglesDump::Genre::Identifiant:
        return QLatin1Char('`') + t + QLatin1Char('`');
    case ReglesDump::Genre::VariableUtilisateur:
        return QLatin1Char('@') + t;
    case ReglesDump::Genre::VariableSysteme:
        return QStringLiteral("@@") + t;
    case ReglesDump::Genre::Chaine:
        return QStringLiteral("'…'");
    case ReglesDump::Genre::Signe:
        return t;
    }
    return t;
}

QString refusGlobal() {
    return QStringLiteral("le fichier change un réglage global du serveur (SET GLOBAL)");
}

QString refusJeu() {
    return QStringLiteral("le fichier change le jeu de caractères de la session d'une façon qui "
                          "ne peut pas être vérifiée");
}

QString refusModeSql() {
    return QStringLiteral("le fichier change le mode SQL de la session d'une façon qui ne peut "
                          "pas être vérifiée");
}

} // namespace

void ReglesDump::debut(Sorte sorte, Etape etape) {
    _sorte = sorte;
    _etape = etape;
}

std::optional<QString> ReglesDump::nonAdmise() const {
    return QStringLiteral("le fichier contient une instruction qu'une sauvegarde ne contient pas "
                          "(« %1 »)")
        .arg(_tete);
}

std::optional<QString> ReglesDump::lire(const Jeton &j) {
    // Only the first two tokens go into _tete, for example "DROP TABLE".
    if (_mots < 2)
        _tete += (_mots == 0 ? QString() : QStringLiteral(" ")) + texteDeTete(j);
    ++_mots;
    // "base.table": a table of another database, the live one perhaps.
    if (_precedentNom && signe(j, "."))
        return QStringLiteral("le fichier désigne une table d'une autre base de données (« %1.… »)")
            .arg(QString::fromUtf8(_precedent));
    // Numbers never count as a database's name, and nothing in a SET does, so a point inside a SET
    // is left to the SET steps.
    _precedentNom = (j.genre == Genre::Identifiant || (j.genre == Genre::Mot && !j.nombre)) &&
                    _sorte != Sorte::Set;
    if (_precedentNom)
        _precedent = j.texte.toByteArray();

    // At Debut the first word fixes the statement's kind; any other first word is refused.
    switch (_etape) {
    case Etape::Debut:
        if (mot(j, "set"))
            debut(Sorte::Set, Etape::Affectation);
        else if (mot(j, "drop"))
            debut(Sorte::Drop, Etape::Table);
        else if (mot(j, "create"))
            debut(Sorte::Create, Etape::Table);
        else if (mot(j, "insert"))
            debut(Sorte::Insert, Etape::Into);
        else if (mot(j, "lock"))
            debut(Sorte::Lock, Etape::Tables);
        else if (mot(j, "unlock"))
            debut(Sorte::Unlock, Etape::Tables);
        else if (mot(j, "alter"))
            debut(Sorte::Alter, Etape::Table);
        else
            return nonAdmise();
        return std::nullopt;
    case Etape::Table:
        if (!mot(j, "table"))
            return nonAdmise();
        // ALTER goes straight to the table's name, while DROP and CREATE may take IF first.
        _etape = _sorte == Sorte::Alter ? Etape::Nom : Etape::SiOuNom;
        return std::nullopt;
    case Etape::Tables:
        if (!mot(j, "tables"))
            return nonAdmise();
        // UNLOCK TABLES ends here; LOCK TABLES goes on to a name and its mode.
        _etape = _sorte == Sorte::Lock ? Etape::Nom : Etape::Fin;
        return std::nullopt;
    case Etape::Into:
        if (!mot(j, "into"))
            return nonAdmise();
        _etape = Etape::Nom;
        return std::nullopt;
    case Etape::SiOuNom:
        if (mot(j, "if")) {
            // CREATE takes IF NOT EXISTS and DROP takes IF EXISTS; a NOT after DROP … IF is
            // refused at Exists.
            _etape = _sorte == Sorte::Create ? Etape::Not : Etape::Exists;
            return std::nullopt;
        }
        [[fallthrough]];
    case Etape::Nom:
        if (!nom(j))
            return nonAdmise();
        // After the name, DROP may list more tables, CREATE reads its body, INSERT its columns or
        // VALUES, and LOCK its mode. The default arm serves only ALTER, since no SET reaches Nom.
        switch (_sorte) {
        case Sorte::Drop:
            _etape = Etape::ApresNom;
            break;
        case Sorte::Create:
            _etape = Etape::Corps;
            break;
        case Sorte::Insert:
            _etape = Etape::ApresTable;
            break;
        case Sorte::Lock:
            _etape = Etape::Mode;
            break;
        default:
            _etape = Etape::Action;
            break;
        }
        return std::nullopt;
    case Etape::Not:
        if (!mot(j, "not"))
            return nonAdmise();
        _etape = Etape::Exists;
        return std::nullopt;
    case Etape::Exists:
        if (!mot(j, "exists"))
            return nonAdmise();
        _etape = Etape::Nom;
        return std::nullopt;
    case Etape::ApresNom:
        if (!signe(j, ","))
            return nonAdmise();
        _etape = Etape::Nom;
        return std::nullopt;
    case Etape::Corps:
        // The CREATE body is accepted token by token, except what lireCorps refuses; its
        // parentheses are not matched.
        return lireCorps(j);
    case Etape::ApresTable:
        if (signe(j, "(")) {
            _etape = Etape::Colonne;
            return std::nullopt;
        }
        [[fallthrough]];
    case Etape::Values:
        // An INSERT without a column list comes here straight from ApresTable; VALUES and VALUE
        // are both taken.
        if (!mot(j, "values") && !mot(j, "value"))
            return nonAdmise();
        _etape = Etape::Tuple;
        return std::nullopt;
    case Etape::Colonne:
        if (!nom(j))
            return nonAdmise();
        _etape = Etape::ApresColonne;
        return std::nullopt;
    case Etape::ApresColonne:
        if (signe(j, ","))
            _etape = Etape::Colonne;
        else if (signe(j, ")"))
            _etape = Etape::Values;
        else
            return nonAdmise();
        return std::nullopt;
    case Etape::Tuple:
        if (!signe(j, "("))
            return nonAdmise();
        _etape = Etape::Valeur;
        return std::nullopt;
    case Etape::Valeur:
        // Inside a row, value tokens pass until ")"; "(" is not a value element, so a function
        // call or a nested query is refused.
        if (signe(j, ")"))
            _etape = Etape::ApresTuple;
        else if (!elementDeValeur(j))
            return nonAdmise();
        return std::nullopt;
    case Etape::ApresTuple:
        if (!signe(j, ","))
            return nonAdmise();
        _etape = Etape::Tuple;
        return std::nullopt;
    case Etape::Mode:
        if (!mot(j, "write") && !mot(j, "read"))
            return nonAdmise();
        _etape = Etape::ApresMode;
        return std::nullopt;
    case Etape::ApresMode:
        // LOCAL leaves the step unchanged, and "," brings another table, as in LOCK TABLES `a`
        // WRITE, `b` READ LOCAL.
        if (signe(j, ","))
            _etape = Etape::Nom;
        else if (!mot(j, "local"))
            return nonAdmise();
        return std::nullopt;
    case Etape::Action:
        if (!mot(j, "disable") && !mot(j, "enable"))
            return nonAdmise();
        _etape = Etape::Keys;
        return std::nullopt;
    case Etape::Keys:
        if (!mot(j, "keys"))
            return nonAdmise();
        _etape = Etape::Fin;
        return std::nullopt;
    case Etape::Fin:
        // Any token after a finished statement is refused, for example one after ALTER TABLE t
        // DISABLE KEYS.
        return nonAdmise();
    default:
        // Every remaining step belongs to SET and goes to lireSet.
        return lireSet(j);
    }
}

std::optional<QString> ReglesDump::lireCorps(const Jeton &j) {
    // Any user or system variable inside a table's definition is refused.
    if (j.genre == Genre::VariableUtilisateur || j.genre == Genre::VariableSysteme)
        return nonAdmise();
    if (j.genre == Genre::Mot && interditDansCreate(j.texte))
        return QStringLiteral("le fichier définit une table d'une façon qu'une sauvegarde "
                              "n'emploie pas (« %1 »)")
            .arg(QString::fromUtf8(j.texte).toUpper());
    // An "=" after ENGINE is skipped and keeps _moteurSuit set, so both ENGINE=InnoDB and ENGINE
    // InnoDB check "innodb" as the engine.
    if (_moteurSuit && !signe(j, "=")) {
        _moteurSuit = false;
        // A quoted string or a sign where the engine's name should be is refused too.
        if (!(j.genre == Genre::Mot || j.genre == Genre::Identifiant) || !moteurAdmis(j.texte))
            return QStringLiteral("le fichier définit une table d'un moteur qu'une sauvegarde "
                                  "n'emploie pas (« %1 »)")
                .arg(QString::fromUtf8(j.texte));
    }
    if (mot(j, "engine"))
        _moteurSuit = true;
    return std::nullopt;
}

std::optional<QString> ReglesDump::lireSet(const Jeton &j) {
    switch (_etape) {
    case Etape::Affectation:
        // A cut user variable falls through to the last refusal below, since the word and
        // system-variable branch does not take it.
        if (j.genre == Genre::VariableUtilisateur && !j.coupe) {
            _variable = j.texte.toByteArray();
            // Assigning a user variable, like SET NAMES, means this SET does more than put
            // settings back, so it cannot be the closing one.
            _restaurationSeule = false;
            _etape = Etape::Egal;
            return std::nullopt;
        }
        if (mot(j, "global"))
            return refusGlobal();
        if (mot(j, "names")) {
            _restaurationSeule = false;
            _etape = Etape::JeuNoms;
            return std::nullopt;
        }
        // A bare word such as sql_mode and a @@ variable both name a setting; a @@global. variable
        // is refused as global.
        if ((j.genre == Genre::Mot || j.genre == Genre::VariableSysteme) && !j.coupe) {
            const std::optional<QByteArrayView> reglage =
                j.genre == Genre::VariableSysteme ? variableDeSession(j.texte) : j.texte;
            if (!reglage)
                return refusGlobal();
            if (reglageAdmis(*reglage)) {
                _variable.clear();
                _reglage = reglage->toByteArray();
                _etape = Etape::Egal;
                return std::nullopt;
            }
        }
        // Any other token ends here, for example an unknown setting or a cut word.
        return QStringLiteral("le fichier change un réglage que les sauvegardes ne changent pas "
                              "(« %1 »)")
            .arg(texteDeTete(j));
    case Etape::Egal:
        if (!signe(j, "="))
            return nonAdmise();
        // A session setting takes its value next; a user variable must be given a saved setting.
        _etape = _variable.isEmpty() ? Etape::ValeurReglage : Etape::Source;
        return std::nullopt;
    case Etape::Source: {
        // A saved setting is only ever taken from the setting itself.
        const std::optional<QByteArrayView> reglage = j.genre == Genre::VariableSysteme && !j.coupe
                                                          ? variableDeSession(j.texte)
                                                          : std::nullopt;
        // For example, @old_sql_mode = @@sql_mode records old_sql_mode as holding sql_mode and
        // keeps it open until the setting is put back from it.
        if (!reglage || !reglageAdmis(*reglage) ||
            (!_sauvegardes.contains(_variable) && _sauvegardes.size() >= kSauvegardesMax))
            return nonAdmise();
        _sauvegardes.insert(_variable, reglage->toByteArray());
        _ouvertes.insert(_variable);
        _sauvegardeVue = true;
        _etape = Etape::ApresValeur;
        return std::nullopt;
    }
    case Etape::ValeurReglage:
        return valeurSet(j);
    case Etape::JeuNoms:
        // The character set must be an uncut name from the admitted list; a sign is refused.
        if (j.genre == Genre::Signe || j.coupe || !jeuAdmis(j.texte))
            return refusJeu();
        _etape = Etape::ApresNoms;
        return std::nullopt;
    case Etape::ApresNoms:
        if (mot(j, "collate")) {
            _etape = Etape::Collation;
            return std::nullopt;
        }
        // After SET NAMES x, COLLATE is optional; then, as after any value, only "," or the end
        // may follow.
        [[fallthrough]];
    case Etape::ApresValeur:
        if (!signe(j, ","))
            return nonAdmise();
        _etape = Etape::Affectation;
        return std::nullopt;
    case Etape::Collation:
        // Any token other than a sign is taken as the collation's name; it is not checked against
        // a list.
        if (j.genre == Genre::Signe)
            return nonAdmise();
        _etape = Etape::ApresValeur;
        return std::nullopt;
    case Etape::SuiteModeSql:
        if (j.genre == Genre::Chaine) {
            // Pieces of one literal follow each other: 'NO_BACKSLASH' '_ESCAPES'.
            _modeSql += j.texte;
            // Once cut, the mode stays cut for its remaining pieces, whether a piece arrived cut
            // or the total passed 256 bytes.
            _modeSqlCoupe = _modeSqlCoupe || j.coupe || _modeSql.size() > kModeSqlMax;
            return std::nullopt;
        }
        // The first token that is not a string ends the mode: the mode is checked, then that same
        // token is read again as the step after a value.
        if (const std::optional<QString> refus = verifierModeSql())
            return refus;
        _etape = Etape::ApresValeur;
        return lireSet(j);
    default:
        return nonAdmise();
    }
}

std::optional<QString> ReglesDump::valeurSet(const Jeton &j) {
    // Set first, so every path below leaves the SET expecting "," or the end, unless the sql_mode
    // branch moves it on.
    _etape = Etape::ApresValeur;
    if (j.genre == Genre::VariableUtilisateur) {
        // Put back from the variable that saved this very setting.
        const QByteArray variable = j.texte.toByteArray();
        // The variable must hold a save of this very setting: SET sql_mode = @v passes only if @v
        // was saved from sql_mode. Otherwise the refusal names the SQL mode, the character set or
        // the statement.
        if (j.coupe || _sauvegardes.value(variable) != _reglage)
            return _reglage == "sql_mode"               ? refusModeSql()
                   : _reglage == "character_set_client" ? refusJeu()
                                                        : nonAdmise();
        // Putting the setting back closes its save, which clotureLue needs for every save.
        _ouvertes.remove(variable);
        return std::nullopt;
    }
    // A literal value means this SET changes a setting rather than only restoring it.
    _restaurationSeule = false;
    if (_reglage == "sql_mode") {
        if (j.genre != Genre::Chaine)
            return refusModeSql();
        _modeSql = j.texte.toByteArray();
        _modeSqlCoupe = j.coupe;
        _etape = Etape::SuiteModeSql;
        return std::nullopt;
    }
    if (_reglage == "character_set_client")
        return (j.genre == Genre::Mot || j.genre == Genre::Identifiant ||
                j.genre == Genre::Chaine) &&
                       !j.coupe && jeuAdmis(j.texte)
                   ? std::nullopt
                   : std::optional<QString>(refusJeu());
    if (_reglage == "unique_checks" || _reglage == "foreign_key_checks" ||
        _reglage == "sql_notes" || _reglage == "note_verbosity")
        return j.genre == Genre::Mot && j.nombre ? std::nullopt : nonAdmise();
    // The time zone, the character set of results, the collation: a plain value.
    return j.genre == Genre::Chaine || (j.genre == Genre::Mot && !j.texte.isEmpty()) ? std::nullopt
                                                                                     : nonAdmise();
}

// A mode in which the client would read quotes or backslashes otherwise: ANSI_QUOTES (alone
// or within a combination), NO_BACKSLASH_ESCAPES, or a mode given by its number.
std::optional<QString> ReglesDump::verifierModeSql() {
    // The test looks for substrings in the upper-cased pieces, so "ANSI" also refuses ANSI_QUOTES
    // and any combination holding it, such as 'STRICT_TRANS_TABLES,ANSI_QUOTES'.
    const QByteArray mode = _modeSql.toUpper();
    bool admis = !_modeSqlCoupe;
    for (const char *interdit :
         {"ANSI", "NO_BACKSLASH_ESCAPES", "ORACLE", "MSSQL", "MAXDB", "POSTGRESQL"})
        admis = admis && !mode.contains(interdit);
    // Any digit refuses the mode, which rules out a mode given by its number.
    for (const char c : mode)
        admis = admis && !(c >= '0' && c <= '9');
    // Cleared on every check, so the next sql_mode assignment starts empty.
    _modeSql.clear();
    if (!admis)
        return refusModeSql();
    return std::nullopt;
}

std::optional<QString> ReglesDump::finir() {
    // The state is copied and reset before anything is decided, so every return below leaves the
    // checker ready for the next statement.
    const Sorte sorte = _sorte;
    const Etape etape = _etape;
    const bool restaurationSeule = _restaurationSeule;
    _sorte = Sorte::Aucune;
    _etape = Etape::Debut;
    _mots = 0;
    _precedentNom = false;
    _restaurationSeule = true;
    _moteurSuit = false;
    const QString tete = std::exchange(_tete, QString());
    if (sorte == Sorte::Aucune)
        return std::nullopt; // an empty statement
    // Only a SET that did nothing but restore settings leaves _cloture true; any other statement
    // sets it back to false.
    _cloture = sorte == Sorte::Set && restaurationSeule;
    bool complete = false;
    // These are the steps where a statement may end: DROP TABLE t ends at ApresNom, but "INSERT
    // INTO t VALUES (1" ends at Valeur and is refused.
    switch (etape) {
    case Etape::ApresNom:
    case Etape::Corps:
    case Etape::ApresTuple:
    case Etape::ApresMode:
    case Etape::Fin:
    case Etape::ApresNoms:
    case Etape::ApresValeur:
        complete = true;
        break;
    case Etape::SuiteModeSql:
        // A SET ending on its sql_mode pieces has no later token to trigger the check, so the mode
        // is checked here.
        if (const std::optional<QString> refus = verifierModeSql())
            return refus;
        complete = true;
        break;
    default:
        break;
    }
    if (!complete)
        return QStringLiteral("le fichier contient une instruction qu'une sauvegarde ne contient "
                              "pas (« %1 »)")
            .arg(tete);
    return std::nullopt;
}
