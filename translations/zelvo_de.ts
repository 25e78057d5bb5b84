<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>action</name>
    <message>
        <source>system information read</source>
        <translation>Lesen der Systeminformationen</translation>
    </message>
    <message>
        <source>controller list read</source>
        <translation>Lesen der Reglerliste</translation>
    </message>
    <message>
        <source>controller write</source>
        <translation>Schreiben der Regler</translation>
    </message>
    <message>
        <source>clock read</source>
        <translation>Lesen der Uhr</translation>
    </message>
    <message>
        <source>clock write</source>
        <translation>Schreiben der Uhr</translation>
    </message>
    <message>
        <source>plant record read</source>
        <translation>Lesen der Anlagendaten</translation>
    </message>
    <message>
        <source>plant write</source>
        <translation>Schreiben der Anlagendaten</translation>
    </message>
    <message>
        <source>network settings read</source>
        <translation>Lesen der Netzwerkeinstellungen</translation>
    </message>
    <message>
        <source>network write</source>
        <translation>Schreiben der Netzwerkeinstellungen</translation>
    </message>
    <message>
        <source>cloud settings read</source>
        <translation>Lesen der Cloud-Einstellungen</translation>
    </message>
    <message>
        <source>cloud write</source>
        <translation>Schreiben der Cloud-Einstellungen</translation>
    </message>
    <message>
        <source>internet status read</source>
        <translation>Lesen des Internetstatus</translation>
    </message>
    <message>
        <source>restart</source>
        <translation>Neustart</translation>
    </message>
    <message>
        <source>login</source>
        <translation>Anmeldung</translation>
    </message>
    <message>
        <source>plant file upload</source>
        <translation>Hochladen der Anlagendatei</translation>
    </message>
    <message>
        <source>plant file export</source>
        <translation>Export der Anlagendatei</translation>
    </message>
    <message>
        <source>Modbus record read</source>
        <translation>Lesen der Modbus-Daten</translation>
    </message>
    <message>
        <source>Modbus write</source>
        <translation>Schreiben der Modbus-Daten</translation>
    </message>
    <message>
        <source>profile chunk write</source>
        <translation>Schreiben eines Profilblocks</translation>
    </message>
    <message>
        <source>request</source>
        <translation>Anfrage</translation>
    </message>
    <message>
        <source>%1 (command %2)</source>
        <translation>%1 (Befehl %2)</translation>
    </message>
    <message>
        <source>login and settings read</source>
        <translation>Anmeldung und Lesen der Einstellungen</translation>
    </message>
    <message>
        <source> Check the network between this computer and the gateway.</source>
        <translation> Prüfen Sie das Netzwerk zwischen diesem Computer und dem Gateway.</translation>
    </message>
    <message>
        <source>%1 failed: %2.%3</source>
        <translation>%1 fehlgeschlagen: %2.%3</translation>
    </message>
    <message>
        <source>got a reply it cannot use</source>
        <translation>hat eine unbrauchbare Antwort erhalten</translation>
    </message>
    <message>
        <source>got no reply</source>
        <translation>hat keine Antwort erhalten</translation>
    </message>
    <message>
        <source>the %1 %2 (%3)</source>
        <translation>%1: %2 (%3)</translation>
    </message>
    <message numerus="yes">
        <source>Waiting for the gateway: %1, up to %n s</source>
        <translation>
            <numerusform>Warten auf das Gateway: %1, bis zu %n s</numerusform>
            <numerusform>Warten auf das Gateway: %1, bis zu %n s</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Waiting for the gateway: %1, up to %n s for each step</source>
        <translation>
            <numerusform>Warten auf das Gateway: %1, bis zu %n s je Schritt</numerusform>
            <numerusform>Warten auf das Gateway: %1, bis zu %n s je Schritt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Waiting for the gateway: %1, try %2 of %3, up to %n s each</source>
        <translation>
            <numerusform>Warten auf das Gateway: %1, Versuch %2 von %3, je bis zu %n s</numerusform>
            <numerusform>Warten auf das Gateway: %1, Versuch %2 von %3, je bis zu %n s</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>apply</name>
    <message>
        <source>confirmed</source>
        <translation>bestätigt</translation>
    </message>
    <message>
        <source>refused by the gateway (response -1)</source>
        <translation>vom Gateway abgelehnt (Antwort -1)</translation>
    </message>
    <message>
        <source>not confirmed (no status reply)</source>
        <translation>nicht bestätigt (keine Statusantwort)</translation>
    </message>
    <message>
        <source>refused by the gateway (wrong plant name or password)</source>
        <translation>vom Gateway abgelehnt (Anlagenname oder Passwort falsch)</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>gesendet</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Fertig!</translation>
    </message>
    <message>
        <source>Application restart!</source>
        <translation>Das Gateway startet neu: Die Anwendung wird geschlossen!</translation>
    </message>
    <message>
        <source>Error writing modbus parameters</source>
        <translation>Fehler beim Schreiben der Modbus-Parameter</translation>
    </message>
    <message>
        <source>Wrong password or name</source>
        <translation>Falsches Passwort oder falscher Name</translation>
    </message>
    <message>
        <source>Error writing device configuration</source>
        <translation>Fehler beim Schreiben der Gerätekonfiguration</translation>
    </message>
    <message>
        <source> for controller %1</source>
        <translation> für Regler %1</translation>
    </message>
    <message>
        <source>not confirmed (no reply: %1)</source>
        <translation>nicht bestätigt (keine Antwort: %1)</translation>
    </message>
    <message>
        <source>Done, except Modbus: its settings could not be read (%1), so they were not written and the gateway was not restarted.</source>
        <translation>Fertig, außer Modbus: Die Einstellungen konnten nicht gelesen werden (%1), daher wurden sie nicht geschrieben und das Gateway wurde nicht neu gestartet.</translation>
    </message>
    <message>
        <source>the gateway refused the plant file for plant &quot;%1&quot;: %2. Check that the plant file is the one of plant &quot;%1&quot; (a backup of it made with its secrets), or take &quot;plant_file&quot; out of the settings file to restore the rest.</source>
        <translation>das Gateway hat die Anlagendatei für die Anlage „%1“ abgelehnt: %2. Prüfen Sie, ob die Anlagendatei die der Anlage „%1“ ist (eine Sicherung davon mit den Geheimnissen), oder entfernen Sie „plant_file“ aus der Einstellungsdatei, um den Rest wiederherzustellen.</translation>
    </message>
