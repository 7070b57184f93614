/*
 * Supplies the user manual as a list of titled Markdown sections. All section texts are fixed
 * Markdown constants; only the first one is filled in, with the installation's premierLogin and
 * either the fallback password or a hint to ask an administrator, both escaped so their characters
 * stay literal. sectionsPour decides from the role whether the password may appear and hands over
 * to sections, which builds the nine sections in their fixed order.
 */
#include "manuel_data.h"

#include "core/utils/installation_settings.h"

namespace {

// The identifier and password are installation settings: Markdown marks in them must
// stay plain characters.
QString echapper(const QString &texte) {
    // Puts a backslash before each character of the set and copies every other one unchanged:
    // "a_b*" becomes "a\_b\*", and a backslash becomes two.
    QString sortie;
    for (const QChar c : texte) {
        if (QStringLiteral("\\`*_[]<>#|~").contains(c))
            sortie += u'\\';
        sortie += c;
    }
    return sortie;
}

// Raw literal, so quotes and backslashes need no escaping; the %1 placeholder already sits between
// bold marks in the text, while %2 gets its emphasis from sections, since the password and the
// hint are emphasised differently.
const char *const kPriseEnMain = R"md(### Première connexion

Identifiants initiaux : **%1** / %2. Un changement de mot de passe
est imposé dès la première connexion.

Le nouveau mot de passe est saisi deux fois ; tant qu'il n'est pas
enregistré, le programme ne va pas plus loin. Créez ensuite un compte
par personne dans *Paramètres → Utilisateurs* : chacun se connecte avec
son propre identifiant.

Après plusieurs essais manqués, un compte est verrouillé quelques
minutes avant de pouvoir se connecter de nouveau.

### Les rôles

**Admin** a un accès complet. **Gérant**, **Caissier** et **Comptable**
reçoivent chacun des droits adaptés à leur travail.

Les droits de chaque rôle se règlent écran par écran et action par
action dans *Paramètres → Utilisateurs*. Un écran refusé affiche
« Accès restreint », une action refusée n'est pas proposée.)md";

// The sales screens, one ### heading each; like the constants below, it has no placeholders and is
// never passed through arg, so any '%' in it would stay as written.
const char *const kVente = R"md(### Vendre

*Gestion de Vente → Vendre* enregistre une vente au comptoir pour un
client de passage. Ajoutez les boissons, ajustez les quantités, puis
encaissez ; un produit dont le stock ne suffit pas est refusé, sauf
s'il est autorisé à la vente en négatif.

La remise, la consigne des emballages et la répartition du paiement
entre les modes de paiement se règlent en bas de l'écran. Le reçu
s'affiche en aperçu ou part directement à l'imprimante.

### Vendre en ligne

La vente aux comptes Affinité (partenaires). Pour chaque emballage
livré, indiquez s'il est repris sur place ou laissé au partenaire :
les emballages laissés s'ajoutent à ceux qu'il détient.

La vente se règle au comptant ou en compte ; ce qui reste dû s'inscrit
au solde du partenaire.

### Compte Client

La liste des clients en compte avec leur solde, leur consigne et les
emballages qu'ils détiennent. Un client se crée, se modifie et se
recherche ici ; la liste s'imprime en PDF.

### Compte Affinité

Les comptes des partenaires, sur le même principe : solde, consigne
et emballages détenus par chacun.

### Retour de boissons

Un client rapporte des boissons : elles reviennent en stock et le
remboursement se répartit entre les modes de paiement.

### Journal des retours

La liste des retours, filtrée par statut. Le journal s'ouvre dans une
fenêtre flottante que l'on garde à portée de main pendant le travail ;
un retour peut y être annulé. Un retour remboursé en caisse ne s'annule
plus une fois compté par un arrêt de caisse, tant que cet arrêt n'est
pas annulé.

### Versement client

Un client règle tout ou partie de son solde. Le même écran rembourse
la consigne et enregistre les emballages rendus.

### Versement Affinité

La même opération pour un partenaire ; le crédit qu'il détient peut
aussi lui être remboursé, jamais au-delà du crédit enregistré.

### Historique des versements

Les versements des clients et des partenaires, réunis sur une période,
imprimables ; un versement peut y être annulé, tant que le magasin a
encore les emballages vides qu'il avait repris. Un versement compté par
un arrêt de caisse ne s'annule plus, tant que cet arrêt n'est pas
annulé.

### Gestion des dépenses caisse

Les dépenses payées avec l'argent de la caisse (fournitures,
transport...). Elles sont déduites du total attendu à l'arrêt de
caisse.

### Historique de vente

Retrouvez une vente par période ou par client, réimprimez son reçu ou
annulez-la. Une vente comptée par un arrêt de caisse ne s'annule plus,
tant que cet arrêt n'est pas annulé ; ni une vente dont la consigne a
été remboursée depuis au client.

