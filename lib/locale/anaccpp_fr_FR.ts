<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Warning (ana_c_cpp)</name>
    <message>
        <source>%1Syntax error: %2</source>
        <comment>Error code is &quot;SYNTAXERR&quot;</comment>
        <translation>%1Erreur de syntaxe : %2</translation>
    </message>
    <message>
        <source>%1Post-incrementation not allowed in Unit Testing expressions %2</source>
        <comment>Error code is &quot;POSTINCRE&quot;</comment>
        <translation>%1Post-incrémentation interdite dans les expressions de test unitaire %2</translation>
    </message>
    <message>
        <source>%1Post-incrementation not allowed in Unit Testing expressions %2</source>
        <comment>Error code is &quot;POSTDECRE&quot;</comment>
        <translation>%1Post-décrémentation interdite dans les expressions de test unitaire %2</translation>
    </message>
    <message>
        <source>%1Warning: %2 redefined</source>
        <comment>Error code is &quot;IDENREDEF&quot;</comment>
        <translation>%1Attention : %2 redéfini</translation>
    </message>
</context>
<context>
    <name>Internal Error (ana_c_cpp)</name>
    <message>
        <source>%1Internal error in %2</source>
        <comment>Error code is &quot;ERRINTERN&quot;</comment>
        <translation>%1Erreur interne dans %2</translation>
    </message>
</context>
</TS>
