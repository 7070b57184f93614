-- What a drink return took from the customer's held packaging, line by line: the packaging
-- type at the time of the return and the quantity actually taken (the holding never goes
-- below 0), so that a cancellation gives back exactly that. Lines stored before these
-- columns keep NULL.
ALTER TABLE retour_boisson ADD COLUMN IF NOT EXISTS emballage_id INT NULL AFTER boisson_id;
ALTER TABLE retour_boisson ADD COLUMN IF NOT EXISTS emballage_repris DECIMAL(15,3) NULL
    AFTER emballage_id;

UPDATE db_version SET version = 10 WHERE version < 10;
