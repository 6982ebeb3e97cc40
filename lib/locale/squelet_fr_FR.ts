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
        <source>%1The previous template %2 is written in another language than this run: set TAVELLAN as for that template</source>
        <comment>Error code is &quot;MAJLANGUE&quot;</comment>
        <translation>%1Le modèle précédent %2 est écrit dans une autre langue que cette exécution : réglez TAVELLAN comme pour ce modèle</translation>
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
    <message>
        <source>%1The file %2 was not written by this tool: it is not merged, only backed up</source>
        <comment>Error code is &quot;MAJNONGEN&quot;</comment>
        <translation>%1Le fichier %2 n&apos;a pas été écrit par cet outil : il n&apos;est pas fusionné, seulement sauvegardé</translation>
    </message>
    <message>
        <source>%1The declarations of the service %2 changed: its previous block is kept commented out in the new one</source>
        <comment>Error code is &quot;MAJSERMOD&quot;</comment>
        <translation>%1Les déclarations du service %2 ont changé : son bloc précédent est conservé en commentaire dans le nouveau</translation>
    </message>
    <message>
        <source>%1The declarations of the stub block %2 changed: its previous block is kept commented out in the new one</source>
        <comment>Error code is &quot;MAJMUEMOD&quot;</comment>
        <translation>%1Les déclarations du bloc de muets %2 ont changé : son bloc précédent est conservé en commentaire dans le nouveau</translation>
    </message>
    <message>
        <source>%1The block %2 is no longer generated: it is kept commented out at the end of the template</source>
        <comment>Error code is &quot;MAJBLCSUP&quot;</comment>
        <translation>%1Le bloc %2 n&apos;est plus généré : il est conservé en commentaire à la fin du modèle</translation>
    </message>
    <message>
        <source>%1The variable %2 is no longer in its environment: its line is kept commented out</source>
        <comment>Error code is &quot;MAJVARSUP&quot;</comment>
        <translation>%1La variable %2 n&apos;est plus dans son environnement : sa ligne est conservée en commentaire</translation>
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
    <message>
        <source>%1Services of the updated template: %2</source>
        <comment>Error code is &quot;MAJBILANS&quot;</comment>
        <translation>%1Services du modèle mis à jour : %2</translation>
    </message>
</context>
<context>
    <name>Update</name>
    <message>
        <source>%1 kept, %2 changed, %3 new, %4 removed</source>
        <comment>Argument (%2) of MAJBILANS: numbers of services</comment>
        <translation>%1 conservé(s), %2 modifié(s), %3 nouveau(x), %4 retiré(s)</translation>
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
