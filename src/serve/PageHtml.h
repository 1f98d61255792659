#pragma once
// The page that shows a served graph (serve/page.html, embedded when the program is built).
#include <string_view>

namespace vorn {

extern const std::string_view kPageHtml;

} // namespace vorn
