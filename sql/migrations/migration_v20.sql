-- The legacy import sets the crates an account, a supplier or the shop holds from the old
-- program's file. Beside each count it now keeps the value it set: while the count still
-- equals it, nothing here has moved it since and a later run may set it again from the file;
-- once the shop has moved it (a sale with crates, a hand-back, a return), a later run leaves
-- it as the shop made it. NULL: the import never set this count (rows made here, or set by an
-- import before this column existed).
ALTER TABLE client_emballages ADD COLUMN IF NOT EXISTS qte_importee DECIMAL(15,3) NULL;
ALTER TABLE client_affinite_emballages ADD COLUMN IF NOT EXISTS qte_importee DECIMAL(15,3) NULL;
ALTER TABLE stock_emballages ADD COLUMN IF NOT EXISTS qte_importee DECIMAL(15,3) NULL;
-- A supplier's count is what was sent less what was handed back: both are kept as the import
-- left them, the import writing only what was sent.
ALTER TABLE fournisseur_emballages ADD COLUMN IF NOT EXISTS qte_importee DECIMAL(15,3) NULL;
ALTER TABLE fournisseur_emballages
    ADD COLUMN IF NOT EXISTS retournees_importees DECIMAL(15,3) NULL;

-- A sale's closing time is the moment the daily report counts it by. Imported sales were
-- stored without one: they take their own time (the legacy day and time).
UPDATE folios SET date_fermeture = created_at
WHERE date_fermeture IS NULL AND statut = 'ferme' AND (ref_import IS NOT NULL OR cree_par IS NULL);

UPDATE db_version SET version = 20 WHERE version < 20;
