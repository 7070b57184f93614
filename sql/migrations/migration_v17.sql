-- A payment line that takes bare crates back ("plastique") keeps the packaging type whose shop
-- stock took them, so that its cancellation takes them out of that stock even when the
-- "Plastique" type was replaced or made inactive since: 0 when no type took them (no active
-- "Plastique" at the time), NULL on the other rows. Lines recorded before this column have
-- NULL: their cancellation takes the crates from the active "Plastique" of the day, as before.
ALTER TABLE versement_emballages
    ADD COLUMN IF NOT EXISTS plastique_id INT NULL AFTER type_retour;
ALTER TABLE versement_affinite_emballages
    ADD COLUMN IF NOT EXISTS plastique_id INT NULL AFTER type_retour;

-- The removal of a packaging type reads, under lock, the products that still name it, and the
-- removal of a bank account the deposits that name it: indexed, those reads lock only the rows
-- (and the gap) of that type or account instead of every row of the table.
ALTER TABLE tarifs ADD KEY IF NOT EXISTS idx_tarifs_emballage (emballage_id);
ALTER TABLE versements_bancaires
    ADD KEY IF NOT EXISTS idx_versements_bancaires_compte (compte_bancaire_id);

UPDATE db_version SET version = 17 WHERE version < 17;
