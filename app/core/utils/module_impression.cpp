/*
 * Loads the print module on demand: opens the print library found in the folder of the binary
 * holding this code, and asks its entry point for the function table. The first call decides the
 * outcome, module or reason, and every later call returns that same cached result.
 */
#include "module_impression.h"

#include "core/utils/diagnostic.h"

#include <QDebug>
#include <QFileInfo>
#include <dlfcn.h>

namespace {

struct Chargement {
    const ModuleImpression *module = nullptr;
    QString erreur;
};

Chargement charger() {
    // Beside this library, wherever the program was built or installed.
    Dl_info ici{};
    // dladdr on moduleImpression itself yields the path of the library that contains it; a failure
    // or a missing file name leaves no folder to look in.
    if (!dladdr(reinterpret_cast<void *>(&moduleImpression), &ici) || !ici.dli_fname)
        return {nullptr, QStringLiteral("Module d'impression introuvable.")};
    const QString chemin = QFileInfo(QString::fromLocal8Bit(ici.dli_fname)).absolutePath() +
                           QStringLiteral("/libkorvanel_impression.so");
    void *bibliotheque = dlopen(QFile::encodeName(chemin).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!bibliotheque)
        return {nullptr, QStringLiteral("Module d'impression introuvable : ") +
                             QString::fromLocal8Bit(dlerror())};
    using Entree = const ModuleImpression *(*)();
    auto entree = reinterpret_cast<Entree>(dlsym(bibliotheque, "korvanel_module_impression"));
    if (!entree)
        return {nullptr, QStringLiteral("Module d'impression illisible : ") + chemin};
    return {entree(), QString()};
}

} // namespace

const ModuleImpression *moduleImpression(QString *erreur) {
    // A static local is initialised once, so a failure is logged that one time and never retried.
    static const Chargement chargement = [] {
        Chargement c = charger();
        if (!c.module)
            qCWarning(lcImpression).noquote() << "[Impression]" << c.erreur;
        return c;
    }();
    if (!chargement.module && erreur)
        *erreur = chargement.erreur;
    return chargement.module;
}
