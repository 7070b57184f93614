// Reads the previous generation's Access database and prints it as one compact JSON
// document on standard output. Usage: node lecteur.mjs <database file>; the password comes
// on standard input (never on the command line). A failure is one line on standard error
// and a non-zero exit code.
//
// Files that mdbtools opens are read with mdbtools; password-encrypted .accdb files, which
// it cannot read, with the mdb-reader package.
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";

const FORMAT_DATE = "%m/%d/%Y %H:%M:%S";
const TAMPON = 1024 * 1024 * 1024;

function echec(message, code = 1) {
    process.stderr.write(message + "\n");
    process.exit(code);
}

// The reads: document key, table, columns, and the optional columns of newer databases.
const LECTURES = [
    ["emballage", "T_Emballage", ["Emb12", "Emb16", "Emb24", "Plast"]],
    ["valeurEmb", "ValeurEmb", ["Valeur12", "Valeur16", "Valeur24"]],
    ["tarifs", "T_tarif", ["Désignation", "N_Emb", "Prix_Achat", "Prix_unitaire", "Prix_unitaire1",
        "Prix_unitaire2", "Prix_unitaire3", "Qté_Boutique", "Qté_Magasin"]],
    ["clients", "tblClient", ["NomClient", "Adresse", "Contact", "Crédit", "TypeC", "Emballage12",
        "Emballage16", "Emballage24", "EmballageLibs?", "FraisC"]],
    ["clientsAffinite", "tblAfinite", ["NomClient", "Adresse", "Contact", "Credit", "Emballage12",
        "Emballage16", "Emballage24", "EmballageLibs?", "FraisC"]],
    ["fournisseurs", "tblFournisseur", ["NomF", "Adresse", "Contact", "Solde", "Emballage12",
        "Emballage16", "Emballage24", "EmballageLibs?"]],
    ["institutions", "T_Institution", ["Institution", "N°Compte"]],
    ["depenses", "tblDepenses", ["Date", "Montant", "Categorie", "Designation"]],
    ["versements", "VersementBancaire", ["DateVersement", "Montant", "Compte", "Institution",
        "RefVersement", "Caissier"]],
    ["retoursClients", "T_RetourEmb", ["IdRetour", "NomClient", "DateRetour", "Consignation",
        "Credit", "Emb12", "Emb16", "Emb24", "EmbLibs?"]],
    ["retoursAffinite", "T_RetourEmbAf", ["NomClient", "DateRetour", "Consignation", "Credit",
        "Emb12", "Emb16", "Emb24", "EmbLibs?"]],
    ["retoursFournisseurs", "T_RetourEmbF", ["NomF", "DateRetour", "Versement", "Emb12", "Emb16",
        "Emb24", "EmbLibs?"]],
    ["commandesFournisseur", "T_OperationF", ["NomF", "IdOperation", "DateOperation",
        "TotalPaiement"]],
    ["achats", "tblAchat", ["IdCommande", "Désignation", "Prix_unitaire", "Quantité", "Prix_total"]],
    ["operations", "T_Operation", ["IdOperation", "NomClient", "DateOperation", "HeureOperation",
        "ModePayement", "MontantPaye", "TotalPaiement", "Consignation", "Emb12", "Emb16", "Emb24",
        "EmbLibs?", "Emb12R", "Emb16R", "Emb24R", "EmbLibsR?"]],
    ["ventes", "tblVente", ["IdOperation", "Désignation", "Quantité", "Prix_unitaire", "Prix_total"]],
    ["defectueux", "T_Defectueux", ["Désignation", "DateRetrait", "Quantité", "Prix_unitaire",
        "Prix_total"]],
    ["arrets", "T_Arret", ["Date_Arret", "Vendeur", "Mt_Caisse", "Mt_Final", "Mt_Depenses",
        "Mt_RetourConsignation", "Mt_AvoirsPayes"]],
];
const OPERATIONS_CAISSE = ["IdOperation", "NomClient", "DateOperation", "HeureOperation",
    "ModePayement", "MontantPaye", "TotalPaiement", "Consignation", "Emb12", "Emb16", "Emb24"];
const RETOURS_CAISSE = ["IdRetour", "NomClient", "DateRetour", "Consignation", "Credit", "Emb12",
    "Emb16", "Emb24"];

function deux(n) {
    return String(n).padStart(2, "0");
}

// Every value as text, dates month first, as the legacy program wrote them.
function texte(v) {
    if (v === null || v === undefined) return null;
    if (v instanceof Date)
        return `${v.getUTCMonth() + 1}/${v.getUTCDate()}/${v.getUTCFullYear()} ` +
            `${deux(v.getUTCHours())}:${deux(v.getUTCMinutes())}:${deux(v.getUTCSeconds())}`;
    if (typeof v === "boolean") return v ? "1" : "0";
    return String(v);
}

