-- A cancelled sale keeps who cancelled it and when.
ALTER TABLE folios ADD COLUMN IF NOT EXISTS annule_par INT NULL AFTER statut;
ALTER TABLE folios ADD COLUMN IF NOT EXISTS annule_at DATETIME NULL AFTER annule_par;

UPDATE db_version SET version = 9 WHERE version < 9;
