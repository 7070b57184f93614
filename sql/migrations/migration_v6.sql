-- The mode in which a packaging sale's advance was paid, when the sale itself is on credit:
-- the cash-up counts that advance under this mode (cash when none is stored).
ALTER TABLE ventes_emballages ADD COLUMN IF NOT EXISTS mode_avance VARCHAR(20) NULL AFTER mode_paiement;

-- Bank deposits are counted per register over its open period.
ALTER TABLE versements_bancaires ADD KEY IF NOT EXISTS idx_versements_bancaires_caisse (caisse_id, created_at);

UPDATE db_version SET version = 6 WHERE version < 6;
