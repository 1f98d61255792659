#pragma once
// The component's string table: every message text that the control raises or shows, keyed by
// its message id, and the error texts stored under the family's error numbers.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vorn::platform {

// Message ids that code refers to by name.
enum MessageId : uint32_t {
    kMsgOutOfMemoryPlot = 423,
    kMsgSingleValueOr1DRequired = 426,
    kMsg2DArrayRequired = 428,
    kMsgArrayDimensionMismatch = 429,
    kMsgDuplicateContourLevel = 1529,
    kMsgSurfaceStyleForLine = 1531,
    kMsgValueOutOfRange = 8000,
    kMsgValueNotInEnumeration = 8001,
    kMsgObjectNotPartOfControl = 8002,
    kMsgNewerVersionNeeded = 8011,
    kMsgErrorsLoadingControl = 8012,
    kMsgErrorCreatingDefault = 8013,
    kMsgInvalidIndex = 8014,
    kMsgCantAccessItem = 8019,
    kMsgCantRemoveItem = 8020,
    kMsgRemoveNotSupported = 8021,
    kMsgRemoveAllNotSupported = 8022,
    kMsgAddNotSupported = 8023,
    kMsgNoErrorText = 8037,
};

// The message ids above that name errors, in order, for listings of the errors.
inline constexpr MessageId kErrorMessageIds[] = {
    kMsgOutOfMemoryPlot,        kMsgSingleValueOr1DRequired, kMsg2DArrayRequired,
    kMsgArrayDimensionMismatch, kMsgDuplicateContourLevel,   kMsgSurfaceStyleForLine,
    kMsgValueOutOfRange,        kMsgValueNotInEnumeration,   kMsgObjectNotPartOfControl,
    kMsgNewerVersionNeeded,     kMsgErrorsLoadingControl,    kMsgErrorCreatingDefault,
    kMsgInvalidIndex,           kMsgCantAccessItem,          kMsgCantRemoveItem,
    kMsgRemoveNotSupported,     kMsgRemoveAllNotSupported,   kMsgAddNotSupported,
};

struct NumberedErrorEntry {
    int32_t number;
    std::string_view text;
};

// The family's numbered error texts, in order of their numbers.
std::span<const NumberedErrorEntry> NumberedErrorTexts();

// The text of message `id`, or nothing when the table has no such message.
std::optional<std::string_view> FindMessage(uint32_t id);

// The text of message `id`, empty when the table has no such message.
std::string_view LoadMessage(uint32_t id);

// The error text stored for a family error number (looked up by its absolute value), or nothing.
std::optional<std::string_view> FindNumberedErrorText(int32_t number);

} // namespace vorn::platform
