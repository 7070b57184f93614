-- A small, realistic depot for the screen captures: a shop, packaging types, a price list
-- in six categories (some products in alert, one out of stock, one long name), a month of
-- sales, receipts, defective withdrawals and transfers, and an inventory being counted.
INSERT INTO caves (id, nom, adresse, ville, telephone, mobile1, format_facture, entete_facture)
    VALUES (1, 'Cave du Port', 'Boulevard de la Marina', 'Cotonou', '21 30 45 67', '97 12 34 56',
            'A4', 'Dépôt de boissons — gros et détail')
    ON DUPLICATE KEY UPDATE nom = VALUES(nom), adresse = VALUES(adresse), ville = VALUES(ville),
        telephone = VALUES(telephone), mobile1 = VALUES(mobile1),
        format_facture = VALUES(format_facture), entete_facture = VALUES(entete_facture);

INSERT INTO caisses (id, nom) VALUES (1, 'Caisse principale'), (2, 'Caisse terrasse');

INSERT INTO emballages (id, nom, type, valeur, actif, livrable) VALUES
    (1, 'Casier 24', 'emballage', 2400, 1, 1),
    (2, 'Casier 12', 'emballage', 1500, 1, 1),
    (3, 'Bouteille 1 L', 'emballage', 100, 1, 1),
    (4, 'Palette', 'palette', 15000, 1, 1);

INSERT INTO fournisseurs (id, nom, contact, telephone) VALUES
    (1, 'Brasseries du Bénin', 'M. Adjovi', '21 33 10 10'),
    (2, 'Sodiboissons', 'Mme Houngbo', '21 31 22 22');

INSERT INTO tarifs (id, nom, categorie, unite, prix_achat, stock_actuel, stock_minimum,
                    pv_standard, pv_special1, pv_special2, pv_special3, emballage_id,
                    vente_a_decouvert) VALUES
    (1, 'Flag 65 cl', 'biere', 'Casier 12', 6200, 148, 40, 7200, 7000, 6900, 0, 2, 0),
    (2, 'Castel Beer 65 cl', 'biere', 'Casier 12', 6300, 96, 40, 7300, 7100, 0, 0, 2, 0),
    (3, 'Beaufort Lager 33 cl', 'biere', 'Casier 24', 8900, 12, 20, 10500, 10200, 0, 0, 1, 0),
    (4, 'Guinness Foreign Extra 33 cl', 'biere', 'Casier 24', 12800, 35, 10, 14500, 14200, 14000, 0, 1, 1),
    (5, 'Heineken 33 cl', 'biere', 'Casier 24', 13500, 0, 6, 15500, 15000, 0, 0, 1, 0),
    (6, 'Eku Bavaria 65 cl', 'biere', 'Casier 12', 6500, 60, 20, 7500, 0, 0, 0, 2, 0),
    (7, 'Possotomè 1,5 L', 'eau', 'unité', 350, 420, 100, 500, 450, 0, 0, NULL, 0),
    (8, 'Cristaline 50 cl', 'eau', 'unité', 150, 250, 60, 250, 0, 0, 0, NULL, 0),
    (9, 'Fifa 1,5 L', 'eau', 'unité', 300, 18, 50, 450, 0, 0, 0, NULL, 0),
    (10, 'Vin rouge Château Bellevue Réserve Grand Cru 75 cl', 'vin', 'unité', 6500, 24, 6, 9500, 9000, 8800, 8500, NULL, 0),
    (11, 'Baron de Valls rouge 75 cl', 'vin', 'unité', 2800, 40, 12, 4000, 3800, 0, 0, NULL, 0),
    (12, 'Rosé de Provence 75 cl', 'vin', 'unité', 4200, 5, 6, 6000, 0, 0, 0, NULL, 0),
    (13, 'Pressea Orange 1 L', 'jus', 'Bouteille 1 L', 900, 64, 24, 1300, 1250, 0, 0, 3, 0),
    (14, 'Bissap maison 50 cl', 'jus', 'unité', 250, 30, 10, 400, 0, 0, 0, NULL, 1),
    (15, 'Jus d''ananas Nature 1 L', 'jus', 'Bouteille 1 L', 1100, 9.5, 12, 1500, 0, 0, 0, 3, 0),
    (16, 'Coca-Cola 33 cl', 'sucrerie', 'Casier 24', 7200, 80, 24, 8400, 8200, 8000, 0, 1, 0),
    (17, 'Fanta Orange 33 cl', 'sucrerie', 'Casier 24', 7000, 52, 24, 8200, 8000, 0, 0, 1, 0),
    (18, 'Youki Cocktail 30 cl', 'sucrerie', 'Casier 24', 6000, 24, 24, 7200, 0, 0, 0, 1, 0),
    (19, 'Sprite 33 cl', 'sucrerie', 'Casier 24', 7100, 44, 24, 8300, 0, 0, 0, 1, 0),
    (20, 'Johnnie Walker Red Label 70 cl', 'whisky', 'unité', 11500, 14, 4, 15000, 14500, 14000, 0, NULL, 0),
    (21, 'Jameson 70 cl', 'whisky', 'unité', 13000, 7, 4, 17000, 16500, 0, 0, NULL, 0),
    (22, 'Chivas Regal 12 ans 70 cl', 'whisky', 'unité', 22000, 3, 3, 28000, 27000, 0, 0, NULL, 0);

