<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Internal Errors (bibli)</name>
    <message>
        <source>%1Error in the expression analyser %2</source>
        <comment>Error code is &quot;ANAEXPERR&quot;</comment>
        <translation>%1Erreur dans l&apos;analyseur d&apos;expressions %2</translation>
    </message>
    <message>
        <source>%1Box stack overflow %2</source>
        <comment>Error code is &quot;DEBORCASE&quot;</comment>
        <translation>%1Débordement de la pile de cases %2</translation>
    </message>
    <message>
        <source>%1Tape overflow %2</source>
        <comment>Error code is &quot;DEBORUBAN&quot;</comment>
        <translation>%1Débordement du ruban %2</translation>
    </message>
    <message>
        <source>%1Internal error in the function %2</source>
        <comment>Error code is &quot;ERRINTFCT&quot;</comment>
        <translation>%1Erreur interne dans la fonction %2</translation>
    </message>
    <message>
        <source>%1Not initialised %2</source>
        <comment>Error code is &quot;ERRNONINI&quot;</comment>
        <translation>%1Non initialisé %2</translation>
    </message>
    <message>
        <source>%1Impossible file extension number %2</source>
        <comment>Error code is &quot;EXTNUMIMP&quot;</comment>
        <translation>%1Numéro d&apos;extension de fichier impossible %2</translation>
    </message>
    <message>
        <source>%1Inconsistent tdc list %2</source>
        <comment>Error code is &quot;INCLISTDC&quot;</comment>
        <translation>%1Liste tdc incohérente %2</translation>
    </message>
    <message>
        <source>%1Inconsistency between tdc and rio files %2</source>
        <comment>Error code is &quot;INCTDCRIO&quot;</comment>
        <translation>%1Incohérence entre les fichiers tdc et rio %2</translation>
    </message>
    <message>
        <source>%1Lexical analyser not initialised %2</source>
        <comment>Error code is &quot;LEXNOTINI&quot;</comment>
        <translation>%1Analyseur lexical non initialisé %2</translation>
    </message>
    <message>
        <source>%1Message too long %2</source>
        <comment>Error code is &quot;MESTROLON&quot;</comment>
        <translation>%1Message trop long %2</translation>
    </message>
    <message>
        <source>Undefined message for code number %1</source>
        <comment>Error code is &quot;NOMESSDEF&quot;</comment>
        <translation>Message non défini pour le code numéro %1</translation>
    </message>
    <message>
        <source>%1Missing exclusion point %2</source>
        <comment>Error code is &quot;PTEXCLABS&quot;</comment>
        <translation>%1Point d&apos;exclusion manquant %2</translation>
    </message>
    <message>
        <source>%1Tape not initialised %2</source>
        <comment>Error code is &quot;RUBNOTINI&quot;</comment>
        <translation>%1Ruban non initialisé %2</translation>
    </message>
    <message>
        <source>%1Cannot convert string %2 into an integer value</source>
        <comment>Error code is &quot;TRFSTRINT&quot;</comment>
        <translation>%1Impossible de convertir la chaîne %2 en valeur entière</translation>
    </message>
    <message>
        <source>%1Internal error: %2</source>
        <comment>Error code is &quot;ERRINTERN&quot;</comment>
        <translation>%1Erreur interne : %2</translation>
    </message>
</context>
<context>
    <name>Fatal Errors (bibli)</name>
    <message>
        <source>%1No metric found %2</source>
        <comment>Error code is &quot;AUCUNMETA&quot;</comment>
        <translation>%1Aucune métrique trouvée %2</translation>
    </message>
    <message>
        <source>%1Unknown target %2</source>
        <comment>Error code is &quot;CIBLINCON&quot;</comment>
        <translation>%1Cible inconnue %2</translation>
    </message>
    <message>
        <source>%1Bad command: %2</source>
        <comment>Error code is &quot;CMDERREUR&quot;</comment>
        <translation>%1Commande erronée : %2</translation>
    </message>
    <message>
        <source>%1Wrong command line %2</source>
        <comment>Error code is &quot;CMDFATALE&quot;</comment>
        <translation>%1Ligne de commande erronée %2</translation>
    </message>
    <message>
        <source>%1Fatal error %2</source>
        <comment>Error code is &quot;ERRFATALE&quot;</comment>
        <translation>%1Erreur fatale %2</translation>
    </message>
    <message>
        <source>%1Execution aborted %2</source>
        <comment>Error code is &quot;EXE_ABORT&quot;</comment>
        <translation>%1Exécution interrompue %2</translation>
    </message>
    <message>
        <source>%1The rio file %2 is empty</source>
        <comment>Error code is &quot;FICRIOVID&quot;</comment>
        <translation>%1Le fichier rio %2 est vide</translation>
    </message>
    <message>
        <source>%1Full disk space %2</source>
        <comment>Error code is &quot;IMPECRFIC&quot;</comment>
        <translation>%1Disque plein %2</translation>
    </message>
    <message>
        <source>%1Cannot close the file %2</source>
        <comment>Error code is &quot;IMPFERFIC&quot;</comment>
        <translation>%1Impossible de fermer le fichier %2</translation>
    </message>
    <message>
        <source>%1Cannot open the file %2</source>
        <comment>Error code is &quot;IMPOUVFIC&quot;</comment>
        <translation>%1Impossible d&apos;ouvrir le fichier %2</translation>
    </message>
    <message>
        <source>%1Unknown language %2</source>
        <comment>Error code is &quot;LANGINCON&quot;</comment>
        <translation>%1Langage inconnu %2</translation>
    </message>
    <message>
        <source>%1Unknown letter type %2</source>
        <comment>Error code is &quot;LETYINCON&quot;</comment>
        <translation>%1Type de lettre inconnu %2</translation>
    </message>
    <message>
        <source>%1Not implemented %2</source>
        <comment>Error code is &quot;NONIMPLEM&quot;</comment>
        <translation>%1Non implémenté %2</translation>
    </message>
    <message>
        <source>%1Missing qualifier %2</source>
        <comment>Error code is &quot;QUALABSEN&quot;</comment>
        <translation>%1Qualificatif manquant %2</translation>
    </message>
    <message>
        <source>%1Unknown range type %2</source>
        <comment>Error code is &quot;RATYINCON&quot;</comment>
        <translation>%1Type d&apos;intervalle inconnu %2</translation>
    </message>
    <message>
        <source>%1Incompatible rio file %2</source>
        <comment>Error code is &quot;RIOCOMPAR&quot;</comment>
        <translation>%1Fichier rio incompatible %2</translation>
    </message>
    <message>
        <source>%1Unknown value type %2</source>
        <comment>Error code is &quot;VATYINCON&quot;</comment>
        <translation>%1Type de valeur inconnu %2</translation>
    </message>
    <message>
        <source>%1Unknown sign %2</source>
        <comment>Error code is &quot;SIGNEINCO&quot;</comment>
        <translation>%1Signe inconnu %2</translation>
    </message>
    <message>
        <source>%1Syntax error in the rio file %2</source>
        <comment>Error code is &quot;STXERRRIO&quot;</comment>
        <translation>%1Erreur de syntaxe dans le fichier rio %2</translation>
    </message>
    <message>
        <source>%1Syntax error in the tdc file %2</source>
        <comment>Error code is &quot;STXERRTDC&quot;</comment>
        <translation>%1Erreur de syntaxe dans le fichier tdc %2</translation>
    </message>
    <message>
        <source>%1The ro suffix is mandatory %2</source>
        <comment>Error code is &quot;SUFFROOBL&quot;</comment>
        <translation>%1Le suffixe ro est obligatoire %2</translation>
    </message>
    <message>
        <source>%1Inconsistent tdc file %2</source>
        <comment>Error code is &quot;TDCINCOHE&quot;</comment>
        <translation>%1Fichier tdc incohérent %2</translation>
    </message>