</context>
<context>
    <name>backup</name>
    <message>
        <source>Include the plant password and the plant file in the backup?
Whoever has the file can then join the plant. OK includes them, Cancel leaves them out.</source>
        <translation>Anlagenpasswort und Anlagendatei in die Sicherung aufnehmen?
Wer die Datei hat, kann dann der Anlage beitreten. OK nimmt sie auf, Abbrechen lässt sie weg.</translation>
    </message>
    <message>
        <source>Backup written to %1, with the plant password and the plant file: only you may read it.</source>
        <translation>Sicherung in %1 geschrieben, mit Anlagenpasswort und Anlagendatei: nur Sie dürfen sie lesen.</translation>
    </message>
    <message>
        <source>Backup written to %1.</source>
        <translation>Sicherung in %1 geschrieben.</translation>
    </message>
    <message>
        <source>No backup was written: %1</source>
        <translation>Keine Sicherung geschrieben: %1</translation>
    </message>
</context>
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
    <name>controller_status</name>
    <message>
        <source>Off Line</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>On Line</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Address conflict?</source>
        <translation>Adresskonflikt?</translation>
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
        <translation>Cloud-Abgleich</translation>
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
    <name>gateway</name>
    <message>
        <source>No gateway on a serial port (%1).</source>
        <translation>Kein Gateway an einem seriellen Port (%1).</translation>
    </message>
    <message>
        <source>The serial port %1 cannot be opened: %2.</source>
        <translation>Der serielle Port %1 kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>The gateway&apos;s port %1 was found but cannot be opened: %2.</source>
        <translation>Der Port %1 des Gateways wurde gefunden, kann aber nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>The tool now looks for gateways on the network.</source>
        <translation>Das Programm sucht jetzt im Netzwerk nach Gateways.</translation>
    </message>
    <message>
        <source>The gateway&apos;s snapshot does not decode.</source>
        <translation>Die Daten des Gateways sind nicht lesbar.</translation>
    </message>
    <message>
        <source>Login refused by %1.</source>
        <translation>Anmeldung von %1 abgelehnt.</translation>
    </message>
    <message>
        <source>The snapshot from %1 does not decode.</source>
        <translation>Die Daten von %1 sind nicht lesbar.</translation>
    </message>
    <message>
        <source>No login at the gateway at %1: %2.</source>
        <translation>Keine Anmeldung am Gateway unter %1: %2.</translation>
    </message>
    <message>
        <source>No login at the gateway %1 at %2: %3.</source>
        <translation>Keine Anmeldung am Gateway %1 unter %2: %3.</translation>
    </message>