-- A month of counter sales, at the standard and special prices.
INSERT INTO folios (id, statut, montant_total, montant_paye, caisse_id, cree_par, created_at) VALUES
    (1, 'ferme', 0, 0, 1, 2, NOW() - INTERVAL 26 DAY),
    (2, 'ferme', 0, 0, 1, 2, NOW() - INTERVAL 19 DAY),
    (3, 'ferme', 0, 0, 2, 2, NOW() - INTERVAL 12 DAY),
    (4, 'ferme', 0, 0, 1, 2, NOW() - INTERVAL 6 DAY),
    (5, 'ferme', 0, 0, 1, 2, NOW() - INTERVAL 1 DAY);
INSERT INTO folio_lignes (folio_id, boisson_id, quantite, prix_unitaire, montant) VALUES
    (1, 1, 12, 7200, 86400), (1, 7, 48, 500, 24000), (1, 16, 6, 8400, 50400),
    (2, 1, 20, 7000, 140000), (2, 2, 8, 7300, 58400), (2, 10, 6, 9500, 57000),
    (3, 4, 5, 14500, 72500), (3, 13, 24, 1300, 31200), (3, 20, 2, 15000, 30000),
    (4, 1, 15, 7200, 108000), (4, 8, 60, 250, 15000), (4, 17, 10, 8200, 82000),
    (4, 11, 12, 4000, 48000), (5, 2, 10, 7100, 71000), (5, 21, 1, 17000, 17000),
    (5, 16, 4, 8200, 32800), (5, 14, 20, 400, 8000);

-- Orders received from the suppliers.
INSERT INTO approvisionnements (id, fournisseur_id, statut, date_livraison, montant_total, created_at) VALUES
    (1, 1, 'recu', CURDATE() - INTERVAL 20 DAY, 880000, NOW() - INTERVAL 22 DAY),
    (2, 2, 'recu', CURDATE() - INTERVAL 8 DAY, 496000, NOW() - INTERVAL 9 DAY);
INSERT INTO lignes_approvisionnement (appro_id, boisson_id, quantite, qte_recue, prix_unitaire, montant) VALUES
    (1, 1, 60, 60, 6200, 372000), (1, 2, 40, 40, 6300, 252000), (1, 4, 20, 20, 12800, 256000),
    (2, 16, 30, 30, 7200, 216000), (2, 17, 30, 30, 7000, 210000), (2, 7, 200, 200, 350, 70000);
-- A purchase order waiting for its delivery, and the packaging of a received one.
INSERT INTO approvisionnements (id, fournisseur_id, statut, notes, montant_total, created_at) VALUES
    (3, 1, 'en_attente', 'Livraison avant vendredi', 310000, NOW() - INTERVAL 2 DAY);
INSERT INTO lignes_approvisionnement (appro_id, boisson_id, quantite, prix_unitaire, montant) VALUES
    (3, 1, 50, 6200, 310000), (3, 2, 24, 0, 0);
INSERT INTO appro_emballages (appro_id, emballage_id, qte_envoyees, qte_retournees)
    SELECT 2, id, 30, 10 FROM emballages ORDER BY id LIMIT 1;

