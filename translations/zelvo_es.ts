<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>action</name>
    <message>
        <source>system information read</source>
        <translation>lectura de información del sistema</translation>
    </message>
    <message>
        <source>controller list read</source>
        <translation>lectura de la lista de controladores</translation>
    </message>
    <message>
        <source>controller write</source>
        <translation>escritura de controladores</translation>
    </message>
    <message>
        <source>clock read</source>
        <translation>lectura del reloj</translation>
    </message>
    <message>
        <source>clock write</source>
        <translation>escritura del reloj</translation>
    </message>
    <message>
        <source>plant record read</source>
        <translation>lectura de datos de la planta</translation>
    </message>
    <message>
        <source>plant write</source>
        <translation>escritura de datos de la planta</translation>
    </message>
    <message>
        <source>network settings read</source>
        <translation>lectura de ajustes de red</translation>
    </message>
    <message>
        <source>network write</source>
        <translation>escritura de ajustes de red</translation>
    </message>
    <message>
        <source>cloud settings read</source>
        <translation>lectura de ajustes de la nube</translation>
    </message>
    <message>
        <source>cloud write</source>
        <translation>escritura de ajustes de la nube</translation>
    </message>
    <message>
        <source>internet status read</source>
        <translation>lectura del estado de internet</translation>
    </message>
    <message>
        <source>restart</source>
        <translation>reinicio</translation>
    </message>
    <message>
        <source>login</source>
        <translation>inicio de sesión</translation>
    </message>
    <message>
        <source>plant file upload</source>
        <translation>envío del archivo de la planta</translation>
    </message>
    <message>
        <source>plant file export</source>
        <translation>exportación del archivo de la planta</translation>
    </message>
    <message>
        <source>Modbus record read</source>
        <translation>lectura de datos Modbus</translation>
    </message>
    <message>
        <source>Modbus write</source>
        <translation>escritura Modbus</translation>
    </message>
    <message>
        <source>profile chunk write</source>
        <translation>escritura de bloque de perfil</translation>
    </message>
    <message>
        <source>request</source>
        <translation>solicitud</translation>
    </message>
    <message>
        <source>%1 (command %2)</source>
        <translation>%1 (comando %2)</translation>
    </message>
    <message>
        <source>login and settings read</source>
        <translation>inicio de sesión y lectura de ajustes</translation>
    </message>
    <message>
        <source> Check the network between this computer and the gateway.</source>
        <translation> Compruebe la red entre este equipo y el gateway.</translation>
    </message>
    <message>
        <source>%1 failed: %2.%3</source>
        <translation>%1 falló: %2.%3</translation>
    </message>
    <message>
        <source>got a reply it cannot use</source>
        <translation>recibió una respuesta inutilizable</translation>
    </message>
    <message>
        <source>got no reply</source>
        <translation>no recibió respuesta</translation>
    </message>
    <message>
        <source>the %1 %2 (%3)</source>
        <translation>%1: %2 (%3)</translation>
    </message>
    <message numerus="yes">
        <source>Waiting for the gateway: %1, up to %n s</source>
        <translation>
            <numerusform>Esperando al gateway: %1, hasta %n s</numerusform>
            <numerusform>Esperando al gateway: %1, hasta %n s</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Waiting for the gateway: %1, up to %n s for each step</source>
        <translation>
            <numerusform>Esperando al gateway: %1, hasta %n s por paso</numerusform>
            <numerusform>Esperando al gateway: %1, hasta %n s por paso</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Waiting for the gateway: %1, try %2 of %3, up to %n s each</source>
        <translation>
            <numerusform>Esperando al gateway: %1, intento %2 de %3, hasta %n s cada uno</numerusform>
            <numerusform>Esperando al gateway: %1, intento %2 de %3, hasta %n s cada uno</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>apply</name>
    <message>
        <source>confirmed</source>
        <translation>confirmado</translation>
    </message>
    <message>
        <source>refused by the gateway (response -1)</source>
        <translation>rechazado por el gateway (respuesta -1)</translation>
    </message>
    <message>
        <source>not confirmed (no status reply)</source>
        <translation>sin confirmar (no hubo respuesta de estado)</translation>
    </message>
    <message>
        <source>refused by the gateway (wrong plant name or password)</source>
        <translation>rechazado por el gateway (nombre de planta o contraseña incorrectos)</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>enviado</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>¡Hecho!</translation>
    </message>
    <message>
        <source>Application restart!</source>
        <translation>¡El gateway se reinicia: la aplicación se cerrará!</translation>
    </message>
    <message>
        <source>Error writing modbus parameters</source>
        <translation>Error al escribir los parámetros Modbus</translation>
    </message>
    <message>
        <source>Wrong password or name</source>
        <translation>Contraseña o nombre incorrectos</translation>
    </message>
    <message>
        <source>Error writing device configuration</source>
        <translation>Error al escribir la configuración del dispositivo</translation>
    </message>
    <message>
        <source> for controller %1</source>
        <translation> para el controlador %1</translation>
    </message>
    <message>
        <source>not confirmed (no reply: %1)</source>
        <translation>sin confirmar (no hubo respuesta: %1)</translation>
    </message>
    <message>
        <source>Done, except Modbus: its settings could not be read (%1), so they were not written and the gateway was not restarted.</source>
        <translation>Hecho, salvo Modbus: no se pudieron leer sus ajustes (%1), así que no se escribieron y el gateway no se reinició.</translation>
    </message>
    <message>
        <source>the gateway refused the plant file for plant &quot;%1&quot;: %2. Check that the plant file is the one of plant &quot;%1&quot; (a backup of it made with its secrets), or take &quot;plant_file&quot; out of the settings file to restore the rest.</source>
        <translation>el gateway rechazó el archivo de la planta para la planta «%1»: %2. Compruebe que el archivo de la planta es el de la planta «%1» (una copia de seguridad suya hecha con sus secretos), o quite «plant_file» del archivo de ajustes para restaurar el resto.</translation>
    </message>
