-- An inventory line keeps the product's stock at the moment its count was entered: its gap
-- is taken against that stock, so what was sold or received between the opening and the
-- count is not taken for a shortage or a surplus. Lines counted before this column existed
-- took their gap against the stock frozen at the opening: that figure stands for them.
ALTER TABLE lignes_inventaire
    ADD COLUMN IF NOT EXISTS stock_au_comptage DECIMAL(15,3) NULL AFTER stock_reel;
UPDATE lignes_inventaire SET stock_au_comptage = stock_theorique
    WHERE stock_reel IS NOT NULL AND stock_au_comptage IS NULL;

UPDATE db_version SET version = 16 WHERE version < 16;
