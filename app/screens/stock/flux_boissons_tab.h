#pragma once

#include "core/widgets/action_document.h"
#include "flux_boissons_lignes.h"
#include "models/parametres/config_cave.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class FluxBoissonsTableModel;
struct ConfigCave;
class QLabel;
class QPushButton;
class QStackedWidget;
class ParametresService;
class QTableView;
class RapportsService;

// The "Flux boissons" tab of the stock screen: for a period of whole days, what went
// out and came in per category and product, as a table and as a PDF printed, previewed
// or saved. Every change of day or option reloads at once; of several loads or PDF
// builds asked for in a row, only the answer of the latest request is shown.
class FluxBoissonsTab : public QWidget {
    Q_OBJECT
public:
    FluxBoissonsTab(RapportsService &rapports, ParametresService &parametres,
                    QWidget *parent = nullptr);
    ~FluxBoissonsTab() override;

    // The date picker, replaceable so the tab can be driven without it: the chosen day,
    // none when cancelled.
    std::function<std::optional<QDate>(const QDate &courante, bool debut)> choisirDate;
    // Previews, prints and saves the report (its system dialogs are replaceable too).
    ActionDocument &document() const { return *_document; }

    QDate debut() const { return _debut.date(); }
    QDate fin() const { return _fin.date(); }
    OptionsFlux options() const { return _options; }
    const QList<ProduitSortiCategorie> &categories() const { return _categories; }
    bool isLoading() const { return _loading; }
    FluxBoissonsTableModel *modele() const { return _modele; }

    void setPeriode(const QDate &debut, const QDate &fin);
    void setOptions(const OptionsFlux &options);
    // Reads the report again for the day and options shown.
    void _charger();

    // The proposed file name, "flux_boissons_yyyyMMdd_HHmm.pdf" at `maintenant`.
    static QString nomFichierPropose(const QDateTime &maintenant);

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

signals:
    // An answer of the latest load was shown.
    void chargementTermine();
    // The PDF of a request that still held came back and was used.
    void pdfTermine();

private:
    void construireBarre(QWidget *barre);
    void _pickDate(bool debut);
    void basculer(bool OptionsFlux::*option);
    void _imprimerListe();
    void _exporterPdf();
    // The report as it is now, built on a worker; its bytes are dropped when another load
    // was asked for meanwhile.
    DocumentImprimable documentFlux(const ConfigCave &cave);
    void rafraichir();
    // Every heading whole where the window has room, the product column giving way first.
    void majLargeurs();

    RapportsService &_service;
    ParametresService &_parametres;
    QDateTime _debut;
    QDateTime _fin;
    OptionsFlux _options;
    QList<ProduitSortiCategorie> _categories;
    QString _echec; // the last read's failure, empty when it answered
    bool _loading = true;
    quint64 _requeteChargement = 0;
    ActionDocument *_document;

    QPushButton *_chipDebut;
    QPushButton *_chipFin;
    QList<QPair<QPushButton *, bool OptionsFlux::*>> _chipsOptions;
    QPushButton *_exporter;
    QPushButton *_imprimer;
    QStackedWidget *_contenu;
    QLabel *_message;
    QTableView *_table;
    FluxBoissonsTableModel *_modele;
};
