#include "analyse_dump.h"

#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kMotMax = 64;
constexpr qsizetype kChaineMax = 256;

// The client's named commands; it takes one for a command where a statement may begin, in
// any case, followed by anything.
const QSet<QByteArray> &commandesClient() {
    static const QSet<QByteArray> commandes{
        "charset", "clear",   "connect", "delimiter", "edit",   "ego",   "exit",   "go",
        "help",    "nopager", "notee",   "nowarning", "pager",  "print", "prompt", "quit",
        "rehash",  "sandbox", "source",  "status",    "system", "tee",   "use",    "warnings"};
    return commandes;
}

// Commands a dump may hold: the database to use, the delimiter of trigger and routine bodies,
// and the sandbox that the dump tool asks for on its first line.
bool commandeAdmise(const QByteArray &mot) {
    return mot == "use" || mot == "delimiter" || mot == "sandbox";
}

// Character sets in which the client and the server cut a text alike: none of them has a
// byte that reads as a backslash or a quote inside another character.
bool jeuAdmis(QByteArrayView nom) {
    static const QSet<QByteArray> jeux{"utf8mb4", "utf8mb3", "utf8", "latin1", "ascii", "binary"};
    return jeux.contains(nom.toByteArray().toLower());
}

// The user variables in which the dump tool keeps a session setting to put it back later.
bool sauvegardeDe(QByteArrayView variable, bool modeSql) {
    return modeSql ? variable == "old_sql_mode" || variable == "saved_sql_mode"
                   : variable == "old_character_set_client" || variable == "saved_cs_client";
}

bool caractereDeMot(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '$' || u >= 0x80;
}