</context>
<context>
    <name>greyed_field</name>
    <message>
        <source>&quot;%1&quot; to &quot;%2&quot;</source>
        <translation>&quot;%1&quot; auf &quot;%2&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; must be a whole number from %2 to %3. It is greyed out: set %4 to change it.</source>
        <translation>&quot;%1&quot; muss eine ganze Zahl von %2 bis %3 sein. Es ist ausgegraut: setzen Sie %4, um es zu ändern.</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
</context>
<context>
    <name>internet_status</name>
    <message>
        <source>Internet Status: </source>
        <translation>Internetstatus: </translation>
    </message>
    <message>
        <source>Connected to Zelvo</source>
        <translation>Mit Zelvo verbunden</translation>
    </message>
    <message>
        <source>Internet Not Connected</source>
        <translation>Internet nicht verbunden</translation>
    </message>
    <message>
        <source>Ethernet cable not connected</source>
        <translation>Ethernet-Kabel nicht angeschlossen</translation>
    </message>
    <message>
        <source>IP address error</source>
        <translation>Fehler der IP-Adresse</translation>
    </message>
    <message>
        <source>The gateway does not answer (%1)</source>
        <translation>Das Gateway antwortet nicht (%1)</translation>
    </message>
</context>
<context>
    <name>link</name>
    <message>
        <source>no failure</source>
        <translation>kein Fehler</translation>
    </message>
    <message>
        <source>no connection</source>
        <translation>keine Verbindung</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>Verbindung abgelehnt</translation>
    </message>
    <message>
        <source>time-out</source>
        <translation>Zeitüberschreitung</translation>
    </message>
    <message>
        <source>reply not JSON</source>
        <translation>Antwort ist kein JSON</translation>
    </message>
    <message>
        <source>login refused</source>
        <translation>Anmeldung abgelehnt</translation>
    </message>
    <message>
        <source>connection dropped</source>
        <translation>Verbindung abgebrochen</translation>
    </message>
    <message>
        <source>reply larger than 4 MiB</source>
        <translation>Antwort größer als 4 MiB</translation>
    </message>
    <message>
        <source>controller list of more than 4096 chunks</source>
        <translation>Reglerliste mit mehr als 4096 Blöcken</translation>
    </message>
    <message>
        <source>snapshot does not decode</source>
        <translation>Daten nicht lesbar</translation>
    </message>
    <message>
        <source>link closed</source>
        <translation>Verbindung geschlossen</translation>
    </message>
    <message>
        <source>unknown failure</source>
        <translation>unbekannter Fehler</translation>
    </message>
    <message>
        <source>Fatal Error %1</source>
        <translation>Schwerer Fehler %1</translation>
    </message>
    <message>
        <source>The gateway stopped answering on its serial port: check the USB cable and try another USB port.</source>
        <translation>Das Gateway antwortet nicht mehr am seriellen Port: Prüfen Sie das USB-Kabel und versuchen Sie einen anderen USB-Anschluss.</translation>
    </message>
    <message>
        <source>The gateway&apos;s reply to the first reading does not decode: check the gateway&apos;s reply (a trace with --trace shows it).</source>
        <translation>Die Antwort des Gateways auf das erste Lesen ist nicht lesbar: Prüfen Sie die Antwort des Gateways (eine Aufzeichnung mit --trace zeigt sie).</translation>
    </message>
    <message>
        <source>The gateway stopped answering over the network: check the network between this computer and the gateway.</source>
        <translation>Das Gateway antwortet nicht mehr über das Netzwerk: Prüfen Sie das Netzwerk zwischen diesem Computer und dem Gateway.</translation>
    </message>
    <message>
        <source>no port with &quot;%1&quot; or &quot;%2&quot; in its hardware id</source>
        <translation>kein Port mit „%1“ oder „%2“ in der Hardware-ID</translation>
    </message>
    <message>
        <source>no such port</source>
        <translation>Port existiert nicht</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>busy, another program has it open</source>
        <translation>belegt, ein anderes Programm hat ihn geöffnet</translation>
    </message>
    <message>
        <source>cannot be used as a serial port</source>
        <translation>nicht als serieller Port nutzbar</translation>
    </message>
    <message>
        <source>Reinstall the zelvo-setup package, then unplug the gateway and plug it in again: its udev rule lets whoever is logged in at the desktop open the port.</source>
        <translation>Installieren Sie das Paket zelvo-setup neu, dann stecken Sie das Gateway aus und wieder ein: Die udev-Regel des Pakets erlaubt dem am Desktop angemeldeten Benutzer, den Port zu öffnen.</translation>
    </message>
    <message>
        <source>Or join the dialout group and log in again:</source>
        <translation>Oder treten Sie der Gruppe dialout bei und melden Sie sich neu an:</translation>
    </message>
    <message>
        <source>Close the other program that has the port open (a terminal program, another zelvo or zelvo-cli), or unplug the gateway and plug it in again.</source>
        <translation>Schließen Sie das andere Programm, das den Port geöffnet hat (ein Terminalprogramm, ein weiteres zelvo oder zelvo-cli), oder stecken Sie das Gateway aus und wieder ein.</translation>
    </message>
    <message>
        <source>Check that the gateway is plugged in.</source>
        <translation>Prüfen Sie, ob das Gateway angeschlossen ist.</translation>
    </message>
