#pragma once

#include <QEvent>
#include <QLabel>

// A one-line label that cuts its text with an ellipsis to the width it is given, showing the
// whole text as a tooltip when cut.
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
        const QString court =
            fontMetrics().elidedText(_complet, Qt::ElideRight, qMax(0, contentsRect().width()));
        setText(court);
        setToolTip(court == _complet ? QString() : _complet);
    }

    QString _complet;
};
