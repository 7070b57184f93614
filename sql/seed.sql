-- What the program cannot create itself, written once by the set-up and never
-- overwritten: the settings row and the two first accounts. The caller sets @marker
-- to the installation's never-set password marker.
INSERT IGNORE INTO caves (id, nom, devise, format_facture) VALUES (1, 'KORVANEL', 'FCFA', 'A4');
INSERT IGNORE INTO utilisateurs (nom, prenom, login, mot_de_passe, role, permissions, actif)
    VALUES ('Super', 'Administrateur', 'superadmin', @marker, 'super_admin', '[]', 1);
INSERT IGNORE INTO utilisateurs (nom, prenom, login, mot_de_passe, role, permissions, actif)
    VALUES ('Admin', '', 'admin', @marker, 'admin', '[]', 1);
