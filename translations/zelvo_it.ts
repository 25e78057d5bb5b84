<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>action</name>
    <message>
        <source>system information read</source>
        <translation>lettura informazioni di sistema</translation>
    </message>
    <message>
        <source>controller list read</source>
        <translation>lettura elenco controllori</translation>
    </message>
    <message>
        <source>controller write</source>
        <translation>scrittura controllori</translation>
    </message>
    <message>
        <source>clock read</source>
        <translation>lettura orologio</translation>
    </message>
    <message>
        <source>clock write</source>
        <translation>scrittura orologio</translation>
    </message>
    <message>
        <source>plant record read</source>
        <translation>lettura dati impianto</translation>
    </message>
    <message>
        <source>plant write</source>
        <translation>scrittura dati impianto</translation>
    </message>
    <message>
        <source>network settings read</source>
        <translation>lettura impostazioni di rete</translation>
    </message>
    <message>
        <source>network write</source>
        <translation>scrittura impostazioni di rete</translation>
    </message>
    <message>
        <source>cloud settings read</source>
        <translation>lettura impostazioni cloud</translation>
    </message>
    <message>
        <source>cloud write</source>
        <translation>scrittura impostazioni cloud</translation>
    </message>
    <message>
        <source>internet status read</source>
        <translation>lettura stato internet</translation>
    </message>
    <message>
        <source>restart</source>
        <translation>riavvio</translation>
    </message>
    <message>
        <source>login</source>
        <translation>accesso</translation>
    </message>
    <message>
        <source>plant file upload</source>
        <translation>invio file impianto</translation>
    </message>
    <message>
        <source>plant file export</source>
        <translation>esportazione file impianto</translation>
    </message>
    <message>
        <source>Modbus record read</source>
        <translation>lettura dati Modbus</translation>
    </message>
    <message>
        <source>Modbus write</source>
        <translation>scrittura Modbus</translation>
    </message>
    <message>
        <source>profile chunk write</source>
        <translation>scrittura blocco profilo</translation>
    </message>
    <message>
        <source>request</source>
        <translation>richiesta</translation>
    </message>
    <message>
        <source>%1 (command %2)</source>
        <translation>%1 (comando %2)</translation>
    </message>
    <message>
        <source>login and settings read</source>
        <translation>accesso e lettura impostazioni</translation>
    </message>
    <message>
        <source> Check the network between this computer and the gateway.</source>
        <translation> Controlla la rete tra questo computer e il gateway.</translation>
    </message>
    <message>
        <source>%1 failed: %2.%3</source>
        <translation>Errore di %1: %2.%3</translation>
    </message>
    <message>
        <source>got a reply it cannot use</source>
        <translation>ha ricevuto una risposta inutilizzabile</translation>
    </message>
    <message>
        <source>got no reply</source>
        <translation>non ha ricevuto risposta</translation>
    </message>
    <message>
        <source>the %1 %2 (%3)</source>
        <translation>%1: %2 (%3)</translation>
    </message>
    <message numerus="yes">
        <source>Waiting for the gateway: %1, up to %n s</source>
        <translation>
            <numerusform>In attesa del gateway: %1, fino a %n s</numerusform>
            <numerusform>In attesa del gateway: %1, fino a %n s</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Waiting for the gateway: %1, up to %n s for each step</source>
        <translation>
            <numerusform>In attesa del gateway: %1, fino a %n s per ogni passo</numerusform>
            <numerusform>In attesa del gateway: %1, fino a %n s per ogni passo</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Waiting for the gateway: %1, try %2 of %3, up to %n s each</source>
        <translation>
            <numerusform>In attesa del gateway: %1, tentativo %2 di %3, fino a %n s ciascuno</numerusform>
            <numerusform>In attesa del gateway: %1, tentativo %2 di %3, fino a %n s ciascuno</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>apply</name>
    <message>
        <source>confirmed</source>
        <translation>confermato</translation>
    </message>
    <message>
        <source>refused by the gateway (response -1)</source>
        <translation>rifiutato dal gateway (risposta -1)</translation>
    </message>
    <message>
        <source>not confirmed (no status reply)</source>
        <translation>senza conferma (nessuna risposta di stato)</translation>
    </message>
    <message>
        <source>refused by the gateway (wrong plant name or password)</source>
        <translation>rifiutato dal gateway (nome impianto o password errati)</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>inviato</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Fatto!</translation>
    </message>
    <message>
        <source>Application restart!</source>
        <translation>Il gateway si riavvia: l’applicazione verrà chiusa!</translation>
    </message>
    <message>
        <source>Error writing modbus parameters</source>
        <translation>Errore nella scrittura dei parametri Modbus</translation>
    </message>
    <message>
        <source>Wrong password or name</source>
        <translation>Password o nome errati</translation>
    </message>
    <message>
        <source>Error writing device configuration</source>
        <translation>Errore nella scrittura della configurazione del dispositivo</translation>
    </message>
    <message>
        <source> for controller %1</source>
        <translation> per il controllore %1</translation>
    </message>
    <message>
        <source>not confirmed (no reply: %1)</source>
        <translation>senza conferma (nessuna risposta: %1)</translation>
    </message>
    <message>
        <source>Done, except Modbus: its settings could not be read (%1), so they were not written and the gateway was not restarted.</source>
        <translation>Fatto, tranne Modbus: non è stato possibile leggerne le impostazioni (%1), quindi non sono state scritte e il gateway non è stato riavviato.</translation>
    </message>
    <message>
        <source>the gateway refused the plant file for plant &quot;%1&quot;: %2. Check that the plant file is the one of plant &quot;%1&quot; (a backup of it made with its secrets), or take &quot;plant_file&quot; out of the settings file to restore the rest.</source>
        <translation>il gateway ha rifiutato il file impianto per l’impianto &quot;%1&quot;: %2. Controlla che il file impianto sia quello dell’impianto &quot;%1&quot; (un suo backup fatto con i segreti), oppure togli &quot;plant_file&quot; dal file di impostazioni per ripristinare il resto.</translation>
    </message>
