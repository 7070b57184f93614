#pragma once

#include <QPixmap>
#include <QWidget>

// The faint pattern of drink icons laid over every page of the dashboard. It lets the
// pointer through and keeps its drawing cached until its size or the theme changes.
class FiligraneBackground : public QWidget {
    Q_OBJECT
public:
    explicit FiligraneBackground(QWidget *parent = nullptr);

    // The glyph origins the pattern draws for an area, row by row (for tests).
    struct Motif {
        QString icone;
        QPointF origine;
    };
    static QList<Motif> motifs(const QSize &taille);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap _cache;
    bool _cacheSombre = false;
};
