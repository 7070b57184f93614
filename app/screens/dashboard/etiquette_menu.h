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
};
