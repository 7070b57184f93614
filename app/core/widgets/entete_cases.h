#pragma once

#include <QHash>
#include <QHeaderView>

// A horizontal table header whose chosen sections carry a box (under their title, which the
// model aligns to the top, or alone when the title is empty), for "tick every row" switches.
class EnteteCases : public QHeaderView {
    Q_OBJECT
public:
    explicit EnteteCases(QWidget *parent = nullptr);

    void setCase(int section, bool cochee);
    bool caseCochee(int section) const { return _cases.value(section); }

signals:
    // The box of `section` was clicked; `cochee` is the value asked for.
    void caseBasculee(int section, bool cochee);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QRect rectCase(const QRect &section, int logicalIndex) const;

    QHash<int, bool> _cases;
};