-- Defective goods and transfers, straight in the journal.
INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, prix_unitaire, montant,
                              stock_avant, stock_apres, motif, created_by, created_at) VALUES
    (1, 'defectueux', 3, 0, 0, 151, 148, 'Bouteilles cassées à la livraison', 2, NOW() - INTERVAL 15 DAY),
    (10, 'defectueux', 1, 0, 0, 25, 24, 'Bouchon défectueux', 2, NOW() - INTERVAL 4 DAY),
    (2, 'transfert_sortie', 12, 0, 0, 108, 96, 'Transfert vers Dépôt Akpakpa', 2, NOW() - INTERVAL 10 DAY),
    (7, 'transfert_entree', 48, 0, 0, 372, 420, 'Réception du Dépôt Akpakpa', 2, NOW() - INTERVAL 3 DAY);

-- An inventory being counted.
INSERT INTO inventaires (id, statut, cree_par, created_at) VALUES (1, 'en_cours', 2, NOW() - INTERVAL 1 DAY);
INSERT INTO lignes_inventaire (inventaire_id, boisson_id, stock_theorique, stock_reel, ecart) VALUES
    (1, 1, 148, 146, -2), (1, 2, 96, NULL, NULL), (1, 7, 420, 420, 0), (1, 16, 80, NULL, NULL),
    (1, 20, 14, NULL, NULL);

-- Account customers and partners with packaging held, the bare crate, and a few payments
-- on account (one with packaging returned in the three ways, one partner credit paid back).
INSERT INTO emballages (id, nom, type, valeur, actif, livrable) VALUES
    (5, 'Plastique', 'emballage', 400, 1, 1);
INSERT INTO clients (id, nom, prenom, telephone, type_client, solde, consigne) VALUES
    (1, 'Agossou', 'Romain', '97 45 12 30', 'ps1', 185000, 24000),
    (2, 'Hounkpè', 'Nadia', '96 11 22 33', 'standard', 0, 4800),
    (3, 'Bar Le Palmier', '', '95 70 80 90', 'ps2', -15000, 0);
INSERT INTO client_emballages (client_id, emballage_id, quantite) VALUES
    (1, 1, 12), (1, 2, 6), (1, 3, 30), (2, 2, 2);
INSERT INTO clients_affinite (id, nom, telephone, solde, consigne) VALUES
    (1, 'Maquis Chez Tanti', '97 00 11 22', 42000, 9600),
    (2, 'Buvette du Stade', '96 55 44 33', -12500, 0);
INSERT INTO client_affinite_emballages (client_id, emballage_id, quantite) VALUES
    (1, 1, 4), (1, 5, 2);
INSERT INTO versements_client (id, client_id, montant, consigne_rendue, montant_emballages,
                               net_encaisse, mode_paiement, montant_especes, cree_par,
                               caisse_id, created_at) VALUES
    (1, 1, 50000, 0, 4400, 54400, 'especes', 54400, 1, 1, NOW() - INTERVAL 3 DAY),
    (2, 2, 0, 2400, 0, -2400, 'especes', 0, 2, 1, NOW() - INTERVAL 1 DAY);
INSERT INTO versement_emballages (versement_id, emballage_id, quantite, valeur_unitaire, montant,
                                  type_retour) VALUES
    (1, 1, 3, 2400, 0, 'complet'), (1, 1, 1, 2400, 2000, 'plastique'),
    (1, 2, 1, 1500, 1500, 'paye'), (1, 3, 9, 100, 900, 'paye');
INSERT INTO versements_affinite (id, client_id, montant, montant_avoir, consigne_rendue,
                                 montant_emballages, net_encaisse, mode_paiement,
                                 montant_mobile, cree_par, caisse_id, created_at) VALUES
    (1, 1, 20000, 2500, 0, 0, 17500, 'mobile', 20000, 1, 1, NOW() - INTERVAL 2 DAY);
INSERT INTO versement_affinite_emballages (versement_id, emballage_id, quantite,
                                           valeur_unitaire, montant, type_retour) VALUES
    (1, 1, 2, 2400, 0, 'complet');
