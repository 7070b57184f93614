#include "analyse_dump.h"

#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kMotMax = 64;
constexpr qsizetype kChaineMax = 256;
constexpr qsizetype kCommentaireMax = 32;

// The first line of every dump the dump tool writes: the client turns its sandbox on there
// ("\-"), and the server, for which the rest is a comment of a version none has, runs nothing.
constexpr QByteArrayView kLigneSandbox = "/*M!999999\\- enable the sandbox mode */";
constexpr QByteArrayView kBom = "\xEF\xBB\xBF";
constexpr QByteArrayView kFinDeDump = "-- Dump completed";

// The client's named commands; it takes one for a command where a statement may begin, in
// any case, followed by anything.
const QSet<QByteArray> &commandesClient() {
    static const QSet<QByteArray> commandes{
        "charset", "clear",   "connect", "delimiter", "edit",   "ego",   "exit",   "go",
        "help",    "nopager", "notee",   "nowarning", "pager",  "print", "prompt", "quit",
        "rehash",  "sandbox", "source",  "status",    "system", "tee",   "use",    "warnings"};
    return commandes;
}

// Commands a dump may hold: the delimiter of trigger and routine bodies, and the sandbox. A
// dump of one database never changes the database it is loaded into ("use").
bool commandeAdmise(const QByteArray &mot) {
    return mot == "delimiter" || mot == "sandbox";
}

bool caractereDeMot(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '$' || u >= 0x80;
}

