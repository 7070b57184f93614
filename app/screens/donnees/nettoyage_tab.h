#pragma once

#include "interactions_donnees.h"
#include "models/donnees/doublon_rapport.h"
#include "models/donnees/table_info.h"

#include <QList>
#include <QSet>
#include <QWidget>

class AuthService;
class NettoyageService;
class QDialog;
class QVBoxLayout;

// The cleaning tab, for the support account only: the duplicates of the five tables the
// legacy import marks, their removal, and the emptying of tables (the service takes its safety
// backup first).
class NettoyageTab : public QWidget {
    Q_OBJECT
public:
    NettoyageTab(NettoyageService &service, AuthService &auth, InteractionsDonnees &interactions,
                 QWidget *parent = nullptr);

    void _analyser();
    void _chargerTables();
    void _nettoyerDoublons(const DoublonRapport &rapport);
    void _viderTable(const DoublonRapport &rapport);
    void _viderSelection();
    void basculerModeVidage(const QString &table);
    void basculerSelection(const QString &nom, bool cochee);
    void toutCocher(bool cocher);

    const QList<DoublonRapport> &rapports() const { return _rapports; }
    const QList<TableInfo> &tables() const { return _tables; }
    const QSet<QString> &selection() const { return _selection; }

    // The dialog that asks for the table's exact name (not shown).
    static QDialog *dialogViderTable(const DoublonRapport &rapport, QWidget *parent);
    // The dialog that lists the tables about to be emptied (not shown).
    static QDialog *dialogViderSelection(const QStringList &noms, QWidget *parent);

private:
    bool estSupport() const;
    void construireCartes();
    void construireTables();
    void snack(const QString &texte, bool erreur);

    NettoyageService &_service;
    AuthService &_auth;
    InteractionsDonnees &_interactions;

    QList<DoublonRapport> _rapports;
    bool _analyseEnCours = true;
    QSet<QString> _modeVidage;
    QSet<QString> _tablesEnCours;
    QList<TableInfo> _tables;
    bool _chargementTables = true;
    QSet<QString> _selection;
    bool _vidageEnCours = false;

    QVBoxLayout *_cartes = nullptr;
    QVBoxLayout *_listeTables = nullptr;
};
