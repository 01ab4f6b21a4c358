// Device facts and outbound links on the desktop.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace hc::platform::desktop {

class SdlDevice : public Device {
public:
    // Overrides come from --platform and --lang.
    explicit SdlDevice(std::optional<std::string> manufacturer = std::nullopt,
                       std::optional<std::string> language = std::nullopt);
    // SDL_GetPlatform() ("Linux", ...) unless overridden.
    std::string manufacturer() const override { return manufacturer_; }
    // The first preferred locale's language code ("ja", "en"), "en" when unknown.
    std::string language() const override { return language_; }

private:
    std::string manufacturer_;
    std::string language_;
};

// Opens http:// and https:// addresses in the user's browser; ignores the rest.
class SdlUrlOpener : public UrlOpener {
public:
    void open(const std::string& url) override;
    // Whether open() would hand `url` to the system.
    static bool allowed(const std::string& url);
};

}  // namespace hc::platform::desktop
