// The vorn3d command line: describes the component and, as the library grows, renders graphs
// headless from the automation interface.
#include "commands/CommandHelp.h"
#include "commands/ContoursCommand.h"
#include "commands/FormatCommand.h"
#include "commands/RegisterCommand.h"
#include "commands/RenderCommand.h"
#include "commands/SettingsCommand.h"
#include "commands/Suggestion.h"
#include "serve/ServeCommand.h"

#include <algorithm>
#include <clocale>
#include <iostream>
#include <malloc.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Turns the command line into one call of a command runner in the vorn namespace and returns that
// runner's result as the exit status. main tests the arguments against one form after another and
// the first match returns, so the order of the tests decides what an argument means. Version and
// help texts are answered here; the runners get their arguments as strings, with std::cout for
// results and std::cerr for complaints. What no test accepts ends in ReportUnknownCommand and
// status 2.
void PrintVersion() {
    std::cout
        << "vorn3d " << VORN_VERSION_STRING << "\n"
        << "A 3D graph component: surfaces, parametric surfaces and curves in a rotatable box\n"
        << "with axes, grid planes, lights, colour maps and contours, rendered with OpenGL.\n";
}

// The caller picks the stream: a usage that was asked for goes to std::cout with status 0, while
// ReportUnknownCommand sends it to std::cerr, so that a script reading the output doesn't take it
// for a result.
void PrintUsage(std::ostream& out) {
    out << "usage: vorn3d --version\n"
        << "       vorn3d format FORMAT VALUE...   print each value as FORMAT shows it\n"
        << "       vorn3d [DATA OPTION | --set PATH=VALUE | --load FILE | --save FILE |\n"
        << "               --import-style FILE | --export-style FILE]... [get PATH...]\n"
        << "                                       assign settings of the graph, load it from or\n"
        << "                                       save it to FILE (JSON for FILE.json, else\n"
        << "                                       binary), import or export a style file\n"
        << "                                       (.vornx), in order, then print values, e.g.\n"
        << "                                       --set \"Plots(1).Style=4\" --save graph.json\n"
        << "       vorn3d render [INPUT] [--design] [DATA OPTION | --set PATH=VALUE |\n"
        << "                     --load FILE | --import-style FILE]... [--size WxH]\n"
        << "                     [--antialias 1|2|4|8] [--print] -o FILE\n"
        << "                                       draw the graph into FILE as its extension\n"
        << "                                       says: .png (antialiased with 4 samples a\n"
        << "                                       pixel unless --antialias says otherwise; 1\n"
        << "                                       gives the exact pixels), or .pdf, .svg, .eps\n"
        << "                                       as vector graphics (--print: a PDF page\n"
        << "                                       through the printing path);\n"
        << "                                       --design shows the sample surfaces\n"
        << "       vorn3d contours [DATA OPTION | --set PATH=VALUE | --load FILE |\n"
        << "                       --import-style FILE]... [--plot N]\n"
        << "                       [--format text|json] [-o FILE]\n"
        << "                                       print the contour lines that plot N (1)\n"
        << "                                       traces, one line each: LEVEL_INDEX LEVEL\n"
        << "                                       X1 Y1 Z1 X2 Y2 Z2 ..., or as JSON\n"
        << "       vorn3d serve [INPUT] [DATA OPTION | --set PATH=VALUE | --load FILE |\n"
        << "                    --import-style FILE]... [--port N] [--bind ADDR]\n"
        << "                                       serve the graph to web pages on ADDR\n"
        << "                                       (127.0.0.1) port N (0: any free one) and\n"
        << "                                       print the page's address with its token\n"
        << "       vorn3d register | unregister    record the component (type library and\n"
        << "                                       classes) in the component registry\n"
        << "                                       $XDG_DATA_HOME/vorn3d/registry.ini, or\n"
        << "                                       remove it from there\n"
        << "\n"
        << "Data options (in render, contours and the settings form, applied in order with\n"
        << "the other options; each calls the graph's plot method of the same name):\n"
        << "  --simple Z             Plot3DSimpleSurface: line i, field j of Z is z(i, j)\n"
        << "  --surface X Y Z        Plot3DSurface: X and Y one column or one row each\n"
        << "  --parametric X Y Z     Plot3DParametricSurface: three matrices of one shape\n"
        << "  --curve FILE           Plot3DCurve from the columns x, y, z[, w] of FILE\n"
        << "  --curve X Y Z          Plot3DCurve from three vectors\n"
        << "  --w W                  the magnitude w of the data option before it\n"
        << "Data files: .csv (comma), .tsv (tab), other text (blanks); '#' starts a comment\n"
        << "line, a first line of words is a header, an empty field or nan is NaN; .npy\n"
        << "(NumPy, 1-D or 2-D, any numeric type); FILE.npz:NAME (an array of an archive);\n"
        << "- reads text from standard input. Example:\n"
        << "  vorn3d render --simple z.csv -o z.png\n"
        << "\n"
        << "vorn3d help COMMAND, or vorn3d COMMAND --help, describes each option of a command\n"
        << "with an example: settings (the form above without a command word), render,\n"
        << "contours, serve, format, register, unregister.\n";
}

