-- Schema version 5: the other depots and the transfer notes sent to or received from
-- them, with their lines.
-- Every statement can run again on a database that already has it.

-- A depot is never deleted, only switched off. Two depots never share a name (compared
-- without regard to case, like every text of the schema).
CREATE TABLE IF NOT EXISTS depots (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    nom VARCHAR(150) NOT NULL,
    ville VARCHAR(100) NULL,
    telephone VARCHAR(50) NULL,
    responsable VARCHAR(150) NULL,
    notes TEXT NULL,
    actif TINYINT(1) NOT NULL DEFAULT 1,
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
    UNIQUE KEY uq_depots_nom (nom),
    KEY idx_depots_actif (actif, nom)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- One note per row. Its number counts within its direction and nature (TP, TE, RP, RE);
-- the unique key keeps two notes from ever sharing one. The depot's label and the agent's
-- name are copied at saving time, so later edits never change a printed note.
CREATE TABLE IF NOT EXISTS transferts (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    sens VARCHAR(20) NOT NULL,
    nature VARCHAR(20) NOT NULL,
    numero INT NOT NULL,
    depot_id INT NULL,
    depot_nom_cache VARCHAR(260) NULL,
    bon_origine VARCHAR(100) NULL,
    notes TEXT NULL,
    cree_par INT NULL,
    agent_nom_cache VARCHAR(210) NULL,
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
    statut VARCHAR(20) NOT NULL DEFAULT 'valide',
    annule_at DATETIME NULL,
    annule_par INT NULL,
    annule_agent_nom_cache VARCHAR(210) NULL,
    UNIQUE KEY uq_transferts_numero (sens, nature, numero),
    KEY idx_transferts_liste (sens, created_at),
    KEY idx_transferts_depot (depot_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- The lines of a note, read in id order (the order they were saved in).
CREATE TABLE IF NOT EXISTS transfert_lignes (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    transfert_id INT NOT NULL,
    boisson_id INT NULL,
    emballage_id INT NULL,
    emballage_plein_id INT NULL,
    designation_cache VARCHAR(150) NULL,
    reference_cache VARCHAR(60) NULL,
    unite_cache VARCHAR(30) NULL,
    quantite DECIMAL(15,3) NOT NULL DEFAULT 0,
    KEY idx_transfert_lignes_transfert (transfert_id, id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- One row per numbering sequence: a note takes its number while holding the row of its
-- sequence, so two workstations saving notes of one kind wait on each other, and those of
-- other kinds do not.
CREATE TABLE IF NOT EXISTS transfert_sequences (
    sens VARCHAR(20) NOT NULL,
    nature VARCHAR(20) NOT NULL,
    PRIMARY KEY (sens, nature)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

INSERT IGNORE INTO transfert_sequences (sens, nature) VALUES
    ('envoi', 'produits'), ('envoi', 'emballages'),
    ('reception', 'produits'), ('reception', 'emballages');

UPDATE db_version SET version = 5 WHERE version < 5;