</context>
<context>
    <name>Warnings (bibli)</name>
    <message>
        <source>%1File %2 is not analysed</source>
        <comment>Error code is &quot;FILNOTANA&quot;</comment>
        <translation>%1Le fichier %2 n&apos;est pas analysé</translation>
    </message>
    <message>
        <source>%1Bit field %2 ignored</source>
        <comment>Error code is &quot;BITIGNORE&quot;</comment>
        <translation>%1Champ de bits %2 ignoré</translation>
    </message>
    <message>
        <source>%1Empty structure block %2</source>
        <comment>Error code is &quot;BLSTRVIDE&quot;</comment>
        <translation>%1Bloc de structure vide %2</translation>
    </message>
    <message>
        <source>%1Empty environment block %2</source>
        <comment>Error code is &quot;BLENVVIDE&quot;</comment>
        <translation>%1Bloc d&apos;environnement vide %2</translation>
    </message>
    <message>
        <source>%1Missing block %2</source>
        <comment>Error code is &quot;BLOC_ABST&quot;</comment>
        <translation>%1Bloc manquant %2</translation>
    </message>
    <message>
        <source>%1Union field %2</source>
        <comment>Error code is &quot;CHAMUNION&quot;</comment>
        <translation>%1Champ d&apos;union %2</translation>
    </message>
    <message>
        <source>%1Impossible connection %2</source>
        <comment>Error code is &quot;CONNEXIMP&quot;</comment>
        <translation>%1Connexion impossible %2</translation>
    </message>
    <message>
        <source>%1Initialised constant %2</source>
        <comment>Error code is &quot;CONSTINIT&quot;</comment>
        <translation>%1Constante initialisée %2</translation>
    </message>
    <message>
        <source>%1Type conversion %2</source>
        <comment>Error code is &quot;CONVERTYP&quot;</comment>
        <translation>%1Conversion de type %2</translation>
    </message>
    <message>
        <source>%1Constant too long %2</source>
        <comment>Error code is &quot;CSTTOLONG&quot;</comment>
        <translation>%1Constante trop longue %2</translation>
    </message>
    <message>
        <source>%1Exception %2 declared twice</source>
        <comment>Error code is &quot;DBL_EXCEP&quot;</comment>
        <translation>%1Exception %2 déclarée deux fois</translation>
    </message>
    <message>
        <source>%1Empty element %2</source>
        <comment>Error code is &quot;ELMT_VIDE&quot;</comment>
        <translation>%1Élément vide %2</translation>
    </message>
    <message>
        <source>%1Error in the ro option %2</source>
        <comment>Error code is &quot;ERRROOOPT&quot;</comment>
        <translation>%1Erreur dans l&apos;option ro %2</translation>
    </message>
    <message>
        <source>%1Wrong array size %2</source>
        <comment>Error code is &quot;ERTAILTAB&quot;</comment>
        <translation>%1Taille de tableau erronée %2</translation>
    </message>
    <message>
        <source>%1Unknown family %2</source>
        <comment>Error code is &quot;FAMI_INEX&quot;</comment>
        <translation>%1Famille inconnue %2</translation>
    </message>
    <message>
        <source>%1File %2 already present</source>
        <comment>Error code is &quot;FICDEJAPR&quot;</comment>
        <translation>%1Fichier %2 déjà présent</translation>
    </message>
    <message>
        <source>%1Wrong header format %2</source>
        <comment>Error code is &quot;FORMENTET&quot;</comment>
        <translation>%1Format d&apos;en-tête erroné %2</translation>
    </message>
    <message>
        <source>%1Format %2 redefined</source>
        <comment>Error code is &quot;FORMREDEF&quot;</comment>
        <translation>%1Format %2 redéfini</translation>
    </message>
    <message>
        <source>%1Unknown identifier %2</source>
        <comment>Error code is &quot;IDENTINCO&quot;</comment>
        <translation>%1Identificateur inconnu %2</translation>
    </message>
    <message>
        <source>%1Unknown include %2</source>
        <comment>Error code is &quot;INCLINCON&quot;</comment>
        <translation>%1Inclusion inconnue %2</translation>
    </message>
    <message>
        <source>%1Incomplete rio line %2</source>
        <comment>Error code is &quot;INCLIGRIO&quot;</comment>
        <translation>%1Ligne rio incomplète %2</translation>
    </message>
    <message>
        <source>%1Incomplete tdc line %2</source>
        <comment>Error code is &quot;INCLIGTDC&quot;</comment>
        <translation>%1Ligne tdc incomplète %2</translation>
    </message>
    <message>
        <source>%1%2 is not a directory </source>
        <comment>Error code is &quot;INCLTYPER&quot;</comment>
        <translation>%1%2 n&apos;est pas un répertoire </translation>
    </message>
    <message>
        <source>%1Segment %2 included twice</source>
        <comment>Error code is &quot;INCSEGDBL&quot;</comment>
        <translation>%1Segment %2 inclus deux fois</translation>
    </message>
    <message>
        <source>%1Invalid include %2</source>
        <comment>Error code is &quot;INCL_INVA&quot;</comment>
        <translation>%1Inclusion invalide %2</translation>
    </message>
    <message>
        <source>%1Include not empty %2</source>
        <comment>Error code is &quot;INC_NVIDE&quot;</comment>
        <translation>%1Inclusion non vide %2</translation>
    </message>
    <message>
        <source>%1Wrong loop index %2</source>
        <comment>Error code is &quot;INDBOUINC&quot;</comment>
        <translation>%1Indice de boucle erroné %2</translation>
    </message>
    <message>
        <source>%1Different array indexes %2</source>
        <comment>Error code is &quot;INDTABDIF&quot;</comment>
        <translation>%1Indices de tableau différents %2</translation>
    </message>
    <message>
        <source>%1Missing invariant %2</source>
        <comment>Error code is &quot;INVAOMISE&quot;</comment>
        <translation>%1Invariant manquant %2</translation>
    </message>
    <message>
        <source>%1Language switched to %2</source>
        <comment>Error code is &quot;LANSWITCH&quot;</comment>
        <translation>%1Passage au langage %2</translation>
    </message>
    <message>
        <source>%1Language already defined %2</source>
        <comment>Error code is &quot;LANGANDEF&quot;</comment>
        <translation>%1Langage déjà défini %2</translation>
    </message>
    <message>
        <source>%1Unknown language attribute %2</source>
        <comment>Error code is &quot;LANGATINC&quot;</comment>
        <translation>%1Attribut de langage inconnu %2</translation>
    </message>
    <message>
        <source>%1Wrong constant line %2</source>
        <comment>Error code is &quot;LIGCSTINC&quot;</comment>
        <translation>%1Ligne de constante erronée %2</translation>
    </message>
    <message>
        <source>%1Line not processed %2</source>
        <comment>Error code is &quot;LIGNTRAIT&quot;</comment>
        <translation>%1Ligne non traitée %2</translation>
    </message>
    <message>
        <source>%1Wrong parameter list %2</source>
        <comment>Error code is &quot;LISPARINC&quot;</comment>
        <translation>%1Liste de paramètres erronée %2</translation>
    </message>
    <message>
        <source>%1Misplaced %2</source>
        <comment>Error code is &quot;MAL_PLACE&quot;</comment>
        <translation>%1%2 mal placé</translation>
    </message>
    <message>
        <source>%1Minimum greater than maximum %2</source>
        <comment>Error code is &quot;MINMAXVAL&quot;</comment>
        <translation>%1Minimum supérieur au maximum %2</translation>
    </message>
    <message>
        <source>%1Mismatched version number %2</source>
        <comment>Error code is &quot;MISMNUVER&quot;</comment>
        <translation>%1Numéro de version discordant %2</translation>
    </message>
    <message>
        <source>%1Keyword %2 not analysed</source>
        <comment>Error code is &quot;MOTCLEANA&quot;</comment>
        <translation>%1Mot-clé %2 non analysé</translation>
    </message>
    <message>
        <source>%1Obsolete keyword %2</source>
        <comment>Error code is &quot;MOTCLEOBS&quot;</comment>
        <translation>%1Mot-clé obsolète %2</translation>
    </message>
    <message>
        <source>%1Keyword %2 given twice</source>
        <comment>Error code is &quot;MOTDOUBLE&quot;</comment>
        <translation>%1Mot-clé %2 donné deux fois</translation>
    </message>
    <message>
        <source>%1Stub of the tested service %2</source>
        <comment>Error code is &quot;MUETSERVI&quot;</comment>
        <translation>%1Bouchon du service testé %2</translation>
    </message>
    <message>
        <source>%1Undefined stub %2</source>
        <comment>Error code is &quot;MUETUNDEF&quot;</comment>
        <translation>%1Bouchon non défini %2</translation>
    </message>
    <message>
        <source>%1Wrong number of stub calls %2</source>
        <comment>Error code is &quot;NBAPPMUET&quot;</comment>
        <translation>%1Nombre d&apos;appels de bouchon erroné %2</translation>
    </message>
    <message>
        <source>%1Wrong number of stub values %2</source>
        <comment>Error code is &quot;NBVALMUET&quot;</comment>
        <translation>%1Nombre de valeurs de bouchon erroné %2</translation>
    </message>
    <message>
        <source>%1No logical name defined %2</source>
        <comment>Error code is &quot;NOLOGIDEF&quot;</comment>
        <translation>%1Aucun nom logique défini %2</translation>
    </message>
    <message>
        <source>%1Empty family name %2</source>
        <comment>Error code is &quot;NOMFAMVID&quot;</comment>
        <translation>%1Nom de famille vide %2</translation>
    </message>
    <message>
        <source>%1Operation name %2 given twice</source>
        <comment>Error code is &quot;NOMOPEDBL&quot;</comment>
        <translation>%1Nom d&apos;opération %2 donné deux fois</translation>
    </message>
    <message>
        <source>%1Test name %2 given twice</source>
        <comment>Error code is &quot;NOMTSTDBL&quot;</comment>
        <translation>%1Nom de test %2 donné deux fois</translation>
    </message>
    <message>
        <source>%1Variable name %2 given twice</source>
        <comment>Error code is &quot;NOMVARDBL&quot;</comment>
        <translation>%1Nom de variable %2 donné deux fois</translation>
    </message>
    <message>
        <source>%1Not allowed %2</source>
        <comment>Error code is &quot;NONAUTORI&quot;</comment>
        <translation>%1Non autorisé %2</translation>
    </message>
    <message>
        <source>%1No subsystem named %2</source>
        <comment>Error code is &quot;NOSSYSTEM&quot;</comment>
        <translation>%1Aucun sous-système nommé %2</translation>
    </message>
    <message>
        <source>%1Missing version number %2</source>
        <comment>Error code is &quot;NUMVERABS&quot;</comment>
        <translation>%1Numéro de version manquant %2</translation>
    </message>
    <message>
        <source>%1Version number %2 given twice</source>
        <comment>Error code is &quot;NUVER_DBL&quot;</comment>
        <translation>%1Numéro de version %2 donné deux fois</translation>
    </message>
    <message>
        <source>%1The option CLASS is allowed only with C++ language %2</source>
        <comment>Error code is &quot;OPCLASSIMP&quot;</comment>
        <translation>%1L&apos;option CLASS n&apos;est admise qu&apos;avec le langage C++ %2</translation>
    </message>
    <message>
        <source>%1Incompatible options %2</source>
        <comment>Error code is &quot;OPINCOMPA&quot;</comment>
        <translation>%1Options incompatibles %2</translation>
    </message>
    <message>
        <source>%1Comparison of a structure containing an array %2</source>
        <comment>Error code is &quot;CMPSTRINCTAB&quot;</comment>
        <translation>%1Comparaison d&apos;une structure contenant un tableau %2</translation>
    </message>
    <message>
        <source>%1Comparison of a structure containing a structure or union %2</source>
        <comment>Error code is &quot;CMPSTRINCSTU&quot;</comment>
        <translation>%1Comparaison d&apos;une structure contenant une structure ou une union %2</translation>
    </message>
    <message>
        <source>%1Landscape and portrait orientation %2</source>
        <comment>Error code is &quot;LANDPORT&quot;</comment>
        <translation>%1Orientation paysage et portrait %2</translation>
    </message>
    <message>
        <source>%1Unknown operation %2</source>
        <comment>Error code is &quot;OPER_INEX&quot;</comment>
        <translation>%1Opération inconnue %2</translation>
    </message>
    <message>
        <source>%1Empty operation %2</source>
        <comment>Error code is &quot;OPER_VIDE&quot;</comment>
        <translation>%1Opération vide %2</translation>
    </message>
    <message>
        <source>%1Unknown global operation %2</source>
        <comment>Error code is &quot;OPSGBDINP&quot;</comment>
        <translation>%1Opération globale inconnue %2</translation>
    </message>
    <message>
        <source>%1Option %2 not analysed</source>
        <comment>Error code is &quot;OPTIONANA&quot;</comment>
        <translation>%1Option %2 non analysée</translation>
    </message>
    <message>
        <source>%1Option %2 not analysed for this language</source>
        <comment>Error code is &quot;OPTCETANA&quot;</comment>
        <translation>%1Option %2 non analysée pour ce langage</translation>
    </message>
    <message>
        <source>%1Option %2 is for C++ only</source>
        <comment>Error code is &quot;OPTCETCPP&quot;</comment>
        <translation>%1L&apos;option %2 est réservée au C++</translation>
    </message>
    <message>
        <source>%1Wrong parameter declaration %2</source>
        <comment>Error code is &quot;PARINCDEC&quot;</comment>
        <translation>%1Déclaration de paramètre erronée %2</translation>
    </message>
    <message>
        <source>%1Pointer %2 not initialised</source>
        <comment>Error code is &quot;POINOINIT&quot;</comment>
        <translation>%1Pointeur %2 non initialisé</translation>
    </message>
    <message>
        <source>%1Syntax warning in segment %2</source>
        <comment>Error code is &quot;SEGSTXWAR&quot;</comment>
        <translation>%1Avertissement de syntaxe dans le segment %2</translation>
    </message>
    <message>
        <source>%1Named structure %2</source>
        <comment>Error code is &quot;STRUCTNOM&quot;</comment>
        <translation>%1Structure nommée %2</translation>
    </message>
    <message>
        <source>%1Wrong metric syntax %2</source>
        <comment>Error code is &quot;STXMETAIN&quot;</comment>
        <translation>%1Syntaxe de métrique erronée %2</translation>
    </message>
    <message>
        <source>%1Test in error %2</source>
        <comment>Error code is &quot;TEST_ERRO&quot;</comment>
        <translation>%1Test en erreur %2</translation>
    </message>
    <message>
        <source>%1Unknown test %2</source>
        <comment>Error code is &quot;TEST_INEX&quot;</comment>
        <translation>%1Test inconnu %2</translation>
    </message>
    <message>
        <source>%1Empty test %2</source>
        <comment>Error code is &quot;TEST_VIDE&quot;</comment>
        <translation>%1Test vide %2</translation>
    </message>
    <message>
        <source>%1Too many end if %2</source>
        <comment>Error code is &quot;TROPFINSI&quot;</comment>
        <translation>%1Trop de fin si %2</translation>
    </message>
    <message>
        <source>%1Native type %2</source>
        <comment>Error code is &quot;TYPENATIF&quot;</comment>
        <translation>%1Type natif %2</translation>
    </message>
    <message>
        <source>%1Incomplete type %2</source>
        <comment>Error code is &quot;TYPEINCOM&quot;</comment>
        <translation>%1Type incomplet %2</translation>
    </message>
    <message>
        <source>%1Initial value of variable %2</source>
        <comment>Error code is &quot;VALINITVA&quot;</comment>
        <translation>%1Valeur initiale de la variable %2</translation>
    </message>
    <message>
        <source>%1Missing stub value %2</source>
        <comment>Error code is &quot;VALOMIMUE&quot;</comment>
        <translation>%1Valeur de bouchon manquante %2</translation>
    </message>
    <message>
        <source>%1Missing parameter value %2</source>
        <comment>Error code is &quot;VALOMIPAR&quot;</comment>
        <translation>%1Valeur de paramètre manquante %2</translation>
    </message>
    <message>
        <source>%1Missing stub return value %2</source>
        <comment>Error code is &quot;VALRETMUE&quot;</comment>
        <translation>%1Valeur de retour de bouchon manquante %2</translation>
    </message>
    <message>
        <source>%1Variable %2 not tested</source>
        <comment>Error code is &quot;VARNOTEST&quot;</comment>
        <translation>%1Variable %2 non testée</translation>
    </message>
    <message>
        <source>%1Signal %2 raised</source>
        <comment>Error code is &quot;SIGNALPRO&quot;</comment>
        <translation>%1Signal %2 levé</translation>
    </message>
    <message>
        <source>%1Obsolete option %2</source>
        <comment>Error code is &quot;OPTOBSOLET&quot;</comment>
        <translation>%1Option obsolète %2</translation>
    </message>
