#pragma once

#include <QPlainTextEdit>

// A text field of several lines that grows with its text up to `lignesMax` visible lines,
// then scrolls. Tab moves the focus on.
class ChampTexteLong : public QPlainTextEdit {
    Q_OBJECT
public:
    ChampTexteLong(int lignesMax, const QString &indication, QWidget *parent = nullptr);

private:
    void ajuster();

    int _lignesMax;
};