bool blanc(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// How much of a word reads as a number so far: digits, "0x" and hexadecimal digits, digits
// with an exponent ("5e", "1e5").
enum FormeNombre { Vide, Zero, Chiffres, Exposant, DebutHex, Hex, Autre };

bool chiffre(char c) {
    return c >= '0' && c <= '9';
}

int suivante(int forme, char c) {
    const char m = static_cast<char>(c | 0x20);
    switch (forme) {
    case Vide:
        return c == '0' ? Zero : chiffre(c) ? Chiffres : Autre;
    case Zero:
        return chiffre(c) ? Chiffres : m == 'x' ? DebutHex : m == 'e' ? Exposant : Autre;
    case Chiffres:
        return chiffre(c) ? Chiffres : m == 'e' ? Exposant : Autre;
    case Exposant:
        return chiffre(c) ? Exposant : Autre;
    case DebutHex:
    case Hex:
        return chiffre(c) || (m >= 'a' && m <= 'f') ? Hex : Autre;
    default:
        return Autre;
    }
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
    if (_entete) {
        _debut.append(octets);
        return _debut.size() < kBom.size() + kLigneSandbox.size() || lireEntete();
    }
    return lireSuite(octets);
}

// The head of the file, once enough of it is there: the client skips a byte-order mark at the
// very start, and the dump tool's first line only turns the client's sandbox on.
bool AnalyseDump::lireEntete() {
    _entete = false;
    QByteArrayView reste(_debut);
    if (reste.startsWith(kBom))
        reste = reste.sliced(kBom.size());
    if (reste.startsWith(kLigneSandbox))
        reste = reste.sliced(kLigneSandbox.size());
    const QByteArray copie = reste.toByteArray();
    _debut.clear();
    return lireSuite(copie);
}

bool AnalyseDump::lireSuite(QByteArrayView octets) {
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
    if (_entete && !lireEntete())
        return false;
    // The last bytes of the file, and a word still being read there: what a cut left of a
    // token ("*" of "*/", the start of a name) is no refusal but the end of a dump cut short.
    traiter(_tampon.constData(), _tampon.size(), true);
    _tampon.clear();
    const bool motCoupe = _enMot || _refus.has_value();
    _refus.reset();
    if (_etat == Etat::Delimiteur)
        finirDelimiteur();
    if (_etat == Etat::CommentaireLigne)
        finirCommentaireLigne();
    if (_refus)
        return false;
    // Whole: nothing left open (a statement, a string, a comment), and the dump tool's closing
    // line last, or else the statements that close a dump.
    const bool ouvert = motCoupe || _etat != Etat::Sql || _regles.enCours();
    if (ouvert || !(_finDeDumpLue || _regles.clotureLue()))
        refuser(QStringLiteral("le fichier s'arrête à la ligne %1, avant la fin de la sauvegarde")
                    .arg(_ligne),
                true);
    return !_refus;
}

void AnalyseDump::refuser(const QString &raison, bool incomplet) {
    if (!_refus)
        _refus = Refus{_ligne, raison, incomplet};
}

// Only the start of a long word or string is kept: that is all the rules look at.
void AnalyseDump::garder(QByteArray &texte, bool &long_, qsizetype max, const char *d,
                         qsizetype n) {
    const qsizetype place = std::max<qsizetype>(0, max - texte.size());
    texte.append(d, std::min(n, place));
    long_ = long_ || n > place;
}

void AnalyseDump::suivreNombre(const char *d, qsizetype n) {
    for (qsizetype k = 0; k < n && _formeNombre != Autre; ++k)
        _formeNombre = suivante(_formeNombre, d[k]);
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
            // Only blanks may follow the dump tool's closing line.
            if (c != '\n' && !blanc(c))
                _finDeDumpLue = false;
            // The client looks for its delimiter everywhere outside strings and comments.
            if (c == _delimiteur.front() &&
                (_delimiteur.size() == 1 || QByteArrayView(d + i, n - i).startsWith(_delimiteur))) {
                if (_enMot)
                    finirMot();
                i += _delimiteur.size();
                finInstruction();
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
                if (!_enMot)
                    _formeNombre = 0;
                garder(_mot, _motLong, kMotMax, d + i, j - i);
                suivreNombre(d + i, j - i);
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
                    jeton(ReglesDump::Genre::Mot, "null");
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
                // Read from its first byte: the dump tool's closing line is one.
                _etat = Etat::CommentaireLigne;
                _commentaire.truncate(0);
                _commentaireLong = false;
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
                jeton(ReglesDump::Genre::Signe, "=");
                i += 2;
                _debutInstruction = false;
                break;
            }
            // Past another delimiter, ";" still ends a statement: the server splits there too.
            if (c == ';')
                finInstruction();
            else
                jeton(ReglesDump::Genre::Signe, QByteArrayView(d + i, 1));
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
            const qsizetype j = fin ? static_cast<const char *>(fin) - d : n;
            garder(_commentaire, _commentaireLong, kCommentaireMax, d + i, j - i);
            i = j;
            if (fin)
                finirCommentaireLigne(); // the line break is read in the SQL state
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
    const bool coupe = _motLong;
    const int arobases = _arobases;
    const bool nombre = _formeNombre == Zero || _formeNombre == Chiffres ||
                        _formeNombre == Exposant || _formeNombre == Hex;
    _enMot = false;
    _motLong = false;
    _arobases = 0;
    const auto fin = qScopeGuard([this] { _mot.truncate(0); });
    if (arobases == 0 && _debutInstruction) {
        _debutInstruction = false;
        if (!coupe && commandesClient().contains(_mot)) {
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
    jeton(arobases == 2   ? ReglesDump::Genre::VariableSysteme
          : arobases == 1 ? ReglesDump::Genre::VariableUtilisateur
                          : ReglesDump::Genre::Mot,
          _mot, coupe, arobases == 0 && nombre);
}

void AnalyseDump::finirChaine() {
    const int arobases = _arobases;
    _arobases = 0;
    if (arobases > 0 || _guillemet == '`') {
        // A name: compared in lower case.
        jeton(arobases == 2   ? ReglesDump::Genre::VariableSysteme
              : arobases == 1 ? ReglesDump::Genre::VariableUtilisateur
                              : ReglesDump::Genre::Identifiant,
              _chaine.toLower(), _chaineLongue);
    } else {
        jeton(ReglesDump::Genre::Chaine, _chaine, _chaineLongue);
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

void AnalyseDump::finirCommentaireLigne() {
    _etat = Etat::Sql;
    _finDeDumpLue = QByteArrayView(_commentaire).startsWith(kFinDeDump);
}

void AnalyseDump::jeton(ReglesDump::Genre genre, QByteArrayView texte, bool coupe, bool nombre) {
    if (const std::optional<QString> raison =
            _regles.lire({.genre = genre, .texte = texte, .coupe = coupe, .nombre = nombre}))
        refuser(*raison);
}

void AnalyseDump::finInstruction() {
    if (_enMot)
        finirMot();
    if (const std::optional<QString> raison = _regles.finir())
        refuser(*raison);
}
