#pragma once
// Everything about a group's table of fields in one include, for a group or a page that works
// through its table: the kinds of field and their row makers, reading and writing through the
// table, and the words.
#include "settings/fields/kinds.h"
#include "settings/fields/reading.h"
#include "settings/fields/words.h"
