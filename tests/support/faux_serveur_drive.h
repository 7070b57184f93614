#pragma once

#include "core/utils/installation_settings.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A fake OAuth provider and cloud drive on 127.0.0.1, in one server: consent page,
// token endpoint (code with PKCE, refresh), revocation, about, files list, create,
// update, delete and download. It records every request it answers.
class FauxServeurDrive : public QObject {
public:
    struct Requete {
        QByteArray methode;
        QString chemin;
        QString requete;                       // the query, decoded
        QHash<QByteArray, QByteArray> entetes; // lower-case names
        QByteArray corps;
    };
    struct Fichier {
        QString id;
        QString nom;
        QString compte;
        QByteArray contenu;
        bool corbeille = false;
    };

    FauxServeurDrive();

    // Settings pointing every address of the drive here.
    InstallationSettings reglages() const;

    // The account that consents next; its refresh token comes back from the exchange.
    QString emailConsentement = QStringLiteral("boutique@example.com");
    // Refresh tokens the token endpoint accepts, with the account each stands for.
    QHash<QString, QString> jetonsValides;
    QStringList jetonsRevoques;
    // Answer of the consent page: an error to send back instead of a code, or a wrong state.
    QString erreurConsentement;
    bool etatFaux = false;
    bool sansJetonRenouvellement = false;
    // Fails this many downloads, uploads... with the given status while set.
    int statutEnvoi = 0;
    QList<Fichier> fichiers;
    QList<Requete> requetes;

    QList<Requete> requetesVers(const QString &cheminDebut) const;
    QString ajouterFichier(const QString &compte, const QString &nom, const QByteArray &contenu,
                           bool corbeille = false);
    const Fichier *fichier(const QString &id) const;

private:
    void lire(QTcpSocket *s);
    void repondre(QTcpSocket *s, int statut, const QByteArray &corps,
                  const QByteArray &type = "application/json",
                  const QByteArray &entetes = QByteArray());
    void traiter(QTcpSocket *s, const Requete &r);
    QString compteDe(const Requete &r) const;
    static QByteArray contenuMultipart(const Requete &r, QByteArray *meta);

    QTcpServer _serveur;
    QHash<QTcpSocket *, QByteArray> _recus;
    QHash<QString, QString> _codes;      // code -> PKCE challenge
    QHash<QString, QString> _codeCompte; // code -> account
    QHash<QString, QString> _acces;      // access token -> account
    int _suivant = 1;
};