</context>
<context>
    <name>backup</name>
    <message>
        <source>Include the plant password and the plant file in the backup?
Whoever has the file can then join the plant. OK includes them, Cancel leaves them out.</source>
        <translation>¿Incluir la contraseña de la planta y el archivo de la planta en la copia de seguridad?
Quien tenga el archivo podrá unirse a la planta. Aceptar los incluye, Cancelar los omite.</translation>
    </message>
    <message>
        <source>Backup written to %1, with the plant password and the plant file: only you may read it.</source>
        <translation>Copia de seguridad escrita en %1, con la contraseña de la planta y el archivo de la planta: solo usted puede leerla.</translation>
    </message>
    <message>
        <source>Backup written to %1.</source>
        <translation>Copia de seguridad escrita en %1.</translation>
    </message>
    <message>
        <source>No backup was written: %1</source>
        <translation>No se escribió ninguna copia de seguridad: %1</translation>
    </message>
</context>
<context>
    <name>controller_popups</name>
    <message>
        <source>Erase memory</source>
        <translatorcomment>Glosario: plant = planta; gateway = gateway; controller = controlador; broker = broker; profile = perfil; device = dispositivo; address = dirección; configure = configurar; erase = borrar; load = cargar; save = guardar. Textos breves: la ventana es estrecha. Trato: usted.</translatorcomment>
        <translation>Borrar memoria</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>The section will be erased</source>
        <translation>La sección se borrará</translation>
    </message>
</context>
<context>
    <name>controller_status</name>
    <message>
        <source>Off Line</source>
        <translation>Fuera de línea</translation>
    </message>
    <message>
        <source>On Line</source>
        <translation>En línea</translation>
    </message>
    <message>
        <source>Address conflict?</source>
        <translation>¿Conflicto de dirección?</translation>
    </message>
</context>
<context>
    <name>field_rows</name>
    <message>
        <source>not a whole number</source>
        <translation>no es un número entero</translation>
    </message>
</context>
<context>
    <name>fields</name>
    <message>
        <source>daylight saving</source>
        <translation>horario de verano</translation>
    </message>
    <message>
        <source>time zone</source>
        <translation>zona horaria</translation>
    </message>
    <message>
        <source>sync with cloud</source>
        <translation>ajuste de hora desde la nube</translation>
    </message>
    <message>
        <source>Operation mode</source>
        <translation>Modo de funcionamiento</translation>
    </message>
    <message>
        <source>Enable modbus-tcp</source>
        <translation>Activar Modbus TCP</translation>
    </message>
    <message>
        <source>Delay after boot</source>
        <translation>Retardo al inicio</translation>
    </message>
    <message>
        <source>Baud rate</source>
        <translation>Baudios</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>Paridad</translation>
    </message>
    <message>
        <source>Stop bits</source>
        <translation>Bits de parada</translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation>Tiempo límite</translation>
    </message>
    <message>
        <source>Idle time</source>
        <translation>Tiempo inactivo</translation>
    </message>
    <message>
        <source>Listening port</source>
        <translation>Puerto de escucha</translation>
    </message>
    <message>
        <source>Connection Timeout</source>
        <translation>Tiempo límite conexión</translation>
    </message>
    <message>
        <source>Exception on timeout</source>
        <translation>Excepción si expira</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>Dirección IP</translation>
    </message>
    <message>
        <source>Netmask</source>
        <translation>Máscara de red</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Puerta de enlace</translation>
    </message>
    <message>
        <source>Dns</source>
        <translation>DNS</translation>
    </message>
    <message>
        <source>Plant Name</source>
        <translation>Nombre planta</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Plant Category</source>
        <translation>Categoría planta</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>Nombre dispositivo</translation>
    </message>
    <message>
        <source>Serial Code</source>
        <translation>Nº de serie</translation>
    </message>
    <message>
        <source>Default brocker</source>
        <translation>Broker por defecto</translation>
    </message>
    <message>
        <source>Custom broker</source>
        <translation>Broker personalizado</translation>
    </message>
    <message>
        <source>Sync server data</source>
        <translation>Sincronizar datos</translation>
    </message>
