<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>controller_popups</name>
    <message>
        <source>Erase memory</source>
        <translatorcomment>Glossar: plant = Anlage; gateway = Gateway; controller = Regler; broker = Broker; profile = Profil; device = Gerät; address = Adresse; configure = konfigurieren; erase = löschen; load = laden; save = speichern. Kurz halten: das Fenster ist schmal. Anrede: Sie.</translatorcomment>
        <translation>Speicher löschen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>The section will be erased</source>
        <translation>Der Bereich wird gelöscht</translation>
    </message>
</context>
<context>
    <name>field_rows</name>
    <message>
        <source>not a whole number</source>
        <translation>keine ganze Zahl</translation>
    </message>
</context>
<context>
    <name>fields</name>
    <message>
        <source>daylight saving</source>
        <translation>Sommerzeit</translation>
    </message>
    <message>
        <source>time zone</source>
        <translation>Zeitzone</translation>
    </message>
    <message>
        <source>sync with cloud</source>
        <translation>mit Cloud abgleichen</translation>
    </message>
    <message>
        <source>Operation mode</source>
        <translation>Betriebsart</translation>
    </message>
    <message>
        <source>Enable modbus-tcp</source>
        <translation>Modbus TCP aktivieren</translation>
    </message>
    <message>
        <source>Delay after boot</source>
        <translation>Startverzögerung</translation>
    </message>
    <message>
        <source>Baud rate</source>
        <translation>Baudrate</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>Parität</translation>
    </message>
    <message>
        <source>Stop bits</source>
        <translation>Stoppbits</translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation>Zeitlimit</translation>
    </message>
    <message>
        <source>Idle time</source>
        <translation>Ruhezeit</translation>
    </message>
    <message>
        <source>Listening port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Connection Timeout</source>
        <translation>Verbindungszeitlimit</translation>
    </message>
    <message>
        <source>Exception on timeout</source>
        <translation>Fehler bei Zeitlimit</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>Netmask</source>
        <translation>Netzmaske</translation>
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
        <translation>Anlagenname</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Plant Category</source>
        <translation>Anlagentyp</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>Gerätename</translation>
    </message>
    <message>
        <source>Serial Code</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Default brocker</source>
        <translation>Standard-Broker</translation>
    </message>
    <message>
        <source>Custom broker</source>
        <translation>Eigener Broker</translation>
    </message>
    <message>
        <source>Sync server data</source>
        <translation>Serverdaten abgleichen</translation>
    </message>
</context>
<context>
    <name>mainwindow</name>
    <message>
        <source>Prev</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
</context>
<context>
    <name>navigation</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
</context>
<context>
    <name>page1</name>
    <message>
        <source>Upload plant file</source>
        <translation>Anlage laden</translation>
    </message>
    <message>
        <source>Plant name: </source>
        <translation>Anlagenname: </translation>
    </message>
    <message>
        <source>Plant password: </source>
        <translation>Anlagenpasswort: </translation>
    </message>
    <message>
        <source>Select file</source>
        <translation>Datei wählen</translation>
    </message>
    <message>
        <source>Upload config</source>
        <translation>Konfig. laden</translation>
    </message>
    <message>
        <source>1. Plant Configuration</source>
        <translation>1. Anlagenkonfiguration</translation>
    </message>
    <message>
        <source>Sync server data</source>
        <translation>Daten abgleichen</translation>
    </message>
    <message>
        <source>Default brocker</source>
        <translation>Standard-Broker</translation>
    </message>
    <message>
        <source>Erase Config.</source>
        <translation>Konfig. löschen</translation>
    </message>
    <message>
        <source>Save Config.</source>
        <translation>Konfig. speichern</translation>
    </message>
    <message>
        <source>Export plant file</source>
        <translation>Anlage exportieren</translation>
    </message>
    <message>
        <source>Vendor ID: </source>
        <translation>Hersteller-ID: </translation>
    </message>
    <message>
        <source>Plant ID: </source>
        <translation>Anlagen-ID: </translation>
    </message>
    <message>
        <source>Device ID: </source>
        <translation>Geräte-ID: </translation>
    </message>
    <message>
        <source>Build: </source>
        <translation>Build: </translation>
    </message>
    <message>
        <source>Mac address: </source>
        <translation>MAC-Adresse: </translation>
    </message>
    <message>
        <source>Last reset: </source>
        <translation>Letzter Reset: </translation>
    </message>
    <message>
        <source>Save canfiguration before leaving!</source>
        <translation>Vor dem Verlassen die Konfiguration speichern!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>No controller listed: the plant data cannot be erased</source>
        <translation>Kein Regler in der Liste: Die Anlagendaten können nicht gelöscht werden</translation>
    </message>
    <message>
        <source>The plant data will be erased</source>
        <translation>Die Anlagendaten werden gelöscht</translation>
    </message>
    <message>
        <source>Save configuration befor exporting</source>
        <translation>Vor dem Export die Konfiguration speichern</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>The gateway&apos;s plant file is empty: nothing was exported</source>
        <translation>Die Anlagendatei des Gateways ist leer: Es wurde nichts exportiert</translation>
    </message>
    <message>
        <source>The plant file could not be written to </source>
        <translation>Fehler beim Schreiben der Anlagendatei nach </translation>
    </message>
    <message>
        <source>The file could not be read: </source>
        <translation>Die Datei konnte nicht gelesen werden: </translation>
    </message>
    <message>
        <source>Wrong password or name</source>
        <translation>Falsches Passwort oder falscher Name</translation>
    </message>