</context>
<context>
    <name>Errors (bibli)</name>
    <message>
        <source>%1Wrong array assignment %2</source>
        <comment>Error code is &quot;ASMTABERR&quot;</comment>
        <translation>%1Affectation de tableau erronée %2</translation>
    </message>
    <message>
        <source>%1Structure %2 contains itself</source>
        <comment>Error code is &quot;AUTOSTRUC&quot;</comment>
        <translation>%1La structure %2 se contient elle-même</translation>
    </message>
    <message>
        <source>%1Bad aggregate %2</source>
        <comment>Error code is &quot;BADAGGREGATE&quot;</comment>
        <translation>%1Agrégat erroné %2</translation>
    </message>
    <message>
        <source>%1Unknown base %2</source>
        <comment>Error code is &quot;BASEINCON&quot;</comment>
        <translation>%1Base inconnue %2</translation>
    </message>
    <message>
        <source>%1Missing BEGIN %2</source>
        <comment>Error code is &quot;BEGINABSE&quot;</comment>
        <translation>%1BEGIN manquant %2</translation>
    </message>
    <message>
        <source>%1Missing begin of occurrence %2</source>
        <comment>Error code is &quot;BEGOCCURE&quot;</comment>
        <translation>%1Début d&apos;occurrence manquant %2</translation>
    </message>
    <message>
        <source>%1Wrong lower bound %2</source>
        <comment>Error code is &quot;BORINFINC&quot;</comment>
        <translation>%1Borne inférieure erronée %2</translation>
    </message>
    <message>
        <source>%1Wrong upper bound %2</source>
        <comment>Error code is &quot;BORSUPINC&quot;</comment>
        <translation>%1Borne supérieure erronée %2</translation>
    </message>
    <message>
        <source>%1Invalid character %2</source>
        <comment>Error code is &quot;CHARINVAL&quot;</comment>
        <translation>%1Caractère invalide %2</translation>
    </message>
    <message>
        <source>%1Missing connection %2</source>
        <comment>Error code is &quot;CONNEXABS&quot;</comment>
        <translation>%1Connexion manquante %2</translation>
    </message>
    <message>
        <source>%1Unknown constant %2</source>
        <comment>Error code is &quot;CONSTINCO&quot;</comment>
        <translation>%1Constante inconnue %2</translation>
    </message>
    <message>
        <source>%1Missing declaration %2</source>
        <comment>Error code is &quot;DECLARABS&quot;</comment>
        <translation>%1Déclaration manquante %2</translation>
    </message>
    <message>
        <source>%1Multiple definition %2</source>
        <comment>Error code is &quot;DEFMULTIP&quot;</comment>
        <translation>%1Définition multiple %2</translation>
    </message>
    <message>
        <source>%1Wrong delta, minimum and maximum %2</source>
        <comment>Error code is &quot;DELMINMAX&quot;</comment>
        <translation>%1Delta, minimum et maximum erronés %2</translation>
    </message>
    <message>
        <source>%1Division by zero</source>
        <comment>Error code is &quot;DIVBYZERO&quot;</comment>
        <translation>%1Division par zéro</translation>
    </message>
    <message>
        <source>%1Environment name %2 given twice</source>
        <comment>Error code is &quot;DUPENVNAM&quot;</comment>
        <translation>%1Nom d&apos;environnement %2 donné deux fois</translation>
    </message>
    <message>
        <source>%1Constant %2 given twice</source>
        <comment>Error code is &quot;DUPLCONST&quot;</comment>
        <translation>%1Constante %2 donnée deux fois</translation>
    </message>
    <message>
        <source>%1Field name %2 given twice</source>
        <comment>Error code is &quot;DUPNOMCHP&quot;</comment>
        <translation>%1Nom de champ %2 donné deux fois</translation>
    </message>
    <message>
        <source>%1Structure name %2 given twice</source>
        <comment>Error code is &quot;DUPSTRNAM&quot;</comment>
        <translation>%1Nom de structure %2 donné deux fois</translation>
    </message>
    <message>
        <source>%1Missing = %2</source>
        <comment>Error code is &quot;EGALABSEN&quot;</comment>
        <translation>%1= manquant %2</translation>
    </message>
    <message>
        <source>%1Wrong list element %2</source>
        <comment>Error code is &quot;ELEMLISTE&quot;</comment>
        <translation>%1Élément de liste erroné %2</translation>
    </message>
    <message>
        <source>%1Missing end of occurrence %2</source>
        <comment>Error code is &quot;ENDOCCURE&quot;</comment>
        <translation>%1Fin d&apos;occurrence manquante %2</translation>
    </message>
    <message>
        <source>%1Wrong header %2</source>
        <comment>Error code is &quot;ENTETEERR&quot;</comment>
        <translation>%1En-tête erroné %2</translation>
    </message>
    <message>
        <source>%1Missing enumeration type %2</source>
        <comment>Error code is &quot;ENUTYPABS&quot;</comment>
        <translation>%1Type énuméré manquant %2</translation>
    </message>
    <message>
        <source>%1Environment inside an operation %2</source>
        <comment>Error code is &quot;ENVDANSOP&quot;</comment>
        <translation>%1Environnement dans une opération %2</translation>
    </message>
    <message>
        <source>%1Wrong environment parameter %2</source>
        <comment>Error code is &quot;ENVPARERR&quot;</comment>
        <translation>%1Paramètre d&apos;environnement erroné %2</translation>
    </message>
    <message>
        <source>%1Parameterised environment %2</source>
        <comment>Error code is &quot;ENVPARAME&quot;</comment>
        <translation>%1Environnement paramétré %2</translation>
    </message>
    <message>
        <source>%1Unknown environment %2</source>
        <comment>Error code is &quot;ENV_INCON&quot;</comment>
        <translation>%1Environnement inconnu %2</translation>
    </message>
    <message>
        <source>%1Lexical error %2</source>
        <comment>Error code is &quot;ERRLEXCAL&quot;</comment>
        <translation>%1Erreur lexicale %2</translation>
    </message>
    <message>
        <source>%1Parenthesis error %2</source>
        <comment>Error code is &quot;ERRPARENT&quot;</comment>
        <translation>%1Erreur de parenthésage %2</translation>
    </message>
    <message>
        <source>%1Type error for the 80186 target %2</source>
        <comment>Error code is &quot;ERRTYP186&quot;</comment>
        <translation>%1Erreur de type pour la cible 80186 %2</translation>
    </message>
    <message>
        <source>%1Incompatible format %2</source>
        <comment>Error code is &quot;FMTINCOMP&quot;</comment>
        <translation>%1Format incompatible %2</translation>
    </message>
    <message>
        <source>%1Forward constant %2</source>
        <comment>Error code is &quot;FORWCONST&quot;</comment>
        <translation>%1Constante déclarée en avant %2</translation>
    </message>
    <message>
        <source>%1Loop on a constant %2</source>
        <comment>Error code is &quot;FOR_CONST&quot;</comment>
        <translation>%1Boucle sur une constante %2</translation>
    </message>
    <message>
        <source>%1Wrong increment %2</source>
        <comment>Error code is &quot;INCREMENT&quot;</comment>
        <translation>%1Incrément erroné %2</translation>
    </message>
    <message>
        <source>%1Missing initialisation %2</source>
        <comment>Error code is &quot;INITABSEN&quot;</comment>
        <translation>%1Initialisation manquante %2</translation>
    </message>
    <message>
        <source>%1Wrong aggregate initialisation %2</source>
        <comment>Error code is &quot;INITAGREG&quot;</comment>
        <translation>%1Initialisation d&apos;agrégat erronée %2</translation>
    </message>
    <message>
        <source>%1Initialisation not assignable %2</source>
        <comment>Error code is &quot;INITINASM&quot;</comment>
        <translation>%1Initialisation non affectable %2</translation>
    </message>
    <message>
        <source>%1Interval greater than one %2</source>
        <comment>Error code is &quot;INTSUPEUN&quot;</comment>
        <translation>%1Intervalle supérieur à un %2</translation>
    </message>
    <message>
        <source>%1Interval equal to one %2</source>
        <comment>Error code is &quot;INTEGALUN&quot;</comment>
        <translation>%1Intervalle égal à un %2</translation>
    </message>
    <message>
        <source>%1Invalid keyword %2</source>
        <comment>Error code is &quot;INVMOTCLE&quot;</comment>
        <translation>%1Mot-clé invalide %2</translation>
    </message>
    <message>
        <source>%1Line too long %2</source>
        <comment>Error code is &quot;LINETOLON&quot;</comment>
        <translation>%1Ligne trop longue %2</translation>
    </message>
    <message>
        <source>%1Wrong initialisation list %2</source>
        <comment>Error code is &quot;LISTEINIT&quot;</comment>
        <translation>%1Liste d&apos;initialisation erronée %2</translation>
    </message>
    <message>
        <source>%1Wrong list of initial values %2</source>
        <comment>Error code is &quot;LISTEVAIN&quot;</comment>
        <translation>%1Liste de valeurs initiales erronée %2</translation>
    </message>
    <message>
        <source>%1Missing keyword %2</source>
        <comment>Error code is &quot;MOTCLEABS&quot;</comment>
        <translation>%1Mot-clé manquant %2</translation>
    </message>
    <message>
        <source>%1Repeated keyword %2</source>
        <comment>Error code is &quot;MOTCLEREP&quot;</comment>
        <translation>%1Mot-clé répété %2</translation>
    </message>
    <message>
        <source>%1Wrong number of dynamic initialisations %2</source>
        <comment>Error code is &quot;NBINITDYN&quot;</comment>
        <translation>%1Nombre d&apos;initialisations dynamiques erroné %2</translation>
    </message>
    <message>
        <source>%1Different number of parameters %2</source>
        <comment>Error code is &quot;NBPARADIF&quot;</comment>
        <translation>%1Nombre de paramètres différent %2</translation>
    </message>
    <message>
        <source>%1Number of initial values does not match %2</source>
        <comment>Error code is &quot;NBVAINOVE&quot;</comment>
        <translation>%1Le nombre de valeurs initiales ne correspond pas %2</translation>
    </message>
    <message>
        <source>%1Wrong number of values in list %2</source>
        <comment>Error code is &quot;NBVALLIST&quot;</comment>
        <translation>%1Nombre de valeurs erroné dans la liste %2</translation>
    </message>
    <message>
        <source>%1Missing base name %2</source>
        <comment>Error code is &quot;NOMBASABS&quot;</comment>
        <translation>%1Nom de base manquant %2</translation>
    </message>
    <message>
        <source>%1Unknown parameter name %2</source>
        <comment>Error code is &quot;NOMPARINC&quot;</comment>
        <translation>%1Nom de paramètre inconnu %2</translation>
    </message>
    <message>
        <source>%1Unknown variable name %2</source>
        <comment>Error code is &quot;NOMVARINC&quot;</comment>
        <translation>%1Nom de variable inconnu %2</translation>
    </message>
    <message>
        <source>%1Not supported %2</source>
        <comment>Error code is &quot;NOTSUPPORTED&quot;</comment>
        <translation>%1Non pris en charge %2</translation>
    </message>
    <message>
        <source>%1Not supported for Ada %2</source>
        <comment>Error code is &quot;NOTADASUPPOR&quot;</comment>
        <translation>%1Non pris en charge pour Ada %2</translation>
    </message>
    <message>
        <source>%1Impossible global operation %2</source>
        <comment>Error code is &quot;OPSGBDIMP&quot;</comment>
        <translation>%1Opération globale impossible %2</translation>
    </message>
    <message>
        <source>%1Integer operation overflow %2</source>
        <comment>Error code is &quot;OVERFLOW&quot;</comment>
        <translation>%1Dépassement de capacité dans une opération entière %2</translation>
    </message>
    <message>
        <source>%1Parameter in an environment %2</source>
        <comment>Error code is &quot;PARAMENVI&quot;</comment>
        <translation>%1Paramètre dans un environnement %2</translation>
    </message>
    <message>
        <source>%1Array index in an environment %2</source>
        <comment>Error code is &quot;ARRINDENV&quot;</comment>
        <translation>%1Indice de tableau dans un environnement %2</translation>
    </message>
    <message>
        <source>%1Wrong pointer initialisation %2</source>
        <comment>Error code is &quot;POINTINIT&quot;</comment>
        <translation>%1Initialisation de pointeur erronée %2</translation>
    </message>
    <message>
        <source>%1Too many bounds %2</source>
        <comment>Error code is &quot;PLUSBOUND&quot;</comment>
        <translation>%1Trop de bornes %2</translation>
    </message>
    <message>
        <source>%1Empty extended program %2</source>
        <comment>Error code is &quot;PROGXVIDE&quot;</comment>
        <translation>%1Programme étendu vide %2</translation>
    </message>
    <message>
        <source>%1Empty program %2</source>
        <comment>Error code is &quot;PROG_VIDE&quot;</comment>
        <translation>%1Programme vide %2</translation>
    </message>
    <message>
        <source>%1Unknown 80186 register %2</source>
        <comment>Error code is &quot;REGINC186&quot;</comment>
        <translation>%1Registre 80186 inconnu %2</translation>
    </message>
    <message>
        <source>%1Syntax error in segment %2</source>
        <comment>Error code is &quot;SEGSTXERR&quot;</comment>
        <translation>%1Erreur de syntaxe dans le segment %2</translation>
    </message>
    <message>
        <source>%1Wrong segment parameter %2</source>
        <comment>Error code is &quot;SGTPARINC&quot;</comment>
        <translation>%1Paramètre de segment erroné %2</translation>
    </message>
    <message>
        <source>%1Stimulation out of domain %2</source>
        <comment>Error code is &quot;STIMDOMAT&quot;</comment>
        <translation>%1Stimulation hors domaine %2</translation>
    </message>
    <message>
        <source>%1Recursive structure %2</source>
        <comment>Error code is &quot;STRRECURS&quot;</comment>
        <translation>%1Structure récursive %2</translation>
    </message>
    <message>
        <source>%1Syntax error in module %2</source>
        <comment>Error code is &quot;STXERRMOD&quot;</comment>
        <translation>%1Erreur de syntaxe dans le module %2</translation>
    </message>
    <message>
        <source>%1Syntax error in type %2</source>
        <comment>Error code is &quot;STXERRTYP&quot;</comment>
        <translation>%1Erreur de syntaxe dans le type %2</translation>
    </message>
    <message>
        <source>%1Syntax error in expected value %2</source>
        <comment>Error code is &quot;STXVALEXP&quot;</comment>
        <translation>%1Erreur de syntaxe dans la valeur attendue %2</translation>
    </message>
    <message>
        <source>%1Syntax error in range %2</source>
        <comment>Error code is &quot;STX_ERRRA&quot;</comment>
        <translation>%1Erreur de syntaxe dans l&apos;intervalle %2</translation>
    </message>
    <message>
        <source>%1Syntax error %2</source>
        <comment>Error code is &quot;SYNTAXERO&quot;</comment>
        <translation>%1Erreur de syntaxe %2</translation>
    </message>
    <message>
        <source>%1Unknown array %2</source>
        <comment>Error code is &quot;TABLEINCO&quot;</comment>
        <translation>%1Tableau inconnu %2</translation>
    </message>
    <message>
        <source>%1Size not divisible %2</source>
        <comment>Error code is &quot;TAILLEDIV&quot;</comment>
        <translation>%1Taille non divisible %2</translation>
    </message>
    <message>
        <source>%1Wrong size %2</source>
        <comment>Error code is &quot;TAILLEERR&quot;</comment>
        <translation>%1Taille erronée %2</translation>
    </message>
    <message>
        <source>%1TO expected %2</source>
        <comment>Error code is &quot;TOATTENDU&quot;</comment>
        <translation>%1TO attendu %2</translation>
    </message>
    <message>
        <source>%1Too many else %2</source>
        <comment>Error code is &quot;TROPSINON&quot;</comment>
        <translation>%1Trop de sinon %2</translation>
    </message>
    <message>
        <source>%1Wrong bound type %2</source>
        <comment>Error code is &quot;TYPEBORNE&quot;</comment>
        <translation>%1Type de borne erroné %2</translation>
    </message>
    <message>
        <source>%1Wrong type in FROM %2</source>
        <comment>Error code is &quot;TYPEIFROM&quot;</comment>
        <translation>%1Type erroné dans FROM %2</translation>
    </message>
    <message>
        <source>%1Unknown type %2</source>
        <comment>Error code is &quot;TYPEINCON&quot;</comment>
        <translation>%1Type inconnu %2</translation>
    </message>
    <message>
        <source>%1Type mismatch %2</source>
        <comment>Error code is &quot;TYPESMISM&quot;</comment>
        <translation>%1Types incompatibles %2</translation>
    </message>
    <message>
        <source>%1Wrong loop type %2</source>
        <comment>Error code is &quot;TYPBOUCLE&quot;</comment>
        <translation>%1Type de boucle erroné %2</translation>
    </message>
    <message>
        <source>%1Wrong use %2</source>
        <comment>Error code is &quot;UTILISERR&quot;</comment>
        <translation>%1Utilisation erronée %2</translation>
    </message>
    <message>
        <source>%1Wrong use of parameter %2</source>
        <comment>Error code is &quot;UTIPARAME&quot;</comment>
        <translation>%1Utilisation erronée du paramètre %2</translation>
    </message>
    <message>
        <source>%1Missing value not allowed %2</source>
        <comment>Error code is &quot;VALABSIMP&quot;</comment>
        <translation>%1Valeur manquante interdite %2</translation>
    </message>
    <message>
        <source>%1Wrong loop value %2</source>
        <comment>Error code is &quot;VALBOUCER&quot;</comment>
        <translation>%1Valeur de boucle erronée %2</translation>
    </message>
    <message>
        <source>%1Random value %2</source>
        <comment>Error code is &quot;VALHASARD&quot;</comment>
        <translation>%1Valeur aléatoire %2</translation>
    </message>
    <message>
        <source>%1Unknown value %2</source>
        <comment>Error code is &quot;VALUEINCO&quot;</comment>
        <translation>%1Valeur inconnue %2</translation>
    </message>
    <message>
        <source>%1Missing maximum value %2</source>
        <comment>Error code is &quot;VAMAXABSE&quot;</comment>
        <translation>%1Valeur maximale manquante %2</translation>
    </message>
    <message>
        <source>%1Missing minimum and maximum values %2</source>
        <comment>Error code is &quot;VAMIMAABS&quot;</comment>
        <translation>%1Valeurs minimale et maximale manquantes %2</translation>
    </message>
    <message>
        <source>%1Missing minimum value %2</source>
        <comment>Error code is &quot;VAMINABSE&quot;</comment>
        <translation>%1Valeur minimale manquante %2</translation>
    </message>
    <message>
        <source>%1Wrong minimum and maximum values %2</source>
        <comment>Error code is &quot;VA_MINMAX&quot;</comment>
        <translation>%1Valeurs minimale et maximale erronées %2</translation>
    </message>
    <message>
        <source>%1Wrong minimum, maximum and delta %2</source>
        <comment>Error code is &quot;MINMAXDEL&quot;</comment>
        <translation>%1Minimum, maximum et delta erronés %2</translation>
    </message>
    <message>
        <source>%1Unknown included file %2</source>
        <comment>Error code is &quot;FICINCINC&quot;</comment>
        <translation>%1Fichier inclus inconnu %2</translation>
    </message>
    <message>
        <source>%1Initial value not assignable %2</source>
        <comment>Error code is &quot;VAINNOASM&quot;</comment>
        <translation>%1Valeur initiale non affectable %2</translation>
    </message>
    <message>
        <source>%1Wrong initial value %2</source>
        <comment>Error code is &quot;VAINIT_IN&quot;</comment>
        <translation>%1Valeur initiale erronée %2</translation>
    </message>
    <message>
        <source>%1Unknown linked variable %2</source>
        <comment>Error code is &quot;VARLIEINC&quot;</comment>
        <translation>%1Variable liée inconnue %2</translation>
    </message>
    <message>
        <source>%1Wrong number of linked variables %2</source>
        <comment>Error code is &quot;VARLIENNB&quot;</comment>
        <translation>%1Nombre de variables liées erroné %2</translation>
    </message>
    <message>
        <source>%1Missing variable name %2</source>
        <comment>Error code is &quot;VARNAMMSG&quot;</comment>
        <translation>%1Nom de variable manquant %2</translation>
    </message>
