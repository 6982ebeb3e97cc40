// The message catalogue: code -> translated message text, filled once at start-up.
#pragma once

#include <QMap>
#include <QString>

#include <string>
#include <vector>

extern QMap<QString, QString> &message_catalogue;  // lives for the process

// Registers every module's messages in module order, so that a code registered twice keeps the
// text of the later module. Only the first call does anything.
void register_messages();

// One module's registration each, called by register_messages in this order. Each runs only once:
// a second call does nothing.
void register_squelet_messages();
void register_modbas_messages();
void register_bibli_messages();
void register_anaccpp_messages();

// Empties the catalogue and forgets which modules have registered: the state at program start.
void reset_message_catalogue();

// One translated entry as its module registers it: the module's name (the prefix of its
// translation file), the translation context, the code, the English source text and the
// translator comment (empty when it has none). The untranslated entries are not listed.
struct CatalogueEntry {
    const char *module;
    const char *context;
    const char *code;
    const char *source;
    std::string comment;
};
// Every translated entry of every module, in registration order.
std::vector<CatalogueEntry> translated_entries();
