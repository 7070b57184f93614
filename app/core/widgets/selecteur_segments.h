#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QButtonGroup;

// A row of joined segments of which at most one is chosen; each stands for a value.
// Choosing the chosen one again changes nothing.
class SelecteurSegments : public QWidget {
    Q_OBJECT
public:
    // Pairs of (value, text shown).
    explicit SelecteurSegments(const QList<QPair<QString, QString>> &segments,
                               QWidget *parent = nullptr);

    // Empty when no segment is chosen.
    QString valeur() const;
    // A value of no segment leaves every segment unchosen.
    void setValeur(const QString &valeur);

signals:
    // The user chose another segment.
    void choisi(const QString &valeur);

private:
    QList<QPair<QString, QString>> _segments;
    QButtonGroup *_groupe;
    int _choisi = -1;
};