-- Empty packaging in the shop, and a few packaging sales (one on
-- credit, one cancelled) for the packaging-sale pages.
INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) VALUES
    (1, 42, 0), (2, 18, 0), (3, 0, 0)
    ON DUPLICATE KEY UPDATE qte_magasin = VALUES(qte_magasin);
INSERT INTO ventes_emballages (id, client_id, client_nom, client_tel, mode_paiement, mode_avance,
                               montant_total, montant_paye, vers_compte, caissier_nom, cree_par,
                               caisse_id, statut, created_at) VALUES
    (1, 1, 'Agossou Romain', '97 45 12 30', 'especes', NULL, 7200, 7200, 0, 'Awa Koffi', 2, 1, 'actif', NOW() - INTERVAL 3 DAY),
    (2, NULL, 'Restaurant Le Baobab', '', 'credit', 'mobile', 4500, 2000, 0, 'Awa Koffi', 2, 1, 'actif', NOW() - INTERVAL 2 DAY),
    (3, NULL, 'Client passage', '', 'carte', NULL, 3000, 3000, 0, 'Awa Koffi', 2, 1, 'annule', NOW() - INTERVAL 1 DAY);
INSERT INTO ventes_emballages_lignes (vente_id, emballage_id, emballage_nom, quantite, prix_unitaire, montant) VALUES
    (1, 1, 'Casier 24', 3, 2400, 7200),
    (2, 2, 'Casier 12', 3, 1500, 4500),
    (3, 2, 'Casier 12', 2, 1500, 3000);

-- Today's closed sales for the daily report: an account customer on credit, a named walk-in,
-- an anonymous one; the crates they took and brought back.
INSERT INTO clients (id, nom, telephone) VALUES (4, 'Hôtel du Lac', '97 55 44 33');
INSERT INTO folios (id, statut, client_id, client_nom_cache, montant_total, montant_paye,
                    caisse_id, cree_par, date_fermeture, created_at) VALUES
    (6, 'ferme', 4, NULL, 144000, 100000, 1, 2, NOW(), NOW()),
    (7, 'ferme', NULL, 'Maquis Chez Tanti', 43800, 43800, 1, 2, NOW(), NOW()),
    (8, 'ferme', NULL, NULL, 9000, 9000, 1, 2, NOW(), NOW());
INSERT INTO folio_lignes (folio_id, boisson_id, type, description, quantite, prix_unitaire, montant) VALUES
    (6, 1, 'boisson', 'Flag 65 cl', 20, 7200, 144000),
    (7, 2, 'boisson', 'Castel Beer 65 cl', 6, 7300, 43800),
    (8, 14, 'boisson', 'Eau minérale 1,5 L', 20, 450, 9000);
INSERT INTO folio_emballages (folio_id, emballage_id, qte_livree, qte_rendue) VALUES
    (6, 2, 20, 15), (7, 2, 6, 6), (6, 4, 1, 0);
INSERT INTO ventes_emballages (client_nom, mode_paiement, montant_total, montant_paye, caisse_id) VALUES
    ('Hôtel du Lac', 'especes', 7500, 7500, 1), ('Maquis Chez Tanti', 'credit', 3000, 1000, 1);
INSERT INTO ventes_emballages_lignes (vente_id, emballage_id, emballage_nom, quantite, prix_unitaire, montant)
    SELECT id, 2, 'Casier 12', 5, 1500, 7500 FROM ventes_emballages WHERE client_nom = 'Hôtel du Lac';
INSERT INTO ventes_emballages_lignes (vente_id, emballage_id, emballage_nom, quantite, prix_unitaire, montant)
    SELECT id, 2, 'Casier 12', 2, 1500, 3000 FROM ventes_emballages WHERE client_nom = 'Maquis Chez Tanti';

-- Banks, their accounts and a month of deposits.
INSERT INTO banques (id, nom) VALUES (1, 'Ecobank Bénin'), (2, 'BOA Bénin');
INSERT INTO comptes_bancaires (banque_id, intitule, numero_compte) VALUES
    (1, 'Compte courant', 'BJ066 01001 000123456789'), (1, 'Compte épargne', 'BJ066 01001 000987654321');
