#pragma once

#include <QWidget>

class QTabBar;

// A page's tab bar, centred across the page. When its tabs do not fit at their usual
// spacing they draw closer together; only when even that does not do the bar scrolls.
class BarreOnglets : public QWidget {
    Q_OBJECT
public:
    explicit BarreOnglets(QWidget *parent = nullptr);

    QTabBar *tabBar() const { return _barre; }
    bool dense() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void setDense(bool dense);
    void ajuster();

    QTabBar *_barre;
};
