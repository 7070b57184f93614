#pragma once

#include "core/theme/app_theme.h"

#include <QTableWidget>
#include <optional>

class QToolButton;

// A read-only list of records in rows (the register's deposits and expenses): fixed heading,
// alternate shading, no selection, and a last column of small row actions.
class TableListe : public QTableWidget {
    Q_OBJECT
public:
    // `alignements` gives each column's alignment, heading included.
    TableListe(const QStringList &entetes, const QList<Qt::Alignment> &alignements,
               QWidget *parent = nullptr);

    // Replaces the columns (the action column's included), each heading aligned like its values.
    void setColonnes(const QStringList &entetes, const QList<Qt::Alignment> &alignements);
    // Replaces the rows; each row is its cell texts, without the action column.
    void remplir(const QList<QStringList> &lignes);
    // The cell's text in bold and, when given, in that colour (set again on a switch of theme).
    void accentuer(int ligne, int colonne, const std::optional<CouleurTheme> &couleur = {});
    // Small icon buttons in the row's last column.
    void setActions(int ligne, const QList<QToolButton *> &boutons);
    // Base widths of the columns (the action column's included). A column whose texts need
    // more takes it first from the room to spare; what is left grows the columns in proportion
    // to their bases. None shrinks below its base, the table then scrolling sideways.
    void setLargeurs(const QList<int> &largeurs);
    // An icon button for setActions.
    static QToolButton *boutonAction(const QString &icone, const QString &infobulle,
                                     const QColor &couleur, const QString &nom);
    static QToolButton *boutonAction(const QString &icone, const QString &infobulle,
                                     const CouleurTheme &couleur, const QString &nom);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void appliquerLargeurs();
    int besoin(int colonne) const;

    QList<Qt::Alignment> _alignements;
    QList<int> _largeurs;
};
