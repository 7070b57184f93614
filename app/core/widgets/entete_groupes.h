#pragma once

#include <QHeaderView>
#include <QList>
#include <QString>

// A horizontal table header on two lines: runs of sections gathered under a group title
// on the upper line, their own titles on the lower one (the model aligns them to the
// bottom); sections outside any group keep their title over both lines.
class EnteteGroupes : public QHeaderView {
    Q_OBJECT
public:
    struct Groupe {
        int premiere = 0;
        int nombre = 0;
        QString titre;
    };

    explicit EnteteGroupes(QWidget *parent = nullptr);

    void setGroupes(const QList<Groupe> &groupes);
    const QList<Groupe> &groupes() const { return _groupes; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Groupe> _groupes;
};