// The wanted columns of the rows of one table; a column is found whatever its case.
function choisir(table, rows, noms, present) {
    const colonnes = [];
    for (const nom of noms) {
        const optionnelle = nom.endsWith("?");
        const voulu = optionnelle ? nom.slice(0, -1) : nom;
        const trouve = present.find((c) => c.toLowerCase() === voulu.toLowerCase());
        if (trouve === undefined) {
            if (optionnelle) continue;
            echec(`Colonne introuvable : ${table}.${voulu}`);
        }
        colonnes.push([voulu, trouve]);
    }
    return rows.map((r) => {
        const ligne = {};
        for (const [voulu, trouve] of colonnes) ligne[voulu] = texte(r[trouve] ?? null);
        return ligne;
    });
}

// A source: the table names and a reader of (table) -> { colonnes, rows }.
function sourceMdbtools(chemin) {
    let liste;
    try {
        liste = execFileSync("mdb-tables", ["-1", chemin], { encoding: "utf8", maxBuffer: TAMPON,
            stdio: ["ignore", "pipe", "pipe"] });
    } catch {
        return null;
    }
    const tables = liste.split("\n").map((t) => t.trim()).filter((t) => t.length > 0);
    if (tables.length === 0) return null;
    return {
        tables,
        lire(table) {
            // The column list comes from the schema: mdb-json leaves NULL values out.
            const schema = execFileSync("mdb-schema", ["-T", table, chemin, "access"],
                { encoding: "utf8", maxBuffer: TAMPON });
            const entete = [...schema.matchAll(/^\s+\[([^\]]+)\]/gm)].map((m) => m[1]);
            const sortie = execFileSync("mdb-json", ["-D", FORMAT_DATE, "-T", FORMAT_DATE,
                chemin, table], { encoding: "utf8", maxBuffer: TAMPON });
            const rows = sortie.split("\n").filter((l) => l.trim().length > 0)
                .map((l) => JSON.parse(l));
            return { colonnes: entete, rows };
        },
    };
}

async function sourceMdbReader(chemin, motDePasse) {
    let MDBReader;
    try {
        MDBReader = (await import("mdb-reader")).default;
    } catch {
        echec("Lecteur mdb-reader non installé (module introuvable)", 3);
    }
    const reader = new MDBReader(readFileSync(chemin), { password: motDePasse });
    return {
        tables: reader.getTableNames(),
        lire(table) {
            const t = reader.getTable(table);
            return { colonnes: t.getColumnNames(), rows: t.getData() };
        },
    };
}

async function ouvrir(chemin, motDePasse) {
    return sourceMdbtools(chemin) ?? (await sourceMdbReader(chemin, motDePasse));
}

function table(source, nom) {
    const trouve = source.tables.find((t) => t.toLowerCase() === nom.toLowerCase());
    if (trouve === undefined) echec(`Table introuvable : ${nom}`);
    return trouve;
}

function lireCles(source, nom, noms) {
    const { colonnes, rows } = source.lire(table(source, nom));
    return choisir(nom, rows, noms, colonnes);
}

async function principal() {
    const chemin = process.argv[2];
    if (!chemin) echec("Usage : lecteur.mjs <base>", 2);
    if (!existsSync(chemin)) echec(`No such file: ${chemin}`, 2);
    const motDePasse = readFileSync(0, "utf8").replace(/\r?\n$/, "");

    const source = await ouvrir(chemin, motDePasse);
    const doc = {};
    for (const [cle, nom, colonnes] of LECTURES) {
        const rows = lireCles(source, nom, colonnes);
        doc[cle] = cle === "emballage" || cle === "valeurEmb" ? (rows[0] ?? null) : rows;
    }

    doc.caissePending = null;
    const caisse = join(dirname(chemin), "Caisse.accdb");
    if (existsSync(caisse)) {
        const sourceCaisse = await ouvrir(caisse, motDePasse);
        for (let n = 1; n <= 4; n++) {
            const operations = lireCles(sourceCaisse, `T_Operation${n}`, OPERATIONS_CAISSE);
            if (operations.length === 0) continue;
            doc.caissePending = {
                numero: n,
                operations,
                retoursClients: lireCles(sourceCaisse, `T_RetourEmb${n}`, RETOURS_CAISSE),
            };
            break;
        }
    }
    process.stdout.write(JSON.stringify(doc));
}

principal().catch((e) => echec(e && e.message ? e.message : String(e)));
