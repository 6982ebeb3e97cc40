/*
 * Holds the name and stream of the template being written and produces its opening comment block
 * and header line. write_header takes its stream as an argument, whereas write_header_line uses
 * the two globals and so needs the template to be open.
 */
#include "generator/header.h"

#include "generator/keywords.h"
#include "generator/output.h"
#include "generator/settings.h"

#include <ctime>

std::string template_name;
std::FILE *template_stream = nullptr;

namespace {

void put_line(std::FILE *stream, const std::string &text)
{
    // The text goes through "%s" because header lines contain percent signs themselves: "--%c"
    // used as the format would be read as a conversion.
    std::fprintf(stream, "%s\n", text.c_str());
}

std::string quoted(const std::string &name) { return "\"" + name + "\" "; }

}  // namespace

std::string date_text()
{
    const std::time_t now = std::time(nullptr);
    std::string text = std::ctime(&now);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

void write_header(std::FILE *stream, const std::string &commandLine)
{
    write_header(stream, commandLine, date_text());
}

void write_header(std::FILE *stream, const std::string &commandLine, const std::string &date)
{
    // Both lines are 82 characters wide: 2 + 80 here, 3 + 78 + 1 for the frame.
    const std::string stars = "--" + std::string(80, '*');
    const std::string frame = "--*" + std::string(78, ' ') + "*";

    std::string files = "--%f ";
    if (!settings.insert_mode)
        files += quoted(settings.tested_file);
    for (const NameNode &integrated : settings.integrated_files)
        files += quoted(integrated.text);

    put_line(stream, stars);
    put_line(stream, std::string("-- tool : ") + TOOL_TITLE + " VERSION " + TOOL_VERSION);
    put_line(stream, frame);
    put_line(stream, "--%c " + commandLine);
    put_line(stream, frame);
    put_line(stream, "-- File : " + settings.generated_file);
    put_line(stream, files);
    put_line(stream, frame);
    put_line(stream, "--%d DATE : " + date);
    put_line(stream, frame);
    put_line(stream, stars);
}

void write_header_line()
{
    const std::string &tested = settings.tested_file;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, keeping the whole name.
    // "./dir/calc.c" gives "calc.c", then "calc"; only the last extension goes, so "a.b.c" gives
    // "a.b".
    std::string stem = tested.substr(tested.rfind('/') + 1);
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos)
        stem.erase(dot);
    write_line(template_name, template_stream, std::string(keyword(KW_HEADER)) + " " + stem + ", , ");
    write_line(template_name, template_stream, "");
}
