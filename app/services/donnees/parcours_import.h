#pragma once

#include "models/base/exception_message.h"
#include "models/donnees/import_result.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

class Connexion;
class DatabaseService;

// What ends a run outside its rows' own failures (its turn across workstations lost): the
// phase stops there and the run with it; what earlier rows stored stays.
class ImportInterrompu : public ExceptionMessage {
public:
    using ExceptionMessage::ExceptionMessage;
};

// The frame every phase of the legacy migration runs in: each legacy row's work in a
// transaction of its own, counted once it has committed, or turned into one "key : reason"
// line while the phase goes on; and the progress, reported before the first row and after
// each one.
class ParcoursImport {
public:
    // What one legacy row came to.
    struct Compte {
        int inseres = 0;
        int ignores = 0;
        // The account the row filled in, and a skipped row's line worth telling; both
        // reported only once the row has committed.
        QString complete{};
        QString ignoreNomme{};
    };
    using Progression = std::function<void(const QString &phase, int fait, int total)>;
    using Travail = std::function<Compte(Connexion &cx)>;
    // The key a row's error line starts with.
    using Cle = std::function<QString(const QVariantMap &ligne)>;
    // The work of row `rang` of a phase, with its values and its key.
    using TravailLigne = std::function<Compte(Connexion &cx, const QVariantMap &ligne,
                                              const QString &cle, int rang)>;

    // `avantLigne` runs first in each row's transaction (it throws ImportInterrompu when the
    // run cannot go on); `apresEchec` runs after a row rolled back: what was cached during it
    // may name rows that no longer exist.
    ParcoursImport(DatabaseService &db, std::function<void(Connexion &)> avantLigne,
                   std::function<void()> apresEchec);

    void setProgression(const Progression &progression) { _progression = progression; }

    // Every row of `lignes`, reported under `label`.
    ImportResult phase(const QString &label, const QVariantList &lignes, const Cle &cle,
                       const TravailLigne &travail) const;
    // One row of a phase that has no list of its own.
    void ligne(ImportResult &r, const QString &cle, const Travail &travail) const;

private:
    void progres(const QString &label, int fait, int total) const;

    DatabaseService &_db;
    std::function<void(Connexion &)> _avantLigne;
    std::function<void()> _apresEchec;
    Progression _progression;
};
