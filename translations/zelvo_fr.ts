<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>action</name>
    <message>
        <source>system information read</source>
        <translation>lecture des informations système</translation>
    </message>
    <message>
        <source>controller list read</source>
        <translation>lecture de la liste des régulateurs</translation>
    </message>
    <message>
        <source>controller write</source>
        <translation>écriture des régulateurs</translation>
    </message>
    <message>
        <source>clock read</source>
        <translation>lecture de l’horloge</translation>
    </message>
    <message>
        <source>clock write</source>
        <translation>écriture de l’horloge</translation>
    </message>
    <message>
        <source>plant record read</source>
        <translation>lecture des données du site</translation>
    </message>
    <message>
        <source>plant write</source>
        <translation>écriture des données du site</translation>
    </message>
    <message>
        <source>network settings read</source>
        <translation>lecture des réglages réseau</translation>
    </message>
    <message>
        <source>network write</source>
        <translation>écriture des réglages réseau</translation>
    </message>
    <message>
        <source>cloud settings read</source>
        <translation>lecture des réglages cloud</translation>
    </message>
    <message>
        <source>cloud write</source>
        <translation>écriture des réglages cloud</translation>
    </message>
    <message>
        <source>internet status read</source>
        <translation>lecture de l’état internet</translation>
    </message>
    <message>
        <source>restart</source>
        <translation>redémarrage</translation>
    </message>
    <message>
        <source>login</source>
        <translation>connexion</translation>
    </message>
    <message>
        <source>plant file upload</source>
        <translation>envoi du fichier du site</translation>
    </message>
    <message>
        <source>plant file export</source>
        <translation>export du fichier du site</translation>
    </message>
    <message>
        <source>Modbus record read</source>
        <translation>lecture des données Modbus</translation>
    </message>
    <message>
        <source>Modbus write</source>
        <translation>écriture Modbus</translation>
    </message>
    <message>
        <source>profile chunk write</source>
        <translation>écriture d’un bloc de profil</translation>
    </message>
    <message>
        <source>request</source>
        <translation>requête</translation>
    </message>
    <message>
        <source>%1 (command %2)</source>
        <translation>%1 (commande %2)</translation>
    </message>
    <message>
        <source>login and settings read</source>
        <translation>connexion et lecture des réglages</translation>
    </message>
    <message>
        <source> Check the network between this computer and the gateway.</source>
        <translation> Vérifiez le réseau entre cet ordinateur et la passerelle.</translation>
    </message>
    <message>
        <source>%1 failed: %2.%3</source>
        <translation>%1 a échoué&#xa0;: %2.%3</translation>
    </message>
    <message>
        <source>got a reply it cannot use</source>
        <translation>a reçu une réponse inutilisable</translation>
    </message>
    <message>
        <source>got no reply</source>
        <translation>n’a reçu aucune réponse</translation>
    </message>
    <message>
        <source>the %1 %2 (%3)</source>
        <translation>%1&#xa0;: %2 (%3)</translation>
    </message>
    <message numerus="yes">
        <source>Waiting for the gateway: %1, up to %n s</source>
        <translation>
            <numerusform>Attente de la passerelle&#xa0;: %1, jusqu’à %n s</numerusform>
            <numerusform>Attente de la passerelle&#xa0;: %1, jusqu’à %n s</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Waiting for the gateway: %1, up to %n s for each step</source>
        <translation>
            <numerusform>Attente de la passerelle&#xa0;: %1, jusqu’à %n s par étape</numerusform>
            <numerusform>Attente de la passerelle&#xa0;: %1, jusqu’à %n s par étape</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Waiting for the gateway: %1, try %2 of %3, up to %n s each</source>
        <translation>
            <numerusform>Attente de la passerelle&#xa0;: %1, essai %2 sur %3, jusqu’à %n s chacun</numerusform>
            <numerusform>Attente de la passerelle&#xa0;: %1, essai %2 sur %3, jusqu’à %n s chacun</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>apply</name>
    <message>
        <source>confirmed</source>
        <translation>confirmé</translation>
    </message>
    <message>
        <source>refused by the gateway (response -1)</source>
        <translation>refusé par la passerelle (réponse -1)</translation>
    </message>
    <message>
        <source>not confirmed (no status reply)</source>
        <translation>sans confirmation (pas de réponse d’état)</translation>
    </message>
    <message>
        <source>refused by the gateway (wrong plant name or password)</source>
        <translation>refusé par la passerelle (nom de site ou mot de passe incorrect)</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>envoyé</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Terminé&#xa0;!</translation>
    </message>
    <message>
        <source>Application restart!</source>
        <translation>La passerelle redémarre&#xa0;: l’application va se fermer&#xa0;!</translation>
    </message>
    <message>
        <source>Error writing modbus parameters</source>
        <translation>Erreur d’écriture des paramètres Modbus</translation>
    </message>
    <message>
        <source>Wrong password or name</source>
        <translation>Mot de passe ou nom incorrect</translation>
    </message>
    <message>
        <source>Error writing device configuration</source>
        <translation>Erreur d’écriture de la configuration de l’appareil</translation>
    </message>
    <message>
        <source> for controller %1</source>
        <translation> pour le régulateur %1</translation>
    </message>
    <message>
        <source>not confirmed (no reply: %1)</source>
        <translation>sans confirmation (pas de réponse&#xa0;: %1)</translation>
    </message>
    <message>
        <source>Done, except Modbus: its settings could not be read (%1), so they were not written and the gateway was not restarted.</source>
        <translation>Terminé, sauf Modbus&#xa0;: ses réglages n’ont pas pu être lus (%1), ils n’ont donc pas été écrits et la passerelle n’a pas redémarré.</translation>
    </message>
    <message>
        <source>the gateway refused the plant file for plant &quot;%1&quot;: %2. Check that the plant file is the one of plant &quot;%1&quot; (a backup of it made with its secrets), or take &quot;plant_file&quot; out of the settings file to restore the rest.</source>
        <translation>la passerelle a refusé le fichier du site pour le site «&#xa0;%1&#xa0;»&#xa0;: %2. Vérifiez que ce fichier est bien celui du site «&#xa0;%1&#xa0;» (une sauvegarde de ce site faite avec ses secrets), ou retirez «&#xa0;plant_file&#xa0;» du fichier de réglages pour restaurer le reste.</translation>
    </message>
</context>
<context>
    <name>backup</name>
    <message>
        <source>Include the plant password and the plant file in the backup?
Whoever has the file can then join the plant. OK includes them, Cancel leaves them out.</source>
        <translation>Inclure le mot de passe du site et le fichier du site dans la sauvegarde&#xa0;?
Quiconque a le fichier pourra rejoindre le site. OK les inclut, Annuler les omet.</translation>
    </message>
    <message>
        <source>Backup written to %1, with the plant password and the plant file: only you may read it.</source>
        <translation>Sauvegarde écrite dans %1, avec le mot de passe du site et le fichier du site&#xa0;: vous seul pouvez la lire.</translation>
    </message>
    <message>
        <source>Backup written to %1.</source>
        <translation>Sauvegarde écrite dans %1.</translation>
    </message>
    <message>
        <source>No backup was written: %1</source>
        <translation>Aucune sauvegarde écrite&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>controller_popups</name>
    <message>
        <source>Erase memory</source>
        <translatorcomment>Glossaire : plant = site ; gateway = passerelle ; controller = régulateur ; broker = broker ; profile = profil ; device = appareil ; address = adresse ; configure = configurer ; erase = effacer ; load = charger ; save = enregistrer. Textes courts : la fenêtre est étroite.</translatorcomment>
        <translation>Effacer la mémoire</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>The section will be erased</source>
        <translation>La section sera effacée</translation>
    </message>
</context>
<context>
    <name>controller_status</name>
    <message>
        <source>Off Line</source>
        <translation>Hors ligne</translation>
    </message>
    <message>
        <source>On Line</source>
        <translation>En ligne</translation>
    </message>
    <message>
        <source>Address conflict?</source>
        <translation>Conflit d’adresse&#xa0;?</translation>
    </message>
</context>
<context>
    <name>field_rows</name>
    <message>
        <source>not a whole number</source>
        <translation>pas un nombre entier</translation>
    </message>
</context>
<context>
    <name>fields</name>
    <message>
        <source>daylight saving</source>
        <translation>heure d’été</translation>
    </message>
    <message>
        <source>time zone</source>
        <translation>fuseau horaire</translation>
    </message>
    <message>
        <source>sync with cloud</source>
        <translation>réglage de l’heure par le cloud</translation>
    </message>
    <message>
        <source>Operation mode</source>
        <translation>Mode de fonctionnement</translation>
    </message>
    <message>
        <source>Enable modbus-tcp</source>
        <translation>Activer Modbus TCP</translation>
    </message>
    <message>
        <source>Delay after boot</source>
        <translation>Délai au démarrage</translation>
    </message>
    <message>
        <source>Baud rate</source>
        <translation>Débit</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>Parité</translation>
    </message>
    <message>
        <source>Stop bits</source>
        <translation>Bits d’arrêt</translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation>Délai d’attente</translation>
    </message>
    <message>
        <source>Idle time</source>
        <translation>Temps de repos</translation>
    </message>
    <message>
        <source>Listening port</source>
        <translation>Port d’écoute</translation>
    </message>
    <message>
        <source>Connection Timeout</source>
        <translation>Délai de connexion</translation>
    </message>
    <message>
        <source>Exception on timeout</source>
        <translation>Exception si délai</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>Adresse IP</translation>
    </message>
    <message>
        <source>Netmask</source>
        <translation>Masque réseau</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Passerelle</translation>
    </message>
    <message>
        <source>Dns</source>
        <translation>DNS</translation>
    </message>
    <message>
        <source>Plant Name</source>
        <translation>Nom du site</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Plant Category</source>
        <translation>Catégorie du site</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>Nom de l’appareil</translation>
    </message>
    <message>
        <source>Serial Code</source>
        <translation>N° de série</translation>
    </message>
    <message>
        <source>Default brocker</source>
        <translation>Broker par défaut</translation>
    </message>
    <message>
        <source>Custom broker</source>
        <translation>Broker personnalisé</translation>
    </message>
    <message>
        <source>Sync server data</source>
        <translation>Synchro données serveur</translation>
    </message>
</context>
<context>
    <name>gateway</name>
    <message>
        <source>No gateway on a serial port (%1).</source>
        <translation>Aucune passerelle sur un port série (%1).</translation>
    </message>
    <message>
        <source>The serial port %1 cannot be opened: %2.</source>
        <translation>Impossible d’ouvrir le port série %1&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The gateway&apos;s port %1 was found but cannot be opened: %2.</source>
        <translation>Le port %1 de la passerelle a été trouvé mais ne peut pas être ouvert&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The tool now looks for gateways on the network.</source>
        <translation>L’outil cherche maintenant des passerelles sur le réseau.</translation>
    </message>
    <message>
        <source>The gateway&apos;s snapshot does not decode.</source>
        <translation>Les données de la passerelle sont illisibles.</translation>
    </message>
    <message>
        <source>Login refused by %1.</source>
        <translation>Identifiants refusés par %1.</translation>
    </message>
    <message>
        <source>The snapshot from %1 does not decode.</source>
        <translation>Les données de %1 sont illisibles.</translation>
    </message>
    <message>
        <source>No login at the gateway at %1: %2.</source>
        <translation>Impossible de se connecter à la passerelle à %1&#xa0;: %2.</translation>
    </message>
    <message>
        <source>No login at the gateway %1 at %2: %3.</source>
        <translation>Impossible de se connecter à la passerelle %1 à %2&#xa0;: %3.</translation>
    </message>
</context>
<context>
    <name>greyed_field</name>
    <message>
        <source>&quot;%1&quot; to &quot;%2&quot;</source>
        <translation>&quot;%1&quot; sur &quot;%2&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; must be a whole number from %2 to %3. It is greyed out: set %4 to change it.</source>
        <translation>&quot;%1&quot; doit être un nombre entier de %2 à %3. Il est grisé&#xa0;: réglez %4 pour le modifier.</translation>
    </message>
    <message>
        <source> and </source>
        <translation> et </translation>
    </message>
</context>
<context>
    <name>internet_status</name>
    <message>
        <source>Internet Status: </source>
        <translation>État Internet&#xa0;: </translation>
    </message>
    <message>
        <source>Connected to Zelvo</source>
        <translation>Connecté à Zelvo</translation>
    </message>
    <message>
        <source>Internet Not Connected</source>
        <translation>Internet non connecté</translation>
    </message>
    <message>
        <source>Ethernet cable not connected</source>
        <translation>Câble Ethernet non branché</translation>
    </message>
    <message>
        <source>IP address error</source>
        <translation>Erreur d’adresse IP</translation>
    </message>
    <message>
        <source>The gateway does not answer (%1)</source>
        <translation>La passerelle ne répond pas (%1)</translation>
    </message>
</context>
<context>
    <name>link</name>
    <message>
        <source>no failure</source>
        <translation>aucune erreur</translation>
    </message>
    <message>
        <source>no connection</source>
        <translation>pas de connexion</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>connexion refusée</translation>
    </message>
    <message>
        <source>time-out</source>
        <translation>délai dépassé</translation>
    </message>
    <message>
        <source>reply not JSON</source>
        <translation>réponse non JSON</translation>
    </message>
    <message>
        <source>login refused</source>
        <translation>identifiants refusés</translation>
    </message>
    <message>
        <source>connection dropped</source>
        <translation>connexion interrompue</translation>
    </message>
    <message>
        <source>reply larger than 4 MiB</source>
        <translation>réponse de plus de 4 Mio</translation>
    </message>
    <message>
        <source>controller list of more than 4096 chunks</source>
        <translation>liste des régulateurs de plus de 4096 blocs</translation>
    </message>
    <message>
        <source>snapshot does not decode</source>
        <translation>données illisibles</translation>
    </message>
    <message>
        <source>link closed</source>
        <translation>liaison fermée</translation>
    </message>
    <message>
        <source>unknown failure</source>
        <translation>erreur inconnue</translation>
    </message>
    <message>
        <source>Fatal Error %1</source>
        <translation>Erreur fatale %1</translation>
    </message>
    <message>
        <source>The gateway stopped answering on its serial port: check the USB cable and try another USB port.</source>
        <translation>La passerelle ne répond plus sur son port série&#xa0;: vérifiez le câble USB et essayez un autre port USB.</translation>
    </message>
    <message>
        <source>The gateway&apos;s reply to the first reading does not decode: check the gateway&apos;s reply (a trace with --trace shows it).</source>
        <translation>La réponse de la passerelle à la première lecture est illisible&#xa0;: vérifiez la réponse de la passerelle (une trace avec --trace la montre).</translation>
    </message>
    <message>
        <source>The gateway stopped answering over the network: check the network between this computer and the gateway.</source>
        <translation>La passerelle ne répond plus sur le réseau&#xa0;: vérifiez le réseau entre cet ordinateur et la passerelle.</translation>
    </message>
    <message>
        <source>no port with &quot;%1&quot; or &quot;%2&quot; in its hardware id</source>
        <translation>aucun port avec «&#xa0;%1&#xa0;» ou «&#xa0;%2&#xa0;» dans son ID matériel</translation>
    </message>
    <message>
        <source>no such port</source>
        <translation>port inexistant</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>permission refusée</translation>
    </message>
    <message>
        <source>busy, another program has it open</source>
        <translation>occupé, un autre programme l’a ouvert</translation>
    </message>
    <message>
        <source>cannot be used as a serial port</source>
        <translation>inutilisable comme port série</translation>
    </message>
    <message>
        <source>Reinstall the zelvo-setup package, then unplug the gateway and plug it in again: its udev rule lets whoever is logged in at the desktop open the port.</source>
        <translation>Réinstallez le paquet zelvo-setup, puis débranchez et rebranchez la passerelle&#xa0;: sa règle udev permet à l’utilisateur connecté au bureau d’ouvrir le port.</translation>
    </message>
    <message>
        <source>Or join the dialout group and log in again:</source>
        <translation>Ou rejoignez le groupe dialout et reconnectez-vous&#xa0;:</translation>
    </message>
    <message>
        <source>Close the other program that has the port open (a terminal program, another zelvo or zelvo-cli), or unplug the gateway and plug it in again.</source>
        <translation>Fermez l’autre programme qui a ouvert le port (un terminal, un autre zelvo ou zelvo-cli), ou débranchez et rebranchez la passerelle.</translation>
    </message>
    <message>
        <source>Check that the gateway is plugged in.</source>
        <translation>Vérifiez que la passerelle est branchée.</translation>
    </message>
</context>
<context>
    <name>list_refresh</name>
    <message>
        <source>the list does not decode</source>
        <translation>la liste est illisible</translation>
    </message>
    <message>
        <source>Not current: no usable list from the gateway since %1 (%2).</source>
        <translation>Pas à jour&#xa0;: aucune liste exploitable de la passerelle depuis %1 (%2).</translation>
    </message>
</context>
<context>
    <name>mainwindow</name>
    <message>
        <source>Prev</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
</context>
<context>
    <name>menus</name>
    <message>
        <source>Off</source>
        <translation>Désactivée</translation>
    </message>
    <message>
        <source>Eu</source>
        <translation>UE</translation>
    </message>
    <message>
        <source>USA</source>
        <translation>USA</translation>
    </message>
    <message>
        <source>Pacific</source>
        <translation>Pacifique</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>True</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>on</source>
        <translation>activé</translation>
    </message>
    <message>
        <source>off</source>
        <translation>désactivé</translation>
    </message>
    <message>
        <source>none</source>
        <translation>aucun</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>Impaire</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>Paire</translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation>Cloud</translation>
    </message>
    <message>
        <source>Raw bridge</source>
        <translation>Pont direct</translation>
    </message>
    <message>
        <source>Raw bridge (%1)</source>
        <translation>Pont direct (%1)</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Interne</translation>
    </message>
    <message>
        <source>Com 1</source>
        <translation>Com 1</translation>
    </message>
    <message>
        <source>Com 2</source>
        <translation>Com 2</translation>
    </message>
    <message>
        <source>Com 3</source>
        <translation>Com 3</translation>
    </message>
    <message>
        <source>Vitual Devices</source>
        <translation>Appareils virtuels</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisés</translation>
    </message>
    <message>
        <source>Static</source>
        <translation>Statique</translation>
    </message>
    <message>
        <source>Dynamic</source>
        <translation>Dynamique</translation>
    </message>
</context>
<context>
    <name>modbus</name>
    <message>
        <source>The gateway&apos;s Modbus settings could not be read in 3 tries (%1), so the Modbus page is skipped.</source>
        <translation>Les réglages Modbus de la passerelle n’ont pas pu être lus en 3&#xa0;essais (%1)&#xa0;; la page Modbus est donc ignorée.</translation>
    </message>
    <message>
        <source>&quot;Configure&quot; writes the Modbus settings read before and then restarts the gateway.</source>
        <translation>«&#xa0;Configurer&#xa0;» écrit les réglages Modbus lus auparavant, puis redémarre la passerelle.</translation>
    </message>
    <message>
        <source>&quot;Configure&quot; will neither write the Modbus settings nor restart the gateway.</source>
        <translation>«&#xa0;Configurer&#xa0;» n’écrira pas les réglages Modbus et ne redémarrera pas la passerelle.</translation>
    </message>
</context>
<context>
    <name>navigation</name>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
</context>
<context>
    <name>page1</name>
    <message>
        <source>Upload plant file</source>
        <translation>Charger le site</translation>
    </message>
    <message>
        <source>Plant name: </source>
        <translation>Nom du site&#xa0;: </translation>
    </message>
    <message>
        <source>Plant password: </source>
        <translation>Mot de passe&#xa0;: </translation>
    </message>
    <message>
        <source>Select file</source>
        <translation>Choisir fichier</translation>
    </message>
    <message>
        <source>Upload config</source>
        <translation>Charger config.</translation>
    </message>
    <message>
        <source>1. Plant Configuration</source>
        <translation>1. Configuration du site</translation>
    </message>
    <message>
        <source>Sync server data</source>
        <translation>Synchro données</translation>
    </message>
    <message>
        <source>Default brocker</source>
        <translation>Broker par défaut</translation>
    </message>
    <message>
        <source>Erase Config.</source>
        <translation>Effacer config.</translation>
    </message>
    <message>
        <source>Save Config.</source>
        <translation>Enreg. config.</translation>
    </message>
    <message>
        <source>Export plant file</source>
        <translation>Exporter le site</translation>
    </message>
    <message>
        <source>Vendor ID: </source>
        <translation>ID fournisseur&#xa0;: </translation>
    </message>
    <message>
        <source>Plant ID: </source>
        <translation>ID du site&#xa0;: </translation>
    </message>
    <message>
        <source>Device ID: </source>
        <translation>ID appareil&#xa0;: </translation>
    </message>
    <message>
        <source>Build: </source>
        <translation>Build&#xa0;: </translation>
    </message>
    <message>
        <source>Mac address: </source>
        <translation>Adresse MAC&#xa0;: </translation>
    </message>
    <message>
        <source>Last reset: </source>
        <translation>Dernier reset&#xa0;: </translation>
    </message>
    <message>
        <source>Save canfiguration before leaving!</source>
        <translation>Enregistrez la configuration avant de quitter&#xa0;!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>No controller listed: the plant data cannot be erased</source>
        <translation>Aucun régulateur dans la liste&#xa0;: impossible d’effacer les données du site</translation>
    </message>
    <message>
        <source>The plant data will be erased</source>
        <translation>Les données du site seront effacées</translation>
    </message>
    <message>
        <source>Save configuration befor exporting</source>
        <translation>Enregistrez la configuration avant d’exporter</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>The gateway&apos;s plant file is empty: nothing was exported</source>
        <translation>Le fichier du site de la passerelle est vide&#xa0;: rien n’a été exporté</translation>
    </message>
    <message>
        <source>The plant file could not be written to </source>
        <translation>Impossible d’écrire le fichier du site dans </translation>
    </message>
    <message>
        <source>The file could not be read: </source>
        <translation>Impossible de lire le fichier&#xa0;: </translation>
    </message>
    <message>
        <source>Wrong password or name</source>
        <translation>Mot de passe ou nom incorrect</translation>
    </message>
</context>
<context>
    <name>page2</name>
    <message>
        <source>2. Date and Time</source>
        <translation>2. Date et heure</translation>
    </message>
    <message>
        <source>Enable sync with cloud</source>
        <translation>Synchro avec le cloud</translation>
    </message>
    <message>
        <source>Set time settings</source>
        <translation>Régler l’heure</translation>
    </message>
    <message>
        <source>Daylight saving time</source>
        <translation>Heure d’été</translation>
    </message>
    <message>
        <source>Time zone</source>
        <translation>Fuseau horaire</translation>
    </message>
</context>
<context>
    <name>page3</name>
    <message>
        <source>3. Controllers</source>
        <translation>3. Régulateurs</translation>
    </message>
    <message>
        <source>Autoaddress</source>
        <translation>Adresse auto</translation>
    </message>
    <message>
        <source>Addr. %1</source>
        <translation>Adr. %1</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Charger</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Activer</translation>
    </message>
    <message>
        <source>ID: </source>
        <translation>ID&#xa0;: </translation>
    </message>
    <message>
        <source> - Build: </source>
        <translation> - Build&#xa0;: </translation>
    </message>
    <message>
        <source> - Rx/Tx: </source>
        <translation> - Rx/Tx&#xa0;: </translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Serial code </source>
        <translation>N° de série </translation>
    </message>
    <message>
        <source>Virtual device selected</source>
        <translation>Appareil virtuel choisi</translation>
    </message>
    <message>
        <source>Autoaddress not allowed!</source>
        <translation>Adresse auto non autorisée&#xa0;!</translation>
    </message>
    <message>
        <source>Error writing command!</source>
        <translation>Erreur d’écriture de la commande&#xa0;!</translation>
    </message>
    <message>
        <source>Modbus Address</source>
        <translation>Adresse Modbus</translation>
    </message>
    <message>
        <source>Comunication port</source>
        <translation>Port de communication</translation>
    </message>
</context>
<context>
    <name>page3_transfer</name>
    <message>
        <source>WAIT!!!!</source>
        <translation>PATIENTEZ&#xa0;!</translation>
    </message>
    <message>
        <source>Select file</source>
        <translation>Choisir fichier</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>page4</name>
    <message>
        <source>4. IP Address</source>
        <translation>4. Adresse IP</translation>
    </message>
    <message>
        <source>IP address: </source>
        <translation>Adresse IP&#xa0;: </translation>
    </message>
</context>
<context>
    <name>page5</name>
    <message>
        <source>5. Modbus</source>
        <translation>5. Modbus</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Modbus RTU</source>
        <translation>Modbus RTU</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Modbus TCP</source>
        <translation>Modbus TCP</translation>
    </message>
</context>
<context>
    <name>page6</name>
    <message>
        <source>&quot;Configure&quot; writes:</source>
        <translation>«&#xa0;Configurer&#xa0;» écrit&#xa0;:</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Configurer</translation>
    </message>
    <message>
        <source>Save report…</source>
        <translation>Enregistrer le rapport…</translation>
    </message>
    <message>
        <source>Save backup…</source>
        <translation>Créer une sauvegarde…</translation>
    </message>
    <message>
        <source>Restore from file…</source>
        <translation>Restaurer…</translation>
    </message>
    <message>
        <source>Invalid com port in custom device</source>
        <translation>Port COM non valide dans l’appareil personnalisé</translation>
    </message>
    <message>
        <source>Save report</source>
        <translation>Enregistrer le rapport</translation>
    </message>
    <message>
        <source>Save backup</source>
        <translation>Enregistrer la sauvegarde</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Restore from file</source>
        <translation>Restaurer depuis un fichier</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
</context>
<context>
    <name>page_action</name>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
</context>
<context>
    <name>page_login</name>
    <message>
        <source>Plant Login</source>
        <translation>Connexion au site</translation>
    </message>
    <message>
        <source>Plant name:</source>
        <translation>Nom du site&#xa0;:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe&#xa0;:</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
</context>
<context>
    <name>page_s</name>
    <message>
        <source>No gateway found yet. It may be on another subnet or VLAN, a firewall may block mDNS (UDP port 5353), or this computer may use the wrong network adapter. You can type the gateway&apos;s address below.</source>
        <translation>Aucune passerelle trouvée pour l’instant. Elle peut être sur un autre sous-réseau ou VLAN, un pare-feu peut bloquer mDNS (UDP 5353) ou l’ordinateur peut utiliser la mauvaise carte réseau. Saisissez son adresse ci-dessous.</translation>
    </message>
    <message>
        <source>The address range &quot;%1&quot; cannot be searched here: %2. This window searches at most 1,024 private, link-local or loopback addresses.</source>
        <translation>La plage d’adresses «&#xa0;%1&#xa0;» ne peut pas être parcourue ici&#xa0;: %2. Cette fenêtre parcourt au plus 1&#xa0;024 adresses privées, link-local ou de bouclage.</translation>
    </message>
    <message>
        <source>Device selection</source>
        <translation>Choix de l’appareil</translation>
    </message>
    <message>
        <source>Device web page</source>
        <translation>Page web de l’appareil</translation>
    </message>
    <message>
        <source>Gateway address:</source>
        <translation>Adresse passerelle&#xa0;:</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>The network search cannot run (%1). You can type the gateway&apos;s address below.</source>
        <translation>La recherche réseau ne peut pas démarrer (%1). Saisissez l’adresse de la passerelle ci-dessous.</translation>
    </message>
    <message>
        <source>The gateway address &quot;%1&quot; is not valid. Type HOST or HOST:PORT, for example 192.168.1.20 or 192.168.1.20:8080.</source>
        <translation>L’adresse de passerelle «&#xa0;%1&#xa0;» n’est pas valide. Saisissez HÔTE ou HÔTE:PORT, par exemple 192.168.1.20 ou 192.168.1.20:8080.</translation>
    </message>
    <message>
        <source>Select a device!</source>
        <translation>Choisissez un appareil&#xa0;!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Searching %1: %2 done, %3</source>
        <translation>Recherche sur %1&#xa0;: %2 faites, %3</translation>
    </message>
    <message numerus="yes">
        <source>%n addresses</source>
        <translation>
            <numerusform>%n adresse</numerusform>
            <numerusform>%n adresses</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n gateways</source>
        <translation>
            <numerusform>%n passerelle</numerusform>
            <numerusform>%n passerelles</numerusform>
        </translation>
    </message>
    <message>
        <source>e.g. 192.168.1.20</source>
        <translation>ex.&#xa0;: 192.168.1.20</translation>
    </message>
</context>
<context>
    <name>profile_upload</name>
    <message>
        <source>Device timeout</source>
        <translation>L’appareil ne répond pas</translation>
    </message>
    <message>
        <source>Message error from device</source>
        <translation>Message d’erreur de l’appareil</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Terminé&#xa0;!</translation>
    </message>
</context>
<context>
    <name>records</name>
    <message>
        <source>The gateway&apos;s settings as found could not be kept in %1 (%2). The write goes ahead without that record.</source>
        <translation>Les réglages de la passerelle tels que trouvés n’ont pas pu être conservés dans %1 (%2). L’écriture se poursuit sans cet enregistrement.</translation>
    </message>
    <message>
        <source>the gateway gave no MAC address</source>
        <translation>la passerelle n’a indiqué aucune adresse MAC</translation>
    </message>
</context>
<context>
    <name>review</name>
    <message>
        <source>on</source>
        <translation>activé</translation>
    </message>
    <message>
        <source>off</source>
        <translation>désactivé</translation>
    </message>
    <message>
        <source>name </source>
        <translation>nom </translation>
    </message>
    <message>
        <source>serial code </source>
        <translation>numéro de série </translation>
    </message>
    <message>
        <source>virtual device </source>
        <translation>appareil virtuel </translation>
    </message>
    <message>
        <source>custom device </source>
        <translation>appareil personnalisé </translation>
    </message>
    <message>
        <source> (%1 is not a whole number)</source>
        <translation> (%1 n’est pas un nombre entier)</translation>
    </message>
    <message>
        <source>address </source>
        <translation>adresse </translation>
    </message>
    <message>
        <source>Invalid com port in custom device: %1</source>
        <translation>Port COM non valide dans l’appareil personnalisé&#xa0;: %1</translation>
    </message>
    <message>
        <source>port </source>
        <translation>port </translation>
    </message>
    <message>
        <source>Controllers: no change</source>
        <translation>Régulateurs&#xa0;: aucun changement</translation>
    </message>
    <message>
        <source>Plant file: upload %1 bytes for plant %2</source>
        <translation>Fichier du site&#xa0;: envoi de %1 octets pour le site %2</translation>
    </message>
    <message>
        <source>Plant ID: the gateway gives the plant a new one</source>
        <translation>ID du site&#xa0;: la passerelle donne au site un nouvel ID</translation>
    </message>
    <message>
        <source>Plant: no change</source>
        <translation>Site&#xa0;: aucun changement</translation>
    </message>
    <message>
        <source>Cloud: no change</source>
        <translation>Cloud&#xa0;: aucun changement</translation>
    </message>
    <message>
        <source>Modbus: no change</source>
        <translation>Modbus&#xa0;: aucun changement</translation>
    </message>
    <message>
        <source>Dynamic (DHCP)</source>
        <translation>Dynamique (DHCP)</translation>
    </message>
    <message>
        <source>Static %1, netmask %2, gateway %3, Dns %4, %5</source>
        <translation>Statique %1, masque %2, passerelle %3, DNS %4, %5</translation>
    </message>
    <message>
        <source>IP address: </source>
        <translation>Adresse IP&#xa0;: </translation>
    </message>
    <message>
        <source>no change</source>
        <translation>aucun changement</translation>
    </message>
    <message>
        <source>Clock: the computer&apos;s time</source>
        <translation>Horloge&#xa0;: l’heure de l’ordinateur</translation>
    </message>
    <message>
        <source>Then the gateway restarts.</source>
        <translation>Ensuite la passerelle redémarre.</translation>
    </message>
    <message>
        <source>changed</source>
        <translation>modifié</translation>
    </message>
    <message>
        <source>Modbus %1</source>
        <translation>Modbus %1</translation>
    </message>
    <message>
        <source>Warning: gateway %1 is outside the subnet of %2 with netmask %3; the gateway will not reach anything beyond its own network</source>
        <translation>Attention&#xa0;: la passerelle %1 est hors du sous-réseau de %2 avec le masque %3&#xa0;; la passerelle n’atteindra rien au-delà de son propre réseau</translation>
    </message>
    <message>
        <source>Modbus: its settings could not be read in 3 tries (%1): they are not written, and the gateway is not restarted</source>
        <translation>Modbus&#xa0;: réglages illisibles en 3&#xa0;essais (%1)&#xa0;: ils ne sont pas écrits et la passerelle ne redémarre pas</translation>
    </message>
</context>
<context>
    <name>settings_file</name>
    <message>
        <source>must be a bus number 0 to 3 or a valid IPv4 address</source>
        <translation>doit être un numéro de bus de 0 à 3 ou une adresse IPv4 valide</translation>
    </message>
    <message>
        <source>must be one of %1</source>
        <translation>doit être l’un de %1</translation>
    </message>
    <message>
        <source>must be a whole number</source>
        <translation>doit être un nombre entier</translation>
    </message>
    <message>
        <source>must be from %1 to %2</source>
        <translation>doit être compris entre %1 et %2</translation>
    </message>
    <message>
        <source>must be true or false</source>
        <translation>doit être true ou false</translation>
    </message>
    <message>
        <source>must be a text</source>
        <translation>doit être un texte</translation>
    </message>
    <message>
        <source>must be one of the time zones UTC-12:00 to UTC+13:00</source>
        <translation>doit être un fuseau horaire de UTC-12:00 à UTC+13:00</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>est illisible</translation>
    </message>
    <message>
        <source>must not be empty</source>
        <translation>ne doit pas être vide</translation>
    </message>
    <message>
        <source>must be an array of %1 values</source>
        <translation>doit être un tableau de %1 valeurs</translation>
    </message>
    <message>
        <source>must be a JSON object</source>
        <translation>doit être un objet JSON</translation>
    </message>
    <message>
        <source>unknown member</source>
        <translation>membre inconnu</translation>
    </message>
    <message>
        <source>must be the plant file in Base64</source>
        <translation>doit être le fichier du site en Base64</translation>
    </message>
    <message>
        <source>the gateway has no plant name: the plant section must come with it</source>
        <translation>la passerelle n’a pas de nom de site&#xa0;: la section plant doit l’accompagner</translation>
    </message>
    <message>
        <source>must be an array</source>
        <translation>doit être un tableau</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>manquant</translation>
    </message>
    <message>
        <source>must be internal, com1, com2, com3 or devices</source>
        <translation>doit être internal, com1, com2, com3 ou devices</translation>
    </message>
    <message>
        <source>the gateway has no controller %1 in %2</source>
        <translation>la passerelle n’a pas de régulateur %1 dans %2</translation>
    </message>
    <message>
        <source>controller listed twice</source>
        <translation>régulateur listé deux fois</translation>
    </message>
    <message>
        <source>cannot be changed on the internal bus</source>
        <translation>ne peut pas être modifié sur le bus interne</translation>
    </message>
    <message>
        <source>not a virtual device</source>
        <translation>pas un appareil virtuel</translation>
    </message>
    <message>
        <source>not a controller that can be a custom device</source>
        <translation>pas un régulateur qui peut être un appareil personnalisé</translation>
    </message>
    <message>
        <source>the gateway has no Modbus settings</source>
        <translation>la passerelle n’a pas de réglages Modbus</translation>
    </message>
    <message>
        <source>Raw bridge needs tcp_enable true</source>
        <translation>«&#xa0;Raw bridge&#xa0;» nécessite tcp_enable true</translation>
    </message>
    <message>
        <source>the gateway has no port %1</source>
        <translation>la passerelle n’a pas de port %1</translation>
    </message>
    <message>
        <source>this gateway keeps the settings of its current port only</source>
        <translation>cette passerelle ne garde que les réglages de son port actuel</translation>
    </message>
    <message>
        <source>port listed twice</source>
        <translation>port listé deux fois</translation>
    </message>
    <message>
        <source>the gateway has no time zone setting</source>
        <translation>la passerelle n’a pas de réglage de fuseau horaire</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>impossible de lire %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>larger than a settings file can be</source>
        <translation>plus grand qu’un fichier de réglages ne peut l’être</translation>
    </message>
    <message>
        <source>not JSON (at byte %1)</source>
        <translation>pas du JSON (à l’octet %1)</translation>
    </message>
    <message>
        <source>not JSON: %1</source>
        <translation>pas du JSON&#xa0;: %1</translation>
    </message>
    <message>
        <source>needs the plant section</source>
        <translation>nécessite la section plant</translation>
    </message>
    <message>
        <source>the gateway&apos;s plant file (command 35) could not be read</source>
        <translation>le fichier du site de la passerelle (commande 35) n’a pas pu être lu</translation>
    </message>
    <message>
        <source>the gateway&apos;s Modbus settings (command 36) could not be read in 3 tries: %1</source>
        <translation>les réglages Modbus de la passerelle (commande 36) n’ont pas pu être lus en 3&#xa0;essais&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>startup_notice</name>
    <message>
        <source>Opening the gateway&apos;s port %1…</source>
        <translation>Ouverture du port %1 de la passerelle…</translation>
    </message>
    <message>
        <source>Reading the gateway&apos;s settings…
Over USB this takes a few seconds.</source>
        <translation>Lecture des réglages de la passerelle…
Par USB, cela prend quelques secondes.</translation>
    </message>
</context>
<context>
    <name>transfer_progress</name>
    <message>
        <source>Estimating the time left</source>
        <translation>Estimation du temps restant</translation>
    </message>
    <message>
        <source>About %1 s left</source>
        <translation>Environ %1 s restantes</translation>
    </message>
    <message>
        <source>About %1 min %2 s left</source>
        <translation>Environ %1 min %2 s restantes</translation>
    </message>
    <message>
        <source>Loading profile</source>
        <translation>Chargement du profil</translation>
    </message>
    <message>
        <source>Sending the language table</source>
        <translation>Envoi de la table des langues</translation>
    </message>
    <message>
        <source>Sending the profile table</source>
        <translation>Envoi de la table du profil</translation>
    </message>
    <message>
        <source>Chunk %1 of %2 acknowledged</source>
        <translation>Bloc %1 sur %2 confirmé</translation>
    </message>
    <message>
        <source>%1 of %2 bytes</source>
        <translation>%1 sur %2 octets</translation>
    </message>
</context>
<context>
    <name>unwritten_edits</name>
    <message>
        <source>The application will be closed</source>
        <translation>L’application va se fermer</translation>
    </message>
    <message>
        <source>
Not yet written to the gateway: </source>
        <translation>
Pas encore écrit dans la passerelle&#xa0;: </translation>
    </message>
    <message>
        <source>The edits not yet written to the gateway (%1) could not be kept in %2: %3</source>
        <translation>Les modifications non encore écrites dans la passerelle (%1) n’ont pas pu être conservées dans %2&#xa0;: %3</translation>
    </message>
    <message>
        <source>The edits not yet written to the gateway (%1) were kept in %2
Once the gateway answers again, restore them with:
%3</source>
        <translation>Les modifications non encore écrites dans la passerelle (%1) ont été conservées dans %2
Quand la passerelle répondra de nouveau, restaurez-les avec&#xa0;:
%3</translation>
    </message>
    <message>
        <source>Back to the device list: the edits not yet written to this gateway are dropped.
Not yet written: %1</source>
        <translation>Retour à la liste des appareils&#xa0;: les modifications pas encore écrites sur cette passerelle sont perdues.
Pas encore écrit&#xa0;: %1</translation>
    </message>
</context>
</TS>
