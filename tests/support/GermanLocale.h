#pragma once
// Builds a German locale (decimal comma, German month and day names) into a private directory
// with localedef and makes it the process locale for a test's life; the C locale comes back
// after. Needs the Debian package locales for the locale's sources.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace vorn::test {

class GermanLocale {
public:
    GermanLocale() {
        directory_ =
            std::filesystem::path(VORN_TEST_OUTPUT_DIR) / ("locale-" + std::to_string(getpid()));
        std::filesystem::create_directories(directory_);
        const std::string command = "localedef -i de_DE -f UTF-8 '" +
                                    (directory_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return;
        setenv("LOCPATH", directory_.c_str(), 1);
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~GermanLocale() {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    bool IsActive() const { return active_; }

private:
    std::filesystem::path directory_;
    bool active_ = false;
};

} // namespace vorn::test
