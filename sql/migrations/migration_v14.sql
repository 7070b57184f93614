-- The sales history reads every listed sale's packaging by its folio: with the delivered
-- quantity in the index, that read never goes to the table's rows. The old index on
-- (folio_id, emballage_id) is a prefix of this one.
ALTER TABLE folio_emballages
    ADD KEY IF NOT EXISTS idx_folio_emballages_livree (folio_id, emballage_id, qte_livree);
ALTER TABLE folio_emballages DROP KEY IF EXISTS idx_folio_emballages_folio;

UPDATE db_version SET version = 14 WHERE version < 14;