</context>
<context>
    <name>list_refresh</name>
    <message>
        <source>the list does not decode</source>
        <translation>die Liste ist nicht lesbar</translation>
    </message>
    <message>
        <source>Not current: no usable list from the gateway since %1 (%2).</source>
        <translation>Nicht aktuell: keine brauchbare Liste vom Gateway seit %1 (%2).</translation>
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
    <name>menus</name>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Eu</source>
        <translation>EU</translation>
    </message>
    <message>
        <source>USA</source>
        <translation>USA</translation>
    </message>
    <message>
        <source>Pacific</source>
        <translation>Pazifik</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>True</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>on</source>
        <translation>ein</translation>
    </message>
    <message>
        <source>off</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>Ungerade</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>Gerade</translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation>Cloud</translation>
    </message>
    <message>
        <source>Raw bridge</source>
        <translation>Direkte Brücke</translation>
    </message>
    <message>
        <source>Raw bridge (%1)</source>
        <translation>Direkte Brücke (%1)</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Intern</translation>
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
        <translation>Virtuelle Geräte</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <source>Static</source>
        <translation>Statisch</translation>
    </message>
    <message>
        <source>Dynamic</source>
        <translation>Dynamisch</translation>
    </message>
</context>
<context>
    <name>modbus</name>
    <message>
        <source>The gateway&apos;s Modbus settings could not be read in 3 tries (%1), so the Modbus page is skipped.</source>
        <translation>Die Modbus-Einstellungen des Gateways konnten in 3 Versuchen nicht gelesen werden (%1), daher wird die Modbus-Seite übersprungen.</translation>
    </message>
    <message>
        <source>&quot;Configure&quot; writes the Modbus settings read before and then restarts the gateway.</source>
        <translation>„Konfigurieren“ schreibt die zuvor gelesenen Modbus-Einstellungen und startet danach das Gateway neu.</translation>
    </message>
    <message>
        <source>&quot;Configure&quot; will neither write the Modbus settings nor restart the gateway.</source>
        <translation>„Konfigurieren“ schreibt weder die Modbus-Einstellungen noch startet es das Gateway neu.</translation>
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
        <translation>Anl.-Datei laden</translation>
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
        <translation>Anl.-Datei export.</translation>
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
    <message>
        <source>Daylight saving time</source>
        <translation>Sommerzeit</translation>
    </message>
    <message>
        <source>Time zone</source>
        <translation>Zeitzone</translation>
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
        <translation>Virtuelles Gerät aktiv</translation>
    </message>
    <message>
        <source>Autoaddress not allowed!</source>
        <translation>Auto-Adresse nicht erlaubt!</translation>
    </message>
    <message>
        <source>Error writing command!</source>
        <translation>Fehler beim Senden des Befehls!</translation>
    </message>
    <message>
        <source>Modbus Address</source>
        <translation>Modbus-Adresse</translation>
    </message>
    <message>
        <source>Comunication port</source>
        <translation>Kommunikationsport</translation>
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
        <translation>Ungültiger COM-Port im benutzerdefinierten Gerät</translation>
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
        <translation>Anlagenanmeldung</translation>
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
    <message>
        <source>e.g. 192.168.1.20</source>
        <translation>z.&#xa0;B. 192.168.1.20</translation>
    </message>
</context>
<context>
    <name>profile_upload</name>
    <message>
        <source>Device timeout</source>
        <translation>Gerät antwortet nicht</translation>
    </message>
    <message>
        <source>Message error from device</source>
        <translation>Fehlermeldung vom Gerät</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Fertig!</translation>
    </message>
