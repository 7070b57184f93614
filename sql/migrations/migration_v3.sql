-- Schema version 3: the record of committed operations.
-- Every statement can run again on a database that already has it.

-- Each transaction of the program writes its own operation id here, inside itself. When
-- the answer to a COMMIT is lost, the program reads this table on a new connection to
-- learn whether the operation was stored, instead of guessing. Rows older than a day
-- are of no more use and are removed by the program.
CREATE TABLE IF NOT EXISTS operations_validees (
    id CHAR(32) CHARACTER SET ascii COLLATE ascii_bin NOT NULL PRIMARY KEY,
    created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
    KEY idx_operations_validees_date (created_at)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

UPDATE db_version SET version = 3 WHERE version < 3;
