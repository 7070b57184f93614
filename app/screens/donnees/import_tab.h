#pragma once

#include "interactions_donnees.h"
#include "models/donnees/import_result.h"

#include <QHash>
#include <QSet>
#include <QWidget>
#include <functional>

class BusyButton;
class ImportService;
class QDialog;

// The import tab: one card per list; the file picked is imported and the outcome shown in
// a dialog with the stored and skipped counts and the first error lines.
class ImportTab : public QWidget {
    Q_OBJECT
public:
    ImportTab(ImportService &service, InteractionsDonnees &interactions, QWidget *parent = nullptr);

    BusyButton *bouton(const QString &cle) const { return _boutons.value(cle); }
    void _importer(const QString &cle, const std::function<ImportResult(const QString &)> &action);
    // The outcome dialog (not shown).
    static QDialog *dialogResultat(const ImportResult &r, QWidget *parent);

private:
    ImportService &_service;
    InteractionsDonnees &_interactions;
    QSet<QString> _enCours;
    QHash<QString, BusyButton *> _boutons;
};
