#pragma once
// Makes fontconfig prefer another installed family for the generic family names while it lives,
// as the configuration of a machine with other fonts does (Noto Sans Mono for "monospace").
#include <fontconfig/fontconfig.h>

#include <stdexcept>
#include <string>

namespace vorn::test {

class PreferredFamilyScope {
public:
    explicit PreferredFamilyScope(const std::string& family)
        : previous_(FcConfigReference(nullptr)) {
        std::string rules = "<?xml version=\"1.0\"?><fontconfig>"
                            "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>";
        for (const char* generic : {"sans-serif", "sans", "serif", "monospace", "mono"})
            rules += std::string("<alias binding=\"strong\"><family>") + generic +
                     "</family><prefer><family>" + family + "</family></prefer></alias>";
        rules += "</fontconfig>";
        FcConfig* config = FcConfigCreate();
        if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.c_str()),
                                            FcTrue) ||
            !FcConfigBuildFonts(config) || !FcConfigSetCurrent(config)) {
            FcConfigDestroy(config);
            throw std::runtime_error("fontconfig refused the test configuration");
        }
        // The current configuration keeps its own reference.
        FcConfigDestroy(config);
    }
    ~PreferredFamilyScope() {
        FcConfigSetCurrent(previous_);
        FcConfigDestroy(previous_);
    }
    PreferredFamilyScope(const PreferredFamilyScope&) = delete;
    PreferredFamilyScope& operator=(const PreferredFamilyScope&) = delete;

private:
    FcConfig* previous_;
};

} // namespace vorn::test
