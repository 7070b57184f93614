-- Rows brought over from the previous generation's database carry the key of their legacy
-- row, so that running the migration again recognises them instead of adding them twice.
ALTER TABLE depenses ADD COLUMN IF NOT EXISTS ref_import VARCHAR(191) NULL;
ALTER TABLE depenses ADD KEY IF NOT EXISTS idx_depenses_ref_import (ref_import);
ALTER TABLE versements_bancaires ADD COLUMN IF NOT EXISTS ref_import VARCHAR(191) NULL;
ALTER TABLE versements_bancaires ADD KEY IF NOT EXISTS idx_versements_bancaires_ref_import (ref_import);
ALTER TABLE versements_client ADD COLUMN IF NOT EXISTS ref_import VARCHAR(191) NULL;
ALTER TABLE versements_client ADD KEY IF NOT EXISTS idx_versements_client_ref_import (ref_import);
ALTER TABLE versements_affinite ADD COLUMN IF NOT EXISTS ref_import VARCHAR(191) NULL;
ALTER TABLE versements_affinite ADD KEY IF NOT EXISTS idx_versements_affinite_ref_import (ref_import);
ALTER TABLE fournisseur_transactions ADD COLUMN IF NOT EXISTS ref_import VARCHAR(191) NULL;
ALTER TABLE fournisseur_transactions ADD KEY IF NOT EXISTS idx_ftx_ref_import (ref_import);
ALTER TABLE retour_embf ADD COLUMN IF NOT EXISTS ref_import VARCHAR(191) NULL;
ALTER TABLE retour_embf ADD KEY IF NOT EXISTS idx_retour_embf_ref_import (ref_import);
ALTER TABLE approvisionnements ADD COLUMN IF NOT EXISTS ref_import VARCHAR(191) NULL;
ALTER TABLE approvisionnements ADD KEY IF NOT EXISTS idx_appro_ref_import (ref_import);
ALTER TABLE folios ADD COLUMN IF NOT EXISTS ref_import VARCHAR(191) NULL;
ALTER TABLE folios ADD KEY IF NOT EXISTS idx_folios_ref_import (ref_import);
ALTER TABLE mouvements_stock ADD COLUMN IF NOT EXISTS ref_import VARCHAR(191) NULL;
ALTER TABLE mouvements_stock ADD KEY IF NOT EXISTS idx_mvt_ref_import (ref_import);
ALTER TABLE caisses_arrets ADD COLUMN IF NOT EXISTS ref_import VARCHAR(191) NULL;
ALTER TABLE caisses_arrets ADD KEY IF NOT EXISTS idx_arrets_ref_import (ref_import);

UPDATE db_version SET version = 12 WHERE version < 12;
