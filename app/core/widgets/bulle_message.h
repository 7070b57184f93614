#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;

// The check message of a field that has no room for a line under it (a cell of a table
// row): a small bubble drawn just under the field, over what lies below, until the field
// is edited, hidden or gone.
class BulleMessage : public QObject {
    Q_OBJECT
public:
    explicit BulleMessage(QWidget *champ);
    ~BulleMessage() override;

    // Shows `texte` under the field; an empty text hides the bubble.
    void afficher(const QString &texte);
    QString texte() const;

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void placer();

    QPointer<QWidget> _champ;
    QPointer<QLabel> _bulle;
    QList<QPointer<QWidget>> _suivis;
};
