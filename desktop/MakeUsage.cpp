// Writes the program's --help text (as a C++ string literal) and its man page from the
// README's "Using Tavilon" section, so that the three never tell different stories.
//
// The section's Markdown is kept simple: paragraphs, "- " items (continued by indented
// lines), blocks indented by four blanks, `code`, and one table whose rows become entries
// of a list, each cell after the first labelled by its column's heading.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kSection = "## Using Tavilon";

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> Cells(const std::string& row)
{
    std::vector<std::string> cells;
    std::stringstream in(row.substr(1));
    std::string cell;
    while (std::getline(in, cell, '|'))
        cells.push_back(Trim(cell));
    return cells;
}

std::vector<std::string> SectionLines(std::istream& readme)
{
    std::vector<std::string> lines;
    std::string line;
    bool inside = false;
    while (std::getline(readme, line)) {
        if (StartsWith(line, "## ")) {
            if (inside)
                break;
            inside = line == kSection;
            continue;
        }
        if (inside)
            lines.push_back(line);
    }
    while (!lines.empty() && lines.front().empty())
        lines.erase(lines.begin());
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// One table row as list entries: the first cell, then "Heading: cell" for each other cell.
struct Entry {
    std::string term;
    std::vector<std::string> details;
};

Entry EntryOf(const std::vector<std::string>& headings, const std::vector<std::string>& cells)
{
    Entry entry{cells.empty() ? "" : cells[0], {}};
    for (size_t i = 1; i < cells.size() && i < headings.size(); ++i)
        if (!cells[i].empty())
            entry.details.push_back(headings[i] + ": " + cells[i]);
    return entry;
}

// Walks the section and hands each piece to the writer's functions.
struct Writer {
    virtual ~Writer() = default;
    virtual void Preformatted(const std::string& line) = 0;
    virtual void Text(const std::string& line) = 0;
    virtual void Item(const std::string& line) = 0;
    virtual void ListEntry(const Entry& entry) = 0;
    virtual void Break() = 0;
};

void Walk(const std::vector<std::string>& lines, Writer& writer)
{
    std::vector<std::string> headings;
    for (const std::string& line : lines) {
        if (line.empty())
            writer.Break();
        else if (StartsWith(line, "    "))
            writer.Preformatted(line.substr(4));
        else if (StartsWith(line, "|---"))
            continue;
        else if (StartsWith(line, "|") && headings.empty())
            headings = Cells(line);
        else if (StartsWith(line, "|"))
            writer.ListEntry(EntryOf(headings, Cells(line)));
        else if (StartsWith(line, "- "))
            writer.Item(line.substr(2));
        else
            writer.Text(Trim(line));
        if (!StartsWith(line, "|"))
            headings.clear();
    }
}

// Plain text for a terminal: code marks dropped, the table as an indented list.
struct PlainText : Writer {
    std::string out;
    static std::string Unmarked(const std::string& line)
    {
        std::string text;
        for (char c : line)
            if (c != '`')
                text += c;
        return text;
    }
    void Preformatted(const std::string& line) override { out += "  " + line + "\n"; }
    void Text(const std::string& line) override
    {
        // A continued item keeps its indent.
        out += (inItem ? "  " : "") + Unmarked(line) + "\n";
    }
    void Item(const std::string& line) override
    {
        inItem = true;
        out += "- " + Unmarked(line) + "\n";
    }
    void ListEntry(const Entry& entry) override
    {
        out += "  " + entry.term + "\n";
        for (const std::string& detail : entry.details)
            out += "      " + Unmarked(detail) + "\n";
    }
    void Break() override
    {
        inItem = false;
        out += "\n";
    }
    bool inItem = false;
};

// roff for man(7).
struct ManPage : Writer {
    std::string out;
    bool synopsisDone = false;
    bool inPreformatted = false;

    static std::string Escaped(const std::string& line)
    {
        std::string text;
        bool code = false;
        for (char c : line) {
            if (c == '`') {
                code = !code;
                text += code ? "\\fB" : "\\fR";
            } else if (c == '\\') {
                text += "\\e";
            } else if (c == '-') {
                text += "\\-";
            } else {
                text += c;
            }
        }
        // A line must not begin with a control character.
        if (!text.empty() && (text[0] == '.' || text[0] == '\''))
            text = "\\&" + text;
        return text;
    }
    void EndPreformatted()
    {
        if (!inPreformatted)
            return;
        out += ".fi\n";
        inPreformatted = false;
        if (!synopsisDone) {
            synopsisDone = true;
            out += ".SH DESCRIPTION\n";
        }
    }
    void Preformatted(const std::string& line) override
    {
        if (!inPreformatted)
            out += synopsisDone ? ".PP\n.RS\n.nf\n" : ".nf\n";
        inPreformatted = true;
        out += Escaped(line) + "\n";
    }
    void Text(const std::string& line) override
    {
        EndPreformatted();
        out += Escaped(line) + "\n";
    }
    void Item(const std::string& line) override
    {
        EndPreformatted();
        out += ".IP \\(bu 2\n" + Escaped(line) + "\n";
    }
    void ListEntry(const Entry& entry) override
    {
        out += ".TP\n.B " + Escaped(entry.term) + "\n";
        for (size_t i = 0; i < entry.details.size(); ++i)
            out += (i ? ".br\n" : "") + Escaped(entry.details[i]) + "\n";
    }
    void Break() override
    {
        const bool closesBlock = inPreformatted && synopsisDone;
        EndPreformatted();
        out += closesBlock ? ".RE\n" : ".PP\n";
    }
};

// The text as a C++ string literal, one source line per line of text.
std::string Literal(const std::string& text)
{
    std::string literal;
    std::string line = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            line += '\\';
        if (c == '\n') {
            literal += line + "\\n\"\n";
            line = "\"";
        } else {
            line += c;
        }
    }
    return literal + line + "\"\n";
}

bool WriteFile(const char* path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

}

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s README.md VERSION help.inc page.1\n", argv[0]);
        return 2;
    }
    std::ifstream readme(argv[1]);
    const std::vector<std::string> lines = SectionLines(readme);
    if (lines.empty()) {
        std::fprintf(stderr, "%s: no section \"%s\"\n", argv[1], kSection);
        return 1;
    }
    PlainText help;
    Walk(lines, help);
    ManPage page;
    page.out = std::string(".TH TAVILON 1 \"\" \"Tavilon ") + argv[2] +
               "\" \"User Commands\"\n.SH NAME\ntavilon \\- JPEG viewer and slide show\n.SH SYNOPSIS\n";
    Walk(lines, page);
    page.EndPreformatted();
    if (!WriteFile(argv[3], Literal(help.out)) || !WriteFile(argv[4], page.out)) {
        std::perror("cannot write the usage");
        return 1;
    }
    return 0;
}
