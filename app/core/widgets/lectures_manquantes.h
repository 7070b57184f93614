#pragma once

#include <QLabel>
#include <QList>
#include <QString>
#include <utility>

// The reads a page cannot save without (packaging types, the shop's settings), said in red
// while one of them failed: each as "<titre> : <its failure>", then what waits for them
// ("Aucune vente n'est enregistrée avant leur lecture."). Hidden once they all answered.
class LecturesManquantes : public QLabel {
    Q_OBJECT
public:
    // A read's title ("Types d'emballage non lus") and the failure of its last attempt, empty
    // when it answered.
    using Lecture = std::pair<QString, QString>;

    explicit LecturesManquantes(const QString &suite = QString(), QWidget *parent = nullptr);

    // After each attempt of the reads, in the order they are told.
    void setLectures(const QList<Lecture> &lectures);
    bool manquantes() const { return _manquantes; }
    // What to tell once the reads were tried again at a save, which waits for the next gesture
    // either way: what still fails (an error), or `lues` ("… lus : vérifiez …, puis validez.").
    std::pair<QString, bool> apresRelecture(const QString &lues) const {
        return _manquantes ? std::pair(text(), true) : std::pair(lues, false);
    }

private:
    QString _suite;
    bool _manquantes = false;
};
