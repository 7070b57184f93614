#pragma once

#include <QLabel>
#include <QPointer>

class QAbstractItemView;

// The hint an empty table shows in its body, under its column headings, while its model has
// no row ("Aucun produit"). Follows the model the view holds when installed (set it first),
// rows added or removed. A list whose own load failed shows that failure's text instead,
// until its next load answers.
class EtatVide : public QLabel {
    Q_OBJECT
public:
    // Lives as long as the view.
    static EtatVide *installer(QAbstractItemView *vue, const QString &texte);
    // The same for a page's own empty-list label, called each time its list is filled: the
    // label shows `texte` when the load answered with no rows, and `echec` (the failure text
    // of that load's read) when it failed.
    static void afficher(QLabel *libelle, const QString &texte, const QString &echec);

    // Called after each load of the list: its read's failure text, empty when it answered.
    void setEchec(const QString &echec);

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    EtatVide(QAbstractItemView *vue, const QString &texte);
    void suivreModele();
    void majVisibilite();

    QPointer<QAbstractItemView> _vue;
    QString _texte;
    QString _echec;
    QMetaObject::Connection _connexions[4];
};
