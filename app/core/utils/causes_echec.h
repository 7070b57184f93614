#pragma once

#include <QProcess>
#include <QString>

// The French words for why a file could not be written or a child program stopped, so that a
// failure the system reports by number reaches the user as a reason.
namespace CausesEchec {

// `erreur` is the system's error number of the failed step (ENOSPC, EROFS, EACCES, ENOENT…);
// `ceQui` the rest of the sentence ("la sauvegarde n'a pas pu être écrite"). For a full
// disk: "Disque plein : la sauvegarde n'a pas pu être écrite dans <dossier>."
QString ecriture(int erreur, const QString &dossier, const QString &ceQui);

// How a child program ended, as a clause: "tué (signal 9, SIGKILL)", "terminé avec le code 3".
// On a crash Qt gives the signal's number as the exit code.
QString finProgramme(QProcess::ExitStatus statut, int code);

} // namespace CausesEchec
