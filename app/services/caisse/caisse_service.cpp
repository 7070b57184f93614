#include "caisse_service.h"

#include "core/utils/diagnostic.h"
#include "models/base/row_reader.h"
#include "models/caisse/caisse_verrouillee_exception.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/database_service.h"
#include "services/base/refus.h"
#include "services/base/valeurs_saisies.h"

using namespace Qt::StringLiterals;

CaisseService::CaisseService(DatabaseService &db, const AuthService &auth) : _db(db), _auth(auth) {}

QString CaisseService::phraseVerrou(const QVariant &nom) {
    const QString qui = RowReader::text(nom, u"un autre utilisateur"_s);
    return u"Cette caisse est en cours de clôture par "_s + qui + u", veuillez patienter."_s;
}

std::optional<QString> CaisseService::caisseVerrouilleeMessage(std::optional<int> caisseId) {
    if (!caisseId)
        return std::nullopt;
    return Diagnostic::repondre(
        lcCaisse, "CaisseService.caisseVerrouilleeMessage error: ", std::optional<QString>(),
        [&]() -> std::optional<QString> {
            const QueryResult r =
                _db.query(u"SELECT COALESCE(u.nom, 'un autre utilisateur') AS nom "
                          "FROM caisses c LEFT JOIN utilisateurs u ON u.id = c.verrouillee_par "
                          "WHERE c.id = :cid AND c.verrouillee_par IS NOT NULL"_s,
                          {{u"cid"_s, *caisseId}});
            if (r.isEmpty())
                return std::nullopt;
            return phraseVerrou(r.first().value(u"nom"_s));
        });
}

void CaisseService::verifierCaisseLibre(Connexion &cx, std::optional<int> caisseId,
                                        Ecriture ecriture) {
    if (!caisseId)
        return;
    // A shared lock: sales on one register do not queue behind each other, but the
    // closing's conditional update waits for them, and they wait for it; so does a switch-off
    // of the register, which this read then sees.
    const QueryResult r = cx.query(
        u"SELECT nom, actif, verrouillee_par FROM caisses WHERE id = :cid LOCK IN SHARE MODE"_s,
        {{u"cid"_s, *caisseId}});
    if (r.isEmpty())
        return;
    // A switched-off register is on no closing page: money recorded there would be counted
    // by nobody but the cashier.
    if (ecriture == Ecriture::Nouvelle && !RowReader::flag(r.first(), u"actif"_s))
        throw Refus(u"La caisse « %1 » est désactivée : aucune opération ne peut y être "
                    "enregistrée. Demandez à un gérant de la réactiver ou de vous attribuer une "
                    "autre caisse."_s.arg(RowReader::text(r.first(), u"nom"_s)));
    if (RowReader::isNull(r.first(), u"verrouillee_par"_s))
        return;
    const QueryResult nom = cx.query(u"SELECT nom FROM utilisateurs WHERE id = :uid"_s,
                                     {{u"uid"_s, r.first().value(u"verrouillee_par"_s)}});
    throw CaisseVerrouilleeException(
        phraseVerrou(nom.isEmpty() ? QVariant() : nom.first().value(u"nom"_s)));
}

void CaisseService::verifierHorsArret(Connexion &cx, std::optional<int> caisseId,
                                      const QVariant &creeLe, const QString &action,
                                      const QString &objet) {
    if (!caisseId)
        return;
    // A row stored in the very second of a closing opened the next period: only a closing
    // strictly later counted it, as the register's totals read it.
    const QVariantMap p{{u"cid"_s, *caisseId}, {u"quand"_s, creeLe}};
    const QString comptants = u"FROM caisses_arrets WHERE caisse_id = :cid AND statut <> "
                              "'annule' AND created_at > :quand"_s;
    const QueryResult premier = cx.query(
        u"SELECT created_at, agent_texte, "_s + arretDeLAncienLogiciel(u"caisses_arrets"_s) +
            u" AS ancien "_s + comptants + u" ORDER BY created_at, id LIMIT 1 LOCK IN SHARE MODE"_s,
        p);
    if (premier.isEmpty())
        return;
    // A legacy row the old program closed: its closing, or its mark, is never cancelled.
    if (RowReader::flag(premier.first(), u"ancien"_s))
        throw Refus(action + u" impossible : l'ancien logiciel a déjà clôturé "_s + objet +
                    u" (ses arrêts de caisse ont été importés)."_s);
    const int nombre = static_cast<int>(RowReader::integer(
        cx.query(u"SELECT COUNT(*) AS n "_s + comptants + u" LOCK IN SHARE MODE"_s, p).first(),
        u"n"_s));
    const std::optional<QDateTime> quand =
        RowReader::dateTimeOrNone(premier.first(), u"created_at"_s);
    QString arret = u"l'arrêt de caisse"_s;
    if (quand)
        arret += quand->toString(u" 'du' dd/MM/yyyy 'à' HH:mm"_s);
    const QString auteur = RowReader::text(premier.first(), u"agent_texte"_s).trimmed();
    if (!auteur.isEmpty())
        arret += u", fait par "_s + auteur + u","_s;
    throw Refus(action + u" impossible : "_s + arret + u" a déjà compté "_s + objet +
                u". Seul le dernier arrêt d'une caisse peut être annulé : "_s +
                (nombre > 1 ? u"annulez d'abord les %1 arrêts de cette caisse, du plus récent "
                              "jusqu'à celui-ci."_s.arg(nombre)
                            : u"annulez d'abord cet arrêt."_s));
}

