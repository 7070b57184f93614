#pragma once

#include <QTextDocument>
#include <QWidget>

struct AppTheme;

// A Markdown text drawn in the manual's type: level-3 headings bold in the page's blue,
// paragraphs with generous line spacing. Read only and not selectable; its height follows
// its width.
class VueMarkdown : public QWidget {
    Q_OBJECT
public:
    explicit VueMarkdown(const QString &markdown, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QString texte() const { return _document.toPlainText(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void mettreEnForme(const AppTheme &t);

    mutable QTextDocument _document;
};