INSERT INTO versements_bancaires (date, banque_id, compte_bancaire_id, montant, mode, reference, cree_par, caisse_id) VALUES
    (CURDATE() - INTERVAL 20 DAY, 1, 1, 1250000, 'especes', 'BV-0412', 1, 1),
    (CURDATE() - INTERVAL 12 DAY, 2, NULL, 480000, 'cheque', 'CHQ 556721', 2, 1),
    (CURDATE() - INTERVAL 5 DAY, 1, 2, 2300000, 'virement', '', 1, 1),
    (CURDATE() - INTERVAL 1 DAY, 1, 1, 865000, 'especes', 'BV-0431', 2, 1);

-- Till and accounting expenses of the month.
INSERT INTO depenses (date, description, categorie, beneficiaire, type, montant, mode_reglement, piece_ref, cree_par, caisse_id) VALUES
    (CURDATE() - INTERVAL 18 DAY, 'Loyer du magasin', 'Loyer', 'SCI Marina', 'comptable', 350000, 'virement', 'FAC-03', 1, NULL),
    (CURDATE() - INTERVAL 9 DAY, 'Carburant livraison', 'Transport', 'Station Total', 'caisse', 25000, 'especes', '', 2, 1),
    (CURDATE() - INTERVAL 3 DAY, 'Réparation du congélateur', 'Entretien', 'Froid Service', 'comptable', 85000, 'especes', 'DEV-77', 1, NULL),
    (CURDATE(), 'Sachets et ficelle', 'Fournitures', '', 'caisse', 4500, 'especes', '', 2, 1);

-- Two closings of the main register and one of the terrace, the newest with a gap and notes.
INSERT INTO caisses_arrets (periode_debut, periode_fin, created_at, nb_transactions, sys_especes,
    net_systeme, retours_especes, depenses_caisse, cnt_especes, ecart_especes, sys_mobile,
    cnt_mobile, ecart_mobile, sys_virement, sys_carte, cnt_carte, ecart_carte, sys_cheque,
    cnt_cheque, ecart_cheque, sys_ventes, sys_versements, paiement_emballage, vente_emballage,
    consignation, vers_compte, consigne_rendue, avoir_affinite, notes, cree_par, caisse_id,
    agent_texte, caisse_texte) VALUES
    (NOW() - INTERVAL 20 DAY, NOW() - INTERVAL 10 DAY, NOW() - INTERVAL 10 DAY, 14, 412000,
     395500, 6500, 10000, 395500, 0, 84000, 84000, 0, 25000, 30000, 30000, 0, 0, 0, 0, 520000,
     31000, 4000, 12000, 18000, 0, 0, 0, '', 2, 1, 'Koffi Mensah', 'Caisse principale'),
    (NOW() - INTERVAL 10 DAY, NOW() - INTERVAL 3 DAY, NOW() - INTERVAL 3 DAY, 9, 298500, 281000,
     4500, 13000, 279500, -1500, 56000, 56000, 0, 0, 12000, 12000, 0, 15000, 15000, 0, 352000,
     28500, 2500, 9000, 12000, 1500, 2000, 0, 'Un billet de 2 000 déchiré mis de côté.', 2, 1,
     'Koffi Mensah', 'Caisse principale'),
    (NOW() - INTERVAL 15 DAY, NOW() - INTERVAL 2 DAY, NOW() - INTERVAL 2 DAY, 4, 76000, 76000, 0,
     0, 76000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 76000, 0, 0, 0, 0, 0, 0, 0, '', 1, 2,
     'Awa Dossou', 'Caisse terrasse');

-- A closing of the old program, brought by the legacy import before the first of this program's.
INSERT INTO caisses_arrets (periode_debut, periode_fin, created_at, nb_transactions, sys_especes,
    net_systeme, cnt_especes, sys_ventes, notes, caisse_id, agent_texte, caisse_texte, ref_import)
VALUES
    (CURDATE() - INTERVAL 21 DAY, CURDATE() - INTERVAL 21 DAY, NOW() - INTERVAL 21 DAY, 6, 184000,
     184000, 184000, 184000, 'Import KORVANEL — arrêt de caisse de l''ancien logiciel', 1,
     'Ancien logiciel', 'Caisse principale', 'ac#capture');

