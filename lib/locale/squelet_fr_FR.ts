<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Fatal Error (squelet)</name>
    <message>
        <source>%1Unable to rename the file &apos;generated_file&apos; in &apos;generated_file&apos;_bck: %2</source>
        <comment>Error code is &quot;IMPFICREN&quot;</comment>
        <translation>%1Impossible de renommer le fichier &apos;fichier_genere&apos; en &apos;fichier_genere&apos;_bck : %2</translation>
    </message>
    <message>
        <source>%1Unable to read the file %2</source>
        <comment>Error code is &quot;IMPLECFIC&quot;</comment>
        <translation>%1Impossible de lire le fichier %2</translation>
    </message>
    <message>
        <source>%1Unable to restore the file %2</source>
        <comment>Error code is &quot;IMPRESFIC&quot;</comment>
        <translation>%1Impossible de restaurer le fichier %2</translation>
    </message>
    <message>
        <source>%1Unit %2 not found</source>
        <comment>Error code is &quot;UNINOTFUN&quot;</comment>
        <translation>%1Unité %2 introuvable</translation>
    </message>
    <message>
        <source>%1Package interface %2 not found</source>
        <comment>Error code is &quot;SPENOTFUN&quot;</comment>
        <translation>%1Interface de paquetage %2 introuvable</translation>
    </message>
    <message>
        <source>%1Unable to open the file %2</source>
        <comment>Error code is &quot;IMPOUVFIC&quot;</comment>
        <translation>%1Impossible d&apos;ouvrir le fichier %2</translation>
    </message>
    <message>
        <source>%1Unable to close the file %2</source>
        <comment>Error code is &quot;IMPFERFIC&quot;</comment>
        <translation>%1Impossible de fermer le fichier %2</translation>
    </message>
    <message>
        <source>%1Internal error %2</source>
        <comment>Error code is &quot;ERRINTERN&quot;</comment>
        <translation>%1Erreur interne %2</translation>
    </message>
</context>
<context>
    <name>Error (squelet)</name>
    <message>
        <source>%1No test generated for the unit %2</source>
        <comment>Error code is &quot;NOGENUNIT&quot;</comment>
        <translation>%1Aucun test généré pour l&apos;unité %2</translation>
    </message>
    <message>
        <source>%1Operation %2 not found</source>
        <comment>Error code is &quot;OPNOTFUND&quot;</comment>
        <translation>%1Opération %2 introuvable</translation>
    </message>
</context>
<context>
    <name>Warnings (squelet)</name>
    <message>
        <source>%1Option %2 not allowed on the command line</source>
        <comment>Error code is &quot;OPTCMDIMP&quot;</comment>
        <translation>%1Option %2 interdite sur la ligne de commande</translation>
    </message>
    <message>
        <source>%1Missing with clause %2</source>
        <comment>Error code is &quot;WITHMISNG&quot;</comment>
        <translation>%1Clause with manquante %2</translation>
    </message>
    <message>
        <source>%1Initial value of %2 is evaluated at run time</source>
        <comment>Error code is &quot;EVINITVAL&quot;</comment>
        <translation>%1La valeur initiale de %2 est évaluée à l&apos;exécution</translation>
    </message>
    <message>
        <source>%1Syntax error in the analysed file %2</source>
        <comment>Error code is &quot;ASYNTAXER&quot;</comment>
        <translation>%1Erreur de syntaxe dans le fichier analysé %2</translation>
    </message>
</context>
<context>
    <name>Informations (squelet)</name>
    <message>
        <source>%1The file &apos;generated_file&apos; has been renamed in &apos;generated_file&apos;_bck: %2</source>
        <comment>Error code is &quot;FICRENAME&quot;</comment>
        <translation>%1Le fichier &apos;fichier_genere&apos; a été renommé en &apos;fichier_genere&apos;_bck : %2</translation>
    </message>
    <message>
        <source>%1tests plan %2 was not generated</source>
        <comment>Error code is &quot;NOGENERAT&quot;</comment>
        <translation>%1Le plan de test %2 n&apos;a pas été généré</translation>
    </message>
</context>
<context>
    <name>ziriravodoC</name>
    <message>
        <source>Unit Test Template Generator</source>
        <comment>Default message displayed when the tool is started</comment>
        <translation>Générateur de squelettes de tests unitaires</translation>
    </message>
</context>
</TS>
