#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class DatabaseService;

// The CSV exports of the data page: customers with their purchases, suppliers, products,
// the sales of a period and the cash closings, each read in one query and written whole
// into the exports folder. Each answers the written file's path, or none on any failure.
class ExportService {
public:
    explicit ExportService(DatabaseService &db, const QString &dossier = QString());

    std::optional<QString> exporterClients();
    std::optional<QString> exporterFournisseurs();
    std::optional<QString> exporterStock();
    // Whole days from `debut`'s to `fin`'s; none for `debut` is 1 January 2000, none for
    // `fin` is tomorrow.
    std::optional<QString> exporterVentes(const std::optional<QDateTime> &debut,
                                          const std::optional<QDateTime> &fin);
    std::optional<QString> exporterArretsCaisse();

    const QString &dossier() const { return _dossier; }

    // The value rules of the exported columns.
    static QString _vTexte(const QVariant &valeur);
    static QString _vNombre(const QVariant &valeur);
    static QString _vDate(const QVariant &valeur);
    static QString _vFlag(const QVariant &valeur);

private:
    std::optional<QString> _ecrire(const QString &nom, const QList<QStringList> &lignes);

    DatabaseService &_db;
    QString _dossier;
};
