/*
 * Holds the help of the vorn3d commands as constant tables and turns one entry into printable
 * text. Each entry of kCommandHelps ties a command to its usage, summary, options and examples
 * through views of the arrays above it, so no text is copied until HelpText builds its string. A
 * caller finds an entry with FindCommandHelp or walks CommandHelps, then passes it to HelpText,
 * which lays out the option tables through AppendOptions and AppendOption. The tables only
 * describe: a default or limit named in them sets nothing.
 */
#include "commands/CommandHelp.h"

#include <algorithm>

namespace vorn {

namespace {

// Printed for every command whose takesStateOptions is true, so an option that just one command
// takes belongs in that command's own table, as --save and --export-style do. Adjacent literals
// join into one description; the blank at the end of each piece keeps the words apart.
constexpr HelpOption kStateOptions[] = {
    {"--set PATH=VALUE",
     "assign the setting PATH of the automation interface; collections take (n) from 1; "
     "VALUE is a number, True or False, a constant's name or \"text\"; a text setting "
     "takes an unquoted VALUE as typed",
     "--set \"Plots(1).Style=vornSurfaceLine\""},
    {"--load FILE", "load the graph saved in FILE (JSON or binary)", "--load graph.json"},
    {"--import-style FILE", "take over the settings of the style file FILE (.vornx)",
     "--import-style look.vornx"},
};

// Printed after kStateOptions for the same commands. The heading that HelpText gives this table
// says that each option calls the plot method of its name, which is why the descriptions begin
// with one. The two forms of --curve have an entry each.
constexpr HelpOption kDataOptions[] = {
    {"--simple Z", "Plot3DSimpleSurface: line i, field j of the file Z is z(i, j)",
     "--simple z.csv"},
    {"--surface X Y Z", "Plot3DSurface: z(i, j) over x(i) and y(j) of the files X and Y",
     "--surface x.csv y.csv z.csv"},
    {"--parametric X Y Z", "Plot3DParametricSurface: three matrices of one shape",
     "--parametric z.csv z.csv z.csv"},
    {"--curve FILE", "Plot3DCurve from the columns x, y, z[, w] of FILE", "--curve curve.csv"},
    {"--curve X Y Z", "Plot3DCurve from three vectors", "--curve x.csv x.csv x.csv"},
    {"--w W", "the magnitude w, which the colour map shows, of the data option before it",
     "--simple z.csv --w z.csv"},
};

// These come before the shared tables in the help of the settings form. The get entry is not an
// option but is listed here because it ends the command line.
constexpr HelpOption kSettingsOptions[] = {
    {"--save FILE", "save the whole graph to FILE: JSON for FILE.json, else binary",
     "--save graph.json"},
    {"--export-style FILE", "write the graph's settings to the style file FILE (.vornx)",
     "--export-style look.vornx"},
    {"get PATH...", "print the value of each setting PATH, one a line, after all options",
     "get ViewLatitude \"Plots(1).Style\""},
};
// The escaped quotes are part of the printed example: a shell would otherwise interpret the
// parentheses in a path such as Plots(1).Name.
constexpr std::string_view kSettingsExamples[] = {
    "vorn3d --set ViewLatitude=30 get ViewLatitude",
    "vorn3d --set Caption=Sales --save graph.json --export-style look.vornx",
    "vorn3d --load graph.json get Caption \"Plots(1).Name\"",
    "vorn3d --simple z.csv get \"Plots(1).Style\"",
};

constexpr HelpOption kRenderOptions[] = {
    {"-o FILE",
     "the file to write (required), in the format its extension names: .png, or .pdf, .svg, "
     ".eps as vector graphics",
     "-o graph.svg"},
    {"--size WxH", "the width and height in pixels, each 1 to 16384 (default 640x480)",
     "--size 1024x768"},
    {"--antialias 1|2|4|8",
     "samples per pixel of a PNG picture (default 4); 1 gives the exact pixels; refused with "
     "the other formats and --print",
     "--antialias 1"},
    {"--print", "draw a PDF page through the printing path instead of vector graphics",
     "--print -o page.pdf"},
    {"--design", "plots without data show their sample surfaces, as in a form designer",
     "--design"},
};
// The third example is split over two literals without a comma between them; a comma there would
// print it as two broken examples.
constexpr std::string_view kRenderExamples[] = {
    "vorn3d render --simple z.csv -o z.png",
    "vorn3d render z.csv --set \"Plots(1).Style=vornSurfaceLine\" -o z.png",
    "vorn3d render --surface x.csv y.csv z.csv --set \"Plots(1).Style=vornSurfaceLine\" -o "
    "surface.png",
    "vorn3d render --design --set Lighting=True --size 800x600 -o sample.png",
    "vorn3d render --load graph.json --import-style look.vornx -o graph.pdf",
    "vorn3d render --design --antialias 1 -o exact.png",
    "vorn3d render --design --print -o page.pdf",
};

// ParseContoursArguments reads these names and KnownContoursOptions lists them for its error
// message, so a new option has to be added in all three places.
constexpr HelpOption kContoursOptions[] = {
    {"--plot N", "the plot whose contour lines are printed, from 1 (default 1)", "--plot 1"},
    {"--format text|json", "the form of the output (default text)", "--format json"},
    {"-o FILE", "write to FILE instead of the standard output", "-o lines.json"},
};
// The last two literals form one example, joined because no comma stands between them.
constexpr std::string_view kContoursExamples[] = {
    "vorn3d contours --simple z.csv",
    "vorn3d contours --simple z.csv --set \"Plots(1).Contours.Levels=3\" --format json -o "
    "lines.json",
};

// The FORMAT example is escaped twice, once for C++ and once for the shell: it prints as
// ".00k\"Hz\"", from which a shell passes .00k"Hz" to the command.
constexpr HelpOption kFormatArguments[] = {
    {"FORMAT",
     "a format string: .00 two decimals, .## up to two, 0.0E an exponent, .0k an engineering "
     "prefix, \"text\" literal text, *N a multiplier, +N an offset, mm/dd/yyyy hh:nn:ss a date",
     "\".00k\\\"Hz\\\"\""},
    {"VALUE...",
     "numbers, or dates such as 1997-01-08; as a number a date counts the days since 30 "
     "December 1899",
     "1234.5 1997-01-08"},
};
constexpr std::string_view kFormatExamples[] = {
    "vorn3d format .00 3.14159 2",
    "vorn3d format \"dddd d mmmm yyyy\" 45658",
    "vorn3d format .0k 0.0042 12000",
};

constexpr HelpOption kServeOptions[] = {
    {"--port N", "the port to listen on, 0 (the default) for any free one", "--port 8080"},
    {"--bind ADDR",
     "the address to listen on (default 127.0.0.1, this machine only); another one lets "
     "other machines that know the token see and turn the graph",
     "--bind 0.0.0.0"},
};
constexpr std::string_view kServeExamples[] = {
    "vorn3d serve z.csv",
    "vorn3d serve --load graph.json --port 8080",
};

// Arrays of one element, because CommandHelp takes its examples as a span.
constexpr std::string_view kRegisterExamples[] = {"vorn3d register"};
constexpr std::string_view kUnregisterExamples[] = {"vorn3d unregister"};

// Fields are filled by position, and the bool between options and examples is takesStateOptions.
// Usage and summary carry their own line breaks, since HelpText prints them as they stand; only
// option descriptions are wrapped. An empty {} for the options leaves out that section together
// with its heading.
constexpr CommandHelp kCommandHelps[] = {
    {"settings",
     "vorn3d [DATA OPTION | --set PATH=VALUE | --load FILE | --save FILE |\n"
     "        --import-style FILE | --export-style FILE]... [get PATH...]",
     "Builds a graph from the options, in the order given, then prints the settings named\n"
     "after get. Nothing is drawn.",
     "Options", kSettingsOptions, true, kSettingsExamples},
    {"render",
     "vorn3d render [INPUT] [--design] [DATA OPTION | --set PATH=VALUE | --load FILE |\n"
     "              --import-style FILE]... [--size WxH] [--antialias 1|2|4|8] [--print]\n"
     "              -o FILE",
     "Builds a graph from the options, in the order given, and draws it headless into FILE.\n"
     "INPUT, a file named without an option, comes first: a saved graph (.vorn, .json) is\n"
     "loaded, any other data file is plotted as a simple surface, as the viewer opens it.",
     "Options", kRenderOptions, true, kRenderExamples},
    {"contours",
     "vorn3d contours [DATA OPTION | --set PATH=VALUE | --load FILE |\n"
     "                --import-style FILE]... [--plot N] [--format text|json] [-o FILE]",
     "Builds a graph from the options, in the order given, and prints the contour lines that\n"
     "a plot traces: one line of text per contour line (LEVEL_INDEX LEVEL X1 Y1 Z1 X2 Y2 Z2\n"
     "...), or JSON.",
     "Options", kContoursOptions, true, kContoursExamples},
    {"serve",
     "vorn3d serve [INPUT] [DATA OPTION | --set PATH=VALUE | --load FILE |\n"
     "             --import-style FILE]... [--port N] [--bind ADDR]",
     "Builds a graph from the options, in the order given, and serves it to web pages until\n"
     "interrupted: the page shows the graph as the component draws it and turns, pans and\n"
     "zooms it with the mouse and keys. The page's address, with a random token that the\n"
     "page and its socket require, is printed first. INPUT is opened first as render opens it.",
     "Options", kServeOptions, true, kServeExamples},
    {"format", "vorn3d format FORMAT VALUE...",
     "Prints each value as a format string (an axis's FormatString, a contour's LabelFormat)\n"
     "shows it, one a line.",
     "Arguments", kFormatArguments, false, kFormatExamples},
    {"register",
     "vorn3d register",
     "Records the component (its type library and classes) in the component registry\n"
     "$XDG_DATA_HOME/vorn3d/registry.ini, where hosts that create it by name look it up.",
     "Options",
     {},
     false,
     kRegisterExamples},
    {"unregister",
     "vorn3d unregister",
     "Removes the component's entries from the registry $XDG_DATA_HOME/vorn3d/registry.ini.",
     "Options",
     {},
     false,
     kUnregisterExamples},
};

// Descriptions start after 24 columns and lines end at 79, which leaves 55 characters of
// description on each line.
constexpr size_t kDescriptionColumn = 24;
constexpr size_t kLineWidth = 79;

// "  --size WxH            the width ...", the description wrapped at word ends, then the
// example on a line of its own.
void AppendOption(std::string& text, const HelpOption& option) {
    std::string line = "  " + std::string(option.synopsis);
    size_t start = 0;
    const std::string_view words = option.description;
    while (start < words.size()) {
        // Pads the synopsis to the description column, or by one blank when it already reaches
        // that far. On later rounds line is empty, so this gives the plain indent. The synopsis is
        // written only along with the first piece of description, so a description must not be
        // empty.
        line.resize(std::max(line.size() + 1, kDescriptionColumn), ' ');
        size_t end = words.size();
        if (kDescriptionColumn + (end - start) > kLineWidth) {
            // Looks backwards for the last blank that still fits. The --size description has 65
            // characters, more than 55; the search from index 55 finds the blank at 47, so the
            // first line ends with "16384" and "(default 640x480)" goes on the next.
            end = words.rfind(' ', start + kLineWidth - kDescriptionColumn);
            // Either there is no blank or it lies before this piece, so the next word is longer
            // than the space available. It is kept whole up to the following blank, or to the end
            // of the text, and its line runs past the width.
            if (end == std::string_view::npos || end <= start)
                end = words.find(' ', start);
            if (end == std::string_view::npos)
                end = words.size();
        }
        text += line + std::string(words.substr(start, end - start)) + "\n";
        line.clear();
        // Skips the blank at which the line was broken. After the last piece this is one past the
        // size, which ends the loop.
        start = end + 1;
    }
    text += std::string(kDescriptionColumn, ' ') + "e.g. " + std::string(option.example) + "\n";
}

void AppendOptions(std::string& text, std::string_view heading,
                   std::span<const HelpOption> options) {
    // Without this check a command that has no options, such as register, would show a bare
    // heading.
    if (options.empty())
        return;
    text += "\n" + std::string(heading) + ":\n";
    for (const HelpOption& option : options)
        AppendOption(text, option);
}

} // namespace

// The span views a constant table with static storage, so it stays valid for the whole run.
std::span<const CommandHelp> CommandHelps() {
    return kCommandHelps;
}

// Compares the whole name, case included. The pointer leads into the constant table, so the caller
// neither owns nor frees it.
const CommandHelp* FindCommandHelp(std::string_view command) {
    const auto found = std::ranges::find(kCommandHelps, command, &CommandHelp::command);
    return found == std::end(kCommandHelps) ? nullptr : &*found;
}

std::string HelpText(const CommandHelp& help) {
    std::string text =
        "usage: " + std::string(help.usage) + "\n\n" + std::string(help.summary) + "\n";
    AppendOptions(text, help.optionsHeading, help.options);
    // The command's own options have been printed by now; the shared ones follow, and the note on
    // data files appears only with them because only the data options read such files.
    if (help.takesStateOptions) {
        AppendOptions(text, "Options that build the graph, applied in order", kStateOptions);
        AppendOptions(text, "Data options (each calls the graph's plot method of that name)",
                      kDataOptions);
        text += "Data files: .csv, .tsv, blank-separated text, .npy, FILE.npz:NAME, and - for\n"
                "the standard input (docs/data-files.md describes them).\n";
    }
    text += "\nExamples:\n";
    for (const std::string_view example : help.examples)
        text += "  " + std::string(example) + "\n";
    return text;
}

} // namespace vorn