</context>
<context>
    <name>gateway</name>
    <message>
        <source>No gateway on a serial port (%1).</source>
        <translation>Ningún gateway en un puerto serie (%1).</translation>
    </message>
    <message>
        <source>The serial port %1 cannot be opened: %2.</source>
        <translation>No se puede abrir el puerto serie %1: %2.</translation>
    </message>
    <message>
        <source>The gateway&apos;s port %1 was found but cannot be opened: %2.</source>
        <translation>Se encontró el puerto %1 del gateway, pero no se puede abrir: %2.</translation>
    </message>
    <message>
        <source>The tool now looks for gateways on the network.</source>
        <translation>Ahora la herramienta busca gateways en la red.</translation>
    </message>
    <message>
        <source>The gateway&apos;s snapshot does not decode.</source>
        <translation>Los datos del gateway no se pueden leer.</translation>
    </message>
    <message>
        <source>Login refused by %1.</source>
        <translation>Inicio de sesión rechazado por %1.</translation>
    </message>
    <message>
        <source>The snapshot from %1 does not decode.</source>
        <translation>Los datos de %1 no se pueden leer.</translation>
    </message>
    <message>
        <source>No login at the gateway at %1: %2.</source>
        <translation>No se pudo iniciar sesión en el gateway en %1: %2.</translation>
    </message>
    <message>
        <source>No login at the gateway %1 at %2: %3.</source>
        <translation>No se pudo iniciar sesión en el gateway %1 en %2: %3.</translation>
    </message>
</context>
<context>
    <name>greyed_field</name>
    <message>
        <source>&quot;%1&quot; to &quot;%2&quot;</source>
        <translation>&quot;%1&quot; en &quot;%2&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; must be a whole number from %2 to %3. It is greyed out: set %4 to change it.</source>
        <translation>&quot;%1&quot; debe ser un número entero de %2 a %3. Está desactivado: ajuste %4 para cambiarlo.</translation>
    </message>
    <message>
        <source> and </source>
        <translation> y </translation>
    </message>
</context>
<context>
    <name>internet_status</name>
    <message>
        <source>Internet Status: </source>
        <translation>Estado de Internet: </translation>
    </message>
    <message>
        <source>Connected to Zelvo</source>
        <translation>Conectado a Zelvo</translation>
    </message>
    <message>
        <source>Internet Not Connected</source>
        <translation>Internet no conectado</translation>
    </message>
    <message>
        <source>Ethernet cable not connected</source>
        <translation>Cable Ethernet no conectado</translation>
    </message>
    <message>
        <source>IP address error</source>
        <translation>Error de dirección IP</translation>
    </message>
    <message>
        <source>The gateway does not answer (%1)</source>
        <translation>El gateway no responde (%1)</translation>
    </message>
