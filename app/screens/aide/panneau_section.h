#pragma once

#include "manuel_section.h"

#include <QFrame>

class QAbstractButton;
class VueMarkdown;

// A manual section as a panel that opens on its body and closes again.
class PanneauSection : public QFrame {
    Q_OBJECT
public:
    explicit PanneauSection(const ManuelSection &section, QWidget *parent = nullptr);

    void setOuvert(bool ouvert);
    bool estOuvert() const;
    QString titre() const { return _section.titre; }
    QAbstractButton *entete() const { return _entete; }

private:
    ManuelSection _section;
    QAbstractButton *_entete;
    VueMarkdown *_corps;
};