</context>
<context>
    <name>backup</name>
    <message>
        <source>Include the plant password and the plant file in the backup?
Whoever has the file can then join the plant. OK includes them, Cancel leaves them out.</source>
        <translation>Includere la password dell’impianto e il file impianto nel backup?
Chi ha il file potrà unirsi all’impianto. OK li include, Annulla li esclude.</translation>
    </message>
    <message>
        <source>Backup written to %1, with the plant password and the plant file: only you may read it.</source>
        <translation>Backup scritto in %1, con la password dell’impianto e il file impianto: solo tu puoi leggerlo.</translation>
    </message>
    <message>
        <source>Backup written to %1.</source>
        <translation>Backup scritto in %1.</translation>
    </message>
    <message>
        <source>No backup was written: %1</source>
        <translation>Nessun backup scritto: %1</translation>
    </message>
</context>
<context>
    <name>controller_popups</name>
    <message>
        <source>Erase memory</source>
        <translatorcomment>Glossario: plant = impianto; gateway = gateway; controller = controllore; broker = broker; profile = profilo; device = dispositivo; address = indirizzo; configure = configura; erase = cancella; load = carica; save = salva. Testi brevi: la finestra è stretta.</translatorcomment>
        <translation>Cancella memoria</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Cancella</translation>
    </message>
    <message>
        <source>The section will be erased</source>
        <translation>La sezione verrà cancellata</translation>
    </message>
</context>
<context>
    <name>controller_status</name>
    <message>
        <source>Off Line</source>
        <translation>Non in linea</translation>
    </message>
    <message>
        <source>On Line</source>
        <translation>In linea</translation>
    </message>
    <message>
        <source>Address conflict?</source>
        <translation>Conflitto di indirizzo?</translation>
    </message>
</context>
<context>
    <name>field_rows</name>
    <message>
        <source>not a whole number</source>
        <translation>non è un numero intero</translation>
    </message>
</context>
<context>
    <name>fields</name>
    <message>
        <source>daylight saving</source>
        <translation>ora legale</translation>
    </message>
    <message>
        <source>time zone</source>
        <translation>fuso orario</translation>
    </message>
    <message>
        <source>sync with cloud</source>
        <translation>aggiornamento dal cloud</translation>
    </message>
    <message>
        <source>Operation mode</source>
        <translation>Modalità operativa</translation>
    </message>
    <message>
        <source>Enable modbus-tcp</source>
        <translation>Abilita Modbus TCP</translation>
    </message>
    <message>
        <source>Delay after boot</source>
        <translation>Ritardo all’avvio</translation>
    </message>
    <message>
        <source>Baud rate</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>Parità</translation>
    </message>
    <message>
        <source>Stop bits</source>
        <translation>Bit di stop</translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation>Timeout</translation>
    </message>
    <message>
        <source>Idle time</source>
        <translation>Tempo di inattività</translation>
    </message>
    <message>
        <source>Listening port</source>
        <translation>Porta di ascolto</translation>
    </message>
    <message>
        <source>Connection Timeout</source>
        <translation>Timeout connessione</translation>
    </message>
    <message>
        <source>Exception on timeout</source>
        <translation>Eccezione su timeout</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>Indirizzo IP</translation>
    </message>
    <message>
        <source>Netmask</source>
        <translation>Maschera di rete</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>Dns</source>
        <translation>DNS</translation>
    </message>
    <message>
        <source>Plant Name</source>
        <translation>Nome impianto</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Plant Category</source>
        <translation>Categoria impianto</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>Nome dispositivo</translation>
    </message>
    <message>
        <source>Serial Code</source>
        <translation>Codice seriale</translation>
    </message>
    <message>
        <source>Default brocker</source>
        <translation>Broker predefinito</translation>
    </message>
    <message>
        <source>Custom broker</source>
        <translation>Broker personalizzato</translation>
    </message>
    <message>
        <source>Sync server data</source>
        <translation>Sincronizza dati server</translation>
    </message>