</context>
<context>
    <name>link</name>
    <message>
        <source>no failure</source>
        <translation>ningún error</translation>
    </message>
    <message>
        <source>no connection</source>
        <translation>sin conexión</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>conexión rechazada</translation>
    </message>
    <message>
        <source>time-out</source>
        <translation>tiempo agotado</translation>
    </message>
    <message>
        <source>reply not JSON</source>
        <translation>respuesta no JSON</translation>
    </message>
    <message>
        <source>login refused</source>
        <translation>inicio de sesión rechazado</translation>
    </message>
    <message>
        <source>connection dropped</source>
        <translation>conexión interrumpida</translation>
    </message>
    <message>
        <source>reply larger than 4 MiB</source>
        <translation>respuesta mayor de 4 MiB</translation>
    </message>
    <message>
        <source>controller list of more than 4096 chunks</source>
        <translation>lista de controladores de más de 4096 bloques</translation>
    </message>
    <message>
        <source>snapshot does not decode</source>
        <translation>datos ilegibles</translation>
    </message>
    <message>
        <source>link closed</source>
        <translation>enlace cerrado</translation>
    </message>
    <message>
        <source>unknown failure</source>
        <translation>error desconocido</translation>
    </message>
    <message>
        <source>Fatal Error %1</source>
        <translation>Error fatal %1</translation>
    </message>
    <message>
        <source>The gateway stopped answering on its serial port: check the USB cable and try another USB port.</source>
        <translation>El gateway dejó de responder en su puerto serie: compruebe el cable USB y pruebe otro puerto USB.</translation>
    </message>
    <message>
        <source>The gateway&apos;s reply to the first reading does not decode: check the gateway&apos;s reply (a trace with --trace shows it).</source>
        <translation>La respuesta del gateway a la primera lectura no se puede leer: compruebe la respuesta del gateway (una traza con --trace la muestra).</translation>
    </message>
    <message>
        <source>The gateway stopped answering over the network: check the network between this computer and the gateway.</source>
        <translation>El gateway dejó de responder por la red: compruebe la red entre este equipo y el gateway.</translation>
    </message>
    <message>
        <source>no port with &quot;%1&quot; or &quot;%2&quot; in its hardware id</source>
        <translation>ningún puerto con «%1» o «%2» en su ID de hardware</translation>
    </message>
    <message>
        <source>no such port</source>
        <translation>el puerto no existe</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>permiso denegado</translation>
    </message>
    <message>
        <source>busy, another program has it open</source>
        <translation>ocupado, otro programa lo tiene abierto</translation>
    </message>
    <message>
        <source>cannot be used as a serial port</source>
        <translation>no se puede usar como puerto serie</translation>
    </message>
    <message>
        <source>Reinstall the zelvo-setup package, then unplug the gateway and plug it in again: its udev rule lets whoever is logged in at the desktop open the port.</source>
        <translation>Reinstale el paquete zelvo-setup y luego desconecte y vuelva a conectar el gateway: su regla udev permite abrir el puerto a quien haya iniciado sesión en el escritorio.</translation>
    </message>
    <message>
        <source>Or join the dialout group and log in again:</source>
        <translation>O únase al grupo dialout y vuelva a iniciar sesión:</translation>
    </message>
    <message>
        <source>Close the other program that has the port open (a terminal program, another zelvo or zelvo-cli), or unplug the gateway and plug it in again.</source>
        <translation>Cierre el otro programa que tiene abierto el puerto (un programa de terminal, otro zelvo o zelvo-cli), o desconecte y vuelva a conectar el gateway.</translation>
    </message>
    <message>
        <source>Check that the gateway is plugged in.</source>
        <translation>Compruebe que el gateway esté conectado.</translation>
    </message>
</context>
<context>
    <name>list_refresh</name>
    <message>
        <source>the list does not decode</source>
        <translation>la lista no se puede leer</translation>
    </message>
    <message>
        <source>Not current: no usable list from the gateway since %1 (%2).</source>
        <translation>Sin actualizar: ninguna lista válida del gateway desde las %1 (%2).</translation>
    </message>
</context>
<context>
    <name>mainwindow</name>
    <message>
        <source>Prev</source>
        <translation>Anterior</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Siguiente</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
</context>
<context>
    <name>menus</name>
    <message>
        <source>Off</source>
        <translation>Desactivado</translation>
    </message>
    <message>
        <source>Eu</source>
        <translation>UE</translation>
    </message>
    <message>
        <source>USA</source>
        <translation>EE.&#xa0;UU.</translation>
    </message>
    <message>
        <source>Pacific</source>
        <translation>Pacífico</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>True</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>False</source>
        <translation>No</translation>
    </message>
    <message>
        <source>on</source>
        <translation>activado</translation>
    </message>
    <message>
        <source>off</source>
        <translation>desactivado</translation>
    </message>
    <message>
        <source>none</source>
        <translation>ninguna</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>Impar</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>Par</translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation>Nube</translation>
    </message>
    <message>
        <source>Raw bridge</source>
        <translation>Puente directo</translation>
    </message>
    <message>
        <source>Raw bridge (%1)</source>
        <translation>Puente directo (%1)</translation>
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
        <translation>Disp. virtuales</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizados</translation>
    </message>
    <message>
        <source>Static</source>
        <translation>Estática</translation>
    </message>
    <message>
        <source>Dynamic</source>
        <translation>Dinámica</translation>
    </message>
</context>
<context>
    <name>modbus</name>
    <message>
        <source>The gateway&apos;s Modbus settings could not be read in 3 tries (%1), so the Modbus page is skipped.</source>
        <translation>No se pudieron leer los ajustes Modbus del gateway en 3 intentos (%1), así que se omite la página Modbus.</translation>
    </message>
    <message>
        <source>&quot;Configure&quot; writes the Modbus settings read before and then restarts the gateway.</source>
        <translation>«Configurar» escribe los ajustes Modbus leídos antes y después reinicia el gateway.</translation>
    </message>
    <message>
        <source>&quot;Configure&quot; will neither write the Modbus settings nor restart the gateway.</source>
        <translation>«Configurar» no escribirá los ajustes Modbus ni reiniciará el gateway.</translation>
    </message>
</context>
<context>
    <name>navigation</name>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
