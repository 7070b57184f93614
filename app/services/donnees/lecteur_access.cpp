/*
 * Runs the legacy reader as a child process and turns what it prints into an analysis or a French
 * error message. lire starts the process, writes the password to its standard input and arms a
 * one-shot timer; the timeout, a failure to start and the process's end each lead to finir, which
 * the _fini flag lets act only once: it stops the timer, emits termine and schedules the object's
 * deletion. decoder parses the output, and KorvanelAnalyse::depuis counts the rows of each table
 * the document names. messageErreur and messageEchec turn error output and exit status into the
 * user's message.
 */
#include "lecteur_access.h"

#include "core/utils/causes_echec.h"
#include "core/utils/diagnostic.h"
#include "core/utils/installation_settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStandardPaths>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString kNonInstalle =
    u"Lecteur de base Access non installé.\nInstallez mdbtools, Node.js et le module "
    "mdb-reader (scripts/setup)."_s;

} // namespace

KorvanelAnalyse KorvanelAnalyse::depuis(const QVariantMap &d) {
    // Counts a key's rows: missing or null gives 0, and a value that is not a list gives 1. A list
    // holding exactly one list counts that inner list, and any other list counts its own length;
    // e.g. [[a,b,c]] gives 3 and [a,b] gives 2.
    auto n = [&d](const char *cle) {
        const QVariant v = d.value(QLatin1String(cle));
        if (!v.isValid() || v.isNull())
            return 0;
        if (v.typeId() != QMetaType::QVariantList)
            return 1;
        const QVariantList l = v.toList();
        if (l.size() == 1 && l.first().typeId() == QMetaType::QVariantList)
            return static_cast<int>(l.first().toList().size());
        return static_cast<int>(l.size());
    };
    KorvanelAnalyse a;
    a.nbTarifs = n("tarifs");
    a.nbClients = n("clients");
    a.nbClientsAffinite = n("clientsAffinite");
    a.nbFournisseurs = n("fournisseurs");
    a.nbInstitutions = n("institutions");
    a.nbDepenses = n("depenses");
    a.nbVersements = n("versements");
    a.nbRetoursClients = n("retoursClients");
    a.nbRetoursAffinite = n("retoursAffinite");
    a.nbRetoursFournisseurs = n("retoursFournisseurs");
    a.nbCommandesFournisseur = n("commandesFournisseur");
    a.nbOperations = n("operations");
    a.nbDefectueux = n("defectueux");
    a.nbArrets = n("arrets");
    // The whole decoded document travels with the counts.
    a.donnees = d;
    return a;
}

LecteurAccess::Commande LecteurAccess::commandeParDefaut() {
    const InstallationSettings s = InstallationSettings::load();
    // An empty installation setting falls back to the directory built in at compile time.
    const QString dossier = s.dossierLecteurAccess.isEmpty()
                                ? QStringLiteral(KORVANEL_LECTEUR_ACCESS_DIR)
                                : s.dossierLecteurAccess;
    // Tries "node", then "nodejs"; when neither is on the path the bare name "node" is kept, so a
    // missing interpreter later surfaces as a failure to start and its "not installed" message.
    QString node = QStandardPaths::findExecutable(u"node"_s);
    if (node.isEmpty())
        node = QStandardPaths::findExecutable(u"nodejs"_s);
    return {node.isEmpty() ? u"node"_s : node, {dossier + u"/lecteur.mjs"_s}};
}

LecteurAccess::LecteurAccess(Commande commande, QObject *parent)
    : QObject(parent), _commande(std::move(commande)) {}

QString LecteurAccess::messageErreur(const QString &erreurs, const QString &chemin) {
    const QString bas = erreurs.toLower();
    // The order of the tests matters: a mention of a password wins over any path wording in the
    // same output. The "trouve pas" test runs on the original text, the others on the lowered
    // text.
    if (bas.contains(u"password"_s) || bas.contains(u"mot de passe"_s))
        return u"Mot de passe incorrect."_s;
    if (erreurs.contains(u"trouve pas"_s) || bas.contains(u"cannot find path"_s) ||
        bas.contains(u"no such file"_s) || bas.contains(u"is not a valid path"_s) ||
        bas.contains(u"path name is spelled"_s))
        return u"Fichier .accdb introuvable.\nVérifiez le chemin : "_s + chemin;
    // The reader's own tools missing, in place of the Windows driver of the old program.
    if (bas.contains(u"non installé"_s) || bas.contains(u"cannot find module"_s) ||
        bas.contains(u"err_module_not_found"_s))
        return kNonInstalle;
    return u"Erreur lecture :\n"_s + erreurs;
}

