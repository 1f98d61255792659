#pragma once
// The page that shows a served graph (serve/page.html, embedded when the program is built).
#include <string_view>

namespace vorn {

extern const std::string_view kPageHtml;
// The CSS pixels of the page's status line below the graph (1.6em of its 13 px font, rounded
// up): a frame of W x (H + this) CSS pixels shows the graph at W x H.
constexpr int kPageStatusLineHeight = 21;

} // namespace vorn