</context>
<context>
    <name>page1</name>
    <message>
        <source>Upload plant file</source>
        <translation>Cargar planta</translation>
    </message>
    <message>
        <source>Plant name: </source>
        <translation>Nombre planta: </translation>
    </message>
    <message>
        <source>Plant password: </source>
        <translation>Contraseña planta: </translation>
    </message>
    <message>
        <source>Select file</source>
        <translation>Elegir archivo</translation>
    </message>
    <message>
        <source>Upload config</source>
        <translation>Cargar config.</translation>
    </message>
    <message>
        <source>1. Plant Configuration</source>
        <translation>1. Configuración planta</translation>
    </message>
    <message>
        <source>Sync server data</source>
        <translation>Sincronizar datos</translation>
    </message>
    <message>
        <source>Default brocker</source>
        <translation>Broker por defecto</translation>
    </message>
    <message>
        <source>Erase Config.</source>
        <translation>Borrar config.</translation>
    </message>
    <message>
        <source>Save Config.</source>
        <translation>Guardar config.</translation>
    </message>
    <message>
        <source>Export plant file</source>
        <translation>Exportar planta</translation>
    </message>
    <message>
        <source>Vendor ID: </source>
        <translation>ID proveedor: </translation>
    </message>
    <message>
        <source>Plant ID: </source>
        <translation>ID planta: </translation>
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
        <translation>Dirección MAC: </translation>
    </message>
    <message>
        <source>Last reset: </source>
        <translation>Último reinicio: </translation>
    </message>
    <message>
        <source>Save canfiguration before leaving!</source>
        <translation>¡Guarde la configuración antes de salir!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>No controller listed: the plant data cannot be erased</source>
        <translation>Ningún controlador en la lista: los datos de la planta no se pueden borrar</translation>
    </message>
    <message>
        <source>The plant data will be erased</source>
        <translation>Los datos de la planta se borrarán</translation>
    </message>
    <message>
        <source>Save configuration befor exporting</source>
        <translation>Guarde la configuración antes de exportar</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>The gateway&apos;s plant file is empty: nothing was exported</source>
        <translation>El archivo de la planta del gateway está vacío: no se exportó nada</translation>
    </message>
    <message>
        <source>The plant file could not be written to </source>
        <translation>No se pudo escribir el archivo de la planta en </translation>
    </message>
    <message>
        <source>The file could not be read: </source>
        <translation>No se pudo leer el archivo: </translation>
    </message>
    <message>
        <source>Wrong password or name</source>
        <translation>Contraseña o nombre incorrectos</translation>
    </message>
</context>
<context>
    <name>page2</name>
    <message>
        <source>2. Date and Time</source>
        <translation>2. Fecha y hora</translation>
    </message>
    <message>
        <source>Enable sync with cloud</source>
        <translation>Sincronizar con la nube</translation>
    </message>
    <message>
        <source>Set time settings</source>
        <translation>Ajustar hora</translation>
    </message>
    <message>
        <source>Daylight saving time</source>
        <translation>Horario de verano</translation>
    </message>
    <message>
        <source>Time zone</source>
        <translation>Zona horaria</translation>
    </message>
</context>
<context>
    <name>page3</name>
    <message>
        <source>3. Controllers</source>
        <translation>3. Controladores</translation>
    </message>
    <message>
        <source>Autoaddress</source>
        <translation>Dirección auto</translation>
    </message>
    <message>
        <source>Addr. %1</source>
        <translation>Dir. %1</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Cargar</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Activar</translation>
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
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Serial code </source>
        <translation>Nº de serie </translation>
    </message>
    <message>
        <source>Virtual device selected</source>
        <translation>Dispositivo virtual</translation>
    </message>
    <message>
        <source>Autoaddress not allowed!</source>
        <translation>¡Dirección automática no permitida!</translation>
    </message>
    <message>
        <source>Error writing command!</source>
        <translation>¡Error al escribir el comando!</translation>
    </message>
    <message>
        <source>Modbus Address</source>
        <translation>Dirección Modbus</translation>
    </message>
    <message>
        <source>Comunication port</source>
        <translation>Puerto</translation>
    </message>
</context>
<context>
    <name>page3_transfer</name>
    <message>
        <source>WAIT!!!!</source>
        <translation>¡ESPERE!</translation>
    </message>
    <message>
        <source>Select file</source>
        <translation>Elegir archivo</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>page4</name>
    <message>
        <source>4. IP Address</source>
        <translation>4. Dirección IP</translation>
    </message>
    <message>
        <source>IP address: </source>
        <translation>Dirección IP: </translation>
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
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Modbus RTU</source>
        <translation>Modbus RTU</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Puerto</translation>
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
        <translation>«Configurar» escribe:</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Configurar</translation>
    </message>
    <message>
        <source>Save report…</source>
        <translation>Guardar informe…</translation>
    </message>
    <message>
        <source>Save backup…</source>
        <translation>Copia de seguridad…</translation>
    </message>
    <message>
        <source>Restore from file…</source>
        <translation>Restaurar de archivo…</translation>
    </message>
    <message>
        <source>Invalid com port in custom device</source>
        <translation>Puerto COM no válido en el dispositivo personalizado</translation>
    </message>
    <message>
        <source>Save report</source>
        <translation>Guardar informe</translation>
    </message>
    <message>
        <source>Save backup</source>
        <translation>Guardar copia de seguridad</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Restore from file</source>
        <translation>Restaurar de archivo</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
