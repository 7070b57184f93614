#pragma once

#include <QEvent>
#include <QLabel>

// A one-line label that cuts its text with an ellipsis to the width it is given, showing the
// whole text as a tooltip when cut. With a smallest size set, it first draws its text smaller,
// down to that size, before cutting it (amounts read whole on narrow cards).
class LabelElide : public QLabel {
public:
    explicit LabelElide(QWidget *parent = nullptr) : QLabel(parent) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    const QString &complet() const { return _complet; }
    void setComplet(const QString &texte) {
        _complet = texte;
        elider();
    }
    // The label's own font, and the smallest point size it may shrink to.
    void setPolice(const QFont &police, qreal tailleMin) {
        _police = police;
        _tailleMin = tailleMin;
        elider();
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QLabel::resizeEvent(event);
        elider();
    }
    void changeEvent(QEvent *event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            elider();
    }

private:
    void elider() {
        if (_tailleMin > 0 && !_ajustement) {
            QFont f = _police;
            const int largeur = qMax(0, contentsRect().width());
            while (f.pointSizeF() - 0.5 >= _tailleMin &&
                   QFontMetrics(f).horizontalAdvance(_complet) > largeur)
                f.setPointSizeF(f.pointSizeF() - 0.5);
            if (f != font()) {
                _ajustement = true; // setFont comes back through changeEvent
                setFont(f);
                _ajustement = false;
            }
        }
        const QString court =
            fontMetrics().elidedText(_complet, Qt::ElideRight, qMax(0, contentsRect().width()));
        setText(court);
        setToolTip(court == _complet ? QString() : _complet);
    }

    QString _complet;
    QFont _police;
    qreal _tailleMin = 0;
    bool _ajustement = false;
};