### Historique des mouvements client

Toutes les opérations d'un client sur une période : ventes,
versements, emballages livrés et rendus.

### Performance des clients

Le classement des clients selon leur chiffre d'affaires sur une
période, imprimable en PDF.

### Vente d'emballages

La vente d'emballages seuls (casiers, bouteilles, palettes), avec ses
propres modes de paiement et sa facture PDF ; ces ventes ont leur
propre historique.

### États de vente

Les états de vente d'une période, ventilés par mode de paiement : par
produit, par client, les créances et les emballages dus.)md";

// The supplier screens: accounts, purchase orders, received orders and payments to suppliers.
const char *const kFournisseur = R"md(### Compte Fournisseur

La fiche de chaque fournisseur avec le solde que la cave lui doit, ses
transactions, les emballages qu'il détient et les versements qui lui
sont faits.

### Faire un bon de commande

Préparez une commande à passer, ni reçue ni payée. Le bon s'imprime
en PDF pour le fournisseur ; la marchandise sera reçue plus tard.

### Enregistrer une commande

La réception directe d'une livraison : le stock des boissons est mis à
jour, les emballages reçus sont tracés et, si la commande n'est pas
entièrement payée, le reste s'inscrit à la dette envers le
fournisseur.

### Historique des commandes

La liste des commandes avec leur statut ; une commande en attente
peut y être reçue ou annulée.

### Historique des Versements

La liste des versements faits aux fournisseurs.)md";

// The stock screens, including how a count taken during sales is set against the stock at the
// moment it is saved.
const char *const kStock = R"md(### Stock

La liste des boissons par catégorie, avec le stock actuel et le stock
minimum. Un nouveau produit se crée depuis cet écran et la liste
s'imprime en PDF.

### Retrait de produit défectueux

Sortez du stock les bouteilles cassées ou abîmées, avec un motif.
Chaque retrait s'inscrit au *Stock → Journal des retraits*.

### Inventaire

Comptez le stock réel, même pendant que le comptoir vend : l'écart
d'une ligne est pris contre le stock du programme au moment où son
comptage est enregistré. À la clôture, chaque écart corrige le stock
du moment, si bien que les ventes faites après le comptage restent
comptées.

### Mouvements

Le journal brut des mouvements de stock : entrées, sorties, ventes,
retours, corrections et transferts, avec le stock avant et après.

### Compte Emballage

Le décompte des emballages propres à la cave (casiers, bouteilles,
palettes). Il a son inventaire à lui, séparé de celui des boissons.

### Flux boissons

Les entrées et sorties de chaque boisson sur une période. L'option
des transferts et réceptions y ajoute les bons (les bons annulés sont
exclus) ; cette vue ne montre aucun montant.)md";

// Transfers between installations, the depots and the numbered slips with their four prefixes.
const char *const kTransferts = R"md(### Principe

Les transferts déplacent des boissons ou des emballages vides entre
installations qui ne communiquent pas entre elles : le seul lien est
le bon imprimé qui accompagne la marchandise.

### Dépôts

Les lieux d'où vient et où va la marchandise (nom, ville,
responsable, téléphone). Un dépôt ne se supprime jamais : il se
désactive.

### Transfert de produits

La sortie de boissons vers un dépôt. Une quantité supérieure au stock
est refusée ; la sortie apparaît dans les mouvements comme un
*Transfert*.

### Transfert d'emballages vides

La sortie d'emballages vides vers un dépôt.

### Réception de produits / d'emballages vides

L'entrée de marchandise venue d'une autre installation. Saisissez le
numéro du bon de l'expéditeur (par exemple « TP-000012 ») pour garder
le lien entre les deux.

### Bons

Chaque opération produit un bon numéroté, imprimé au format des
factures. Préfixes : **TP** transfert de produits, **TE** transfert
d'emballages, **RP** réception de produits, **RE** réception
d'emballages.

### Historiques et annulation

Les historiques réimpriment un bon ou l'annulent. Une réception dont
les boissons ont déjà été vendues ne peut plus être annulée.

### Droits

Chaque action (dépôts, transferts, réceptions, historiques) a son
propre droit dans *Paramètres → Utilisateurs*.)md";

// Till closing, the daily report and bank deposits, with the rule that only the latest closing of
// a till can be cancelled.
const char *const kCaisse = R"md(### Arrêt de caisse

Chaque caisse se clôture à part : comptez l'argent par mode de
paiement, le programme le compare au total attendu et note les
écarts. L'arrêt s'imprime en PDF ; l'onglet Historique liste les
arrêts passés. Seul le dernier arrêt d'une caisse s'annule : une vente,
un versement, un retour ou une dépense qu'un arrêt a comptés ne
s'annulent qu'après l'annulation des arrêts de la caisse, du plus
récent jusqu'à celui-là.

### Rapport du jour

