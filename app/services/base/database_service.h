#pragma once

#include "services/base/connexion.h"
#include "services/base/database_exception.h"
#include "services/base/query_result.h"
#include "services/base/reglage_serveur.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>

// The program's one road to the database: one connection, single statements through
// `query` and multi-statement changes through `transaction`. Everything runs
// synchronously on the calling (UI) thread, bounded by the connect and statement limits;
// only the first connection is opened beside it, so that the window shows meanwhile.
class DatabaseService : public ReglageServeur {
    Q_OBJECT
public:
    // One connection to the server, with the installation's port and default password; a
    // workstation's program has one, tests one per simulated workstation.
    DatabaseService();
    ~DatabaseService() override;

    // Takes the stored application password (when given and not empty), reads the host
    // preference and starts connecting on a thread of its own: the first statement waits for
    // that connection, and listeners are notified once it is open or has failed. Never fails
    // for a connection error.
    void init(const std::optional<QString> &motDePasse);

    // Throws DatabaseException (BaseInaccessibleException when no connection can be had,
    // BaseAbsenteException when the server answers but has no such database).
    QueryResult query(const QString &sql, const QVariantMap &valeurs = {});
    // A reading statement whose rows are handed to `ligne` one by one, without a map per
    // row (long lists); retried once on a new connection like a read through `query`, when
    // it failed before its first row.
    void parcourir(const QString &sql, const QVariantMap &valeurs,
                   const std::function<void(const LigneLue &)> &ligne);

    // START TRANSACTION, the work on the open connection, COMMIT; on any exception
    // ROLLBACK and rethrow; on a deadlock, which the server rolled back whole, the work is
    // run again (up to three times, after a short random pause) before the failure is
    // reported, so `work` must not keep anything outside the transaction from one run to
    // the next. A transaction opened inside another joins it, and any failure
    // inside the outer one (a joined transaction that threw, a statement that failed) dooms
    // it: even when a step catches that failure and carries on, the outer transaction rolls
    // back whole and throws EtapeEchoueeException instead of committing.
    // Each transaction records an operation id of its own inside itself: when the COMMIT's
    // answer is lost, the layer reconnects and reads whether that id was stored, answering
    // success or the error from what it finds, or ResultatIncertainException when it cannot
    // know. A single write sent through `query` runs as such a transaction too.
    template <typename Work>
    auto transaction(Work &&work) -> std::invoke_result_t<Work, Connexion &>;

    // Saves the trimmed host as `server_host`, reconnects, then notifies listeners.
    void configurerHote(const QString &hote) override;
    // None when a server at that host accepts the program's account, else the error text.
    std::optional<QString> testerConnexion(const QString &hote) override;
    bool verifierServeur() override;

    // Whether the transaction that recorded `operation` is stored, read on `cx` once the
    // connection that ran it (server id `ancienne`, 0 when already gone) has ended; waits
    // for a COMMIT still being carried out, within `delaiSecondes`. Throws DatabaseException.
    static bool lireOperation(Connexion &cx, const QString &operation, unsigned long ancienne,
                              int delaiSecondes);

    bool connecte() const override { return _connecte; }
    bool connexionEnCours() const override { return _ouverture.valid(); }
    const QString &hote() const override { return _hote; }
    int port() const override { return _parametres.port; }
    const QString &motDePasse() const { return _motDePasse; }

    // Where and how to connect besides the host (port, account, database, limits);
    // taken from the installation settings at first use, replaced by tests.
    const ParametresConnexion &parametres() const { return _parametres; }
    void setParametres(const ParametresConnexion &parametres);

private:
    // A connection opened off the UI thread, with the operation records purged, or why not.
    struct Ouverture {
        std::unique_ptr<Connexion> connexion;
        QString erreur;
        int code = 0; // the server's error number, when it answered
    };
    static Ouverture _ouvrir(const ParametresConnexion &parametres);
    void _connecter();
    // Waits for the connection being opened and makes it this service's; `notifier` emits
    // changed() at once, otherwise once the current work is over.
    void _adopterOuverture(bool notifier);
    // Waits for the connection being opened and drops it.
    void _abandonnerOuverture();
    void _retenir(Ouverture ouverture);
    static void _purgerOperations(Connexion &cx);
    // The open connection, or a new one. `verifier` first looks whether the server has
    // closed it (a system call): statements that are sent again on a failure skip that.
    Connexion &_connexionActive(bool verifier = true);
    void _fermer();
    // Why no connection could be had: the database missing from a server that answered, or
    // a server out of reach.
    std::exception_ptr _echecConnexion() const;
    ParametresConnexion _parametresPour(const QString &hote) const;

