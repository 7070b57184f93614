#pragma once

#include <QDateTime>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;

// The menu bar's clock: local time as "HH:mm:ss" in seven-segment digits, renewed each
// second while it is on screen. Only the clock repaints on each tick.
class Horloge : public QWidget {
    Q_OBJECT
public:
    using Source = std::function<QDateTime()>;

    explicit Horloge(QWidget *parent = nullptr);

    // Where the time comes from; the system clock by default, tests give their own.
    void setSource(Source source);
    const QDateTime &maintenant() const { return _maintenant; }
    QString texte() const;
    bool actif() const { return _timer.isActive(); }

    // The seven-segment family, loaded once; empty when the font is not installed.
    static QString familleSeptSegments();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void _tic();

    Source _source;
    QDateTime _maintenant;
    QTimer _timer;
    QLabel *_texte;
};
