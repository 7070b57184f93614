-- A customer or supplier that the legacy import had to create from a name alone (its own
-- row had failed, a payment or an order named it) is flagged until a later run of the
-- import fills it from that row. Older backups lack the column: it reads 0 there.
ALTER TABLE clients ADD COLUMN IF NOT EXISTS import_a_completer TINYINT(1) NOT NULL DEFAULT 0;
ALTER TABLE fournisseurs ADD COLUMN IF NOT EXISTS import_a_completer TINYINT(1) NOT NULL DEFAULT 0;

UPDATE db_version SET version = 15 WHERE version < 15;