</context>
<context>
    <name>gateway</name>
    <message>
        <source>No gateway on a serial port (%1).</source>
        <translation>Nessun gateway su una porta seriale (%1).</translation>
    </message>
    <message>
        <source>The serial port %1 cannot be opened: %2.</source>
        <translation>Impossibile aprire la porta seriale %1: %2.</translation>
    </message>
    <message>
        <source>The gateway&apos;s port %1 was found but cannot be opened: %2.</source>
        <translation>La porta %1 del gateway è stata trovata ma non si può aprire: %2.</translation>
    </message>
    <message>
        <source>The tool now looks for gateways on the network.</source>
        <translation>Ora il programma cerca i gateway in rete.</translation>
    </message>
    <message>
        <source>The gateway&apos;s snapshot does not decode.</source>
        <translation>I dati del gateway non sono leggibili.</translation>
    </message>
    <message>
        <source>Login refused by %1.</source>
        <translation>Accesso rifiutato da %1.</translation>
    </message>
    <message>
        <source>The snapshot from %1 does not decode.</source>
        <translation>I dati di %1 non sono leggibili.</translation>
    </message>
    <message>
        <source>No login at the gateway at %1: %2.</source>
        <translation>Nessun accesso al gateway su %1: %2.</translation>
    </message>
    <message>
        <source>No login at the gateway %1 at %2: %3.</source>
        <translation>Nessun accesso al gateway %1 su %2: %3.</translation>
    </message>
</context>
<context>
    <name>greyed_field</name>
    <message>
        <source>&quot;%1&quot; to &quot;%2&quot;</source>
        <translation>&quot;%1&quot; su &quot;%2&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; must be a whole number from %2 to %3. It is greyed out: set %4 to change it.</source>
        <translation>&quot;%1&quot; deve essere un numero intero da %2 a %3. È disattivato: imposta %4 per modificarlo.</translation>
    </message>
    <message>
        <source> and </source>
        <translation> e </translation>
    </message>
</context>
<context>
    <name>internet_status</name>
    <message>
        <source>Internet Status: </source>
        <translation>Stato Internet: </translation>
    </message>
    <message>
        <source>Connected to Zelvo</source>
        <translation>Connesso a Zelvo</translation>
    </message>
    <message>
        <source>Internet Not Connected</source>
        <translation>Internet non connesso</translation>
    </message>
    <message>
        <source>Ethernet cable not connected</source>
        <translation>Cavo Ethernet non collegato</translation>
    </message>
    <message>
        <source>IP address error</source>
        <translation>Errore indirizzo IP</translation>
    </message>
    <message>
        <source>The gateway does not answer (%1)</source>
        <translation>Il gateway non risponde (%1)</translation>
    </message>
</context>
<context>
    <name>link</name>
    <message>
        <source>no failure</source>
        <translation>nessun errore</translation>
    </message>
    <message>
        <source>no connection</source>
        <translation>nessuna connessione</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>connessione rifiutata</translation>
    </message>
    <message>
        <source>time-out</source>
        <translation>timeout</translation>
    </message>
    <message>
        <source>reply not JSON</source>
        <translation>risposta non JSON</translation>
    </message>
    <message>
        <source>login refused</source>
        <translation>accesso rifiutato</translation>
    </message>
    <message>
        <source>connection dropped</source>
        <translation>connessione interrotta</translation>
    </message>
    <message>
        <source>reply larger than 4 MiB</source>
        <translation>risposta più grande di 4 MiB</translation>
    </message>
    <message>
        <source>controller list of more than 4096 chunks</source>
        <translation>elenco controllori di oltre 4096 blocchi</translation>
    </message>
    <message>
        <source>snapshot does not decode</source>
        <translation>dati non leggibili</translation>
    </message>
    <message>
        <source>link closed</source>
        <translation>collegamento chiuso</translation>
    </message>
    <message>
        <source>unknown failure</source>
        <translation>errore sconosciuto</translation>
    </message>
    <message>
        <source>Fatal Error %1</source>
        <translation>Errore fatale %1</translation>
    </message>
    <message>
        <source>The gateway stopped answering on its serial port: check the USB cable and try another USB port.</source>
        <translation>Il gateway non risponde più sulla porta seriale: controlla il cavo USB e prova un’altra porta USB.</translation>
    </message>
    <message>
        <source>The gateway&apos;s reply to the first reading does not decode: check the gateway&apos;s reply (a trace with --trace shows it).</source>
        <translation>La risposta del gateway alla prima lettura non è leggibile: controlla la risposta del gateway (la mostra una traccia con --trace).</translation>
    </message>
    <message>
        <source>The gateway stopped answering over the network: check the network between this computer and the gateway.</source>
        <translation>Il gateway non risponde più in rete: controlla la rete tra questo computer e il gateway.</translation>
    </message>
    <message>
        <source>no port with &quot;%1&quot; or &quot;%2&quot; in its hardware id</source>
        <translation>nessuna porta con “%1” o “%2” nell’ID hardware</translation>
    </message>
    <message>
        <source>no such port</source>
        <translation>porta inesistente</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>permesso negato</translation>
    </message>
    <message>
        <source>busy, another program has it open</source>
        <translation>occupata, un altro programma la tiene aperta</translation>
    </message>
    <message>
        <source>cannot be used as a serial port</source>
        <translation>non utilizzabile come porta seriale</translation>
    </message>
    <message>
        <source>Reinstall the zelvo-setup package, then unplug the gateway and plug it in again: its udev rule lets whoever is logged in at the desktop open the port.</source>
        <translation>Reinstalla il pacchetto zelvo-setup, poi scollega e ricollega il gateway: la sua regola udev permette a chi è connesso al desktop di aprire la porta.</translation>
    </message>
    <message>
        <source>Or join the dialout group and log in again:</source>
        <translation>Oppure entra nel gruppo dialout e accedi di nuovo:</translation>
    </message>
    <message>
        <source>Close the other program that has the port open (a terminal program, another zelvo or zelvo-cli), or unplug the gateway and plug it in again.</source>
        <translation>Chiudi l’altro programma che tiene aperta la porta (un programma terminale, un altro zelvo o zelvo-cli), oppure scollega e ricollega il gateway.</translation>
    </message>
    <message>
        <source>Check that the gateway is plugged in.</source>
        <translation>Controlla che il gateway sia collegato.</translation>
    </message>