bool IsHelpOption(std::string_view argument) {
    return argument == "--help" || argument == "-h";
}

// `vorn3d help [COMMAND]`: the usage, or the help of one command.
int RunHelpCommand(int argc, char** argv) {
    // argc counts the program name and the word help, so 2 means that no command was named.
    if (argc == 2) {
        PrintUsage(std::cout);
        return 0;
    }
    // These names serve only the error message below, as the candidates for a suggestion.
    std::vector<std::string_view> commands;
    for (const vorn::CommandHelp& help : vorn::CommandHelps())
        commands.push_back(help.command);
    // With more than one word after help the lookup is skipped and the pointer stays null, so both
    // mistakes share the error branch: `help render svg` has argc 4 and gets "help takes one
    // command".
    const vorn::CommandHelp* help = argc == 3 ? vorn::FindCommandHelp(argv[2]) : nullptr;
    if (!help) {
        std::cerr << "error: "
                  << (argc == 3 ? vorn::UnknownWordMessage("command", argv[2], commands)
                                : std::string("help takes one command"))
                  << "\nrun vorn3d --help for the usage\n";
        return 2;
    }
    std::cout << vorn::HelpText(*help);
    return 0;
}

// What the first argument may be besides the settings options.
constexpr std::string_view kCommands[] = {"--version", "--help",     "format", "render", "contours",
                                          "register",  "unregister", "get",    "help",   "serve"};

// Names a first argument that is no command, with the command it most likely misspells; a command
// word with unusable arguments gets its own usage, any other known word the program's.
void ReportUnknownCommand(int argc, char** argv) {
    // Without arguments argv[1] is a null pointer, from which no string_view may be built; the
    // empty string stands for that case.
    const std::string_view first = argc >= 2 ? argv[1] : "";
    const vorn::CommandHelp* help = vorn::FindCommandHelp(first);
    // Both conditions count: a name that has help but is no command word is not reported here as a
    // command with wrong arguments. `vorn3d register x` does get here, because main accepts
    // register only with argc 2.
    if (help && std::ranges::find(kCommands, first) != std::end(kCommands)) {
        std::cerr << "error: wrong arguments for " << first << "\nusage: " << help->usage << "\n";
        return;
    }
    // The settings options join the candidates because they too may open a command line. The begin
    // and end of StateStepOptions() come from two calls, so both calls have to give the same
    // sequence.
    std::vector<std::string_view> known(std::begin(kCommands), std::end(kCommands));
    known.insert(known.end(), vorn::StateStepOptions().begin(), vorn::StateStepOptions().end());
    // An empty first argument, which includes a run without arguments, has nothing to suggest a
    // correction for, so it gets the whole usage.
    if (first.empty() || std::ranges::find(known, first) != known.end()) {
        PrintUsage(std::cerr);
        return;
    }
    // A leading dash only changes the wording: `--sett` is called an unknown option, `rendr` an
    // unknown command.
    std::cerr << "error: "
              << vorn::UnknownWordMessage(first.starts_with('-') ? "option" : "command", first,
                                          known)
              << "\nrun vorn3d --help for the usage\n";
}

