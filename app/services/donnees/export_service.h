#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class AuthService;
class DatabaseService;

// The CSV exports of the data page: customers with their purchases, suppliers, products,
// the sales of a period and the cash closings, each read in one query and written whole
// into the exports folder. Each answers the written file's path, or none on any failure.
// Exporting needs the export right of the signed-in user's account as stored at that moment.
class ExportService {
public:
    ExportService(DatabaseService &db, const AuthService &auth, const QString &dossier = QString());

    std::optional<QString> exporterClients();
    std::optional<QString> exporterFournisseurs();
    std::optional<QString> exporterStock();
    // Whole days from `debut`'s to `fin`'s; none for `debut` is 1 January 2000, none for
    // `fin` is tomorrow.
    std::optional<QString> exporterVentes(const std::optional<QDateTime> &debut,
                                          const std::optional<QDateTime> &fin);
    std::optional<QString> exporterArretsCaisse();

    const QString &dossier() const { return _dossier; }
    // Why the last export failed, when the user may be told (a refusal, a server out of
    // reach, the folder or the disk the file could not be written to); empty after a success
    // or another failure.
    const QString &dernierEchec() const { return _dernierEchec; }

    // The value rules of the exported columns.
    static QString _vTexte(const QVariant &valeur);
    static QString _vNombre(const QVariant &valeur);
    static QString _vDate(const QVariant &valeur);
    static QString _vFlag(const QVariant &valeur);

private:
    // False, with the reason in dernierEchec(), when the user may not export.
    bool autorise();
    // Runs a read of the export: its answer, or `echec` with what the user may be told kept in
    // dernierEchec().
    template <typename T, typename Work> T lire(const char *prefixe, T echec, Work &&work);
    std::optional<QString> _ecrire(const QString &nom, const QList<QStringList> &lignes);

    DatabaseService &_db;
    const AuthService &_auth;
    QString _dossier;
    QString _dernierEchec;
};
