#pragma once
// The command line's `contours [data and settings options] [--plot N] [--format text|json]
// [-o FILE]`: the contour lines that plot N (from 1) traces with its contour settings, whatever
// its style, printed one line per traced line as `LEVEL_INDEX LEVEL X1 Y1 Z1 X2 Y2 Z2 ...` (the
// level index from 1, points in plot coordinates), or as JSON
// `[{"level": L, "index": K, "points": [[x, y, z], ...]}, ...]`.
#include "commands/SettingsCommand.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vorn {

class CGraph3DCtrl;

struct ContoursOptions {
    std::vector<StateStep> steps;
    int32_t plot = 1;
    bool json = false;
    // Standard output when empty.
    std::string output;
};

// The options from the arguments after "contours", or nothing after an error message. The
// format is JSON for --format json, or for an output file ending in ".json" without --format.
std::optional<ContoursOptions> ParseContoursArguments(const std::vector<std::string>& arguments,
                                                      std::ostream& errors);

// Traces plot `plot` (from 1) of the control when it is not traced and writes its lines. Returns
// 0, or 2 after an error message when there is no such plot or it has no data.
int WriteTracedContours(CGraph3DCtrl& control, int32_t plot, bool json, std::ostream& out,
                        std::ostream& errors);

// The whole command on the default graph: 0; 1 when the output file cannot be written; 2 for
// unusable arguments, data or settings.
int RunContoursCommand(const std::vector<std::string>& arguments, std::ostream& out,
                       std::ostream& errors);

} // namespace vorn
