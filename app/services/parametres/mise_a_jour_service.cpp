/*
 * Checks a remote JSON version document over https. `verifier` validates the address, starts one
 * GET and starts the single-shot timer alongside it. A timeout aborts the reply, which then
 * finishes with an error. `repondu` stops the timer, clears `_reponse` and emits `termine` with
 * the parsed announcement or `echoue`. `lireDocument` decodes the body by its declared charset,
 * parses it and keeps the download link only on the same https host.
 */
#include "mise_a_jour_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

Q_LOGGING_CATEGORY(lcMiseAJour, "korvanel.miseajour")

namespace {

// A part that does not parse as an integer, such as "3b", counts as 0.
qint64 partieVersion(const QString &partie) {
    bool ok = false;
    const qint64 n = partie.toLongLong(&ok);
    return ok ? n : 0;
}

// The character set a Content-Type header declares; empty when it declares none.
QByteArray jeuDeCaracteres(const QByteArray &typeContenu) {
    for (const QByteArray &param : typeContenu.split(';')) {
        const QByteArray p = param.trimmed();
        // The parameter name matches in any case, and its quotes are removed: `application/json;
        // Charset="utf-8"` gives `utf-8`.
        if (p.toLower().startsWith("charset="))
            return p.mid(8).trimmed().replace('"', "");
    }
    return {};
}

} // namespace

MiseAJourService::MiseAJourService(const QUrl &adresse, int delaiMs, QObject *parent)
    : QObject(parent), _adresse(adresse), _reseau(new QNetworkAccessManager(this)) {
    _delai.setSingleShot(true);
    _delai.setInterval(delaiMs);
    // Aborting makes the reply emit finished, so `repondu` still runs and reports the timeout as
    // `echoue`.
    connect(&_delai, &QTimer::timeout, this, [this] {
        if (_reponse)
            _reponse->abort();
    });
}

void MiseAJourService::verifier() {
    if (enCours())
        return;
    // Over https only: the answer says what to download, so nobody on the way may give it.
    if (!_adresse.isValid() || _adresse.host().isEmpty() || _adresse.scheme() != u"https") {
        qCWarning(lcMiseAJour) << "Adresse de vérification des mises à jour absente, invalide ou "
                                  "non https (update_check_url).";
        // Queued through the event loop, so `echoue` never fires before `verifier` has returned to
        // its caller.
        QTimer::singleShot(0, this, &MiseAJourService::echoue);
        return;
    }
    QNetworkRequest requete(_adresse);
    // Bypasses any cache, so an older copy of the document is never answered.
    requete.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    _reponse = _reseau->get(requete);
    connect(_reponse, &QNetworkReply::finished, this, &MiseAJourService::repondu);
    _delai.start();
}

void MiseAJourService::repondu() {
    _delai.stop();
    QNetworkReply *reponse = _reponse;
    // `_reponse` is cleared before any signal, so `enCours` is already false and a slot may start
    // a new check. deleteLater keeps the reply readable until control returns to the event loop.
    _reponse = nullptr;
    reponse->deleteLater();
    const int statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Any status other than 200, a redirect included, fails the check.
    if (reponse->error() != QNetworkReply::NoError || statut != 200) {
        qCInfo(lcMiseAJour) << "Vérification échouée :" << statut << reponse->errorString();
        emit echoue();
        return;
    }
    const std::optional<AnnonceVersion> annonce =
        lireDocument(reponse->readAll(),
                     reponse->header(QNetworkRequest::ContentTypeHeader).toByteArray(), _adresse);
    if (annonce)
        emit termine(*annonce);
    else
        emit echoue();
}

bool MiseAJourService::versionPlusRecente(const QString &distante, const QString &installee) {
    const QStringList d = distante.split(u'.');
    const QStringList i = installee.split(u'.');
    // Missing parts count as 0. "1.10" against "1.9.5" compares 1 = 1, then 10 > 9, so it is
    // newer. "2.0" against "2" is equal, so it is not newer.
    for (qsizetype n = 0; n < qMax(d.size(), i.size()); ++n) {
        const qint64 a = n < d.size() ? partieVersion(d.at(n)) : 0;
        const qint64 b = n < i.size() ? partieVersion(i.at(n)) : 0;
        if (a != b)
            return a > b;
    }
    return false;
}

std::optional<AnnonceVersion> MiseAJourService::lireDocument(const QByteArray &corps,
                                                             const QByteArray &typeContenu,
                                                             const QUrl &adresse) {
    QByteArray utf8 = corps;
    const QByteArray jeu = jeuDeCaracteres(typeContenu);
    // With no charset declared, the body goes to the JSON parser as it is. An unknown charset or a
    // decoding error rejects the document.
    if (!jeu.isEmpty()) {
        QStringDecoder decodeur(jeu.constData());
        if (!decodeur.isValid())
            return std::nullopt;
        const QString texte = decodeur(corps);
        if (decodeur.hasError())
            return std::nullopt;
        utf8 = texte.toUtf8();
    }
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue produit = doc.object().value(u"korvanel");
    if (!produit.isObject())
        return std::nullopt;
    const QJsonObject entree = produit.toObject();
    const QJsonValue version = entree.value(u"version");
    const QJsonValue url = entree.value(u"url");
    // The version must be a string. The url may be absent, null or a string, and any other type
    // rejects the whole document.
    if (!version.isString() || !(url.isUndefined() || url.isNull() || url.isString()))
        return std::nullopt;
    AnnonceVersion annonce{version.toString(), std::nullopt};
    // A download is offered only from the maker's own server, over https.
    const QUrl lien(url.toString(), QUrl::StrictMode);
    // A different host or a non-https link still announces the version, only without
    // `urlTelechargement`.
    if (url.isString() && lien.isValid() && lien.scheme() == u"https" &&
        lien.host().compare(adresse.host(), Qt::CaseInsensitive) == 0)
        annonce.urlTelechargement = lien;
    return annonce;
}