QString LecteurAccess::messageEchec(const QString &erreurs, QProcess::ExitStatus statut, int code,
                                    const QString &chemin) {
    const QString fin =
        u"le lecteur s'est arrêté : "_s + CausesEchec::finProgramme(statut, code) + u"."_s;
    // Killed or crashed: what it printed, if anything, was cut short.
    if (statut != QProcess::NormalExit)
        return u"Erreur lecture :\n"_s + (erreurs.isEmpty() ? fin : erreurs + u"\n"_s + fin);
    // Silent: its exit status is all there is to tell.
    return erreurs.isEmpty() ? u"Erreur lecture :\n"_s + fin : messageErreur(erreurs, chemin);
}

ResultatAnalyse LecteurAccess::decoder(const QByteArray &brute) {
    const QString sortie = QString::fromUtf8(brute).trimmed();
    // The first '{' marks the start of the document; output with no brace has nothing to decode.
    const qsizetype debut = sortie.indexOf(u'{');
    if (debut < 0)
        return {std::nullopt, u"Aucune donnée retournée."_s};
    QJsonParseError err;
    // Anything printed before the document is skipped.
    const QJsonDocument doc = QJsonDocument::fromJson(sortie.mid(debut).toUtf8(), &err);
    if (err.error != QJsonParseError::NoError)
        return {std::nullopt, u"Document illisible : "_s + err.errorString()};
    if (!doc.isObject())
        return {std::nullopt, u"Document illisible : ce n'est pas un objet JSON."_s};
    return {KorvanelAnalyse::depuis(doc.object().toVariantMap()), {}};
}

void LecteurAccess::lire(const QString &chemin, const QString &motDePasse) {
    _chemin = chemin;
    _processus = new QProcess(this);
    _delai = new QTimer(this);
    _delai->setSingleShot(true);
    connect(_delai, &QTimer::timeout, this, [this] {
        // Its end is no longer an answer: the time limit is.
        _processus->disconnect(this);
        _processus->kill();
        // Waits at most two seconds for the killed process before answering.
        _processus->waitForFinished(2000);
        finir(
            {std::nullopt, u"Erreur lecture :\nla lecture de la base a dépassé %1 secondes."_s.arg(
                               _commande.delaiMs / 1000)});
    });
    connect(_processus, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // Only a failure to start answers here; crashes and kills arrive through finished with
        // their exit status.
        if (e != QProcess::FailedToStart)
            return;
        Diagnostic::ligne(lcDonnees, u"[KorvanelImport] analyser: "_s + _processus->errorString());
        finir({std::nullopt, kNonInstalle});
    });
    connect(_processus, &QProcess::finished, this, [this](int code, QProcess::ExitStatus statut) {
        // A timeout or start failure has already answered, so a late end is ignored.
        if (_fini)
            return;
        const QString erreurs = QString::fromUtf8(_processus->readAllStandardError()).trimmed();
        // Either a nonzero code or an abnormal exit counts as failure; e.g. a normal exit with
        // code 1 is logged as "code 1", while a crash is logged as "signal".
        if (code != 0 || statut != QProcess::NormalExit) {
            Diagnostic::ligne(
                lcDonnees,
                u"[KorvanelImport] lecteur stderr: "_s + erreurs +
                    u" [%1 %2]"_s.arg(statut == QProcess::NormalExit ? u"code"_s : u"signal"_s)
                        .arg(code));
            finir({std::nullopt, messageEchec(erreurs, statut, code, _chemin)});
            return;
        }
        const ResultatAnalyse r = decoder(_processus->readAllStandardOutput());
        if (!r.analyse)
            Diagnostic::ligne(lcDonnees, u"[KorvanelImport] analyser: "_s + r.erreur);
        finir(r);
    });
    // Started directly, never through a shell: the path is one argument, whatever it holds.
    _processus->start(_commande.programme, _commande.arguments + QStringList{chemin});
    // If the process has not started within ten seconds, the password is not written and the timer
    // is not armed; the answer then comes from errorOccurred.
    if (_processus->waitForStarted(10000)) {
        _processus->write(motDePasse.toUtf8() + '\n');
        // Closing the channel gives the reader end of input after the single password line.
        _processus->closeWriteChannel();
        _delai->start(_commande.delaiMs);
    }
}

void LecteurAccess::finir(const ResultatAnalyse &r) {
    if (_fini)
        return;
    _fini = true;
    // Stopping the timer before emitting keeps a timeout from firing once the answer is given;
    // deleteLater also frees the process and the timer, since this object is their parent.
    _delai->stop();
    emit termine(r);
    deleteLater();
}
