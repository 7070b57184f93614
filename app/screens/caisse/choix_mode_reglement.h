#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>
#include <optional>

class ParametresService;
class QComboBox;
class QLabel;

// The payment mode of a till form (a bank deposit, an expense): the modes the shop's settings
// switch on, as last read. Until a read of the settings succeeds, the list gives way to the
// read's failure, said in place, and the form records nothing (lu() is false): a failed read is
// no "every mode is on".
class ChoixModeReglement : public QWidget {
    Q_OBJECT
public:
    using Mode = QPair<QString, QString>; // key, label

    // `modes`: every mode the form knows, in the order offered. `garde`: a mode still offered
    // when switched off (the one a corrected row was recorded in).
    ChoixModeReglement(const QList<Mode> &modes, const QString &mode,
                       const std::optional<QString> &garde = std::nullopt,
                       QWidget *parent = nullptr);

    // Reads the settings (again); answers whether they are read. A mode switched off since is
    // replaced by cash, unless it is the kept one.
    bool lire(ParametresService &parametres);
    bool lu() const { return _lu; }
    // At a save: true once the settings are read. Otherwise reads them again and tells the
    // user, over `dialogue`, the failure or to check the mode now offered: the save waits for
    // the next gesture either way.
    bool pretAEnregistrer(QWidget *dialogue, ParametresService &parametres);
    QString mode() const { return _mode; }
    // Why the settings are unread, empty once read.
    QString echecLecture() const { return _echecLecture; }

    QComboBox *combo() const { return _combo; }
    QLabel *echec() const { return _echec; }

private:
    void remplir(const QList<QString> &actifs);

    QList<Mode> _modes;
    QString _mode;
    std::optional<QString> _garde;
    bool _lu = false;
    QString _echecLecture;
    QComboBox *_combo;
    QLabel *_echec;
};