Resultat CaisseService::bloquerCaisse(int caisseId) {
    return Diagnostic::repondreRefus(
        lcCaisse,
        "CaisseService.bloquerCaisse error: ", Resultat::echec(u"Erreur lors du verrouillage."_s),
        [](const QString &m) { return Resultat::echec(m); },
        [&] {
            // The wait for the sales under way is bounded below the client's
            // statement limit, so that a long wait ends in an answer from the
            // server rather than a cut connection. Its own transaction, so that a lost
            // answer is settled by the operation record like any other write.
            const QueryResult r = _db.transaction([&](Connexion &cx) {
                const int userId = GardeAcces::exiger(cx, _auth, SousDroit::CaisseArret);
                ValeursSaisies::reference(cx, ValeursSaisies::Reference::Caisse, caisseId);
                return cx.query(u"SET STATEMENT innodb_lock_wait_timeout = 5 FOR "
                                "UPDATE caisses SET verrouillee_par = :uid, verrouillee_depuis = "
                                "NOW() WHERE id = :cid AND verrouillee_par IS NULL"_s,
                                {{u"uid"_s, userId}, {u"cid"_s, caisseId}});
            });
            if (r.affectedRows > 0)
                return Resultat::ok();
            return Resultat::echec(caisseVerrouilleeMessage(caisseId).value_or(
                u"Impossible de bloquer cette caisse."_s));
        });
}

Resultat CaisseService::debloquerCaisse(int caisseId) {
    return Diagnostic::repondreRefus(
        lcCaisse, "CaisseService.debloquerCaisse error: ",
        Resultat::echec(u"Erreur lors du déblocage de la caisse."_s),
        [](const QString &m) { return Resultat::echec(m); },
        [&] {
            _db.transaction([&](Connexion &cx) {
                const int userId = GardeAcces::exiger(cx, _auth, SousDroit::CaisseArret);
                if (cx.query(u"UPDATE caisses SET verrouillee_par = NULL, verrouillee_depuis = "
                             "NULL WHERE id = :cid AND verrouillee_par = :uid"_s,
                             {{u"cid"_s, caisseId}, {u"uid"_s, userId}})
                        .affectedRows == 0)
                    throw Refus(u"Cette caisse n'est pas bloquée à votre nom."_s);
            });
            return Resultat::ok();
        });
}

Resultat CaisseService::forcerDeblocageCaisse(int caisseId) {
    return Diagnostic::repondreRefus(
        lcCaisse, "CaisseService.forcerDeblocageCaisse error: ",
        Resultat::echec(u"Erreur lors du déblocage de la caisse."_s),
        [](const QString &m) { return Resultat::echec(m); },
        [&] {
            _db.transaction([&](Connexion &cx) {
                const int userId = GardeAcces::exiger(cx, _auth, SousDroit::CaisseArret);
                const QueryResult c =
                    cx.query(u"SELECT verrouillee_par FROM caisses WHERE id = :cid FOR UPDATE"_s,
                             {{u"cid"_s, caisseId}});
                if (c.isEmpty())
                    throw Refus(u"Caisse introuvable (n° %1)."_s.arg(caisseId));
                // The role is read from the account itself, not taken from the workstation.
                GardeAcces::exigerAuteurOuGestionnaire(
                    cx, userId, RowReader::intOrNone(c.first(), u"verrouillee_par"_s),
                    u"Seul un gérant ou un administrateur peut lever le blocage posé par un "
                    "autre utilisateur."_s);
                cx.query(u"UPDATE caisses SET verrouillee_par = NULL, verrouillee_depuis = NULL "
                         "WHERE id = :cid"_s,
                         {{u"cid"_s, caisseId}});
            });
            return Resultat::ok();
        });
}