-- Drink returns of the month for the returns journal: one of two lines credited to the
-- account and paid in cash, one by mobile money, a walk-in's return cancelled since.
INSERT INTO retour_boisson (id, client_id, boisson_id, quantite, prix_unitaire, montant,
                            mode_remboursement, montant_compte, montant_especes, montant_mobile,
                            cree_par, caisse_id, retour_id, statut, created_at) VALUES
    (41, 1, 1, 2, 7200, 14400, 'compte', 14400, 0, 0, 2, 1, NULL, 'actif', NOW() - INTERVAL 4 DAY),
    (42, 1, 16, 1, 8400, 8400, 'especes', 0, 8400, 0, 2, 1, 41, 'actif', NOW() - INTERVAL 4 DAY),
    (43, 2, 13, 6, 1300, 7800, 'mobile', 0, 0, 7800, 2, 1, NULL, 'actif', NOW() - INTERVAL 2 DAY),
    (44, NULL, 8, 12, 250, 3000, 'especes', 0, 3000, 0, 2, 2, NULL, 'annule', NOW() - INTERVAL 1 DAY),
    (45, 3, 2, 3, 7300, 21900, 'compte', 21900, 0, 0, 1, 1, NULL, 'actif', NOW() - INTERVAL 10 DAY);
-- Recorded on the days they were made: the accounts' histories show the same days.
UPDATE versements_client SET date_operation = created_at;
UPDATE versements_affinite SET date_operation = created_at;
UPDATE retour_boisson SET date_operation = created_at;

-- A fortnight of takings for the statistics charts: cash, mobile and credit sales, one of
-- them cancelled, with their lines.
INSERT INTO folios (id, statut, client_id, montant_total, montant_paye, mode_paiement,
                    montant_especes, montant_mobile, montant_carte, caisse_id, cree_par, created_at) VALUES
    (101, 'ferme', NULL, 186000, 186000, 'cash', 186000, 0, 0, 1, 2, CURDATE() - INTERVAL 13 DAY + INTERVAL 10 HOUR),
    (102, 'ferme', 4, 240000, 120000, 'credit', 0, 120000, 0, 1, 2, CURDATE() - INTERVAL 11 DAY + INTERVAL 11 HOUR),
    (103, 'ferme', NULL, 98000, 98000, 'cash', 98000, 0, 0, 2, 2, CURDATE() - INTERVAL 10 DAY + INTERVAL 9 HOUR),
    (104, 'ferme', NULL, 152000, 152000, 'mobile', 0, 152000, 0, 1, 2, CURDATE() - INTERVAL 8 DAY + INTERVAL 16 HOUR),
    (105, 'annule', NULL, 75000, 75000, 'cash', 75000, 0, 0, 1, 2, CURDATE() - INTERVAL 8 DAY + INTERVAL 17 HOUR),
    (106, 'ferme', NULL, 264000, 264000, 'cash', 214000, 0, 50000, 1, 2, CURDATE() - INTERVAL 6 DAY + INTERVAL 12 HOUR),
    (107, 'ferme', 4, 131000, 60000, 'credit', 60000, 0, 0, 1, 2, CURDATE() - INTERVAL 4 DAY + INTERVAL 10 HOUR),
    (108, 'ferme', NULL, 205000, 205000, 'cash', 205000, 0, 0, 2, 2, CURDATE() - INTERVAL 2 DAY + INTERVAL 15 HOUR);
INSERT INTO folio_lignes (folio_id, boisson_id, quantite, prix_unitaire, montant) VALUES
    (101, 1, 15, 7200, 108000), (101, 14, 60, 450, 27000), (101, 16, 6, 8500, 51000),
    (102, 2, 20, 7300, 146000), (102, 4, 6, 14500, 87000), (102, 14, 16, 450, 7000),
    (103, 10, 6, 9500, 57000), (103, 13, 24, 1300, 31200), (103, 8, 39, 250, 9800),
    (104, 1, 10, 7200, 72000), (104, 17, 8, 8200, 65600), (104, 14, 32, 450, 14400),
    (105, 1, 10, 7500, 75000),
    (106, 2, 18, 7300, 131400), (106, 20, 5, 15000, 75000), (106, 11, 14, 4100, 57600),
    (107, 1, 12, 7200, 86400), (107, 21, 2, 17000, 34000), (107, 14, 23, 460, 10600),
    (108, 2, 15, 7300, 109500), (108, 16, 7, 8500, 59500), (108, 13, 27, 1333, 36000);