</context>
<context>
    <name>page_action</name>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
</context>
<context>
    <name>page_login</name>
    <message>
        <source>Plant Login</source>
        <translation>Acceso a planta</translation>
    </message>
    <message>
        <source>Plant name:</source>
        <translation>Nombre planta:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Contraseña:</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
</context>
<context>
    <name>page_s</name>
    <message>
        <source>No gateway found yet. It may be on another subnet or VLAN, a firewall may block mDNS (UDP port 5353), or this computer may use the wrong network adapter. You can type the gateway&apos;s address below.</source>
        <translation>Aún no se encontró ningún gateway. Puede estar en otra subred o VLAN, un cortafuegos puede bloquear mDNS (UDP 5353) o el equipo puede usar el adaptador de red equivocado. Escriba la dirección del gateway abajo.</translation>
    </message>
    <message>
        <source>The address range &quot;%1&quot; cannot be searched here: %2. This window searches at most 1,024 private, link-local or loopback addresses.</source>
        <translation>El rango de direcciones «%1» no se puede buscar aquí: %2. Esta ventana busca como máximo 1024 direcciones privadas, link-local o de loopback.</translation>
    </message>
    <message>
        <source>Device selection</source>
        <translation>Elegir dispositivo</translation>
    </message>
    <message>
        <source>Device web page</source>
        <translation>Página web del dispositivo</translation>
    </message>
    <message>
        <source>Gateway address:</source>
        <translation>Dirección gateway:</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>The network search cannot run (%1). You can type the gateway&apos;s address below.</source>
        <translation>La búsqueda en la red no puede iniciarse (%1). Escriba la dirección del gateway abajo.</translation>
    </message>
    <message>
        <source>The gateway address &quot;%1&quot; is not valid. Type HOST or HOST:PORT, for example 192.168.1.20 or 192.168.1.20:8080.</source>
        <translation>La dirección del gateway «%1» no es válida. Escriba HOST o HOST:PUERTO, por ejemplo 192.168.1.20 o 192.168.1.20:8080.</translation>
    </message>
    <message>
        <source>Select a device!</source>
        <translation>¡Elija un dispositivo!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Searching %1: %2 done, %3</source>
        <translation>Buscando en %1: %2 hechas, %3</translation>
    </message>
    <message numerus="yes">
        <source>%n addresses</source>
        <translation>
            <numerusform>%n dirección</numerusform>
            <numerusform>%n direcciones</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n gateways</source>
        <translation>
            <numerusform>%n gateway</numerusform>
            <numerusform>%n gateways</numerusform>
        </translation>
    </message>
    <message>
        <source>e.g. 192.168.1.20</source>
        <translation>p.&#xa0;ej. 192.168.1.20</translation>
    </message>
</context>
<context>
    <name>profile_upload</name>
    <message>
        <source>Device timeout</source>
        <translation>El dispositivo no responde</translation>
    </message>
    <message>
        <source>Message error from device</source>
        <translation>Mensaje de error del dispositivo</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>¡Hecho!</translation>
    </message>
</context>
<context>
    <name>records</name>
    <message>
        <source>The gateway&apos;s settings as found could not be kept in %1 (%2). The write goes ahead without that record.</source>
        <translation>No se pudieron guardar los ajustes del gateway tal como se encontraron en %1 (%2). La escritura continúa sin ese registro.</translation>
    </message>
    <message>
        <source>the gateway gave no MAC address</source>
        <translation>el gateway no indicó ninguna dirección MAC</translation>
    </message>
