<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>CAB</name>
    <message>
        <source>Quorvo</source>
        <translation>Quorvo</translation>
    </message>
    <message>
        <source>Arg value too small,</source>
        <translation>Valeur d&apos;argument trop petite,</translation>
    </message>
    <message>
        <source>Arg value too large,</source>
        <translation>Valeur d&apos;argument trop grande,</translation>
    </message>
    <message>
        <source>Arg length too small,</source>
        <translation>Argument trop court,</translation>
    </message>
    <message>
        <source>Arg length too large,</source>
        <translation>Argument trop long,</translation>
    </message>
    <message>
        <source>Too many arguments invalid argument,</source>
        <translation>Trop d&apos;arguments, argument invalide,</translation>
    </message>
    <message>
        <source>List forbidden invalid argument,</source>
        <translation>Liste interdite, argument invalide,</translation>
    </message>
    <message>
        <source>Unknown option,</source>
        <translation>Option inconnue,</translation>
    </message>
    <message>
        <source>Invalid character following option,</source>
        <translation>Caractère invalide après l&apos;option,</translation>
    </message>
    <message>
        <source>An option can&apos;t be used twice,</source>
        <translation>Une option ne peut pas être donnée deux fois,</translation>
    </message>
    <message>
        <source>Mandatory argument for this option,</source>
        <translation>Argument obligatoire pour cette option,</translation>
    </message>
    <message>
        <source>No argument for this option,</source>
        <translation>Pas d&apos;argument pour cette option,</translation>
    </message>
    <message>
        <source>List forbidden invalid option,</source>
        <translation>Liste interdite, option invalide,</translation>
    </message>
    <message>
        <source>Argument missing,</source>
        <translation>Argument manquant,</translation>
    </message>
    <message>
        <source>Ambiguous option,</source>
        <translation>Option ambiguë,</translation>
    </message>
    <message>
        <source>Unknown value of option,</source>
        <translation>Valeur d&apos;option inconnue,</translation>
    </message>
    <message>
        <source>Ambiguous value of option,</source>
        <translation>Valeur d&apos;option ambiguë,</translation>
    </message>
    <message>
        <source>Illegal combination of command elements,</source>
        <translation>Combinaison d&apos;éléments de commande interdite,</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Fichier introuvable</translation>
    </message>
    <message>
        <source>Command analysis: No memory left</source>
        <translation>Analyse de commande : mémoire épuisée</translation>
    </message>
    <message>
        <source>Command analysis</source>
        <translation>Analyse de commande</translation>
    </message>
    <message>
        <source>Internal error, bad option name</source>
        <translation>Erreur interne, nom d&apos;option erroné</translation>
    </message>
</context>
<context>
    <name>Command-line</name>
    <message>
        <source>tested_file</source>
        <translation>fichier_teste</translation>
    </message>
    <message>
        <source>generated_file</source>
        <translation>fichier_genere</translation>
    </message>
    <message>
        <source>language_name</source>
        <translation>nom_langage</translation>
    </message>
    <message>
        <source>integrated_file</source>
        <translation>fichier_integre</translation>
    </message>
    <message>
        <source>simulated_file</source>
        <translation>fichier_simule</translation>
    </message>
    <message>
        <source>used_file</source>
        <translation>fichier_utilise</translation>
    </message>
    <message>
        <source>directory</source>
        <translation>repertoire</translation>
    </message>
    <message>
        <source>identifier</source>
        <translation>identificateur</translation>
    </message>
    <message>
        <source>define_file</source>
        <translation>fichier_define</translation>
    </message>
    <message>
        <source>ada_link_file</source>
        <translation>fichier_lien_ada</translation>
    </message>
    <message>
        <source>symbtab_file</source>
        <translation>fichier_tabsymb</translation>
    </message>
    <message>
        <source>ada_standard_file</source>
        <translation>fichier_standard_ada</translation>
    </message>
    <message>
        <source>class_name</source>
        <translation>nom_classe</translation>
    </message>
    <message>
        <source>service_name</source>
        <translation>nom_service</translation>
    </message>
    <message>
        <source>studio_log_file</source>
        <translation>fichier_studio_log</translation>
    </message>
    <message>
        <source>level</source>
        <translation>niveau</translation>
    </message>
    <message>
        <source>metrics_directory</source>
        <translation>rep_metriques</translation>
    </message>
    <message>
        <source>restriction-dir</source>
        <translation>rep-restriction</translation>
    </message>
    <message>
        <source>
Usage tavelstart:
	&lt;tested_file&gt;
	&lt;generated_file&gt;
	[-LANGUAGE=&lt;language_name&gt;]
	[-INTEGRATE=&lt;integrated_file&gt;[,integrated_file]]
	[-SIMULATE=&lt;simulated_file&gt;[,simulated_file]]
	[-INSERT]
	[-USE=&lt;used_file&gt;[,used_file]]
	[-INCL=&lt;directory&gt;[,directory]]
	[-DEFINE=&lt;identifier&gt;[,identifier]]
	[-STD_DEFINE=&lt;define_file&gt;]
	[-ADALINK=&lt;ada_link_file&gt;]
	[-NOPATH]
	[-SYMBTAB=&lt;symbtab_file&gt;]
	[-PREPRO_ONLY]
	[-RESTRICTION=&lt;NOALLOC|SEPAR|NOSQLSAV|ANSI|KR|NOPOS|NOIMAGE|NOEXCEP&gt;[=NOALLOC|SEPAR|NOSQLSAV|ANSI|KR|NOPOS|NOIMAGE|NOEXCEP]]
	[-STANDARD=&lt;ada_standard_file&gt;]
	[-CLASS=&lt;class_name&gt;]
	[-SERVICE=&lt;service_name&gt;]
	[-UPDATE]
</source>
        <translation>
Utilisation de tavelstart :
	&lt;fichier_teste&gt;
	&lt;fichier_genere&gt;
	[-LANGUAGE=&lt;nom_langage&gt;]
	[-INTEGRATE=&lt;fichier_integre&gt;[,fichier_integre]]
	[-SIMULATE=&lt;fichier_simule&gt;[,fichier_simule]]
	[-INSERT]
	[-USE=&lt;fichier_utilise&gt;[,fichier_utilise]]
	[-INCL=&lt;repertoire&gt;[,repertoire]]
	[-DEFINE=&lt;identificateur&gt;[,identificateur]]
	[-STD_DEFINE=&lt;fichier_define&gt;]
	[-ADALINK=&lt;fichier_lien_ada&gt;]
	[-NOPATH]
	[-SYMBTAB=&lt;fichier_tabsymb&gt;]
	[-PREPRO_ONLY]
	[-RESTRICTION=&lt;NOALLOC|SEPAR|NOSQLSAV|ANSI|KR|NOPOS|NOIMAGE|NOEXCEP&gt;[=NOALLOC|SEPAR|NOSQLSAV|ANSI|KR|NOPOS|NOIMAGE|NOEXCEP]]
	[-STANDARD=&lt;fichier_standard_ada&gt;]
	[-CLASS=&lt;nom_classe&gt;]
	[-SERVICE=&lt;nom_service&gt;]
	[-UPDATE]
</translation>
    </message>
</context>
</TS>
