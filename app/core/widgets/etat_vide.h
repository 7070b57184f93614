#pragma once

#include <QLabel>
#include <QPointer>

class QAbstractItemView;

// The hint an empty table shows in its body, under its column headings, while its model has
// no row ("Aucun produit"). Follows the model the view holds when installed (set it first),
// rows added or removed. A list left empty while the server could not be reached says so
// instead ("Chargement impossible : serveur injoignable."), until its rows are read again.
class EtatVide : public QLabel {
    Q_OBJECT
public:
    // Lives as long as the view.
    static EtatVide *installer(QAbstractItemView *vue, const QString &texte);
    // The same for a page's own empty-list label, called each time its list is filled: the
    // label shows `texte` when the server answered with no rows, and the load failure's text
    // when it could not be reached (also if it is lost while the label shows).
    static void afficher(QLabel *libelle, const QString &texte);

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    EtatVide(QAbstractItemView *vue, const QString &texte);
    void suivreModele();
    void majVisibilite();

    QPointer<QAbstractItemView> _vue;
    QString _texte;
    QMetaObject::Connection _connexions[4];
};
