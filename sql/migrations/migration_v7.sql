-- The day a purchase order was placed for, as the user picked it; orders stored before it
-- existed keep their creation day.
ALTER TABLE approvisionnements ADD COLUMN IF NOT EXISTS date_commande DATE NULL AFTER notes;

UPDATE db_version SET version = 7 WHERE version < 7;