// A render is the whole life of its process, so the memory that its passes free is kept for the
// next allocation instead of being handed back to the kernel and faulted in again: glibc would
// map every large block afresh (up to its largest mmap threshold, 32 MiB) and trim the heap after
// each pass. Saves a third of the page faults of a small render.
void KeepFreedMemoryForTheProcess() {
    // 32 << 20 is 33,554,432 bytes. mallopt refuses a larger mmap threshold on 64-bit glibc, so
    // raising this number would leave the default in force.
    constexpr int kLargestHeapBlock = 32 << 20;
    // 1 GiB has to lie free at the top of the heap before glibc trims it. 1 << 30 is the largest
    // power of two that fits the int which mallopt takes.
    constexpr int kNeverTrim = 1 << 30;
    // Setting either threshold also switches off glibc's own adjustment of them while the program
    // runs. Blocks below the threshold now come from the heap and stay there when freed.
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kNeverTrim);
}

} // namespace

int main(int argc, char** argv) {
    // Formatted values (axis and contour labels, the format command) follow the user's locale:
    // its decimal separator and its month and day names.
    std::setlocale(LC_ALL, "");
    // The count must be exactly 2; with a further argument the version option falls through to the
    // later tests.
    if (argc == 2 &&
        (std::string_view(argv[1]) == "--version" || std::string_view(argv[1]) == "-V")) {
        PrintVersion();
        return 0;
    }
    if (argc == 2 && IsHelpOption(argv[1])) {
        PrintUsage(std::cout);
        return 0;
    }
    // Stands before the test for a trailing help option, so that `vorn3d help --help` is treated
    // as a question about a command named --help.
    if (argc >= 2 && std::string_view(argv[1]) == "help")
        return RunHelpCommand(argc, argv);
    // Has to come before the commands themselves: otherwise `vorn3d format --help` would run
    // format with --help as its FORMAT. If argv[1] has no help entry, control falls through to the
    // tests below.
    if (argc == 3 && IsHelpOption(argv[2])) {
        if (const vorn::CommandHelp* help = vorn::FindCommandHelp(argv[1])) {
            std::cout << vorn::HelpText(*help);
            return 0;
        }
    }
    // FORMAT is required, so a bare `vorn3d format` fails this test and ends in the error report
    // with its own usage line.
    if (argc >= 3 && std::string_view(argv[1]) == "format") {
        // Skips the program, the command word and FORMAT: `vorn3d format 0.00 1.5 2` has argc 5
        // and passes the two values 1.5 and 2. With argc 3 the list is empty.
        const std::vector<std::string> values(argv + 3, argv + argc);
        return vorn::RunFormatCommand(argv[2], values, std::cout, std::cerr);
    }
    if (argc >= 2 && vorn::IsSettingsCommand(argv[1])) {
        // Starts at argv + 1, not argv + 2 as for the commands below, because this form has no
        // command word and its first argument is already part of the work.
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        return vorn::RunSettingsCommand(arguments, std::cout, std::cerr);
    }
    if (argc == 2 && vorn::IsRegisterCommand(argv[1]))
        return vorn::RunRegisterCommand(argv[1], std::cout, std::cerr);
    // The command word alone is enough here; the runner then gets an empty list and decides what
    // that means.
    if (argc >= 2 && std::string_view(argv[1]) == "contours") {
        const std::vector<std::string> arguments(argv + 2, argv + argc);
        return vorn::RunContoursCommand(arguments, std::cout, std::cerr);
    }
    if (argc >= 2 && std::string_view(argv[1]) == "render") {
        // Called before the arguments are copied and the render allocates, since it affects later
        // allocations. It is limited to this branch, so the other commands, serve among them, keep
        // glibc's usual handling of freed memory.
        KeepFreedMemoryForTheProcess();
        const std::vector<std::string> arguments(argv + 2, argv + argc);
        return vorn::RunRenderCommand(arguments, std::cout, std::cerr,
                                      vorn::AfterRender::EndProcess);
    }
    if (argc >= 2 && std::string_view(argv[1]) == "serve") {
        const std::vector<std::string> arguments(argv + 2, argv + argc);
        return vorn::RunServeCommand(arguments, std::cout, std::cerr);
    }
    ReportUnknownCommand(argc, argv);
    return 2;
}