</context>
<context>
    <name>records</name>
    <message>
        <source>The gateway&apos;s settings as found could not be kept in %1 (%2). The write goes ahead without that record.</source>
        <translation>Die vorgefundenen Einstellungen des Gateways konnten nicht in %1 abgelegt werden (%2). Das Schreiben geht ohne diese Aufzeichnung weiter.</translation>
    </message>
    <message>
        <source>the gateway gave no MAC address</source>
        <translation>das Gateway hat keine MAC-Adresse angegeben</translation>
    </message>
</context>
<context>
    <name>review</name>
    <message>
        <source>on</source>
        <translation>ein</translation>
    </message>
    <message>
        <source>off</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>name </source>
        <translation>Name </translation>
    </message>
    <message>
        <source>serial code </source>
        <translation>Seriennummer </translation>
    </message>
    <message>
        <source>virtual device </source>
        <translation>virtuelles Gerät </translation>
    </message>
    <message>
        <source>custom device </source>
        <translation>benutzerdefiniertes Gerät </translation>
    </message>
    <message>
        <source> (%1 is not a whole number)</source>
        <translation> (%1 ist keine ganze Zahl)</translation>
    </message>
    <message>
        <source>address </source>
        <translation>Adresse </translation>
    </message>
    <message>
        <source>Invalid com port in custom device: %1</source>
        <translation>Ungültiger COM-Port im benutzerdefinierten Gerät: %1</translation>
    </message>
    <message>
        <source>port </source>
        <translation>Port </translation>
    </message>
    <message>
        <source>Controllers: no change</source>
        <translation>Regler: keine Änderung</translation>
    </message>
    <message>
        <source>Plant file: upload %1 bytes for plant %2</source>
        <translation>Anlagendatei: %1 Byte für Anlage %2 hochladen</translation>
    </message>
    <message>
        <source>Plant ID: the gateway gives the plant a new one</source>
        <translation>Anlagen-ID: das Gateway vergibt der Anlage eine neue</translation>
    </message>
    <message>
        <source>Plant: no change</source>
        <translation>Anlage: keine Änderung</translation>
    </message>
    <message>
        <source>Cloud: no change</source>
        <translation>Cloud: keine Änderung</translation>
    </message>
    <message>
        <source>Modbus: no change</source>
        <translation>Modbus: keine Änderung</translation>
    </message>
    <message>
        <source>Dynamic (DHCP)</source>
        <translation>Dynamisch (DHCP)</translation>
    </message>
    <message>
        <source>Static %1, netmask %2, gateway %3, Dns %4, %5</source>
        <translation>Statisch %1, Netzmaske %2, Gateway %3, DNS %4, %5</translation>
    </message>
    <message>
        <source>IP address: </source>
        <translation>IP-Adresse: </translation>
    </message>
    <message>
        <source>no change</source>
        <translation>keine Änderung</translation>
    </message>
    <message>
        <source>Clock: the computer&apos;s time</source>
        <translation>Uhr: die Zeit des Computers</translation>
    </message>
    <message>
        <source>Then the gateway restarts.</source>
        <translation>Danach startet das Gateway neu.</translation>
    </message>
    <message>
        <source>changed</source>
        <translation>geändert</translation>
    </message>
    <message>
        <source>Modbus %1</source>
        <translation>Modbus %1</translation>
    </message>
    <message>
        <source>Warning: gateway %1 is outside the subnet of %2 with netmask %3; the gateway will not reach anything beyond its own network</source>
        <translation>Warnung: Gateway %1 liegt außerhalb des Subnetzes von %2 mit Netzmaske %3; das Gateway erreicht nichts jenseits seines eigenen Netzes</translation>
    </message>
    <message>
        <source>Modbus: its settings could not be read in 3 tries (%1): they are not written, and the gateway is not restarted</source>
        <translation>Modbus: Einstellungen in 3 Versuchen nicht lesbar (%1): sie werden nicht geschrieben, und das Gateway startet nicht neu</translation>
    </message>
