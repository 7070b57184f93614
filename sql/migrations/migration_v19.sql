-- An account's holding rows are found, locked and written by the account and the packaging
-- type, now their primary key. A locking read or an upsert through the clustered key locks the
-- row alone, while the same through a unique secondary key also locks the gap before the row:
-- an account's first row of a type then waited on the next account's row of that type, held by
-- its sale or its dialog. The row's own id stays, unique, for the lists that sort by it.
ALTER TABLE client_emballages
    DROP PRIMARY KEY,
    ADD PRIMARY KEY (client_id, emballage_id),
    ADD UNIQUE KEY IF NOT EXISTS uq_client_emballages_id (id),
    DROP KEY IF EXISTS uq_client_emballages;

ALTER TABLE client_affinite_emballages
    DROP PRIMARY KEY,
    ADD PRIMARY KEY (client_id, emballage_id),
    ADD UNIQUE KEY IF NOT EXISTS uq_client_affinite_emballages_id (id),
    DROP KEY IF EXISTS uq_client_affinite_emballages;

UPDATE db_version SET version = 19 WHERE version < 19;
