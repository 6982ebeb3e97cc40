// The update mode (-UPDATE): the blocks of a previous template, as the user edited them, carried
// into the template just generated. Pure functions over texts; the generation driver reads the
// previous file, reports the messages and writes the merged text.
//
// A template is read as a sequence of blocks (SERVICE ... END SERVICE, ENVIRONMENT ... END
// ENVIRONMENT, DEFINE STUB ... END DEFINE, in the keywords of any language) and of the text
// between them, which is the tool's own and always comes from the new template. Lines that start
// with "&" continue the line before them and go with it.
#pragma once

#include <string>
#include <vector>

// What a previous file is, for the update of a run in `language` (0 French, 1 French with
// accents, 2 English).
enum class PreviousTemplate {
    usable,          // a template of this tool in the run's language
    not_generated,   // not written by this tool (no comment header of its own): nothing is merged
    other_language,  // a template of this tool in another language: the run must not go on
};
PreviousTemplate classify_previous_template(const std::string &text, int language);

// One message of the merge: a catalogue code, its argument (bytes of the templates) and the line
// of the merged text that it is about (from 1).
struct MergeMessage {
    const char *code;
    std::string argument;
    int line = 0;
};

struct MergeResult {
    std::string text;
    std::vector<MergeMessage> messages;  // in the order of the merged text
    int servicesKept = 0;
    int servicesChanged = 0;
    int servicesNew = 0;
    int servicesRemoved = 0;
};

// Merges the previous template into the new one (both whole texts). `servicesRestricted` is set
// when the run generated only some services (-SERVICE): the previous services it did not write
// are then kept as they are instead of being retired.
MergeResult merge_previous_template(const std::string &previous, const std::string &fresh, int language,
                                    bool servicesRestricted = false);
