-- A payment on account or a drink return keeps the day its user picked apart from the moment
-- it was recorded: the account's history shows the picked day, while the till's periods, its
-- closings and the check of a cancellation go by `created_at`, the moment the money changed
-- hands (as expenses and bank deposits already do). Rows recorded before this column have one
-- time only: it stands for both.
ALTER TABLE versements_client
    ADD COLUMN IF NOT EXISTS date_operation DATETIME(6) NULL AFTER created_at;
UPDATE versements_client SET date_operation = created_at WHERE date_operation IS NULL;
ALTER TABLE versements_client
    MODIFY date_operation DATETIME(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6);
ALTER TABLE versements_client
    ADD KEY IF NOT EXISTS idx_versements_client_operation (client_id, date_operation);

ALTER TABLE versements_affinite
    ADD COLUMN IF NOT EXISTS date_operation DATETIME(6) NULL AFTER created_at;
UPDATE versements_affinite SET date_operation = created_at WHERE date_operation IS NULL;
ALTER TABLE versements_affinite
    MODIFY date_operation DATETIME(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6);
ALTER TABLE versements_affinite
    ADD KEY IF NOT EXISTS idx_versements_affinite_operation (client_id, date_operation);

ALTER TABLE retour_boisson
    ADD COLUMN IF NOT EXISTS date_operation DATETIME(6) NULL AFTER created_at;
UPDATE retour_boisson SET date_operation = created_at WHERE date_operation IS NULL;
ALTER TABLE retour_boisson
    MODIFY date_operation DATETIME(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6);
ALTER TABLE retour_boisson
    ADD KEY IF NOT EXISTS idx_retour_boisson_operation (date_operation);

UPDATE db_version SET version = 18 WHERE version < 18;
