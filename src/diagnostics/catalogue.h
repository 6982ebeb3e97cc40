// The message catalogue: code -> translated message text, filled once at start-up.
#pragma once

#include <QMap>
#include <QString>

extern QMap<QString, QString> message_catalogue;

// Registers every module's messages in module order, so that a code registered twice keeps the
// text of the later module. Only the first call does anything.
void register_messages();

// One module's registration each, called by register_messages in this order. Each runs only once:
// a second call does nothing.
void register_squelet_messages();
void register_modbas_messages();
void register_bibli_messages();
void register_anaccpp_messages();
