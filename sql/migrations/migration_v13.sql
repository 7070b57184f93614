-- An account whose first password was handed out by the set-up (not the shared never-set
-- marker) must still choose its own at its first sign-in: the flag says so until then.
-- Schema version 12 was taken by the legacy import's script, hence this number.
ALTER TABLE utilisateurs ADD COLUMN IF NOT EXISTS changement_mdp_requis TINYINT(1) NOT NULL DEFAULT 0;

UPDATE db_version SET version = 13 WHERE version < 13;