</context>
<context>
    <name>settings_file</name>
    <message>
        <source>must be a bus number 0 to 3 or a valid IPv4 address</source>
        <translation>muss eine Busnummer von 0 bis 3 oder eine gültige IPv4-Adresse sein</translation>
    </message>
    <message>
        <source>must be one of %1</source>
        <translation>muss einer der Werte %1 sein</translation>
    </message>
    <message>
        <source>must be a whole number</source>
        <translation>muss eine ganze Zahl sein</translation>
    </message>
    <message>
        <source>must be from %1 to %2</source>
        <translation>muss zwischen %1 und %2 liegen</translation>
    </message>
    <message>
        <source>must be true or false</source>
        <translation>muss true oder false sein</translation>
    </message>
    <message>
        <source>must be a text</source>
        <translation>muss ein Text sein</translation>
    </message>
    <message>
        <source>must be one of the time zones UTC-12:00 to UTC+13:00</source>
        <translation>muss eine Zeitzone von UTC-12:00 bis UTC+13:00 sein</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>ist nicht lesbar</translation>
    </message>
    <message>
        <source>must not be empty</source>
        <translation>darf nicht leer sein</translation>
    </message>
    <message>
        <source>must be an array of %1 values</source>
        <translation>muss ein Array mit %1 Werten sein</translation>
    </message>
    <message>
        <source>must be a JSON object</source>
        <translation>muss ein JSON-Objekt sein</translation>
    </message>
    <message>
        <source>unknown member</source>
        <translation>unbekanntes Element</translation>
    </message>
    <message>
        <source>must be the plant file in Base64</source>
        <translation>muss die Anlagendatei in Base64 sein</translation>
    </message>
    <message>
        <source>the gateway has no plant name: the plant section must come with it</source>
        <translation>das Gateway hat keinen Anlagennamen: der Abschnitt plant muss dabei sein</translation>
    </message>
    <message>
        <source>must be an array</source>
        <translation>muss ein Array sein</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>fehlt</translation>
    </message>
    <message>
        <source>must be internal, com1, com2, com3 or devices</source>
        <translation>muss internal, com1, com2, com3 oder devices sein</translation>
    </message>
    <message>
        <source>the gateway has no controller %1 in %2</source>
        <translation>das Gateway hat keinen Regler %1 in %2</translation>
    </message>
    <message>
        <source>controller listed twice</source>
        <translation>Regler doppelt aufgeführt</translation>
    </message>
    <message>
        <source>cannot be changed on the internal bus</source>
        <translation>kann am internen Bus nicht geändert werden</translation>
    </message>
    <message>
        <source>not a virtual device</source>
        <translation>kein virtuelles Gerät</translation>
    </message>
    <message>
        <source>not a controller that can be a custom device</source>
        <translation>kein Regler, der ein benutzerdefiniertes Gerät sein kann</translation>
    </message>
    <message>
        <source>the gateway has no Modbus settings</source>
        <translation>das Gateway hat keine Modbus-Einstellungen</translation>
    </message>
    <message>
        <source>Raw bridge needs tcp_enable true</source>
        <translation>„Raw bridge“ braucht tcp_enable true</translation>
    </message>
    <message>
        <source>the gateway has no port %1</source>
        <translation>das Gateway hat keinen Port %1</translation>
    </message>
    <message>
        <source>this gateway keeps the settings of its current port only</source>
        <translation>dieses Gateway speichert nur die Einstellungen seines aktuellen Ports</translation>
    </message>
    <message>
        <source>port listed twice</source>
        <translation>Port doppelt aufgeführt</translation>
    </message>
    <message>
        <source>the gateway has no time zone setting</source>
        <translation>das Gateway hat keine Zeitzoneneinstellung</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>larger than a settings file can be</source>
        <translation>größer als eine Einstellungsdatei sein kann</translation>
    </message>
    <message>
        <source>not JSON (at byte %1)</source>
        <translation>kein JSON (bei Byte %1)</translation>
    </message>
    <message>
        <source>not JSON: %1</source>
        <translation>kein JSON: %1</translation>
    </message>
    <message>
        <source>needs the plant section</source>
        <translation>braucht den Abschnitt plant</translation>
    </message>
    <message>
        <source>the gateway&apos;s plant file (command 35) could not be read</source>
        <translation>die Anlagendatei des Gateways (Befehl 35) konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>the gateway&apos;s Modbus settings (command 36) could not be read in 3 tries: %1</source>
        <translation>die Modbus-Einstellungen des Gateways (Befehl 36) konnten in 3 Versuchen nicht gelesen werden: %1</translation>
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
    <message>
        <source>Back to the device list: the edits not yet written to this gateway are dropped.
Not yet written: %1</source>
        <translation>Zurück zur Geräteliste: Die noch nicht auf dieses Gateway geschriebenen Änderungen gehen verloren.
Noch nicht geschrieben: %1</translation>
    </message>
</context>
</TS>
