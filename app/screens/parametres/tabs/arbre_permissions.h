#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

// The permission box of the user editor: one row per module of the catalogue with a
// three-state box, its actions folded under it; "Tout cocher" / "Tout décocher" above.
// Read-only for whoever may not change permissions.
class ArbrePermissions : public QWidget {
    Q_OBJECT
public:
    ArbrePermissions(const QList<int> &permissions, QWidget *parent = nullptr);

    const QList<int> &permissions() const { return _permissions; }
    // A role's defaults in place of every box set by hand; the unfolded modules stay.
    void setPermissions(const QList<int> &permissions);
    void setModifiable(bool modifiable);
    const QSet<int> &modulesOuverts() const { return _ouverts; }

    void _toggleModule(int module);
    void _toggleSub(int module, int code);
    void _toggleExpanded(int module);
    // "Tout cocher" or "Tout décocher", as the link reads.
    void basculerTout();

    QCheckBox *caseModule(int module) const { return _casesModules.value(module); }
    QCheckBox *caseSous(int code) const { return _casesSous.value(code); }
    QPushButton *lienTout() const { return _tout; }

private:
    QWidget *ligneModule(int module);
    void maj();

    QList<int> _permissions;
    QSet<int> _ouverts;
    bool _modifiable = true;
    QPushButton *_tout;
    QHash<int, QCheckBox *> _casesModules;
    QHash<int, QCheckBox *> _casesSous;
    QHash<int, QLabel *> _libellesModules;
    QHash<int, QLabel *> _fleches;
    QHash<int, QWidget *> _listesSous;
};