</context>
<context>
    <name>list_refresh</name>
    <message>
        <source>the list does not decode</source>
        <translation>l’elenco non è leggibile</translation>
    </message>
    <message>
        <source>Not current: no usable list from the gateway since %1 (%2).</source>
        <translation>Non aggiornato: nessun elenco utilizzabile dal gateway dalle %1 (%2).</translation>
    </message>
</context>
<context>
    <name>mainwindow</name>
    <message>
        <source>Prev</source>
        <translation>Indietro</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Avanti</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
</context>
<context>
    <name>menus</name>
    <message>
        <source>Off</source>
        <translation>Disattivata</translation>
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
        <translation>Pacifico</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sì</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>True</source>
        <translation>Sì</translation>
    </message>
    <message>
        <source>False</source>
        <translation>No</translation>
    </message>
    <message>
        <source>on</source>
        <translation>attivo</translation>
    </message>
    <message>
        <source>off</source>
        <translation>disattivo</translation>
    </message>
    <message>
        <source>none</source>
        <translation>nessuno</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nessuna</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>Dispari</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>Pari</translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation>Cloud</translation>
    </message>
    <message>
        <source>Raw bridge</source>
        <translation>Ponte diretto</translation>
    </message>
    <message>
        <source>Raw bridge (%1)</source>
        <translation>Ponte diretto (%1)</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Interno</translation>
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
        <translation>Dispositivi virtuali</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizzati</translation>
    </message>
    <message>
        <source>Static</source>
        <translation>Statico</translation>
    </message>
    <message>
        <source>Dynamic</source>
        <translation>Dinamico</translation>
    </message>
</context>
<context>
    <name>modbus</name>
    <message>
        <source>The gateway&apos;s Modbus settings could not be read in 3 tries (%1), so the Modbus page is skipped.</source>
        <translation>Non è stato possibile leggere le impostazioni Modbus del gateway in 3 tentativi (%1), quindi la pagina Modbus viene saltata.</translation>
    </message>
    <message>
        <source>&quot;Configure&quot; writes the Modbus settings read before and then restarts the gateway.</source>
        <translation>&quot;Configura&quot; scrive le impostazioni Modbus lette prima e poi riavvia il gateway.</translation>
    </message>
    <message>
        <source>&quot;Configure&quot; will neither write the Modbus settings nor restart the gateway.</source>
        <translation>&quot;Configura&quot; non scriverà le impostazioni Modbus né riavvierà il gateway.</translation>
    </message>
</context>
<context>
    <name>navigation</name>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
