/* Empty on purpose: libmdnsd's public headers include a "config.h" of their build that the
 * Debian package does not ship; the headers need nothing from it on Linux. */
