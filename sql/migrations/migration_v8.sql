-- The journal of packaging stock corrections: each row sets the shop's stock of one
-- packaging type to a counted quantity; rows are only added. quantite_avant is the stock
-- read under lock when the correction was saved; cree_par is the user who made it.
CREATE TABLE IF NOT EXISTS inventaire_emballages (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    emballage_id INT NOT NULL,
    quantite_avant DECIMAL(15,3) NOT NULL DEFAULT 0,
    quantite_apres DECIMAL(15,3) NOT NULL DEFAULT 0,
    motif VARCHAR(255) NOT NULL,
    cree_par INT NULL,
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
    KEY idx_inventaire_emballages_emballage (emballage_id, created_at),
    KEY idx_inventaire_emballages_date (created_at)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

UPDATE db_version SET version = 8 WHERE version < 8;