</context>
<context>
    <name>review</name>
    <message>
        <source>on</source>
        <translation>activado</translation>
    </message>
    <message>
        <source>off</source>
        <translation>desactivado</translation>
    </message>
    <message>
        <source>name </source>
        <translation>nombre </translation>
    </message>
    <message>
        <source>serial code </source>
        <translation>número de serie </translation>
    </message>
    <message>
        <source>virtual device </source>
        <translation>dispositivo virtual </translation>
    </message>
    <message>
        <source>custom device </source>
        <translation>dispositivo personalizado </translation>
    </message>
    <message>
        <source> (%1 is not a whole number)</source>
        <translation> (%1 no es un número entero)</translation>
    </message>
    <message>
        <source>address </source>
        <translation>dirección </translation>
    </message>
    <message>
        <source>Invalid com port in custom device: %1</source>
        <translation>Puerto COM no válido en el dispositivo personalizado: %1</translation>
    </message>
    <message>
        <source>port </source>
        <translation>puerto </translation>
    </message>
    <message>
        <source>Controllers: no change</source>
        <translation>Controladores: sin cambios</translation>
    </message>
    <message>
        <source>Plant file: upload %1 bytes for plant %2</source>
        <translation>Archivo de la planta: envío de %1 bytes para la planta %2</translation>
    </message>
    <message>
        <source>Plant ID: the gateway gives the plant a new one</source>
        <translation>ID de la planta: el gateway asigna uno nuevo a la planta</translation>
    </message>
    <message>
        <source>Plant: no change</source>
        <translation>Planta: sin cambios</translation>
    </message>
    <message>
        <source>Cloud: no change</source>
        <translation>Nube: sin cambios</translation>
    </message>
    <message>
        <source>Modbus: no change</source>
        <translation>Modbus: sin cambios</translation>
    </message>
    <message>
        <source>Dynamic (DHCP)</source>
        <translation>Dinámica (DHCP)</translation>
    </message>
    <message>
        <source>Static %1, netmask %2, gateway %3, Dns %4, %5</source>
        <translation>Estática %1, máscara %2, puerta de enlace %3, DNS %4, %5</translation>
    </message>
    <message>
        <source>IP address: </source>
        <translation>Dirección IP: </translation>
    </message>
    <message>
        <source>no change</source>
        <translation>sin cambios</translation>
    </message>
    <message>
        <source>Clock: the computer&apos;s time</source>
        <translation>Reloj: la hora del equipo</translation>
    </message>
    <message>
        <source>Then the gateway restarts.</source>
        <translation>Después el gateway se reinicia.</translation>
    </message>
    <message>
        <source>changed</source>
        <translation>modificada</translation>
    </message>
    <message>
        <source>Modbus %1</source>
        <translation>Modbus %1</translation>
    </message>
    <message>
        <source>Warning: gateway %1 is outside the subnet of %2 with netmask %3; the gateway will not reach anything beyond its own network</source>
        <translation>Atención: la puerta de enlace %1 está fuera de la subred de %2 con máscara %3; el gateway no alcanzará nada fuera de su propia red</translation>
    </message>
    <message>
        <source>Modbus: its settings could not be read in 3 tries (%1): they are not written, and the gateway is not restarted</source>
        <translation>Modbus: no se pudieron leer sus ajustes en 3 intentos (%1): no se escriben y el gateway no se reinicia</translation>
    </message>
