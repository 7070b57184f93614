#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// What the maker's version document announces.
struct AnnonceVersion {
    QString version;
    // Set only for an https address on the host that published the document.
    std::optional<QUrl> urlTelechargement;
};

// Asks the maker's web server, on demand, which version of the program is the newest.
class MiseAJourService : public QObject {
    Q_OBJECT
public:
    static constexpr int kDelaiMs = 6000;

    // `adresse` is the version document's address, https only (any other fails the check);
    // the whole answer must arrive within `delaiMs`.
    explicit MiseAJourService(const QUrl &adresse, int delaiMs = kDelaiMs,
                              QObject *parent = nullptr);

    // Starts one check, unless one is running; `termine` or `echoue` follows.
    void verifier();
    bool enCours() const { return !_reponse.isNull(); }

    // Dot-separated numbers compared part by part; a part that is not a number, or a
    // missing one, counts as 0. An equal version is not newer.
    static bool versionPlusRecente(const QString &distante, const QString &installee);
    // Reads the version document; none when it is malformed. The download address is
    // kept only when it is https on `adresse`'s host.
    static std::optional<AnnonceVersion>
    lireDocument(const QByteArray &corps, const QByteArray &typeContenu, const QUrl &adresse);

signals:
    void termine(const AnnonceVersion &annonce);
    void echoue();

private:
    void repondu();

    QUrl _adresse;
    QNetworkAccessManager *_reseau;
    QPointer<QNetworkReply> _reponse;
    QTimer _delai;
};
