<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>QRVOIdent</name>
    <message>
        <source>Quorvo</source>
        <translation>Quorvo</translation>
    </message>
    <message>
        <source>C Source Code Parser</source>
        <translation>Analyseur de code source C</translation>
    </message>
    <message>
        <source>Deprecated C++ Test Template Generator</source>
        <translation>Générateur de squelettes de test C++ (obsolète)</translation>
    </message>
    <message>
        <source>Ada Source Code Parser</source>
        <translation>Analyseur de code source Ada</translation>
    </message>
    <message>
        <source>8.3.0.1.342.020</source>
        <translation>8.3.0.1.342.020</translation>
    </message>
    <message>
        <source>Copyright (C) Quorvo. All rights reserved.</source>
        <translation>Copyright (C) Quorvo. Tous droits réservés.</translation>
    </message>
</context>
</TS>
