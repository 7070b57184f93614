/*
 * Fixes the integer ids shared by the dashboard pages and the access rights, so a page can be
 * checked directly as a module right. Each action code is its module id times 100 plus a small
 * number, so for every code listed here the module is the code divided by 100.
 */
#pragma once

// The dashboard's page ids, which are also the module ids of the access rights.
namespace Page {
// Permission lists hold these numbers, so changing a value changes which page an existing list
// names.
enum Id : int {
    // No module of its own: every user may open it.
    Commun = 0,
    Vente = 1,
    Fournisseurs = 2,
    Statistiques = 8,
    Parametres = 9,
    Stock = 10,
    Caisse = 11,
    Donnees = 12,
    // EditionComptes::droitsGagnes adds Commun (0) and Aide (13) to the codes it compares, since
    // no action code falls under them.
    Aide = 13,
    Transferts = 14,
};
} // namespace Page

// The action codes of the access rights: the module id times 100 plus a number.
namespace SousDroit {
// Each block follows the module rule: Vente (1) gives 101 to 113, Transferts (14) gives 1401 to
// 1414. GardeAcces::messageDroitRefuse reads any value below 100 as a module id instead, so an
// action code must never fall below 100.
enum Code : int {
    // Vente
    VenteEncaisser = 101,
    VenteHistorique = 102,
    VenteEtats = 103,
    VenteRetourBoisson = 104,
    VenteVersements = 105,
    VenteDepensesCaisse = 106,
    VenteDepensesComptables = 107,
    VenteMouvementsClient = 108,
    VentePerformanceClients = 109,
    VenteComptesClients = 110,
    VenteEmballages = 111,
    VenteHistoriqueVersements = 112,
    VenteJournalRetours = 113,
    // Fournisseurs
    FournisseurCompte = 201,
    FournisseurBonCommande = 202,
    FournisseurHistoriqueCommandes = 203,
    FournisseurVersements = 204,
    FournisseurEnregistrerCommande = 205,
    FournisseurModifierCommande = 206,
    FournisseurNouveau = 207,
    FournisseurModifier = 208,
    FournisseurSupprimer = 209,
    FournisseurReceptionner = 210,
    FournisseurAnnulerCommande = 211,
    FournisseurReprendreCommande = 212,
    FournisseurImprimerCommandes = 213,
    FournisseurImprimerVersements = 214,
    // Paramètres
    ParametresCave = 901,
    ParametresEmballages = 902,
    ParametresUtilisateurs = 903,
    ParametresImpression = 904,
    ParametresVente = 905,
    ParametresCaisses = 906,
    // EditionComptes checks 907 before creating an account, 908 before modifying it or switching
    // it on or off, and 909 before deleting it.
    ParametresNouvelUtilisateur = 907,
    ParametresModifierUtilisateur = 908,
    ParametresSupprimerUtilisateur = 909,
    ParametresNouvelleCaisse = 910,
    ParametresModifierCaisse = 911,
    ParametresCaveInformations = 929,
    ParametresCaveComptesBancaires = 930,
    // Stock
    StockActuel = 1001,
    StockRetraitDefectueux = 1002,
    StockInventaire = 1003,
    StockMouvements = 1004,
    StockCompteEmballages = 1005,
    StockFluxBoissons = 1006,
    StockNouveauProduit = 1007,
    StockModifierProduit = 1008,
    StockSupprimerProduit = 1009,
    StockImprimerListe = 1010,
    StockSelectionMultiple = 1011,
    StockJournalRetraits = 1012,
    // Caisse
    CaisseVoir = 1101,
    CaisseArret = 1102,
    CaisseHistoriqueArrets = 1103,
    CaisseVersementBancaire = 1104,
    CaisseRapportDuJour = 1105,
    // Données
    DonneesSauvegarde = 1201,
    DonneesExport = 1202,
    DonneesImport = 1203,
    DonneesNettoyage = 1204,
    DonneesRestauration = 1205,
    DonneesImportKorvanel = 1206,
    // Transferts
    TransfertsDepots = 1401,
    TransfertsCreerDepot = 1402,
    TransfertsModifierDepot = 1403,
    TransfertsActiverDepot = 1404,
    TransfertsProduits = 1405,
    TransfertsEmballages = 1406,
    TransfertsReceptionProduits = 1407,
    TransfertsReceptionEmballages = 1408,
    TransfertsHistorique = 1409,
    TransfertsHistoriqueReceptions = 1410,
    TransfertsAnnulerTransfert = 1411,
    TransfertsAnnulerReception = 1412,
    TransfertsReimprimer = 1413,
    TransfertsImprimerListe = 1414,
};
} // namespace SousDroit