Le rapport de la journée : boissons vendues, clients avec leurs
emballages, ventes d'emballages, modes de paiement, crédits accordés
et contrôle du stock depuis le dernier arrêt. Il s'imprime ou
s'enregistre en PDF.

### Versement bancaire

Le dépôt à la banque d'espèces prises dans la caisse, sur l'un des
comptes bancaires de la cave.)md";

// The statistics screens: indicators for a period and the best-sellers ranking.
const char *const kStatistiques = R"md(### KPIs

Les indicateurs de la période choisie : chiffre d'affaires, nombre de
ventes et panier moyen.

### Rapport

Le classement des boissons et des emballages les plus vendus, en
quantité et en valeur.)md";

// Backups, online upload, restore, export, import and clean-up.
const char *const kDonnees = R"md(### Sauvegarde

Des sauvegardes manuelles horodatées de la base de données, faites sur
le poste qui héberge la base.

### Sauvegarde en ligne (Google Drive)

L'envoi programmé d'une sauvegarde sur Google Drive : de toutes les 5
minutes à une fois par semaine, et/ou après chaque arrêt de caisse.
Chaque envoi remplace le précédent ; un seul poste, le poste maître,
fait les envois.

### Restauration

Restaurez une sauvegarde locale, ou téléchargez celle de Google Drive
sur un autre poste. Les mises à jour de la structure de la base sont
rattrapées après la restauration.

### Export Excel / CSV

L'export des boissons, des clients et des fournisseurs en fichiers
CSV que le tableur ouvre directement.

### Import CSV

L'import des boissons, des clients et des fournisseurs depuis un
fichier CSV ou un classeur Excel, avec le compte des lignes reprises
et écartées.

### Import KORVANEL

La reprise des données de l'ancienne génération du programme :
analysez sa base, choisissez ce qu'il faut importer, puis lisez le
résultat détaillé.

### Nettoyage

La suppression des doublons et le vidage de tables, réservés au super
administrateur.)md";

// The settings screens: cave identity, packaging catalogue, users, printing, sales options and
// tills.
const char *const kParametres = R"md(### Cave

L'identité de la cave (nom, adresse, contacts, identifiants légaux,
devise, logo), reprise sur les reçus et les factures.

### Emballages

Le catalogue des emballages et des palettes : nom, valeur de
consigne, actif, livrable.

### Utilisateurs

Les comptes des utilisateurs avec leur rôle, leur caisse et leurs
droits écran par écran et action par action.

### Impression

Les réglages d'impression des reçus et des factures.

### Paramètres de vente

Les remises et les modes de paiement proposés à l'encaissement.

### Caisse de vente

La liste des caisses de la cave.)md";

// Decodes a constant's bytes as UTF-8, so the accented letters come through as written.
QString texte(const char *markdown) {
    return QString::fromUtf8(markdown);
}

} // namespace

QList<ManuelSection> ManuelData::sections(const QString &identifiant,
                                          const std::optional<QString> &motDePasse) {
    // A given password is escaped and put in bold; with none, an italic hint takes its place.
    const QString mdp = motDePasse
                            ? QStringLiteral("**") + echapper(*motDePasse) + QStringLiteral("**")
                            : QStringLiteral("*demandez-le à un administrateur*");
    // The two-argument arg fills both placeholders in one pass, so an identifier that happens to
    // contain "%2" is left as it is rather than being replaced by the password.
    return {
        {QStringLiteral("Prise en main"), texte(kPriseEnMain).arg(echapper(identifiant), mdp)},
        {QStringLiteral("Gestion de Vente"), texte(kVente)},
        {QStringLiteral("Gestion Fournisseur"), texte(kFournisseur)},
        {QStringLiteral("Stock"), texte(kStock)},
        {QStringLiteral("Transferts"), texte(kTransferts)},
        {QStringLiteral("Caisse"), texte(kCaisse)},
        {QStringLiteral("Statistiques"), texte(kStatistiques)},
        {QStringLiteral("Données & Sauvegarde"), texte(kDonnees)},
        {QStringLiteral("Paramètres"), texte(kParametres)},
    };
}

QList<ManuelSection> ManuelData::sectionsPour(const InstallationSettings &installation,
                                              const std::optional<QString> &role) {
    // Every signed-in user opens the manual; the first password opens the first
    // administrator's account, so only administrators read it.
    const QString r = role.value_or(QString()).toLower();
    // The role is compared in lower case, so "Admin" and "SUPER_ADMIN" both count; a missing role
    // becomes empty text and counts as neither.
    const bool administrateur = r == QStringLiteral("super_admin") || r == QStringLiteral("admin");
    std::optional<QString> motDePasse;
    // An empty fallbackPassword is treated as no password, so an administrator then sees the hint
    // as well.
    if (administrateur && !installation.fallbackPassword.isEmpty())
        motDePasse = installation.fallbackPassword;
    return sections(installation.premierLogin, motDePasse);
}
