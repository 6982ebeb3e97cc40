// The message catalogue: code -> translated message text, registered once at start-up.
#pragma once

#include <QMap>
#include <QString>

#include <string>
#include <vector>

struct CatalogueSource;

// The texts of the registered modules and those inserted since, by code. A registered text is
// translated when it is first looked up (a run shows a few of its messages, and translators are
// installed once, before the modules register), and is kept from then on. A later registration
// or insertion of a code replaces its text; a removed code is absent until then.
class MessageCatalogue {
public:
    // The code's text: true and *text, or false when the code has none.
    bool find(const QString &code, QString *text) const;
    bool contains(const QString &code) const;
    // The code's text, or an empty text.
    QString value(const QString &code) const;
    void insert(const QString &code, const QString &text);
    int remove(const QString &code);
    // Every code with its text.
    QMap<QString, QString> texts() const;
    int size() const { return texts().size(); }
    bool isEmpty() const { return size() == 0; }
    // Forgets every text, those of the registered modules too.
    void clear();

    // A module's entries registered after those before (the catalogue keeps the pointer).
    void add_source(const CatalogueSource *source);

private:
    // The registered text of a code, newest registration first; null when none.
    const CatalogueSource *registered_source(const QString &code, int *index) const;

    std::vector<const CatalogueSource *> sources_;  // in registration order
    mutable QMap<QString, QString> known_;           // translated, or inserted
    QMap<QString, bool> removed_;                    // codes removed since they were registered
};

extern MessageCatalogue &message_catalogue;  // lives for the process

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
