/*
 * Turns a system error number or the way a child program ended into a French clause the user can
 * read. ecriture picks the leading reason from the error number, then appends the caller's phrase
 * and the folder. finProgramme reads the code as a signal number only when Qt reports a crash.
 */
#include "causes_echec.h"

#include <QHash>
#include <cerrno>
#include <csignal>

using namespace Qt::StringLiterals;

namespace CausesEchec {

QString ecriture(int erreur, const QString &dossier, const QString &ceQui) {
    const QString suite = ceQui + u" dans "_s + dossier + u"."_s;
    switch (erreur) {
    case ENOSPC:
    case EDQUOT:
        return u"Disque plein : "_s + suite;
    case EROFS:
        return u"Disque en lecture seule : "_s + suite;
    case EACCES:
    case EPERM:
        return u"Dossier en lecture seule (écriture refusée) : "_s + suite;
    case ENOENT:
    case ENOTDIR:
        return u"Dossier introuvable : "_s + suite;
    case EIO:
        return u"Erreur du disque : "_s + suite;
    case ENAMETOOLONG:
        return u"Chemin trop long : "_s + suite;
    default:
        // Any other number falls back to Qt's own text for that error, placed between parentheses
        // before the caller's phrase.
        return u"Écriture impossible (%1) : "_s.arg(qt_error_string(erreur)) + suite;
    }
}

QString finProgramme(QProcess::ExitStatus statut, int code) {
    // On a normal exit the code is the program's own exit status, not a signal.
    if (statut == QProcess::NormalExit)
        return u"terminé avec le code %1"_s.arg(code);
    static const QHash<int, QString> signaux{
        {SIGKILL, u"tué (signal %1, SIGKILL)"_s},
        {SIGTERM, u"arrêté sur demande (signal %1, SIGTERM)"_s},
        {SIGINT, u"interrompu (signal %1, SIGINT)"_s},
        {SIGHUP, u"arrêté, son terminal fermé (signal %1, SIGHUP)"_s},
        {SIGSEGV, u"planté : accès mémoire invalide (signal %1, SIGSEGV)"_s},
        {SIGABRT, u"planté : arrêt d'urgence (signal %1, SIGABRT)"_s},
        {SIGBUS, u"planté : erreur de bus (signal %1, SIGBUS)"_s},
        {SIGFPE, u"planté : erreur de calcul (signal %1, SIGFPE)"_s},
        {SIGILL, u"planté : instruction illégale (signal %1, SIGILL)"_s},
        {SIGPIPE, u"arrêté : sa sortie a été fermée (signal %1, SIGPIPE)"_s},
        {SIGXFSZ, u"arrêté : fichier trop grand (signal %1, SIGXFSZ)"_s}};
    // An unlisted signal still gives a clause: value() falls back to the generic text, and arg()
    // fills %1 with the number either way. For example, code 9 gives "tué (signal 9, SIGKILL)" and
    // code 30 gives "arrêté par le signal 30".
    return signaux.value(code, u"arrêté par le signal %1"_s).arg(code);
}

} // namespace CausesEchec