    // A transaction that the server rolled back on a deadlock is run again, from its start,
    // up to three more times: its operation id is recorded anew each time, and nothing of
    // the rolled-back attempt stays. Lock-wait time-outs are not run again.
    static constexpr int kEssaisInterblocage = 4;
    // The outermost transaction, with its runs again after a deadlock.
    template <typename Work>
    auto _transactionExterne(Work &work) -> std::invoke_result_t<Work, Connexion &>;
    bool _interblocage() const;
    static void _pauseAvantNouvelEssai(int essai);

    // Tells EtatServeur whether the server was reached by the statement or transaction
    // that just ended (`echec` the failure, none after a success).
    void _constater(std::exception_ptr echec = {});
    // While tables are told missing, looks whether they are back (after a statement that
    // succeeded, so the server answers).
    void _chercherTablesManquantes();
    QueryResult _requete(const QString &sql, const QVariantMap &valeurs);
    void _parcourir(const QString &sql, const QVariantMap &valeurs,
                    const std::function<void(const LigneLue &)> &ligne);

    Connexion &_debutTransaction();
    void _validerTransaction();
    void _annulerTransaction(std::exception_ptr cause);
    // After a COMMIT without answer: whether `operation` was stored, read on a new
    // connection once the old one (server id `ancienne`) has ended.
    bool _operationValidee(const QString &operation, unsigned long ancienne);

    QString _motDePasse;
    std::future<Ouverture> _ouverture; // valid while the first connection is being opened
    std::unique_ptr<Connexion> _connexion;
    bool _connecte = false;
    int _codeOuverture = 0; // of the last connection that failed to open
    QString _hote = QStringLiteral("127.0.0.1");
    ParametresConnexion _parametres;
    int _profondeurTransaction = 0;
    // Set when a joined transaction failed; with the connection's failure count at the
    // start, what keeps a swallowed failure from being committed.
    bool _condamnee = false;
    quint64 _echecsAuDebut = 0;
    quint64 _interblocagesAuDebut = 0;
    QString _operation; // id recorded by the open transaction
};

template <typename Work>
auto DatabaseService::transaction(Work &&work) -> std::invoke_result_t<Work, Connexion &> {
    using Resultat = std::invoke_result_t<Work, Connexion &>;
    if (_profondeurTransaction > 0) {
        try {
            return work(*_connexion);
        } catch (...) {
            _condamnee = true;
            throw;
        }
    }
    try {
        if constexpr (std::is_void_v<Resultat>) {
            _transactionExterne(work);
            _constater();
            return;
        } else {
            Resultat r = _transactionExterne(work);
            _constater();
            return r;
        }
    } catch (...) {
        _constater(std::current_exception());
        throw;
    }
}

template <typename Work>
auto DatabaseService::_transactionExterne(Work &work) -> std::invoke_result_t<Work, Connexion &> {
    using Resultat = std::invoke_result_t<Work, Connexion &>;
    for (int essai = 1;; ++essai) {
        Connexion &cx = _debutTransaction();
        std::optional<std::conditional_t<std::is_void_v<Resultat>, bool, Resultat>> r;
        try {
            if constexpr (std::is_void_v<Resultat>) {
                work(cx);
                r.emplace(true);
            } else {
                r.emplace(work(cx));
            }
        } catch (...) {
            const bool rejouer = _interblocage() && essai < kEssaisInterblocage;
            _annulerTransaction(std::current_exception());
            if (!rejouer)
                throw;
            _pauseAvantNouvelEssai(essai);
            continue;
        }
        // A deadlock that a step caught dooms the commit below; it is run again all the same.
        const bool interblocage = _interblocage();
        try {
            // The COMMIT may replace the connection: `cx` is not used after this point.
            _validerTransaction();
        } catch (const EtapeEchoueeException &) {
            if (!interblocage)
                throw;
            // Told as the deadlock it is, so that the screen can say why nothing was stored.
            if (essai >= kEssaisInterblocage)
                throw DatabaseException(QStringLiteral("Interblocage à chaque essai"), 1213, false);
            _pauseAvantNouvelEssai(essai);
            continue;
        }
        if constexpr (std::is_void_v<Resultat>)
            return;
        else
            return std::move(*r);
    }
}
