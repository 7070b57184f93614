/*
 * Keeps one process-wide state of the database server: whether its last statement reached it, and
 * which tables or database it reported missing. The reachable flag is an atomic swapped by
 * basculer, and the missing names sit behind the mutex. Each signaler emits etatChange only when
 * something actually changed. It emits after the lock is released, so a slot that reads back
 * through the getters does not block on the same mutex.
 */
#include "etat_serveur.h"

EtatServeur &EtatServeur::instance() {
    // The function-local static is built once, on the first call, even when several threads make
    // that first call at once.
    static EtatServeur etat;
    return etat;
}

void EtatServeur::signalerInjoignable() {
    basculer(true);
}

void EtatServeur::signalerReponse() {
    basculer(false);
}

void EtatServeur::basculer(bool injoignable) {
    // exchange stores the new value and returns the old one in a single step. When two threads
    // report the same change, only one of them sees a difference and emits.
    if (_injoignable.exchange(injoignable) != injoignable) {
        emit changement(injoignable);
        emit etatChange();
    }
}

void EtatServeur::signalerTableManquante(const QString &table) {
    // A missing table is itself an answer from the server, so the server counts as reached.
    basculer(false);
    {
        QMutexLocker garde(&_verrou);
        // Names are compared without case, so "Ventes" and "ventes" count as one table and the
        // second report emits nothing.
        if (_tablesManquantes.contains(table, Qt::CaseInsensitive))
            return;
        _tablesManquantes.append(table);
    }
    emit etatChange();
}

void EtatServeur::signalerBaseManquante(const QString &base) {
    basculer(false);
    {
        QMutexLocker garde(&_verrou);
        // Reporting the same database again changes nothing and emits nothing.
        if (_baseManquante == base)
            return;
        _baseManquante = base;
    }
    emit etatChange();
}

void EtatServeur::signalerBaseOuverte() {
    {
        QMutexLocker garde(&_verrou);
        if (!_baseManquante)
            return;
        _baseManquante.reset();
    }
    emit etatChange();
}

void EtatServeur::retrouverTables(const QStringList &presentes) {
    {
        QMutexLocker garde(&_verrou);
        const qsizetype avant = _tablesManquantes.size();
        _tablesManquantes.removeIf(
            [&](const QString &t) { return presentes.contains(t, Qt::CaseInsensitive); });
        if (_tablesManquantes.size() == avant)
            return;
    }
    emit etatChange();
}

QStringList EtatServeur::tablesManquantes() const {
    QMutexLocker garde(&_verrou);
    return _tablesManquantes;
}

std::optional<QString> EtatServeur::baseManquante() const {
    QMutexLocker garde(&_verrou);
    return _baseManquante;
}

bool EtatServeur::incomplete() const {
    QMutexLocker garde(&_verrou);
    return _baseManquante || !_tablesManquantes.isEmpty();
}

QString EtatServeur::texteBandeau() const {
    // A lost server outranks anything missing. injoignable reads the atomic, so it is tested
    // before the lock is taken.
    if (injoignable())
        return texteBandeauInjoignable();
    QMutexLocker garde(&_verrou);
    if (_baseManquante)
        return texteBaseManquante(*_baseManquante);
    if (_tablesManquantes.size() == 1)
        return texteTableManquante(_tablesManquantes.first());
    // Several tables are each quoted and joined, e.g. "les tables « a », « b » manquent."
    if (_tablesManquantes.size() > 1) {
        QStringList noms;
        for (const QString &t : _tablesManquantes)
            noms << QStringLiteral("« %1 »").arg(t);
        return QStringLiteral("Base de données incomplète : les tables %1 manquent.")
            .arg(noms.join(QStringLiteral(", ")));
    }
    return QString();
}

QString EtatServeur::texteTableManquante(const QString &table) {
    if (table.isEmpty())
        return QStringLiteral("Base de données incomplète : une table manque.");
    return QStringLiteral("Base de données incomplète : la table « %1 » manque.").arg(table);
}

QString EtatServeur::texteBaseManquante(const QString &base) {
    if (base.isEmpty())
        return QStringLiteral("Base de données absente : la base du programme manque sur le "
                              "serveur.");
    return QStringLiteral("Base de données absente : la base « %1 » manque sur le serveur.")
        .arg(base);
}

QString EtatServeur::texteBandeauInjoignable() {
    return QStringLiteral("Serveur de base de données injoignable — les données affichées "
                          "peuvent être incomplètes.");
}

QString EtatServeur::texteChargementImpossible() {
    return QStringLiteral("Chargement impossible : serveur injoignable.");
}
