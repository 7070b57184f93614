#pragma once

#include "core/theme/app_theme.h"
#include "core/widgets/action_document.h"
#include "models/caisse/rapport_journalier_data.h"
#include "models/stock/rapport_stock_ligne.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class AuthService;
class CaisseService;
class CarteSection;
struct ConfigCave;
class ParametresService;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class RapportJournalierService;
struct RapportJournalierPdfArgs;

// "Rapport du jour": for one chosen day, read only, the drinks sold, the customers with
// their packaging, the packaging sold on its own, the credits granted, and the stock check
// since the last closing; printed, or saved as a PDF file and opened.
class RapportJournalierTab : public QWidget {
    Q_OBJECT
public:
    RapportJournalierTab(RapportJournalierService &service, CaisseService &caisse,
                         ParametresService &parametres, const AuthService &auth,
                         QWidget *parent = nullptr);

    void _charger();
    void _chargerStock();
    void _choisirDate();
    void setDate(const QDateTime &date);
    void _imprimerPdf();
    // Saves "Rapport_dd-MM-yyyy.pdf" in the reports folder, replacing that day's file, then
    // opens it. The path, or empty when the file could not be written (said on screen).
    QString _exporterPdf();
    // The printout of the report the page holds (it must hold one), with the shop's
    // settings `cave` read for it.
    DocumentImprimable documentPdf(const ConfigCave &cave) const;

    const std::optional<RapportJournalierData> &data() const { return _data; }
    QDateTime date() const { return _date; }
    QPushButton *boutonImprimer() const { return _imprimer; }
    QPushButton *boutonPdf() const { return _pdf; }
    QPushButton *boutonDate() const { return _boutonDate; }
    // The five cards: drinks, customers, packaging sales, credits, stock check.
    QList<CarteSection *> cartes() const { return _cartes; }
    ActionDocument *document() const { return _document; }

    // The date picker and the reports folder; replaceable for the tests.
    std::function<std::optional<QDate>(const QDate &initial)> choisirDate;
    std::function<QString()> dossierRapports;

private:
    void rafraichir();
    // A report is printed whole: a stock check whose read failed is read again first; false,
    // said on screen, while it cannot be.
    bool stockPret();
    void remplirSections();
    RapportJournalierPdfArgs prepPdf(const ConfigCave &cave) const;
    CarteSection *carte(const QString &titre, const QString &icone, CouleurTheme accent,
                        const QString &resume);
    void sectionBoissons();
    void sectionClients();
    void sectionEmballagesVendus();
    void sectionCredits();
    void sectionVerifStock();

    RapportJournalierService &_service;
    CaisseService &_caisseService;
    ParametresService &_parametres;
    const AuthService &_auth;
    QDateTime _date;
    std::optional<RapportJournalierData> _data;
    bool _loading = false;
    QList<RapportStockLigne> _stock;
    // Whether the last read of the stock check answered, and its failure.
    bool _stockLu = true;
    QString _echecStock;
    bool _loadingStock = false;

    QPushButton *_boutonDate;
    QPushButton *_imprimer;
    QPushButton *_pdf;
    QWidget *_barre;
    QStackedWidget *_pile;
    QWidget *_contenuRapport;
    QVBoxLayout *_sections;
    QList<CarteSection *> _cartes;
    ActionDocument *_document;
};
