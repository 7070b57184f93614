-- Schema version 1: shop settings, users, cash registers, packaging, banks,
-- products and stock journal, inventories and supply orders.
-- Every statement can run again on a database that already has it.

CREATE TABLE IF NOT EXISTS db_version (
    version INT NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS caves (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    nom VARCHAR(150) NULL DEFAULT 'KORVANEL',
    adresse VARCHAR(255) NULL,
    ville VARCHAR(100) NULL,
    pays VARCHAR(100) NULL,
    telephone VARCHAR(50) NULL,
    mobile1 VARCHAR(50) NULL,
    mobile2 VARCHAR(50) NULL,
    mobile3 VARCHAR(50) NULL,
    email VARCHAR(150) NULL,
    site_web VARCHAR(255) NULL,
    devise VARCHAR(20) NULL DEFAULT 'FCFA',
    rccm VARCHAR(100) NULL,
    ifu VARCHAR(100) NULL,
    num_autorisation VARCHAR(100) NULL,
    taux_tva DECIMAL(6,2) NULL DEFAULT 0,
    mentions_legales TEXT NULL,
    entete_facture TEXT NULL,
    regime_fiscal VARCHAR(100) NULL,
    format_facture VARCHAR(5) NULL DEFAULT 'A4',
    logo_url VARCHAR(500) NULL,
    signataire VARCHAR(150) NULL,
    remise_activee TINYINT(1) NULL DEFAULT 0,
    remise_defaut_pct DECIMAL(6,2) NULL DEFAULT 0,
    mobile_money_actif TINYINT(1) NULL DEFAULT 1,
    carte_actif TINYINT(1) NULL DEFAULT 1,
    virement_actif TINYINT(1) NULL DEFAULT 1,
    cheque_actif TINYINT(1) NULL DEFAULT 1,
    sauvegarde_poste_maitre VARCHAR(255) NULL,
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS caisses (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    nom VARCHAR(100) NOT NULL,
    actif TINYINT(1) NOT NULL DEFAULT 1,
    verrouillee_par INT NULL,
    verrouillee_depuis DATETIME NULL,
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
    KEY idx_caisses_nom (nom)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS utilisateurs (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    nom VARCHAR(100) NOT NULL DEFAULT '',
    prenom VARCHAR(100) NOT NULL DEFAULT '',
    login VARCHAR(100) NOT NULL,
    mot_de_passe VARCHAR(255) NOT NULL,
    role VARCHAR(20) NOT NULL DEFAULT 'caissier',
    caisse_id INT NULL,
    permissions TEXT NULL DEFAULT '[]',
    actif TINYINT(1) NOT NULL DEFAULT 1,
    derniere_connexion DATETIME NULL,
    tentatives_echouees INT NOT NULL DEFAULT 0,
    verrouille_jusqu_a DATETIME NULL,
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
    UNIQUE KEY uq_utilisateurs_login (login),
    KEY idx_utilisateurs_nom (nom, prenom)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS emballages (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    nom VARCHAR(100) NOT NULL,
    type VARCHAR(20) NOT NULL DEFAULT 'emballage',
    valeur DECIMAL(15,2) NOT NULL DEFAULT 0,
    actif TINYINT(1) NOT NULL DEFAULT 1,
    livrable TINYINT(1) NULL DEFAULT 1,
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
    KEY idx_emballages_nom (nom)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS banques (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    nom VARCHAR(150) NOT NULL,
    actif TINYINT(1) NOT NULL DEFAULT 1,
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS comptes_bancaires (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    banque_id INT NOT NULL,
    intitule VARCHAR(150) NOT NULL DEFAULT '',
    numero_compte VARCHAR(100) NOT NULL DEFAULT '',
    actif TINYINT(1) NOT NULL DEFAULT 1,
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
    KEY idx_comptes_banque (banque_id, intitule)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Products: the price list with the current stock. Rows are never removed (actif = 0).
-- Stock is changed by relative statements, so it must never be NULL.
CREATE TABLE IF NOT EXISTS tarifs (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    nom VARCHAR(150) NOT NULL,
    reference VARCHAR(60) NULL,
    categorie VARCHAR(30) NULL,
    unite VARCHAR(30) NULL,
    prix_achat DECIMAL(15,2) NOT NULL DEFAULT 0,
    stock_actuel DECIMAL(15,3) NOT NULL DEFAULT 0,
    stock_minimum DECIMAL(15,3) NOT NULL DEFAULT 0,
    pv_standard DECIMAL(15,2) NOT NULL DEFAULT 0,
    pv_special1 DECIMAL(15,2) NOT NULL DEFAULT 0,
    pv_special2 DECIMAL(15,2) NOT NULL DEFAULT 0,
    pv_special3 DECIMAL(15,2) NOT NULL DEFAULT 0,
    emballage_id INT NULL,
    vente_a_decouvert TINYINT(1) NOT NULL DEFAULT 0,
    actif TINYINT(1) NOT NULL DEFAULT 1,
    fournisseur_id INT NULL,
    origine VARCHAR(50) NULL,
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
    KEY idx_tarifs_nom (nom),
    KEY idx_tarifs_categorie (categorie, nom),
    KEY idx_tarifs_reference (reference),
    KEY idx_tarifs_fournisseur (fournisseur_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- The stock movement journal: one row per product and event.
CREATE TABLE IF NOT EXISTS mouvements_stock (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    boisson_id INT NOT NULL,
    type_mouvement VARCHAR(30) NOT NULL,
    quantite DECIMAL(15,3) NOT NULL DEFAULT 0,
    prix_unitaire DECIMAL(15,2) NULL,
    montant DECIMAL(15,2) NULL,
    stock_avant DECIMAL(15,3) NULL,
    stock_apres DECIMAL(15,3) NULL,
    motif VARCHAR(255) NULL,
    reference VARCHAR(100) NULL,
    created_by INT NULL,
    retrait_id INT NULL,
    transfert_id INT NULL,
    statut VARCHAR(20) NOT NULL DEFAULT 'actif',
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
    KEY idx_mvt_produit_date (boisson_id, created_at),
    KEY idx_mvt_date (created_at),
    KEY idx_mvt_type_date (type_mouvement, created_at),
    KEY idx_mvt_reference (reference),
    KEY idx_mvt_retrait (retrait_id),
    KEY idx_mvt_transfert (transfert_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Empty packaging held in the shop, one row per packaging type.
CREATE TABLE IF NOT EXISTS stock_emballages (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    emballage_id INT NOT NULL,
    qte_magasin DECIMAL(15,3) NOT NULL DEFAULT 0,
    qte_affinite DECIMAL(15,3) NOT NULL DEFAULT 0,
    UNIQUE KEY uq_stock_emballages_emballage (emballage_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS inventaires (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    statut VARCHAR(20) NOT NULL DEFAULT 'en_cours',
    notes TEXT NULL,
    cree_par INT NULL,
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
    cloture_at DATETIME NULL,
    KEY idx_inventaires_statut (statut, created_at)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS lignes_inventaire (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    inventaire_id INT NOT NULL,
    boisson_id INT NOT NULL,
    stock_theorique DECIMAL(15,3) NOT NULL DEFAULT 0,
    stock_reel DECIMAL(15,3) NULL,
    ecart DECIMAL(15,3) NULL,
    KEY idx_lignes_inventaire (inventaire_id, boisson_id),
    KEY idx_lignes_inventaire_produit (boisson_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS approvisionnements (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    fournisseur_id INT NULL,
    statut VARCHAR(20) NOT NULL DEFAULT 'en_attente',
    notes TEXT NULL,
    date_livraison DATE NULL,
    montant_total DECIMAL(15,2) NOT NULL DEFAULT 0,
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
    KEY idx_appro_fournisseur (fournisseur_id, created_at),
    KEY idx_appro_statut (statut, created_at),
    KEY idx_appro_date (created_at)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS lignes_approvisionnement (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    appro_id INT NOT NULL,
    boisson_id INT NOT NULL,
    quantite DECIMAL(15,3) NOT NULL DEFAULT 0,
    qte_recue DECIMAL(15,3) NOT NULL DEFAULT 0,
    prix_unitaire DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant DECIMAL(15,2) NOT NULL DEFAULT 0,
    KEY idx_lignes_appro (appro_id),
    KEY idx_lignes_appro_produit (boisson_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS appro_emballages (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    appro_id INT NOT NULL,
    emballage_id INT NOT NULL,
    qte_envoyees DECIMAL(15,3) NOT NULL DEFAULT 0,
    qte_retournees DECIMAL(15,3) NOT NULL DEFAULT 0,
    UNIQUE KEY uq_appro_emballages (appro_id, emballage_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

INSERT INTO db_version (version) SELECT 1 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM db_version);
UPDATE db_version SET version = 1 WHERE version < 1;