</context>
<context>
    <name>page1</name>
    <message>
        <source>Upload plant file</source>
        <translation>Invia file impianto</translation>
    </message>
    <message>
        <source>Plant name: </source>
        <translation>Nome impianto: </translation>
    </message>
    <message>
        <source>Plant password: </source>
        <translation>Password impianto: </translation>
    </message>
    <message>
        <source>Select file</source>
        <translation>Scegli file</translation>
    </message>
    <message>
        <source>Upload config</source>
        <translation>Carica config.</translation>
    </message>
    <message>
        <source>1. Plant Configuration</source>
        <translation>1. Configurazione impianto</translation>
    </message>
    <message>
        <source>Sync server data</source>
        <translation>Sincronizza dati</translation>
    </message>
    <message>
        <source>Default brocker</source>
        <translation>Broker predefinito</translation>
    </message>
    <message>
        <source>Erase Config.</source>
        <translation>Cancella config.</translation>
    </message>
    <message>
        <source>Save Config.</source>
        <translation>Salva config.</translation>
    </message>
    <message>
        <source>Export plant file</source>
        <translation>Esporta file imp.</translation>
    </message>
    <message>
        <source>Vendor ID: </source>
        <translation>ID fornitore: </translation>
    </message>
    <message>
        <source>Plant ID: </source>
        <translation>ID impianto: </translation>
    </message>
    <message>
        <source>Device ID: </source>
        <translation>ID dispositivo: </translation>
    </message>
    <message>
        <source>Build: </source>
        <translation>Build: </translation>
    </message>
    <message>
        <source>Mac address: </source>
        <translation>Indirizzo MAC: </translation>
    </message>
    <message>
        <source>Last reset: </source>
        <translation>Ultimo reset: </translation>
    </message>
    <message>
        <source>Save canfiguration before leaving!</source>
        <translation>Salva la configurazione prima di uscire!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>No controller listed: the plant data cannot be erased</source>
        <translation>Nessun controllore in elenco: impossibile cancellare i dati dell’impianto</translation>
    </message>
    <message>
        <source>The plant data will be erased</source>
        <translation>I dati dell’impianto verranno cancellati</translation>
    </message>
    <message>
        <source>Save configuration befor exporting</source>
        <translation>Salva la configurazione prima di esportare</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>The gateway&apos;s plant file is empty: nothing was exported</source>
        <translation>Il file impianto del gateway è vuoto: non è stato esportato nulla</translation>
    </message>
    <message>
        <source>The plant file could not be written to </source>
        <translation>Impossibile scrivere il file impianto in </translation>
    </message>
    <message>
        <source>The file could not be read: </source>
        <translation>Impossibile leggere il file: </translation>
    </message>
    <message>
        <source>Wrong password or name</source>
        <translation>Password o nome errati</translation>
    </message>
</context>
<context>
    <name>page2</name>
    <message>
        <source>2. Date and Time</source>
        <translation>2. Data e ora</translation>
    </message>
    <message>
        <source>Enable sync with cloud</source>
        <translation>Aggiorna l’ora dal cloud</translation>
    </message>
    <message>
        <source>Set time settings</source>
        <translation>Imposta data e ora</translation>
    </message>
    <message>
        <source>Daylight saving time</source>
        <translation>Ora legale</translation>
    </message>
    <message>
        <source>Time zone</source>
        <translation>Fuso orario</translation>
    </message>
</context>
<context>
    <name>page3</name>
    <message>
        <source>3. Controllers</source>
        <translation>3. Controllori</translation>
    </message>
    <message>
        <source>Autoaddress</source>
        <translation>Indirizzo auto</translation>
    </message>
    <message>
        <source>Addr. %1</source>
        <translation>Ind. %1</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Carica</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Abilita</translation>
    </message>
    <message>
        <source>ID: </source>
        <translation>ID: </translation>
    </message>
    <message>
        <source> - Build: </source>
        <translation> - Build: </translation>
    </message>
    <message>
        <source> - Rx/Tx: </source>
        <translation> - Rx/Tx: </translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Serial code </source>
        <translation>Cod. seriale </translation>
    </message>
    <message>
        <source>Virtual device selected</source>
        <translation>Dispositivo virtuale</translation>
    </message>
    <message>
        <source>Autoaddress not allowed!</source>
        <translation>Indirizzo automatico non consentito!</translation>
    </message>
    <message>
        <source>Error writing command!</source>
        <translation>Errore nella scrittura del comando!</translation>
    </message>
    <message>
        <source>Modbus Address</source>
        <translation>Indirizzo Modbus</translation>
    </message>
    <message>
        <source>Comunication port</source>
        <translation>Porta</translation>
    </message>
</context>
<context>
    <name>page3_transfer</name>
    <message>
        <source>WAIT!!!!</source>
        <translation>ATTENDI!</translation>
    </message>
    <message>
        <source>Select file</source>
        <translation>Scegli file</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
</context>
<context>
    <name>page4</name>
    <message>
        <source>4. IP Address</source>
        <translation>4. Indirizzo IP</translation>
    </message>
    <message>
        <source>IP address: </source>
        <translation>Indirizzo IP: </translation>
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
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Modbus RTU</source>
        <translation>Modbus RTU</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Porta</translation>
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
        <translation>&quot;Configura&quot; scrive:</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Configura</translation>
    </message>
    <message>
        <source>Save report…</source>
        <translation>Salva rapporto…</translation>
    </message>
    <message>
        <source>Save backup…</source>
        <translation>Salva backup…</translation>
    </message>
    <message>
        <source>Restore from file…</source>
        <translation>Ripristina da file…</translation>
    </message>
    <message>
        <source>Invalid com port in custom device</source>
        <translation>Porta COM non valida nel dispositivo personalizzato</translation>
    </message>
    <message>
        <source>Save report</source>
        <translation>Salva rapporto</translation>
    </message>
    <message>
        <source>Save backup</source>
        <translation>Salva backup</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Restore from file</source>
        <translation>Ripristina da file</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
