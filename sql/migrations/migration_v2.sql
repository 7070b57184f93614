-- Schema version 2: suppliers with their accounts and packaging balances, and the
-- sales (folios) with their lines, which the supply orders and the drinks flow use.
-- Every statement can run again on a database that already has it.

-- Balances are moved by relative updates, so they must never be NULL.
CREATE TABLE IF NOT EXISTS fournisseurs (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    nom VARCHAR(150) NOT NULL,
    contact VARCHAR(150) NULL,
    telephone VARCHAR(50) NULL,
    email VARCHAR(150) NULL,
    adresse VARCHAR(255) NULL,
    notes TEXT NULL,
    solde_credit DECIMAL(15,2) NOT NULL DEFAULT 0,
    actif TINYINT(1) NOT NULL DEFAULT 1,
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
    KEY idx_fournisseurs_actif_nom (actif, nom)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- One movement of a supplier's account; an order's rows carry "APPRO-<id>" in ref_source.
CREATE TABLE IF NOT EXISTS fournisseur_transactions (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    fournisseur_id INT NOT NULL,
    type VARCHAR(20) NOT NULL DEFAULT 'debit',
    montant DECIMAL(15,2) NOT NULL DEFAULT 0,
    motif VARCHAR(255) NULL,
    ref_source VARCHAR(60) NULL,
    cree_par INT NULL,
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
    KEY idx_ftx_fournisseur_date (fournisseur_id, created_at),
    KEY idx_ftx_date (created_at),
    KEY idx_ftx_ref_source (ref_source, type)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Packaging balance with one supplier; the pair is the key the upserts rely on.
CREATE TABLE IF NOT EXISTS fournisseur_emballages (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    fournisseur_id INT NOT NULL,
    emballage_id INT NOT NULL,
    qte_envoyees DECIMAL(15,3) NOT NULL DEFAULT 0,
    qte_retournees DECIMAL(15,3) NOT NULL DEFAULT 0,
    UNIQUE KEY uq_fournisseur_emballages (fournisseur_id, emballage_id),
    KEY idx_fournisseur_emballages_emballage (emballage_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Packaging handed back within one account movement; shown only, never a balance change.
CREATE TABLE IF NOT EXISTS retour_embf (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    fournisseur_id INT NOT NULL,
    transaction_id INT NULL,
    emballage_id INT NOT NULL,
    quantite DECIMAL(15,3) NOT NULL DEFAULT 0,
    valeur_unitaire DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant DECIMAL(15,2) NOT NULL DEFAULT 0,
    notes VARCHAR(255) NULL,
    cree_par INT NULL,
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
    KEY idx_retour_embf_transaction (transaction_id),
    KEY idx_retour_embf_fournisseur (fournisseur_id, created_at)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- One sale. Reports, histories and cash totals select on created_at; the status sits
-- in the date index so that the drinks flow can leave cancelled sales out from the index.
CREATE TABLE IF NOT EXISTS folios (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    client_id INT NULL,
    client_affinite_id INT NULL,
    client_nom_cache VARCHAR(150) NULL,
    client_tel_cache VARCHAR(50) NULL,
    cree_par INT NULL,
    caisse_id INT NULL,
    statut VARCHAR(20) NOT NULL DEFAULT 'ferme',
    montant_total DECIMAL(15,2) NOT NULL DEFAULT 0,
    remise DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_paye DECIMAL(15,2) NOT NULL DEFAULT 0,
    mode_paiement VARCHAR(20) NOT NULL DEFAULT 'cash',
    consignation DECIMAL(15,2) NOT NULL DEFAULT 0,
    vers_compte DECIMAL(15,2) NOT NULL DEFAULT 0,
    solde_utilise DECIMAL(15,2) NOT NULL DEFAULT 0,
    dette_reglee DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_especes DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_mobile DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_carte DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_virement DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_cheque DECIMAL(15,2) NOT NULL DEFAULT 0,
    date_fermeture DATETIME NULL,
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
    KEY idx_folios_date_statut (created_at, statut),
    KEY idx_folios_client (client_id, created_at),
    KEY idx_folios_affinite (client_affinite_id, created_at),
    KEY idx_folios_caisse (caisse_id, created_at),
    KEY idx_folios_vendeur (cree_par, created_at)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- The lines of a sale. The first index holds every column the drinks flow sums, so a
-- year of lines is read from the index alone, sale by sale.
CREATE TABLE IF NOT EXISTS folio_lignes (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    folio_id INT NOT NULL,
    boisson_id INT NULL,
    type VARCHAR(20) NOT NULL DEFAULT 'boisson',
    description VARCHAR(255) NULL,
    quantite DECIMAL(15,3) NOT NULL DEFAULT 0,
    prix_unitaire DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant DECIMAL(15,2) NOT NULL DEFAULT 0,
    KEY idx_folio_lignes_flux (folio_id, boisson_id, prix_unitaire, quantite, montant),
    KEY idx_folio_lignes_produit (boisson_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

UPDATE db_version SET version = 2 WHERE version < 2;
