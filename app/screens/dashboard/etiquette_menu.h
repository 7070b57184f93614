#pragma once

#include <QAbstractButton>

// One menu title of the menu bar: white and underlined in gold while its area is shown
// or its drop-down is open, dimmed otherwise. Too little room elides it.
class EtiquetteMenu : public QAbstractButton {
    Q_OBJECT
public:
    explicit EtiquetteMenu(const QString &texte, QWidget *parent = nullptr);

    bool surligne() const { return _surligne; }
    void setSurligne(bool surligne);

    // The room around the title, its size in pixels, and whether a title of several words
    // may take two lines: the bar tightens them before a title would be cut.
    void setDensite(int marge, int pixels, bool deuxLignes = false);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The pointer came over the label.
    void survole();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    bool _surligne = false;
    bool _focusClavier = false;
    int _marge = 9;
    int _pixels = 13;
    bool _deuxLignes = false;
    // The title as drawn: on two lines, its words split where the lines come out closest
    // in length.
    QString texteAffiche() const;
};
