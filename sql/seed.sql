-- What the program cannot create itself, written once by the set-up and never
-- overwritten: the settings row and the two first accounts. The caller sets @marker to the
-- installation's never-set password marker, @admin_login to the first administrator's
-- login, and @superadmin_hash to the bcrypt hash of the super administrator's own first
-- password when that account has none yet (NULL otherwise).
INSERT IGNORE INTO caves (id, nom, devise, format_facture) VALUES (1, 'KORVANEL', 'FCFA', 'A4');
INSERT IGNORE INTO utilisateurs (nom, prenom, login, mot_de_passe, role, permissions, actif,
                                 changement_mdp_requis)
    SELECT 'Super', 'Administrateur', 'superadmin', @superadmin_hash, 'super_admin', '[]', 1, 1
    FROM DUAL WHERE @superadmin_hash IS NOT NULL;
-- A super administrator set up before it had a password of its own held the marker: the
-- marker's fallback password is no key to the whole database.
UPDATE utilisateurs SET mot_de_passe = @superadmin_hash, changement_mdp_requis = 1
    WHERE login = 'superadmin' AND @superadmin_hash IS NOT NULL
      AND CHAR_LENGTH(COALESCE(mot_de_passe, '')) <> 60;
INSERT IGNORE INTO utilisateurs (nom, prenom, login, mot_de_passe, role, permissions, actif)
    VALUES ('Admin', '', @admin_login, @marker, 'admin', '[]', 1);
-- An account holding a marker-shaped hash other than this installation's (such as the one
-- every installation shared before each drew its own) could never sign in: it takes this one.
UPDATE utilisateurs SET mot_de_passe = @marker
    WHERE mot_de_passe LIKE '$2y$10$%' AND CHAR_LENGTH(mot_de_passe) = 18
      AND mot_de_passe <> @marker;