bool blanc(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

std::optional<AnalyseDump::Refus> AnalyseDump::analyser(QByteArrayView texte) {
    AnalyseDump a;
    a.lire(texte);
    a.terminer();
    return a.refus();
}

bool AnalyseDump::lire(QByteArrayView octets) {
    if (_refus)
        return false;
    qsizetype debut = 0;
    if (!_tampon.isEmpty()) {
        // The bytes held back, with enough of the new ones to read past them.
        const qsizetype gardes = _tampon.size();
        const qsizetype pris = std::min<qsizetype>(octets.size(), 64);
        _tampon.append(octets.data(), pris);
        const qsizetype lus = traiter(_tampon.constData(), _tampon.size(), false);
        if (lus < gardes || pris == octets.size()) {
            _tampon.remove(0, lus);
            _tampon.append(octets.sliced(pris));
            return !_refus;
        }
        debut = lus - gardes;
        _tampon.clear();
    }
    const qsizetype lus = traiter(octets.data() + debut, octets.size() - debut, false);
    _tampon = octets.sliced(debut + lus).toByteArray();
    return !_refus;
}

bool AnalyseDump::terminer() {
    if (_refus)
        return false;
    traiter(_tampon.constData(), _tampon.size(), true);
    _tampon.clear();
    if (_enMot)
        finirMot();
    if (_etat == Etat::Delimiteur)
        finirDelimiteur();
    if (_attente == Attente::SuiteModeSql)
        verifierModeSql();
    return !_refus;
}

void AnalyseDump::refuser(const QString &raison) {
    if (!_refus)
        _refus = Refus{_ligne, raison};
}

void AnalyseDump::refuserReglage(Reglage reglage) {
    refuser(reglage == Reglage::ModeSql
                ? QStringLiteral("le fichier change le mode SQL de la session d'une façon qui ne "
                                 "peut pas être vérifiée")
                : QStringLiteral("le fichier change le jeu de caractères de la session d'une "
                                 "façon qui ne peut pas être vérifiée"));
}

// Only the start of a long word or string is kept: that is all the rules look at.
void AnalyseDump::garder(QByteArray &texte, bool &long_, qsizetype max, const char *d,
                         qsizetype n) {
    const qsizetype place = std::max<qsizetype>(0, max - texte.size());
    texte.append(d, std::min(n, place));
    long_ = long_ || n > place;
}

qsizetype AnalyseDump::traiter(const char *d, qsizetype n, bool fin) {
    qsizetype i = 0;
    const auto a = [&](qsizetype k) -> char { return i + k < n ? d[i + k] : '\0'; };
    while (i < n && !_refus) {
        if (!fin && n - i < _regard)
            break;
        const char c = d[i];
        switch (_etat) {
        case Etat::Sql: {
            // The client looks for its delimiter everywhere outside strings and comments.
            if (c == _delimiteur.front() &&
                (_delimiteur.size() == 1 || QByteArrayView(d + i, n - i).startsWith(_delimiteur))) {
                if (_enMot)
                    finirMot();
                i += _delimiteur.size();
                jeton(Jeton::Signe, ";");
                _debutInstruction = true;
                _arobases = 0;
                break;
            }
            if (_chiffresVersion && c >= '0' && c <= '9') {
                ++i;
                break;
            }
            _chiffresVersion = false;
            if (caractereDeMot(c) || (c == '.' && _enMot && _arobases > 0)) {
                qsizetype j = i + 1;
                // A delimiter that may start inside a word is looked for at every byte.
                while (!_delimiteurDansMot && j < n &&
                       (caractereDeMot(d[j]) || (d[j] == '.' && _arobases > 0)))
                    ++j;
                garder(_mot, _motLong, kMotMax, d + i, j - i);
                _enMot = true;
                i = j;
                break;
            }
            if (_enMot) {
                finirMot();
                break; // the same byte again, now outside the word
            }
            if (c == '\'' || c == '"' || c == '`') {
                _etat = Etat::Chaine;
                _guillemet = c;
                _chaine.truncate(0);
                _chaineLongue = false;
                _debutInstruction = false;
                ++i;
                break;
            }
            if (c == '@') {
                _arobases = std::min(_arobases + 1, 2);
                _debutInstruction = false;
                ++i;
                break;
            }
            _arobases = 0;
            if (c == '\\') {
                const char suivant = a(1);
                if (suivant == 'N') { // NULL, as the dump tool writes it
                    jeton(Jeton::Mot, "null");
                    _debutInstruction = false;
                    i += 2;
                } else if (suivant == '-') { // the sandbox the dump tool asks for
                    i += 2;
                } else if (suivant == '\n' || i + 1 >= n) {
                    ++i;
                } else {
                    refuser(QStringLiteral("le fichier contient la commande « \\%1 » du client "
                                           "SQL")
                                .arg(QString::fromLatin1(&suivant, 1)));
                }
                break;
            }
            if (c == '/' && a(1) == '*') {
                if (a(2) == '!') {
                    i += 3;
                    _chiffresVersion = true;
                } else if (a(2) == 'M' && a(3) == '!') {
                    i += 4;
                    _chiffresVersion = true;
                } else {
                    _etat = Etat::CommentaireBloc;
                    i += 2;
                }
                break;
            }
            if (c == '*' && a(1) == '/') { // the end of a "/*!" comment
                i += 2;
                break;
            }
            if (c == '#' ||
                (c == '-' && a(1) == '-' && (blanc(a(2)) || a(2) == '\n' || i + 2 >= n))) {
                _etat = Etat::CommentaireLigne;
                ++i;
                break;
            }
            if (c == '\n') {
                ++_ligne;
                _debutInstruction = true;
                ++i;
                break;
            }
            if (blanc(c)) {
                ++i;
                break;
            }
            if (c == '?' && _debutInstruction) {
                refuser(QStringLiteral("le fichier contient la commande « ? » du client SQL"));
                break;
            }
            if (c == ':' && a(1) == '=') {
                jeton(Jeton::Signe, "=");
                i += 2;
                _debutInstruction = false;
                break;
            }
            jeton(Jeton::Signe, QByteArrayView(d + i, 1));
            // Past another delimiter, ";" still ends a statement as far as this reading goes.
            _debutInstruction = c == ';';
            ++i;
            break;
        }
        case Etat::Chaine: {
            // Ordinary bytes first, at once, up to the next quote, backslash or line break.
            qsizetype j = i;
            while (j < n && d[j] != _guillemet && d[j] != '\\' && d[j] != '\n')
                ++j;
            if (j > i) {
                garder(_chaine, _chaineLongue, kChaineMax, d + i, j - i);
                i = j;
                break;
            }
            if (c == '\\' && _guillemet != '`') {
                // An escaped byte belongs to the string, whatever it is.
                if (i + 1 >= n) {
                    ++i;
                    break;
                }
                if (d[i + 1] == '\n')
                    ++_ligne;
                garder(_chaine, _chaineLongue, kChaineMax, d + i + 1, 1);
                i += 2;
            } else if (c == _guillemet && a(1) == _guillemet) {
                garder(_chaine, _chaineLongue, kChaineMax, d + i, 1);
                i += 2;
            } else if (c == _guillemet) {
                ++i;
                _etat = Etat::Sql;
                finirChaine();
            } else {
                if (c == '\n')
                    ++_ligne;
                garder(_chaine, _chaineLongue, kChaineMax, d + i, 1);
                ++i;
            }
            break;
        }
        case Etat::CommentaireBloc:
            if (c == '*' && a(1) == '/') {
                _etat = Etat::Sql;
                i += 2;
            } else {
                if (c == '\n')
                    ++_ligne;
                ++i;
            }
            break;
        case Etat::CommentaireLigne: {
            const void *fin = std::memchr(d + i, '\n', static_cast<size_t>(n - i));
            if (fin) {
                i = static_cast<const char *>(fin) - d;
                _etat = Etat::Sql; // the line break is read there
            } else {
                i = n;
            }
            break;
        }
        case Etat::Delimiteur:
            if (!_argumentCommence) {
                if (blanc(c)) {
                    ++i;
                    break;
                }
                _argumentCommence = true;
                if (c == '\'' || c == '"' || c == '`') {
                    _guillemetArgument = c;
                    ++i;
                    break;
                }
            }
            if (c == '\n' || (_guillemetArgument ? c == _guillemetArgument : blanc(c))) {
                if (c != '\n')
                    ++i;
                finirDelimiteur();
                break;
            }
            _argument += c;
            ++i;
            break;
        }
    }
    return i;
}

void AnalyseDump::finirMot() {
    for (char &c : _mot)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    const bool entier = !_motLong;
    const int arobases = _arobases;
    _enMot = false;
    _motLong = false;
    _arobases = 0;
    const auto fin = qScopeGuard([this] { _mot.truncate(0); });
    if (arobases == 0 && _debutInstruction) {
        _debutInstruction = false;
        if (entier && commandesClient().contains(_mot)) {
            if (!commandeAdmise(_mot)) {
                refuser(QStringLiteral("le fichier contient la commande « %1 » du client SQL")
                            .arg(QString::fromLatin1(_mot)));
                return;
            }
            if (_mot == "delimiter") {
                _etat = Etat::Delimiteur;
                _argument.clear();
                _guillemetArgument = 0;
                _argumentCommence = false;
                return;
            }
        }
    }
    _debutInstruction = false;
    // A word too long to be any this reading looks for stands as an empty one.
    const QByteArrayView mot = entier ? QByteArrayView(_mot) : QByteArrayView();
    if (arobases == 2)
        jeton(Jeton::VariableSysteme, mot.sliced(mot.lastIndexOf('.') + 1)); // @@session.x
    else if (arobases == 1)
        jeton(Jeton::VariableUtilisateur, mot);
    else
        jeton(Jeton::Mot, mot);
}

void AnalyseDump::finirChaine() {
    const int arobases = _arobases;
    _arobases = 0;
    if (arobases > 0 || _guillemet == '`') {
        // A name: compared in lower case, and never matching when cut.
        const QByteArray nom = _chaineLongue ? QByteArray() : _chaine.toLower();
        jeton(arobases == 2   ? Jeton::VariableSysteme
              : arobases == 1 ? Jeton::VariableUtilisateur
                              : Jeton::Identifiant,
              nom);
    } else {
        jeton(Jeton::Chaine, _chaine);
    }
}

void AnalyseDump::finirDelimiteur() {
    _etat = Etat::Sql;
    // The client keeps its delimiter when given none, or one holding a backslash.
    if (!_argument.isEmpty() && !_argument.contains('\\')) {
        _delimiteur = _argument;
        _regard = std::max<qsizetype>(4, _delimiteur.size());
        _delimiteurDansMot = caractereDeMot(_delimiteur.front());
    }
    _argument.clear();
}

bool AnalyseDump::valeurAcceptee(Jeton type, QByteArrayView texte) const {
    const bool modeSql = _reglage == Reglage::ModeSql;
    if (type == Jeton::VariableUtilisateur)
        return sauvegardeDe(texte, modeSql);
    if (modeSql)
        return false; // a string, checked once its pieces are all read
    return (type == Jeton::Mot || type == Jeton::Identifiant || type == Jeton::Chaine) &&
           jeuAdmis(texte);
}

// A mode in which the client would read quotes or backslashes otherwise: ANSI_QUOTES (alone
// or within a combination), NO_BACKSLASH_ESCAPES, or a mode given by its number.
void AnalyseDump::verifierModeSql() {
    _attente = Attente::Rien;
    const QByteArray mode = _modeSql.toUpper();
    bool admis = !_modeSqlLong;
    for (const char *interdit :
         {"ANSI", "NO_BACKSLASH_ESCAPES", "ORACLE", "MSSQL", "MAXDB", "POSTGRESQL"})
        admis = admis && !mode.contains(interdit);
    for (const char c : mode)
        admis = admis && !(c >= '0' && c <= '9');
    if (!admis)
        refuserReglage(Reglage::ModeSql);
}

void AnalyseDump::jeton(Jeton type, QByteArrayView texte) {
    const auto avancer = [&] {
        Marque m = Marque::Autre;
        if (type == Jeton::Mot && texte == "set")
            m = Marque::Set;
        else if (type == Jeton::Mot && texte == "character")
            m = Marque::Character;
        else if (type == Jeton::Signe && texte == ",")
            m = Marque::Virgule;
        else if ((type == Jeton::Mot || type == Jeton::Identifiant ||
                  type == Jeton::VariableSysteme) &&
                 texte == "sql_mode")
            m = Marque::ModeSql;
        else if ((type == Jeton::Mot || type == Jeton::Identifiant ||
                  type == Jeton::VariableSysteme) &&
                 texte == "character_set_client")
            m = Marque::JeuCaracteres;
        _avantDernier = _precedent;
        _precedent = m;
    };
    switch (_attente) {
    case Attente::Rien:
        break;
    case Attente::Valeur:
        _attente = Attente::Rien;
        if (_reglage == Reglage::ModeSql && type == Jeton::Chaine) {
            // Pieces of one literal follow each other: 'NO_BACKSLASH' '_ESCAPES'.
            _modeSql = texte.toByteArray();
            _modeSqlLong = _chaineLongue;
            _attente = Attente::SuiteModeSql;
        } else if (!valeurAcceptee(type, texte)) {
            refuserReglage(_reglage);
        }
        avancer();
        return;
    case Attente::SuiteModeSql:
        if (type == Jeton::Chaine) {
            _modeSql += texte;
            _modeSqlLong = _modeSqlLong || _chaineLongue || _modeSql.size() > kChaineMax;
            avancer();
            return;
        }
        verifierModeSql();
        break;
    case Attente::Egal:
        // A saved setting is only ever taken from the setting itself.
        _attente = Attente::VariableSysteme;
        if (!(type == Jeton::Signe && texte == "="))
            refuserReglage(_reglage);
        avancer();
        return;
    case Attente::VariableSysteme:
        _attente = Attente::Rien;
        if (!(type == Jeton::VariableSysteme &&
              texte == (_reglage == Reglage::ModeSql ? "sql_mode" : "character_set_client")))
            refuserReglage(_reglage);
        avancer();
        return;
    }

    if (type == Jeton::Mot) {
        if (texte == "infile")
            refuser(QStringLiteral("le fichier demande le chargement d'un fichier (LOAD DATA … "
                                   "INFILE)"));
        else if (texte == "outfile" || texte == "dumpfile")
            refuser(QStringLiteral("le fichier demande l'écriture d'un fichier (INTO %1)")
                        .arg(QString::fromLatin1(texte.toByteArray().toUpper())));
        else if (texte == "prepare" || texte == "execute")
            refuser(QStringLiteral("le fichier contient du SQL dynamique (%1)")
                        .arg(QString::fromLatin1(texte.toByteArray().toUpper())));
        // SET NAMES x, SET CHARSET x, SET CHARACTER SET x; not a column's CHARACTER SET.
        const bool apresSet = _precedent == Marque::Set || _precedent == Marque::Virgule;
        const bool apresSetCharacter =
            _precedent == Marque::Character &&
            (_avantDernier == Marque::Set || _avantDernier == Marque::Virgule);
        if (texte == "names" || (texte == "charset" && apresSet) ||
            (texte == "set" && apresSetCharacter)) {
            _reglage = Reglage::JeuCaracteres;
            _attente = Attente::Valeur;
        }
    } else if (type == Jeton::Signe && texte == "=" &&
               (_precedent == Marque::ModeSql || _precedent == Marque::JeuCaracteres)) {
        _reglage = _precedent == Marque::ModeSql ? Reglage::ModeSql : Reglage::JeuCaracteres;
        _attente = Attente::Valeur;
    } else if (type == Jeton::VariableUtilisateur &&
               (sauvegardeDe(texte, true) || sauvegardeDe(texte, false))) {
        _reglage = sauvegardeDe(texte, true) ? Reglage::ModeSql : Reglage::JeuCaracteres;
        _attente = Attente::Egal;
    }
    avancer();
}
