#pragma once

#include "onglet_config.h"

class QPlainTextEdit;
class SelecteurSegments;

// The settings tab "Impression": the paper format of printed invoices, the activity line
// under the shop's name in their header and the text at their foot.
class ImpressionTicketTab : public OngletConfig {
    Q_OBJECT
public:
    ImpressionTicketTab(const ConfigCave &config, Enregistrement onSave, QWidget *parent = nullptr);

    ConfigCave _buildConfig() const override;

    SelecteurSegments *format() const { return _format; }
    QPlainTextEdit *entete() const { return _entete; }
    QPlainTextEdit *pied() const { return _pied; }

protected:
    QString messageSucces() const override;

private:
    SelecteurSegments *_format;
    QPlainTextEdit *_entete;
    QPlainTextEdit *_pied;
};