</context>
<context>
    <name>settings_file</name>
    <message>
        <source>must be a bus number 0 to 3 or a valid IPv4 address</source>
        <translation>debe ser un bus de 0 a 3 o una dirección IPv4 válida</translation>
    </message>
    <message>
        <source>must be one of %1</source>
        <translation>debe ser uno de %1</translation>
    </message>
    <message>
        <source>must be a whole number</source>
        <translation>debe ser un número entero</translation>
    </message>
    <message>
        <source>must be from %1 to %2</source>
        <translation>debe estar entre %1 y %2</translation>
    </message>
    <message>
        <source>must be true or false</source>
        <translation>debe ser true o false</translation>
    </message>
    <message>
        <source>must be a text</source>
        <translation>debe ser un texto</translation>
    </message>
    <message>
        <source>must be one of the time zones UTC-12:00 to UTC+13:00</source>
        <translation>debe ser una zona horaria de UTC-12:00 a UTC+13:00</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>no se puede leer</translation>
    </message>
    <message>
        <source>must not be empty</source>
        <translation>no debe estar vacío</translation>
    </message>
    <message>
        <source>must be an array of %1 values</source>
        <translation>debe ser un array de %1 valores</translation>
    </message>
    <message>
        <source>must be a JSON object</source>
        <translation>debe ser un objeto JSON</translation>
    </message>
    <message>
        <source>unknown member</source>
        <translation>miembro desconocido</translation>
    </message>
    <message>
        <source>must be the plant file in Base64</source>
        <translation>debe ser el archivo de la planta en Base64</translation>
    </message>
    <message>
        <source>the gateway has no plant name: the plant section must come with it</source>
        <translation>el gateway no tiene nombre de planta: debe incluirse la sección plant</translation>
    </message>
    <message>
        <source>must be an array</source>
        <translation>debe ser un array</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>falta</translation>
    </message>
    <message>
        <source>must be internal, com1, com2, com3 or devices</source>
        <translation>debe ser internal, com1, com2, com3 o devices</translation>
    </message>
    <message>
        <source>the gateway has no controller %1 in %2</source>
        <translation>el gateway no tiene el controlador %1 en %2</translation>
    </message>
    <message>
        <source>controller listed twice</source>
        <translation>controlador listado dos veces</translation>
    </message>
    <message>
        <source>cannot be changed on the internal bus</source>
        <translation>no se puede cambiar en el bus interno</translation>
    </message>
    <message>
        <source>not a virtual device</source>
        <translation>no es un dispositivo virtual</translation>
    </message>
    <message>
        <source>not a controller that can be a custom device</source>
        <translation>no es un controlador que pueda ser un dispositivo personalizado</translation>
    </message>
    <message>
        <source>the gateway has no Modbus settings</source>
        <translation>el gateway no tiene ajustes Modbus</translation>
    </message>
    <message>
        <source>Raw bridge needs tcp_enable true</source>
        <translation>«Raw bridge» necesita tcp_enable true</translation>
    </message>
    <message>
        <source>the gateway has no port %1</source>
        <translation>el gateway no tiene el puerto %1</translation>
    </message>
    <message>
        <source>this gateway keeps the settings of its current port only</source>
        <translation>este gateway solo guarda los ajustes de su puerto actual</translation>
    </message>
    <message>
        <source>port listed twice</source>
        <translation>puerto listado dos veces</translation>
    </message>
    <message>
        <source>the gateway has no time zone setting</source>
        <translation>el gateway no tiene ajuste de zona horaria</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>no se puede leer %1: %2</translation>
    </message>
    <message>
        <source>larger than a settings file can be</source>
        <translation>más grande de lo que puede ser un archivo de ajustes</translation>
    </message>
    <message>
        <source>not JSON (at byte %1)</source>
        <translation>no es JSON (en el byte %1)</translation>
    </message>
    <message>
        <source>not JSON: %1</source>
        <translation>no es JSON: %1</translation>
    </message>
    <message>
        <source>needs the plant section</source>
        <translation>necesita la sección plant</translation>
    </message>
    <message>
        <source>the gateway&apos;s plant file (command 35) could not be read</source>
        <translation>no se pudo leer el archivo de la planta del gateway (comando 35)</translation>
    </message>
    <message>
        <source>the gateway&apos;s Modbus settings (command 36) could not be read in 3 tries: %1</source>
        <translation>no se pudieron leer los ajustes Modbus del gateway (comando 36) en 3 intentos: %1</translation>
    </message>
</context>
<context>
    <name>startup_notice</name>
    <message>
        <source>Opening the gateway&apos;s port %1…</source>
        <translation>Abriendo el puerto %1 del gateway…</translation>
    </message>
    <message>
        <source>Reading the gateway&apos;s settings…
Over USB this takes a few seconds.</source>
        <translation>Leyendo los ajustes del gateway…
Por USB tarda unos segundos.</translation>
    </message>
</context>
<context>
    <name>transfer_progress</name>
    <message>
        <source>Estimating the time left</source>
        <translation>Calculando el tiempo restante</translation>
    </message>
    <message>
        <source>About %1 s left</source>
        <translation>Quedan unos %1 s</translation>
    </message>
    <message>
        <source>About %1 min %2 s left</source>
        <translation>Quedan unos %1 min %2 s</translation>
    </message>
    <message>
        <source>Loading profile</source>
        <translation>Cargando perfil</translation>
    </message>
    <message>
        <source>Sending the language table</source>
        <translation>Enviando la tabla de idiomas</translation>
    </message>
    <message>
        <source>Sending the profile table</source>
        <translation>Enviando la tabla de perfil</translation>
    </message>
    <message>
        <source>Chunk %1 of %2 acknowledged</source>
        <translation>Bloque %1 de %2 confirmado</translation>
    </message>
    <message>
        <source>%1 of %2 bytes</source>
        <translation>%1 de %2 bytes</translation>
    </message>
</context>
<context>
    <name>unwritten_edits</name>
    <message>
        <source>The application will be closed</source>
        <translation>La aplicación se cerrará</translation>
    </message>
    <message>
        <source>
Not yet written to the gateway: </source>
        <translation>
Aún no escrito en el gateway: </translation>
    </message>
    <message>
        <source>The edits not yet written to the gateway (%1) could not be kept in %2: %3</source>
        <translation>Los cambios aún no escritos en el gateway (%1) no se pudieron guardar en %2: %3</translation>
    </message>
    <message>
        <source>The edits not yet written to the gateway (%1) were kept in %2
Once the gateway answers again, restore them with:
%3</source>
        <translation>Los cambios aún no escritos en el gateway (%1) se guardaron en %2
Cuando el gateway responda de nuevo, restáurelos con:
%3</translation>
    </message>
    <message>
        <source>Back to the device list: the edits not yet written to this gateway are dropped.
Not yet written: %1</source>
        <translation>Volver a la lista de dispositivos: se pierden los cambios aún no escritos en este gateway.
Aún no escrito: %1</translation>
    </message>
</context>
</TS>