</context>
<context>
    <name>page2</name>
    <message>
        <source>2. Date and Time</source>
        <translation>2. Datum und Uhrzeit</translation>
    </message>
    <message>
        <source>Enable sync with cloud</source>
        <translation>Mit Cloud abgleichen</translation>
    </message>
    <message>
        <source>Set time settings</source>
        <translation>Zeit einstellen</translation>
    </message>
</context>
<context>
    <name>page3</name>
    <message>
        <source>3. Controllers</source>
        <translation>3. Regler</translation>
    </message>
    <message>
        <source>Autoaddress</source>
        <translation>Auto-Adresse</translation>
    </message>
    <message>
        <source>Addr. %1</source>
        <translation>Adr. %1</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Aktiv</translation>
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
        <translation>Name</translation>
    </message>
    <message>
        <source>Serial code </source>
        <translation>Seriennr. </translation>
    </message>
    <message>
        <source>Virtual device selected</source>
        <translation>Virtuelles Gerät gewählt</translation>
    </message>
    <message>
        <source>Autoaddress not allowed!</source>
        <translation>Auto-Adresse nicht erlaubt!</translation>
    </message>
    <message>
        <source>Error writing command!</source>
        <translation>Fehler beim Senden des Befehls!</translation>
    </message>
</context>
<context>
    <name>page3_transfer</name>
    <message>
        <source>WAIT!!!!</source>
        <translation>BITTE WARTEN!</translation>
    </message>
    <message>
        <source>Select file</source>
        <translation>Datei wählen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>page4</name>
    <message>
        <source>4. IP Address</source>
        <translation>4. IP-Adresse</translation>
    </message>
    <message>
        <source>IP address: </source>
        <translation>IP-Adresse: </translation>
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
        <translation>Warnung</translation>
    </message>
</context>
<context>
    <name>page6</name>
    <message>
        <source>&quot;Configure&quot; writes:</source>
        <translation>„Konfigurieren“ schreibt:</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Konfigurieren</translation>
    </message>
    <message>
        <source>Save report…</source>
        <translation>Bericht speichern…</translation>
    </message>
    <message>
        <source>Save backup…</source>
        <translation>Sicherung speichern…</translation>
    </message>
    <message>
        <source>Restore from file…</source>
        <translation>Wiederherstellen…</translation>
    </message>
    <message>
        <source>Invalid com port in custom device</source>
        <translation>Ungültiger COM-Port im eigenen Gerät</translation>
    </message>
    <message>
        <source>Save report</source>
        <translation>Bericht speichern</translation>
    </message>
    <message>
        <source>Save backup</source>
        <translation>Sicherung speichern</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Restore from file</source>
        <translation>Aus Datei wiederherstellen</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
</context>
<context>
    <name>page_action</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
</context>
<context>
    <name>page_login</name>
    <message>
        <source>Plant Login</source>
        <translation>Anlagen-Login</translation>
    </message>
    <message>
        <source>Plant name:</source>
        <translation>Anlagenname:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
