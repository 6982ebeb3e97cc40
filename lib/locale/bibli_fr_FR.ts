<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Fatal Errors (bibli)</name>
    <message>
        <source>%1Cannot open the file %2</source>
        <comment>Error code is &quot;IMPOUVFIC&quot;</comment>
        <translation>%1Impossible d&apos;ouvrir le fichier %2</translation>
    </message>
    <message>
        <source>%1Cannot close the file %2</source>
        <comment>Error code is &quot;IMPFERFIC&quot;</comment>
        <translation>%1Impossible de fermer le fichier %2</translation>
    </message>
    <message>
        <source>%1Full disk space %2</source>
        <comment>Error code is &quot;IMPECRFIC&quot;</comment>
        <translation>%1Disque plein %2</translation>
    </message>
    <message>
        <source>%1Wrong command line %2</source>
        <comment>Error code is &quot;CMDFATALE&quot;</comment>
        <translation>%1Ligne de commande erronée %2</translation>
    </message>
</context>
<context>
    <name>Warnings (bibli)</name>
    <message>
        <source>%1%2 is not a directory </source>
        <comment>Error code is &quot;INCLTYPER&quot;</comment>
        <translation>%1%2 n&apos;est pas un répertoire </translation>
    </message>
    <message>
        <source>%1File %2 is not analysed</source>
        <comment>Error code is &quot;FILNOTANA&quot;</comment>
        <translation>%1Le fichier %2 n&apos;est pas analysé</translation>
    </message>
</context>
<context>
    <name>Errors (bibli)</name>
    <message>
        <source>%1Division by zero</source>
        <comment>Error code is &quot;DIVBYZERO&quot;</comment>
        <translation>%1Division par zéro</translation>
    </message>
    <message>
        <source>%1Integer operation overflow %2</source>
        <comment>Error code is &quot;OVERFLOW&quot;</comment>
        <translation>%1Dépassement de capacité dans une opération entière %2</translation>
    </message>
</context>
</TS>