</context>
<context>
    <name>page_action</name>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
</context>
<context>
    <name>page_login</name>
    <message>
        <source>Plant Login</source>
        <translation>Accesso impianto</translation>
    </message>
    <message>
        <source>Plant name:</source>
        <translation>Nome impianto:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
</context>
<context>
    <name>page_s</name>
    <message>
        <source>No gateway found yet. It may be on another subnet or VLAN, a firewall may block mDNS (UDP port 5353), or this computer may use the wrong network adapter. You can type the gateway&apos;s address below.</source>
        <translation>Ancora nessun gateway trovato. Forse è in un’altra sottorete o VLAN, un firewall blocca mDNS (UDP 5353) o il computer usa la scheda di rete sbagliata. Puoi digitare l’indirizzo del gateway qui sotto.</translation>
    </message>
    <message>
        <source>The address range &quot;%1&quot; cannot be searched here: %2. This window searches at most 1,024 private, link-local or loopback addresses.</source>
        <translation>L’intervallo di indirizzi &quot;%1&quot; non può essere cercato qui: %2. Questa finestra cerca al massimo 1024 indirizzi privati, link-local o di loopback.</translation>
    </message>
    <message>
        <source>Device selection</source>
        <translation>Scelta dispositivo</translation>
    </message>
    <message>
        <source>Device web page</source>
        <translation>Pagina web dispositivo</translation>
    </message>
    <message>
        <source>Gateway address:</source>
        <translation>Indirizzo gateway:</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Ferma</translation>
    </message>
    <message>
        <source>The network search cannot run (%1). You can type the gateway&apos;s address below.</source>
        <translation>La ricerca in rete non può partire (%1). Puoi digitare l’indirizzo del gateway qui sotto.</translation>
    </message>
    <message>
        <source>The gateway address &quot;%1&quot; is not valid. Type HOST or HOST:PORT, for example 192.168.1.20 or 192.168.1.20:8080.</source>
        <translation>L’indirizzo del gateway &quot;%1&quot; non è valido. Digita HOST o HOST:PORTA, per esempio 192.168.1.20 o 192.168.1.20:8080.</translation>
    </message>
    <message>
        <source>Select a device!</source>
        <translation>Scegli un dispositivo!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Searching %1: %2 done, %3</source>
        <translation>Ricerca su %1: %2 fatti, %3</translation>
    </message>
    <message numerus="yes">
        <source>%n addresses</source>
        <translation>
            <numerusform>%n indirizzo</numerusform>
            <numerusform>%n indirizzi</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n gateways</source>
        <translation>
            <numerusform>%n gateway</numerusform>
            <numerusform>%n gateway</numerusform>
        </translation>
    </message>
    <message>
        <source>e.g. 192.168.1.20</source>
        <translation>es. 192.168.1.20</translation>
    </message>
</context>
<context>
    <name>profile_upload</name>
    <message>
        <source>Device timeout</source>
        <translation>Il dispositivo non risponde</translation>
    </message>
    <message>
        <source>Message error from device</source>
        <translation>Messaggio di errore dal dispositivo</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Fatto!</translation>
    </message>
</context>
<context>
    <name>records</name>
    <message>
        <source>The gateway&apos;s settings as found could not be kept in %1 (%2). The write goes ahead without that record.</source>
        <translation>Non è stato possibile conservare le impostazioni del gateway così come trovate in %1 (%2). La scrittura prosegue senza questa registrazione.</translation>
    </message>
    <message>
        <source>the gateway gave no MAC address</source>
        <translation>il gateway non ha indicato alcun indirizzo MAC</translation>
    </message>
