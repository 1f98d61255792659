/*
 * Holds the component's message texts and numbered error texts as constant tables and looks them
 * up by number. The two tables are separate: message ids are matched exactly, while error numbers
 * are first reduced to the low 16 bits of their magnitude. Lookups scan from the front and return
 * views of string literals, so callers may keep the results for the life of the program. A number
 * without an entry gives an empty optional, except in LoadMessage, which turns it into empty text.
 */
#include "platform/automation/MessageTable.h"

#include <algorithm>
#include <array>

namespace vorn::platform {
namespace {

// One message. Entries need not be sorted by id, because lookup is a linear scan: 448 to 477 stand
// after 485, and 163 after 576. A binary search would miss entries unless the table were reordered
// first.
struct Entry {
    // Should be unique within the table, since the scan stops at the first match. Texts may
    // repeat: 45 and 481 both read "None".
    uint32_t id;
    std::string_view text;
};

// The texts are the component's own, spelling included.
constexpr Entry kMessages[] = {
    {22, "AM/PM"},
    {30, "PM"},
    {41, "By Value"},
    {42, "By Index"},
    {43, "Name"},
    {44, "Value"},
    {45, "None"},
    {183, "Format"},
    {187, "Value Pairs"},
    {190, "Graph"},
    {245, "AM"},
    {249, "am/pm"},
    {250, "A/P"},
    {251, "a/p"},
    {252, "A"},
    {253, "a"},
    {254, "P"},
    {255, "p"},
    {256, "am"},
    {257, "pm"},
    {272, "3D"},
    {273, "Light"},
    {274, "General"},
    {275, "Style"},
    {276, "Line"},
    {277, "Fill"},
    {278, "Contour"},
    {279, "Projection"},
    {280, "Point"},
    {281, "Caption"},
    {283, "Label"},
    {284, "Ticks"},
    {285, "Grid"},
    {286, "Tick Spacing"},
    {287, "Grid Planes"},
    {371, "Solid"},
    {414, "Dash"},
    {415, "Dot"},
    {416, "Dash Dot"},
    {423, "Can't plot/chart data, out of memory."},
    {426, "Single value or 1D array required."},
    {428, "2D Array required."},
    {429, "Array dimension mismatch."},
    {433, "Smooth"},
    {434, "Flat"},
    {435, "Levels"},
    {436, "Interval"},
    {437, "Level List"},
    {438, "X"},
    {439, "Y"},
    {440, "Z"},
    {441, "Magnitude"},
    {445, "Plot Area Events"},
    {446, "All Events"},
    {478, "Cylindrical"},
    {479, "Spherical"},
    {480, "Cartesian"},
    {481, "None"},
    {482, "Shaded"},
    {483, "Color Spectrum"},
    {484, "Grayscale"},
    {485, "Zoom Pan Rotate"},
    // The Format page's built-in format strings: number styles, then dates, times and durations.
    {448, ".###"},
    {449, ".##0"},
    {450, ".#####0"},
    {451, ".######"},
    {452, "."},
    {453, "e"},
    {454, "E"},
    {455, ".###e"},
    {456, ".###E"},
    {457, ".##0e"},
    {458, ".##0E"},
    {459, ".#####0E"},
    {460, ".### k\"Hz\""},
    {461, ".### k\"V\""},
    {462, "k\"V\""},
    {463, "k\"A\""},
    {464, "k\"g\""},
    {465, "k\"Hz\""},
    {466, ".#0\" Deg\""},
    {467, ".#0%"},
    {468, "%*100"},
    {469, ".#0%*100"},
    {470, "$.#0"},
    {471, "$."},
    {472, "*.001"},
    {473, "*1000"},
    {474, "*100+100"},
    {475, "+1000"},
    {476, "-150"},
    {477, ".##0*.001\" km\""},
    {535, "m/d/yyyy"},
    {536, "m/d/yy"},
    {537, "mm/dd/yy"},
    {538, "m/d"},
    {539, "mmm d\", \"yyyy"},
    {540, "mmm d"},
    {541, "mmmm d"},
    {542, "ddd"},
    {543, "dddd"},
    {544, "\"q\"q yy"},
    {545, "w"},
    {546, "\"Week \"ww"},
    {547, "y"},
    {548, "m/d/yyyy h:n:s.##########"},
    {549, "mm/dd/yy hh:nn:ss"},
    {550, "hh:nn:ss"},
    {551, "h:nn"},
    {552, "n:ss"},
    {553, "h:nn:ss AM/PM"},
    {554, "h:nn:ss am/pm"},
    {555, "h:nn:ss A/P"},
    {556, "h:n:s.##########"},
    {557, "hhh:nn:ss"},
    {558, "hhh\"h \"nn\"m\""},
    {559, "nnn:ss"},
    {560, "sss.###"},
    {566, "VornUI 3D Graph Property Page (Ostrel)"},
    {567, "VornUI 3D Graph 3D Sub Property Page (Ostrel)"},
    {568, "VornUI 3D Graph Light Sub Property Page (Ostrel)"},
    {569, "VornUI 3D Graph General Sub Property Page (Ostrel)"},
    {570, "VornUI 3D Plot Style Sub Property Page (Ostrel)"},
    {571, "VornUI 3D Plot Line Sub Property Page (Ostrel)"},
    {572, "VornUI 3D Plot Fill Sub Property Page (Ostrel)"},
    {573, "VornUI 3D Plot Contour Sub Property Page (Ostrel)"},
    {574, "VornUI 3D Plot Projection Sub Property Page (Ostrel)"},
    {575, "VornUI 3D Plot Point Sub Property Page (Ostrel)"},
    {576, "VornUI 3D Graph Grid Planes Sub Property Page (Ostrel)"},
    {163, "VornUI Format Property Page (Ostrel)"},
    {167, "VornUI Value Pairs Property Page (Ostrel)"},
    {1516, "VornGraph3D Control  (Ostrel)"},
    {1519, "VornUI Plots Property Page (Ostrel)"},
    {1520, "Plots"},
    {1521, "Axes"},
    {1522, "VornUI Axes Property Page (Ostrel)"},
    {1523, "VornUI 3D Axes Caption Sub Property Page (Ostrel)"},
    {1524, "VornUI 3D Axes Range Sub Property Page (Ostrel)"},
    {1525, "Range"},
    {1526, "VornUI 3D Axes Ticks Sub Property Page (Ostrel)"},
    {1527, "VornUI 3D Axes Grid Sub Property Page (Ostrel)"},
    {1528, "VornUI 3D Axes Spacing Sub Property Page (Ostrel)"},
    {1529, "Can't have two contours with the same level"},
    {1531, "Can't set a surface plot style for a line plot."},
    {1532, "VornUI 3D Axes Label Sub Property Page (Ostrel)"},
    {8000, "Value out of range."},
    {8001, "Value not in enumeration."},
    {8002, "The object specified is not part of the control or is not of the correct type."},
    {8007, "Version: "},
    {8011, "Error loading control.  A newer version needed.  The default settings for the "
           "control will be used."},
    {8012, "Errors loading control.  The default settings for the control will be used."},
    {8013, "Error creating default control."},
    {8014, "Invalid index"},
    {8019, "Can't access item"},
    {8020, "Can't remove item"},
    {8021, "Remove not uspported"},
    {8022, "RemoveAll not supported"},
    {8023, "Add not supported"},
    {8024, "SOFTWARE\\Ostrel\\Vorn"},
    {8026, "Vorn About Property Page (Ostrel)"},
    {8027, "About"},
    {8029, "(Saves as 1.0)"},
    {8037, "No error text exists for this error number."},
    {8052, "PathStyle"},
    {8055, "Import Style"},
    {8056, "Export Style"},
    {8057, "Export Style..."},
    {8058, "Import Style..."},
    {8060, "Help"},
    {8061, "Export Style to"},
    {8063, "Import Style from"},
    {8064, ".vornx"},
    {8065, "Vorn Styles\"*.vornx\""},
    {8066, "(Saves as 1.1)"},
};

// Kept in ascending order, because NumberedErrorTexts hands the table out as it stands. Each
// number must fit in 16 bits, since FindNumberedErrorText compares it with a key masked to that
// width; an entry above 65535 could not be found.
constexpr NumberedErrorEntry kNumberedErrors[] = {
    {30000, "An unexpected error has occurred."},
    {30002, "You have passed an invalid value for one of the parameters to the function, method "
            "or property."},
    {30003, "You have passed an invalid type into a parameter of a VARIANT type."},
    {30004, "A divide by zero error has occurred."},
    {30005, "The result of a calculation is an imaginary number."},
    {30006, "An overflow error has occurred."},
    {30007, "Out of memory."},
};

// The array is taken by reference so that its length N is deduced, and a message added to the
// table is searched without a count to update.
template <size_t N> std::optional<std::string_view> Find(const Entry (&table)[N], uint32_t id) {
    const auto* end = table + N;
    const auto* found =
        std::find_if(table, end, [id](const Entry& entry) { return entry.id == id; });
    // The end pointer means that no entry matched and must not be dereferenced.
    if (found == end)
        return std::nullopt;
    return found->text;
}

} // namespace

// For callers that have to tell an unknown id from a known one; LoadMessage hides that difference.
std::optional<std::string_view> FindMessage(uint32_t id) {
    return Find(kMessages, id);
}

// For callers that use the text directly: id 8014 gives "Invalid index", while an id without an
// entry, such as 8015, gives an empty view and no error.
std::string_view LoadMessage(uint32_t id) {
    return FindMessage(id).value_or(std::string_view{});
}

// The span refers to the static table itself, so nothing is copied and it stays valid after the
// call.
std::span<const NumberedErrorEntry> NumberedErrorTexts() {
    return kNumberedErrors;
}

// Accepts a number with either sign: 30004 and -30004 both have the magnitude 30004 and find the
// divide by zero text. A number in a gap of the table, such as 30001, gives nothing.
std::optional<std::string_view> FindNumberedErrorText(int32_t number) {
    // Negated in unsigned arithmetic so that the most negative number has a magnitude too.
    const uint32_t magnitude =
        number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
    // Only the low 16 bits take part, so higher bits do not prevent a match: 95538 is 65536 +
    // 30002 and finds the text of 30002. The most negative number has the magnitude 0x80000000,
    // which leaves the key 0 and no match.
    const uint32_t key = magnitude & 0xFFFF;
    // Searches directly instead of through Find, which accepts only tables of Entry.
    const auto found = std::find_if(std::begin(kNumberedErrors), std::end(kNumberedErrors),
                                    [key](const NumberedErrorEntry& entry) {
                                        // The stored number is signed and the key is not; the cast
                                        // keeps the comparison unsigned, and it preserves the
                                        // value because the stored numbers are positive.
                                        return static_cast<uint32_t>(entry.number) == key;
                                    });
    if (found == std::end(kNumberedErrors))
        return std::nullopt;
    return found->text;
}

} // namespace vorn::platform
