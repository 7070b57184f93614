-- Schema version 4: the money side of the counter. Account customers and partner
-- accounts with the packaging they hold; the sale's packaging and payment rows; cash
-- closings with their stock snapshot; bank deposits and till expenses; payments on
-- account; packaging sales; drink returns.
-- Every statement can run again on a database that already has it.
--
-- Rules kept by every table here:
-- - balances, deposits and held quantities are moved by relative updates, so they are
--   NOT NULL with a default of 0;
-- - a status column is NOT NULL with its default, since every reader filters on it;
-- - the creation time of a money record is set by the server with microseconds, so that
--   a record is never stamped with the same instant as a closing of its register and
--   every record falls on one side of it;
-- - the pairs that an insert-or-add relies on carry a unique key;
-- - the cash totals and reports filter by register and period: (caisse_id, created_at).

-- ---- sales ----

ALTER TABLE folios MODIFY created_at DATETIME(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6);
-- The daily report selects the sales closed on a day.
ALTER TABLE folios ADD INDEX IF NOT EXISTS idx_folios_fermeture (date_fermeture, statut);

-- The packaging delivered and brought back with a sale, one row per packaging type.
CREATE TABLE IF NOT EXISTS folio_emballages (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    folio_id INT NOT NULL,
    emballage_id INT NOT NULL,
    qte_livree DECIMAL(15,3) NOT NULL DEFAULT 0,
    qte_rendue DECIMAL(15,3) NOT NULL DEFAULT 0,
    KEY idx_folio_emballages_folio (folio_id, emballage_id),
    KEY idx_folio_emballages_emballage (emballage_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- At most one payment row per sale; cancelling the sale deletes it.
CREATE TABLE IF NOT EXISTS paiements (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    folio_id INT NOT NULL,
    montant DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_paye DECIMAL(15,2) NOT NULL DEFAULT 0,
    mode_reglement VARCHAR(20) NOT NULL DEFAULT 'cash',
    created_at DATETIME(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6),
    UNIQUE KEY uq_paiements_folio (folio_id),
    KEY idx_paiements_date (created_at)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- ---- account customers and partner accounts ----

-- Imports may leave actif NULL, which reads as active; a new row is active.
CREATE TABLE IF NOT EXISTS clients (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    nom VARCHAR(150) NOT NULL DEFAULT '',
    prenom VARCHAR(150) NOT NULL DEFAULT '',
    telephone VARCHAR(50) NULL,
    adresse VARCHAR(255) NULL,
    type_client VARCHAR(20) NULL DEFAULT 'standard',
    solde DECIMAL(15,2) NOT NULL DEFAULT 0,
    consigne DECIMAL(15,2) NOT NULL DEFAULT 0,
    actif TINYINT(1) NULL DEFAULT 1,
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
    updated_at DATETIME NULL,
    KEY idx_clients_nom (nom, prenom),
    KEY idx_clients_actif_nom (actif, nom)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS client_emballages (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    client_id INT NOT NULL,
    emballage_id INT NOT NULL,
    quantite DECIMAL(15,3) NOT NULL DEFAULT 0,
    UNIQUE KEY uq_client_emballages (client_id, emballage_id),
    KEY idx_client_emballages_emballage (emballage_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- The name is compared under the case- and accent-blind collation, so "Bar Chez Awa" and
-- "bar chez awa" are one name when a walk-in sale creates an account.
CREATE TABLE IF NOT EXISTS clients_affinite (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    nom VARCHAR(150) NOT NULL DEFAULT '',
    telephone VARCHAR(50) NULL,
    adresse VARCHAR(255) NULL,
    solde DECIMAL(15,2) NOT NULL DEFAULT 0,
    consigne DECIMAL(15,2) NOT NULL DEFAULT 0,
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
    KEY idx_clients_affinite_nom (nom)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS client_affinite_emballages (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    client_id INT NOT NULL,
    emballage_id INT NOT NULL,
    quantite DECIMAL(15,3) NOT NULL DEFAULT 0,
    UNIQUE KEY uq_client_affinite_emballages (client_id, emballage_id),
    KEY idx_client_affinite_emballages_emballage (emballage_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- ---- cash registers: lock, closings, stock snapshot ----

-- Present since version 1; kept here for databases restored from an older dump.
ALTER TABLE caisses ADD COLUMN IF NOT EXISTS verrouillee_par INT NULL;
ALTER TABLE caisses ADD COLUMN IF NOT EXISTS verrouillee_depuis DATETIME NULL;

CREATE TABLE IF NOT EXISTS caisses_arrets (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    periode_debut DATETIME(6) NULL,
    periode_fin DATETIME(6) NULL,
    nb_transactions INT NOT NULL DEFAULT 0,
    sys_especes DECIMAL(15,2) NOT NULL DEFAULT 0,
    net_systeme DECIMAL(15,2) NOT NULL DEFAULT 0,
    retours_especes DECIMAL(15,2) NOT NULL DEFAULT 0,
    depenses_caisse DECIMAL(15,2) NOT NULL DEFAULT 0,
    cnt_especes DECIMAL(15,2) NOT NULL DEFAULT 0,
    ecart_especes DECIMAL(15,2) NOT NULL DEFAULT 0,
    sys_mobile DECIMAL(15,2) NOT NULL DEFAULT 0,
    cnt_mobile DECIMAL(15,2) NOT NULL DEFAULT 0,
    ecart_mobile DECIMAL(15,2) NOT NULL DEFAULT 0,
    sys_virement DECIMAL(15,2) NOT NULL DEFAULT 0,
    sys_carte DECIMAL(15,2) NOT NULL DEFAULT 0,
    cnt_carte DECIMAL(15,2) NOT NULL DEFAULT 0,
    ecart_carte DECIMAL(15,2) NOT NULL DEFAULT 0,
    sys_cheque DECIMAL(15,2) NOT NULL DEFAULT 0,
    cnt_cheque DECIMAL(15,2) NOT NULL DEFAULT 0,
    ecart_cheque DECIMAL(15,2) NOT NULL DEFAULT 0,
    sys_credit DECIMAL(15,2) NOT NULL DEFAULT 0,
    sys_ventes DECIMAL(15,2) NOT NULL DEFAULT 0,
    sys_versements DECIMAL(15,2) NOT NULL DEFAULT 0,
    paiement_emballage DECIMAL(15,2) NOT NULL DEFAULT 0,
    vente_emballage DECIMAL(15,2) NOT NULL DEFAULT 0,
    consignation DECIMAL(15,2) NOT NULL DEFAULT 0,
    vers_compte DECIMAL(15,2) NOT NULL DEFAULT 0,
    consigne_rendue DECIMAL(15,2) NOT NULL DEFAULT 0,
    avoir_affinite DECIMAL(15,2) NOT NULL DEFAULT 0,
    notes TEXT NULL,
    cree_par INT NULL,
    caisse_id INT NULL,
    agent_texte VARCHAR(255) NULL,
    caisse_texte VARCHAR(150) NULL,
    statut VARCHAR(20) NOT NULL DEFAULT 'actif',
    created_at DATETIME(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6),
    KEY idx_arrets_caisse (caisse_id, statut, created_at),
    KEY idx_arrets_date (created_at)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS stock_snapshots_arret (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    arret_id INT NOT NULL,
    boisson_id INT NOT NULL,
    stock_snapshot DECIMAL(15,3) NOT NULL DEFAULT 0,
    UNIQUE KEY uq_snapshots_arret (arret_id, boisson_id),
    KEY idx_snapshots_produit (boisson_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- ---- bank deposits and expenses ----

-- A deposit moves no money through a register; it has no status (deleted outright).
CREATE TABLE IF NOT EXISTS versements_bancaires (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    date DATE NOT NULL,
    banque_id INT NOT NULL,
    compte_bancaire_id INT NULL,
    montant DECIMAL(15,2) NOT NULL DEFAULT 0,
    mode VARCHAR(20) NULL DEFAULT 'especes',
    reference VARCHAR(255) NOT NULL DEFAULT '',
    notes TEXT NULL,
    cree_par INT NULL,
    caisse_id INT NULL,
    created_at DATETIME(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6),
    KEY idx_versements_bancaires_date (date),
    KEY idx_versements_bancaires_banque (banque_id, compte_bancaire_id, date)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- "caisse" expenses come out of a register's drawer and carry its id; "comptable" ones not.
CREATE TABLE IF NOT EXISTS depenses (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    date DATE NOT NULL,
    description VARCHAR(255) NOT NULL DEFAULT '',
    categorie VARCHAR(150) NULL,
    beneficiaire VARCHAR(150) NULL,
    type VARCHAR(20) NOT NULL DEFAULT 'caisse',
    montant DECIMAL(15,2) NOT NULL DEFAULT 0,
    mode_reglement VARCHAR(20) NOT NULL DEFAULT 'especes',
    piece_ref VARCHAR(100) NULL,
    cree_par INT NULL,
    caisse_id INT NULL,
    created_at DATETIME(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6),
    KEY idx_depenses_caisse (caisse_id, type, created_at),
    KEY idx_depenses_date (date, type),
    KEY idx_depenses_created (created_at)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- ---- payments on account ----

CREATE TABLE IF NOT EXISTS versements_client (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    client_id INT NOT NULL,
    montant DECIMAL(15,2) NOT NULL DEFAULT 0,
    consigne_rendue DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_emballages DECIMAL(15,2) NOT NULL DEFAULT 0,
    net_encaisse DECIMAL(15,2) NOT NULL DEFAULT 0,
    mode_paiement VARCHAR(20) NOT NULL DEFAULT 'especes',
    montant_especes DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_mobile DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_carte DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_virement DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_cheque DECIMAL(15,2) NOT NULL DEFAULT 0,
    notes TEXT NULL,
    cree_par INT NULL,
    caisse_id INT NULL,
    statut VARCHAR(20) NOT NULL DEFAULT 'actif',
    created_at DATETIME(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6),
    KEY idx_versements_client_caisse (caisse_id, created_at),
    KEY idx_versements_client_client (client_id, created_at),
    KEY idx_versements_client_date (created_at, statut)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- client_id is the partner account (clients_affinite.id).
CREATE TABLE IF NOT EXISTS versements_affinite (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    client_id INT NOT NULL,
    montant DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_avoir DECIMAL(15,2) NOT NULL DEFAULT 0,
    consigne_rendue DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_emballages DECIMAL(15,2) NOT NULL DEFAULT 0,
    net_encaisse DECIMAL(15,2) NOT NULL DEFAULT 0,
    mode_paiement VARCHAR(20) NOT NULL DEFAULT 'especes',
    montant_especes DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_mobile DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_carte DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_virement DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_cheque DECIMAL(15,2) NOT NULL DEFAULT 0,
    notes TEXT NULL,
    cree_par INT NULL,
    caisse_id INT NULL,
    statut VARCHAR(20) NOT NULL DEFAULT 'actif',
    created_at DATETIME(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6),
    KEY idx_versements_affinite_caisse (caisse_id, created_at),
    KEY idx_versements_affinite_client (client_id, created_at),
    KEY idx_versements_affinite_date (created_at, statut)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS versement_emballages (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    versement_id INT NOT NULL,
    emballage_id INT NOT NULL,
    quantite DECIMAL(15,3) NOT NULL DEFAULT 0,
    valeur_unitaire DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant DECIMAL(15,2) NOT NULL DEFAULT 0,
    type_retour VARCHAR(20) NOT NULL DEFAULT 'complet',
    KEY idx_versement_emballages_versement (versement_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS versement_affinite_emballages (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    versement_id INT NOT NULL,
    emballage_id INT NOT NULL,
    quantite DECIMAL(15,3) NOT NULL DEFAULT 0,
    valeur_unitaire DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant DECIMAL(15,2) NOT NULL DEFAULT 0,
    type_retour VARCHAR(20) NOT NULL DEFAULT 'complet',
    KEY idx_versement_affinite_emballages_versement (versement_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- ---- packaging sales ----

CREATE TABLE IF NOT EXISTS ventes_emballages (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    client_id INT NULL,
    client_affinite_id INT NULL,
    client_nom VARCHAR(150) NOT NULL DEFAULT '',
    client_tel VARCHAR(50) NOT NULL DEFAULT '',
    mode_paiement VARCHAR(20) NOT NULL DEFAULT 'especes',
    montant_total DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_paye DECIMAL(15,2) NOT NULL DEFAULT 0,
    vers_compte DECIMAL(15,2) NOT NULL DEFAULT 0,
    caissier_nom VARCHAR(255) NOT NULL DEFAULT '',
    cree_par INT NULL,
    caisse_id INT NULL,
    notes TEXT NULL,
    statut VARCHAR(20) NOT NULL DEFAULT 'actif',
    created_at DATETIME(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6),
    KEY idx_ventes_emballages_caisse (caisse_id, created_at),
    KEY idx_ventes_emballages_date (created_at, statut),
    KEY idx_ventes_emballages_client (client_id),
    KEY idx_ventes_emballages_affinite (client_affinite_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS ventes_emballages_lignes (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    vente_id INT NOT NULL,
    emballage_id INT NOT NULL,
    emballage_nom VARCHAR(100) NOT NULL DEFAULT '',
    quantite DECIMAL(15,3) NOT NULL DEFAULT 0,
    prix_unitaire DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant DECIMAL(15,2) NOT NULL DEFAULT 0,
    KEY idx_ventes_emballages_lignes_vente (vente_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- ---- drink returns ----

-- A return is the rows sharing COALESCE(retour_id, id); the head row has retour_id NULL.
CREATE TABLE IF NOT EXISTS retour_boisson (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    client_id INT NULL,
    boisson_id INT NOT NULL,
    quantite DECIMAL(15,3) NOT NULL DEFAULT 0,
    prix_unitaire DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant DECIMAL(15,2) NOT NULL DEFAULT 0,
    mode_remboursement VARCHAR(20) NOT NULL DEFAULT 'especes',
    montant_compte DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_especes DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_mobile DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_carte DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_virement DECIMAL(15,2) NOT NULL DEFAULT 0,
    montant_cheque DECIMAL(15,2) NOT NULL DEFAULT 0,
    notes TEXT NULL,
    cree_par INT NULL,
    caisse_id INT NULL,
    retour_id INT NULL,
    statut VARCHAR(20) NOT NULL DEFAULT 'actif',
    created_at DATETIME(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6),
    KEY idx_retour_boisson_caisse (caisse_id, created_at),
    KEY idx_retour_boisson_date (created_at, statut),
    KEY idx_retour_boisson_retour (retour_id),
    KEY idx_retour_boisson_client (client_id),
    KEY idx_retour_boisson_produit (boisson_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

UPDATE db_version SET version = 4 WHERE version < 4;