</context>
<context>
    <name>review</name>
    <message>
        <source>on</source>
        <translation>attivo</translation>
    </message>
    <message>
        <source>off</source>
        <translation>disattivo</translation>
    </message>
    <message>
        <source>name </source>
        <translation>nome </translation>
    </message>
    <message>
        <source>serial code </source>
        <translation>codice seriale </translation>
    </message>
    <message>
        <source>virtual device </source>
        <translation>dispositivo virtuale </translation>
    </message>
    <message>
        <source>custom device </source>
        <translation>dispositivo personalizzato </translation>
    </message>
    <message>
        <source> (%1 is not a whole number)</source>
        <translation> (%1 non è un numero intero)</translation>
    </message>
    <message>
        <source>address </source>
        <translation>indirizzo </translation>
    </message>
    <message>
        <source>Invalid com port in custom device: %1</source>
        <translation>Porta COM non valida nel dispositivo personalizzato: %1</translation>
    </message>
    <message>
        <source>port </source>
        <translation>porta </translation>
    </message>
    <message>
        <source>Controllers: no change</source>
        <translation>Controllori: nessuna modifica</translation>
    </message>
    <message>
        <source>Plant file: upload %1 bytes for plant %2</source>
        <translation>File impianto: invio di %1 byte per l’impianto %2</translation>
    </message>
    <message>
        <source>Plant ID: the gateway gives the plant a new one</source>
        <translation>ID impianto: il gateway ne assegna uno nuovo all’impianto</translation>
    </message>
    <message>
        <source>Plant: no change</source>
        <translation>Impianto: nessuna modifica</translation>
    </message>
    <message>
        <source>Cloud: no change</source>
        <translation>Cloud: nessuna modifica</translation>
    </message>
    <message>
        <source>Modbus: no change</source>
        <translation>Modbus: nessuna modifica</translation>
    </message>
    <message>
        <source>Dynamic (DHCP)</source>
        <translation>Dinamico (DHCP)</translation>
    </message>
    <message>
        <source>Static %1, netmask %2, gateway %3, Dns %4, %5</source>
        <translation>Statico %1, maschera di rete %2, gateway %3, DNS %4, %5</translation>
    </message>
    <message>
        <source>IP address: </source>
        <translation>Indirizzo IP: </translation>
    </message>
    <message>
        <source>no change</source>
        <translation>nessuna modifica</translation>
    </message>
    <message>
        <source>Clock: the computer&apos;s time</source>
        <translation>Orologio: l’ora del computer</translation>
    </message>
    <message>
        <source>Then the gateway restarts.</source>
        <translation>Poi il gateway si riavvia.</translation>
    </message>
    <message>
        <source>changed</source>
        <translation>modificata</translation>
    </message>
    <message>
        <source>Modbus %1</source>
        <translation>Modbus %1</translation>
    </message>
    <message>
        <source>Warning: gateway %1 is outside the subnet of %2 with netmask %3; the gateway will not reach anything beyond its own network</source>
        <translation>Attenzione: il gateway %1 è fuori dalla sottorete di %2 con maschera di rete %3; il gateway non raggiungerà nulla oltre la propria rete</translation>
    </message>
    <message>
        <source>Modbus: its settings could not be read in 3 tries (%1): they are not written, and the gateway is not restarted</source>
        <translation>Modbus: impossibile leggerne le impostazioni in 3 tentativi (%1): non vengono scritte e il gateway non si riavvia</translation>
    </message>
