#pragma once

#include <QString>

// One section of the user manual: its title and its body in Markdown.
struct ManuelSection {
    QString titre;
    QString contenu;
};
