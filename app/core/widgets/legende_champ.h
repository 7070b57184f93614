#pragma once

#include <QLabel>

// The small muted caption above a field of a form band.
class LegendeChamp : public QLabel {
    Q_OBJECT
public:
    explicit LegendeChamp(const QString &texte, QWidget *parent = nullptr);
};