</context>
<context>
    <name>Informations (bibli)</name>
    <message>
        <source>%1Start of the version inclusion %2</source>
        <comment>Error code is &quot;DEBINCVER&quot;</comment>
        <translation>%1Début de l&apos;inclusion de version %2</translation>
    </message>
    <message>
        <source>%1End of execution %2</source>
        <comment>Error code is &quot;FINEXECUT&quot;</comment>
        <translation>%1Fin d&apos;exécution %2</translation>
    </message>
    <message>
        <source>%1End of the version inclusion %2</source>
        <comment>Error code is &quot;FININCVER&quot;</comment>
        <translation>%1Fin de l&apos;inclusion de version %2</translation>
    </message>
    <message>
        <source>%1Line in error %2</source>
        <comment>Error code is &quot;LIGNERRON&quot;</comment>
        <translation>%1Ligne en erreur %2</translation>
    </message>
    <message>
        <source>%1Not a system name %2</source>
        <comment>Error code is &quot;NOTSSYSTEM&quot;</comment>
        <translation>%1Pas un nom de système %2</translation>
    </message>
    <message>
        <source>%1Operation renamed %2</source>
        <comment>Error code is &quot;OPERENAME&quot;</comment>
        <translation>%1Opération renommée %2</translation>
    </message>
    <message>
        <source>%1Operation %2 has no test</source>
        <comment>Error code is &quot;OPERXVIDE&quot;</comment>
        <translation>%1L&apos;opération %2 n&apos;a aucun test</translation>
    </message>
    <message>
        <source>%1Error position %2</source>
        <comment>Error code is &quot;POSIT_ERR&quot;</comment>
        <translation>%1Position de l&apos;erreur %2</translation>
    </message>
    <message>
        <source>%1Slice required %2</source>
        <comment>Error code is &quot;SLICEREQ&quot;</comment>
        <translation>%1Tranche requise %2</translation>
    </message>
</context>
<context>
    <name>CmdLine</name>
    <message>
        <source>improper RESTR=KR option</source>
        <comment>First parameter (%1) for CMDERREUR error</comment>
        <translation>option RESTR=KR incorrecte</translation>
    </message>
</context>
<context>
    <name>Error Parameter</name>
    <message>
        <source>memory overflow</source>
        <comment>Used as a parameter for &apos;ERRINTFCT&apos; error message</comment>
        <translation>mémoire saturée</translation>
    </message>
</context>
</TS>