</context>
<context>
    <name>page_s</name>
    <message>
        <source>No gateway found yet. It may be on another subnet or VLAN, a firewall may block mDNS (UDP port 5353), or this computer may use the wrong network adapter. You can type the gateway&apos;s address below.</source>
        <translation>Noch kein Gateway gefunden. Es kann in einem anderen Subnetz oder VLAN liegen, eine Firewall kann mDNS (UDP 5353) sperren oder der Computer kann den falschen Netzwerkadapter nutzen. Sie können die Adresse unten eingeben.</translation>
    </message>
    <message>
        <source>The address range &quot;%1&quot; cannot be searched here: %2. This window searches at most 1,024 private, link-local or loopback addresses.</source>
        <translation>Der Adressbereich „%1“ kann hier nicht durchsucht werden: %2. Dieses Fenster durchsucht höchstens 1024 private, Link-Local- oder Loopback-Adressen.</translation>
    </message>
    <message>
        <source>Device selection</source>
        <translation>Geräteauswahl</translation>
    </message>
    <message>
        <source>Device web page</source>
        <translation>Webseite des Geräts</translation>
    </message>
    <message>
        <source>Gateway address:</source>
        <translation>Gateway-Adresse:</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>The network search cannot run (%1). You can type the gateway&apos;s address below.</source>
        <translation>Die Netzwerksuche kann nicht starten (%1). Sie können die Adresse des Gateways unten eingeben.</translation>
    </message>
    <message>
        <source>The gateway address &quot;%1&quot; is not valid. Type HOST or HOST:PORT, for example 192.168.1.20 or 192.168.1.20:8080.</source>
        <translation>Die Gateway-Adresse „%1“ ist ungültig. Geben Sie HOST oder HOST:PORT ein, zum Beispiel 192.168.1.20 oder 192.168.1.20:8080.</translation>
    </message>
    <message>
        <source>Select a device!</source>
        <translation>Gerät auswählen!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Searching %1: %2 done, %3</source>
        <translation>Suche in %1: %2 fertig, %3</translation>
    </message>
    <message numerus="yes">
        <source>%n addresses</source>
        <translation>
            <numerusform>%n Adresse</numerusform>
            <numerusform>%n Adressen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n gateways</source>
        <translation>
            <numerusform>%n Gateway</numerusform>
            <numerusform>%n Gateways</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>startup_notice</name>
    <message>
        <source>Opening the gateway&apos;s port %1…</source>
        <translation>Port %1 des Gateways wird geöffnet…</translation>
    </message>
    <message>
        <source>Reading the gateway&apos;s settings…
Over USB this takes a few seconds.</source>
        <translation>Einstellungen des Gateways werden gelesen…
Über USB dauert das einige Sekunden.</translation>
    </message>
</context>
<context>
    <name>transfer_progress</name>
    <message>
        <source>Estimating the time left</source>
        <translation>Restzeit wird geschätzt</translation>
    </message>
    <message>
        <source>About %1 s left</source>
        <translation>Noch etwa %1 s</translation>
    </message>
    <message>
        <source>About %1 min %2 s left</source>
        <translation>Noch etwa %1 min %2 s</translation>
    </message>
    <message>
        <source>Loading profile</source>
        <translation>Profil wird geladen</translation>
    </message>
    <message>
        <source>Sending the language table</source>
        <translation>Sprachtabelle wird gesendet</translation>
    </message>
    <message>
        <source>Sending the profile table</source>
        <translation>Profiltabelle wird gesendet</translation>
    </message>
    <message>
        <source>Chunk %1 of %2 acknowledged</source>
        <translation>Block %1 von %2 bestätigt</translation>
    </message>
    <message>
        <source>%1 of %2 bytes</source>
        <translation>%1 von %2 Byte</translation>
    </message>
</context>
<context>
    <name>unwritten_edits</name>
    <message>
        <source>The application will be closed</source>
        <translation>Die Anwendung wird geschlossen</translation>
    </message>
    <message>
        <source>
Not yet written to the gateway: </source>
        <translation>
Noch nicht ins Gateway geschrieben: </translation>
    </message>
    <message>
        <source>The edits not yet written to the gateway (%1) could not be kept in %2: %3</source>
        <translation>Die noch nicht ins Gateway geschriebenen Änderungen (%1) konnten nicht in %2 gesichert werden: %3</translation>
    </message>
    <message>
        <source>The edits not yet written to the gateway (%1) were kept in %2
Once the gateway answers again, restore them with:
%3</source>
        <translation>Die noch nicht ins Gateway geschriebenen Änderungen (%1) wurden in %2 gesichert
Sobald das Gateway wieder antwortet, stellen Sie sie so wieder her:
%3</translation>
    </message>
</context>
</TS>
