#pragma once

#include "interactions_donnees.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>

class BusyButton;
class ChoixIntervalle;
class ExportService;

// The CSV export tab: one card per list, the sales card with its range chips; each export
// reports the written file or its failure in a message bar.
class ExportTab : public QWidget {
    Q_OBJECT
public:
    ExportTab(ExportService &service, InteractionsDonnees &interactions, QWidget *parent = nullptr);

    // The sales range of a chip key at `maintenant`: (debut, fin), none for open ends.
    static std::pair<std::optional<QDateTime>, std::optional<QDateTime>>
    _plageVentes(const QString &cle, const QDateTime &maintenant);

    const QString &plage() const { return _plage; }
    void setPlage(const QString &cle);
    BusyButton *bouton(const QString &cle) const { return _boutons.value(cle); }
    void _exporter(const QString &cle, const std::function<std::optional<QString>()> &action);

private:
    ExportService &_service;
    InteractionsDonnees &_interactions;
    QSet<QString> _enCours;
    QString _plage = QStringLiteral("mois");
    QHash<QString, BusyButton *> _boutons;
    QList<ChoixIntervalle *> _chips;
};