</context>
<context>
    <name>settings_file</name>
    <message>
        <source>must be a bus number 0 to 3 or a valid IPv4 address</source>
        <translation>deve essere un bus da 0 a 3 o un indirizzo IPv4 valido</translation>
    </message>
    <message>
        <source>must be one of %1</source>
        <translation>deve essere uno tra %1</translation>
    </message>
    <message>
        <source>must be a whole number</source>
        <translation>deve essere un numero intero</translation>
    </message>
    <message>
        <source>must be from %1 to %2</source>
        <translation>deve essere tra %1 e %2</translation>
    </message>
    <message>
        <source>must be true or false</source>
        <translation>deve essere true o false</translation>
    </message>
    <message>
        <source>must be a text</source>
        <translation>deve essere un testo</translation>
    </message>
    <message>
        <source>must be one of the time zones UTC-12:00 to UTC+13:00</source>
        <translation>deve essere un fuso orario da UTC-12:00 a UTC+13:00</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>non è leggibile</translation>
    </message>
    <message>
        <source>must not be empty</source>
        <translation>non deve essere vuoto</translation>
    </message>
    <message>
        <source>must be an array of %1 values</source>
        <translation>deve essere un array di %1 valori</translation>
    </message>
    <message>
        <source>must be a JSON object</source>
        <translation>deve essere un oggetto JSON</translation>
    </message>
    <message>
        <source>unknown member</source>
        <translation>membro sconosciuto</translation>
    </message>
    <message>
        <source>must be the plant file in Base64</source>
        <translation>deve essere il file impianto in Base64</translation>
    </message>
    <message>
        <source>the gateway has no plant name: the plant section must come with it</source>
        <translation>il gateway non ha un nome impianto: serve anche la sezione plant</translation>
    </message>
    <message>
        <source>must be an array</source>
        <translation>deve essere un array</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>mancante</translation>
    </message>
    <message>
        <source>must be internal, com1, com2, com3 or devices</source>
        <translation>deve essere internal, com1, com2, com3 o devices</translation>
    </message>
    <message>
        <source>the gateway has no controller %1 in %2</source>
        <translation>il gateway non ha il controllore %1 in %2</translation>
    </message>
    <message>
        <source>controller listed twice</source>
        <translation>controllore elencato due volte</translation>
    </message>
    <message>
        <source>cannot be changed on the internal bus</source>
        <translation>non si può cambiare sul bus interno</translation>
    </message>
    <message>
        <source>not a virtual device</source>
        <translation>non è un dispositivo virtuale</translation>
    </message>
    <message>
        <source>not a controller that can be a custom device</source>
        <translation>non è un controllore che può essere un dispositivo personalizzato</translation>
    </message>
    <message>
        <source>the gateway has no Modbus settings</source>
        <translation>il gateway non ha impostazioni Modbus</translation>
    </message>
    <message>
        <source>Raw bridge needs tcp_enable true</source>
        <translation>“Raw bridge” richiede tcp_enable true</translation>
    </message>
    <message>
        <source>the gateway has no port %1</source>
        <translation>il gateway non ha la porta %1</translation>
    </message>
    <message>
        <source>this gateway keeps the settings of its current port only</source>
        <translation>questo gateway conserva solo le impostazioni della porta attuale</translation>
    </message>
    <message>
        <source>port listed twice</source>
        <translation>porta elencata due volte</translation>
    </message>
    <message>
        <source>the gateway has no time zone setting</source>
        <translation>il gateway non ha l’impostazione del fuso orario</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>impossibile leggere %1: %2</translation>
    </message>
    <message>
        <source>larger than a settings file can be</source>
        <translation>più grande di quanto possa essere un file di impostazioni</translation>
    </message>
    <message>
        <source>not JSON (at byte %1)</source>
        <translation>non è JSON (al byte %1)</translation>
    </message>
    <message>
        <source>not JSON: %1</source>
        <translation>non è JSON: %1</translation>
    </message>
    <message>
        <source>needs the plant section</source>
        <translation>richiede la sezione plant</translation>
    </message>
    <message>
        <source>the gateway&apos;s plant file (command 35) could not be read</source>
        <translation>non è stato possibile leggere il file impianto del gateway (comando 35)</translation>
    </message>
    <message>
        <source>the gateway&apos;s Modbus settings (command 36) could not be read in 3 tries: %1</source>
        <translation>non è stato possibile leggere le impostazioni Modbus del gateway (comando 36) in 3 tentativi: %1</translation>
    </message>
</context>
<context>
    <name>startup_notice</name>
    <message>
        <source>Opening the gateway&apos;s port %1…</source>
        <translation>Apertura della porta %1 del gateway…</translation>
    </message>
    <message>
        <source>Reading the gateway&apos;s settings…
Over USB this takes a few seconds.</source>
        <translation>Lettura delle impostazioni del gateway…
Via USB servono alcuni secondi.</translation>
    </message>
</context>
<context>
    <name>transfer_progress</name>
    <message>
        <source>Estimating the time left</source>
        <translation>Stima del tempo rimanente</translation>
    </message>
    <message>
        <source>About %1 s left</source>
        <translation>Circa %1 s rimanenti</translation>
    </message>
    <message>
        <source>About %1 min %2 s left</source>
        <translation>Circa %1 min %2 s rimanenti</translation>
    </message>
    <message>
        <source>Loading profile</source>
        <translation>Caricamento profilo</translation>
    </message>
    <message>
        <source>Sending the language table</source>
        <translation>Invio della tabella lingue</translation>
    </message>
    <message>
        <source>Sending the profile table</source>
        <translation>Invio della tabella profilo</translation>
    </message>
    <message>
        <source>Chunk %1 of %2 acknowledged</source>
        <translation>Blocco %1 di %2 confermato</translation>
    </message>
    <message>
        <source>%1 of %2 bytes</source>
        <translation>%1 di %2 byte</translation>
    </message>
</context>
<context>
    <name>unwritten_edits</name>
    <message>
        <source>The application will be closed</source>
        <translation>L’applicazione verrà chiusa</translation>
    </message>
    <message>
        <source>
Not yet written to the gateway: </source>
        <translation>
Non ancora scritto nel gateway: </translation>
    </message>
    <message>
        <source>The edits not yet written to the gateway (%1) could not be kept in %2: %3</source>
        <translation>Le modifiche non ancora scritte nel gateway (%1) non sono state salvate in %2: %3</translation>
    </message>
    <message>
        <source>The edits not yet written to the gateway (%1) were kept in %2
Once the gateway answers again, restore them with:
%3</source>
        <translation>Le modifiche non ancora scritte nel gateway (%1) sono state salvate in %2
Quando il gateway risponde di nuovo, ripristinale con:
%3</translation>
    </message>
    <message>
        <source>Back to the device list: the edits not yet written to this gateway are dropped.
Not yet written: %1</source>
        <translation>Ritorno all’elenco dei dispositivi: le modifiche non ancora scritte su questo gateway vanno perse.
Non ancora scritto: %1</translation>
    </message>
</context>
</TS>
