-- A payment line that takes bare crates back ("plastique") keeps the packaging type whose shop
-- stock took them, so that its cancellation takes them out of that stock even when the
-- "Plastique" type was replaced or made inactive since: 0 when no type took them (no active
-- "Plastique" at the time), NULL on the other rows. Lines recorded before this column have
-- NULL: their cancellation takes the crates from the active "Plastique" of the day, as before.
ALTER TABLE versement_emballages
    ADD COLUMN IF NOT EXISTS plastique_id INT NULL AFTER type_retour;
ALTER TABLE versement_affinite_emballages
    ADD COLUMN IF NOT EXISTS plastique_id INT NULL AFTER type_retour;

UPDATE db_version SET version = 17 WHERE version < 17;
